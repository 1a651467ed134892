// The window's Open of GeoJSON that names its system, and of files with
// features that are not points: the points in the pane, the source list on
// the file's system, and the status line counting what was passed over.

#include "engine/coord_system.h"
#include "scripted_dialogs.h"
#include "system_positions.h"
#include "ui/main_window.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "run_process.h"

using namespace kvadrel;
using namespace kvadrel::ui;

namespace {

QByteArray Feature(const char *name, const char *geometry)
{
    return QByteArray("{\"type\":\"Feature\",\"properties\":{\"Name\":\"") + name + "\"},\"geometry\":" + geometry + "}";
}

} // namespace

class TestGeoJsonOpen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void namedSystem_data();
    void namedSystem();
    void gdalZoneSeven();

private:
    void open(const QString &path);

    QTemporaryDir dir_;
    Form1 *window_ = nullptr;
    ScriptedDialogs *dialogs_ = nullptr;
};

void TestGeoJsonOpen::init()
{
    QLocale::setDefault(QLocale::c()); // "." as the decimal separator
    auto d = std::make_unique<ScriptedDialogs>();
    dialogs_ = d.get();
    window_ = new Form1(std::move(d));
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    window_->Combo1->setCurrentIndex(k63C2Position);
    window_->Combo2->setCurrentIndex(kWgs84Position);
}

void TestGeoJsonOpen::cleanup()
{
    delete window_;
    window_ = nullptr;
}

void TestGeoJsonOpen::open(const QString &path)
{
    dialogs_->answers << path;
    window_->mnuOpen->trigger();
}

void TestGeoJsonOpen::namedSystem_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<int>("source");
    QTest::addColumn<bool>("degrees"); // the angles of the source set to degrees
    QTest::addColumn<QString>("status");

    const QByteArray road = Feature("Дорога", R"({"type":"LineString","coordinates":[[37.5,55.7],[37.6,55.8]]})");
    QTest::newRow("BLH(Kras)") << "{\"type\":\"FeatureCollection\",\"crs\":{\"type\":\"name\",\"properties\":{\"name\":"
                                  "\"urn:ogc:def:crs:EPSG::4284\"}},\"features\":["
                                      + Feature("Кремль", R"({"type":"Point","coordinates":[37.6175,55.752,150]})") + ","
                                      + road + "]}"
                               << "Кремль;55.752;37.6175;150" << kKrassovskyPosition << true
                               << "Прочитано точек из файла GeoJSON: 1; пропущено объектов без точек: 1";
    QTest::newRow("a system of today beyond the lists")
        << "{\"type\":\"FeatureCollection\",\"crs\":{\"type\":\"name\",\"properties\":{\"name\":\"EPSG:7683\"}},"
           "\"features\":["
               + Feature("A", R"({"type":"Point","coordinates":[37.6,55.7]})") + "]}"
        << "A;55.7;37.6;0" << *SystemOfEpsgCode(7683) << true << "Прочитано точек из файла GeoJSON: 1";
    QTest::newRow("a sequence of WGS-84")
        << "\x1E" + Feature("A", R"({"type":"Point","coordinates":[37.6,55.7]})") + "\n\x1E" + road + "\n\x1E"
               + Feature("B", R"({"type":"Point","coordinates":[37.5,55.6,12]})") + "\n"
        << "A;55.7;37.6;0\nB;55.6;37.5;12" << kWgs84Position << true
        << "Прочитано точек из файла GeoJSON: 2; пропущено объектов без точек: 1";
}

// Before, a "crs" other than WGS-84's was refused and a sequence was not
// read; nothing told of the road.
void TestGeoJsonOpen::namedSystem()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, lines);
    QFETCH(int, source);
    QFETCH(bool, degrees);
    QFETCH(QString, status);
    const QString path = dir_.filePath("points.geojson");
    WriteAll(path, file);
    open(path);
    QCOMPARE(window_->Txt1->toPlainText(), lines);
    QCOMPARE(window_->positionOf(window_->Combo1), source);
    QCOMPARE(window_->mnuGGG_0->isChecked(), degrees);
    QCOMPARE(window_->statusText(), status);
    QTest::mouseClick(window_->CmdStart, Qt::LeftButton);
    QVERIFY2(window_->statusText().startsWith("Пересчитано точек: "), qPrintable(window_->statusText()));
    QVERIFY(!window_->statusText().endsWith(": 0"));
}

// GDAL's GeoJSON of EPSG:28407: X the northing, the source list on 42(zone7).
void TestGeoJsonOpen::gdalZoneSeven()
{
    if (QStandardPaths::findExecutable(QStringLiteral("ogr2ogr")).isEmpty())
        QSKIP("ogr2ogr is not installed");
    const QString source = dir_.filePath("source.geojson");
    WriteAll(source, "{\"type\":\"FeatureCollection\",\"features\":["
                         + Feature("Кремль", R"({"type":"Point","coordinates":[37.6175,55.752,150.25]})") + ","
                         + Feature("Дорога", R"({"type":"LineString","coordinates":[[37.5,55.7],[37.6,55.8]]})") + "]}");
    const QString path = dir_.filePath("zone7.geojson");
    QFile::remove(path);
    const Run gdal = Start(QStringLiteral("ogr2ogr"), {"-f", "GeoJSON", "-lco", "RFC7946=NO", "-s_srs", "EPSG:4326",
                                                       "-t_srs", "EPSG:28407", path, source});
    QVERIFY2(gdal.exitCode == 0, qPrintable(gdal.err));
    window_->mnuGGG_0->setChecked(false);
    open(path);
    const QStringList fields = window_->Txt1->toPlainText().split(u';');
    QCOMPARE(fields.size(), 4);
    QCOMPARE(fields[0], QStringLiteral("Кремль"));
    QVERIFY2(fields[1].toDouble() > 6.1e6 && fields[1].toDouble() < 6.2e6, qPrintable(fields[1])); // the northing
    QVERIFY2(fields[2].toDouble() > 7.4e6 && fields[2].toDouble() < 7.5e6, qPrintable(fields[2])); // zone 7's easting
    QCOMPARE(fields[3], QStringLiteral("150.25"));
    QCOMPARE(window_->positionOf(window_->Combo1), k42Zone7Position);
    QCOMPARE(window_->statusText(), QStringLiteral("Прочитано точек из файла GeoJSON: 1; пропущено объектов без точек: 1"));
    QTest::mouseClick(window_->CmdStart, Qt::LeftButton);
    QCOMPARE(window_->statusText(), QStringLiteral("Пересчитано точек: 1"));
    QVERIFY2(window_->Txt2->toPlainText().contains(u"55"), qPrintable(window_->Txt2->toPlainText()));
}

QTEST_MAIN(TestGeoJsonOpen)
#include "tst_geojson_open.moc"
