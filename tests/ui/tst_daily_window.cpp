// The window through a working day: no list or results lost without a
// question, Ctrl+Z after New, the captions in the user's language, the
// choices kept from one run to the next, and the small commands.

#include "modal_answerer.h"
#include "on_modal.h"
#include "scripted_dialogs.h"
#include "system_positions.h"
#include "translators.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/new_system_dialog.h"
#include "ui/window_memory.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace kvadrel;
using namespace kvadrel::ui;

namespace {

enum class Command { New, Open, Exit, Close };

const QString kListQuestion = QStringLiteral("Сохранить изменения в списке точек?");
const QString kResultsQuestion = QStringLiteral("Сохранить результаты пересчёта?");

// A menu caption without its Alt letter's mark.
QString Plain(const QString &caption)
{
    return QString(caption).remove(u'&');
}

} // namespace

class TestDailyWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void editedListAsksBeforeItGoes_data();
    void editedListAsksBeforeItGoes();
    void unsavedResultsAskToo();
    void nothingEditedAsksNothing();
    void undoBringsBackTheListNewEmptied();

    void captionsAsWrittenUnderC();
    void captionsInRussianUnderARussianLocale();
    void usageInTheUsersLanguage_data();
    void usageInTheUsersLanguage();

    void choicesKeptFromOneWindowToTheNext();
    void unreadableSettingsGiveTheStartState_data();
    void unreadableSettingsGiveTheStartState();
    void recentFilesInTheFileMenu();
    void userSystemListRemembered();
    void cancelledFirstUserSystemLeavesTheList();
    void dialogsOpenWhereTheyChoseLast();

    void focusStartsInTheList();
    void swapTurnsTheSidesRound();
    void copyResultsAndTheOpenStatus();
    void openStatusCountsInRussian_data();
    void openStatusCountsInRussian();
    void longStatusCutWithAnEllipsis();
    void textResultsGetTheirSuffix();
    void progressCountsOnlyLines();

private:
    Form1 *newWindow();
    void typeList(const QString &text);

    Form1 *window = nullptr;
    ScriptedDialogs *dialogs = nullptr;
    QTemporaryDir dir;
};

void TestDailyWindow::init()
{
    QLocale::setDefault(QLocale::c());
    // Every test starts as the first run of the program.
    ForgetEverything();
    window = newWindow();
}

void TestDailyWindow::cleanup()
{
    delete window;
    window = nullptr;
    ForgetEverything();
}

Form1 *TestDailyWindow::newWindow()
{
    auto d = std::make_unique<ScriptedDialogs>();
    dialogs = d.get();
    auto *w = new Form1(std::move(d));
    w->show();
    [&] { QVERIFY(QTest::qWaitForWindowExposed(w)); }();
    return w;
}

void TestDailyWindow::typeList(const QString &text)
{
    // Typed, as a user types it: the pane counts as edited.
    window->Txt1->setFocus();
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(window->Txt1, Qt::Key_Return);
        QTest::keyClicks(window->Txt1, lines[i]);
    }
    QVERIFY(window->Txt1->document()->isModified());
}

void TestDailyWindow::editedListAsksBeforeItGoes_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    for (const auto &[name, command] : {std::pair{"New", Command::New}, {"Open", Command::Open},
                                        {"Exit", Command::Exit}, {"close box", Command::Close}}) {
        QTest::addRow("%s, yes", name) << command << QMessageBox::Yes;
        QTest::addRow("%s, no", name) << command << QMessageBox::No;
        QTest::addRow("%s, cancel", name) << command << QMessageBox::Cancel;
    }
}

// New (Ctrl+N, beside Ctrl+O and Ctrl+S), Open and Exit used to empty an
// edited list without a word.
void TestDailyWindow::editedListAsksBeforeItGoes()
{
    QFETCH(Command, command);
    QFETCH(QMessageBox::StandardButton, answer);
    typeList(QStringLiteral("P1 6181234.567 7412345.678"));
    const QString saved = dir.filePath(QStringLiteral("saved-%1.txt").arg(QTest::currentDataTag()).replace(u' ', u'-'));
    const QString other = dir.filePath(QStringLiteral("other.txt"));
    WriteAll(other, "Q 1 2\r\n");
    if (answer == QMessageBox::Yes)
        dialogs->answers << saved; // Save as: the list has no file yet
    if (command == Command::Open && answer != QMessageBox::Cancel)
        dialogs->answers << other;

    ModalAnswerer answerer({answer});
    switch (command) {
    case Command::New: QTest::keyClick(window->Txt1, Qt::Key_N, Qt::ControlModifier); break;
    case Command::Open: window->mnuOpen->trigger(); break;
    case Command::Exit: window->mnuExit->trigger(); break;
    case Command::Close: window->close(); break;
    }
    QCOMPARE(answerer.shown.size(), 1);
    QCOMPARE(answerer.shown[0].text, kListQuestion);
    QCOMPARE(answerer.shown[0].preferred, QMessageBox::Yes);

    if (answer == QMessageBox::Cancel) {
        // Everything stays.
        QCOMPARE(window->Txt1->toPlainText(), "P1 6181234.567 7412345.678");
        QVERIFY(window->isVisible());
        QVERIFY(window->Txt1->document()->isModified());
        return;
    }
    if (answer == QMessageBox::Yes)
        QCOMPARE(ReadAll(saved), QByteArray("P1 6181234.567 7412345.678\r\n"));
    else
        QVERIFY(!QFile::exists(saved));
    switch (command) {
    case Command::New: QCOMPARE(window->Txt1->toPlainText(), QString()); break;
    case Command::Open: QCOMPARE(window->Txt1->toPlainText(), "Q 1 2\n"); break;
    case Command::Exit:
    case Command::Close: QVERIFY(!window->isVisible()); break;
    }
}

// A conversion's results, never saved, are work too.
void TestDailyWindow::unsavedResultsAskToo()
{
    window->Txt1->setPlainText(QStringLiteral("6543210 250000"));
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    QVERIFY(window->resultsUnsaved());
    const QString results = window->Txt2->toPlainText();
    {
        ModalAnswerer answerer({QMessageBox::Cancel});
        window->mnuClose->trigger();
        QCOMPARE(answerer.shown.size(), 1);
        QCOMPARE(answerer.shown[0].text, kResultsQuestion);
        QCOMPARE(window->Txt2->toPlainText(), results);
    }
    // Saved, they go without a question.
    const QString file = dir.filePath(QStringLiteral("results.txt"));
    dialogs->answers << file;
    window->mnuSvRez->trigger();
    QVERIFY(!window->resultsUnsaved());
    {
        ModalAnswerer none({});
        window->mnuClose->trigger();
        QCOMPARE(none.shown.size(), 0);
    }
    QCOMPARE(window->Txt2->toPlainText(), QString());
    QCOMPARE(ReadAll(file), (results + "\r\n").toUtf8());

    // A Yes whose save is cancelled keeps everything.
    window->Txt1->setPlainText(QStringLiteral("6543210 250000"));
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    ModalAnswerer yes({QMessageBox::Yes});
    dialogs->answers << QString(); // the save dialog cancelled
    window->close();
    QCOMPARE(yes.shown.size(), 1);
    QVERIFY(window->isVisible());
    QCOMPARE(window->Txt2->toPlainText(), results);
}

void TestDailyWindow::nothingEditedAsksNothing()
{
    // A list as opened, one as saved, an empty pane: nothing to lose.
    const QString file = dir.filePath(QStringLiteral("opened.txt"));
    WriteAll(file, "A 1 2\r\n");
    ModalAnswerer none({});
    window->openFile(file);
    window->mnuClose->trigger();
    typeList(QStringLiteral("B 3 4"));
    QTest::keyClick(window->Txt1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window->Txt1, Qt::Key_Delete);
    window->mnuClose->trigger();
    typeList(QStringLiteral("C 5 6"));
    dialogs->answers << dir.filePath(QStringLiteral("c.txt"));
    window->mnuSave->trigger();
    window->mnuClose->trigger();
    QCOMPARE(none.shown.size(), 0);
}

void TestDailyWindow::undoBringsBackTheListNewEmptied()
{
    typeList(QStringLiteral("P1 1 2\nP2 3 4"));
    {
        ModalAnswerer answerer({QMessageBox::No});
        QTest::keyClick(window->Txt1, Qt::Key_N, Qt::ControlModifier);
    }
    QCOMPARE(window->Txt1->toPlainText(), QString());
    QVERIFY(window->Txt1->hasFocus() || QApplication::focusWidget() == nullptr);
    QTest::keyClick(window->Txt1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window->Txt1->toPlainText(), "P1 1 2\nP2 3 4");
    // Back, it is an edited list again.
    ModalAnswerer answerer({QMessageBox::Cancel});
    window->mnuClose->trigger();
    QCOMPARE(answerer.shown.size(), 1);
    QCOMPARE(window->Txt1->toPlainText(), "P1 1 2\nP2 3 4");
}

void TestDailyWindow::captionsAsWrittenUnderC()
{
    // The program's captions, their misspellings mended; the Alt letters
    // and the shortcuts are shown beside them.
    QStringList top;
    for (const QAction *a : window->menuBar()->actions())
        top << a->text();
    QCOMPARE(top, QStringList({"&File", "F&ormat", "&Tasks", "&Help"}));
    QCOMPARE(Plain(window->mnuClose->text()), "New");
    QCOMPARE(Plain(window->mnuOpen->text()), "Open...");
    QCOMPARE(Plain(window->mnuSave->text()), "Save");
    QCOMPARE(Plain(window->mnuSvAs->text()), "Save as...");
    QCOMPARE(Plain(window->mnuSvRez->text()), "Save Results");
    QCOMPARE(window->mnuExit->text(), "E&xit");
    QCOMPARE(window->CmdExit->text(), "Exit");
    QCOMPARE(Plain(window->mnuF2->text()), "Параметры перехода между эллипсоидами");
    QCOMPARE(Plain(window->mnuGGG->text()), "gg.ggg (for ArcView)");
    QCOMPARE(window->Combo1->itemText(kFirstUserPosition), " New...");
    QCOMPARE(window->mnuMySist1->text(), "New...");
    QCOMPARE(window->mnuRun->shortcut(), QKeySequence(Qt::Key_F5));
    QCOMPARE(window->mnuSwap->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    QCOMPARE(window->mnuCopyRez->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    QCOMPARE(Plain(window->mnuRecent->title()), "Последние файлы");

    // Every item of a menu that is a word has its Alt letter, each a
    // different one within its menu.
    for (const QMenu *menu : {window->mnuFile, window->mnuF, window->mnuTools, window->mnuHelp}) {
        QSet<QChar> keys;
        for (const QAction *a : menu->actions()) {
            if (a->isSeparator())
                continue;
            const QString text = a->menu() ? a->menu()->title() : a->text();
            const qsizetype amp = text.indexOf(u'&');
            QVERIFY2(amp >= 0 && amp + 1 < text.size(), qPrintable(text));
            const QChar key = text.at(amp + 1).toLower();
            QVERIFY2(!keys.contains(key), qPrintable(text));
            keys.insert(key);
        }
    }
}

// The menus, the Exit button and the file filters were half English.
void TestDailyWindow::captionsInRussianUnderARussianLocale()
{
    QVERIFY(LoadProgramTranslations(*qApp, QLocale(QLocale::Russian, QLocale::Russia)));
    delete window;
    window = newWindow();
    QStringList top;
    for (const QAction *a : window->menuBar()->actions())
        top << a->text();
    QCOMPARE(top, QStringList({"&Файл", "Ф&ормат", "&Задачи", "&Справка"}));
    QCOMPARE(window->mnuClose->text(), "&Создать");
    QCOMPARE(window->mnuOpen->text(), "&Открыть...");
    QCOMPARE(window->mnuSvRez->text(), "Сохранить &результаты");
    QCOMPARE(window->mnuExit->text(), "В&ыход");
    QCOMPARE(window->CmdExit->text(), "Выход");
    QCOMPARE(window->fOzi->text(), "Формат &OziExplorer");
    QCOMPARE(window->Combo1->itemText(kFirstUserPosition), " Новая...");
    QCOMPARE(window->mnuMySist1->text(), "Новая...");
    window->Txt2->setPlainText(QStringLiteral("results"));
    window->mnuSvRez->trigger();
    QCOMPARE(dialogs->filters.last().section(";;", 0, 0), "Текстовый файл (*.txt)");
    QVERIFY(dialogs->filters.last().endsWith(";;Все файлы (*.*)"));
    // No caption of the menus is left in English but the names of formats
    // and receivers.
    const QRegularExpression english(QStringLiteral("\\b(?!OziExplorer|Ashtech|Trimble|ArcView|Lat|Long|X|Y|gg|mm)[A-Za-z]{2,}"));
    for (const QMenu *menu : window->menuBar()->findChildren<QMenu *>()) {
        for (const QAction *a : menu->actions()) {
            if (!a->isSeparator() && !a->text().startsWith(u"gg"))
                QVERIFY2(!english.match(Plain(a->text())).hasMatch(), qPrintable(a->text()));
        }
    }
    RemoveTranslators(); // the tests after this one read the captions as the code writes them
}

void TestDailyWindow::usageInTheUsersLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("first");
    QTest::newRow("C") << "C" << "Usage: kvadrel [--version] [--help] [--reset] [Qt options] [FILE]";
    QTest::newRow("ru_RU") << "ru_RU.UTF-8"
                           << "Использование: kvadrel [--version] [--help] [--reset] [параметры Qt] [ФАЙЛ]";
}

void TestDailyWindow::usageInTheUsersLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, first);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), locale);
    environment.insert(QStringLiteral("LANG"), locale);
    environment.remove(QStringLiteral("LANGUAGE"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(KVADREL_PROGRAM), {QStringLiteral("--help")});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);
    const QString usage = QString::fromUtf8(program.readAllStandardOutput());
    QCOMPARE(usage.section(u'\n', 0, 0), first);
    QVERIFY(usage.contains(u"--reset"));
}

// The window forgot its systems, layouts, folder and size at every start.
void TestDailyWindow::choicesKeptFromOneWindowToTheNext()
{
    window->Combo1->setCurrentIndex(k42Zone7Position);
    window->Combo2->setCurrentIndex(kWgs84Position);
    window->Combo3->setCurrentIndex(1);
    window->Combo6->setCurrentIndex(2);
    window->max1->trigger();
    window->mnuGGG->trigger();
    window->mnu_ctr_count->trigger();
    window->txtCount->setText(QStringLiteral("3"));
    window->resize(window->width() + 120, window->height() + 60);
    const QSize size = window->size();
    window->close();
    QVERIFY(!window->isVisible());
    delete window;

    window = newWindow();
    QCOMPARE(window->positionOf(window->Combo1), k42Zone7Position);
    QCOMPARE(window->positionOf(window->Combo2), kWgs84Position);
    QCOMPARE(window->Combo3->currentIndex(), 1);
    QCOMPARE(window->Combo6->currentIndex(), 2);
    QVERIFY(window->Combo6->isVisible());
    QVERIFY(window->max1->isChecked());
    QVERIFY(window->mnuGGG->isChecked());
    QVERIFY(window->mnu_ctr_count->isChecked());
    QVERIFY(window->txtCount->isVisible());
    QCOMPARE(window->txtCount->text(), "3");
    QCOMPARE(window->size(), size);
    const ConversionSettings s = window->settingsSnapshot();
    QCOMPARE(s.layoutIn, Layout::NameXYH);
    QCOMPARE(s.xyIn, XYNotation::Full);
    QCOMPARE(s.anglesOut, AnglesOut::Degrees);

    // A system beyond the lists' items stands in them again.
    const std::optional<int> gsk = FindSystem(QStringLiteral("EPSG:20914"), {});
    QVERIFY(gsk);
    WindowMemory m = window->memory();
    m.target = *gsk;
    m.datum.set = DatumSet::Gost;
    QSettings settings = RememberedSettings();
    WriteWindowMemory(settings, m);
    settings.sync();
    delete window;
    window = newWindow();
    QCOMPARE(window->positionOf(window->Combo2), *gsk);
    QCOMPARE(window->settingsSnapshot().gostDatum, true);
}

void TestDailyWindow::unreadableSettingsGiveTheStartState_data()
{
    QTest::addColumn<QByteArray>("file");
    static constexpr char kGarbage[] = "\x00\xff\xfe[[[=\n\x01\x02=\x03\n";
    QTest::newRow("garbage") << QByteArray(kGarbage, sizeof kGarbage - 1);
    QTest::newRow("wrong values") << QByteArray("[window]\nsource=no such system\ntarget=EPSG:99999\nlayoutIn=7\n"
                                                "layoutOut=-1\nanglesIn=x\nxyIn=3\nanglesOut=99\nxyOut=\n"
                                                "extraLinesShown=2\nextraLines=abc\ngeometry=@ByteArray(xyz)\n"
                                                "[datum]\nset=42\nown=1, 2\n[files]\nrecent=relative.txt\n");
    QTest::newRow("a user system") << QByteArray("[window]\nsource=\" New...\"\ntarget=New...\n");
}

void TestDailyWindow::unreadableSettingsGiveTheStartState()
{
    QFETCH(QByteArray, file);
    const ConversionSettings fresh = window->settingsSnapshot();
    const QSize freshSize = window->size();
    delete window;
    window = nullptr;
    const QString path = RememberedSettings().fileName();
    QDir().mkpath(QFileInfo(path).path());
    WriteAll(path, file);

    ModalAnswerer none({});
    window = newWindow();
    QCOMPARE(none.shown.size(), 0); // silently
    const ConversionSettings s = window->settingsSnapshot();
    QCOMPARE(s.source, fresh.source);
    QCOMPARE(s.target, fresh.target);
    QCOMPARE(s.layoutIn, fresh.layoutIn);
    QCOMPARE(s.layoutOut, fresh.layoutOut);
    QCOMPARE(s.anglesIn, fresh.anglesIn);
    QCOMPARE(s.anglesOut, fresh.anglesOut);
    QCOMPARE(s.xyIn, fresh.xyIn);
    QCOMPARE(s.xyOut, fresh.xyOut);
    QCOMPARE(s.gostDatum, false);
    QCOMPARE(window->txtCount->text(), "0");
    QVERIFY(!window->txtCount->isVisible());
    QCOMPARE(window->size(), freshSize);
    QVERIFY(window->recentFiles().isEmpty());
}

void TestDailyWindow::recentFilesInTheFileMenu()
{
    QVERIFY(!window->mnuRecent->isEnabled());
    QStringList files;
    for (int i = 1; i <= 7; ++i) {
        files.prepend(dir.filePath(QStringLiteral("list%1.txt").arg(i)));
        WriteAll(files.first(), QByteArray("P") + QByteArray::number(i) + " 1 2\r\n");
        window->openFile(files.first());
    }
    // The last five, most recent first; opening one again moves it up.
    QCOMPARE(window->recentFiles(), files.first(kRecentFileCount));
    QCOMPARE(window->mnuRecent->actions().size(), kRecentFileCount);
    QVERIFY(window->mnuRecent->actions()[2]->text().startsWith("&3 list5.txt"));
    window->mnuRecent->actions()[2]->trigger();
    QCOMPARE(window->currentFileName(), files[2]);
    QCOMPARE(window->Txt1->toPlainText(), "P5 1 2\n");
    QCOMPARE(window->recentFiles().first(), files[2]);
    // Kept for the next run.
    delete window;
    window = newWindow();
    QCOMPARE(window->recentFiles().first(), files[2]);
    QCOMPARE(window->recentFiles().size(), kRecentFileCount);
}

void TestDailyWindow::userSystemListRemembered()
{
    const QString list = dir.filePath(QStringLiteral("Мои СК.ini"));
    OnNextModal([&list](QWidget *modal) {
        auto *d = qobject_cast<MySist *>(modal);
        QVERIFY(d);
        QCOMPARE(d->listFile(), "Kvadrel06.ini"); // the first time
        Q_EMIT d->listFileChosen(list);          // as its Load does once a file is picked
        d->close();
    });
    window->Combo2->setCurrentIndex(kFirstUserPosition);
    delete window;
    window = newWindow();
    OnNextModal([&list](QWidget *modal) {
        auto *d = qobject_cast<MySist *>(modal);
        QVERIFY(d);
        QCOMPARE(d->listFile(), list);
        d->close();
    });
    window->Combo2->setCurrentIndex(kFirstUserPosition);
    QVERIFY(window->newSystemDialog());
}

// The close box of the New-system dialog defined the system all the same.
void TestDailyWindow::cancelledFirstUserSystemLeavesTheList()
{
    window->Combo2->setCurrentIndex(kWgs84Position);
    OnNextModal([](QWidget *modal) { modal->close(); });
    window->Combo2->setCurrentIndex(kFirstUserPosition);
    QCOMPARE(window->positionOf(window->Combo2), kWgs84Position);
    QVERIFY(window->Combo6->isVisible());
    QVERIFY(!window->userSystems().first);
    QCOMPARE(window->MySysState, Form1::NoUserSystem);
    QVERIFY(!window->mnuMySist1->isEnabled());
    QCOMPARE(window->Combo2->itemText(kFirstUserPosition), " New...");
    // Chosen again, the dialog comes again, and OK defines it.
    OnNextModal([](QWidget *modal) {
        auto *d = qobject_cast<MySist *>(modal);
        QVERIFY(d);
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    window->Combo2->setCurrentIndex(kFirstUserPosition);
    QCOMPARE(window->positionOf(window->Combo2), kFirstUserPosition);
    QVERIFY(window->userSystems().first);
    QVERIFY(window->mnuMySist1->isEnabled());
}

void TestDailyWindow::dialogsOpenWhereTheyChoseLast()
{
    auto inner = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs *scripted = inner.get();
    FolderRememberingDialogs remembering(std::move(inner));
    QDir(dir.path()).mkpath(QStringLiteral("lists"));
    QDir(dir.path()).mkpath(QStringLiteral("results"));
    const QString lists = dir.filePath(QStringLiteral("lists")), results = dir.filePath(QStringLiteral("results"));

    scripted->answers << lists + "/a.txt" << results + "/r.txt";
    remembering.openFile(nullptr, {}, QStringLiteral("(*.txt);;All (*.*)"), {});
    remembering.chooseSaveFile(nullptr, QStringLiteral("Text file (*.txt);;All.file (*.*)"), QStringLiteral("r"), {});
    // Each dialog in its own folder, whatever the language of its filter;
    // a proposal with a folder of its own keeps it.
    remembering.openFile(nullptr, {}, QStringLiteral("Списки точек (*.txt);;Все файлы (*.*)"), {});
    remembering.chooseSaveFile(nullptr, QStringLiteral("Текстовый файл (*.txt)"), QStringLiteral("next.txt"), {});
    remembering.chooseSaveFile(nullptr, QStringLiteral("OziExplorer (*.wpt)"), QStringLiteral("w.wpt"), {});
    remembering.openFile(nullptr, {}, QStringLiteral("(*.txt)"), dir.filePath(QStringLiteral("x.txt")));
    QCOMPARE(scripted->proposals, QStringList({QString(), "r", lists + "/", results + "/next.txt", "w.wpt",
                                               dir.filePath(QStringLiteral("x.txt"))}));
    // A cancelled dialog forgets nothing.
    remembering.openFile(nullptr, {}, QStringLiteral("(*.txt)"), {});
    QCOMPARE(scripted->proposals.last(), lists + "/");
}

// At start the keys typed went into the results.
void TestDailyWindow::focusStartsInTheList()
{
    window->activateWindow();
    QTRY_VERIFY(window->isActiveWindow());
    QTRY_COMPARE(QApplication::focusWidget(), window->Txt1);
}

void TestDailyWindow::swapTurnsTheSidesRound()
{
    window->Combo1->setCurrentIndex(k42Zone7Position);
    window->Combo3->setCurrentIndex(1);
    window->max1->trigger();
    window->Combo2->setCurrentIndex(kWgs84Position);
    window->Combo6->setCurrentIndex(2);
    window->mnuGGG->trigger();
    window->activateWindow();
    QTRY_VERIFY(window->isActiveWindow());
    QTest::keyClick(window->Txt1, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(window->positionOf(window->Combo1), kWgs84Position);
    QCOMPARE(window->positionOf(window->Combo2), k42Zone7Position);
    QVERIFY(window->Combo5->isVisible());
    QVERIFY(window->Combo4->isVisible());
    QCOMPARE(window->Combo5->currentIndex(), 2);
    QCOMPARE(window->Combo4->currentIndex(), 1);
    QVERIFY(window->mnuGGG_0->isChecked()); // degrees out become degrees in
    QVERIFY(window->MaxEnd->isChecked());
    // And back with the toolbar's button.
    QTest::mouseClick(window->tbSwap, Qt::LeftButton);
    QCOMPARE(window->positionOf(window->Combo1), k42Zone7Position);
    QCOMPARE(window->positionOf(window->Combo2), kWgs84Position);
    QVERIFY(window->max1->isChecked());
    QVERIFY(window->mnuGGG->isChecked());
}

void TestDailyWindow::copyResultsAndTheOpenStatus()
{
    const QString file = dir.filePath(QStringLiteral("three.txt"));
    WriteAll(file, "6543210 250000\r\n6543211 250001\r\n6543212 250002\r\n");
    window->openFile(file);
    QCOMPARE(window->statusText(), "Открыт файл three.txt (3 строки)");
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    QGuiApplication::clipboard()->clear();
    window->activateWindow();
    QTRY_VERIFY(window->isActiveWindow());
    QTest::keyClick(window->Txt1, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), window->Txt2->toPlainText());
    QCOMPARE(QGuiApplication::clipboard()->text().count(u'\n'), 3);
}

void TestDailyWindow::openStatusCountsInRussian_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("count");
    QTest::newRow("1") << 1 << "1 строка";
    QTest::newRow("4") << 4 << "4 строки";
    QTest::newRow("5") << 5 << "5 строк";
    QTest::newRow("11") << 11 << "11 строк";
    QTest::newRow("12") << 12 << "12 строк";
    QTest::newRow("21") << 21 << "21 строка";
    QTest::newRow("22") << 22 << "22 строки";
    QTest::newRow("111") << 111 << "111 строк";
}

void TestDailyWindow::openStatusCountsInRussian()
{
    QFETCH(int, lines);
    QFETCH(QString, count);
    QByteArray text;
    for (int i = 0; i < lines; ++i)
        text += "P" + QByteArray::number(i) + " 1 2\r\n";
    const QString file = dir.filePath(QStringLiteral("count.txt"));
    WriteAll(file, text);
    window->openFile(file);
    QCOMPARE(window->statusText(), "Открыт файл count.txt (" + count + ")");
}

// A long message was cut at the window's edge mid-word, with nothing to say so.
void TestDailyWindow::longStatusCutWithAnEllipsis()
{
    // Y in the millions of another zone, and the question about it answered No.
    window->Combo1->setCurrentIndex(k42Zone7Position);
    window->Txt1->setPlainText(QStringLiteral("6181234.567 8412345.678"));
    {
        ModalAnswerer answerer({QMessageBox::No});
        QTest::mouseClick(window->CmdStart, Qt::LeftButton);
        QCOMPARE(answerer.shown.size(), 1);
    }
    auto *label = window->findChild<QLabel *>(QStringLiteral("status"));
    QVERIFY(label);
    const QString full = window->statusText();
    QVERIFY2(full.startsWith(u"Строка 1:"), qPrintable(full));
    window->resize(window->minimumSize());
    QTRY_VERIFY(label->text() != full);
    QVERIFY(label->text().endsWith(u'…'));
    QVERIFY(full.startsWith(label->text().chopped(1)));
    QCOMPARE(label->toolTip(), full);
    QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width());
}

void TestDailyWindow::textResultsGetTheirSuffix()
{
    window->Txt1->setPlainText(QStringLiteral("6543210 250000"));
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    dialogs->answers << dir.filePath(QStringLiteral("day1"));
    window->mnuSvRez->trigger();
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("day1.txt"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("day1"))));
}

// The total counted the empty line after the last point's line end.
void TestDailyWindow::progressCountsOnlyLines()
{
    window->setBackgroundThreshold(10);
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << QStringLiteral("%1 250000").arg(6543210 + i);
    window->Txt1->setPlainText(lines.join(u'\n') + u'\n');
    auto *progress = window->findChild<QProgressBar *>(QStringLiteral("progress"));
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    QCOMPARE(progress->maximum(), 40);
    QTRY_VERIFY(!window->conversionRunning());
    QCOMPARE(progress->value(), 40);
}

QTEST_MAIN(TestDailyWindow)
#include "tst_daily_window.moc"
