#pragma once

#include "engine/stream.h"
#include "engine/stream_reader.h"
#include "text/line_source.h"

#include <QByteArray>
#include <QString>

// The input of a streamed conversion as batches of whole lines, decoded.

namespace kvadrel {

struct Batch
{
    QString text; // decoded whole lines (and, at the end of the input, the last line)
    bool last = false; // the input ends with it: the text after its last line end is a line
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
