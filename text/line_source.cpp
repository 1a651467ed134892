#include "text/line_source.h"

#include "text/cp1251.h"
#include "text/line_reader.h"

#include <QStringDecoder>

#include <algorithm>

namespace kvadrel {

QStringView TextLines::next() noexcept
{
    const LineTaken taken = ReadStr(text_, pos_);
    pos_ = taken.next;
    ++lineNo_;
    return taken.line;
}

namespace {

constexpr bool IsLineEnd(char c) noexcept { return c == '\n' || c == '\r'; }

enum class LineKind {
    Either,   // ASCII, or UTF-8 of characters Windows-1251 holds: UTF-8 either way
    Utf8Only, // valid UTF-8 of characters Windows-1251 lacks: UTF-8 only if the whole file is
    NotUtf8,  // Windows-1251
};

LineKind KindOf(QByteArrayView line)
{
    if (std::all_of(line.begin(), line.end(), [](char c) { return uchar(c) < 0x80; }))
        return LineKind::Either;
    if (!line.isValidUtf8())
        return LineKind::NotUtf8;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = utf8.decode(line);
    return FirstNotInCp1251(text) < 0 ? LineKind::Either : LineKind::Utf8Only;
}

// Appends `text` with every LF, CR LF and lone CR as CR LF. A run ends
// after its lines' ends, so a CR LF is never cut between two runs.
void AppendWithCrLf(QString &out, QStringView text)
{
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            ++i;
            continue; // already CR LF
        }
        out += text.sliced(runStart, i - runStart);
        out += u"\r\n";
        runStart = i + 1;
    }
    out += text.sliced(runStart);
}

} // namespace

void FileText::hand(QByteArrayView run, bool utf8)
{
    if (run.isEmpty())
        return;
    QString decoded;
    if (utf8) {
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        decoded = decoder.decode(run);
    } else {
        decoded = DecodeCp1251(run);
    }
    text_.resize(0);
    AppendWithCrLf(text_, decoded);
    sink_(text_);
}

void FileText::handLineByLine(QByteArrayView bytes)
{
    qsizetype runStart = 0;
    bool runUtf8 = true;
    for (qsizetype pos = 0; pos < bytes.size();) {
        qsizetype end = pos;
        while (end < bytes.size() && !IsLineEnd(bytes[end]))
            ++end;
        const bool utf8 = KindOf(bytes.sliced(pos, end - pos)) == LineKind::Either;
        while (end < bytes.size() && IsLineEnd(bytes[end]))
            ++end;
        if (utf8 != runUtf8) {
            hand(bytes.sliced(runStart, pos - runStart), runUtf8);
            runStart = pos;
            runUtf8 = utf8;
        }
        pos = end;
    }
    hand(bytes.sliced(runStart), runUtf8);
}

void FileText::feed(QByteArrayView bytes)
{
    pending_.append(bytes.data(), bytes.size());
    if (!started_) {
        constexpr QByteArrayView bom("\xEF\xBB\xBF");
        if (pending_.size() < bom.size() && bom.startsWith(pending_))
            return; // perhaps a mark, not yet whole
        if (pending_.startsWith(bom))
            pending_.remove(0, bom.size());
        started_ = true;
    }
    // Whole lines only: up to the last line end that is certain (a CR at the
    // very end may be the start of a CR LF).
    qsizetype end = pending_.size();
    if (end > 0 && pending_[end - 1] == '\r')
        --end;
    while (end > 0 && !IsLineEnd(pending_[end - 1]))
        --end;
    decide(end);
}

void FileText::finish()
{
    started_ = true; // fewer bytes than a mark are text
    decide(pending_.size());
    if (waiting_ >= 0) {
        // No line that is not UTF-8 came: the whole file is UTF-8.
        hand(pending_, true);
        pending_.clear();
        waiting_ = -1;
        scanned_ = 0;
    }
}

void FileText::decide(qsizetype end)
{
    const QByteArrayView bytes = QByteArrayView(pending_).first(end);
    if (!notUtf8_) {
        // Every line so far UTF-8: look at the new ones.
        for (qsizetype pos = scanned_; pos < end;) {
            qsizetype lineEnd = pos;
            while (lineEnd < end && !IsLineEnd(bytes[lineEnd]))
                ++lineEnd;
            const LineKind kind = KindOf(bytes.sliced(pos, lineEnd - pos));
            while (lineEnd < end && IsLineEnd(bytes[lineEnd]))
                ++lineEnd;
            if (kind == LineKind::NotUtf8) {
                notUtf8_ = true; // lines held until now are decided with the rest
                waiting_ = -1;
                break;
            }
            if (kind == LineKind::Utf8Only && waiting_ < 0)
                waiting_ = pos;
            pos = lineEnd;
        }
    }
    qsizetype handed = end;
    if (notUtf8_)
        handLineByLine(bytes);
    else if (waiting_ >= 0)
        hand(bytes.first(handed = waiting_), true);
    else
        hand(bytes, true);
    pending_.remove(0, handed);
    scanned_ = end - handed;
    if (waiting_ >= 0)
        waiting_ -= handed;
}

} // namespace kvadrel
