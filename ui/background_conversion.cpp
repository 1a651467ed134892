#include "ui/background_conversion.h"

#include "engine/batcher.h"
#include "text/line_source.h"

#include <QElapsedTimer>

#include <algorithm>

namespace kvadrel::ui {

namespace {

// A piece is at most this many lines, some 20 ms of work for a pane that
// takes a million; a shorter list goes in a hundred pieces or so, to show its
// progress.
constexpr qint64 kMostLinesPerPiece = 4096;
constexpr qint64 kPiecesPerRun = 128;
// How far the run may go ahead of the pane.
constexpr std::size_t kPiecesAhead = 16;
// The longest the window spends on pieces in a turn of its event loop, and
// how soon it looks for pieces again when none were waiting.
constexpr qint64 kTurnMs = 40;
constexpr int kIdleMs = 10;

} // namespace

BackgroundConversion::BackgroundConversion(std::function<QString()> input, qint64 lines,
                                           const ConversionSettings &settings, std::unique_ptr<Prompter> prompter,
                                           QObject *parent)
    : QObject(parent),
      input_(std::move(input)),
      settings_(settings),
      linesPerPiece_(std::clamp(lines / kPiecesPerRun, qint64(1), kMostLinesPerPiece)),
      prompter_(std::move(prompter)),
      crossing_(*prompter_, this)
{
    delivery_.setSingleShot(true);
    connect(&delivery_, &QTimer::timeout, this, &BackgroundConversion::deliver);
}

BackgroundConversion::~BackgroundConversion()
{
    cancel();
    crossing_.abandon();
    if (worker_.joinable())
        worker_.join();
}

void BackgroundConversion::start()
{
    worker_ = std::thread([this] { work(); });
    delivery_.start(kIdleMs);
}

void BackgroundConversion::cancel()
{
    {
        const std::lock_guard lock(mutex_);
        cancel_.store(true, std::memory_order_relaxed);
    }
    room_.notify_all();
}

void BackgroundConversion::work()
{
    const QString input = input_();
    ConversionRun run(settings_, crossing_);
    // The pane's lines, a piece's worth a batch, by the step the streamed
    // conversion takes its batches with; the cancel is seen between lines.
    bool cancelled = false;
    const auto goOn = [this, &cancelled] {
        cancelled = cancel_.load(std::memory_order_relaxed);
        return !cancelled;
    };
    TextBatch batch;
    for (TextBatches batches(input, linesPerPiece_); !cancelled && !run.stopped() && batches.next(batch);) {
        const qint64 before = run.linesRead();
        ConvertLines(run, batch.text, LineEnds::CrLf, batch.last, goOn);
        if (run.linesRead() - before == linesPerPiece_)
            handOn(run.takeOutput(), run.linesRead());
    }
    // A cancelled run has no end of input: an Ashtech block being read is
    // simply left.
    if (!cancelled)
        run.finish();
    ConversionResult result = run.result();
    QString rest = std::move(result.output);
    result.output = QString();

    const std::lock_guard lock(mutex_);
    pieces_.push_back({std::move(rest), run.linesRead()});
    result_ = std::move(result);
    if (cancelled)
        interruptedAt_ = run.linesRead() + 1;
    done_ = true;
}

void BackgroundConversion::handOn(QString text, qint64 linesDone)
{
    std::unique_lock lock(mutex_);
    // Once cancelled, what the run has goes on without waiting.
    room_.wait(lock,
               [this] { return pieces_.size() < kPiecesAhead || cancel_.load(std::memory_order_relaxed); });
    pieces_.push_back({std::move(text), linesDone});
}

void BackgroundConversion::deliver()
{
    // The pieces that wait now, for a few hundredths of a second at most:
    // the window then repaints and deals with its events.
    QElapsedTimer turn;
    turn.start();
    std::size_t waiting = 0;
    bool done = false;
    qint64 linesDone = -1;
    for (std::size_t taken = 0;; ++taken) {
        Piece piece;
        {
            const std::lock_guard lock(mutex_);
            if (taken == 0)
                waiting = pieces_.size();
            if (pieces_.empty())
                done = done_;
            if (pieces_.empty() || taken == waiting)
                break;
            piece = std::move(pieces_.front());
            pieces_.pop_front();
        }
        room_.notify_one();
        linesDone = piece.linesDone;
        if (!piece.text.isEmpty())
            Q_EMIT output(piece.text);
        if (turn.elapsed() >= kTurnMs)
            break;
    }
    if (linesDone >= 0)
        Q_EMIT progressed(linesDone);
    if (done) {
        worker_.join();
        Q_EMIT finished();
        return;
    }
    // Again as soon as the window has dealt with its events; when no piece
    // was waiting, in a while.
    delivery_.start(waiting > 0 ? 0 : kIdleMs);
}

} // namespace kvadrel::ui
