#pragma once

#include "text/line_reader.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <bit>
#include <functional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Where the lines of a point list come from: a pane's text in memory, or the
// bytes of a file as they are read, in chunks of any size.

namespace kvadrel {

// Where a line of a point list ends, the one rule of every splitter here.
// A pane's text, and a text a task reads, is CR LF lines (the pane's
// paragraphs, a file through WithCrLf), in which a lone CR or LF is a
// character of its line as it always was; a file streamed keeps its line
// ends as written, so there any of LF, CR LF and a lone CR ends a line. The
// two cannot be one rule without a pane line holding a lone CR or LF
// reading otherwise.
enum class LineEnds {
    CrLf, // only CR LF ends a line
    Any,  // LF, CR LF or a lone CR; a CR LF is one line end
};

struct LineEnd
{
    qsizetype at = -1;    // where the line end stands, or -1: none
    qsizetype length = 0; // its characters: 1 or 2
};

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

// The first line end at or after `from` under `ends`. Always inlined, so
// that a splitter of one rule carries no test of the other in its loop.
[[gnu::always_inline]] inline LineEnd NextLineEnd(QStringView text, qsizetype from, LineEnds ends) noexcept
{
    const qsizetype size = text.size();
    if (ends == LineEnds::Any) {
        const qsizetype at = FindLineEnd(text, from);
        if (at < 0)
            return {};
        return {at, text[at] == u'\r' && at + 1 < size && text[at + 1] == u'\n' ? 2 : 1};
    }
    qsizetype cr = text.indexOf(u'\r', from);
    while (cr >= 0 && (cr + 1 >= size || text[cr + 1] != u'\n'))
        cr = text.indexOf(u'\r', cr + 1);
    if (cr < 0)
        return {};
    return {cr, 2};
}

// The lines of a text, in order, as they stand (nothing trimmed). With
// `textEnds`, the text after the last line end, empty or not, is the last
// line (an empty text is one empty line); without, it waits for more input
// and is no line.
class LineSplitter
{
public:
    LineSplitter(QStringView text, LineEnds ends, bool textEnds) noexcept
        : text_(text), ends_(ends), textEnds_(textEnds)
    {
    }

    // The next line into `line`; false when there is none.
    [[gnu::always_inline]] bool next(QStringView &line) noexcept
    {
        const qsizetype size = text_.size();
        if (pos_ > size)
            return false;
        const LineEnd end = NextLineEnd(text_, pos_, ends_);
        if (end.at < 0) {
            if (!textEnds_)
                return false;
            line = text_.sliced(pos_);
            pos_ = size + 1;
            return true;
        }
        line = text_.sliced(pos_, end.at - pos_);
        pos_ = end.at + end.length;
        return true;
    }

    bool done() const noexcept { return pos_ > text_.size(); } // the last line of an ended text taken
    // Where the lines taken end: after the last one's line end, or at the end
    // of the text once its last line is taken.
    qsizetype taken() const noexcept { return std::min(pos_, text_.size()); }

private:
    QStringView text_;
    LineEnds ends_;
    bool textEnds_;
    qsizetype pos_ = 0;
};

// The lines of a pane's text (LineEnds::CrLf), blanks at both ends of each
// removed; the piece after the last CR LF, empty or not, is the last line. An
// empty text is one empty line.
class TextLines
{
public:
    explicit TextLines(QStringView text) noexcept : lines_(text, LineEnds::CrLf, true) {}

    bool atEnd() const noexcept { return lines_.done(); }
    qint64 lineNo() const noexcept { return lineNo_; } // of the line last taken, from 1

    QStringView next() noexcept
    {
        QStringView line;
        lines_.next(line);
        ++lineNo_;
        return TrimBlanks(line);
    }

private:
    LineSplitter lines_;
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

// The lines of a file's text as it streams (LineEnds::Any), in order: the
// text after the last line end is a line only at the end of the input (`atEnd`).
// Calls `line` with each until it returns false; returns where the lines it
// took end (after the last line end taken).
template <typename F>
qsizetype ForEachLine(QStringView text, bool atEnd, F &&line)
{
    LineSplitter lines(text, LineEnds::Any, atEnd);
    for (QStringView taken; lines.next(taken);) {
        if (!line(taken))
            break;
    }
    return lines.taken();
}

} // namespace kvadrel
