// "Сохранить результаты" into a CSV writes NAME.prj beside NAME.csv, the
// ESRI WKT of the target's EPSG code, which GDAL and QGIS read with it;
// driven through the window's own save as a person would.

#include "modal_answerer.h"
#include "scripted_dialogs.h"
#include "system_positions.h"
#include "engine/crs_text.h"
#include "ui/main_window.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace kvadrel;
using namespace kvadrel::ui;

namespace {

const QByteArray kKrassovskyWkt = "GEOGCS[\"GCS_Pulkovo_1942\",DATUM[\"D_Pulkovo_1942\",SPHEROID[\"Krasovsky_1940\","
                                  "6378245.0,298.3]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
const QByteArray kZoneSixWkt =
    "PROJCS[\"Pulkovo_1942_GK_Zone_6\",GEOGCS[\"GCS_Pulkovo_1942\",DATUM[\"D_Pulkovo_1942\",SPHEROID[\"Krasovsky_1940\","
    "6378245.0,298.3]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Gauss_Kruger\"],"
    "PARAMETER[\"False_Easting\",6500000.0],PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",33.0],"
    "PARAMETER[\"Scale_Factor\",1.0],PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]";

} // namespace

class TestPrjSidecar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void besideTheCsv_data();
    void besideTheCsv();
    void failedPrjIsTold();
    void openedByItsPrj();

private:
    Form1 *window = nullptr;
    ScriptedDialogs *dialogs = nullptr;
};

void TestPrjSidecar::init()
{
    QLocale::setDefault(QLocale::c());
    QSettings(QSettings::UserScope, QCoreApplication::applicationName()).clear();
    auto d = std::make_unique<ScriptedDialogs>();
    dialogs = d.get();
    window = new Form1(std::move(d));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void TestPrjSidecar::cleanup()
{
    delete window;
    window = nullptr;
}

void TestPrjSidecar::besideTheCsv_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("fullXY");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("prj"); // empty: none is written
    QTest::newRow("BLH(Kras), EPSG:4284") << kKrassovskyPosition << false << "points.csv" << kKrassovskyWkt;
    QTest::newRow("42(zone6), full X,Y") << k42Zone6Position << true << "zone 6.csv" << kZoneSixWkt;
    // EPSG's zone has the zone number in Y: a CSV without it is not that system.
    QTest::newRow("42(zone6), standard X,Y") << k42Zone6Position << false << "points.csv" << QByteArray();
    QTest::newRow("63 (C2), no EPSG code") << k63C2Position << true << "points.csv" << QByteArray();
    // Only a CSV gets one.
    QTest::newRow("a GPX") << kWgs84Position << false << "points.gpx" << QByteArray();
}

void TestPrjSidecar::besideTheCsv()
{
    QFETCH(int, target);
    QFETCH(bool, fullXY);
    QFETCH(QString, file);
    QFETCH(QByteArray, prj);
    QTemporaryDir dir;
    window->Combo1->setCurrentIndex(k42Zone7Position);
    window->Combo2->setCurrentIndex(target);
    window->Combo3->setCurrentIndex(1);
    (fullXY ? window->MaxEnd : window->StandEnd)->trigger();
    window->Txt1->setPlainText(QStringLiteral("P1 6181234.567 7412345.678 150\nP2 6182234.567 7413345.678 151"));
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    QVERIFY2(window->statusText().startsWith("Пересчитано точек: 2"), qPrintable(window->statusText()));

    const QString path = dir.filePath(file);
    const QString sidecar = dir.filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".prj"));
    // A .prj left from before is replaced whole.
    QFile old(sidecar);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write(QByteArray(4000, 'x')) == 4000);
    old.close();
    dialogs->answers << path;
    {
        ModalAnswerer answerer({});
        window->mnuSvRez->trigger();
        QCOMPARE(answerer.shown.size(), 0);
    }
    QVERIFY(ReadAll(path).size() > 20);
    QCOMPARE(window->statusText(), "Сохранено: " + file);
    QCOMPARE(ReadAll(sidecar), prj.isEmpty() ? QByteArray(4000, 'x') : prj);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

// A .prj that cannot be written is told as any file is, naming it.
void TestPrjSidecar::failedPrjIsTold()
{
    QTemporaryDir dir;
    window->Combo1->setCurrentIndex(k42Zone7Position);
    window->Combo2->setCurrentIndex(kKrassovskyPosition);
    window->Combo3->setCurrentIndex(1);
    window->Txt1->setPlainText(QStringLiteral("P1 6181234.567 7412345.678 150"));
    QTest::mouseClick(window->CmdStart, Qt::LeftButton);
    // A folder in the .prj's place.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("points.prj")));
    dialogs->answers << dir.filePath(QStringLiteral("points.csv"));
    ModalAnswerer answerer({QMessageBox::Ok});
    window->mnuSvRez->trigger();
    QCOMPARE(answerer.shown.size(), 1);
    const QString lead = QStringLiteral("Не удалось записать файл ") + QDir::toNativeSeparators(dir.filePath("points.prj"));
    QVERIFY2(answerer.shown[0].text.startsWith(lead), qPrintable(answerer.shown[0].text));
    QCOMPARE(window->statusText(), "Не сохранено: points.prj");
    QVERIFY(ReadAll(dir.filePath("points.csv")).startsWith("name,"));
}

// Our grid CSV opened again: its .prj puts the source on its system, whatever
// system was chosen. Without the .prj, X and Y are not taken for latitudes
// under a geodetic source: the panes stay as they were.
void TestPrjSidecar::openedByItsPrj()
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("zone 7.csv"));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("name,northing,easting,h\r\nP1,6181234.567,7412345.678,150.000\r\n");
    file.close();
    QFile prj(dir.filePath(QStringLiteral("zone 7.prj")));
    QVERIFY(prj.open(QIODevice::WriteOnly));
    prj.write(EsriWkt(k42Zone7Position).toUtf8());
    prj.close();

    window->Combo1->setCurrentIndex(kKrassovskyPosition);
    window->openFile(csv);
    QCOMPARE(window->positionOf(window->Combo1), k42Zone7Position);
    QCOMPARE(window->Txt1->toPlainText(), QStringLiteral("P1;6181234.567;7412345.678;150"));

    QVERIFY(prj.remove());
    window->Combo1->setCurrentIndex(kKrassovskyPosition);
    window->Txt1->setPlainText(QStringLiteral("kept"));
    ModalAnswerer answerer({QMessageBox::Ok});
    window->openFile(csv);
    QCOMPARE(answerer.shown.size(), 1);
    QVERIFY2(answerer.shown[0].text.contains(QStringLiteral("в нём X и Y, а исходная система «BLH(Kras)» — широта и долгота")),
             qPrintable(answerer.shown[0].text));
    QCOMPARE(window->Txt1->toPlainText(), QStringLiteral("kept"));
    QCOMPARE(window->positionOf(window->Combo1), kKrassovskyPosition);
}

QTEST_MAIN(TestPrjSidecar)
#include "tst_prj_sidecar.moc"
