// The main window driven as a person would: menus, lists, keys and the ">>"
// button, with the file dialogs answered by the test and the message boxes
// clicked when they show.

#include "modal_answerer.h"
#include "on_modal.h"
#include "scripted_dialogs.h"
#include "system_positions.h"
#include "translators.h"
#include "ui/application.h"
#include "ui/main_window.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace kvadrel;
using namespace kvadrel::ui;

namespace {

// Drags `file` over `pane` and drops it there, as from a file manager;
// whether the pane took the drag.
bool DropFile(QPlainTextEdit *pane, const QString &file)
{
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(file)});
    QWidget *viewport = pane->viewport();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    return true;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startState();
    void formatGroups();
    void systemLists();
    void mirroring();
    void extraLinesCount();
    void layoutFollowsTheWindow();
    void convertsThroughTheButton();
    void questionAnsweredYesAndNo();
    void invalidAngleWarns();
    void stopShowsTheLine();
    void openAndSave();
    void saveProposalsAndSaveAs();
    void saveResults();
    void failedWriteIsReported();
    void toolbarAndNew();
    void dropOpensFile();
    void tasksFromTheMenu();
    void sheetsAtEveryScaleAndCorners();
    void tooLargeFile();
    void saveAfterAnIncompleteOpen_data();
    void saveAfterAnIncompleteOpen();
    void openThenSaveKeepsEveryCharacter();
    void saveResultsWritesWhatThePaneShows();
    void statusLineStays();
    void keysRunTheCommands();
    void focusInReadingOrder();
    void tabInThePanes();
    void dropOnTheOutputPane();
    void typedSystemNameSettles_data();
    void typedSystemNameSettles();
    void desktopIntegration();
    void savesPointFiles_data();
    void savesPointFiles();
    void pointFileNeedsWgs84AndAConversion();
    void pointFileAnswersAsTheConversion();
    void opensPointFiles_data();
    void opensPointFiles();
    void malformedPointFileKeepsThePanes();
    void pointFileOfNoPoints();
    void pointFileZeroIsAPoint();

private:
    Form1 *window = nullptr;
    ScriptedDialogs *dialogs = nullptr;
    QTemporaryDir dir;
};

void TestMainWindow::init()
{
    QLocale::setDefault(QLocale::c()); // "." as the decimal separator
    auto d = std::make_unique<ScriptedDialogs>();
    dialogs = d.get();
    window = new Form1(std::move(d));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void TestMainWindow::cleanup()
{
    delete window;
    window = nullptr;
}

void TestMainWindow::startState()
{
    QCOMPARE(window->windowTitle(), "Kvadrel_07");
    QCOMPARE(window->Combo1->count(), 22);
    QCOMPARE(window->Combo1->itemText(k63C2Position), "63 (C2)");
    QCOMPARE(window->Combo1->itemText(k47Zone1Position), "  47(1)");
    QCOMPARE(window->Combo1->itemText(kFirstUserPosition), " New...");
    QCOMPARE(window->Combo1->itemText(kFirstUserPosition + 1), "Другие системы…");
    QCOMPARE(window->Combo2->count(), 22);
    QCOMPARE(window->Combo3->itemText(1), " Name; X;Y;H");
    QCOMPARE(window->Combo5->itemText(1), "Name;Lat;Long;H");
    for (QComboBox *c : {window->Combo1, window->Combo2, window->Combo3, window->Combo4})
        QCOMPARE(c->currentIndex(), 0);
    QVERIFY(!window->Combo5->isVisible());
    QVERIFY(!window->Combo6->isVisible());
    QVERIFY(window->Combo3->isVisible());
    QVERIFY(window->mnugms2->isChecked());
    QVERIFY(window->Stand->isChecked());
    QVERIFY(window->mnugms2_->isChecked());
    QVERIFY(window->MaxEnd->isChecked());
    QVERIFY(!window->mnu_ctr_count->isChecked());
    QCOMPARE(window->txtCount->text(), "0");
    QVERIFY(!window->txtCount->isVisible());
    QCOMPARE(window->Text1->text(), "доп.строк");
    QVERIFY(!window->mnuMySist1->isEnabled());
    QVERIFY(!window->mnuMySist2->isEnabled());
    QVERIFY(!window->Txt_Trap->isVisible());
    QCOMPARE(window->CmdStart->text(), ">>");
    QCOMPARE(window->CmdStart->toolTip(), "Расчет новых координат");
    QCOMPARE(window->CmdExit->toolTip(), "Закрыть программу");
    QCOMPARE(window->tbNew->objectName(), "New");
    QCOMPARE(window->tbSaveRez->toolTip(), "Сохранить результаты вычислений");
    QCOMPARE(window->mnuF1->shortcut(), QKeySequence(Qt::Key_F1));
    QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(window->NumP(), DecimalFromLocale(QLocale()));
    QCOMPARE(window->NotP(), OtherSeparator(window->NumP()));
}

void TestMainWindow::formatGroups()
{
    window->mnuGGG_0->trigger();
    QVERIFY(window->mnuGGG_0->isChecked());
    QVERIFY(!window->mnugms2->isChecked());
    window->mnuGGG_0->trigger(); // the checked item stays checked
    QVERIFY(window->mnuGGG_0->isChecked());

    window->mnuTrimble->trigger();
    QVERIFY(window->mnuTrimble->isChecked());
    QCOMPARE(window->Combo1->currentIndex(), kWgs84Position);
    QCOMPARE(window->Combo5->currentIndex(), 1);
    QCOMPARE(window->Combo3->currentIndex(), 1);
    QVERIFY(window->Combo5->isVisible());

    window->Combo1->setCurrentIndex(k63C2Position);
    window->mnuAshtech->trigger();
    QCOMPARE(window->Combo1->currentIndex(), kWgs84Position);

    window->min1->trigger();
    QVERIFY(window->min1->isChecked() && !window->Stand->isChecked() && !window->max1->isChecked());
    window->MinEnd->trigger();
    QCOMPARE(window->settingsSnapshot().xyOut, XYNotation::Short);
}

void TestMainWindow::systemLists()
{
    window->Combo1->setCurrentIndex(kM64Position); // standard notation only
    QVERIFY(!window->min1->isEnabled() && !window->max1->isEnabled());
    QVERIFY(window->Stand->isChecked());
    window->Combo1->setCurrentIndex(kKrassovskyPosition);
    QVERIFY(window->Combo5->isVisible() && !window->Combo3->isVisible());
    QVERIFY(!window->mnuOGZ->isEnabled());
    QVERIFY(window->min1->isEnabled());
    window->Combo1->setCurrentIndex(k47Zone3Position);
    QVERIFY(!window->min1->isEnabled());
    QVERIFY(window->mnuOGZ->isEnabled());

    window->Combo2->setCurrentIndex(k47Zone1Position);
    QVERIFY(!window->MinEnd->isEnabled() && !window->MaxEnd->isEnabled());
    QVERIFY(window->StandEnd->isChecked());
    window->Combo2->setCurrentIndex(k42Zone7Position);
    QVERIFY(window->MinEnd->isEnabled() && window->MaxEnd->isEnabled());
    QVERIFY(window->MaxEnd->isChecked());
    window->Combo2->setCurrentIndex(kWgs84Position);
    QVERIFY(window->Combo6->isVisible() && !window->Combo4->isVisible());
}

void TestMainWindow::mirroring()
{
    window->Combo3->setCurrentIndex(2);
    QCOMPARE(window->Combo5->currentIndex(), 2);
    window->Combo5->setCurrentIndex(1);
    QCOMPARE(window->Combo3->currentIndex(), 1);
    window->Combo6->setCurrentIndex(1);
    QCOMPARE(window->Combo4->currentIndex(), 1);
    window->Combo4->setCurrentIndex(2);
    QCOMPARE(window->Combo6->currentIndex(), 2);
}

void TestMainWindow::extraLinesCount()
{
    window->mnu_ctr_count->trigger();
    QVERIFY(window->txtCount->isVisible() && window->Text1->isVisible());
    window->txtCount->clear();
    QTest::keyClicks(window->txtCount, "123");
    QCOMPARE(window->txtCount->text(), "12");
    QTest::keyClick(window->txtCount, Qt::Key_Backspace);
    QTest::keyClick(window->txtCount, Qt::Key_A);
    QCOMPARE(window->txtCount->text(), "1");
    QTest::keyClick(window->txtCount, Qt::Key_Backspace);
    QTest::keyClicks(window->txtCount, "3");
    window->mnu_ctr_count->trigger();
    QVERIFY(!window->txtCount->isVisible());

    // The hidden count still adds its empty lines.
    window->Txt1->setPlainText("6543210 250000");
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    QCOMPARE(window->Txt2->toPlainText(), "6543210.000\t2250000.000 \t0.000 \n\n\n");
}

void TestMainWindow::layoutFollowsTheWindow()
{
    for (const QSize size : {QSize(700, 300), QSize(1300, 700)}) {
        window->resize(size);
        QTest::qWait(20);
        const MainLayout &l = window->layoutTwips();
        const auto px = [&](int twips) { return window->toPixels(twips); };
        QCOMPARE(window->Txt1->geometry(), QRect(px(l.Txt1.left), px(l.Txt1.top), px(l.Txt1.width), px(l.Txt1.height)));
        QCOMPARE(window->Txt2->x(), px(l.CmdStart.left + 570));
        QCOMPARE(window->Txt2->width(), window->Txt1->width());
        QCOMPARE(window->Txt_Trap->geometry(), window->Txt2->geometry());
        QCOMPARE(window->CmdStart->y(), px(580));
        QCOMPARE(window->CmdStart->height(), px(l.Txt1.height - 200));
        QCOMPARE(window->Combo2->x(), px(l.Txt2.left + 500));
        QCOMPARE(window->Combo4->x(), window->Combo6->x());
        // Everything stays inside the window.
        const QWidget *central = window->centralWidget();
        QVERIFY(window->CmdExit->geometry().bottom() <= central->height());
        QVERIFY(window->Txt2->geometry().right() <= central->width());
    }
}

void TestMainWindow::convertsThroughTheButton()
{
    window->Combo1->setCurrentIndex(k42Zone7Position);
    window->Combo2->setCurrentIndex(kWgs84Position);
    window->Combo3->setCurrentIndex(1);
    window->Combo6->setCurrentIndex(1);
    window->Txt1->setFocus();
    QTest::keyClicks(window->Txt1, "P1 6181234.567 7412345.678 150");
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    QCOMPARE(window->Txt2->toPlainText(), "P1\t55°44'44.45431\t37°36'08.63335\t162.184 ");
    QCOMPARE(window->statusText(), "Пересчитано точек: 1");
}

void TestMainWindow::questionAnsweredYesAndNo()
{
    window->Txt1->setPlainText("6543210 4250000\n6543211 2250000");
    {
        ModalAnswerer answerer({QMessageBox::Yes});
        QTest::mouseClick(window->CmdStart, Qt::LeftButton);
        QCOMPARE(answerer.shown.size(), 1);
        QCOMPARE(answerer.shown[0].title, "Внимание!");
        QCOMPARE(answerer.shown[0].text, "Ошибка в выборе исходной системы координат.\nНадо 63(C4).\nПродолжить вычисления?");
        QCOMPARE(answerer.shown[0].icon, QMessageBox::NoIcon);
    }
    QCOMPARE(window->Txt2->toPlainText(), "6543210.000\t2250000.000 \t0.000 \n6543211.000\t2250000.000 \t0.000 ");
    {
        ModalAnswerer answerer({QMessageBox::No});
        QTest::mouseClick(window->CmdStart, Qt::LeftButton);
        QCOMPARE(answerer.shown.size(), 1);
    }
    QCOMPARE(window->Txt2->toPlainText(), QString());
    // The reason ends with its own full stop: no second one.
    QCOMPARE(window->statusText(), "Строка 1: ответ «Нет» на вопрос: Ошибка в выборе исходной системы координат. "
                                   "Надо 63(C4). Пересчитано точек: 0");
}

void TestMainWindow::invalidAngleWarns()
{
    window->Combo1->setCurrentIndex(kKrassovskyPosition);
    window->Combo2->setCurrentIndex(kKrassovskyPosition);
    window->Txt1->setPlainText("55 45 0 37 30 0\n55 60 0 37 30 0");
    ModalAnswerer answerer({QMessageBox::Ok});
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    QCOMPARE(answerer.shown.size(), 1);
    QCOMPARE(answerer.shown[0].title, "Ай-ай-ай");
    QCOMPARE(answerer.shown[0].text, "Встречено недопустимое значение");
    QCOMPARE(answerer.shown[0].icon, QMessageBox::Warning);
    QCOMPARE(window->Txt2->toPlainText(), "55°45'00.00000\t37°30'00.00000\t0.000 \n");
}

void TestMainWindow::stopShowsTheLine()
{
    window->Txt1->setPlainText("6543210 250000\n\n1-2 3\n6543211 250000");
    window->Txt1->moveCursor(QTextCursor::Start);
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    QCOMPARE(window->statusText(), "Строка 3: «1-2» не является числом. Пересчитано точек: 1");
    QCOMPARE(window->Txt1->textCursor().blockNumber(), 2);
    QCOMPARE(window->Txt2->toPlainText(), "6543210.000\t2250000.000 \t0.000 \n\n");
}

void TestMainWindow::openAndSave()
{
    // Windows-1251 with tabs and LF line ends.
    const QString cp = dir.filePath("cp1251.txt");
    WriteAll(cp, "\xC4\xEE\xEC\t6543210\t250000\nP2 6543211 250000");
    dialogs->answers << cp;
    window->mnuOpen->trigger();
    QCOMPARE(dialogs->filters.last(),
             "(*.txt);;GPX, KML, GeoJSON, CSV, OziExplorer (*.gpx *.kml *.geojson *.json *.geojsonl *.geojsons "
             "*.csv *.wpt *.plt *.rte);;All (*.*)");
    QCOMPARE(window->windowTitle(), "Kvadrel07 : cp1251.txt");
    QCOMPARE(window->Txt1->toPlainText(), "Дом  6543210  250000\nP2 6543211 250000\n");
    window->mnuSave->trigger();
    // Its own lines back, then one more empty line.
    QCOMPARE(ReadAll(cp), QByteArray("\xC4\xEE\xEC  6543210  250000\r\nP2 6543211 250000\r\n\r\n"));

    // A UTF-8 file is saved as UTF-8.
    const QString utf = dir.filePath("utf8.txt");
    WriteAll(utf, "\xEF\xBB\xBFЖук 1 2\r\n");
    window->openFile(utf);
    QCOMPARE(window->Txt1->toPlainText(), "Жук 1 2\n");
    window->mnuSave->trigger();
    QCOMPARE(ReadAll(utf), QByteArray("Жук 1 2\r\n\r\n"));

    // A character that Windows-1251 cannot hold keeps the file UTF-8.
    window->openFile(cp);
    window->Txt1->setPlainText("Ĝ 1 2");
    window->mnuSave->trigger();
    QCOMPARE(ReadAll(cp), QByteArray("Ĝ 1 2\r\n"));

    // A file that cannot be opened is reported.
    ModalAnswerer answerer({QMessageBox::Ok});
    window->openFile(dir.filePath("missing.txt"));
    QCOMPARE(answerer.shown.size(), 1);
    QCOMPARE(answerer.shown[0].title, "Ай-ай-ай...");
    QVERIFY(answerer.shown[0].text.contains("missing.txt"));
}

void TestMainWindow::saveProposalsAndSaveAs()
{
    window->Txt1->setPlainText("\n\nP12;55.45;37.37\nP13 1 2");
    dialogs->answers << QString(); // cancelled: nothing changes
    window->mnuSave->trigger();
    QCOMPARE(dialogs->proposals.last(), "P12.txt");
    QCOMPARE(dialogs->filters.last(), "(*.*);;Текстовый файл (*.txt)");
    QCOMPARE(window->currentFileName(), QString());

    window->Txt1->setPlainText(";a b");
    window->mnuSave->trigger();
    QCOMPARE(dialogs->proposals.last(), QString());

    window->Txt1->setPlainText("Точка_1 5.0 6.0");
    const QString path = dir.filePath("Точка_1.txt");
    dialogs->answers << path;
    window->mnuSave->trigger();
    QCOMPARE(dialogs->proposals.last(), "Точка_1.txt");
    QCOMPARE(window->windowTitle(), "XY/XY : Точка_1.txt");
    QCOMPARE(window->currentFileName(), path);
    QCOMPARE(ReadAll(path), QByteArray("\xD2\xEE\xF7\xEA\xE0_1 5.0 6.0\r\n"));

    // Save as proposes the current file.
    dialogs->answers << QString();
    window->mnuSvAs->trigger();
    QCOMPARE(dialogs->proposals.last(), path);
}

void TestMainWindow::saveResults()
{
    window->Txt1->setPlainText("Дом 6543210 250000");
    window->Combo3->setCurrentIndex(1);
    window->Combo4->setCurrentIndex(1);
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    const QString path = dir.filePath("results.txt");
    dialogs->answers << path;
    window->mnuSvRez->trigger();
    QCOMPARE(dialogs->filters.last(),
             "Text file (*.txt);;GPX (*.gpx);;KML (*.kml);;GeoJSON (*.geojson);;CSV (*.csv);;"
             "Трек OziExplorer (*.plt);;Маршрут OziExplorer (*.rte);;All.file (*.*)");
    QCOMPARE(ReadAll(path), QByteArray("\xC4\xEE\xEC\t6543210.000\t2250000.000 \t0.000 \r\n"));
}

void TestMainWindow::failedWriteIsReported()
{
    const QString existing = dir.filePath("keep.txt");
    WriteAll(existing, "old");
    window->Txt1->setPlainText("new");
    dialogs->answers << dir.filePath("no/such/folder/list.txt");
    ModalAnswerer answerer({QMessageBox::Ok});
    window->mnuSvAs->trigger();
    QCOMPARE(answerer.shown.size(), 1);
    QCOMPARE(answerer.shown[0].title, "Ай-ай-ай...");
    QVERIFY(answerer.shown[0].text.contains("list.txt"));
    QCOMPARE(ReadAll(existing), QByteArray("old"));
}

void TestMainWindow::toolbarAndNew()
{
    const QString file = dir.filePath("tb.txt");
    WriteAll(file, "A 1 2\r\n");
    dialogs->answers << file;
    QTest::mouseClick(window->tbOpen, Qt::LeftButton);
    QCOMPARE(window->Txt1->toPlainText(), "A 1 2\n");
    QCOMPARE(window->currentFileName(), file);

    window->Txt2->setPlainText("x");
    QTest::mouseClick(window->tbNew, Qt::LeftButton);
    QCOMPARE(window->Txt1->toPlainText(), QString());
    QCOMPARE(window->Txt2->toPlainText(), QString());
    QCOMPARE(window->windowTitle(), "Kvadrel_07");
    QCOMPARE(window->currentFileName(), QString());
}

void TestMainWindow::dropOpensFile()
{
    const QString file = dir.filePath("dropped.txt");
    WriteAll(file, "B 3 4\n");
    QVERIFY(DropFile(window->Txt1, file));
    QCOMPARE(window->Txt1->toPlainText(), "B 3 4\n");
    QCOMPARE(window->windowTitle(), "Kvadrel07 : dropped.txt");
}

void TestMainWindow::tasksFromTheMenu()
{
    window->Combo1->setCurrentIndex(k42Zone7Position);
    window->Combo2->setCurrentIndex(k63P2Position);
    window->Combo3->setCurrentIndex(1);
    window->Combo4->setCurrentIndex(1);
    window->Txt1->setPlainText("P1 6181234.567 7412345.678 150");
    window->tr200->trigger();
    QVERIFY(window->Txt_Trap->isVisible());
    QCOMPARE(window->Txt_Trap->toPlainText(), "P1; N-37-II\n");
    QCOMPARE(window->Txt2->toPlainText(), "P1\t55.4444338068\t37.3615285252\t150.000 ");
    QCOMPARE(window->Combo2->currentIndex(), k63P2Position); // the target is restored
    QVERIFY(window->mnugms1_->isChecked());      // the notation stays packed
    window->tr50->trigger();
    QCOMPARE(window->Txt_Trap->toPlainText(), "P1; N-37-4\n");

    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    QVERIFY(!window->Txt_Trap->isVisible());
    window->tr200->trigger();
    window->Txt1->setPlainText("A 0 0\nB 30 40");
    window->mnuOGZ->trigger();
    QVERIFY(!window->Txt_Trap->isVisible());
    QCOMPARE(window->Txt2->toPlainText(), "A-B\t53°07'48.4\t050.000\n");
    QCOMPARE(window->statusText(), "Пересчитано точек: 1");
    window->Txt1->setPlainText("P1 6181234.567 7412345.678 150");
    window->tr200->trigger();
    QVERIFY(window->Txt_Trap->isVisible());
    {
        ModalAnswerer answerer({QMessageBox::No}); // the results go unsaved
        window->mnuClose->trigger();
        QCOMPARE(answerer.shown.size(), 1);
    }
    QVERIFY(!window->Txt_Trap->isVisible());
}

void TestMainWindow::sheetsAtEveryScaleAndCorners()
{
    // The submenu lists the nine scales in order, the two first offered
    // under their old names.
    QStringList items;
    for (QAction *a : window->mnuTrap->actions())
        items << a->text();
    QCOMPARE(items, QStringList({"1:1 000 000", "1:500 000", "1:200 000", "1:100 000", "1:50 000", "1:25 000",
                                 "1:10 000", "1:5 000", "1:2 000"}));
    QCOMPARE(window->mnuTrap->actions()[2], window->tr200);
    QCOMPARE(window->mnuTrap->actions()[3], window->tr50);

    window->Combo1->setCurrentIndex(k42Zone7Position);
    window->Combo3->setCurrentIndex(1);
    window->Combo4->setCurrentIndex(1);
    window->Txt1->setPlainText("P1 6181234.567 7412345.678 150");
    window->mnuTrap->actions()[8]->trigger();
    QCOMPARE(window->Txt_Trap->toPlainText(), "P1; N-37-4-(196-б)\n");
    window->mnuTrap->actions()[0]->trigger();
    QCOMPARE(window->Txt_Trap->toPlainText(), "P1; N-37\n");

    // The corners of a sheet as points of the target, in its notation.
    window->Combo2->setCurrentIndex(kKrassovskyPosition);
    window->mnuGGG->trigger(); // decimal degrees out
    window->Txt1->setPlainText("N-37-4");
    window->mnuCorners->trigger();
    QVERIFY(!window->Txt_Trap->isVisible());
    QCOMPARE(window->Txt2->toPlainText(), "N-37-4:NW\t56.0000000\t37.5000000\t0.000 \n"
                                          "N-37-4:NE\t56.0000000\t38.0000000\t0.000 \n"
                                          "N-37-4:SE\t55.6666667\t38.0000000\t0.000 \n"
                                          "N-37-4:SW\t55.6666667\t37.5000000\t0.000 ");
    QCOMPARE(window->statusText(), "Пересчитано точек: 4");
    window->Txt1->setPlainText("N-37-4\nN-99");
    window->mnuCorners->trigger();
    QCOMPARE(window->statusText(), "Строка 2: «N-99» не является названием листа: нет колонны «99» (колонны 1–60). Пересчитано точек: 4");
}

void TestMainWindow::tooLargeFile()
{
    const QString file = dir.filePath("large.txt");
    WriteAll(file, "6543210 250000\r\n6543211 250000\r\n6543212 250000\r\n");
    window->setPaneCapacity(40); // the first two lines and part of the third
    ModalAnswerer answerer({QMessageBox::Ok});
    window->openFile(file);
    QCOMPARE(answerer.shown.size(), 1);
    QCOMPARE(answerer.shown[0].title, "Ай-ай-ай...");
    QCOMPARE(answerer.shown[0].text, " Слишком большой файл");
    QCOMPARE(window->Txt1->toPlainText(), "6543210 250000\n6543211 250000\n");
}

void TestMainWindow::saveAfterAnIncompleteOpen_data()
{
    QTest::addColumn<QByteArray>("contents"); // empty: no such file
    QTest::addColumn<int>("capacity");
    QTest::newRow("missing") << QByteArray() << 100;
    QTest::newRow("too large") << QByteArray("6543210 250000\r\n6543211 250000\r\n6543212 250000\r\n") << 40;
}

void TestMainWindow::saveAfterAnIncompleteOpen()
{
    // Save never writes what the pane holds over a file it holds only part
    // of, or nothing of: it asks for a name, proposing the file's.
    QFETCH(QByteArray, contents);
    QFETCH(int, capacity);
    const QString file = dir.filePath("list.txt");
    if (!contents.isEmpty())
        WriteAll(file, contents);
    window->setPaneCapacity(capacity);
    {
        ModalAnswerer answerer({QMessageBox::Ok});
        window->openFile(file);
        QCOMPARE(answerer.shown.size(), 1);
    }
    dialogs->answers << QString(); // cancelled
    window->mnuSave->trigger();
    QCOMPARE(dialogs->proposals, QStringList{file});
    QCOMPARE(QFileInfo::exists(file), !contents.isEmpty());
    if (!contents.isEmpty())
        QCOMPARE(ReadAll(file), contents);

    // Saved under a new name, the list is that file's from then on.
    const QString copy = dir.filePath("copy.txt");
    dialogs->answers << copy;
    window->mnuSave->trigger();
    QCOMPARE(window->currentFileName(), copy);
    window->Txt1->setPlainText("A 1 2");
    window->mnuSave->trigger();
    QCOMPARE(dialogs->proposals.size(), 2);
    QCOMPARE(ReadAll(copy), QByteArray("A 1 2\r\n"));
    if (!contents.isEmpty())
        QCOMPARE(ReadAll(file), contents);
}

void TestMainWindow::openThenSaveKeepsEveryCharacter()
{
    // No-break spaces, the Unicode line and paragraph separators' cousins and
    // zero-width characters are part of the text: only the documented
    // changes remain (CR LF line ends, tabs as two blanks, one more CR LF).
    const QString file = dir.filePath("unicode.txt");
    const QString text = QString::fromUtf8("Дом\u00A01 2\u20283 4\u202F5\u200B6\t7\r\nP\u20092 1 2\n");
    WriteAll(file, text.toUtf8());
    window->openFile(file);
    window->mnuSave->trigger();
    QCOMPARE(QString::fromUtf8(ReadAll(file)),
             QString::fromUtf8("Дом\u00A01 2\u20283 4\u202F5\u200B6  7\r\nP\u20092 1 2\r\n\r\n"));
}

void TestMainWindow::saveResultsWritesWhatThePaneShows()
{
    // After a sheet task, the sheet names.
    window->Combo1->setCurrentIndex(k42Zone7Position);
    window->Combo3->setCurrentIndex(1);
    window->Combo4->setCurrentIndex(1);
    window->Txt1->setPlainText("P1 6181234.567 7412345.678 150");
    window->tr200->trigger();
    QVERIFY(window->Txt_Trap->isVisible());
    const QString sheets = dir.filePath("sheets.txt");
    dialogs->answers << sheets;
    window->mnuSvRez->trigger();
    QCOMPARE(ReadAll(sheets), QByteArray("P1; N-37-II\r\n\r\n"));
    QCOMPARE(window->statusText(), "Сохранено: sheets.txt");

    // A waypoint file chosen without an extension gets ".wpt".
    OnNextModal([](QWidget *modal) {
        auto *ozi = qobject_cast<FmOzi *>(modal);
        QVERIFY(ozi);
        QTest::mouseClick(ozi->OKButton, Qt::LeftButton);
    });
    window->fOzi->trigger();
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    QVERIFY(!window->Txt_Trap->isVisible());
    dialogs->answers << dir.filePath("points");
    window->mnuSvRez->trigger();
    QCOMPARE(dialogs->suffixes.last(), "wpt");
    QVERIFY(ReadAll(dir.filePath("points.wpt")).startsWith("OziExplorer Waypoint File Version 1.1\r\n"));
    QCOMPARE(window->statusText(), "Сохранено: points.wpt");

    // Save and Save as say so too.
    dialogs->answers << dir.filePath("list.txt");
    window->mnuSvAs->trigger();
    QCOMPARE(window->statusText(), "Сохранено: list.txt");
    window->mnuClose->trigger();
    QCOMPARE(window->statusText(), QString());
    window->Txt1->setPlainText("B 1 2");
    dialogs->answers << dir.filePath("b.txt");
    window->mnuSave->trigger();
    QCOMPARE(window->statusText(), "Сохранено: b.txt");
}

void TestMainWindow::statusLineStays()
{
    window->Txt1->setPlainText("6543210 250000");
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    QCOMPARE(window->statusText(), "Пересчитано точек: 1");
    // Opening a menu and moving over its items leaves it.
    QMenu *menu = window->mnuFile;
    menu->popup(window->mapToGlobal(QPoint(0, 0)));
    QTRY_VERIFY(menu->isVisible());
    for (QAction *a : menu->actions()) {
        if (!a->isSeparator())
            QTest::mouseMove(menu, menu->actionGeometry(a).center());
    }
    menu->hide();
    QCOMPARE(window->statusText(), "Пересчитано точек: 1");
    QVERIFY(window->findChild<QLabel *>("status")->isVisible());
    // New starts afresh.
    ModalAnswerer answerer({QMessageBox::No});
    window->mnuClose->trigger();
    QCOMPARE(window->statusText(), QString());
}

void TestMainWindow::keysRunTheCommands()
{
    window->activateWindow();
    QTRY_VERIFY(window->isActiveWindow());
    window->Txt1->setFocus();
    window->Txt1->setPlainText("6543210 250000");
    QTest::keyClick(window->Txt1, Qt::Key_F5);
    QCOMPARE(window->Txt2->toPlainText(), "6543210.000\t2250000.000 \t0.000 ");
    window->Txt2->clear();
    QTest::keyClick(window->Txt1, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(window->Txt2->toPlainText(), "6543210.000\t2250000.000 \t0.000 ");
    QCOMPARE(window->Txt1->toPlainText(), "6543210 250000"); // no line break typed
    window->Txt2->clear();
    QTest::keyClick(window->Txt1, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    QCOMPARE(window->Txt2->toPlainText(), "6543210.000\t2250000.000 \t0.000 ");

    // Ctrl+O, Ctrl+S, Ctrl+N.
    const QString file = dir.filePath("keys.txt");
    WriteAll(file, "K 1 2\r\n");
    dialogs->answers << file;
    {
        ModalAnswerer answerer({QMessageBox::No}); // the results of the runs above go unsaved
        QTest::keyClick(window->Txt1, Qt::Key_O, Qt::ControlModifier);
    }
    QCOMPARE(window->currentFileName(), file);
    window->activateWindow(); // again, once the question has gone
    QTRY_VERIFY(window->isActiveWindow());
    window->Txt1->setPlainText("K 3 4");
    QTest::keyClick(window->Txt1, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(ReadAll(file), QByteArray("K 3 4\r\n"));
    QTest::keyClick(window->Txt1, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(window->Txt1->toPlainText(), QString());
    QCOMPARE(window->currentFileName(), QString());

    // Every top menu has its Alt key, each a different one.
    QSet<QChar> keys;
    for (const QAction *a : window->menuBar()->actions()) {
        const qsizetype amp = a->text().indexOf(u'&');
        QVERIFY2(amp >= 0 && amp + 1 < a->text().size(), qPrintable(a->text()));
        keys.insert(a->text().at(amp + 1).toLower());
    }
    QCOMPARE(keys.size(), window->menuBar()->actions().size());
}

void TestMainWindow::focusInReadingOrder()
{
    window->activateWindow();
    QTRY_VERIFY(window->isActiveWindow());
    window->Combo1->setFocus();
    QTRY_VERIFY(window->Combo1->hasFocus());
    const QList<QWidget *> order{window->Combo1, window->Combo3, window->Txt1, window->CmdStart,
                                 window->Combo2, window->Combo4, window->Txt2};
    for (qsizetype i = 1; i < order.size(); ++i) {
        QWidget *from = QApplication::focusWidget();
        // TAB from a list, Ctrl+Tab from a pane.
        const bool pane = qobject_cast<QPlainTextEdit *>(from) != nullptr;
        QTest::keyClick(from, Qt::Key_Tab, pane ? Qt::ControlModifier : Qt::NoModifier);
        QWidget *now = QApplication::focusWidget();
        QVERIFY2(now == order[i] || now->focusProxy() == order[i] || now->parentWidget() == order[i],
                 qPrintable(QStringLiteral("after %1: %2, not %3")
                                .arg(order[i - 1]->objectName(), now->objectName(), order[i]->objectName())));
    }
    // The geodetic lists take the place of the grid ones.
    window->Combo1->setCurrentIndex(kWgs84Position);
    window->Combo1->setFocus();
    QTest::keyClick(window->Combo1, Qt::Key_Tab);
    QVERIFY(window->Combo5->hasFocus());
    // Back again with Ctrl+Shift+Tab out of the input pane.
    window->Txt1->setFocus();
    QTest::keyClick(window->Txt1, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(window->Combo5->hasFocus());
}

void TestMainWindow::tabInThePanes()
{
    window->activateWindow();
    QTRY_VERIFY(window->isActiveWindow());
    window->Txt1->setFocus();
    QTest::keyClicks(window->Txt1, "P1");
    QTest::keyClick(window->Txt1, Qt::Key_Tab);
    QTest::keyClicks(window->Txt1, "6543210");
    QCOMPARE(window->Txt1->toPlainText(), "P1\t6543210");
    QVERIFY(window->Txt1->hasFocus());
    QTest::keyClick(window->Txt1, Qt::Key_Tab, Qt::ControlModifier);
    QVERIFY(window->CmdStart->hasFocus());
    QCOMPARE(window->Txt1->toPlainText(), "P1\t6543210");
}

void TestMainWindow::dropOnTheOutputPane()
{
    window->Txt1->setPlainText("old");
    window->Txt2->setPlainText("results");
    const QString file = dir.filePath("dropped on results.txt");
    WriteAll(file, "C 5 6\n");
    QVERIFY(DropFile(window->Txt2, file));
    QCOMPARE(window->Txt1->toPlainText(), "C 5 6\n");
    QCOMPARE(window->Txt2->toPlainText(), QString()); // no address typed into the results
    QCOMPARE(window->currentFileName(), file);
}

void TestMainWindow::typedSystemNameSettles_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("position"); // where the list stands after leaving it
    QTest::newRow("names nothing") << "zzz" << k42Zone7Position;
    QTest::newRow("an item, other case") << "wgs-84" << kWgs84Position;
    QTest::newRow("an item") << "M64" << kM64Position;
    QTest::newRow("empty") << "" << k42Zone7Position;
}

void TestMainWindow::typedSystemNameSettles()
{
    QFETCH(QString, typed);
    QFETCH(int, position);
    window->activateWindow();
    QTRY_VERIFY(window->isActiveWindow());
    window->Combo1->setCurrentIndex(k42Zone7Position);
    window->Combo1->setFocus();
    window->Combo1->lineEdit()->selectAll();
    QTest::keyClick(window->Combo1, Qt::Key_Backspace);
    QTest::keyClicks(window->Combo1, typed);
    QCOMPARE(window->Combo1->currentText(), typed);
    window->Txt1->setFocus(); // the list loses the focus
    QTRY_VERIFY(window->Txt1->hasFocus());
    QCOMPARE(window->Combo1->currentIndex(), position);
    QCOMPARE(window->Combo1->currentText(), window->Combo1->itemText(position));
    QCOMPARE(window->settingsSnapshot().source, position);
}

void TestMainWindow::desktopIntegration()
{
    SetUpApplication(*qApp);
    QCOMPARE(QGuiApplication::desktopFileName(), QString::fromLatin1(kDesktopFileName));
    // The icon is the program's own, drawn at the sizes a desktop asks for.
    for (int size : {16, 48, 256}) {
        const QPixmap icon = window->windowIcon().pixmap(size);
        QVERIFY2(!icon.isNull() && icon.width() >= size, "Qt's SVG icon plugin is needed (libqt6svg6)");
    }
    // "kvadrel FILE" opens FILE, as "Open with" on the desktop does.
    QCOMPARE(FileArgument({"kvadrel", "/home/u/points.txt"}), "/home/u/points.txt");
    QCOMPARE(FileArgument({"kvadrel", "--", "-points.txt"}), "-points.txt");
    QCOMPARE(FileArgument({"kvadrel", "-x", "a.txt", "b.txt"}), "a.txt");
    QCOMPARE(FileArgument({"kvadrel"}), QString());
    // The desktop entry passes the file and offers itself for text files.
    QFile entry(KVADREL_DESKTOP_ENTRY);
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QByteArray lines = entry.readAll();
    QVERIFY(lines.contains("\nExec=kvadrel %f\n"));
    // ... and for the point files it opens.
    QVERIFY(lines.contains("\nMimeType=text/plain;application/gpx+xml;application/vnd.google-earth.kml+xml;"
                           "application/geo+json;text/csv;\n"));
    RemoveTranslators(); // the tests after this one read the captions as the code writes them
}

void TestMainWindow::savesPointFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("written"); // the file's name
    QTest::addColumn<QByteArray>("begins");

    const QByteArray gpx = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<gpx ";
    QTest::newRow("GPX by its filter") << "points" << "GPX (*.gpx)" << "points.gpx" << gpx;
    QTest::newRow("GPX by its extension") << "points.gpx" << "All.file (*.*)" << "points.gpx" << gpx;
    QTest::newRow("the extension over the filter") << "p.kml" << "GPX (*.gpx)" << "p.kml"
                                                   << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<kml ");
    QTest::newRow("GeoJSON") << "p" << "GeoJSON (*.geojson)" << "p.geojson"
                             << QByteArray("{\"type\":\"FeatureCollection\",\"features\":[\r\n{");
    QTest::newRow("CSV") << "p.csv" << "Text file (*.txt)" << "p.csv"
                         << QByteArray("name,lat,lon,h\r\n\xD0\x94\xD0\xBE\xD0\xBC,55.745681752,37.602398152,162.184\r\n");
    QTest::newRow("text stays text") << "p.txt" << "GPX (*.gpx)" << "p.txt"
                                     << QByteArray("\xC4\xEE\xEC\t55\xB0" "44'44.45431");
}

void TestMainWindow::savesPointFiles()
{
    // The file is chosen by its extension, else by the filter; the points are
    // the conversion's, in UTF-8, however the list shows them.
    QFETCH(QString, name);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    QFETCH(QByteArray, begins);
    window->Combo1->setCurrentIndex(k42Zone7Position);
    window->Combo2->setCurrentIndex(kWgs84Position);
    window->Combo3->setCurrentIndex(1);
    window->Combo4->setCurrentIndex(1);
    window->Txt1->setPlainText("Дом 6181234.567 7412345.678 150");
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    dialogs->answers << dir.filePath(name);
    dialogs->chosenFilters << filter;
    window->mnuSvRez->trigger();
    const QByteArray bytes = ReadAll(dir.filePath(written));
    QVERIFY2(bytes.startsWith(begins), bytes.constData());
    QCOMPARE(window->statusText(), "Сохранено: " + written);
}

void TestMainWindow::pointFileNeedsWgs84AndAConversion()
{
    window->Combo1->setCurrentIndex(k42Zone7Position);
    window->Combo2->setCurrentIndex(kKrassovskyPosition);
    window->Txt1->setPlainText("6181234.567 7412345.678 150");
    const QString path = dir.filePath("p.gpx");

    // Before any conversion there are no points to write.
    dialogs->answers << path;
    {
        ModalAnswerer answerer({QMessageBox::Ok});
        window->mnuSvRez->trigger();
        QCOMPARE(answerer.shown.size(), 1);
        QCOMPARE(answerer.shown[0].text, "Файл GPX пишется из результатов пересчёта: сначала нажмите «>>»");
    }
    // A GPX of another datum would put every point metres away.
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    dialogs->answers << path;
    {
        ModalAnswerer answerer({QMessageBox::Ok});
        window->mnuSvRez->trigger();
        QCOMPARE(answerer.shown.size(), 1);
        QCOMPARE(answerer.shown[0].text,
                 "Файл GPX хранит только широту и долготу WGS-84: выберите систему результата «WGS-84».");
    }
    QVERIFY(!QFile::exists(path));
    // A CSV holds any system's points.
    dialogs->answers << dir.filePath("p.csv");
    window->mnuSvRez->trigger();
    QCOMPARE(ReadAll(dir.filePath("p.csv")), QByteArray("name,lat,lon,h\r\n,55.745649463,37.604245903,150.000\r\n"));

    // After a task, the pane holds no conversion.
    window->tr200->trigger();
    dialogs->answers << dir.filePath("t.csv");
    {
        ModalAnswerer answerer({QMessageBox::Ok});
        window->mnuSvRez->trigger();
        QCOMPARE(answerer.shown.size(), 1);
    }
    QVERIFY(!QFile::exists(dir.filePath("t.csv")));
}

void TestMainWindow::pointFileAnswersAsTheConversion()
{
    // The conversion is run again for the file, its questions answered as
    // they were, without asking: a point the user let through stays in.
    window->Combo1->setCurrentIndex(k63C2Position);
    window->Combo2->setCurrentIndex(kWgs84Position);
    window->Combo3->setCurrentIndex(1);
    window->Txt1->setPlainText("A 6543210 2250000 1\nB 6543210 4250000 1\nC 6543211 2250001 1");
    {
        ModalAnswerer answerer({QMessageBox::Yes});
        QTest::mouseClick(window->CmdStart, Qt::LeftButton);
        QCOMPARE(answerer.shown.size(), 1);
    }
    // The input pane changes afterwards: the file still holds what the output pane shows.
    window->Txt1->setPlainText("D 6543210 2250000 1");
    const QString path = dir.filePath("answered.csv");
    dialogs->answers << path;
    {
        ModalAnswerer answerer({});
        window->mnuSvRez->trigger();
        QCOMPARE(answerer.shown.size(), 0);
    }
    const QList<QByteArray> rows = ReadAll(path).split('\n');
    QCOMPARE(rows.size(), 5); // header, three points, the end
    QVERIFY(rows[1].startsWith("A,") && rows[2].startsWith("B,") && rows[3].startsWith("C,"));
}

void TestMainWindow::opensPointFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<int>("source");

    QTest::newRow("GPX") << QByteArray("<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
                                       "<wpt lat=\"55.7558\" lon=\"37.6173\"><ele>150.5</ele><name>Red Square</name></wpt>\n"
                                       "<trk><trkseg><trkpt lat=\"-33.9\" lon=\"18.4\"/></trkseg></trk>\n</gpx>\n")
                         << "Red_Square;55,7558;37,6173;150,5\n2;-33,9;18,4;0" << kWgs84Position;
    QTest::newRow("CSV of x and y") << QByteArray("name,x,y,h\nP1,6181234.567,7412345.678,150\n")
                                    << "P1;6181234,567;7412345,678;150" << k42Zone7Position;
}

void TestMainWindow::opensPointFiles()
{
    // Whatever its name, the file becomes the list ">>" converts at once, in
    // the window's decimal separator.
    QFETCH(QByteArray, file);
    QFETCH(QString, lines);
    QFETCH(int, source);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    delete window;
    auto d = std::make_unique<ScriptedDialogs>();
    dialogs = d.get();
    window = new Form1(std::move(d));
    window->show();
    window->Combo1->setCurrentIndex(k42Zone7Position);
    window->Combo2->setCurrentIndex(k63C2Position);
    const QString path = dir.filePath("from.receiver");
    WriteAll(path, file);
    dialogs->answers << path;
    window->mnuOpen->trigger();
    QCOMPARE(window->Txt1->toPlainText(), lines);
    QCOMPARE(window->Combo1->currentIndex(), source);
    QCOMPARE(window->Combo3->currentIndex(), 1);
    if (source == kWgs84Position)
        QVERIFY(window->mnuGGG_0->isChecked());
    QCOMPARE(window->windowTitle(), "Kvadrel07 : from.receiver");
    QVERIFY(window->statusText().startsWith("Прочитано точек из файла "));
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    QVERIFY2(window->statusText().startsWith("Пересчитано точек: "), qPrintable(window->statusText()));
    QVERIFY(!window->statusText().endsWith(": 0"));

    // Save writes the list under a name of its own, never over the file.
    dialogs->answers << QString();
    window->mnuSave->trigger();
    QCOMPARE(dialogs->proposals.last(), dir.filePath("from.txt"));
    QCOMPARE(ReadAll(path), file);
    QLocale::setDefault(QLocale::c());
}

void TestMainWindow::malformedPointFileKeepsThePanes()
{
    window->Txt1->setPlainText("A 1 2");
    window->Txt2->setPlainText("out");
    const QString path = dir.filePath("broken.gpx");
    WriteAll(path, "<gpx version=\"1.1\">\n<wpt lat=\"55\" lon=\"37\"/>\n<wpt lon=\"37\"/>\n</gpx>\n");
    ModalAnswerer answerer({QMessageBox::Ok});
    QVERIFY(DropFile(window->Txt1, path));
    QCOMPARE(answerer.shown.size(), 1);
    QVERIFY2(answerer.shown[0].text.startsWith("Не удалось прочитать файл " + QDir::toNativeSeparators(path) + ": строка 3: "),
             qPrintable(answerer.shown[0].text));
    QCOMPARE(window->Txt1->toPlainText(), "A 1 2");
    QCOMPARE(window->Txt2->toPlainText(), "out");
    QCOMPARE(window->Combo1->currentIndex(), 0);
}

// Before, the message said "строка 0" for a file as a whole.
void TestMainWindow::pointFileOfNoPoints()
{
    window->Txt1->setPlainText("A 1 2");
    const QString path = dir.filePath("track.gpx");
    WriteAll(path, "<gpx version=\"1.1\">\n<trk><trkseg></trkseg></trk>\n</gpx>\n");
    ModalAnswerer answerer({QMessageBox::Ok});
    QVERIFY(DropFile(window->Txt1, path));
    QCOMPARE(answerer.shown.size(), 1);
    QCOMPARE(answerer.shown[0].text, "Не удалось прочитать файл " + QDir::toNativeSeparators(path) + ": в файле нет точек");
    QCOMPARE(window->Txt1->toPlainText(), "A 1 2");
}

// Before, ">>" dropped a point file's point at 0, 0 as a typed list's line
// without a point.
void TestMainWindow::pointFileZeroIsAPoint()
{
    const QString path = dir.filePath("zero.gpx");
    WriteAll(path, "<gpx version=\"1.1\">\n<wpt lat=\"0\" lon=\"0\"><name>Z</name></wpt>\n"
                   "<wpt lat=\"1\" lon=\"2\"><name>A</name></wpt>\n</gpx>\n");
    QVERIFY(DropFile(window->Txt1, path));
    window->Combo2->setCurrentIndex(kWgs84Position);
    window->Combo4->setCurrentIndex(int(Layout::NameXYH));
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    QVERIFY2(window->Txt2->toPlainText().startsWith("Z\t00°00'00"), qPrintable(window->Txt2->toPlainText()));
    QCOMPARE(window->statusText(), "Пересчитано точек: 2");

    // Edited, the pane is a typed list again, where 0, 0 is no point.
    window->Txt1->appendPlainText("B;0;0;0");
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    QVERIFY2(window->Txt2->toPlainText().startsWith("\nA\t"), qPrintable(window->Txt2->toPlainText()));
}

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
