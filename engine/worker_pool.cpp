#include "engine/worker_pool.h"

#include "text/line_source.h"

#include <algorithm>

namespace kvadrel {

std::vector<std::pair<qsizetype, qsizetype>> CutIntoPieces(QStringView text, qsizetype count)
{
    std::vector<std::pair<qsizetype, qsizetype>> pieces;
    qsizetype begin = 0;
    do {
        const qsizetype made = qsizetype(pieces.size()) + 1;
        qsizetype end = text.size();
        if (made < count) {
            // After the next line end from near the made-th count-th on.
            const qsizetype from = std::max(begin, text.size() * made / count);
            const LineEnd e = NextLineEnd(text, from, LineEnds::Any);
            end = e.at < 0 ? text.size() : e.at + e.length;
        }
        pieces.emplace_back(begin, end);
        begin = end;
    } while (begin < text.size());
    return pieces;
}

WorkerPool::WorkerPool(const ConversionSettings &settings, const StreamSettings &stream)
    : settings_(settings), stream_(stream)
{
    for (int i = 0; i < stream.threads; ++i)
        threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool()
{
    {
        const std::lock_guard lock(mutex_);
        quit_ = true;
    }
    posted_.notify_all();
}

void WorkerPool::start(const Batch &batch, PiecedBatch &into)
{
    const QStringView text(batch.text);
    const qsizetype count
        = std::clamp<qsizetype>(text.size() / std::max<qsizetype>(1, stream_.pieceChars), 1, stream_.threads);
    const auto bounds = CutIntoPieces(text, count);
    into.pieces = std::vector<Piece>(bounds.size());
    for (std::size_t i = 0; i < bounds.size(); ++i) {
        Piece &p = into.pieces[i];
        p.begin = bounds[i].first;
        p.end = bounds[i].second;
        // Only the piece that reaches the end of the text holds the line
        // after the last line end.
        p.last = batch.last && p.end == text.size();
        p.linesBefore = anyBefore_ || i > 0 ? 1 : 0; // only whether a line comes before counts here
    }
    anyBefore_ = true;
    into.done.emplace(qsizetype(bounds.size()));
    for (Piece &p : into.pieces) {
        post([this, &p, &into, text] {
            convert(p, text);
            into.done->count_down();
        });
    }
}

void WorkerPool::convert(Piece &p, QStringView text) const
{
    ConversionRun piece(settings_, p.prompter, p.linesBefore, 0, true);
    ForEachLine(text.sliced(p.begin, p.end - p.begin), p.last, [&piece](QStringView line) {
        piece.addLine(line);
        return !piece.stopped();
    });
    p.lines = piece.linesRead() - p.linesBefore;
    p.result = piece.result();
    if (!p.prompter.asked)
        p.encoded = EncodeOutput(p.result.output, stream_.crlf, stream_.cp1251);
    p.result.output = QString(); // only the bytes wait to be written
}

void WorkerPool::collect(PiecedBatch &work, const std::function<bool(Piece &)> &take)
{
    work.wait();
    for (Piece &p : work.pieces) {
        if (!take(p))
            break;
    }
    work.pieces.clear();
}

void WorkerPool::post(std::function<void()> task)
{
    {
        const std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    posted_.notify_one();
}

void WorkerPool::work()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            posted_.wait(lock, [this] { return !tasks_.empty() || quit_; });
            if (tasks_.empty())
                return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }
}

} // namespace kvadrel
