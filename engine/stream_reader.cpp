/*
 * A reading thread queues blocks that next() takes out, both waiting on one condition variable
 * under the mutex that guards the queue and its flags.
 */
#include "engine/stream_reader.h"

namespace kvadrel {

StreamReader::StreamReader(const ReadBytes &read, qint64 blockSize)
    : thread_([this, &read, blockSize] { run(read, blockSize); })
{
}

StreamReader::~StreamReader()
{
    {
        const std::lock_guard lock(mutex_);
        // Set under the lock, so that run() cannot miss it between testing its condition and
        // falling asleep.
        quit_ = true;
    }
    changed_.notify_all();
}

StreamReader::Block StreamReader::next(bool orLater)
{
    std::unique_lock lock(mutex_);
    if (orLater && blocks_.empty() && !ended_)
        return {State::Later, {}};
    changed_.wait(lock, [this] { return !blocks_.empty() || ended_; });
    // Blocks queued before the end or a failure are handed out first.
    if (blocks_.empty())
        return {failed_ ? State::Failed : State::End, {}};
    Block block{State::Bytes, std::move(blocks_.front())};
    blocks_.pop_front();
    queued_ -= block.bytes.size();
    changed_.notify_all();
    return block;
}

void StreamReader::run(const ReadBytes &read, qint64 blockSize)
{
    for (;;) {
        QByteArray block(blockSize, Qt::Uninitialized);
        // Read without the lock, so next() can take queued blocks meanwhile.
        const qint64 n = read(block.data(), blockSize);
        std::unique_lock lock(mutex_);
        if (n <= 0) {
            failed_ = n < 0;
            ended_ = true;
            changed_.notify_all();
            return;
        }
        block.truncate(n);
        queued_ += n;
        blocks_.push_back(std::move(block));
        changed_.notify_all();
        // With full blocks of 1 MiB, the second reaches kAhead and reading pauses until next()
        // takes one.
        changed_.wait(lock, [this] { return queued_ < kAhead || quit_; });
        if (quit_)
            return;
    }
}

} // namespace kvadrel
