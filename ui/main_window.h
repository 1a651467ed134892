#pragma once

#include "engine/conversion.h"
#include "engine/settings.h"
#include "formats/point_file_format.h"
#include "geodesy/sheets.h"
#include "text/text_files.h"
#include "ui/dialogs.h"
#include "ui/layout.h"
#include "ui/message_prompter.h"
#include "ui/new_system_dialog.h"
#include "ui/ozi_properties.h"
#include "ui/parameter_windows.h"
#include "ui/window_memory.h"

#include <QMainWindow>

#include <memory>

class QAction;
class QCloseEvent;
class QActionGroup;
class QComboBox;
class QFile;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QShortcut;
class QToolButton;

namespace kvadrel {
class PointSource;
}

namespace kvadrel::ui {

class BackgroundConversion;
class PaneAppender;
class SketchWindow;
class StatusLabel;

// The main window: the input and output panes, the system and layout lists,
// the Format menu and the file commands. It keeps every setting in its
// controls and hands the engine a snapshot of them when a command runs.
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
    int positionOf(const QComboBox *list) const;
    // The systems chosen last through "Другие системы…", most recent first,
    // which both system lists show after that item.
    const QList<int> &recentSystems() const { return recentSystems_; }

    // The layout last applied, in twips.
    const MainLayout &layoutTwips() const { return layout_; }
    // Twips to this screen's pixels.
    int toPixels(int twips) const;

    // Opens a file into the input pane as Open does, without the dialog.
    void openFile(const QString &path);

    QString currentFileName() const { return fileName_; }

    // What the status line shows: the count, the stop reason, the file saved.
    QString statusText() const;

    // A list of more lines than this is converted on a thread of its own,
    // with its progress in the status line and Escape to cancel it; a shorter
    // one while the window waits.
    static constexpr qint64 kBackgroundThreshold = 50000;
    void setBackgroundThreshold(qint64 lines) { backgroundThreshold_ = lines; }
    // A conversion on its own thread has started and not yet shown its outcome.
    bool conversionRunning() const { return run_ != nullptr; }

    // The most of a file, in bytes, that Open puts into the input pane.
    static constexpr qint64 kPaneCapacity = 100 * 1024 * 1024;
    void setPaneCapacity(qint64 bytes) { paneCapacity_ = bytes; }

    // The Ozi properties while they exist (after their first use, until their
    // close box); the parameter window likewise.
    FmOzi *oziProperties() const { return ozi_.get(); }
    Param7 *parameters() const { return param7_.get(); }
    // What the status line says of the datum shift's set chosen in the
    // parameter window: its name, or empty for the built-in set.
    QString datumStatusText() const;
    // Where the user systems stand, numbered as the program has always
    // numbered these states (its tests read the number).
    enum UserSystemsState {
        NoUserSystem = 0,      // the first has not been defined yet
        RebuildingLists = 1,   // the system lists take a new name: their handlers wait
        UserSystemDefined = 2, // at least the first is defined
    };
    UserSystemsState MySysState = NoUserSystem;
    const UserSystems &userSystems() const { return users_; }
    MySist *newSystemDialog() const { return mySist_.get(); }
    // The Схема window while it exists (after its first use).
    SketchWindow *sketchWindow() const { return sketch_.get(); }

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
    const QStringList &recentFiles() const { return recentFiles_; }
    // Whether the output pane holds a conversion's results that were never saved.
    bool resultsUnsaved() const { return resultsUnsaved_; }
    // The choices the window would remember now.
    WindowMemory memory() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void buildControls();
    void connectControls();
    void applyLayout();
    // Where the toolbar's lists and boxes go for a layout, in pixels.
    struct Span
    {
        int left = 0;
        int width = 0;
        int end() const { return left + width; }
    };
    struct ToolbarPlaces
    {
        Span Combo1, Combo2, Combo3, Combo4, Combo5, Combo6, txtCount, Text1;
        int saveRezLeft = 0;
        int sketchLeft = 0; // the Схема button, just before tbSaveRez
        int swapLeft = 0;   // the swap button, just before the Схема button
    };
    struct ToolbarWidths
    {
        int Combo1 = 0, Combo2 = 0, Combo3 = 0, Combo4 = 0, Combo5 = 0, Combo6 = 0, txtCount = 0, Text1 = 0;
    };
    ToolbarWidths toolbarWidths() const;
    ToolbarPlaces placeToolbar(const MainLayout &layout, const ToolbarWidths &widths) const;
    QSize minimumClientSize(const ToolbarWidths &widths) const;
    void fitListPopups();

    void settleTypedText(QComboBox *list);
    // The system lists: an item chosen, the chooser of every system, the
    // systems chosen through it.
    int indexOfPosition(const QComboBox *list, int position) const;
    int &shownPosition(const QComboBox *list);
    void onSystemItem(QComboBox *list, int index);
    void chooseOtherSystem(QComboBox *list);
    void rememberSystem(int position);
    void showRecentSystems();
    bool isGeodetic(int position) const;
    void onSourceSystem(int position);
    // Defines a user system not defined yet when a list is put on it; false
    // when the user cancels that.
    bool offerUserSystem(int position);
    void onTargetSystem(int position);
    void onTrimble();
    void onAshtech();
    void onOziFormat();
    void onExtraLines();
    enum class UserSlot { First, Second }; // the user systems 1 and 2
    bool EditMySys(UserSlot slot); // false when cancelled
    void showHelp();
    void showParameters();
    void setDatum(const DatumChoice &choice);
    // The sets a run took, when they are GOST 32453-2017's; otherwise the
    // set chosen.
    void showDatumStatus(DatumShifts shifts); // after a run: the sets it took, unless the built-in one
    void showDatumSet(DatumSet set);

    void runConversion();
    void startBackgroundRun();
    void finishBackgroundRun();
    void lockForRun(bool running);
    void runSheetTask(geodesy::SheetScale scale);
    void runCornersTask();
    void runInverseProblem();
    void keepSketch(QList<SketchPoint> points, qint64 converted); // of the last conversion or task
    void showSketch();
    void showOutcome(qint64 points, const std::optional<ConversionStop> &stop);
    void showInterruption(qint64 line, qint64 points);
    void showInputLine(qint64 line);
    void showStatus(const QString &text);

    void newList();
    void open();
    // Opens a file the user named outside the open dialog (a recent file, a
    // drop), once the work in the panes is saved or given up.
    void openAsked(const QString &path);
    // Whether the panes may be emptied: yes when nothing in them is unsaved,
    // or the user has saved it or said it may go. Cancel keeps everything.
    bool mayDiscardWork();
    // The save commands say whether the file was written.
    bool save();
    bool saveAs(const QString &proposal);
    bool saveResults();
    void copyResults();
    void swapSides();
    void rememberFile(const QString &path);
    void showRecentFiles();
    void restore(const WindowMemory &memory);
    void applyChoices(const WindowMemory &memory); // the systems, layouts and notations of `memory`
    void standOn(QComboBox *list, int position);
    bool savePointFile(const QString &path, PointFileFormat format);
    // The pane's text, or the conversion's points in the file format chosen.
    bool saveShown(const FileDialogs::SaveChoice &choice, const QPlainTextEdit *pane);
    void showResults(const QString &text); // a conversion's or task's output in Txt2, not yet saved
    void openPointFile(const QString &path, PointSource &source, PointFileFormat format);
    // Whether Save may write the list's file: yes unless it has become a
    // symbolic link since it was opened or saved and the user says no.
    bool mayWriteThroughLink();
    bool writeFile(const QString &path, const QByteArray &bytes);
    void complain(const QString &text);

    std::unique_ptr<FileDialogs> dialogs_;
    QChar numP_;
    MainLayout layout_;
    // The Format menu's radio groups; each action's data is the setting it stands for.
    QActionGroup *anglesIn_ = nullptr, *xyIn_ = nullptr, *anglesOut_ = nullptr, *xyOut_ = nullptr;
    QString fileName_;           // the input list's file, empty until one is opened or saved
    QString fileLink_;           // where fileName_ pointed when opened or saved, if it was a symbolic link
    FileEncoding fileEncoding_ = FileEncoding::Cp1251;
    bool fileReadWhole_ = true;  // false after an Open that failed or kept only part of the file
    // The input pane holds a point file's lines as read, where X = 0 and
    // Y = 0 is a point; any change to the pane makes it a typed list again.
    bool paneHoldsPointFile_ = false;
    QString lastDialogName_;     // the name last chosen in a file dialog
    bool resultsUnsaved_ = false; // the output pane's results have not been saved since they came
    QStringList recentFiles_;    // "Последние файлы", most recent first
    QString userSystemList_;     // the user systems' list file last loaded
    qint64 paneCapacity_ = kPaneCapacity;
    StatusLabel *status_ = nullptr; // cut with "…" when the window is narrow, whole in its tooltip
    QProgressBar *progress_ = nullptr; // in the status line while a run goes on
    QLabel *datumStatus_ = nullptr;    // in the status line unless the set is the built-in one
    DatumChoice datum_;
    QShortcut *cancelKey_ = nullptr;
    qint64 backgroundThreshold_ = kBackgroundThreshold;
    BackgroundConversion *run_ = nullptr; // a child, while it runs
    std::unique_ptr<PaneAppender> runOutput_;
    WriterCarry carry_;          // the writer goes on from run to run (random label placements)
    // The conversion whose output the output pane shows, to be run again into
    // a GPX, KML, GeoJSON or CSV file: its settings, the input pane's text,
    // the answers to its questions and, when it was cancelled, the lines it
    // read. Empty before the first, and after a task.
    struct LastConversion
    {
        ConversionSettings settings;
        QString rawInput; // as QTextDocument::toRawText() gives it
        Answers answers = std::make_shared<QList<bool>>();
        std::optional<qint64> linesRead;
    };
    std::optional<LastConversion> lastConversion_;
    LastConversion paneConversion() const; // the settings and the input pane's text, as ">>" takes them
    QList<std::pair<QAction *, geodesy::SheetScale>> sheetItems_; // "Расчет трапеций", a scale each
    std::unique_ptr<FmOzi> ozi_;
    std::unique_ptr<Param7> param7_;
    std::unique_ptr<MySist> mySist_; // created at first use, then only hidden
    std::unique_ptr<SketchWindow> sketch_; // likewise
    QList<SketchPoint> sketchPoints_;      // of the last conversion or sheet task
    qint64 sketchConverted_ = 0;
    UserSystems users_;              // MySys1 and MySys2
    QList<int> recentSystems_;       // chosen through "Другие системы…", remembered between runs
    // The system each list stood on last: the one it goes back to when the
    // chooser is cancelled.
    int sourceShown_ = 0;
    int targetShown_ = 0;
    ColourPicker colourPicker_ = PickColourWithDialog;
};

} // namespace kvadrel::ui
