// GeoJSON, GeoJSON sequences and KML as GDAL's ogr2ogr writes them, read by
// kvadrel-convert: the system a "crs" names, the records of a sequence with
// and without RS, names in Cyrillic, heights, and the lines GDAL keeps
// passed over and counted (the tests of GDAL's files skipped where ogr2ogr
// is not installed); and when the count is told.

#include "listed_points.h"
#include "require_peer.h"
#include "run_process.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cmath>

namespace {

Run Convert(const QStringList &args, const QByteArray &input = {})
{
    return Start(QStringLiteral(KVADREL_CONVERT), args, input);
}

using Point = ListedPoint;

// Two points with Cyrillic names (one with a blank, which a point line
// cannot hold) and heights, and a road between them.
const QByteArray kSource = "{\"type\":\"FeatureCollection\",\"features\":[\n"
                           "{\"type\":\"Feature\",\"properties\":{\"name\":\"Кремль\"},"
                           "\"geometry\":{\"type\":\"Point\",\"coordinates\":[37.6175,55.752,150.25]}},\n"
                           "{\"type\":\"Feature\",\"properties\":{\"name\":\"Дорога\"},"
                           "\"geometry\":{\"type\":\"LineString\",\"coordinates\":[[37.5,55.7],[37.6,55.8]]}},\n"
                           "{\"type\":\"Feature\",\"properties\":{\"name\":\"Исток Волги\"},"
                           "\"geometry\":{\"type\":\"Point\",\"coordinates\":[32.8,57.25,228.5]}}\n]}\n";

const QList<Point> kSourcePoints = {{QStringLiteral("Кремль"), 55.752, 37.6175, 150.25},
                                    {QStringLiteral("Исток_Волги"), 57.25, 32.8, 228.5}};

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The points of a GeoJSON file as it gives them: name and its first,
// second and third numbers.
QList<std::array<double, 3>> FilePositions(const QString &path)
{
    QList<std::array<double, 3>> positions;
    const QJsonArray features = QJsonDocument::fromJson(ReadAll(path)).object().value(u"features").toArray();
    for (const QJsonValue feature : features) {
        const QJsonObject geometry = feature.toObject().value(u"geometry").toObject();
        if (geometry.value(u"type").toString() != u"Point")
            continue;
        const QJsonArray c = geometry.value(u"coordinates").toArray();
        positions.append({c.at(0).toDouble(), c.at(1).toDouble(), c.at(2).toDouble()});
    }
    return positions;
}

} // namespace

class TestGdalGeoJson : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void withoutCrs_data();
    void withoutCrs();
    void pulkovo1942();
    void zoneSeven();
    void linesOnly();
    void skippedTold_data();
    void skippedTold();

private:
    // ogr2ogr of the source into `name`, with `options`; empty when it failed.
    QString Gdal(const QString &name, const QStringList &options);
    // The run's standard error is the skipped line alone.
    static QString Skipped(const QString &path) { return QStringLiteral("kvadrel-convert: %1: 1 feature that is not a point skipped\n").arg(path); }

    QTemporaryDir dir_;
    QString source_;
};


void TestGdalGeoJson::initTestCase()
{
    QVERIFY(dir_.isValid());
    source_ = dir_.filePath("source.geojson");
    QFile file(source_);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(kSource) == kSource.size());
}

QString TestGdalGeoJson::Gdal(const QString &name, const QStringList &options)
{
    const QString path = dir_.filePath(name);
    QFile::remove(path);
    const Run gdal = Start(QStringLiteral("ogr2ogr"), options + QStringList{path, source_});
    if (gdal.exitCode != 0) {
        qWarning("ogr2ogr: %s", qPrintable(gdal.err));
        return {};
    }
    return path;
}

void TestGdalGeoJson::withoutCrs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("start"); // what GDAL's file begins with
    QTest::newRow("GeoJSONSeq") << "points.geojsonl" << QStringList{"-f", "GeoJSONSeq"} << QByteArray("{");
    QTest::newRow("GeoJSONSeq with RS") << "points.geojsons" << QStringList{"-f", "GeoJSONSeq", "-lco", "RS=YES"}
                                        << QByteArray("\x1E{");
    QTest::newRow("KML, the road kept as a LineString") << "points.kml" << QStringList{"-f", "KML"} << QByteArray("<?xml");
    QTest::newRow("GeoJSON of RFC 7946") << "points.geojson" << QStringList{"-f", "GeoJSON", "-lco", "RFC7946=YES"}
                                         << QByteArray("{");
}

// Before, a sequence was refused at its second record ("garbage at the end
// of the document"), and the road went by without a word.
void TestGdalGeoJson::withoutCrs()
{
    REQUIRE_PEER("ogr2ogr");
    QFETCH(QString, name);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, start);
    const QString path = Gdal(name, options);
    QVERIFY(!path.isEmpty());
    QVERIFY2(ReadAll(path).startsWith(start), ReadAll(path).left(40).constData());
    const Run r = Convert({"--to", "WGS-84", "--layout-out", "nxyh", "--angles-out", "deg", path});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(r.err, Skipped(path));
    QString why;
    QVERIFY2(SameListedPoints(ReadListedPoints(r.out), kSourcePoints, 1e-7, why), qPrintable(why + u'\n' + QString::fromUtf8(r.out)));
    // Named WGS-84, the file takes no other --from.
    const Run other = Convert({"--from", "BLH(Kras)", "--to", "WGS-84", path});
    QCOMPARE(other.exitCode, 2);
}

// GDAL's GeoJSON of EPSG:4284: read as BLH(Kras), it converts to WGS-84 as
// the same numbers typed as a list of BLH(Kras) do. Before, it was refused.
void TestGdalGeoJson::pulkovo1942()
{
    REQUIRE_PEER("ogr2ogr");
    const QString path = Gdal("pulkovo.geojson", {"-f", "GeoJSON", "-lco", "RFC7946=NO", "-s_srs", "EPSG:4326", "-t_srs",
                                                  "EPSG:4284"});
    QVERIFY(!path.isEmpty());
    QVERIFY(ReadAll(path).contains("urn:ogc:def:crs:EPSG::4284"));
    const QList<std::array<double, 3>> file = FilePositions(path);
    QCOMPARE(file.size(), 2);
    const QList<Point> asFile = {{kSourcePoints[0].name, file[0][1], file[0][0], file[0][2]},
                                 {kSourcePoints[1].name, file[1][1], file[1][0], file[1][2]}};
    const QStringList out = {"--layout-out", "nxyh", "--angles-out", "deg"};

    const Run same = Convert(QStringList{"--to", "BLH(Kras)"} + out + QStringList{path});
    QVERIFY2(same.exitCode == 0, qPrintable(same.err));
    QCOMPARE(same.err, Skipped(path));
    QString why;
    QVERIFY2(SameListedPoints(ReadListedPoints(same.out), asFile, 1e-7, why), qPrintable(why));

    QByteArray list;
    for (const Point &p : asFile)
        list += QStringLiteral("%1 %2 %3 %4\n").arg(p.name).arg(p.a, 0, 'g', 17).arg(p.b, 0, 'g', 17).arg(p.h).toUtf8();
    const Run typed = Convert(QStringList{"--from", "BLH(Kras)", "--to", "WGS-84", "--angles-in", "deg", "--layout-in", "nxyh"} + out, list);
    QVERIFY2(typed.exitCode == 0, qPrintable(typed.err));
    const Run wgs = Convert(QStringList{"--to", "WGS-84"} + out + QStringList{path});
    QVERIFY2(wgs.exitCode == 0, qPrintable(wgs.err));
    QCOMPARE(wgs.out, typed.out);
    // About 118 m from where WGS-84 numbers would stand.
    const QList<Point> moved = ReadListedPoints(wgs.out);
    QCOMPARE(moved.size(), 2);
    const double metres = std::hypot((moved[0].a - asFile[0].a) * 111e3,
                                     (moved[0].b - asFile[0].b) * 111e3 * std::cos(asFile[0].a * M_PI / 180));
    QVERIFY2(metres > 90 && metres < 150, qPrintable(QString::number(metres)));

    const Run told = Convert({"--from", "WGS-84", "--to", "WGS-84", path});
    QCOMPARE(told.exitCode, 2);
    QCOMPARE(told.err, QStringLiteral("kvadrel-convert: --from \"WGS-84\": the GeoJSON file says its points are in "
                                      "\"BLH(Kras)\"\n"));
}

// GDAL's GeoJSON of EPSG:28407, [easting, northing, h]: the points of
// 42(zone7), X the northing. Before, it was refused.
void TestGdalGeoJson::zoneSeven()
{
    REQUIRE_PEER("ogr2ogr");
    const QString path = Gdal("zone7.geojson", {"-f", "GeoJSON", "-lco", "RFC7946=NO", "-s_srs", "EPSG:4326", "-t_srs",
                                                "EPSG:28407"});
    QVERIFY(!path.isEmpty());
    const QList<std::array<double, 3>> file = FilePositions(path);
    QCOMPARE(file.size(), 2);
    QVERIFY2(file[0][1] > 6e6 && file[0][0] > 7e6, "GDAL writes the easting first, its zone in front");
    const QList<Point> asFile = {{kSourcePoints[0].name, file[0][1], file[0][0], file[0][2]},
                                 {kSourcePoints[1].name, file[1][1], file[1][0], file[1][2]}};
    const Run r = Convert({"--to", "42(zone7)", "--layout-out", "nxyh", path});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(r.err, Skipped(path));
    QString why;
    QVERIFY2(SameListedPoints(ReadListedPoints(r.out), asFile, 0.0005, why), qPrintable(why + u'\n' + QString::fromUtf8(r.out)));
    // To WGS-84 near where the source stood (GDAL's datum shift is not ours).
    const Run wgs = Convert({"--to", "WGS-84", "--layout-out", "nxyh", "--angles-out", "deg", path});
    QVERIFY2(wgs.exitCode == 0, qPrintable(wgs.err));
    const QList<Point> back = ReadListedPoints(wgs.out);
    QCOMPARE(back.size(), 2);
    for (qsizetype i = 0; i < back.size(); ++i) {
        QVERIFY(std::abs(back[i].a - kSourcePoints[i].a) < 0.001);
        QVERIFY(std::abs(back[i].b - kSourcePoints[i].b) < 0.001);
    }
}

// A file of nothing but the road: no points, exit 1, and the reason.
void TestGdalGeoJson::linesOnly()
{
    REQUIRE_PEER("ogr2ogr");
    const QString path = Gdal("road.kml", {"-f", "KML", "-where", "name = 'Дорога'"});
    QVERIFY(!path.isEmpty());
    QVERIFY(ReadAll(path).contains("<LineString>"));
    const Run r = Convert({"--to", "WGS-84", path});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, QStringLiteral("kvadrel-convert: %1: в файле нет точек\n").arg(path));
    QVERIFY(r.out.isEmpty());
}

void TestGdalGeoJson::skippedTold_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err"); // "FILE" for the file's name

    const QByteArray line = R"({"type":"Feature","geometry":{"type":"LineString","coordinates":[[1,2],[3,4]]}},)";
    const QByteArray none = R"({"type":"Feature","geometry":null},)";
    const QByteArray point = R"({"type":"Feature","properties":{"name":"A"},"geometry":{"type":"Point","coordinates":[37.6,55.75]}})";
    const auto collection = [](const QByteArray &features) {
        return "{\"type\":\"FeatureCollection\",\"features\":[" + features + "]}";
    };
    const QStringList wgs = {"--to", "WGS-84"};
    QTest::newRow("two") << wgs << collection(line + none + point) << 0
                         << "kvadrel-convert: FILE: 2 features that are not points skipped\n";
    QTest::newRow("a task") << QStringList{"--to", "WGS-84", "--task", "sheets100"} << collection(line + point) << 0
                            << "kvadrel-convert: FILE: 1 feature that is not a point skipped\n";
    QTest::newRow("none skipped") << wgs << collection(point) << 0 << QString();
    QTest::newRow("the file's fault after: the fault alone")
        << wgs << collection(line + point + R"(,{"type":"Feature","geometry":{"type":"Point","coordinates":[1,95]}})") << 1
        << "kvadrel-convert: FILE:1: широта 95 вне пределов ±90°\n";
    QTest::newRow("a stop at a point: the stop alone")
        << QStringList{"--to", "42(zone7)"}
        << collection(line + R"({"type":"Feature","geometry":{"type":"Point","coordinates":[-170,-80]}})") << 1
        << "kvadrel-convert: FILE: point 1: долгота -170°00' дальше 30° от осевого меридиана зоны (39°)\n";
    QTest::newRow("nothing but lines: no points") << wgs << collection(line + none.chopped(1)) << 1
                                                  << "kvadrel-convert: FILE: в файле нет точек\n";
}

// The count of what was passed over comes after a run that read the file
// through, and changes no exit status; a fault or a stop is told alone.
void TestGdalGeoJson::skippedTold()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, file);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    const QString path = dir_.filePath("skipped.geojson");
    QFile written(path);
    QVERIFY(written.open(QIODevice::WriteOnly) && written.write(file) == file.size());
    written.close();
    const Run r = Convert(args + QStringList{path});
    QCOMPARE(r.err, QString(err).replace(QStringLiteral("FILE"), path));
    QCOMPARE(r.exitCode, exitCode);
    const Run piped = Convert(args, file);
    QCOMPARE(piped.err, QString(err).replace(QStringLiteral("FILE"), QStringLiteral("-")));
    QCOMPARE(piped.out, r.out);
}

QTEST_GUILESS_MAIN(TestGdalGeoJson)
#include "tst_gdal_geojson.moc"
