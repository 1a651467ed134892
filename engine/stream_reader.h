#pragma once

#include "engine/stream.h"

#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// The bytes of a streamed input, read ahead on a thread of their own.

namespace kvadrel {

// Reads the input ahead on a thread of its own, up to a few blocks: while a
// batch is converted the next one comes in. `read` outlives the reader.
class StreamReader
{
public:
    enum class State { Bytes, Later, End, Failed };
    struct Block
    {
        State state = State::Bytes;
        QByteArray bytes;
    };

    StreamReader(const ReadBytes &read, qint64 blockSize);
    ~StreamReader();

    // The next block; with `orLater`, Later instead of waiting for one.
    Block next(bool orLater);

private:
    static constexpr qint64 kAhead = 2 * 1024 * 1024; // bytes read ahead at the most

    void run(const ReadBytes &read, qint64 blockSize);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<QByteArray> blocks_;
    qint64 queued_ = 0;
    bool ended_ = false;
    bool failed_ = false;
    bool quit_ = false;
    std::jthread thread_; // last: started once the rest is there, joined first
};

} // namespace kvadrel
