#include "engine/batcher.h"

#include <algorithm>

namespace kvadrel {

namespace {

constexpr qint64 kReadBlock = 256 * 1024; // bytes read at a time
// The output a batch gives at the most, bytes: the characters a batch takes
// in follow from what the batches before gave a character, starting small,
// so that a format that writes much a point (KML: some 170 bytes) holds no
// more in memory than one that writes little, at any number of threads.
constexpr qint64 kBatchOutput = 1 * 1024 * 1024;
constexpr qsizetype kFirstBatch = 16 * 1024; // characters

} // namespace

bool TextBatches::next(TextBatch &batch) noexcept
{
    const qsizetype size = text_.size();
    if (pos_ > size)
        return false;
    qsizetype end = pos_;
    for (qint64 taken = 0; taken < lines_; ++taken) {
        const LineEnd e = NextLineEnd(text_, end, LineEnds::CrLf);
        if (e.at < 0) { // the rest is the last line's
            batch.text = text_.sliced(pos_);
            batch.last = true;
            pos_ = size + 1;
            return true;
        }
        end = e.at + e.length;
    }
    batch.text = text_.sliced(pos_, end - pos_);
    batch.last = false;
    pos_ = end;
    return true;
}

Batcher::Batcher(const ReadBytes &read, const StreamSettings &stream)
    : stream_(stream),
      reader_(read, std::min<qint64>(kReadBlock, std::max<qsizetype>(1, stream.batchChars))),
      limit_(std::min(stream.batchChars, kFirstBatch))
{
}

bool Batcher::stopNow()
{
    if (!stopRequested_ && stream_.stopRequested && stream_.stopRequested())
        stopRequested_ = true;
    return stopRequested_;
}

bool Batcher::takeBlock(Batch &batch, bool wait)
{
    StreamReader::Block block = reader_.next(!batch.text.isEmpty() || !wait);
    switch (block.state) {
    case StreamReader::State::Later:
        return false;
    case StreamReader::State::Failed:
        readFailed_ = !stopNow();
        inputEnded_ = true;
        return false;
    case StreamReader::State::End:
        if (!stopNow())
            file_.finish(batch.text);
        inputEnded_ = true;
        return false;
    case StreamReader::State::Bytes:
        break;
    }
    held_ = std::move(block.bytes);
    heldAt_ = 0;
    return true;
}

void Batcher::fill(Batch &batch, bool wait)
{
    batch.text.resize(0);
    while (!inputEnded_ && batch.text.size() < limit_) {
        // A long line coming goes to a batch of its own, where it is not copied.
        if (!batch.text.isEmpty() && batch.text.size() + file_.held() >= limit_)
            break;
        if (stopNow()) {
            inputEnded_ = true;
            break;
        }
        if (heldAt_ == held_.size() && !takeBlock(batch, wait))
            break;
        // No more bytes than the batch has room for characters; the rest
        // of the block goes to the next.
        const qsizetype room = std::max<qsizetype>(limit_ - batch.text.size(), 1);
        const qsizetype n = std::min(held_.size() - heldAt_, room);
        file_.feed(QByteArrayView(held_).sliced(heldAt_, n), batch.text);
        heldAt_ += n;
    }
    batch.last = inputEnded_ && !stopRequested_;
}

void Batcher::adapt(const Batch &batch, qint64 written)
{
    const qint64 bytes = written - writtenBefore_;
    writtenBefore_ = written;
    qint64 limit = 2 * qint64(limit_);
    if (bytes > 0)
        limit = std::min<qint64>(limit, kBatchOutput * std::max<qint64>(1, batch.text.size()) / bytes);
    limit_ = qsizetype(std::clamp<qint64>(limit, 1, stream_.batchChars));
}

} // namespace kvadrel
