#pragma once

#include "engine/batcher.h"
#include "engine/conversion.h"
#include "engine/stream.h"
#include "text/output_encoding.h"

#include <QList>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <latch>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

// A batch converted in pieces at once, on a fixed number of threads.

namespace kvadrel {

// A piece's questions are not asked: a piece that would ask is converted
// again in order. Its warnings are given when its output is written.
class PiecePrompter final : public Prompter
{
public:
    bool askYesNo(const QString &, const QString &, const QString &) override
    {
        asked = true;
        return false;
    }
    void warn(const QString &title, const QString &text) override { warnings.append({title, text}); }

    bool asked = false;
    QList<std::pair<QString, QString>> warnings;
};

// A piece of a batch, converted on a thread of its own by a run that knows
// nothing of the lines before it but that there are some.
struct Piece
{
    qsizetype begin = 0; // characters of the batch's text
    qsizetype end = 0;
    bool last = false;   // it ends the input: the text after its last line end is a line
    qint64 linesBefore = 0;
    qint64 lines = 0;
    PiecePrompter prompter;
    ConversionResult result; // its output given back: only the bytes wait to be written
    EncodedOutput encoded;   // empty when it asked
};

// A batch's pieces, from WorkerPool::start to their collection.
struct PiecedBatch
{
    std::vector<Piece> pieces;
    std::optional<std::latch> done; // counts the pieces down

    void wait()
    {
        if (done)
            done->wait();
    }
};

// Where the pieces of a text begin and end: `count` pieces at the most, cut
// after a line end (LineEnds::Any) near each count-th of the text. A line
// longer than a piece takes the next piece's place: the piece that reaches
// the end of the text is the last.
std::vector<std::pair<qsizetype, qsizetype>> CutIntoPieces(QStringView text, qsizetype count);

// A fixed number of threads (StreamSettings::threads) taking the pieces of
// batches in the order they are set going, so that no more pieces are
// converted at once than there are threads.
class WorkerPool
{
public:
    WorkerPool(const ConversionSettings &settings, const StreamSettings &stream);
    ~WorkerPool();

    // Cuts `batch` into pieces, at most one a thread and some pieceChars each
    // at the least, and sets them converting into `into`. Both stay as they
    // are until the pieces are collected.
    void start(const Batch &batch, PiecedBatch &into);
    // Waits for the pieces and hands them to `take` in their order until it
    // returns false; then lets them go.
    static void collect(PiecedBatch &work, const std::function<bool(Piece &)> &take);

private:
    void post(std::function<void()> task);
    void work();
    void convert(Piece &piece, QStringView text) const;

    const ConversionSettings &settings_;
    const StreamSettings &stream_;
    bool anyBefore_ = false; // a line precedes the batch

    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> tasks_;
    bool quit_ = false;
    std::vector<std::jthread> threads_; // last: joined first
};

} // namespace kvadrel
