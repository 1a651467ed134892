#include "text/point_files.h"

#include "text/cp1251.h"
#include "text/line_source.h"
#include "text/outcome.h"
#include "text/point_file_parts.h"
#include "text/quoted.h"
#include "text/text_decoding.h"

#include <QLocale>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace kvadrel {

namespace {

using namespace point_file_parts;

// How far into a file its kind is looked for: past this much, what is there
// decides, so that a file with no line end is never held whole.
constexpr qsizetype kDecisiveHead = 64 * 1024;

// ---------------------------------------------------------------------------
// Numbers and names

// A number as these files write it: a sign, digits with at most one decimal
// point ("." or, where `commaToo`, ","), an exponent; blanks around. No
// "nan", "inf", hexadecimal or grouping; nothing out of the range of a double.
std::optional<double> ReadFileNumber(QStringView text, bool commaToo)
{
    text = text.trimmed();
    std::array<char, 512> buf;
    if (text.isEmpty() || text.size() >= qsizetype(buf.size()))
        return std::nullopt;
    qsizetype i = 0;
    qsizetype n = 0;
    if (text[0] == u'-' || text[0] == u'+') {
        if (text[0] == u'-')
            buf[n++] = '-';
        ++i;
    }
    const auto digits = [&] {
        const qsizetype from = i;
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
            buf[n++] = char(text[i].unicode());
        return i - from;
    };
    qsizetype mantissa = digits();
    if (i < text.size() && (text[i] == u'.' || (commaToo && text[i] == u','))) {
        ++i;
        buf[n++] = '.';
        mantissa += digits();
    }
    if (mantissa == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        buf[n++] = 'e';
        if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
            buf[n++] = char(text[i++].unicode());
        if (digits() == 0)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(buf.data(), buf.data() + n, value);
    if (ec != std::errc() || end != buf.data() + n || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// ---------------------------------------------------------------------------
// GPX and KML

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

// The text of an XML file from its bytes as they come, in the encoding its
// byte-order mark or its declaration names, else UTF-8, as XML has it.
// Decoded here, not by the XML reader, which tells a wrong byte at a place
// that depends on how the bytes came. Blank lines before the declaration,
// which the reader would refuse, are dropped.
class XmlDecoding
{
public:
    // The text of the bytes held with these, as far as it is certain (all of
    // it `atEnd`), appended to `text`. The XML reader drops a U+FEFF that
    // begins the text it is given, as if it were a byte-order mark, and keeps
    // the others: the text holds none, so that where the pieces of a file
    // end changes nothing.
    void take(QByteArrayView bytes, bool atEnd, QString &text)
    {
        const qsizetype from = text.size();
        decode(bytes, atEnd, text);
        if (text.indexOf(QChar(0xFEFF), from) >= 0)
            text = text.first(from) + text.sliced(from).remove(QChar(0xFEFF));
    }

    // The text stops before a byte that is not UTF-8.
    bool wrongByte() const noexcept { return wrongByte_; }
    // Why the file cannot be decoded at all.
    const std::optional<QString> &fault() const noexcept { return fault_; }
    qint64 skippedLines() const noexcept { return skippedLines_; }

private:
    void decode(QByteArrayView bytes, bool atEnd, QString &text)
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

    enum class Encoding { Unknown, Utf8, Cp1251, Other };

    // False while the bytes held do not tell yet, or at a fault.
    bool chooseEncoding(bool atEnd)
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

    // The value of encoding="…" in an XML declaration.
    static QByteArray DeclaredEncoding(QByteArrayView declaration)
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

    QByteArray held_; // bytes not yet decoded
    Encoding encoding_ = Encoding::Unknown;
    QStringDecoder decoder_;
    bool afterMark_ = false;  // past the place of a byte-order mark
    bool afterCr_ = false;    // in the blank lines before the document
    qint64 skippedLines_ = 0; // those lines
    bool wrongByte_ = false;
    std::optional<QString> fault_;
};

// The text handed to the XML reader, made so that the reader never waits
// inside a comment, a CDATA section, a processing instruction or a run of
// text: it scans such a part again from its start each time more text
// comes (a comment of 8 MB took 3 s), and keeps a run of text whole. Where
// a piece of the file ends inside one, the part is closed there and opened
// again ("--><!--", "]]><![CDATA[", "?><?_ ", an empty comment between two
// halves of a text), which changes nothing the points are read from. Every
// character of the file is handed on, so lines are counted on the text
// handed. A name, an attribute value or a declaration longer than
// kLongestPart is refused here, at the line where it begins.
class XmlPacing
{
public:
    // The next decoded text, handed on to `out`; false at a fault.
    bool take(QStringView text, bool atEnd, QString &out)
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

    const std::optional<PointFileError> &fault() const noexcept { return fault_; }

private:
    enum class State {
        Text,        // between markup
        Open,        // after "<", until it is known what begins
        Tag,         // a start or end tag, outside its values
        TagValue,    // an attribute value, in `quote_`
        Comment,
        Cdata,
        PiTarget,    // the name after "<?"
        PiData,      // what follows it
        Declaration, // "<?xml …?>", handed whole
        Dtd,         // "<!DOCTYPE …>" and the declarations of its subset
        DtdValue,    // a literal in one, in `quote_`
    };

    // Not between CR and LF, nor between the halves of a surrogate pair.
    static bool Splittable(QChar c) { return c != u'\r' && !c.isHighSurrogate(); }

    // No character of XML: the reader refuses it, perhaps only where the
    // part it is in ends.
    static bool IsNotXml(QChar c)
    {
        const char16_t u = c.unicode();
        return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF;
    }

    // A part the reader would refuse is handed as it is, not closed and
    // opened again: the reader tells some faults where a part ends.
    void unsplittable()
    {
        if (splittable_) {
            unsplitLine_ = line_;
            unsplitLength_ = 0;
        }
        splittable_ = false;
        cut_ = -1;
    }

    static bool IsPlainNameStart(QChar c)
    {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u':';
    }
    static bool IsPlainName(QChar c)
    {
        return IsPlainNameStart(c) || (c >= u'0' && c <= u'9') || c == u'.' || c == u'-';
    }

    static bool IsNameEnd(QChar c)
    {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'=' || c == u'/' || c == u'>';
    }

    // What the character does; whether the part it is in may be closed
    // after it.
    bool step(QChar c)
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
        case State::Text:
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
        case State::Open:
            openWith(c);
            return false;
        case State::Tag:
            if (c == u'"' || c == u'\'') {
                quote_ = c;
                state_ = State::TagValue;
                partStart_ = line_;
                partLength_ = 0;
                emptyElement_ = false;
                return false;
            }
            if (c == u'>') {
                if (endTag_)
                    depth_ = std::max(0, depth_ - 1);
                else if (!emptyElement_)
                    ++depth_;
                end();
                return false;
            }
            emptyElement_ = c == u'/';
            if (IsNameEnd(c)) {
                partLength_ = 0;
            } else if (partLength_++ == 0) {
                partStart_ = line_;
            } else if (partLength_ > kLongestPart) {
                fail(partStart_, QStringLiteral("имя длиннее %1 знаков").arg(kLongestPart));
            }
            return false;
        case State::TagValue:
            if (c == quote_) {
                state_ = State::Tag;
                partLength_ = 0;
            } else if (++partLength_ > kLongestPart) {
                fail(partStart_, QStringLiteral("значение атрибута длиннее %1 знаков").arg(kLongestPart));
            }
            return false;
        case State::Comment:
            // "-->" ends it; no cut after a dash, which may begin it.
            if (c == u'>' && marks_ >= 2) {
                end();
                return false;
            }
            if (marks_ >= 2)
                unsplittable(); // "--" inside
            marks_ = c == u'-' ? marks_ + 1 : 0;
            return c != u'-' && Splittable(c);
        case State::Cdata:
            if (c == u'>' && marks_ >= 2) {
                end();
                return false;
            }
            marks_ = c == u']' ? marks_ + 1 : 0;
            return c != u']' && Splittable(c);
        case State::PiTarget:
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
        case State::PiData:
            if (c == u'>' && marks_ > 0) {
                end();
                return false;
            }
            marks_ = c == u'?';
            return c != u'?' && Splittable(c);
        case State::Declaration:
            if (c == u'>' && marks_ > 0) {
                end();
                return false;
            }
            marks_ = c == u'?';
            if (++partLength_ > kLongestPart)
                fail(partStart_, QStringLiteral("объявление XML длиннее %1 знаков").arg(kLongestPart));
            return false;
        case State::Dtd:
        case State::DtdValue:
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
            return false;
        }
        return false;
    }

    // After "<": "!--", "![CDATA[", "?", another "!" or a tag.
    void openWith(QChar c)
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

    void begin(State state)
    {
        returnTo_ = dtdLevels_ > 0 ? State::Dtd : State::Text;
        state_ = state;
        reference_ = false;
        marks_ = 0;
        splittable_ = true;
        cut_ = -1;
    }

    void end()
    {
        state_ = returnTo_;
        marks_ = 0;
        splittable_ = true;
        cut_ = -1;
    }

    // At the end of a piece: the part it ends in closed at the last place
    // it may be, and opened again.
    void close(QString &out)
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

    void fail(qint64 line, QString reason)
    {
        if (!fault_)
            fault_ = PointFileError{line, std::move(reason)};
    }

    State state_ = State::Text;
    State returnTo_ = State::Text;
    QString opened_;            // after "<", or the start of an instruction's name
    QChar quote_;
    qsizetype partLength_ = 0;  // of the name, value or declaration being read
    qint64 partStart_ = 0;      // its line
    qsizetype dtdLength_ = 0;
    qint64 dtdStart_ = 0;
    int dtdLevels_ = 0;         // "<!" not yet closed by ">"
    int marks_ = 0;             // "-", "]" or "?" just before, which may begin the end of a part
    bool reference_ = false;    // after "&" in text
    bool markupSeen_ = false;
    qsizetype cut_ = -1;        // in the text handed, the last place the part may be closed
    bool splittable_ = true;    // the part may be closed and opened again
    qint64 unsplitLine_ = 0;    // where it could no longer be
    qsizetype unsplitLength_ = 0;
    bool plainTarget_ = true;   // an instruction's name of letters, digits and "_:.-"
    bool afterHighSurrogate_ = false;
    QString held_;              // the end of the text taken, not yet handed on
    int depth_ = 0;             // elements open
    bool endTag_ = false;       // the tag read is an end tag
    bool emptyElement_ = false; // "/" just before, so that ">" closes an empty element
    qint64 line_ = 1;
    bool afterCr_ = false;
    std::optional<PointFileError> fault_;
};

// An XML file read as its bytes come: the reader stops where they end and
// goes on with the next ones; only at the end of the file is that a fault.
class XmlPoints : public FormatReader
{
public:
    using FormatReader::FormatReader;

    void feed(QByteArrayView bytes, QString &out) override { hand(bytes, false, out); }

    qint64 currentLine() const noexcept override { return seenLine_ + decoding_.skippedLines(); }

    void finish(QString &out) override
    {
        hand({}, true, out);
        if (sink_.failed())
            return;
        // The reader cannot be told that no more bytes come: its waiting for
        // them is the end of the file, which is fine once the root is closed.
        if (!rootClosed_)
            sink_.fail(lineAt(handed()), QStringLiteral("файл XML оборван: не все элементы закрыты"));
    }

protected:
    virtual void startElement(QString &out) = 0;
    virtual void endElement(QString &out) = 0;

    // The line where the reader is: counted here from its offset, as its
    // own count goes wrong when it takes up a declaration again.
    qint64 line() { return lineAt(xml_.characterOffset()); }

    // The text of an element collected from its pieces, and the line it
    // begins on (its first character that is not white space).
    struct ElementText
    {
        QString text;
        qint64 line = 0; // of the start tag
        qint64 depth = 0; // 0 while not collecting
        QString element;  // its name

        void start(qint64 at, qint64 elementDepth, QStringView name)
        {
            text.resize(0);
            line = at;
            depth = elementDepth;
            element = name.toString();
        }
        qint64 textLine() const
        {
            qint64 l = line;
            for (const QChar c : text) {
                if (!c.isSpace())
                    break;
                if (c == u'\n')
                    ++l;
            }
            return l;
        }
    };

    // The field ending with the element that ends now, no longer read; null
    // when the element is no field.
    ElementText *endField()
    {
        if (!field_ || depth_ != field_->depth)
            return nullptr;
        return std::exchange(field_, nullptr);
    }

    QXmlStreamReader xml_;
    qint64 depth_ = 0; // of the element last started
    ElementText *field_ = nullptr; // the child whose text is being read

private:
    void hand(QByteArrayView bytes, bool atEnd, QString &out)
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

    // The line of a place in the text, at or after the last one asked for.
    qint64 lineAt(qint64 offset)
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

    void pump(QString &out)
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

    // The characters handed to the reader.
    qint64 handed() const noexcept { return seenFrom_ + seen_.size(); }

    XmlDecoding decoding_;
    QString decoded_;      // the text of the bytes last handed, reused
    XmlPacing pacing_;
    QString seen_;         // the characters handed to the reader and not yet behind it when it last stopped
    qint64 seenFrom_ = 0;  // where they begin
    qsizetype seenAt_ = 0; // how far into them lines have been counted
    qint64 seenLine_ = 1;  // the line there
    bool seenAfterCr_ = false;
    bool rootClosed_ = false;
};

// GPX: wpt, rtept and trkpt, each its attributes lat and lon and its own
// name and ele (not those of its extensions).
class GpxPoints final : public XmlPoints
{
public:
    using XmlPoints::XmlPoints;

private:
    static bool isPoint(QStringView name)
    {
        return name == u"wpt" || name == u"rtept" || name == u"trkpt";
    }

    void startElement(QString &) override
    {
        const QStringView name = xml_.name();
        if (pointDepth_ == 0) {
            if (isPoint(name))
                startPoint(name);
            return;
        }
        if (depth_ != pointDepth_ + 1 || xml_.namespaceUri() != pointNamespace_)
            return;
        bool *seen = nullptr;
        if (name == u"name") {
            field_ = &name_;
            seen = &hasName_;
        } else if (name == u"ele") {
            field_ = &ele_;
            seen = &hasEle_;
        }
        if (!seen || *seen) {
            field_ = nullptr; // a second one is not read
            return;
        }
        *seen = true;
        field_->start(line(), depth_, xml_.name());
    }

    void startPoint(QStringView element)
    {
        pointDepth_ = depth_;
        pointLine_ = line();
        pointNamespace_ = xml_.namespaceUri().toString();
        hasName_ = hasEle_ = false;
        name_.text.resize(0);
        const QXmlStreamAttributes attributes = xml_.attributes();
        for (const auto &[attribute, value] : {std::pair{QLatin1StringView("lat"), &lat_}, std::pair{QLatin1StringView("lon"), &lon_}}) {
            if (!attributes.hasAttribute(attribute)) {
                sink_.fail(pointLine_, QStringLiteral("нет атрибута %1 у точки %2").arg(attribute, element));
                return;
            }
            const QStringView text = attributes.value(attribute);
            const std::optional<double> read = ReadFileNumber(text, false);
            if (!read) {
                sink_.fail(pointLine_, QStringLiteral("%1 в атрибуте %2 не является числом").arg(Quoted(text), attribute));
                return;
            }
            *value = *read;
        }
    }

    void endElement(QString &out) override
    {
        if (endField())
            return;
        if (pointDepth_ == 0 || depth_ != pointDepth_)
            return;
        pointDepth_ = 0;
        double h = 0;
        if (hasEle_ && !ele_.text.trimmed().isEmpty()) {
            const std::optional<double> read = ReadFileNumber(ele_.text, false);
            if (!read) {
                sink_.fail(ele_.textLine(), QStringLiteral("%1 в элементе ele не является числом").arg(Quoted(ele_.text.trimmed())));
                return;
            }
            h = *read;
        }
        sink_.addGeodetic(name_.text, lat_, lon_, h, pointLine_, out);
    }

    qint64 pointDepth_ = 0; // 0 outside a point
    qint64 pointLine_ = 0;
    QString pointNamespace_;
    double lat_ = 0;
    double lon_ = 0;
    ElementText name_;
    ElementText ele_;
    bool hasName_ = false;
    bool hasEle_ = false;
};

// KML: the Point geometries of placemarks, those in a MultiGeometry too, all
// named as their placemark; its name may follow them, so they wait for its
// end.
class KmlPoints final : public XmlPoints
{
public:
    using XmlPoints::XmlPoints;

private:
    struct Position
    {
        double lon = 0;
        double lat = 0;
        double h = 0;
        qint64 line = 0;
    };

    void startElement(QString &) override
    {
        const QStringView name = xml_.name();
        if (placemarkDepth_ == 0) {
            if (name == u"Placemark") {
                placemarkDepth_ = depth_;
                hasName_ = false;
                name_.text.resize(0);
                positions_.clear();
            }
            return;
        }
        if (name == u"name" && depth_ == placemarkDepth_ + 1 && !hasName_) {
            hasName_ = true;
            field_ = &name_;
            field_->start(line(), depth_, xml_.name());
        } else if (name == u"Point" && pointDepth_ == 0) {
            pointDepth_ = depth_;
            pointLine_ = line();
            hasCoordinates_ = false;
        } else if (name == u"coordinates" && pointDepth_ != 0 && depth_ == pointDepth_ + 1 && !hasCoordinates_) {
            hasCoordinates_ = true;
            field_ = &coordinates_;
            field_->start(line(), depth_, xml_.name());
        }
    }

    void endElement(QString &out) override
    {
        if (const ElementText *ended = endField()) {
            if (ended == &coordinates_)
                takeCoordinates();
        } else if (pointDepth_ != 0 && depth_ == pointDepth_) {
            pointDepth_ = 0;
            if (!hasCoordinates_)
                sink_.fail(pointLine_, QStringLiteral("у точки Point нет элемента coordinates"));
        } else if (placemarkDepth_ != 0 && depth_ == placemarkDepth_) {
            placemarkDepth_ = 0;
            for (const Position &p : positions_) {
                if (!sink_.addGeodetic(name_.text, p.lat, p.lon, p.h, p.line, out))
                    return;
            }
            positions_.clear();
        }
    }

    // "lon,lat[,alt]", the first of the tuples when there are more.
    void takeCoordinates()
    {
        const qint64 at = coordinates_.textLine();
        QString tuple = coordinates_.text.simplified();
        tuple.replace(QStringLiteral(", "), QStringLiteral(","));
        tuple.replace(QStringLiteral(" ,"), QStringLiteral(","));
        if (const qsizetype space = tuple.indexOf(u' '); space >= 0)
            tuple.truncate(space); // the first tuple
        if (tuple.isEmpty()) {
            sink_.fail(at, QStringLiteral("пустой элемент coordinates"));
            return;
        }
        const QList<QStringView> parts = QStringView(tuple).split(u',');
        if (parts.size() < 2 || parts.size() > 3) {
            sink_.fail(at, QStringLiteral("координаты %1 не в виде «долгота,широта[,высота]»").arg(Quoted(tuple)));
            return;
        }
        std::array<double, 3> v{};
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const std::optional<double> read = ReadFileNumber(parts[i], false);
            if (!read) {
                sink_.fail(at, QStringLiteral("%1 в coordinates не является числом").arg(Quoted(parts[i])));
                return;
            }
            v[i] = *read;
        }
        positions_.push_back({v[0], v[1], v[2], at});
    }

    qint64 placemarkDepth_ = 0; // 0 outside a placemark
    ElementText name_;
    bool hasName_ = false;
    qint64 pointDepth_ = 0;     // 0 outside a Point
    qint64 pointLine_ = 0;
    bool hasCoordinates_ = false;
    ElementText coordinates_;
    std::vector<Position> positions_; // the placemark's, until its end
};

// ---------------------------------------------------------------------------
// CSV

// One field of a CSV record.
struct CsvField
{
    QString text;
    qint64 line = 0;     // where it begins
    bool quoted = false;
};

// The records of RFC 4180: fields split at the separator, those in double
// quotes may hold it, line ends and "" for a quote. A blank before an opening
// quote and text after a closing one are taken as they are, as spreadsheets
// do.
class CsvSplitter
{
public:
    CsvSplitter(QChar separator, qint64 firstLine, bool afterCr)
        : separator_(separator), line_(firstLine), afterCr_(afterCr)
    {
    }

    // Calls `record(fields, count)` at the end of each record that is not
    // blank; stops when it returns false.
    template <typename Record>
    bool take(QStringView text, Record &&record)
    {
        for (const QChar c : text) {
            if (afterCr_) {
                afterCr_ = false;
                if (c == u'\n') {
                    if (state_ == State::Quoted)
                        field().text += c;
                    continue;
                }
            }
            const bool lineEnd = c == u'\n' || c == u'\r';
            bool go = true;
            switch (state_) {
            case State::Quoted:
                if (c == u'"')
                    state_ = State::QuoteInQuoted;
                else
                    field().text += c;
                break;
            case State::QuoteInQuoted:
                if (c == u'"') {
                    field().text += c;
                    state_ = State::Quoted;
                } else {
                    state_ = State::AfterQuoted;
                    go = plain(c, lineEnd, record);
                }
                break;
            case State::FieldStart:
                begin();
                if (c == u'"') {
                    field().text.resize(0);
                    field().quoted = true;
                    state_ = State::Quoted;
                } else if (c == u' ' || (c == u'\t' && separator_ != u'\t')) {
                    field().text += c; // perhaps before a quote
                } else {
                    state_ = State::Plain;
                    go = plain(c, lineEnd, record);
                }
                break;
            case State::Plain:
            case State::AfterQuoted:
                go = plain(c, lineEnd, record);
                break;
            }
            if (lineEnd) {
                ++line_;
                afterCr_ = c == u'\r';
            }
            if (!go)
                return false;
            if (started_ && fields_[count_].text.size() > kLongestPart) {
                tooLong_ = fields_[count_].line;
                return false;
            }
        }
        return true;
    }

    // Where a field longer than kLongestPart begins.
    std::optional<qint64> tooLong() const noexcept { return tooLong_; }

    // The end of the text: a last record without a line end.
    template <typename Record>
    void finish(Record &&record)
    {
        if (count_ > 0 || started_)
            endRecord(record);
    }

    bool inQuotes() const noexcept { return state_ == State::Quoted; }
    // The line of the field being read: where an open quote was opened.
    qint64 fieldLine() const noexcept { return started_ ? fields_[count_].line : line_; }

private:
    enum class State { FieldStart, Plain, Quoted, QuoteInQuoted, AfterQuoted };

    CsvField &field()
    {
        if (qsizetype(fields_.size()) <= count_)
            fields_.resize(count_ + 1);
        return fields_[count_];
    }

    void begin()
    {
        if (started_)
            return;
        started_ = true;
        CsvField &f = field();
        f.text.resize(0);
        f.line = line_;
        f.quoted = false;
    }

    template <typename Record>
    bool plain(QChar c, bool lineEnd, Record &record)
    {
        if (c == separator_) {
            begin();
            ++count_;
            started_ = false;
            state_ = State::FieldStart;
            return true;
        }
        if (lineEnd)
            return endRecord(record);
        field().text += c;
        return true;
    }

    template <typename Record>
    bool endRecord(Record &record)
    {
        begin();
        const qsizetype count = count_ + 1;
        count_ = 0;
        started_ = false;
        state_ = State::FieldStart;
        for (qsizetype i = 0; i < count; ++i) {
            if (fields_[i].quoted || !fields_[i].text.trimmed().isEmpty())
                return record(fields_, count);
        }
        return true; // a blank line, or a row of empty cells
    }

    QChar separator_;
    std::optional<qint64> tooLong_;
    std::vector<CsvField> fields_; // kept from record to record, with their buffers
    qsizetype count_ = 0;          // fields of the record already ended
    bool started_ = false;         // fields_[count_] has begun
    State state_ = State::FieldStart;
    qint64 line_;
    bool afterCr_;
};

// What the header of a point CSV says.
struct CsvHeader
{
    QChar separator;
    qsizetype columns = 0;
    // Columns up to the last with a title: the rows GDAL writes leave out
    // the empty one its header ends with ("X,Y,Z,name,").
    qsizetype titled = 0;
    bool grid = false;
    qsizetype name = -1;
    qsizetype a = -1; // latitude or x
    qsizetype b = -1; // longitude or y
    qsizetype h = -1;
    QString aTitle, bTitle, hTitle; // as the header writes them
};

// The first of "," ";" TAB outside quotes.
std::optional<QChar> CsvSeparator(QStringView line)
{
    bool quoted = false;
    for (const QChar c : line) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u',' || c == u';' || c == u'\t'))
            return c;
    }
    return std::nullopt;
}

Outcome<CsvHeader> ReadCsvHeader(QStringView line)
{
    const std::optional<QChar> separator = CsvSeparator(line);
    const QString notPoints = QStringLiteral("в заголовке нет столбцов lat и lon или x и y");
    if (!separator)
        return Outcome<CsvHeader>::failure(notPoints);
    CsvHeader header;
    header.separator = *separator;
    CsvSplitter splitter(*separator, 1, false);
    std::vector<QString> titles;
    const auto take = [&titles](const std::vector<CsvField> &fields, qsizetype count) {
        for (qsizetype i = 0; i < count; ++i)
            titles.push_back(fields[i].text.trimmed());
        return false; // the first record only
    };
    splitter.take(line, take);
    if (splitter.inQuotes())
        return Outcome<CsvHeader>::failure(QStringLiteral("в заголовке не закрыта кавычка"));
    splitter.finish(take);
    header.columns = qsizetype(titles.size());
    header.titled = header.columns;
    while (header.titled > 1 && titles[header.titled - 1].isEmpty())
        --header.titled;
    qsizetype lat = -1, lon = -1, x = -1, y = -1;
    for (qsizetype i = 0; i < header.columns; ++i) {
        const QString t = titles[i].toLower();
        const auto claim = [i](qsizetype &column) {
            if (column < 0)
                column = i;
        };
        if (t == u"name")
            claim(header.name);
        else if (t == u"lat" || t == u"latitude")
            claim(lat);
        else if (t == u"lon" || t == u"long" || t == u"longitude" || t == u"lng")
            claim(lon);
        else if (t == u"h" || t == u"z" || t == u"ele" || t == u"elevation" || t == u"alt" || t == u"altitude" || t == u"height")
            claim(header.h);
        else if (t == u"x")
            claim(x);
        else if (t == u"y")
            claim(y);
    }
    const bool geodetic = lat >= 0 && lon >= 0;
    const bool grid = x >= 0 && y >= 0;
    if (geodetic && grid)
        return Outcome<CsvHeader>::failure(QStringLiteral("в заголовке и lat, lon, и x, y: неясно, какие координаты читать"));
    if (!geodetic && !grid)
        return Outcome<CsvHeader>::failure(notPoints);
    header.grid = grid;
    header.a = grid ? x : lat;
    header.b = grid ? y : lon;
    header.aTitle = titles[header.a];
    header.bTitle = titles[header.b];
    if (header.h >= 0)
        header.hTitle = titles[header.h];
    return header;
}

// "1 поле", "3 поля", "5 полей".
QString FieldCount(qsizetype n)
{
    const qsizetype tens = n % 100;
    const qsizetype units = n % 10;
    const char16_t *word = (tens >= 11 && tens <= 14) || units == 0 || units >= 5 ? u"полей"
                           : units == 1                                           ? u"поле"
                                                                                  : u"поля";
    return QString::number(n) + u' ' + QString::fromUtf16(word);
}

class CsvPoints final : public FormatReader
{
public:
    using FormatReader::FormatReader;

    void feed(QByteArrayView bytes, QString &out) override
    {
        text_.resize(0);
        fileText_.feed(bytes, text_);
        take(text_, out);
    }

    void finish(QString &out) override
    {
        text_.resize(0);
        fileText_.finish(text_);
        take(text_, out);
        if (sink_.failed())
            return;
        if (!header_ && !takeHeader())
            return;
        if (!header_) {
            sink_.fail(headerLineNo_, QStringLiteral("в файле нет строки заголовка"));
            return;
        }
        if (splitter_->inQuotes()) {
            const qint64 at = splitter_->fieldLine();
            sink_.fail(at, QStringLiteral("кавычка, открытая в строке %1, не закрыта").arg(at));
            return;
        }
        splitter_->finish([this, &out](const std::vector<CsvField> &fields, qsizetype count) {
            return record(fields, count, out);
        });
    }

    bool grid() const noexcept override { return header_ && header_->grid; }
    qint64 currentLine() const noexcept override { return splitter_ ? splitter_->fieldLine() : headerLineNo_; }

private:
    void take(QStringView text, QString &out)
    {
        if (sink_.failed())
            return;
        qsizetype pos = 0;
        // The header is the first line that is not blank.
        while (!header_ && pos < text.size()) {
            if (afterCr_) {
                afterCr_ = false;
                if (text[pos] == u'\n') {
                    ++pos;
                    continue;
                }
            }
            const qsizetype end = FindLineEnd(text, pos);
            if (end < 0) {
                headerLine_ += text.sliced(pos);
                if (headerLine_.size() > kLongestPart)
                    sink_.fail(headerLineNo_, QStringLiteral("строка заголовка длиннее %1 знаков").arg(kLongestPart));
                return;
            }
            headerLine_ += text.sliced(pos, end - pos);
            if (headerLine_.size() > kLongestPart) {
                sink_.fail(headerLineNo_, QStringLiteral("строка заголовка длиннее %1 знаков").arg(kLongestPart));
                return;
            }
            afterCr_ = text[end] == u'\r';
            pos = end + 1;
            if (!takeHeader())
                return;
        }
        if (!header_)
            return;
        splitter_->take(text.sliced(pos), [this, &out](const std::vector<CsvField> &fields, qsizetype count) {
            return record(fields, count, out);
        });
        if (const std::optional<qint64> at = splitter_->tooLong(); at && !sink_.failed())
            sink_.fail(*at, QStringLiteral("поле длиннее %1 знаков").arg(kLongestPart));
    }

    // The header line collected, or a blank line before it; false at a fault.
    bool takeHeader()
    {
        if (headerLine_.trimmed().isEmpty()) {
            headerLine_.resize(0);
            ++headerLineNo_;
            return true;
        }
        Outcome<CsvHeader> read = ReadCsvHeader(headerLine_);
        if (!read.ok()) {
            sink_.fail(headerLineNo_, read.error());
            return false;
        }
        header_ = std::move(read.value());
        splitter_.emplace(header_->separator, headerLineNo_ + 1, afterCr_);
        headerLine_ = QString();
        return true;
    }

    bool record(const std::vector<CsvField> &fields, qsizetype count, QString &out)
    {
        const CsvHeader &h = *header_;
        if (count > h.columns || count < h.titled) {
            sink_.fail(fields[0].line, QStringLiteral("в строке %1, а в заголовке %2").arg(FieldCount(count)).arg(h.columns));
            return false;
        }
        const bool commaToo = h.separator != u',';
        const auto number = [&](qsizetype column, const QString &title, double &value) {
            const CsvField &f = fields[column];
            const QStringView text = QStringView(f.text).trimmed();
            if (text.isEmpty()) {
                sink_.fail(f.line, QStringLiteral("нет числа в столбце %1").arg(title));
                return false;
            }
            const std::optional<double> read = ReadFileNumber(text, commaToo);
            if (!read) {
                sink_.fail(f.line, QStringLiteral("%1 в столбце %2 не является числом").arg(Quoted(text), title));
                return false;
            }
            value = *read;
            return true;
        };
        double a = 0, b = 0, height = 0;
        if (!number(h.a, h.aTitle, a) || !number(h.b, h.bTitle, b))
            return false;
        if (h.h >= 0 && !QStringView(fields[h.h].text).trimmed().isEmpty() && !number(h.h, h.hTitle, height))
            return false;
        const QStringView name = h.name >= 0 ? QStringView(fields[h.name].text) : QStringView();
        if (h.grid) {
            sink_.add(name, a, b, height, out);
            return true;
        }
        return sink_.addGeodetic(name, a, b, height, fields[h.a].line, out);
    }

    FileText fileText_;
    QString text_;      // decoded, reused from piece to piece
    QString headerLine_;
    qint64 headerLineNo_ = 1;
    bool afterCr_ = false;
    std::optional<CsvHeader> header_;
    std::optional<CsvSplitter> splitter_;
};

// ---------------------------------------------------------------------------
// A point list: its text as it is, line ends made CR LF.

class PassThrough final : public FormatReader
{
public:
    using FormatReader::FormatReader;

    void feed(QByteArrayView bytes, QString &out) override
    {
        text_.resize(0);
        fileText_.feed(bytes, text_);
        hand(out);
    }

    void finish(QString &out) override
    {
        text_.resize(0);
        fileText_.finish(text_);
        hand(out);
        if (!lineOpen_)
            return;
        out += u"\r\n";
        lineOpen_ = false;
        sink_.countLine();
    }

private:
    void hand(QString &out)
    {
        for (const QChar c : std::as_const(text_)) {
            if (afterCr_ && c == u'\n') {
                afterCr_ = false;
                continue;
            }
            afterCr_ = c == u'\r';
            if (c == u'\r' || c == u'\n') {
                out += u"\r\n";
                lineOpen_ = false;
                sink_.countLine();
            } else {
                out += c;
                lineOpen_ = true;
            }
        }
    }

    FileText fileText_;
    QString text_;
    bool afterCr_ = false;
    bool lineOpen_ = false;
};

} // namespace

// ---------------------------------------------------------------------------

std::optional<PointFileFormat> DetectPointFileFormat(QByteArrayView head, bool complete)
{
    if (!complete && head.size() < kUtf8Bom.size() && kUtf8Bom.startsWith(head))
        return std::nullopt;
    qsizetype start = head.startsWith(kUtf8Bom) ? kUtf8Bom.size() : 0;
    while (start < head.size() && IsAsciiSpace(head[start]))
        ++start;
    const bool decisive = complete || head.size() > kDecisiveHead;
    if (start == head.size())
        return decisive ? std::optional(PointFileFormat::Text) : std::nullopt;
    const QByteArrayView rest = head.sliced(start);
    if (rest[0] == '{')
        return PointFileFormat::GeoJson;
    if (rest[0] == '<' || head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        XmlDecoding decoding;
        QString text;
        decoding.take(head, complete, text);
        QXmlStreamReader xml;
        xml.addData(text);
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement) {
                const QStringView root = xml.name();
                return root == u"gpx" ? PointFileFormat::Gpx : root == u"kml" ? PointFileFormat::Kml : PointFileFormat::Text;
            }
        }
        // More bytes may bring the root, unless the text stops for good.
        const bool stops = decoding.fault() || decoding.wrongByte();
        if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && !decisive && !stops)
            return std::nullopt;
        return PointFileFormat::Text;
    }
    qsizetype end = 0;
    while (end < rest.size() && rest[end] != '\n' && rest[end] != '\r')
        ++end;
    if (end == rest.size() && !decisive)
        return std::nullopt;
    // Only "," says CSV by itself: a list's own header line ("Имя<TAB>X<TAB>Y<TAB>H",
    // "Name;Lat;Long;H") names the same columns, and ";" and TAB separate the
    // fields of a list as well (a CSV of them is read as one with --format-in csv).
    const Outcome<CsvHeader> header = ReadCsvHeader(DecodeTextFile(rest.first(end)));
    return header.ok() && header->separator == u',' ? PointFileFormat::Csv : PointFileFormat::Text;
}

struct PointFileReader::State
{
    State(PointFileFormat fileFormat, QChar decimal) : format(fileFormat), sink(decimal)
    {
        switch (format) {
        case PointFileFormat::Gpx:
            reader = std::make_unique<GpxPoints>(sink);
            break;
        case PointFileFormat::Kml:
            reader = std::make_unique<KmlPoints>(sink);
            break;
        case PointFileFormat::GeoJson:
            reader = MakeGeoJsonPoints(sink);
            break;
        case PointFileFormat::Csv:
            reader = std::make_unique<CsvPoints>(sink);
            break;
        case PointFileFormat::Text:
            reader = std::make_unique<PassThrough>(sink);
            break;
        }
    }

    // Where the lines stood before a call.
    struct Mark
    {
        qsizetype size = 0;
        qint64 points = 0;
    };
    Mark mark(const QString &lines) const noexcept { return {lines.size(), sink.points()}; }

    // A file too large to be held stops the reading, not the program: what
    // it holds is let go, the lines of the call that failed too.
    void outOfMemory(const Mark &before, QString &lines)
    {
        const qint64 line = std::max<qint64>(reader->currentLine(), 1);
        reader = std::make_unique<PassThrough>(sink);
        lines.truncate(before.size);
        lines.squeeze();
        sink.forget(before.points);
        sink.fail(line, QStringLiteral("не хватает памяти, чтобы прочитать файл"));
    }

    PointFileFormat format;
    PointSink sink;
    std::unique_ptr<FormatReader> reader;
    bool finished = false;
};

PointFileReader::PointFileReader(PointFileFormat format, QChar decimal)
    : s_(std::make_unique<State>(format, decimal))
{
}

PointFileReader::~PointFileReader() = default;

void PointFileReader::feed(QByteArrayView bytes, QString &lines)
{
    if (s_->sink.failed() || s_->finished)
        return;
    const State::Mark mark = s_->mark(lines);
    try {
        s_->reader->feed(bytes, lines);
    } catch (const std::bad_alloc &) {
        s_->outOfMemory(mark, lines);
    }
}

void PointFileReader::finish(QString &lines)
{
    if (s_->sink.failed() || s_->finished)
        return;
    s_->finished = true;
    const State::Mark mark = s_->mark(lines);
    try {
        s_->reader->finish(lines);
    } catch (const std::bad_alloc &) {
        s_->outOfMemory(mark, lines);
        return;
    }
    // A file of lines, tracks and areas only gives nothing to convert.
    if (!s_->sink.failed() && s_->sink.points() == 0 && s_->format != PointFileFormat::Text)
        s_->sink.fail(0, QStringLiteral("в файле нет точек"));
}

const std::optional<PointFileError> &PointFileReader::error() const noexcept { return s_->sink.error(); }

qint64 PointFileReader::points() const noexcept { return s_->sink.points(); }

bool PointFileReader::grid() const noexcept { return s_->reader->grid(); }

} // namespace kvadrel
