/*
 * Takes the input pane's text and the window's settings through a conversion or a task, then
 * passes the result on to the output pane, the status line and the sketch. A short list is
 * converted in one call while the window waits; a longer one goes to a BackgroundConversion, whose
 * signals fill the pane and the progress bar until finishBackgroundRun collects the result. The
 * window stays locked between those two ends. The record of the last conversion is shared with the
 * file commands: a conversion replaces it, a task empties it.
 */
#include "ui/run_controller.h"

#include "engine/tasks.h"
#include "ui/background_conversion.h"
#include "ui/datum_status.h"
#include "ui/file_commands.h"
#include "ui/main_window.h"
#include "ui/message_prompter.h"
#include "ui/pane_text.h"
#include "ui/sketch_window.h"
#include "ui/status_label.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTextBlock>

#include <utility>

namespace kvadrel::ui {

namespace {

// The settings of a run whose points the picture shows.
ConversionSettings Drawn(ConversionSettings settings)
{
    // Set on a by-value copy, so the settings kept in lastConversion_ do not carry this flag.
    settings.recordSketch = true;
    return settings;
}

const QString kProgressFormat = QStringLiteral("%v из %m"); // lines done of all

} // namespace

// lastConversion_ is a reference to the record held by the file commands, so setting or resetting
// it here changes what they see, and they must outlive this object.
RunController::RunController(Form1 &window, FileDialogs &dialogs, FileCommands &files, DatumStatus &datum,
                             StatusLabel *status, QProgressBar *progress, QShortcut *cancelKey)
    : window_(window),
      dialogs_(dialogs),
      files_(files),
      datum_(datum),
      status_(status),
      progress_(progress),
      cancelKey_(cancelKey),
      lastConversion_(files.lastConversion())
{
    progress_->setFormat(kProgressFormat);
}

// The run is a child of the window, so the window must outlive this object; otherwise run_ would
// already be gone here. With no run going on, deleting null does nothing.
RunController::~RunController()
{
    // While the panes it writes to are there.
    delete run_;
}

void RunController::cancel()
{
    if (run_)
        run_->cancel();
}

LastConversion RunController::paneConversion() const
{
    LastConversion last;
    last.settings = window_.settingsSnapshot();
    // The raw text has Qt's paragraph separators in place of line breaks; both kinds of run pass
    // it through RawTextWithCrLf before reading it.
    last.rawInput = window_.Txt1->document()->toRawText();
    return last;
}

void RunController::runConversion()
{
    if (run_)
        return;
    // The sheet names that runSheetTask left on show belong to an earlier input.
    window_.Txt_Trap->hide();
    // Strictly more: with the default threshold 50000 lines are converted here, and 50001 go to
    // the background.
    if (window_.Txt1->document()->blockCount() > backgroundThreshold_) {
        startBackgroundRun();
        return;
    }
    LastConversion last = paneConversion();
    RecordingPrompter prompter(std::make_unique<MessageBoxPrompter>(&window_), last.answers);
    ConversionResult result = RunConversion(RawTextWithCrLf(last.rawInput), Drawn(last.settings), prompter);
    carry_ = result.carry;
    showResults(result.output);
    datum_.showShifts(ShiftsOfRun(last.settings));
    // Moved from only now, since showShifts above still reads its settings.
    lastConversion_ = std::move(last);
    keepSketch(std::move(result.sketch), result.points);

    showOutcome(result.points, result.stop);
}

void RunController::startBackgroundRun()
{
    const qint64 lines = LinesIn(window_.Txt1);
    // The pane's text is read here; the run turns it into its input.
    LastConversion last = paneConversion();
    // The lambda holds its own copy of the text, so moving from last afterwards does not touch the
    // run's input.
    run_ = new BackgroundConversion([raw = last.rawInput] { return RawTextWithCrLf(raw); }, lines, Drawn(last.settings),
                                    std::make_unique<RecordingPrompter>(std::make_unique<MessageBoxPrompter>(&window_),
                                                                        last.answers),
                                    &window_);
    lastConversion_ = std::move(last);
    // The output pane shows the output as it comes, and keeps it if the run
    // is cancelled.
    runOutput_ = std::make_unique<PaneAppender>(window_.Txt2);
    connect(run_, &BackgroundConversion::output, this, [this](const QString &piece) { runOutput_->append(piece); });
    // QProgressBar ignores a value beyond its maximum, so the count is capped to let the bar reach
    // its end; capping before the cast also keeps the number within int.
    connect(run_, &BackgroundConversion::progressed, this,
            [this](qint64 done) { progress_->setValue(int(std::min<qint64>(done, progress_->maximum()))); });
    connect(run_, &BackgroundConversion::finished, this, &RunController::finishBackgroundRun);

    progress_->setRange(0, int(lines));
    progress_->setValue(0);
    // Wide enough for its text at the end, and its frame.
    const QString total = QString::number(lines);
    // For 60000 lines this measures "60000 из 60000", the widest text the bar comes to show.
    const QString longest = QString(kProgressFormat).replace(QStringLiteral("%v"), total).replace(QStringLiteral("%m"), total);
    const QFontMetrics metrics = progress_->fontMetrics();
    progress_->setMinimumWidth(metrics.horizontalAdvance(longest) + 4 * metrics.averageCharWidth());
    progress_->show();
    showStatus(QStringLiteral("Идёт пересчёт. Esc — прервать"));
    lockForRun(true);
    // Started last, when the signals are connected, the appender exists and the window is locked,
    // so that no piece of output is missed.
    run_->start();
}

void RunController::finishBackgroundRun()
{
    // From here running() is false and cancel() does nothing; the local pointer serves until
    // deleteLater.
    BackgroundConversion *run = std::exchange(run_, nullptr);
    runOutput_.reset();
    ConversionResult result = run->takeResult();
    const std::optional<qint64> interruptedAt = run->interruptedAt();
    run->deleteLater(); // it is still sending the signal that called this
    carry_ = result.carry;
    progress_->hide();
    lockForRun(false);
    // The output came in pieces and not through showResults, so the unsaved mark is set here, also
    // for what a cancelled run left in the pane.
    files_.setResultsUnsaved(!window_.Txt2->document()->isEmpty());
    if (interruptedAt && lastConversion_)
        lastConversion_->linesRead = *interruptedAt - 1;
    keepSketch(std::move(result.sketch), result.points);
    if (lastConversion_)
        datum_.showShifts(ShiftsOfRun(lastConversion_->settings));
    if (interruptedAt)
        showInterruption(*interruptedAt, result.points);
    else
        showOutcome(result.points, result.stop);
}

void RunController::lockForRun(bool running)
{
    // What would start another run, or change the input, the settings or the
    // output of the one going on, waits for its end. The panes can still be
    // scrolled, selected and copied from.
    window_.CmdStart->setEnabled(!running);
    window_.Toolbar1->setEnabled(!running);
    // The end of a run enables all of these, whatever state they had before it.
    for (QAction *action : {window_.mnuClose, window_.mnuOpen, window_.mnuSave, window_.mnuSvAs, window_.mnuSvRez,
                            window_.mnuF->menuAction(), window_.mnuTools->menuAction()})
        action->setEnabled(!running);
    window_.Txt1->setReadOnly(running);
    window_.Txt2->setReadOnly(running);
    cancelKey_->setEnabled(running);
}

void RunController::showOutcome(qint64 points, const std::optional<ConversionStop> &stop)
{
    const QString converted = QStringLiteral("Пересчитано точек: %1").arg(points);
    if (!stop) {
        showStatus(converted);
        return;
    }
    const QString reason = stop->reason.endsWith(u'.') ? stop->reason : stop->reason + u'.';
    // The two texts go in with one arg call, so that a percent sign followed by a digit in the
    // reason is not taken for a placeholder.
    showStatus(QStringLiteral("Строка %1: %2 %3").arg(stop->line).arg(reason, converted));
    showInputLine(stop->line);
}

void RunController::showInterruption(qint64 line, qint64 points)
{
    showStatus(QStringLiteral("Прервано на строке %1. Пересчитано точек: %2").arg(line).arg(points));
    showInputLine(line);
}

void RunController::showInputLine(qint64 line)
{
    // The cursor of the input pane goes to the line where the run ended.
    const QTextBlock block = window_.Txt1->document()->findBlockByNumber(int(line - 1));
    if (block.isValid()) {
        window_.Txt1->setTextCursor(QTextCursor(block));
        window_.Txt1->centerCursor();
    }
}

void RunController::runSheetTask(geodesy::SheetScale scale)
{
    // A task is not a conversion that can be written again, so the record of the one before must
    // not stand for these results.
    lastConversion_.reset();
    const int target = window_.Combo2->currentIndex();
    // Switched only for the task: the settings snapshot below has to see this position, and the
    // user's choice is put back near the end. A return added in between would have to restore it
    // too.
    window_.Combo2->setCurrentIndex(kKrassovskyPosition);
    window_.mnugms1_->setChecked(true); // packed DMS, and it stays so
    MessageBoxPrompter prompter(&window_);
    const ConversionSettings settings = Drawn(window_.settingsSnapshot());
    SheetsResult result = RunSheetTask(PaneContents(window_.Txt1), settings, scale, prompter);
    datum_.showShifts(ShiftsOfRun(settings)); // the sheets are named on СК-42's latitude and longitude
    keepSketch(std::move(result.conversion.sketch), result.conversion.points);
    carry_ = result.conversion.carry;
    showResults(result.conversion.output);
    SetPaneText(window_.Txt_Trap, result.sheets);
    window_.Txt_Trap->show();
    window_.Txt_Trap->raise();
    window_.Combo2->setCurrentIndex(target);
    showOutcome(result.conversion.points, result.stop);
}

void RunController::runCornersTask()
{
    lastConversion_.reset();
    window_.Txt_Trap->hide();
    const ConversionSettings settings = Drawn(window_.settingsSnapshot());
    ConversionResult result = RunCornersTask(PaneContents(window_.Txt1), settings);
    // The corners go from СК-42's latitude and longitude in degrees.
    ConversionSettings corners = settings;
    // Only this copy, made for the status line, is changed; the task itself ran with the settings
    // as the window gave them.
    corners.source = kKrassovskyPosition;
    corners.anglesIn = AnglesIn::Degrees;
    datum_.showShifts(ShiftsOfRun(corners));
    keepSketch(std::move(result.sketch), result.points);
    showResults(result.output);
    showOutcome(result.points, result.stop);
}

void RunController::keepSketch(QList<SketchPoint> points, qint64 converted)
{
    // Stored even while the sketch window is hidden or not yet created; showSketch hands the
    // points over when it opens.
    sketchPoints_ = std::move(points);
    sketchConverted_ = converted;
    // An open Схема follows the conversions.
    if (sketch_ && sketch_->isVisible())
        sketch_->setPoints(sketchPoints_, sketchConverted_);
}

void RunController::showSketch()
{
    if (!sketch_)
        sketch_ = std::make_unique<SketchWindow>(dialogs_, &window_);
    sketch_->setPoints(sketchPoints_, sketchConverted_);
    sketch_->show();
    sketch_->raise();
    sketch_->activateWindow();
}

void RunController::runInverseProblem()
{
    lastConversion_.reset();
    window_.Txt_Trap->hide();
    // No points are recorded and keepSketch is not called, so the sketch goes on showing those of
    // the run before.
    const ConversionResult result = RunInverseProblem(PaneContents(window_.Txt1), window_.settingsSnapshot());
    showResults(result.output);
    showOutcome(result.points, result.stop);
}

void RunController::showStatus(const QString &text)
{
    status_->setFullText(text);
}

void RunController::showResults(const QString &text)
{
    files_.showResults(text);
}

} // namespace kvadrel::ui
