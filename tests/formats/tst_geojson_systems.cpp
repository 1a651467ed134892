// GeoJSON as GIS programs write it: the system its "crs" names, a text
// sequence of records, names under "Name" and "NAME", features that are not
// points (and KML placemarks of no Point) passed over and counted, and the
// point source settled on a "crs" that comes late in the file.

#include "engine/coord_system.h"
#include "formats/detect.h"
#include "formats/geojson_reader.h"
#include "formats/point_file_reader.h"
#include "formats/point_source.h"
#include "text/numbers.h"

// Before the allocation counter, which redefines malloc.
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

#include "../text/allocation_count.h"
#include "point_file_reads.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <cstring>

using namespace kvadrel;

Q_DECLARE_METATYPE(PointFileFormat)
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// A file fed in pieces, with what it says of its coordinates.
struct SystemRead
{
    Read read;
    FileCoordinates coordinates;
    bool settled = false; // before finish()
    qint64 skipped = 0;
};

SystemRead ReadSystem(PointFileFormat format, QByteArrayView bytes, qsizetype piece)
{
    PointFileReader reader(format, kPoint);
    SystemRead r;
    if (piece <= 0)
        piece = qMax<qsizetype>(bytes.size(), 1);
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        reader.feed(bytes.sliced(at, qMin(piece, bytes.size() - at)), r.read.lines);
    r.settled = reader.systemSettled();
    reader.finish(r.read.lines);
    r.read.error = reader.error();
    r.read.points = reader.points();
    r.coordinates = reader.coordinates();
    r.skipped = reader.skipped();
    return r;
}

QJsonValue CrsValue(const QByteArray &json)
{
    return QJsonDocument::fromJson("[" + json + "]").array().at(0);
}

QByteArray Collection(const QByteArray &crs, const QByteArray &coordinates)
{
    return "{\"type\":\"FeatureCollection\",\n" + crs
           + "\"features\":[\n{\"type\":\"Feature\",\"properties\":{\"name\":\"A\"},"
             "\"geometry\":{\"type\":\"Point\",\"coordinates\":"
           + coordinates + "}}\n]}\n";
}

QByteArray Named(const char *name)
{
    return QByteArray("\"crs\":{\"type\":\"name\",\"properties\":{\"name\":\"") + name + "\"}},\n";
}

// Bytes given at most `piece` a read; from byte `failAt` on, each read fails.
class PieceInput final : public ByteInput
{
public:
    PieceInput(QByteArray bytes, qint64 piece, qint64 failAt = -1) : bytes_(std::move(bytes)), piece_(piece), failAt_(failAt) {}

    qint64 read(char *data, qint64 size) override
    {
        if (failAt_ >= 0 && at_ >= failAt_)
            return -1;
        qint64 n = std::min({size, piece_, qint64(bytes_.size()) - at_});
        if (failAt_ >= 0)
            n = std::min(n, failAt_ - at_);
        std::memcpy(data, bytes_.constData() + at_, std::size_t(n));
        at_ += n;
        return n;
    }
    QString errorString() const override { return QStringLiteral("disk on fire"); }

private:
    QByteArray bytes_;
    qint64 piece_;
    qint64 failAt_;
    qint64 at_ = 0;
};

// A FeatureCollection whose "crs" comes after a root member longer than
// the head its kind is judged from.
QByteArray LateCrs()
{
    return "{\"type\":\"FeatureCollection\",\"name\":\"" + QByteArray(70 * 1024, 'x') + "\",\n"
           + Named("urn:ogc:def:crs:EPSG::4284")
           + "\"features\":[\n{\"type\":\"Feature\",\"properties\":{\"name\":\"A\"},"
             "\"geometry\":{\"type\":\"Point\",\"coordinates\":[37.5,55.75,10]}}\n]}\n";
}

// Bytes the heap holds, where the C library can tell.
qint64 HeapInUse()
{
#if defined(__GLIBC__)
    if (allocation_count::kCountsAllocations) {
        const struct mallinfo2 info = mallinfo2();
        return qint64(info.uordblks + info.hblkhd);
    }
#endif
    return -1;
}

} // namespace

class TestGeoJsonSystems : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void crsNames_data();
    void crsNames();
    void systemOfTheFile_data();
    void systemOfTheFile();
    void crsInItsPlace_data();
    void crsInItsPlace();
    void sequence_data();
    void sequence();
    void sequenceStreamsInFlatMemory();
    void sequenceDetected_data();
    void sequenceDetected();
    void names_data();
    void names();
    void skipped_data();
    void skipped();
    void lateCrsSettlesTheSource_data();
    void lateCrsSettlesTheSource();
    void failureWhileReadingOn();
};

void TestGeoJsonSystems::crsNames_data()
{
    QTest::addColumn<QByteArray>("crs");
    QTest::addColumn<std::optional<int>>("system"); // empty: WGS-84
    QTest::addColumn<QString>("unknown");

    const std::optional<int> wgs;
    const std::optional<int> kras = kKrassovskyPosition;
    const std::optional<int> zone7 = SystemOfEpsgCode(28407);
    QTest::newRow("none") << QByteArray("null") << wgs << QString();
    QTest::newRow("CRS84") << QByteArray(R"({"type":"name","properties":{"name":"urn:ogc:def:crs:OGC:1.3:CRS84"}})") << wgs
                           << QString();
    QTest::newRow("OGC::CRS84") << QByteArray(R"({"type":"name","properties":{"name":"OGC::CRS84"}})") << wgs << QString();
    QTest::newRow("CRS84 link form")
        << QByteArray(R"({"type":"name","properties":{"name":"http://www.opengis.net/def/crs/OGC/1.3/CRS84"}})") << wgs
        << QString();
    QTest::newRow("EPSG:4326") << QByteArray(R"({"type":"name","properties":{"name":"EPSG:4326"}})") << wgs << QString();
    QTest::newRow("4979 as a URN") << QByteArray(R"({"type":"name","properties":{"name":"urn:ogc:def:crs:EPSG::4979"}})")
                                   << wgs << QString();
    QTest::newRow("4284 as a URN") << QByteArray(R"({"type":"name","properties":{"name":"urn:ogc:def:crs:EPSG::4284"}})")
                                   << kras << QString();
    QTest::newRow("URN with a version")
        << QByteArray(R"({"type":"name","properties":{"name":"urn:ogc:def:crs:EPSG:9.8.1:28407"}})") << zone7 << QString();
    QTest::newRow("EPSG:28407") << QByteArray(R"({"type":"name","properties":{"name":"epsg:28407"}})") << zone7 << QString();
    QTest::newRow("opengis link")
        << QByteArray(R"({"type":"name","properties":{"name":"http://www.opengis.net/def/crs/EPSG/0/28407"}})") << zone7
        << QString();
    QTest::newRow("old EPSG form") << QByteArray(R"({"type":"EPSG","properties":{"code":28407}})") << zone7 << QString();
    QTest::newRow("old EPSG form, a string") << QByteArray(R"({"type":"EPSG","properties":{"code":"4284"}})") << kras
                                             << QString();
    QTest::newRow("GSK-2011") << QByteArray(R"({"type":"name","properties":{"name":"EPSG:7683"}})")
                              << SystemOfEpsgCode(7683) << QString();
    QTest::newRow("geocentric") << QByteArray(R"({"type":"name","properties":{"name":"EPSG:4978"}})")
                                << SystemOfEpsgCode(4978) << QString();
    QTest::newRow("a code not known") << QByteArray(R"({"type":"name","properties":{"name":"EPSG:3857"}})") << wgs
                                      << "EPSG:3857";
    QTest::newRow("a code and more") << QByteArray(R"({"type":"name","properties":{"name":"EPSG:28407x"}})") << wgs
                                     << "EPSG:28407x";
    QTest::newRow("a link") << QByteArray(R"({"type":"link","properties":{"href":"http://x/crs"}})") << wgs
                            << "http://x/crs";
    QTest::newRow("old form, not known") << QByteArray(R"({"type":"EPSG","properties":{"code":1.5}})") << wgs
                                         << R"({"properties":{"code":1.5},"type":"EPSG"})";
    QTest::newRow("a name of another type") << QByteArray(R"({"type":"other","properties":{"name":"EPSG:4326"}})") << wgs
                                            << "EPSG:4326";
}

// The names GDAL, QGIS and older programs give a system by, each to its
// position; anything else named as the file names it.
void TestGeoJsonSystems::crsNames()
{
    QFETCH(QByteArray, crs);
    QFETCH(std::optional<int>, system);
    QFETCH(QString, unknown);
    QVERIFY(!unknown.isEmpty() || !system || *system != kWgs84Position);
    const reader_parts::GeoJsonCrs got = reader_parts::ReadGeoJsonCrs(CrsValue(crs));
    QCOMPARE(got.system, system);
    QCOMPARE(got.unknown, unknown);
}

void TestGeoJsonSystems::systemOfTheFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<bool>("grid");
    QTest::addColumn<std::optional<int>>("system");

    QTest::newRow("WGS-84 as GDAL names it") << Collection(Named("urn:ogc:def:crs:OGC:1.3:CRS84"), "[37.5,55.75]")
                                             << Lines({"A;55.75;37.5;0"}) << false << std::optional<int>();
    QTest::newRow("geodetic: lat;lon") << Collection(Named("urn:ogc:def:crs:EPSG::4284"), "[37.5,55.75,12.5]")
                                       << Lines({"A;55.75;37.5;12.5"}) << false << std::optional<int>(kKrassovskyPosition);
    QTest::newRow("grid: northing;easting")
        << Collection(Named("urn:ogc:def:crs:EPSG::28407"), "[7412345.678,6181234.567,150.25]")
        << Lines({"A;6181234.567;7412345.678;150.25"}) << true << SystemOfEpsgCode(28407);
    QTest::newRow("grid of today") << Collection(Named("EPSG:20914"), "[14500000,6100000]") << Lines({"A;6100000;14500000;0"})
                                   << true << SystemOfEpsgCode(20914);
    QTest::newRow("geocentric: X;Y;Z") << Collection(Named("EPSG:4978"), "[2849000.5,2200000,5250000]")
                                       << Lines({"A;2849000.5;2200000;5250000"}) << true << SystemOfEpsgCode(4978);
    QTest::newRow("a bare feature") << QByteArray("{\"type\":\"Feature\",\n\"crs\":{\"type\":\"EPSG\",\"properties\":"
                                                  "{\"code\":28407}},\"geometry\":{\"type\":\"Point\",\"coordinates\":[1,2]}}")
                                    << Lines({"1;2;1;0"}) << true << SystemOfEpsgCode(28407);
    QTest::newRow("features before type")
        << QByteArray("{\"features\":[{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":[37.5,55.75]}}],"
                      "\"crs\":{\"type\":\"name\",\"properties\":{\"name\":\"EPSG:4284\"}},\"type\":\"FeatureCollection\"}")
        << Lines({"1;55.75;37.5;0"}) << false << std::optional<int>(kKrassovskyPosition);
    QTest::newRow("grid points off any globe are grid numbers")
        << Collection(Named("EPSG:28407"), "[400,-200]") << Lines({"A;-200;400;0"}) << true << SystemOfEpsgCode(28407);
}

// Before, every "crs" but WGS-84's was refused: a file of EPSG:4284 or
// 28407 from GDAL could not be read at all.
void TestGeoJsonSystems::systemOfTheFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, lines);
    QFETCH(bool, grid);
    QFETCH(std::optional<int>, system);
    QVERIFY(SystemOfEpsgCode(28407) && SystemOfEpsgCode(20914) && SystemOfEpsgCode(4978));
    for (const qsizetype piece : {0, 1, 7}) {
        const SystemRead r = ReadSystem(PointFileFormat::GeoJson, bytes, piece);
        QVERIFY2(!r.read.error, qPrintable(ErrorText(r.read.error)));
        QCOMPARE(r.read.lines, lines);
        QCOMPARE(r.coordinates.grid, grid);
        QCOMPARE(r.coordinates.system, system);
    }
}

void TestGeoJsonSystems::crsInItsPlace_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");

    QTest::newRow("not known") << Collection(Named("urn:ogc:def:crs:EPSG::3857"), "[1,2]")
                               << "line 2: система координат файла «urn:ogc:def:crs:EPSG::3857» программе не известна";
    QTest::newRow("a known system after the points")
        << QByteArray("{\"type\":\"FeatureCollection\",\"features\":[\n{\"type\":\"Feature\",\"geometry\":"
                      "{\"type\":\"Point\",\"coordinates\":[1,2]}}],\n\"crs\":{\"type\":\"name\",\"properties\":"
                      "{\"name\":\"EPSG:4284\"}}}")
        << "line 3: система координат файла «EPSG:4284» названа после точек, а не перед features";
    QTest::newRow("a geocentric point without Z") << Collection(Named("EPSG:4978"), "[1,2]")
                                                  << "line 4: у точки нет Z: геоцентрические координаты — три числа X, Y и Z";
    QTest::newRow("a later record of another system")
        << QByteArray("{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":[1,2]}}\n"
                      "{\"type\":\"Feature\",\"crs\":{\"type\":\"name\",\"properties\":{\"name\":\"EPSG:4284\"}},"
                      "\"geometry\":{\"type\":\"Point\",\"coordinates\":[1,2]}}\n")
        << "line 2: система координат «EPSG:4284» не та, что у записей до неё";
}

// A "crs" that cannot be right for the points is a fault at its line, never
// a silent conversion in the wrong system.
void TestGeoJsonSystems::crsInItsPlace()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    for (const qsizetype piece : {0, 1, 7})
        QCOMPARE(ErrorText(ReadSystem(PointFileFormat::GeoJson, bytes, piece).read.error), error);
}

void TestGeoJsonSystems::sequence_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("error");

    const QByteArray a = R"({"type":"Feature","properties":{"name":"a"},"geometry":{"type":"Point","coordinates":[37.5,55.75]}})";
    const QByteArray b = R"({"type":"Feature","properties":{"Name":"b"},"geometry":{"type":"Point","coordinates":[2,-1,7]}})";
    const QByteArray line = R"({"type":"Feature","properties":{},"geometry":{"type":"LineString","coordinates":[[1,2],[3,4]]}})";
    const QString both = Lines({"a;55.75;37.5;0", "b;-1;2;7"});
    QTest::newRow("one a line") << a + "\n" + b + "\n" << both << QString();
    QTest::newRow("led by RS") << "\x1E" + a + "\n\x1E" + b + "\n" << both << QString();
    QTest::newRow("RS, CR LF, no last line end") << "\x1E" + a + "\r\n\x1E" + b << both << QString();
    QTest::newRow("a record over lines") << a + "\n{\"type\":\"Feature\",\n\"geometry\":{\"type\":\"Point\",\n"
                                                "\"coordinates\":[2,-1,7]},\"properties\":{\"Name\":\"b\"}}\n"
                                         << both << QString();
    QTest::newRow("bare geometries") << QByteArray("{\"type\":\"Point\",\"coordinates\":[1,2]}\n"
                                                   "{\"type\":\"Point\",\"coordinates\":[3,4]}\n")
                                     << Lines({"1;2;1;0", "2;4;3;0"}) << QString();
    QTest::newRow("a line between points") << a + "\n" + line + "\n" + b + "\n" << both << QString();
    QTest::newRow("a record that is not JSON") << a + "\n" + b + "\nnot json\n" + a + "\n" << both
                                               << "line 3: ошибка JSON: illegal value";
    QTest::newRow("a record cut short by RS") << "\x1E" + a + "\n\x1E{\"type\":\"Feature\",\n\x1E" + b + "\n"
                                              << Lines({"a;55.75;37.5;0"}) << "line 3: ошибка JSON: unterminated object";
    QTest::newRow("the last record cut short") << a + "\n{\"type\":" << Lines({"a;55.75;37.5;0"})
                                               << "line 2: ошибка JSON: unterminated object";
    QTest::newRow("a record that is no object") << a + "\n" + b + "\n[1,2]\n" << both
                                                << "line 3: в файле GeoJSON не объект";
    QTest::newRow("no object after the first: the file's fault")
        << a + "\n[1,2]\n" << QString() << "line 2: ошибка JSON: garbage at the end of the document";
    QTest::newRow("a fault in the second record")
        << a + "\n{\"type\":\"Feature\",\"geometry\":\n{\"type\":\"Point\",\"coordinates\":[1,95]}}\n"
        << Lines({"a;55.75;37.5;0"}) << "line 3: широта 95 вне пределов ±90°";
}

// Before, only the first record was taken for the file, and the next told
// as "garbage at the end of the document"; RS at the start made it a list.
void TestGeoJsonSystems::sequence()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, lines);
    QFETCH(QString, error);
    for (const qsizetype piece : {0, 1, 7}) {
        const SystemRead r = ReadSystem(PointFileFormat::GeoJson, bytes, piece);
        QCOMPARE(ErrorText(r.read.error), error);
        if (error.isEmpty())
            QCOMPARE(r.read.lines, lines);
        else
            QVERIFY(lines.startsWith(r.read.lines)); // the records before the fault, or fewer
    }
}

// A sequence of any length is read a record at a time: the heap stays
// within a bound whatever the number of records.
void TestGeoJsonSystems::sequenceStreamsInFlatMemory()
{
    constexpr qint64 kRecords = 200000;
    constexpr qint64 kHeapAllowance = 4 * 1024 * 1024; // bytes, for a file of over 20 MB
    PointFileReader reader(PointFileFormat::GeoJson, kPoint);
    QString lines;
    lines.reserve(1 << 20);
    reader.feed("\x1E{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":[1,2]}}\n", lines);
    const qint64 heapBefore = HeapInUse();
    qint64 heapMost = heapBefore;
    qint64 bytes = 0;
    QByteArray piece;
    for (qint64 i = 0; i < kRecords; ++i) {
        piece += "\x1E{\"type\":\"Feature\",\"properties\":{\"Name\":\"P" + QByteArray::number(i)
                 + "\",\"note\":\"a record of the test\"},\"geometry\":{\"type\":\"Point\",\"coordinates\":["
                 + QByteArray::number(37 + double(i % 1000) / 1000) + ',' + QByteArray::number(55 + double(i % 777) / 1000)
                 + ",150.5]}}\n";
        if (piece.size() >= 65536 || i + 1 == kRecords) {
            bytes += piece.size();
            reader.feed(piece, lines);
            piece.resize(0);
            lines.resize(0);
            heapMost = qMax(heapMost, HeapInUse());
        }
    }
    reader.finish(lines);
    QCOMPARE(ErrorText(reader.error()), QString());
    QCOMPARE(reader.points(), kRecords + 1);
    QVERIFY(bytes > 20 * 1024 * 1024);
    if (heapBefore < 0)
        QSKIP("the heap in use cannot be measured with this allocator");
    QVERIFY2(heapMost - heapBefore < kHeapAllowance, qPrintable(QString::number(heapMost - heapBefore)));
}

void TestGeoJsonSystems::sequenceDetected_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<std::optional<PointFileFormat>>("format");
    const std::optional<PointFileFormat> geoJson = PointFileFormat::GeoJson;
    QTest::newRow("RS") << QByteArray("\x1E") << false << geoJson;
    QTest::newRow("blanks, then RS") << QByteArray("\n \x1E{") << true << geoJson;
    QTest::newRow("BOM, then RS") << QByteArray("\xEF\xBB\xBF\x1E{\"type\"") << true << geoJson;
    QTest::newRow("an object") << QByteArray("{\"type\":\"Feature\"}\n{") << true << geoJson;
}

// A sequence is GeoJSON by its first bytes, as a file of it is.
void TestGeoJsonSystems::sequenceDetected()
{
    QFETCH(QByteArray, head);
    QFETCH(bool, complete);
    QFETCH(std::optional<PointFileFormat>, format);
    QCOMPARE(DetectPointFileFormat(head, complete), format);
}

void TestGeoJsonSystems::names_data()
{
    QTest::addColumn<QByteArray>("properties");
    QTest::addColumn<QString>("name");
    QTest::newRow("name") << QByteArray(R"({"name":"a"})") << "a";
    QTest::newRow("Name") << QByteArray(R"({"Name":"Точка 1"})") << "Точка_1";
    QTest::newRow("NAME") << QByteArray(R"({"NAME":"c"})") << "c";
    QTest::newRow("name before Name") << QByteArray(R"({"Name":"b","NAME":"c","name":"a"})") << "a";
    QTest::newRow("Name before NAME") << QByteArray(R"({"NAME":"c","Name":"b"})") << "b";
    QTest::newRow("a number") << QByteArray(R"({"Name":12.5})") << "12.5";
    QTest::newRow("not a name: the number") << QByteArray(R"({"name":null,"Name":true,"NAME":{}})") << "1";
    QTest::newRow("another case") << QByteArray(R"({"nAmE":"x"})") << "1";
}

// Before, only "name" was read: QGIS's and GDAL's "Name" and "NAME" gave
// numbered points.
void TestGeoJsonSystems::names()
{
    QFETCH(QByteArray, properties);
    QFETCH(QString, name);
    const QByteArray bytes = "{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\",\"properties\":" + properties
                             + ",\"geometry\":{\"type\":\"Point\",\"coordinates\":[1,2]}}]}";
    const Read read = ReadFile(PointFileFormat::GeoJson, bytes);
    QVERIFY2(!read.error, qPrintable(ErrorText(read.error)));
    QCOMPARE(read.lines, name + QStringLiteral(";2;1;0\r\n"));
}

void TestGeoJsonSystems::skipped_data()
{
    QTest::addColumn<PointFileFormat>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("points");
    QTest::addColumn<qint64>("skipped");

    using F = PointFileFormat;
    const auto feature = [](const QByteArray &geometry) {
        return "{\"type\":\"Feature\",\"properties\":{},\"geometry\":" + geometry + "}";
    };
    const QByteArray point = feature(R"({"type":"Point","coordinates":[1,2]})");
    const QByteArray collection = "{\"type\":\"FeatureCollection\",\"features\":["
                                  + feature(R"({"type":"LineString","coordinates":[[1,2],[3,4]]})") + ","
                                  + feature(R"({"type":"MultiLineString","coordinates":[[[1,2],[3,4]]]})") + ","
                                  + feature(R"({"type":"Polygon","coordinates":[[[1,2],[3,4],[5,6],[1,2]]]})") + ","
                                  + feature(R"({"type":"MultiPolygon","coordinates":[[[[1,2],[3,4],[5,6],[1,2]]]]})")
                                  + "," + feature("null") + "," + point + ","
                                  + feature(R"({"type":"MultiPoint","coordinates":[[1,2],[3,4]]})") + "]}";
    QTest::newRow("geojson: lines, areas, a null geometry") << F::GeoJson << collection << qint64(3) << qint64(5);
    QTest::newRow("geojson: a collection with points gives them")
        << F::GeoJson
        << "{\"type\":\"FeatureCollection\",\"features\":["
               + feature(R"({"type":"GeometryCollection","geometries":[{"type":"LineString","coordinates":[[1,2],[3,4]]},)"
                         R"({"type":"Point","coordinates":[5,6]}]})")
               + "," + feature(R"({"type":"GeometryCollection","geometries":[]})") + "]}"
        << qint64(1) << qint64(1);
    QTest::newRow("geojson held whole") << F::GeoJson << feature(R"({"type":"Polygon","coordinates":[]})") + " " << qint64(0)
                                        << qint64(1);
    QTest::newRow("geojson sequence") << F::GeoJson << point + "\n" + feature("null") + "\n" + point << qint64(2) << qint64(1);
    QTest::newRow("kml: lines, areas, tracks")
        << F::Kml
        << QByteArray("<kml xmlns:gx=\"http://www.google.com/kml/ext/2.2\"><Document>"
                      "<Placemark><LineString><coordinates>1,2 3,4</coordinates></LineString></Placemark>"
                      "<Placemark><LinearRing><coordinates>1,2 3,4 1,2</coordinates></LinearRing></Placemark>"
                      "<Placemark><Polygon><outerBoundaryIs><LinearRing><coordinates>1,2 3,4 1,2</coordinates>"
                      "</LinearRing></outerBoundaryIs></Polygon></Placemark>"
                      "<Placemark><gx:Track><gx:coord>1 2 0</gx:coord></gx:Track></Placemark>"
                      "<Placemark><gx:MultiTrack><gx:Track><gx:coord>1 2 0</gx:coord></gx:Track></gx:MultiTrack></Placemark>"
                      "<Placemark><name>P</name><Point><coordinates>1,2</coordinates></Point></Placemark>"
                      "<Placemark><MultiGeometry><Point><coordinates>1,2</coordinates></Point><LineString><coordinates>"
                      "1,2 3,4</coordinates></LineString></MultiGeometry></Placemark>"
                      "</Document></kml>")
        << qint64(2) << qint64(5);
    QTest::newRow("gpx tracks stay points")
        << F::Gpx << QByteArray("<gpx><trk><trkseg><trkpt lat=\"1\" lon=\"2\"/><trkpt lat=\"3\" lon=\"4\"/></trkseg></trk>"
                                "<rte><rtept lat=\"5\" lon=\"6\"/></rte></gpx>")
        << qint64(3) << qint64(0);
    QTest::newRow("geojson of lines only") << F::GeoJson
                                           << "{\"type\":\"FeatureCollection\",\"features\":["
                                                  + feature(R"({"type":"LineString","coordinates":[[1,2],[3,4]]})") + "]}"
                                           << qint64(0) << qint64(1);
}

// Before, lines and areas went by unseen: nothing told the user that a file
// held more than its points.
void TestGeoJsonSystems::skipped()
{
    QFETCH(PointFileFormat, format);
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, points);
    QFETCH(qint64, skipped);
    for (const qsizetype piece : {0, 1, 7}) {
        const SystemRead r = ReadSystem(format, bytes, piece);
        QCOMPARE(r.read.points, points);
        QCOMPARE(r.skipped, skipped);
        QCOMPARE(ErrorText(r.read.error), points == 0 ? QStringLiteral("line 0: в файле нет точек") : QString());
    }
}

void TestGeoJsonSystems::lateCrsSettlesTheSource_data()
{
    QTest::addColumn<qint64>("block");
    for (const qint64 block : {qint64(1), qint64(7), qint64(64 * 1024)})
        QTest::addRow("%lld bytes a read", block) << block;
}

// The "crs" past the head is read before the first line is given, so that
// the run is set up for the file's own system, not for WGS-84.
void TestGeoJsonSystems::lateCrsSettlesTheSource()
{
    QFETCH(qint64, block);
    PieceInput input(LateCrs(), block);
    PointSource source(input, block, kPoint);
    QVERIFY(source.readHead());
    QCOMPARE(source.detected(), PointFileFormat::GeoJson);
    source.start(source.detected());
    QVERIFY(source.reader());
    QVERIFY(source.reader()->systemSettled());
    QCOMPARE(source.reader()->coordinates().system, std::optional<int>(kKrassovskyPosition));
    QVERIFY(!source.reader()->coordinates().grid);
    QByteArray all;
    QByteArray buffer(5, Qt::Uninitialized);
    for (qint64 n; (n = source.read(buffer.data(), buffer.size())) > 0;)
        all.append(buffer.constData(), n);
    QCOMPARE(all, QByteArray("A;55.75;37.5;10\r\n"));
    QVERIFY(!source.reader()->error());
}

// A read that fails while start() reads on to the "crs" is told by the
// first read(), with no line given.
void TestGeoJsonSystems::failureWhileReadingOn()
{
    for (const qint64 block : {qint64(7), qint64(64 * 1024)}) {
        PieceInput input(LateCrs(), block, 66 * 1024);
        PointSource source(input, block, kPoint);
        QVERIFY(source.readHead());
        source.start(source.detected());
        char byte = 0;
        QCOMPARE(source.read(&byte, 1), qint64(-1));
        QCOMPARE(source.errorString(), QStringLiteral("disk on fire"));
    }
}

QTEST_GUILESS_MAIN(TestGeoJsonSystems)
#include "tst_geojson_systems.moc"
