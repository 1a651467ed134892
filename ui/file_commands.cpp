#include "ui/file_commands.h"

#include "engine/conversion.h"
#include "engine/crs_text.h"
#include "formats/point_source.h"
#include "formats/point_writers.h"
#include "formats/prj_sidecar.h"
#include "engine/coord_system.h"
#include "text/file_saving.h"
#include "text/line_source.h"
#include "text/text_decoding.h"
#include "ui/csv_columns_dialog.h"
#include "ui/file_formats.h"
#include "ui/main_window.h"
#include "ui/pane_text.h"
#include "ui/status_label.h"
#include "ui/window_memory.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace kvadrel::ui {

namespace {

constexpr int kLast1942Zone = 7; // list items above it take a waypoint save

// A list emptied by New can be brought back with Ctrl+Z up to this size
// (characters); a longer one gives its memory back at once instead.
constexpr qsizetype kMostUndoableNew = 1024 * 1024;

// The memory the panes freed goes back to the system, so that a large list
// emptied does not keep the window's size.
void GiveBackFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// The files Save results writes besides the list, and Open reads.
const QString kPointFileFilters = QStringLiteral("GPX (*.gpx);;KML (*.kml);;GeoJSON (*.geojson);;CSV (*.csv)"
                                                 ";;Трек OziExplorer (*.plt);;Маршрут OziExplorer (*.rte)");
const QString kPointFilesOpened =
    QStringLiteral("GPX, KML, GeoJSON, CSV, OziExplorer (*.gpx *.kml *.geojson *.json *.geojsonl *.geojsons *.csv "
                   "*.wpt *.plt *.rte)");
constexpr qint64 kPointFileBlock = 256 * 1024; // bytes of a point file read at a time

// The text up to the end of its first `lines` lines (lines separated by CR LF).
QStringView FirstLines(QStringView text, qint64 lines)
{
    qsizetype end = 0;
    for (qint64 n = 0; n < lines; ++n) {
        const LineEnd next = NextLineEnd(text, end, LineEnds::CrLf);
        if (next.at < 0)
            return text;
        end = next.at + next.length;
    }
    return text.first(std::max<qsizetype>(0, end - 2));
}

// The file a symbolic link at `path` names, or empty when `path` is no link.
QString LinkTarget(const QString &path)
{
    const QFileInfo info(path);
    return info.isSymbolicLink() ? info.symLinkTarget() : QString();
}

// The titles of the first line of a file named ".csv" that is read as a list
// because it names no columns of points, and looks like a header: fields
// without a digit (a list's first line has its numbers). Empty for any other.
std::optional<QStringList> UnreadCsvHeader(const QString &path, QChar decimal)
{
    constexpr qint64 kHeaderLook = 64 * 1024; // bytes: a header line longer is not looked for
    if (!path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    PointFileReader reader(PointFileFormat::Csv, decimal);
    QString lines;
    reader.feed(file.read(kHeaderLook), lines);
    const CsvHeaderNote *note = reader.csvHeader();
    if (!note || !note->unclear || !reader.error() || note->titles.size() < 2)
        return std::nullopt;
    for (const QString &title : note->titles) {
        if (std::any_of(title.begin(), title.end(), [](QChar c) { return c.isDigit(); }))
            return std::nullopt;
    }
    return note->titles;
}

// A message as a sentence: its first letter capital.
QString Sentence(const QString &text)
{
    return text.isEmpty() ? text : text.first(1).toUpper() + text.sliced(1);
}

} // namespace

FileCommands::FileCommands(Form1 &window, FileDialogs &dialogs, StatusLabel *status)
    : window_(window),
      dialogs_(dialogs),
      status_(status),
      numP_(window.NumP()),
      Txt1(window.Txt1),
      Txt2(window.Txt2),
      Txt_Trap(window.Txt_Trap),
      Combo1(window.Combo1),
      Combo2(window.Combo2),
      Combo3(window.Combo3),
      mnuGGG_0(window.mnuGGG_0),
      fOzi(window.fOzi),
      mnuRecent(window.mnuRecent)
{
}

void FileCommands::showResults(const QString &text)
{
    SetPaneText(Txt2, text);
    resultsUnsaved_ = !text.isEmpty();
}

bool FileCommands::mayDiscardWork()
{
    // Yes saves, and a save cancelled or failed keeps everything; No lets
    // the work go; Cancel keeps everything.
    const auto settled = [this](const QString &question, bool (FileCommands::*saveIt)()) {
        switch (ShowMessageBox(&window_, QMessageBox::Question, QStringLiteral("Внимание!"), question,
                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, {}, QMessageBox::Yes)) {
        case QMessageBox::Yes: return (this->*saveIt)();
        case QMessageBox::No: return true;
        default: return false;
        }
    };
    // An empty list loses nothing, however it came to be empty.
    if (Txt1->document()->isModified() && !Txt1->document()->isEmpty()
        && !settled(QStringLiteral("Сохранить изменения в списке точек?"), &FileCommands::save))
        return false;
    return !resultsUnsaved_ || Txt2->document()->isEmpty()
        || settled(QStringLiteral("Сохранить результаты пересчёта?"), &FileCommands::saveResults);
}

void FileCommands::newList()
{
    if (!mayDiscardWork())
        return;
    lastConversion_.reset();
    // A list of a usual size goes as an edit that Ctrl+Z brings back; a
    // larger one gives back its memory.
    if (Txt1->document()->characterCount() <= kMostUndoableNew) {
        QTextCursor all(Txt1->document());
        all.select(QTextCursor::Document);
        all.removeSelectedText();
    } else {
        Txt1->clear();
    }
    Txt1->document()->setModified(false);
    Txt2->clear();
    resultsUnsaved_ = false;
    Txt_Trap->clear();
    Txt_Trap->hide();
    Q_EMIT listEmptied();
    GiveBackFreedMemory();
    Txt1->setFocus();
    setWindowTitle(kTitle);
    fileName_.clear();
    fileLink_.clear();
    fileEncoding_ = FileEncoding::Cp1251;
    fileReadWhole_ = true;
    showStatus({});
}

void FileCommands::open()
{
    if (!mayDiscardWork())
        return;
    const QString path = dialogs_.openFile(
        &window_, {}, Form1::tr("(*.txt)") + QStringLiteral(";;") + kPointFilesOpened + QStringLiteral(";;") + Form1::tr("All (*.*)"),
        lastDialogName_);
    if (path.isEmpty())
        return;
    lastDialogName_ = path;
    openFile(path);
}

void FileCommands::openAsked(const QString &path)
{
    if (mayDiscardWork())
        openFile(path);
}

void FileCommands::openFile(const QString &path)
{
    // Only a plain file is read: opening a named pipe would wait for a
    // writer, and a device may never end.
    if (const QFileInfo info(path); info.exists() && !info.isFile()) {
        complain(QStringLiteral("Не удалось открыть файл %1: это не обычный файл").arg(QDir::toNativeSeparators(path)));
        return;
    }
    // A list opens into the panes emptied first, and a file that cannot be
    // read leaves them so.
    const auto startList = [this, &path] {
        fileName_ = path;
        fileLink_ = LinkTarget(path);
        // Until the whole file is in the pane, Save must not write over it.
        fileReadWhole_ = false;
        Txt1->clear();
        setWindowTitle(QStringLiteral("Kvadrel07 : ") + QFileInfo(path).fileName());
        Txt2->clear();
        lastConversion_.reset();
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        startList();
        complain(QStringLiteral("Не удалось открыть файл %1: %2")
                     .arg(QDir::toNativeSeparators(path), file.errorString()));
        return;
    }
    FileInput input(file);
    PointSource source(input, kPointFileBlock, numP_, csvReading(path));
    if (!source.readHeadAtOnce(paneCapacity_ + 1)) {
        startList();
        complain(QStringLiteral("Не удалось прочитать файл %1: %2")
                     .arg(QDir::toNativeSeparators(path), file.errorString()));
        return;
    }
    // A GPX, KML, GeoJSON, CSV or OziExplorer file, whatever its name, becomes a list.
    const PointFileFormat format = source.detected();
    if (format != PointFileFormat::Text) {
        openPointFile(path, source, format);
        return;
    }
    if (const std::optional<QStringList> titles = UnreadCsvHeader(path, numP_)) {
        askCsvColumns(path, *titles, {});
        return;
    }
    startList();

    // More than the pane holds: the whole lines that fit, and a word.
    PaneRead read = source.readForPane(format, paneCapacity_);
    const bool tooLarge = read.tooLarge;
    const PaneText pane = PaneFromFile(read.list);
    read.list = QByteArray();
    fileEncoding_ = pane.encoding;
    SetPaneText(Txt1, pane.text);
    Txt1->document()->setModified(false);
    resultsUnsaved_ = false;
    fileReadWhole_ = !tooLarge;
    rememberFile(path);
    showStatus(QStringLiteral("Открыт файл %1 (%2)").arg(QFileInfo(path).fileName(), LinesCount(LinesIn(Txt1))));
    if (tooLarge) {
        ShowMessageBox(&window_, QMessageBox::NoIcon, QStringLiteral("Ай-ай-ай..."), QStringLiteral(" Слишком большой файл"));
    }
}

namespace {

// What the status line says of a file of points read: how many points, what
// was passed over, and how the X and Y of a CSV were taken where their titles
// do not say (GDAL's X,Y and WKT): by the source system `source` chosen.
QString PointFileStatus(PointFileFormat format, const PaneRead &read, const QString &source)
{
    QString status = QStringLiteral("Прочитано точек из файла %1: %2").arg(FormatName(format)).arg(read.points);
    if (read.skipped > 0 && format == PointFileFormat::Csv)
        status += QStringLiteral("; пропущено строк без точки: %1").arg(read.skipped);
    else if (read.skipped > 0) // lines, areas, tracks
        status += QStringLiteral("; пропущено объектов без точек: %1").arg(read.skipped);
    if (read.csv && read.csv->bySystem && !read.system) {
        status += read.grid ? QStringLiteral("; X и Y — восток и север системы «%1»").arg(source)
                            : QStringLiteral("; X и Y — долгота и широта");
    }
    return status;
}

} // namespace

CsvReading FileCommands::csvReading(const QString &path, CsvColumns columns) const
{
    const int source = SidecarSystem(path).value_or(window_.positionOf(Combo1));
    return {std::move(columns), SystemAt(source, window_.userSystems()).ProjType != ProjType::Geodetic};
}

void FileCommands::askCsvColumns(const QString &path, const QStringList &titles, const CsvColumns &proposed)
{
    const std::optional<CsvColumns> chosen = AskCsvColumns(&window_, titles, proposed);
    if (!chosen)
        return;
    QFile file(path);
    FileInput input(file);
    PointSource source(input, kPointFileBlock, numP_, csvReading(path, *chosen));
    if (!file.open(QIODevice::ReadOnly) || !source.readHeadAtOnce(paneCapacity_ + 1)) {
        complain(QStringLiteral("Не удалось прочитать файл %1: %2")
                     .arg(QDir::toNativeSeparators(path), file.errorString()));
        return;
    }
    openPointFile(path, source, PointFileFormat::Csv, true);
}

void FileCommands::openPointFile(const QString &path, PointSource &source, PointFileFormat format, bool columnsChosen)
{
    // Read whole before anything changes: a file that cannot be read leaves
    // the panes and the settings as they were.
    PaneRead read = source.readForPane(format, paneCapacity_);
    if (read.readFailed) {
        complain(QStringLiteral("Не удалось прочитать файл %1: %2")
                     .arg(QDir::toNativeSeparators(path), source.errorString()));
        return;
    }
    // A CSV whose header does not say which columns to read, or says more
    // than one way: the user chooses.
    if (read.csv && read.csv->unclear && !columnsChosen) {
        askCsvColumns(path, read.csv->titles, read.csv->read);
        return;
    }
    const bool tooLarge = read.tooLarge;
    if (read.error) {
        // Line 0 is the file as a whole, a file of no points.
        const PointFileError &e = *read.error;
        const QString where = e.line > 0 ? QStringLiteral("строка %1: ").arg(e.line) : QString();
        complain(QStringLiteral("Не удалось прочитать файл %1: %2%3")
                     .arg(QDir::toNativeSeparators(path), where, e.reason));
        return;
    }
    if (format == PointFileFormat::Csv && !read.system)
        read.system = SidecarOfKind(SidecarSystem(path), read.grid);
    // X and Y are not read as latitude and longitude: the user chooses their system first.
    const int chosen = window_.positionOf(Combo1);
    if (read.grid && !read.system && SystemAt(chosen, window_.userSystems()).ProjType == ProjType::Geodetic) {
        complain(QStringLiteral("Не удалось прочитать файл %1: в нём X и Y, а исходная система «%2» — широта и "
                                "долгота. Выберите систему X и Y и откройте файл снова")
                     .arg(QDir::toNativeSeparators(path), Combo1->currentText().trimmed()));
        return;
    }
    QString &lines = read.lines; // the whole lines that fit

    // The list stands in the pane: Save writes it as a list, under a name of
    // its own, never over the file it came from.
    const QFileInfo info(path);
    fileName_ = info.dir().filePath(info.completeBaseName() + QStringLiteral(".txt"));
    fileLink_.clear();
    fileReadWhole_ = false;
    fileEncoding_ = FileEncoding::Utf8;
    setWindowTitle(QStringLiteral("Kvadrel07 : ") + info.fileName());
    Txt_Trap->hide();
    Txt2->clear();
    lastConversion_.reset();
    // The file's own system where it names one; WGS-84 for latitude and
    // longitude where it does not, and a CSV of x and y keeps the one chosen.
    if (read.system)
        window_.standOn(Combo1, *read.system);
    else if (!read.grid)
        Combo1->setCurrentIndex(kWgs84Position);
    if (!read.grid)
        mnuGGG_0->setChecked(true);
    Combo3->setCurrentIndex(int(Layout::NameXYH));
    lines.chop(2); // the pane's last line is the last point's
    SetPaneText(Txt1, lines);
    Txt1->document()->setModified(false);
    resultsUnsaved_ = false;
    paneHoldsPointFile_ = true;
    rememberFile(path);
    showStatus(PointFileStatus(format, read, Combo1->currentText().trimmed()));
    if (tooLarge)
        ShowMessageBox(&window_, QMessageBox::NoIcon, QStringLiteral("Ай-ай-ай..."), QStringLiteral(" Слишком большой файл"));
}

bool FileCommands::save()
{
    if (!fileName_.isEmpty() && !fileReadWhole_) {
        // The pane holds only part of the file, or nothing of it: a new name.
        return saveAs(fileName_);
    }
    if (!fileName_.isEmpty()) {
        if (!mayWriteThroughLink()) {
            showStatus(QStringLiteral("Не сохранено: ") + QFileInfo(fileName_).fileName());
            return false;
        }
        if (!writeFile(fileName_, FileFromPane(PaneContents(Txt1), fileEncoding_)))
            return false;
        fileLink_ = LinkTarget(fileName_);
        Txt1->document()->setModified(false);
        rememberFile(fileName_);
        return true;
    }
    return saveAs(ProposedFileName(PaneContents(Txt1)));
}

bool FileCommands::saveAs(const QString &proposal)
{
    const QString path =
        dialogs_.saveFile(&window_, Form1::tr("(*.*)") + QStringLiteral(";;Текстовый файл (*.txt)"), proposal, {});
    if (path.isEmpty())
        return false;
    lastDialogName_ = path;
    fileName_ = path;
    fileLink_ = LinkTarget(path); // chosen as it stands, a link or not
    setWindowTitle(QStringLiteral("XY/XY : ") + QFileInfo(path).fileName());
    if (!writeFile(path, FileFromPane(PaneContents(Txt1), fileEncoding_)))
        return false;
    fileReadWhole_ = true;
    Txt1->document()->setModified(false);
    rememberFile(path);
    return true;
}

bool FileCommands::saveResults()
{
    // After a sheet task the sheet names cover the results: they are what is saved.
    const QPlainTextEdit *shown = Txt_Trap->isHidden() ? Txt2 : Txt_Trap;
    // OziExplorer's waypoints are of the lists' items only: a system beyond
    // them never has its results written as a waypoint file.
    const int target = window_.positionOf(Combo2);
    if (shown == Txt2 && target > kLast1942Zone && !IsCataloguePosition(target) && fOzi->isChecked()) {
        // A name without an extension gets the waypoint file's.
        const FileDialogs::SaveChoice choice = dialogs_.chooseSaveFile(
            &window_, QStringLiteral("OziExplorer (*.wpt);;") + Form1::tr("Text file (*.txt)") + QStringLiteral(";;")
                      + kPointFileFilters + QStringLiteral(";;") + Form1::tr("All.file (*.*)"),
            ProposedWaypointFile(fileName_), QStringLiteral("wpt"));
        return !choice.path.isEmpty() && saveShown(choice, Txt2);
    }
    // A name typed without an extension under the text filter gets ".txt".
    const FileDialogs::SaveChoice choice = dialogs_.chooseSaveFile(
        &window_, Form1::tr("Text file (*.txt)") + QStringLiteral(";;") + kPointFileFilters + QStringLiteral(";;") + Form1::tr("All.file (*.*)"),
        lastDialogName_, QStringLiteral("txt"));
    if (choice.path.isEmpty())
        return false;
    lastDialogName_ = choice.path;
    return saveShown(choice, shown);
}

bool FileCommands::saveShown(const FileDialogs::SaveChoice &choice, const QPlainTextEdit *pane)
{
    bool saved = false;
    if (const PointFileFormat format = SavedFileFormat(choice.path, choice.filter); format != PointFileFormat::Text)
        saved = savePointFile(choice.path, format);
    else
        saved = writeFile(choice.path, FileFromPane(PaneContents(pane), FileEncoding::Cp1251));
    if (saved)
        resultsUnsaved_ = false;
    return saved;
}

void FileCommands::copyResults()
{
    // What the pane's own copy would give of the whole of it.
    const QPlainTextEdit *shown = Txt_Trap->isHidden() ? Txt2 : Txt_Trap;
    QString text = shown->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    QGuiApplication::clipboard()->setText(text);
    showStatus(QStringLiteral("Результаты скопированы (%1)").arg(LinesCount(LinesIn(shown))));
}

void FileCommands::rememberFile(const QString &path)
{
    recentFiles_ = WithRecentFile(recentFiles_, path);
    QSettings settings = RememberedSettings();
    WriteRecentFiles(settings, recentFiles_);
    showRecentFiles();
}

void FileCommands::showRecentFiles()
{
    mnuRecent->clear();
    for (qsizetype i = 0; i < recentFiles_.size(); ++i) {
        const QString path = recentFiles_[i];
        // "&1 name" with the folder after it: the number is its key.
        QAction *item = mnuRecent->addAction(QStringLiteral("&%1 %2  (%3)")
                                                 .arg(i + 1)
                                                 .arg(QFileInfo(path).fileName(),
                                                      QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
        connect(item, &QAction::triggered, this, [this, path] { openAsked(path); });
    }
    mnuRecent->setEnabled(!recentFiles_.isEmpty());
}

bool FileCommands::savePointFile(const QString &path, PointFileFormat format)
{
    // The points of the conversion the output pane shows, converted again
    // into the file with the answers given then.
    if (!lastConversion_ || !Txt_Trap->isHidden()) {
        complain(QStringLiteral("Файл %1 пишется из результатов пересчёта: сначала нажмите «>>»").arg(FormatName(format)));
        return false;
    }
    ConversionSettings settings = lastConversion_->settings;
    // A track or route takes the name of the input's file, and the Ozi
    // properties the conversion had.
    WaypointSettings waypoints = WaypointsOf(settings);
    waypoints.trackName = QFileInfo(fileName_).completeBaseName();
    settings.writers = PointWriters(format, waypoints);
    if (const QString problem = FileFormatProblem(settings); !problem.isEmpty()) {
        complain(Sentence(problem) + u'.');
        return false;
    }
    const QString input = RawTextWithCrLf(lastConversion_->rawInput);
    const QStringView read = lastConversion_->linesRead ? FirstLines(input, *lastConversion_->linesRead) : QStringView(input);
    ReplayingPrompter answers(*lastConversion_->answers);
    const ConversionResult result = RunConversion(read, settings, answers);
    // OziExplorer's files are Windows-1251 where every character has its
    // byte; the others UTF-8, their lines ending with CR LF.
    if (IsOziFile(format)) {
        QStringView text = result.output;
        if (text.endsWith(u"\r\n"))
            text.chop(2); // given back by FileFromPane
        return writeFile(path, FileFromPane(text, FileEncoding::Cp1251));
    }
    if (!writeFile(path, result.output.toUtf8())) // UTF-8, its lines ending with CR LF
        return false;
    return format != PointFileFormat::Csv || writePrjBeside(path, settings);
}

bool FileCommands::writePrjBeside(const QString &path, const ConversionSettings &settings)
{
    // GDAL and QGIS read the system of NAME.csv from NAME.prj beside it: the
    // ESRI WKT of the target's EPSG code, where the CSV's numbers are that
    // code's. Written as GDAL writes a .prj, with no line end; the status
    // line keeps naming the CSV.
    const QString wkt = EsriWkt(settings.target);
    if (wkt.isEmpty() || !InEpsgNotation(SystemAt(settings.target, settings.users), settings.xyOut))
        return true;
    const QString prj = SidecarPath(path);
    const QString status = status_->fullText();
    if (!writeFile(prj, wkt.toUtf8()))
        return false;
    status_->setFullText(status);
    return true;
}

bool FileCommands::mayWriteThroughLink()
{
    // A file that has become a link since it was opened or saved would be
    // written where the link points: the user says whether that is meant,
    // and Enter keeps the file where the link points as it is.
    const QString target = LinkTarget(fileName_);
    if (target.isEmpty() || target == fileLink_)
        return true;
    return ShowMessageBox(&window_, QMessageBox::Question, QStringLiteral("Сохранение"),
                          QStringLiteral("Файл «%1» заменён символической ссылкой на «%2». Записать через ссылку?")
                              .arg(QDir::toNativeSeparators(fileName_), QDir::toNativeSeparators(target)),
                          QMessageBox::Yes | QMessageBox::No, {}, QMessageBox::No)
        == QMessageBox::Yes;
}

bool FileCommands::writeFile(const QString &path, const QByteArray &bytes)
{
    // Written beside the file and renamed over it once every byte has
    // arrived: a failed write leaves the file that was there.
    if (const QString why = SaveWhole(path, bytes); !why.isEmpty()) {
        showStatus(QStringLiteral("Не сохранено: ") + QFileInfo(path).fileName());
        complain(QStringLiteral("Не удалось записать файл %1: %2").arg(QDir::toNativeSeparators(path), why));
        return false;
    }
    showStatus(QStringLiteral("Сохранено: ") + QFileInfo(path).fileName());
    return true;
}

void FileCommands::complain(const QString &text)
{
    ShowMessageBox(&window_, QMessageBox::Warning, QStringLiteral("Ай-ай-ай..."), text);
}

void FileCommands::showStatus(const QString &text)
{
    status_->setFullText(text);
}

void FileCommands::setWindowTitle(const QString &title)
{
    window_.setWindowTitle(title);
}

void FileCommands::setRecentFiles(const QStringList &files)
{
    recentFiles_ = files;
    showRecentFiles();
}

} // namespace kvadrel::ui
