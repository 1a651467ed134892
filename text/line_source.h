#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <bit>
#include <functional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Where the lines of a point list come from: a pane's text in memory, or the
// bytes of a file as they are read, in chunks of any size.

namespace kvadrel {

// The lines of a text whose lines end at CR LF (a lone CR or LF belongs to
// its line), blanks at both ends of each removed; the piece after the last
// CR LF, empty or not, is the last line. An empty text is one empty line.
class TextLines
{
public:
    explicit TextLines(QStringView text) noexcept : text_(text) {}

    bool atEnd() const noexcept { return pos_ > text_.size(); }
    qint64 lineNo() const noexcept { return lineNo_; } // of the line last taken, from 1

    QStringView next() noexcept;

private:
    QStringView text_;
    qsizetype pos_ = 0;
    qint64 lineNo_ = 0;
};

// A file's bytes, fed in chunks of any size, as text: decoded as DecodeText
// decodes the whole file, and appended to `out` in pieces of whole lines,
// their line ends (LF, CR LF or a lone CR) as they were; finish() appends the
// piece after the last line end, the last line, which has none.
//
// A line goes on as soon as its decoding is certain. Only a line that is
// valid UTF-8 of characters Windows-1251 lacks depends on the rest of the
// file (UTF-8 if all of it is, else Windows-1251): from such a line on, the
// bytes are held until a line that is not UTF-8, or the end, decides.
class FileText
{
public:
    void feed(QByteArrayView bytes, QString &out);
    void finish(QString &out);

    // Bytes held, and characters: a line not yet ended, and lines whose
    // decoding waits.
    qsizetype held() const noexcept { return pending_.size() + partial_.size(); }

private:
    void decide(qsizetype end, QString &out);
    static void hand(QByteArrayView run, bool utf8, QString &out);
    static void handLineByLine(QByteArrayView bytes, QString &out);
    void handPartial(QString &out);

    QByteArray pending_;     // bytes not yet handed on
    QString partial_;        // the plain start of pending_'s first line, decoded
    qsizetype waiting_ = -1; // where in pending_ the lines that wait start, or -1
    qsizetype scanned_ = 0;  // how much of pending_ has been looked at
    qsizetype whole_ = 0;    // how much of pending_ is whole lines
    qsizetype searched_ = 0; // how much of pending_ has been searched for a line end
    bool started_ = false;   // past the place of a byte-order mark
    bool notUtf8_ = false;   // a line that is not UTF-8 has been seen
};

// The lines of a text with any line ends (LF, CR LF, lone CR), in order: the
// text after the last line end is a line only at the end of the input.
// Calls `line` with each until it returns false; returns where the lines it
// took end (after the last line end taken).
// Where the first CR or LF at or after `from` stands, or -1: eight
// characters at a time where the processor can.
inline qsizetype FindLineEnd(QStringView text, qsizetype from) noexcept
{
    const char16_t *const s = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi16('\r');
    const __m128i lf = _mm_set1_epi16('\n');
    for (; i + 8 <= size; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
        const int ends = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(units, cr), _mm_cmpeq_epi16(units, lf)));
        if (ends != 0)
            return i + std::countr_zero(unsigned(ends)) / 2; // two mask bits a character
    }
#endif
    for (; i < size; ++i) {
        if (s[i] == u'\r' || s[i] == u'\n')
            return i;
    }
    return -1;
}

template <typename F>
qsizetype ForEachLine(QStringView text, bool atEnd, F &&line)
{
    const qsizetype size = text.size();
    qsizetype start = 0;
    while (start < size) {
        // A line ends at its first CR or LF; a CR LF is one line end.
        const qsizetype end = FindLineEnd(text, start);
        if (end < 0)
            break; // no line end: the rest is the last line, or comes with more
        const qsizetype next = text[end] == u'\r' && end + 1 < size && text[end + 1] == u'\n' ? end + 2 : end + 1;
        const QStringView taken = text.sliced(start, end - start);
        start = next;
        if (!line(taken))
            return start;
    }
    if (atEnd) {
        line(text.sliced(start));
        return size;
    }
    return start;
}

} // namespace kvadrel
