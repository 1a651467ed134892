#pragma once

#include "engine/conversion.h"
#include "engine/stream.h"
#include "engine/stream_reader.h"
#include "text/line_source.h"

#include <QByteArray>
#include <QString>

// The input of a conversion as batches of whole lines: a file's, read and
// decoded as it comes (Batcher), or a pane's text in memory (TextBatches),
// converted batch by batch by one step (ConvertLines).

namespace kvadrel {

struct Batch
{
    QString text; // decoded whole lines (and, at the end of the input, the last line)
    bool last = false; // the input ends with it: the text after its last line end is a line
};

// The lines of `text` (whole lines, and with `last` the text after its last
// line end too) added to the run in order, until it stops or `more`, asked
// after each line is taken and before it is added, says no. Inlined, so that
// the streamed lines pay for no call.
template <typename More>
[[gnu::always_inline]] inline void ConvertLines(ConversionRun &run, QStringView text, LineEnds ends, bool last,
                                                More &&more)
{
    LineSplitter lines(text, ends, last);
    for (QStringView line; !run.stopped() && lines.next(line) && more();)
        run.addLine(line);
}

// A batch of a text in memory: a view of it, not a copy.
struct TextBatch
{
    QStringView text;
    bool last = false; // the text after its last line end is a line
};

// A pane's text (LineEnds::CrLf) as batches of `lines` whole lines each; the
// batch that reaches the end of the text, with the piece after its last line
// end, is the last. Taken in order, the batches' lines are the text's lines
// as TextLines gives them.
class TextBatches
{
public:
    TextBatches(QStringView text, qint64 lines) noexcept : text_(text), lines_(std::max<qint64>(1, lines)) {}

    // The next batch into `batch`; false when the text has no more.
    bool next(TextBatch &batch) noexcept;

private:
    QStringView text_;
    qint64 lines_;
    qsizetype pos_ = 0; // past the end once the last batch is taken
};

// Reads the input (on a StreamReader's thread), decodes it and cuts it into
// batches of whole lines, no more characters a batch than its limit allows
// but for a long line, which goes to a batch of its own. The limit starts
// small and follows what the batches before gave a character: see adapt().
// A stop requested (StreamSettings::stopRequested) ends the reading: the
// lines in hand are converted, the line not yet ended is not.
class Batcher
{
public:
    Batcher(const ReadBytes &read, const StreamSettings &stream);

    // The next batch into `batch`; without `wait`, it takes only what has
    // come, if nothing.
    void fill(Batch &batch, bool wait);
    // After a batch is written, `written` the bytes written in all so far:
    // twice as many characters the next time, at the most, and no more than
    // give a batch's worth of output bytes.
    void adapt(const Batch &batch, qint64 written);
    // Asks whether a stop is requested, once it is not yet.
    bool stopNow();

    bool inputEnded() const noexcept { return inputEnded_; }
    bool readFailed() const noexcept { return readFailed_; } // the input could not be read to its end
    bool stopRequested() const noexcept { return stopRequested_; }
    qsizetype limit() const noexcept { return limit_; } // characters, for the next batch

private:
    // A block read into held_; false when there is none (yet), the input's
    // end or failure then told.
    bool takeBlock(Batch &batch, bool wait);

    const StreamSettings &stream_;
    StreamReader reader_;
    FileText file_;
    QByteArray held_; // a block read, from heldAt_ on not yet decoded
    qsizetype heldAt_ = 0;
    qsizetype limit_;
    qint64 writtenBefore_ = 0;
    bool inputEnded_ = false;
    bool readFailed_ = false;
    bool stopRequested_ = false;
};

} // namespace kvadrel
