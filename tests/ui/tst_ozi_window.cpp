// OziExplorer's files in the window: Open reads a waypoint, track or route
// file into the list and puts the source on the file's datum; Save results
// writes a track or route of the conversion, named for the list's file.

#include "modal_answerer.h"
#include "scripted_dialogs.h"
#include "system_positions.h"
#include "ui/main_window.h"

#include <QAction>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace kvadrel;
using namespace kvadrel::ui;

class TestOziWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void opensOziFiles_data();
    void opensOziFiles();
    void savesTracksAndRoutes_data();
    void savesTracksAndRoutes();
    void trackOfAGridSystemRefused();

private:
    Form1 *window = nullptr;
    ScriptedDialogs *dialogs = nullptr;
    QTemporaryDir dir;
};

void TestOziWindow::init()
{
    QLocale::setDefault(QLocale::c()); // "." as the decimal separator
    auto d = std::make_unique<ScriptedDialogs>();
    dialogs = d.get();
    window = new Form1(std::move(d));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void TestOziWindow::cleanup()
{
    delete window;
    window = nullptr;
}

void TestOziWindow::opensOziFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<int>("source");
    QTest::newRow("track of WGS-84") << "walk.plt"
                                     << QByteArray("OziExplorer Track Point File Version 2.1\r\nWGS 84\r\n"
                                                   "Altitude is in Feet\r\nReserved 3\r\n0,2,255,walk,0,0,2,8421376\r\n"
                                                   "2\r\n55.75,37.61,1,100,,,\r\n55.76,37.62,0,-777,,,\r\n")
                                     << "1;55.75;37.61;30.48\n2;55.76;37.62;0" << kWgs84Position;
    QTest::newRow("track of Pulkovo 1942, whatever its name")
        << "from.receiver"
        << QByteArray("OziExplorer Track Point File Version 2.1\r\nPulkovo 1942 (1)\r\nAltitude is in Feet\r\n"
                      "Reserved 3\r\n0,2,255,t,0,0,2,8421376\r\n1\r\n55.745649463,37.604245903,1,492.126,,,\r\n")
        // 492.126 ft is 150.0000048 m: a height of feet is kept to a tenth of a millimetre.
        << "1;55.745649463;37.604245903;150" << kKrassovskyPosition;
    QTest::newRow("waypoints in Windows-1251")
        << "points.wpt"
        << QByteArray("OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nReserved 2\r\ngarmin16\r\n"
                      "1,\xC4\xEE\xEC\xD1 1     ,  55.504306 , 37.600000 ,37861.77282,  0, 1, 3,         0,     65535,"
                      "           ,0, 0,    0,   -777,   8, 0,17\r\n")
        << "Дом,_1;55.504306;37.6;0" << kWgs84Position;
    QTest::newRow("route") << "way.rte"
                           << QByteArray("OziExplorer Route File Version 1.0\r\nPulkovo 1942\r\nReserved 1\r\n"
                                         "Reserved 2\r\nR,1,way,,255\r\nW,1,1,1,A,55.5,37.25,,0,1,3,0,65535,,0,0\r\n")
                           << "A;55.5;37.25;0" << kKrassovskyPosition;
}

void TestOziWindow::opensOziFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, file);
    QFETCH(QString, lines);
    QFETCH(int, source);
    window->Combo1->setCurrentIndex(k42Zone7Position);
    window->Combo2->setCurrentIndex(k63C2Position);
    const QString path = dir.filePath(name);
    WriteAll(path, file);
    dialogs->answers << path;
    window->mnuOpen->trigger();
    QCOMPARE(dialogs->filters.last(), "(*.txt);;GPX, KML, GeoJSON, CSV, OziExplorer (*.gpx *.kml *.geojson *.json "
                                      "*.geojsonl *.geojsons *.csv *.wpt *.plt *.rte);;All (*.*)");
    QCOMPARE(window->Txt1->toPlainText(), lines);
    QCOMPARE(window->Combo1->currentIndex(), source);
    QCOMPARE(window->Combo3->currentIndex(), 1);
    QVERIFY(window->mnuGGG_0->isChecked());
    QCOMPARE(window->statusText(), QStringLiteral("Прочитано точек из файла OziExplorer: %1").arg(lines.count(u'\n') + 1));
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    QVERIFY2(window->statusText().startsWith("Пересчитано точек: "), qPrintable(window->statusText()));
    QVERIFY(!window->Txt2->toPlainText().isEmpty());
}

void TestOziWindow::savesTracksAndRoutes_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray track = "OziExplorer Track Point File Version 2.1\r\nPulkovo 1942 (1)\r\nAltitude is in Feet\r\n"
                             "Reserved 3\r\n0,2,255,\xCF\xEE\xF5\xEE\xE4,0,0,2,8421376\r\n0\r\n"
                             "55.745649463,37.604245903,1,492.126,,,\r\n";
    QTest::newRow("track by its filter") << "out" << "Трек OziExplorer (*.plt)" << "out.plt" << track;
    QTest::newRow("track by its extension") << "out.plt" << "All.file (*.*)" << "out.plt" << track;
    QTest::newRow("route by its filter")
        << "out" << "Маршрут OziExplorer (*.rte)" << "out.rte"
        << QByteArray("OziExplorer Route File Version 1.0\r\nPulkovo 1942 (1)\r\nReserved 1\r\nReserved 2\r\n"
                      "R,1,\xCF\xEE\xF5\xEE\xE4,,255\r\n"
                      "W,1,1,1,\xC4\xEE\xEC,55.745649463,37.604245903,,0,1,3,0,65535,,0,0\r\n");
}

void TestOziWindow::savesTracksAndRoutes()
{
    // The points of the conversion, in Windows-1251, the track named for
    // the list's file.
    QFETCH(QString, answer);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    QFETCH(QByteArray, bytes);
    const QString list = dir.filePath("Поход.txt");
    WriteAll(list, "Дом 6181234.567 7412345.678 150\r\n");
    dialogs->answers << list;
    window->mnuOpen->trigger();
    window->Combo1->setCurrentIndex(k42Zone7Position);
    window->Combo2->setCurrentIndex(kKrassovskyPosition);
    window->Combo3->setCurrentIndex(1);
    window->Combo4->setCurrentIndex(1);
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    dialogs->answers << dir.filePath(answer);
    dialogs->chosenFilters << filter;
    window->mnuSvRez->trigger();
    QCOMPARE(dialogs->filters.last(), "Text file (*.txt);;GPX (*.gpx);;KML (*.kml);;GeoJSON (*.geojson);;CSV (*.csv);;"
                                      "Трек OziExplorer (*.plt);;Маршрут OziExplorer (*.rte);;All.file (*.*)");
    QCOMPARE(ReadAll(dir.filePath(written)), bytes);
    QCOMPARE(window->statusText(), "Сохранено: " + written);
}

void TestOziWindow::trackOfAGridSystemRefused()
{
    window->Combo1->setCurrentIndex(k42Zone7Position);
    window->Combo2->setCurrentIndex(k42Zone6Position);
    window->Txt1->setPlainText("6181234.567 7412345.678 150");
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    const QString path = dir.filePath("p.plt");
    dialogs->answers << path;
    ModalAnswerer answerer({QMessageBox::Ok});
    window->mnuSvRez->trigger();
    QCOMPARE(answerer.shown.size(), 1);
    QCOMPARE(answerer.shown[0].text, "Файл трека OziExplorer пишется в «WGS-84» или «BLH(Kras)», а не в «42(zone6)».");
    QVERIFY(!QFile::exists(path));
}

QTEST_MAIN(TestOziWindow)
#include "tst_ozi_window.moc"
