#include "formats/xml_reading.h"

#include "text/cp1251.h"
#include "text/quoted.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kvadrel::reader_parts {

namespace {

// Where the first byte that does not begin a valid UTF-8 character stands, or
// -1; `complete` is where the bytes end but for a character cut short at
// their end, which may go on in the next ones.
qsizetype FirstNotUtf8(QByteArrayView bytes, qsizetype &complete) noexcept
{
    const auto *const s = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        if (size - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, s + i, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8; // eight plain bytes at a time
                continue;
            }
        }
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        int following = 0;
        char32_t c = 0;
        char32_t least = 0;
        if ((s[i] & 0xE0) == 0xC0)
            following = 1, c = s[i] & 0x1F, least = 0x80;
        else if ((s[i] & 0xF0) == 0xE0)
            following = 2, c = s[i] & 0x0F, least = 0x800;
        else if ((s[i] & 0xF8) == 0xF0)
            following = 3, c = s[i] & 0x07, least = 0x10000;
        else
            return i;
        qsizetype k = 1;
        for (; k <= following && i + k < size; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return i;
            c = (c << 6) | (s[i + k] & 0x3F);
        }
        if (k <= following) {
            complete = i; // cut short; a later byte may still show it wrong
            return -1;
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return i;
        i += following + 1;
    }
    complete = size;
    return -1;
}

} // namespace

// ---------------------------------------------------------------------------
// XmlDecoding

void XmlDecoding::take(QByteArrayView bytes, bool atEnd, QString &text)
{
    const qsizetype from = text.size();
    decode(bytes, atEnd, text);
    if (text.indexOf(QChar(0xFEFF), from) >= 0)
        text = text.first(from) + text.sliced(from).remove(QChar(0xFEFF));
}

void XmlDecoding::decode(QByteArrayView bytes, bool atEnd, QString &text)
{
    if (fault_ || wrongByte_)
        return;
    held_.append(bytes.data(), bytes.size());
    if (encoding_ == Encoding::Unknown && !chooseEncoding(atEnd))
        return;
    qsizetype used = held_.size();
    switch (encoding_) {
    case Encoding::Utf8: {
        qsizetype wrong = FirstNotUtf8(held_, used);
        if (wrong < 0 && atEnd && used < held_.size())
            wrong = used; // cut short by the end
        if (wrong >= 0) {
            used = wrong;
            wrongByte_ = true;
        }
        text += QString::fromUtf8(QByteArrayView(held_).first(used));
        break;
    }
    case Encoding::Cp1251:
        text += DecodeCp1251(held_); // as the program decodes it everywhere
        break;
    case Encoding::Other:
        text += decoder_.decode(held_);
        break;
    case Encoding::Unknown:
        return;
    }
    held_.remove(0, used);
}

bool XmlDecoding::chooseEncoding(bool atEnd)
{
    constexpr qsizetype kLongestDeclaration = 1024;
    const auto undecided = [&](QByteArrayView whole) {
        return !atEnd && held_.size() < whole.size() && whole.startsWith(held_);
    };
    if (!afterMark_) {
        if (undecided(kUtf8Bom) || undecided("\xFF\xFE") || undecided("\xFE\xFF"))
            return false;
        afterMark_ = true; // a mark is only at the very start
        if (held_.startsWith(kUtf8Bom)) {
            held_.remove(0, kUtf8Bom.size());
        } else if (held_.startsWith("\xFF\xFE") || held_.startsWith("\xFE\xFF")) {
            decoder_ = QStringDecoder(held_[0] == '\xFF' ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
            held_.remove(0, 2);
            encoding_ = Encoding::Other;
            return true;
        }
    }
    qsizetype blank = 0;
    for (; blank < held_.size() && IsAsciiSpace(held_[blank]); ++blank) {
        if (held_[blank] == '\n' ? !afterCr_ : held_[blank] == '\r')
            ++skippedLines_;
        afterCr_ = held_[blank] == '\r';
    }
    held_.remove(0, blank);
    if (held_.isEmpty() && !atEnd)
        return false;
    constexpr QByteArrayView open = "<?xml";
    if (!atEnd && held_.size() <= open.size() && open.startsWith(held_))
        return false;
    QByteArrayView declaration;
    if (held_.startsWith(open) && held_.size() > open.size() && IsAsciiSpace(held_[open.size()])) {
        // Looked for in the first bytes only, however many have come.
        const QByteArrayView start = QByteArrayView(held_).first(qMin(held_.size(), kLongestDeclaration));
        const qsizetype end = start.indexOf("?>");
        if (end < 0 && !atEnd && held_.size() < kLongestDeclaration)
            return false;
        declaration = end < 0 ? start : start.first(end);
    }
    const QByteArray name = DeclaredEncoding(declaration).toLower();
    if (name.isEmpty() || name == "utf-8" || name == "utf8" || name == "us-ascii" || name == "ascii") {
        encoding_ = Encoding::Utf8;
    } else if (name == "windows-1251" || name == "cp1251" || name == "x-cp1251") {
        encoding_ = Encoding::Cp1251;
    } else {
        decoder_ = QStringDecoder(name.constData());
        if (!decoder_.isValid()) {
            fault_ = QStringLiteral("кодировка %1 не знакома").arg(Quoted(QString::fromLatin1(name)));
            return false;
        }
        encoding_ = Encoding::Other;
    }
    return true;
}

QByteArray XmlDecoding::DeclaredEncoding(QByteArrayView declaration)
{
    const qsizetype at = declaration.indexOf("encoding");
    if (at < 0)
        return {};
    qsizetype i = at + qsizetype(sizeof "encoding") - 1;
    while (i < declaration.size() && IsAsciiSpace(declaration[i]))
        ++i;
    if (i >= declaration.size() || declaration[i] != '=')
        return {};
    ++i;
    while (i < declaration.size() && IsAsciiSpace(declaration[i]))
        ++i;
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
        return {};
    const qsizetype close = declaration.indexOf(declaration[i], i + 1);
    return close < 0 ? QByteArray() : declaration.sliced(i + 1, close - i - 1).toByteArray();
}

// ---------------------------------------------------------------------------
// XmlPacing

bool XmlPacing::take(QStringView text, bool atEnd, QString &out)
{
    if (fault_)
        return false;
    out.reserve(out.size() + held_.size() + text.size() + 16);
    out += held_;
    held_.resize(0);
    cut_ = -1;
    for (const QChar c : text) {
        const bool cutAfter = step(c);
        if (fault_)
            return false;
        out += c;
        if (cutAfter && splittable_)
            cut_ = out.size();
        if (c == u'\n' ? !afterCr_ : c == u'\r')
            ++line_;
        afterCr_ = c == u'\r';
    }
    // Text that ends in "]" or "]]" waits for what follows: the reader
    // tells "]]>" in text as such only when it is given all three at once.
    if (!atEnd && state_ == State::Text && marks_ > 0) {
        const qsizetype n = std::min(marks_, 2);
        held_ = out.last(n);
        out.chop(n);
        cut_ = std::min(cut_, out.size());
    }
    close(out);
    return true;
}

bool XmlPacing::step(QChar c)
{
    if (IsNotXml(c) || c.isLowSurrogate() != afterHighSurrogate_)
        unsplittable();
    afterHighSurrogate_ = c.isHighSurrogate();
    // Such a part is read by the reader from its start with every piece:
    // a long one is not waited for.
    if (!splittable_ && state_ != State::Tag && state_ != State::TagValue && ++unsplitLength_ > kLongestPart) {
        fail(unsplitLine_, QStringLiteral("ошибка XML: часть файла с ошибкой длиннее %1 знаков").arg(kLongestPart));
        return false;
    }
    switch (state_) {
    case State::Text: return stepText(c);
    case State::Open: openWith(c); return false;
    case State::Tag: stepTag(c); return false;
    case State::TagValue: stepTagValue(c); return false;
    case State::Comment: return stepComment(c);
    case State::Cdata: return stepCdata(c);
    case State::PiTarget: return stepPiTarget(c);
    case State::PiData: return stepPiData(c);
    case State::Declaration: stepDeclaration(c); return false;
    case State::Dtd:
    case State::DtdValue: stepDtd(c); return false;
    }
    return false;
}

bool XmlPacing::stepText(QChar c)
{
    if (c == u'<') {
        begin(State::Open);
        opened_.resize(0);
        return false;
    }
    if (c == u'&')
        reference_ = true;
    else if (c == u';')
        reference_ = false;
    if (c == u'>' && marks_ >= 2)
        unsplittable(); // "]]>" is no text
    // Outside the root element only white space is: a comment put
    // into anything else would move where the reader finds fault.
    if (depth_ == 0 && c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
        unsplittable();
    marks_ = c == u']' ? marks_ + 1 : 0;
    // Nothing may stand before a declaration.
    return !reference_ && Splittable(c) && markupSeen_;
}

void XmlPacing::stepTag(QChar c)
{
    if (c == u'"' || c == u'\'') {
        quote_ = c;
        state_ = State::TagValue;
        partStart_ = line_;
        partLength_ = 0;
        emptyElement_ = false;
        return;
    }
    if (c == u'>') {
        if (endTag_)
            depth_ = std::max(0, depth_ - 1);
        else if (!emptyElement_)
            ++depth_;
        end();
        return;
    }
    emptyElement_ = c == u'/';
    if (IsNameEnd(c)) {
        partLength_ = 0;
    } else if (partLength_++ == 0) {
        partStart_ = line_;
    } else if (partLength_ > kLongestPart) {
        fail(partStart_, QStringLiteral("имя длиннее %1 знаков").arg(kLongestPart));
    }
}

void XmlPacing::stepTagValue(QChar c)
{
    if (c == quote_) {
        state_ = State::Tag;
        partLength_ = 0;
    } else if (++partLength_ > kLongestPart) {
        fail(partStart_, QStringLiteral("значение атрибута длиннее %1 знаков").arg(kLongestPart));
    }
}

bool XmlPacing::stepComment(QChar c)
{
    // "-->" ends it; no cut after a dash, which may begin it.
    if (c == u'>' && marks_ >= 2) {
        end();
        return false;
    }
    if (marks_ >= 2)
        unsplittable(); // "--" inside
    marks_ = c == u'-' ? marks_ + 1 : 0;
    return c != u'-' && Splittable(c);
}

bool XmlPacing::stepCdata(QChar c)
{
    if (c == u'>' && marks_ >= 2) {
        end();
        return false;
    }
    marks_ = c == u']' ? marks_ + 1 : 0;
    return c != u']' && Splittable(c);
}

bool XmlPacing::stepPiTarget(QChar c)
{
    if (IsNameEnd(c) || c == u'?') {
        const bool xml = opened_.compare(u"xml", Qt::CaseInsensitive) == 0;
        state_ = xml ? State::Declaration : State::PiData;
        if (partLength_ == 0 || !plainTarget_)
            unsplittable();
        marks_ = 0;
        partLength_ = 0;
        return step(c);
    }
    if (!(partLength_ == 0 ? IsPlainNameStart(c) : IsPlainName(c)))
        plainTarget_ = false;
    if (opened_.size() < 4)
        opened_ += c; // enough to tell "xml" from the others
    if (++partLength_ > kLongestPart)
        fail(partStart_, QStringLiteral("имя длиннее %1 знаков").arg(kLongestPart));
    return false;
}

bool XmlPacing::stepPiData(QChar c)
{
    if (c == u'>' && marks_ > 0) {
        end();
        return false;
    }
    marks_ = c == u'?';
    return c != u'?' && Splittable(c);
}

void XmlPacing::stepDeclaration(QChar c)
{
    if (c == u'>' && marks_ > 0) {
        end();
        return;
    }
    marks_ = c == u'?';
    if (++partLength_ > kLongestPart)
        fail(partStart_, QStringLiteral("объявление XML длиннее %1 знаков").arg(kLongestPart));
}

void XmlPacing::stepDtd(QChar c)
{
    if (++dtdLength_ > kLongestPart) {
        fail(dtdStart_, QStringLiteral("объявление DOCTYPE длиннее %1 знаков").arg(kLongestPart));
    } else if (state_ == State::DtdValue) {
        if (c == quote_)
            state_ = State::Dtd;
    } else if (c == u'"' || c == u'\'') {
        quote_ = c;
        state_ = State::DtdValue;
    } else if (c == u'<') {
        begin(State::Open); // a declaration, comment or instruction of its subset
        opened_.resize(0);
    } else if (c == u'>' && --dtdLevels_ == 0) {
        state_ = State::Text; // the DOCTYPE ends
        cut_ = -1;
    }
}
void XmlPacing::openWith(QChar c)
{
    opened_ += c;
    const QStringView seen = opened_;
    constexpr QStringView comment = u"!--";
    constexpr QStringView cdata = u"![CDATA[";
    if (comment.startsWith(seen) && seen != comment)
        return; // not yet known
    if (cdata.startsWith(seen) && seen != cdata)
        return;
    markupSeen_ = true;
    if (seen == comment) {
        state_ = State::Comment;
        marks_ = 0;
    } else if (seen == cdata) {
        state_ = State::Cdata;
        marks_ = 0;
    } else if (seen == u"?") {
        state_ = State::PiTarget;
        plainTarget_ = true;
        opened_.resize(0);
        partStart_ = line_;
        partLength_ = 0;
    } else if (seen.startsWith(u'!')) {
        // The DOCTYPE, or a declaration in its subset.
        if (dtdLevels_ == 0) {
            dtdStart_ = line_;
            dtdLength_ = 0;
        }
        ++dtdLevels_;
        state_ = State::Dtd;
        step(c); // a quote or ">" right after "<!"
    } else {
        state_ = State::Tag;
        partLength_ = 0;
        endTag_ = c == u'/';
        emptyElement_ = false;
        step(c);
    }
}

void XmlPacing::begin(State state)
{
    returnTo_ = dtdLevels_ > 0 ? State::Dtd : State::Text;
    state_ = state;
    reference_ = false;
    marks_ = 0;
    splittable_ = true;
    cut_ = -1;
}

void XmlPacing::end()
{
    state_ = returnTo_;
    marks_ = 0;
    splittable_ = true;
    cut_ = -1;
}

void XmlPacing::close(QString &out)
{
    if (cut_ < 0)
        return;
    QStringView between;
    switch (state_) {
    case State::Text: between = u"<!---->"; break;
    case State::Comment: between = u"--><!--"; break;
    case State::Cdata: between = u"]]><![CDATA["; break;
    case State::PiData: between = u"?><?_ "; break;
    default: return;
    }
    out.insert(cut_, between);
}

void XmlPacing::fail(qint64 line, QString reason)
{
    if (!fault_)
        fault_ = PointFileError{line, std::move(reason)};
}

// ---------------------------------------------------------------------------
// XmlPoints

void XmlPoints::finish(QString &out)
{
    hand({}, true, out);
    if (sink_.failed())
        return;
    // The reader cannot be told that no more bytes come: its waiting for
    // them is the end of the file, which is fine once the root is closed.
    if (!rootClosed_)
        sink_.fail(lineAt(handed()), QStringLiteral("файл XML оборван: не все элементы закрыты"));
}

void XmlPoints::hand(QByteArrayView bytes, bool atEnd, QString &out)
{
    const qsizetype from = seen_.size();
    decoded_.resize(0);
    decoding_.take(bytes, atEnd, decoded_);
    if (decoding_.fault()) {
        sink_.fail(decoding_.skippedLines() + 1, *decoding_.fault());
        return;
    }
    // Up to a part too long, the points before it are read.
    const bool paced = pacing_.take(decoded_, atEnd, seen_);
    xml_.addData(seen_.sliced(from));
    pump(out);
    if (!paced && !sink_.failed())
        sink_.fail(pacing_.fault()->line + decoding_.skippedLines(), pacing_.fault()->reason);
    if (decoding_.wrongByte() && !sink_.failed())
        sink_.fail(lineAt(handed()), QStringLiteral("в тексте байт, который не начинает знака UTF-8"));
    // What is behind the reader is let go.
    lineAt(xml_.characterOffset());
    seen_.remove(0, seenAt_);
    seenFrom_ += seenAt_;
    seenAt_ = 0;
}

qint64 XmlPoints::lineAt(qint64 offset)
{
    const qsizetype to = qsizetype(std::clamp<qint64>(offset - seenFrom_, seenAt_, seen_.size()));
    for (; seenAt_ < to; ++seenAt_) {
        const QChar c = seen_[seenAt_];
        if (c == u'\n' ? !seenAfterCr_ : c == u'\r')
            ++seenLine_;
        seenAfterCr_ = c == u'\r';
    }
    return seenLine_ + decoding_.skippedLines();
}

void XmlPoints::pump(QString &out)
{
    while (!xml_.atEnd() && !sink_.failed()) {
        switch (xml_.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth_ > kDeepestNesting) {
                sink_.fail(line(), TooDeep());
                break;
            }
            startElement(out);
            break;
        case QXmlStreamReader::EndElement:
            endElement(out);
            if (--depth_ == 0)
                rootClosed_ = true;
            break;
        case QXmlStreamReader::Characters:
            if (field_ && depth_ == field_->depth) {
                field_->text += xml_.text();
                if (field_->text.size() > kLongestPart)
                    sink_.fail(field_->line, QStringLiteral("текст элемента %1 длиннее %2 знаков").arg(field_->element).arg(kLongestPart));
            }
            break;
        default:
            break;
        }
    }
    if (xml_.hasError() && xml_.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        sink_.fail(line(), QStringLiteral("ошибка XML: %1").arg(xml_.errorString()));
}

} // namespace kvadrel::reader_parts
