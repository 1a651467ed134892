#pragma once

#include "engine/conversion.h"
#include "engine/point_writer.h"
#include "geodesy/sheets.h"

#include <QObject>

#include <memory>
#include <optional>

class QProgressBar;
class QShortcut;

namespace kvadrel::ui {

class BackgroundConversion;
class DatumStatus;
class FileCommands;
class FileDialogs;
class Form1;
class PaneAppender;
class SketchWindow;
class StatusLabel;
struct LastConversion;

// The window's runs: ">>" (a long list on a thread of its own, with its
// progress in the status line and Escape to cancel it), the tasks of the
// Задачи menu, what the status line says of their outcome, and the picture
// of the points of the last one.
class RunController : public QObject
{
    Q_OBJECT

public:
    // A list of more lines than this is converted on a thread of its own; a
    // shorter one while the window waits.
    static constexpr qint64 kBackgroundThreshold = 50000;

    RunController(Form1 &window, FileDialogs &dialogs, FileCommands &files, DatumStatus &datum,
                  StatusLabel *status, QProgressBar *progress, QShortcut *cancelKey);
    // A run still going is cancelled, its thread waited for.
    ~RunController() override;

    void runConversion();
    void runSheetTask(geodesy::SheetScale scale);
    void runCornersTask();
    void runInverseProblem();
    void cancel(); // the run on its own thread, if one goes on
    // A run on its own thread has started and not yet shown its outcome.
    bool running() const { return run_ != nullptr; }
    void setBackgroundThreshold(qint64 lines) { backgroundThreshold_ = lines; }

    // Where the writer goes on from in the next run (random label placements).
    const WriterCarry &carry() const { return carry_; }

    void keepSketch(QList<SketchPoint> points, qint64 converted); // of the last conversion or task
    void showSketch();
    // The Схема window while it exists (after its first use).
    SketchWindow *sketchWindow() const { return sketch_.get(); }

private:
    void startBackgroundRun();
    void finishBackgroundRun();
    void lockForRun(bool running);
    LastConversion paneConversion() const; // the settings and the input pane's text, as ">>" takes them
    void showOutcome(qint64 points, const std::optional<ConversionStop> &stop);
    void showInterruption(qint64 line, qint64 points);
    void showInputLine(qint64 line);
    void showStatus(const QString &text);
    void showResults(const QString &text);

    Form1 &window_;
    FileDialogs &dialogs_;
    FileCommands &files_;
    DatumStatus &datum_;
    StatusLabel *status_;
    QProgressBar *progress_;
    QShortcut *cancelKey_;
    std::optional<LastConversion> &lastConversion_; // the files', which Save results writes again
    qint64 backgroundThreshold_ = kBackgroundThreshold;
    BackgroundConversion *run_ = nullptr; // a child of the window, while it runs
    std::unique_ptr<PaneAppender> runOutput_;
    WriterCarry carry_;
    std::unique_ptr<SketchWindow> sketch_; // created at first use, then only hidden
    QList<SketchPoint> sketchPoints_;      // of the last conversion or sheet task
    qint64 sketchConverted_ = 0;
};

} // namespace kvadrel::ui
