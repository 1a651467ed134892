#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>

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

    // Bytes held: a line not yet ended, and lines whose decoding waits.
    qsizetype held() const noexcept { return pending_.size(); }

private:
    void decide(qsizetype end, QString &out);
    static void hand(QByteArrayView run, bool utf8, QString &out);
    static void handLineByLine(QByteArrayView bytes, QString &out);

    QByteArray pending_;     // bytes not yet handed on
    qsizetype waiting_ = -1; // where in pending_ the lines that wait start, or -1
    qsizetype scanned_ = 0;  // how much of pending_ has been looked at
    bool started_ = false;   // past the place of a byte-order mark
    bool notUtf8_ = false;   // a line that is not UTF-8 has been seen
};

// The lines of a text with any line ends (LF, CR LF, lone CR), in order: the
// text after the last line end is a line only at the end of the input.
// Calls `line` with each until it returns false; returns where the lines it
// took end (after the last line end taken).
template <typename F>
qsizetype ForEachLine(QStringView text, bool atEnd, F &&line)
{
    const qsizetype size = text.size();
    qsizetype start = 0;
    while (start < size) {
        // The next LF, then a CR before it (most lines end in LF or CR LF).
        const qsizetype lf = text.indexOf(u'\n', start);
        const qsizetype limit = lf < 0 ? size : lf;
        const qsizetype cr = text.sliced(start, limit - start).indexOf(u'\r');
        qsizetype end = limit;
        qsizetype next = lf < 0 ? -1 : lf + 1;
        if (cr >= 0) {
            end = start + cr;
            next = end + 1 == lf ? lf + 1 : end + 1;
        }
        if (next < 0)
            break; // no line end: the rest is the last line, or comes with more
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
