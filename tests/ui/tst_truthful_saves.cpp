// Saves that say what happened: on a full disk every save keeps the file that
// was there and says why; a list whose file has become a symbolic link is
// written through it only when the user says so; Open refuses what is not a
// plain file instead of waiting on it.

#include "modal_answerer.h"
#include "on_modal.h"
#include "scripted_dialogs.h"
#include "system_positions.h"
#include "ui/help_window.h"
#include "ui/main_window.h"
#include "ui/ozi_properties.h"
#include "ui/sketch_window.h"
#include "ui/system_list_editor.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace kvadrel;
using namespace kvadrel::ui;

namespace {

// How a folder is made full.
enum class Fullness {
    FileSystem,    // a tmpfs of its own, filled to the last byte
    FailingWrites, // an ordinary folder whose writes the preloaded shim fails
};

constexpr const char *kFailingWritesVariable = "KVADREL_FAIL_WRITES_UNDER";
constexpr const char *kTmpfsSize = "size=64k";

// Whether the shim that fails writes (tests/support/failing_writes.cpp) is in place.
bool ShimPreloaded()
{
    return ::dlsym(RTLD_DEFAULT, "kvadrel_failing_writes") != nullptr;
}

// A folder in which files are written first and which is then made full:
// nothing more can be written there. Unmounted when it goes, however the test ends.
class FullFolder
{
public:
    FullFolder(const QString &path, Fullness fullness) : path_(path), fullness_(fullness)
    {
        QDir().mkpath(path_);
        if (fullness_ == Fullness::FailingWrites) {
            ready_ = ShimPreloaded();
            if (!ready_)
                why_ = QStringLiteral("the shim that fails writes is not preloaded");
            return;
        }
        if (::geteuid() != 0) {
            why_ = QStringLiteral("mounting a tmpfs needs root");
            return;
        }
        if (::mount("tmpfs", QFile::encodeName(path_).constData(), "tmpfs", 0, kTmpfsSize) != 0) {
            why_ = QStringLiteral("tmpfs cannot be mounted here: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        mounted_ = true;
        ready_ = true;
    }
    ~FullFolder()
    {
        qunsetenv(kFailingWritesVariable);
        if (mounted_ && ::umount(QFile::encodeName(path_).constData()) != 0)
            ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
    }
    FullFolder(const FullFolder &) = delete;
    FullFolder &operator=(const FullFolder &) = delete;

    bool ready() const { return ready_; }
    QString why() const { return why_; }
    QString filePath(const QString &name) const { return QDir(path_).filePath(name); }

    // From now on nothing more can be written here; whether that holds.
    bool fill()
    {
        if (fullness_ == Fullness::FailingWrites) {
            qputenv(kFailingWritesVariable, QFile::encodeName(path_));
            return true;
        }
        QFile filler(filePath(QStringLiteral(".filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        const QByteArray byte(1, 'x');
        while (filler.write(byte) == 1) {
        }
        return filler.error() != QFileDevice::NoError;
    }

    // The names in the folder but the filler's, so that a temporary file left behind shows.
    QStringList names() const
    {
        QStringList all = QDir(path_).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        all.removeAll(QStringLiteral(".filler"));
        return all;
    }

private:
    QString path_;
    Fullness fullness_;
    bool mounted_ = false;
    bool ready_ = false;
    QString why_;
};

// Every save the program makes.
enum class SaveKind {
    Save,
    SaveOfALargeList,
    SaveAs,
    ResultsAsText,
    ResultsAsWaypoints,
    ResultsAsCsv,
    ResultsAsGpx,
    SketchPng,
    SystemList,
    HelpPathFile,
};

// Drags `file` over `pane` and drops it there, as from a file manager.
void DropFile(QPlainTextEdit *pane, const QString &file)
{
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(file)});
    QWidget *viewport = pane->viewport();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
}

const QByteArray kOldContent = "old content\r\n";

} // namespace

Q_DECLARE_METATYPE(Fullness)
Q_DECLARE_METATYPE(SaveKind)

class TestTruthfulSaves : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void fullDisk_data();
    void fullDisk();
    void fileReplacedByALink_data();
    void fileReplacedByALink();
    void fileOpenedThroughALink();
    void openRefusesWhatIsNoPlainFile_data();
    void openRefusesWhatIsNoPlainFile();

private:
    void newWindow();

    Form1 *window = nullptr;
    ScriptedDialogs *dialogs = nullptr;
    QTemporaryDir dir;
    QString startDir;
};

void TestTruthfulSaves::newWindow()
{
    delete window;
    auto d = std::make_unique<ScriptedDialogs>();
    dialogs = d.get();
    window = new Form1(std::move(d));
    window->show();
}

void TestTruthfulSaves::init()
{
    QLocale::setDefault(QLocale::c());
    startDir = QDir::currentPath();
    newWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void TestTruthfulSaves::cleanup()
{
    delete window;
    window = nullptr;
    QDir::setCurrent(startDir);
}

void TestTruthfulSaves::fullDisk_data()
{
    QTest::addColumn<Fullness>("fullness");
    QTest::addColumn<SaveKind>("kind");
    const QList<std::pair<const char *, SaveKind>> kinds = {
        {"Save", SaveKind::Save},
        {"Save of a list over 16 KiB", SaveKind::SaveOfALargeList},
        {"Save as", SaveKind::SaveAs},
        {"Save results, text", SaveKind::ResultsAsText},
        {"Save results, waypoint file", SaveKind::ResultsAsWaypoints},
        {"Save results, CSV", SaveKind::ResultsAsCsv},
        {"Save results, GPX", SaveKind::ResultsAsGpx},
        {"Схема, PNG", SaveKind::SketchPng},
        {"system list file", SaveKind::SystemList},
        {"Spr.pth", SaveKind::HelpPathFile},
    };
    for (const auto &[name, kind] : kinds) {
        QTest::addRow("full tmpfs: %s", name) << Fullness::FileSystem << kind;
        QTest::addRow("failing writes: %s", name) << Fullness::FailingWrites << kind;
    }
}

// Before, a save of less than 16 KiB onto a full disk emptied the file and
// said "Сохранено": the last flush failed, and the commit did not see it.
void TestTruthfulSaves::fullDisk()
{
    QFETCH(Fullness, fullness);
    QFETCH(SaveKind, kind);
    FullFolder full(dir.filePath(QStringLiteral("full")), fullness);
    if (!full.ready())
        QSKIP(qPrintable(full.why()));

    const QString path = full.filePath(kind == SaveKind::SketchPng          ? QStringLiteral("sketch.png")
                                       : kind == SaveKind::ResultsAsWaypoints ? QStringLiteral("points.wpt")
                                       : kind == SaveKind::ResultsAsCsv       ? QStringLiteral("points.csv")
                                       : kind == SaveKind::ResultsAsGpx       ? QStringLiteral("points.gpx")
                                       : kind == SaveKind::SystemList         ? QStringLiteral("list.ini")
                                       : kind == SaveKind::HelpPathFile       ? QStringLiteral("Spr.pth")
                                                                              : QStringLiteral("list.txt"));
    const QByteArray old = kind == SaveKind::SystemList     ? QByteArray("{A}\t1\r\nB\t2\r\n")
                           : kind == SaveKind::HelpPathFile ? (full.filePath(QStringLiteral("page.htm")) + "\r\n").toUtf8()
                                                            : kOldContent;
    WriteAll(path, old);
    QCOMPARE(ReadAll(path), old);
    if (kind == SaveKind::HelpPathFile)
        WriteAll(full.filePath(QStringLiteral("page.htm")), "<html><body>Старая</body></html>");
    const QStringList before = full.names();

    // What each save writes, ready before the folder is full.
    QString list = QStringLiteral("P1 6181234.567 7412345.678 150");
    if (kind == SaveKind::SaveOfALargeList) {
        for (int i = 0; i < 1000; ++i)
            list += QStringLiteral("\nP%1 6181234.567 7412345.678 150").arg(i);
    }
    if (kind == SaveKind::Save || kind == SaveKind::SaveOfALargeList) {
        window->openFile(path);
        QCOMPARE(window->currentFileName(), path);
    }
    window->Combo1->setCurrentIndex(k42Zone7Position);
    window->Combo2->setCurrentIndex(kWgs84Position);
    window->Combo3->setCurrentIndex(1);
    window->Combo4->setCurrentIndex(1);
    window->Txt1->setPlainText(list);
    if (kind == SaveKind::ResultsAsWaypoints) {
        OnNextModal([](QWidget *modal) {
            auto *ozi = qobject_cast<FmOzi *>(modal);
            QVERIFY(ozi);
            QTest::mouseClick(ozi->OKButton, Qt::LeftButton);
        });
        window->fOzi->trigger();
        QVERIFY(window->Combo2->currentIndex() > 7);
    }
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    QVERIFY2(window->statusText().startsWith("Пересчитано точек: "), qPrintable(window->statusText()));
    const QString statusBefore = window->statusText();
    if (kind == SaveKind::SketchPng) {
        window->mnuSketch->trigger();
        QVERIFY(window->sketchWindow());
    }

    QVERIFY(full.fill());
    ModalAnswerer answerer({QMessageBox::Ok});
    switch (kind) {
    case SaveKind::Save:
    case SaveKind::SaveOfALargeList:
        window->mnuSave->trigger();
        break;
    case SaveKind::SaveAs:
        dialogs->answers << path;
        window->mnuSvAs->trigger();
        break;
    case SaveKind::ResultsAsText:
    case SaveKind::ResultsAsWaypoints:
    case SaveKind::ResultsAsCsv:
    case SaveKind::ResultsAsGpx:
        dialogs->answers << path;
        window->mnuSvRez->trigger();
        break;
    case SaveKind::SketchPng:
        dialogs->answers << path;
        QTest::mouseClick(window->sketchWindow()->cmdSavePng, Qt::LeftButton);
        break;
    case SaveKind::SystemList: {
        Trans_ini editor(path, old);
        editor.show();
        editor.Combo1->setCurrentIndex(1);
        Q_EMIT editor.Combo1->activated(1);
        QTest::mouseClick(editor.CmdSv, Qt::LeftButton);
        QVERIFY(editor.isVisible()); // not saved: the editor stays open
        break;
    }
    case SaveKind::HelpPathFile: {
        // "Обзор": the page chosen cannot be remembered, and as for any
        // failed write of the path file the command ends there.
        QDir::setCurrent(full.filePath(QString()));
        dialogs->answers << full.filePath(QStringLiteral("other.htm"));
        bool browsed = false;
        OnNextModal([&browsed](QWidget *modal) {
            auto *help = qobject_cast<FrmHelp *>(modal);
            QVERIFY(help);
            const QUrl shown = help->WebBr->source();
            QTest::mouseClick(help->cmdBrows, Qt::LeftButton);
            browsed = help->WebBr->source() != shown;
            QTest::mouseClick(help->CmdExit, Qt::LeftButton);
        });
        window->mnuF1->trigger();
        QDir::setCurrent(startDir);
        QVERIFY(!browsed);
        break;
    }
    }

    // The file is as it was, and nothing is left beside it.
    QCOMPARE(ReadAll(path), old);
    QCOMPARE(full.names(), before);
    if (kind == SaveKind::HelpPathFile) {
        QCOMPARE(answerer.shown.size(), 0); // the help path file is remembered silently
        return;
    }
    // The window says why, naming the file.
    QCOMPARE(answerer.shown.size(), 1);
    const QString lead = kind == SaveKind::SystemList ? QStringLiteral("Не удалось сохранить список ")
                                                      : QStringLiteral("Не удалось записать файл ");
    const QString message = answerer.shown[0].text;
    QVERIFY2(message.startsWith(lead + QDir::toNativeSeparators(path) + ": "), qPrintable(message));
    // In Qt's words, or the C library's.
    QVERIFY2(message.endsWith("No space left on device") || message.endsWith(QString::fromLocal8Bit(std::strerror(ENOSPC))),
             qPrintable(message));
    QCOMPARE(answerer.shown[0].icon, QMessageBox::Warning);
    if (kind == SaveKind::SketchPng || kind == SaveKind::SystemList)
        QCOMPARE(window->statusText(), statusBefore);
    else
        QCOMPARE(window->statusText(), "Не сохранено: " + QFileInfo(path).fileName());
}

void TestTruthfulSaves::fileReplacedByALink_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("dangling"); // the link names no file yet
    QTest::newRow("No") << false << false;
    QTest::newRow("Yes") << true << false;
    QTest::newRow("No, a dangling link") << false << true;
    QTest::newRow("Yes, a dangling link") << true << true;
}

// Before, Save wrote over the file the link names and said "Сохранено".
void TestTruthfulSaves::fileReplacedByALink()
{
    QFETCH(bool, yes);
    QFETCH(bool, dangling);
    const QString list = dir.filePath("replaced.txt");
    const QString resolved = dir.filePath(dangling ? "nowhere.txt" : "precious.txt");
    QFile::remove(list);
    QFile::remove(resolved);
    WriteAll(list, "A 1 2\r\n");
    window->openFile(list);
    QCOMPARE(window->Txt1->toPlainText(), "A 1 2\n");
    if (!dangling)
        WriteAll(resolved, "precious\r\n");
    QVERIFY(QFile::remove(list));
    if (!QFile::link(resolved, list))
        QSKIP("This file system has no symbolic links");
    window->Txt1->setPlainText("B 3 4");

    {
        ModalAnswerer answerer({yes ? QMessageBox::Yes : QMessageBox::No});
        window->mnuSave->trigger();
        QCOMPARE(answerer.shown.size(), 1);
        QCOMPARE(answerer.shown[0].text, "Файл «" + QDir::toNativeSeparators(list)
                                             + "» заменён символической ссылкой на «"
                                             + QDir::toNativeSeparators(resolved) + "». Записать через ссылку?");
        QCOMPARE(answerer.shown[0].icon, QMessageBox::Question);
        // Enter leaves the link's file alone.
        QCOMPARE(answerer.shown[0].preferred, QMessageBox::No);
    }
    // The link stays a link either way.
    QVERIFY(QFileInfo(list).isSymbolicLink());
    QCOMPARE(QFileInfo(list).symLinkTarget(), resolved);
    if (!yes) {
        QCOMPARE(QFileInfo::exists(resolved), !dangling);
        if (!dangling)
            QCOMPARE(ReadAll(resolved), QByteArray("precious\r\n"));
        QCOMPARE(window->statusText(), "Не сохранено: replaced.txt");
        // Asked again at the next Save.
        ModalAnswerer again({QMessageBox::No});
        window->mnuSave->trigger();
        QCOMPARE(again.shown.size(), 1);
        return;
    }
    QCOMPARE(ReadAll(resolved), QByteArray("B 3 4\r\n"));
    QCOMPARE(window->statusText(), "Сохранено: replaced.txt");
    // Said once: the next Save writes through the link without asking.
    window->Txt1->setPlainText("C 5 6");
    ModalAnswerer again({});
    window->mnuSave->trigger();
    QCOMPARE(again.shown.size(), 0);
    QCOMPARE(ReadAll(resolved), QByteArray("C 5 6\r\n"));
}

void TestTruthfulSaves::fileOpenedThroughALink()
{
    // A link opened as a link is the user's own: Save writes where it
    // points, as before, and asks only when it comes to point elsewhere.
    const QString first = dir.filePath("first.txt");
    const QString second = dir.filePath("second.txt");
    const QString link = dir.filePath("link.txt");
    QFile::remove(link);
    WriteAll(first, "A 1 2\r\n");
    WriteAll(second, "second\r\n");
    if (!QFile::link(first, link))
        QSKIP("This file system has no symbolic links");
    window->openFile(link);
    window->Txt1->setPlainText("B 3 4");
    {
        ModalAnswerer answerer({});
        window->mnuSave->trigger();
        QCOMPARE(answerer.shown.size(), 0);
    }
    QCOMPARE(ReadAll(first), QByteArray("B 3 4\r\n"));
    QVERIFY(QFileInfo(link).isSymbolicLink());
    QCOMPARE(window->statusText(), "Сохранено: link.txt");

    QVERIFY(QFile::remove(link));
    QVERIFY(QFile::link(second, link));
    ModalAnswerer answerer({QMessageBox::No});
    window->mnuSave->trigger();
    QCOMPARE(answerer.shown.size(), 1);
    QVERIFY(answerer.shown[0].text.contains(QDir::toNativeSeparators(second)));
    QCOMPARE(ReadAll(second), QByteArray("second\r\n"));
    QCOMPARE(ReadAll(first), QByteArray("B 3 4\r\n"));
}

void TestTruthfulSaves::openRefusesWhatIsNoPlainFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("pipe"); // else a folder
    for (const char *how : {"File → Open", "drop", "kvadrel FILE"}) {
        QTest::addRow("named pipe, %s", how) << how << true;
        QTest::addRow("folder, %s", how) << how << false;
    }
}

// Before, Open of a named pipe waited for a writer and the window froze.
void TestTruthfulSaves::openRefusesWhatIsNoPlainFile()
{
    QFETCH(QString, how);
    QFETCH(bool, pipe);
    const QString path = dir.filePath(pipe ? "pipe" : "folder");
    if (!QFileInfo::exists(path)) {
        if (pipe)
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QDir().mkpath(path));
    }
    window->Txt1->setPlainText("A 1 2");
    window->Txt2->setPlainText("out");

    // Should Open wait on the pipe, a writer comes and goes after a while,
    // so that the test fails instead of hanging.
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::atomic<bool> waited{false};
    std::thread writer;
    if (pipe) {
        writer = std::thread([&] {
            std::unique_lock lock(mutex);
            if (done.wait_for(lock, std::chrono::seconds(5), [&] { return finished; }))
                return;
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                waited = true;
                ::close(fd);
            }
        });
    }

    ModalAnswerer answerer({QMessageBox::Ok});
    if (how == u"File → Open") {
        dialogs->answers << path;
        window->mnuOpen->trigger();
    } else if (how == u"drop") {
        DropFile(window->Txt1, path);
    } else {
        window->openFile(path);
    }
    if (pipe) {
        {
            std::lock_guard lock(mutex);
            finished = true;
        }
        done.notify_one();
        writer.join();
    }
    QVERIFY2(!waited, "Open waited for a writer on the pipe");
    QCOMPARE(answerer.shown.size(), 1);
    QCOMPARE(answerer.shown[0].text,
             "Не удалось открыть файл " + QDir::toNativeSeparators(path) + ": это не обычный файл");
    QCOMPARE(answerer.shown[0].icon, QMessageBox::Warning);
    // Nothing was opened: the panes and the list's file stay.
    QCOMPARE(window->Txt1->toPlainText(), "A 1 2");
    QCOMPARE(window->Txt2->toPlainText(), "out");
    QCOMPARE(window->currentFileName(), QString());
}

int main(int argc, char *argv[])
{
    // A mount namespace of the test's own, made before any thread starts: a
    // tmpfs mounted here is gone with the process, even if it dies before
    // unmounting. Where that is not allowed the tmpfs rows skip.
    if (::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0)
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestTruthfulSaves test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_truthful_saves.moc"
