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

// A file's bytes, fed in chunks of any size, as the text the engine reads:
// decoded as DecodeText decodes the whole file, every LF, CR LF and lone CR
// turned into CR LF. The text goes to the sink in pieces of whole lines,
// each ended by CR LF; finish() gives the piece after the last line end, the
// last line, which has none (and may be empty).
//
// A line goes on as soon as its decoding is certain. Only a line that is
// valid UTF-8 of characters Windows-1251 lacks depends on the rest of the
// file (UTF-8 if all of it is, else Windows-1251): from such a line on, the
// bytes are held until a line that is not UTF-8, or the end, decides.
class FileText
{
public:
    // The text is valid only during the call.
    using Sink = std::function<void(QStringView text)>;

    explicit FileText(Sink sink) : sink_(std::move(sink)) {}

    void feed(QByteArrayView bytes);
    void finish();

    // Bytes held: a line not yet ended, and lines whose decoding waits.
    qsizetype held() const noexcept { return pending_.size(); }

private:
    void decide(qsizetype end);
    void hand(QByteArrayView run, bool utf8);
    void handLineByLine(QByteArrayView bytes);

    Sink sink_;
    QByteArray pending_;    // bytes not yet handed on
    qsizetype waiting_ = -1; // where in pending_ the lines that wait start, or -1
    qsizetype scanned_ = 0;  // how much of pending_ has been looked at
    bool started_ = false;  // past the place of a byte-order mark
    bool notUtf8_ = false;  // a line that is not UTF-8 has been seen
    QString text_;
};

} // namespace kvadrel
