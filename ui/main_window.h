#pragma once

#include "engine/conversion.h"
#include "engine/settings.h"
#include "geodesy/sheets.h"
#include "ui/datum_status.h"
#include "ui/dialogs.h"
#include "ui/file_commands.h"
#include "ui/layout.h"
#include "ui/ozi_properties.h"
#include "ui/run_controller.h"
#include "ui/system_lists.h"
#include "ui/toolbar_layout.h"
#include "ui/window_memory.h"

#include <QMainWindow>

#include <memory>

class QAction;
class QCloseEvent;
class QActionGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QShortcut;
class QToolButton;

namespace kvadrel::ui {

class MySist;
class Param7;
class SketchWindow;
class StatusLabel;
class WindowEvents;

// The main window: the input and output panes, the system and layout lists,
// the Format menu and the file commands. It keeps every setting in its
// controls and hands the engine a snapshot of them when a command runs; the
// file commands, the runs, the system lists and the datum's status line are
// parts of their own, which it builds and wires.
class Form1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit Form1(std::unique_ptr<FileDialogs> dialogs = std::make_unique<SystemFileDialogs>(),
                   QWidget *parent = nullptr);
    ~Form1() override;

    // The decimal separator the locale's number reader accepts, and the other.
    QChar NumP() const { return numP_; }
    QChar NotP() const { return OtherSeparator(numP_); }

    // What a conversion reads from the window now.
    ConversionSettings settingsSnapshot() const;

    // The system position of a system list's current item (each item holds
    // its position; "Другие системы…" holds none: -1).
    int positionOf(const QComboBox *list) const { return lists_->positionOf(list); }
    // The systems chosen last through "Другие системы…", most recent first,
    // which both system lists show after that item.
    const QList<int> &recentSystems() const { return lists_->recentSystems(); }
    // Puts a system list on a system, also one beyond the lists' items.
    void standOn(QComboBox *list, int position) { lists_->standOn(list, position); }

    // The layout last applied, in twips.
    const MainLayout &layoutTwips() const { return layout_; }
    // Twips to this screen's pixels.
    int toPixels(int twips) const;

    // Opens a file into the input pane as Open does, without the dialog.
    void openFile(const QString &path) { files_->openFile(path); }

    QString currentFileName() const { return files_->currentFileName(); }

    // What the status line shows: the count, the stop reason, the file saved.
    QString statusText() const;

    // A list of more lines than this is converted on a thread of its own,
    // with its progress in the status line and Escape to cancel it; a shorter
    // one while the window waits.
    static constexpr qint64 kBackgroundThreshold = RunController::kBackgroundThreshold;
    void setBackgroundThreshold(qint64 lines) { runs_->setBackgroundThreshold(lines); }
    // A conversion on its own thread has started and not yet shown its outcome.
    bool conversionRunning() const { return runs_->running(); }

    // The most of a file, in bytes, that Open puts into the input pane.
    static constexpr qint64 kPaneCapacity = FileCommands::kPaneCapacity;
    void setPaneCapacity(qint64 bytes) { files_->setPaneCapacity(bytes); }

    // The Ozi properties while they exist (after their first use, until their
    // close box); the parameter window likewise.
    FmOzi *oziProperties() const { return ozi_.get(); }
    Param7 *parameters() const { return datum_->parameters(); }
    // What the status line says of the datum shift's set chosen in the
    // parameter window: its name, or empty for the built-in set.
    QString datumStatusText() const { return datum_->text(); }
    // Where the user systems stand, numbered as the program has always
    // numbered these states (its tests read the number).
    enum UserSystemsState {
        NoUserSystem = 0,      // the first has not been defined yet
        RebuildingLists = 1,   // the system lists take a new name: their handlers wait
        UserSystemDefined = 2, // at least the first is defined
    };
    UserSystemsState MySysState = NoUserSystem;
    const UserSystems &userSystems() const { return lists_->userSystems(); }
    MySist *newSystemDialog() const { return lists_->newSystemDialog(); }
    // The Схема window while it exists (after its first use).
    SketchWindow *sketchWindow() const { return runs_->sketchWindow(); }

    // How the Ozi properties choose a colour (tests put their own in place).
    void setColourPicker(ColourPicker picker) { colourPicker_ = std::move(picker); }

    // Controls, under the names the program is known by.
    QPlainTextEdit *Txt1 = nullptr;
    QPlainTextEdit *Txt2 = nullptr;
    QPlainTextEdit *Txt_Trap = nullptr;
    QPushButton *CmdStart = nullptr;
    QPushButton *CmdExit = nullptr;
    QWidget *Toolbar1 = nullptr;
    QToolButton *tbNew = nullptr;
    QToolButton *tbOpen = nullptr;
    QToolButton *tbSave = nullptr;
    QWidget *tbPlaceholder = nullptr;
    QToolButton *tbSaveRez = nullptr;
    QToolButton *tbSketch = nullptr;
    QToolButton *tbSwap = nullptr; // swaps the source and the target side
    QComboBox *Combo1 = nullptr;
    QComboBox *Combo2 = nullptr;
    QComboBox *Combo3 = nullptr;
    QComboBox *Combo4 = nullptr;
    QComboBox *Combo5 = nullptr;
    QComboBox *Combo6 = nullptr;
    QLineEdit *txtCount = nullptr;
    QLineEdit *Text1 = nullptr;

    QMenu *mnuFile = nullptr;
    QAction *mnuClose = nullptr, *mnuOpen = nullptr, *mnuSave = nullptr, *mnuSvAs = nullptr,
            *mnuSvRez = nullptr, *mnuCopyRez = nullptr, *mnuExit = nullptr;
    QMenu *mnuRecent = nullptr; // "Последние файлы"
    QMenu *mnuF = nullptr, *mnuFBegin = nullptr, *mnuFBeginX = nullptr, *mnuFExit = nullptr,
          *mnuFExitX = nullptr;
    QAction *mnuGGG_0 = nullptr, *mnugms1 = nullptr, *mnugms2 = nullptr, *mnuAshtech = nullptr,
            *mnuTrimble = nullptr;
    QAction *Stand = nullptr, *max1 = nullptr, *min1 = nullptr;
    QAction *mnuGGG = nullptr, *mnugms1_ = nullptr, *mnugms2_ = nullptr, *fOzi = nullptr;
    QAction *StandEnd = nullptr, *MaxEnd = nullptr, *MinEnd = nullptr;
    QAction *mnu_ctr_count = nullptr;
    QAction *mnuRun = nullptr;  // runs ">>"
    QAction *mnuSwap = nullptr; // swaps the source and the target side
    QMenu *mnuTools = nullptr, *mnuTrap = nullptr, *mnuMySist = nullptr;
    QAction *mnuOGZ = nullptr, *mnuSketch = nullptr, *tr200 = nullptr, *tr50 = nullptr, *mnuCorners = nullptr,
            *mnuMySist1 = nullptr,
            *mnuMySist2 = nullptr;
    QMenu *mnuHelp = nullptr;
    QAction *mnuF1 = nullptr, *mnuF2 = nullptr;

    // The files opened or saved last, most recent first, as "Последние
    // файлы" lists them.
    const QStringList &recentFiles() const { return files_->recentFiles(); }
    // Whether the output pane holds a conversion's results that were never saved.
    bool resultsUnsaved() const { return files_->resultsUnsaved(); }
    // The choices the window would remember now.
    WindowMemory memory() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus(); // in menus.cpp, with the menus' helpers
    void buildFileMenu();
    void buildFormatMenu();
    void buildTasksMenu();
    void buildControls();
    void buildPanes(QWidget *central);
    void buildToolbar(QWidget *central);
    void buildStatusLine();
    void buildParts();
    void connectControls();
    void connectCommands();
    void applyLayout();
    void placeToolbar(const ToolbarWidths &widths);
    ToolbarWidths toolbarWidths() const;

    void onTrimble();
    void onAshtech();
    void onOziFormat();
    void onExtraLines();
    void swapSides();
    void restore(const WindowMemory &memory);
    void applyChoices(const WindowMemory &memory); // the systems, layouts and notations of `memory`
    void showStatus(const QString &text);

    std::unique_ptr<FileDialogs> dialogs_;
    QChar numP_;
    MainLayout layout_;
    // The Format menu's radio groups; each action's data is the setting it stands for.
    QActionGroup *anglesIn_ = nullptr, *xyIn_ = nullptr, *anglesOut_ = nullptr, *xyOut_ = nullptr;
    StatusLabel *status_ = nullptr; // cut with "…" when the window is narrow, whole in its tooltip
    QProgressBar *progress_ = nullptr; // in the status line while a run goes on
    QLabel *datumStatus_ = nullptr;    // in the status line unless the set is the built-in one
    QShortcut *cancelKey_ = nullptr;
    WindowEvents *events_ = nullptr;
    QList<std::pair<QAction *, geodesy::SheetScale>> sheetItems_; // "Расчет трапеций", a scale each
    std::unique_ptr<FmOzi> ozi_;
    ColourPicker colourPicker_ = PickColourWithDialog;
    // The parts, in the order they are made; the runs go first when the
    // window closes, while the panes they write to are there.
    std::unique_ptr<DatumStatus> datum_;
    std::unique_ptr<SystemLists> lists_;
    std::unique_ptr<FileCommands> files_;
    std::unique_ptr<RunController> runs_;
};

} // namespace kvadrel::ui
