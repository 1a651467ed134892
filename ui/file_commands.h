#pragma once

#include "engine/conversion.h"
#include "formats/point_file_format.h"
#include "formats/point_file_reader.h"
#include "text/text_files.h"
#include "ui/dialogs.h"
#include "ui/message_prompter.h"

#include <QObject>
#include <QStringList>

#include <optional>

class QAction;
class QComboBox;
class QMenu;
class QPlainTextEdit;

namespace kvadrel {
class PointSource;
}

namespace kvadrel::ui {

class Form1;
class StatusLabel;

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

// The file commands of the main window and what they know of the list's
// file: New, Open (the dialog, a recent file, a drop), Save, Save as, Save
// results, Copy results, the questions before work is given up, and the
// files opened or saved last.
class FileCommands : public QObject
{
    Q_OBJECT

public:
    // The most of a file, in bytes, that Open puts into the input pane.
    static constexpr qint64 kPaneCapacity = 100 * 1024 * 1024;
    // The window's title while no list's file is open.
    static inline const QString kTitle = QStringLiteral("Kvadrel_07");

    // Works on the window's panes and lists, which exist by now.
    FileCommands(Form1 &window, FileDialogs &dialogs, StatusLabel *status);

    void newList();
    void open();
    // Opens a file into the input pane as Open does, without the dialog.
    void openFile(const QString &path);
    // Opens a file the user named outside the open dialog (a recent file, a
    // drop), once the work in the panes is saved or given up.
    void openAsked(const QString &path);
    // Whether the panes may be emptied: yes when nothing in them is unsaved,
    // or the user has saved it or said it may go. Cancel keeps everything.
    bool mayDiscardWork();
    // The save commands say whether the file was written.
    bool save();
    bool saveAs(const QString &proposal);
    bool saveAsNamed() { return saveAs(fileName_); } // Save as, proposing the list's file
    bool saveResults();
    void copyResults();

    QString currentFileName() const { return fileName_; }
    void setPaneCapacity(qint64 bytes) { paneCapacity_ = bytes; }
    // The input pane holds a point file's lines as read, where X = 0 and
    // Y = 0 is a point; any change to the pane makes it a typed list again.
    bool paneHoldsPointFile() const { return paneHoldsPointFile_; }
    void paneEdited() { paneHoldsPointFile_ = false; }

    // "Последние файлы", most recent first.
    const QStringList &recentFiles() const { return recentFiles_; }
    void setRecentFiles(const QStringList &files);

    // A conversion's or task's output in Txt2, not yet saved.
    void showResults(const QString &text);
    bool resultsUnsaved() const { return resultsUnsaved_; }
    void setResultsUnsaved(bool unsaved) { resultsUnsaved_ = unsaved; }
    std::optional<LastConversion> &lastConversion() { return lastConversion_; }

Q_SIGNALS:
    // New has emptied the panes: the picture has nothing left to show.
    void listEmptied();

private:
    // `columnsChosen`: a CSV read by the columns the user chose, not to be asked about again.
    void openPointFile(const QString &path, PointSource &source, PointFileFormat format, bool columnsChosen = false);
    // Asks which columns of a CSV to read, proposing `proposed`; OK opens
    // the file by them, Cancel leaves everything as it was.
    void askCsvColumns(const QString &path, const QStringList &titles, const CsvColumns &proposed);
    // How Open reads a CSV: X and Y of a grid when the source system is one.
    // How a CSV at `path` is read: X and Y of a grid by the system its .prj
    // names, or else by the source system chosen.
    CsvReading csvReading(const QString &path, CsvColumns columns = {}) const;
    void rememberFile(const QString &path);
    void showRecentFiles();
    bool savePointFile(const QString &path, PointFileFormat format);
    // NAME.prj beside the CSV at `path`, where the target has an EPSG code.
    bool writePrjBeside(const QString &path, const ConversionSettings &settings);
    // The pane's text, or the conversion's points in the file format chosen.
    bool saveShown(const FileDialogs::SaveChoice &choice, const QPlainTextEdit *pane);
    // Whether Save may write the list's file: yes unless it has become a
    // symbolic link since it was opened or saved and the user says no.
    bool mayWriteThroughLink();
    bool writeFile(const QString &path, const QByteArray &bytes);
    void complain(const QString &text);
    void showStatus(const QString &text);
    void setWindowTitle(const QString &title);

    Form1 &window_;
    FileDialogs &dialogs_;
    StatusLabel *status_;
    QChar numP_;
    // The window's controls the commands read and fill.
    QPlainTextEdit *Txt1, *Txt2, *Txt_Trap;
    QComboBox *Combo1, *Combo2, *Combo3;
    QAction *mnuGGG_0, *fOzi;
    QMenu *mnuRecent;

    QString fileName_;           // the input list's file, empty until one is opened or saved
    QString fileLink_;           // where fileName_ pointed when opened or saved, if it was a symbolic link
    FileEncoding fileEncoding_ = FileEncoding::Cp1251;
    bool fileReadWhole_ = true;  // false after an Open that failed or kept only part of the file
    bool paneHoldsPointFile_ = false;
    QString lastDialogName_;     // the name last chosen in a file dialog
    bool resultsUnsaved_ = false; // the output pane's results have not been saved since they came
    QStringList recentFiles_;
    qint64 paneCapacity_ = kPaneCapacity;
    std::optional<LastConversion> lastConversion_;
};

} // namespace kvadrel::ui
