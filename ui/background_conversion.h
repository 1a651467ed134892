#pragma once

#include "engine/conversion.h"
#include "engine/settings.h"
#include "ui/message_prompter.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace kvadrel::ui {

// A conversion on a thread of its own, for a list long enough to hold the
// window up: the window stays free to repaint, to show how far the run has
// gone and to take the key that cancels it. The lines are read and converted
// as RunConversion does, so the pieces of output together are its output.
//
// The output comes to the interface thread in pieces of whole lines, from
// its event loop: in a turn of the loop, the pieces that were waiting when
// it began, for a few hundredths of a second at most, so that filling a pane
// does not hold the window either. The run keeps only a few pieces ahead of
// the pane: its output never piles up in memory, and a cancel takes effect
// before the run has gone much further than what the window shows.
//
// It is the stream's run on the pane's text: its batches (TextBatches, a
// piece's worth of lines each, by the pane's rule) go through the step that
// converts the stream's batches in order (ConvertLines), one ConversionRun
// for the whole list, as RunConversion has. The input is in memory, so there
// is no reader; the run's questions are asked as they come, so there is one
// thread and no worker pool; and the run gives the whole ConversionResult,
// whose output comes out piece by piece.
class BackgroundConversion final : public QObject
{
    Q_OBJECT

public:
    // `input` makes the run's input on the run's thread, so that the window
    // need not wait for it: `lines` lines separated by CR LF. The run's
    // questions go to `prompter` on this thread, the run waiting for each
    // answer.
    BackgroundConversion(std::function<QString()> input, qint64 lines, const ConversionSettings &settings,
                         std::unique_ptr<Prompter> prompter, QObject *parent = nullptr);
    // Cancels the run and waits for its thread; output not yet handed on is lost.
    ~BackgroundConversion() override;

    void start();
    // Ends the run after the line being converted. What it wrote still comes
    // out, then finished().
    void cancel();

    // After finished(): the counts, the stop and where the random placements
    // go on from. Its output is empty: all of it came out as pieces.
    ConversionResult takeResult() { return std::move(result_); }
    // After finished(): the first line not read when a cancel ended the run
    // before the end of its input.
    std::optional<qint64> interruptedAt() const { return interruptedAt_; }

Q_SIGNALS:
    // The output of whole lines, lines separated by CR LF, each piece
    // beginning with the separator before its first line.
    void output(const QString &piece);
    // The lines whose output has come out so far.
    void progressed(qint64 linesDone);
    // The run has ended and all its output has come out.
    void finished();

private:
    struct Piece
    {
        QString text;
        qint64 linesDone = 0;
    };

    void work();                                 // the run's thread
    void handOn(QString text, qint64 linesDone); // the run's thread
    void deliver();                              // the interface thread

    const std::function<QString()> input_;
    const ConversionSettings settings_;
    const qint64 linesPerPiece_;
    std::unique_ptr<Prompter> prompter_;
    CrossThreadPrompter crossing_;

    std::mutex mutex_;             // guards what follows, up to the timer
    std::condition_variable room_; // the run waits here for the pane to take pieces
    std::deque<Piece> pieces_;
    std::atomic<bool> cancel_{false}; // set under the lock, read by the run between lines without it
    bool done_ = false;
    ConversionResult result_;
    std::optional<qint64> interruptedAt_;

    QTimer delivery_;
    std::thread worker_;
};

} // namespace kvadrel::ui
