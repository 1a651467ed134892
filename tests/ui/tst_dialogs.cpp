// The Ozi properties, the help window and the parameter windows, opened from
// the main window's menus and driven as a person would.

#include "on_modal.h"
#include "ui/help_window.h"
#include "scripted_dialogs.h"
#include "ui/main_window.h"
#include "ui/ozi_properties.h"
#include "ui/parameter_windows.h"
#include "text/text_files.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

using namespace kvadrel;
using namespace kvadrel::ui;

namespace {

template <typename T>
T *Find(QWidget *w, const char *name)
{
    return w->findChild<T *>(QLatin1StringView(name));
}

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void oziFirstUseAndPersistence();
    void oziCloseBoxRestoresDefaults();
    void oziChecksOfOk();
    void oziColour();
    void conversionReadsTheOziSettings();
    void waypointProposals_data();
    void waypointProposals();
    void waypointSaveFromTheWindow();
    void helpWithoutPathFile();
    void helpPathFileOfThreeLines();
    void helpBrowse();
    void shippedHelpPage();
    void parameterSets();

private:
    Form1 *window = nullptr;
    ScriptedDialogs *dialogs = nullptr;
    QTemporaryDir dir;
    QString startDir;
};

void TestDialogs::init()
{
    QLocale::setDefault(QLocale::c());
    startDir = QDir::currentPath();
    QDir::setCurrent(dir.path());
    QFile::remove(dir.filePath("Spr.pth"));
    auto d = std::make_unique<ScriptedDialogs>();
    dialogs = d.get();
    window = new Form1(std::move(d));
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

void TestDialogs::cleanup()
{
    delete window;
    QDir::setCurrent(startDir);
}

void TestDialogs::oziFirstUseAndPersistence()
{
    window->Combo2->setCurrentIndex(13);
    OnNextModal([](QWidget *modal) {
        auto *ozi = qobject_cast<FmOzi *>(modal);
        QVERIFY(ozi);
        QCOMPARE(ozi->windowTitle(), "Ozi-Properties");
        QCOMPARE(ozi->Text1->palette().color(QPalette::Window), QColor(255, 255, 0));
        QCOMPARE(ozi->Combo1->currentText(), "Над точкой");
        QCOMPARE(ozi->Combo2->currentText(), "  8");
        QVERIFY(!ozi->C_engl->isChecked());
        QTest::mouseClick(ozi->OKButton, Qt::LeftButton);
    });
    window->fOzi->trigger();
    QVERIFY(window->fOzi->isChecked());
    QCOMPARE(window->Combo2->currentIndex(), 12); // BLH(Kras)
    QCOMPARE(window->Combo6->currentIndex(), 1);
    QCOMPARE(window->Combo4->currentIndex(), 1);
    QCOMPARE(window->txtCount->text(), "0");

    OnNextModal([](QWidget *modal) {
        auto *ozi = qobject_cast<FmOzi *>(modal);
        ozi->C_engl->click();
        ozi->Combo1->setCurrentIndex(5);
        QTest::mouseClick(ozi->OKButton, Qt::LeftButton);
    });
    window->fOzi->trigger();
    QCOMPARE(window->Combo2->currentIndex(), 13); // WGS-84 for a Garmin receiver

    // Hidden by OK, the choices are there the next time.
    OnNextModal([](QWidget *modal) {
        auto *ozi = qobject_cast<FmOzi *>(modal);
        QVERIFY(ozi->C_engl->isChecked());
        QCOMPARE(ozi->Combo1->currentIndex(), 5);
        QTest::mouseClick(ozi->OKButton, Qt::LeftButton);
    });
    window->fOzi->trigger();
    QVERIFY(window->oziProperties());
}

void TestDialogs::oziCloseBoxRestoresDefaults()
{
    OnNextModal([](QWidget *modal) {
        auto *ozi = qobject_cast<FmOzi *>(modal);
        ozi->C_engl->click();
        ozi->close(); // the window's close box
    });
    window->fOzi->trigger();
    QVERIFY(!window->oziProperties());
    QCOMPARE(window->Combo2->currentIndex(), 12); // the defaults: no transliteration
    QCOMPARE(window->settingsSnapshot().waypoints.transliterate, false);

    OnNextModal([](QWidget *modal) {
        auto *ozi = qobject_cast<FmOzi *>(modal);
        QVERIFY(!ozi->C_engl->isChecked());
        QTest::mouseClick(ozi->OKButton, Qt::LeftButton);
    });
    window->fOzi->trigger();
}

void TestDialogs::oziChecksOfOk()
{
    OnNextModal([](QWidget *modal) {
        auto *ozi = qobject_cast<FmOzi *>(modal);
        ozi->Combo2->setEditText(QString());
        ozi->Combo1->setEditText(QString());
        QTest::mouseClick(ozi->OKButton, Qt::LeftButton);
    });
    window->fOzi->trigger();
    const WaypointSettings s = window->settingsSnapshot().waypoints;
    QCOMPARE(s.fontSize, "  8");
    QCOMPARE(s.placement, 0);

    OnNextModal([](QWidget *modal) {
        auto *ozi = qobject_cast<FmOzi *>(modal);
        ozi->Combo1->setEditText("7");  // a typed text selects no position
        ozi->Combo2->setEditText("9");
        QTest::mouseClick(ozi->OKButton, Qt::LeftButton);
    });
    window->fOzi->trigger();
    QCOMPARE(window->settingsSnapshot().waypoints.placement, -1);
    QCOMPARE(window->settingsSnapshot().waypoints.fontSize, "9");
}

void TestDialogs::oziColour()
{
    QList<std::optional<QColor>> picks{QColor(10, 20, 30), std::nullopt};
    window->setColourPicker([&](QWidget *, const QColor &) { return picks.takeFirst(); });
    OnNextModal([](QWidget *modal) {
        auto *ozi = qobject_cast<FmOzi *>(modal);
        QTest::mouseClick(ozi->cmdColor, Qt::LeftButton);
        QTest::mouseClick(ozi->cmdColor, Qt::LeftButton); // cancelled: unchanged
        QCOMPARE(ozi->Text1->palette().color(QPalette::Window), QColor(10, 20, 30));
        QTest::mouseClick(ozi->OKButton, Qt::LeftButton);
    });
    window->fOzi->trigger();
    QCOMPARE(window->settingsSnapshot().waypoints.backgroundColour, 10 | (20 << 8) | (30 << 16));
}

void TestDialogs::conversionReadsTheOziSettings()
{
    OnNextModal([](QWidget *modal) {
        auto *ozi = qobject_cast<FmOzi *>(modal);
        ozi->C_engl->click();
        ozi->Combo1->setCurrentIndex(5); // right-left
        QTest::mouseClick(ozi->OKButton, Qt::LeftButton);
    });
    window->fOzi->trigger();
    window->Combo1->setCurrentIndex(13);
    window->Combo5->setCurrentIndex(1);
    window->mnugms1->trigger();
    window->Txt1->setPlainText("ДОМ 55.30155 37.36 150\nСАД 55.3 37.3");
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    const QStringList lines = window->Txt2->toPlainText().split('\n');
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[4], "1,DOM     ,  55.504306 , 37.600000 ,37861.77282,  0, 1, 3,         0,     65535,"
                       "           ,2, 0,    0,   -777,   8, 0,17");
    QVERIFY(lines[5].startsWith("2,SAD     ,"));
    QCOMPARE(lines[5].split(',').at(11), "3");
}

void TestDialogs::waypointProposals_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("proposal");
    QTest::newRow("extension") << "D:\\pts\\route.txt" << "D:\\pts\\route";
    QTest::newRow("dot in a folder") << "C:\\my.data\\points.txt" << "C:\\my.data\\points";
    QTest::newRow("no dot") << "/home/u/points" << "/home/u/points";
    QTest::newRow("long first extension, no second dot") << "/home/u/list.points" << "/home/u/list.points";
    QTest::newRow("no file yet") << "" << "";
}

void TestDialogs::waypointProposals()
{
    QFETCH(QString, fileName);
    QFETCH(QString, proposal);
    QCOMPARE(ProposedWaypointFile(fileName), proposal);
}

void TestDialogs::waypointSaveFromTheWindow()
{
    const QString list = dir.filePath("route.txt");
    WriteAll(list, "P1 55.3 37.3\r\n");
    window->openFile(list);
    OnNextModal([](QWidget *modal) { QTest::mouseClick(qobject_cast<FmOzi *>(modal)->OKButton, Qt::LeftButton); });
    window->fOzi->trigger();
    window->Combo1->setCurrentIndex(12);
    window->Combo5->setCurrentIndex(1);
    window->mnugms1->trigger();
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);

    const QString wpt = dir.filePath("route.wpt");
    dialogs->answers << wpt;
    window->mnuSvRez->trigger();
    QCOMPARE(dialogs->proposals.last(), dir.filePath("route"));
    QCOMPARE(dialogs->filters.last(), "OziExplorer (*.wpt);;Text file (*.txt);;All.file (*.*)");
    const QByteArray bytes = ReadAll(wpt);
    // The Ozi dialog's defaults keep "BLH(Kras)": the file names that datum.
    QCOMPARE(window->Combo2->currentIndex(), 12);
    QVERIFY(bytes.startsWith("OziExplorer Waypoint File Version 1.1\r\nPulkovo 1942 (1)\r\nReserved 2\r\ngarmin16\r\n1,P1"));
    QVERIFY(bytes.endsWith(", 0,17\r\n\r\n")); // the list ended with a line break

    // A grid target writes the results as text, whatever the notation.
    window->Combo2->setCurrentIndex(7);
    dialogs->answers << QString();
    window->mnuSvRez->trigger();
    QCOMPARE(dialogs->filters.last(), "Text file (*.txt);;All.file (*.*)");
}

void TestDialogs::helpWithoutPathFile()
{
    OnNextModal([this](QWidget *modal) {
        auto *help = qobject_cast<FrmHelp *>(modal);
        QVERIFY(help);
        const QString page = QDir(dir.path()).filePath("HELP/Spravka.htm");
        QCOMPARE(help->windowTitle(), "СПРАВКА:  " + page);
        QCOMPARE(help->cmdBrows->toolTip(), "Вероятный путь к справке:  " + page);
        QCOMPARE(help->WebBr->source().fragment(), "Task");
        // The default page is not in this folder: the page shipped beside the
        // program stands in (as for a program started from the desktop's menu).
        QCOMPARE(help->WebBr->source().toLocalFile(),
                 QDir::cleanPath(QCoreApplication::applicationDirPath() + "/HELP/Spravka.htm"));
        QTest::mouseClick(help->CmdExit, Qt::LeftButton);
    });
    QTest::keyClick(window, Qt::Key_F1);
    QCOMPARE(ReadAll(dir.filePath("Spr.pth")), (QDir(dir.path()).filePath("HELP/Spravka.htm") + "\r\n").toUtf8());
}

void TestDialogs::helpPathFileOfThreeLines()
{
    const QString page = dir.filePath("third.htm");
    WriteAll(page, "<html><body><a name=\"Task\"></a>Задачи</body></html>");
    WriteAll(dir.filePath("Spr.pth"), ("first.htm\r\nsecond.htm\r\n" + page + "\r\n").toUtf8());
    OnNextModal([page](QWidget *modal) {
        auto *help = qobject_cast<FrmHelp *>(modal);
        QCOMPARE(help->helpPath(), page);
        QVERIFY(help->WebBr->toPlainText().contains("Задачи"));
        QTest::mouseClick(help->CmdExit, Qt::LeftButton);
    });
    window->mnuF1->trigger();
}

void TestDialogs::helpBrowse()
{
    const QString other = dir.filePath("other.htm");
    WriteAll(other, "<html><body>Другая</body></html>");
    dialogs->answers << other;
    OnNextModal([other](QWidget *modal) {
        auto *help = qobject_cast<FrmHelp *>(modal);
        QTest::mouseClick(help->cmdBrows, Qt::LeftButton);
        QCOMPARE(help->WebBr->source().toLocalFile(), other);
        QVERIFY(!help->windowTitle().contains("other.htm")); // the title keeps the path found at opening
        QTest::mouseClick(help->CmdExit, Qt::LeftButton);
    });
    window->mnuF1->trigger();
    QCOMPARE(dialogs->titles.last(), "Найдите файл справки самостоятельно:");
    QCOMPARE(dialogs->filters.last(), "Файлы *.htm (*.htm)");
    QCOMPARE(ReadAll(dir.filePath("Spr.pth")), (other + "\r\n").toUtf8());

    OnNextModal([other](QWidget *modal) {
        auto *help = qobject_cast<FrmHelp *>(modal);
        QCOMPARE(help->windowTitle(), "СПРАВКА:  " + other);
        QTest::mouseClick(help->CmdExit, Qt::LeftButton);
    });
    window->mnuF1->trigger();
}

void TestDialogs::shippedHelpPage()
{
    // The page shipped with the program, where the default path finds it.
    QDir(dir.path()).mkpath("HELP");
    QFile::copy(QStringLiteral(KVADREL_HELP_PAGE), dir.filePath("HELP/Spravka.htm"));
    OnNextModal([](QWidget *modal) {
        auto *help = qobject_cast<FrmHelp *>(modal);
        const QString text = help->WebBr->toPlainText();
        QVERIFY(text.contains("Как пересчитать список"));
        QVERIFY(text.contains("Решение ОГЗ"));
        // At the anchor of the tasks: the page is scrolled away from its top.
        QVERIFY(help->WebBr->verticalScrollBar()->value() > 0);
        QTest::mouseClick(help->CmdExit, Qt::LeftButton);
    });
    QTest::keyClick(window, Qt::Key_F1);
}

void TestDialogs::parameterSets()
{
    const QStringList toWgs{"26.3", "-132.6", "-76.3", "-0.22", "-0.4", "-0.9", "-0.12"};
    const QStringList fromWgs{"-26.3", "132.6", "76.3", "0.22", "0.4", "0.9", "0.12"};
    const auto texts = [](Param7 *p) {
        QStringList t;
        for (QLineEdit *e : p->texts) {
            t << e->text();
            if (e->isEnabled())
                return QStringList{"editable"};
        }
        return t;
    };
    OnNextModal([&](QWidget *modal) {
        auto *p = qobject_cast<Param7 *>(modal);
        QVERIFY(p);
        QVERIFY(p->Option1->isChecked());
        QCOMPARE(texts(p), toWgs);
        QTest::mouseClick(p->Option2, Qt::LeftButton);
        QCOMPARE(texts(p), fromWgs);
        OnNextModal([](QWidget *inner) {
            auto *e = qobject_cast<Param_Ell *>(inner);
            QVERIFY(e);
            QCOMPARE(e->texts[0]->text(), "Krassovsky");
            QCOMPARE(e->texts[4]->text(), "0.081813333583468");
            QTest::mouseClick(e->OKButton, Qt::LeftButton);
        });
        QTest::mouseClick(p->CmdKras, Qt::LeftButton);
        QTest::mouseClick(p->OKButton, Qt::LeftButton);
    });
    window->mnuF2->trigger();

    // Hidden by OK: the negated set is still shown.
    OnNextModal([&](QWidget *modal) {
        auto *p = qobject_cast<Param7 *>(modal);
        QVERIFY(p->Option2->isChecked());
        QCOMPARE(texts(p), fromWgs);
        p->close();
    });
    window->mnuF2->trigger();

    // Closed by its box: the start state again.
    OnNextModal([&](QWidget *modal) {
        auto *p = qobject_cast<Param7 *>(modal);
        QVERIFY(p->Option1->isChecked());
        QCOMPARE(texts(p), toWgs);
        QTest::mouseClick(p->OKButton, Qt::LeftButton);
    });
    window->mnuF2->trigger();
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
