// The point file readers on what once went wrong: a GeoJSON of another
// coordinate system read as WGS-84, a file of no points read as nothing,
// CSV heights in a Z column dropped, long comments read in quadratic time,
// GeoJSON held whole, nesting and lengths without a bound.

#include "formats/detect.h"
#include "formats/point_file_reader.h"
#include "text/line_reader.h"
#include "text/numbers.h"

// Before the allocation counter, which redefines malloc.
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

#include "../text/allocation_count.h"
#include "point_file_reads.h"

#include <QTest>

using namespace kvadrel;

Q_DECLARE_METATYPE(PointFileFormat)

namespace {

constexpr qsizetype kLongest = 1024 * 1024; // characters of a part that are still read

QByteArray GeoJsonWithCrs(const QByteArray &crs)
{
    return "{\"type\":\"FeatureCollection\",\n" + crs
           + "\"features\":[\n{\"type\":\"Feature\",\"properties\":{\"name\":\"A\"},"
             "\"geometry\":{\"type\":\"Point\",\"coordinates\":[37.5,55.75]}}\n]}\n";
}

QByteArray NamedCrs(const char *name)
{
    return QByteArray("\"crs\":{\"type\":\"name\",\"properties\":{\"name\":\"") + name + "\"}},\n";
}

// Bytes the heap holds, where the C library can tell: its blocks and those
// mapped by themselves (a buffer of megabytes).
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

class TestPointFileLimits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void crs_data();
    void crs();
    void noPoints_data();
    void noPoints();
    void heightColumns_data();
    void heightColumns();
    void longPartsAcrossPieces_data();
    void longPartsAcrossPieces();
    void geoJsonFeaturesAsTheyCome();
    void geoJsonStreamsInFlatMemory();
    void nesting_data();
    void nesting();
    void lengths_data();
    void lengths();
};

// Before, every "crs" was taken for WGS-84: EPSG:4284 points came out 118 m off.
void TestPointFileLimits::crs_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error"); // empty: read
    QTest::addColumn<QString>("lines"); // read: these lines

    const QString point = QString();
    const QString a = Lines({"A;55.75;37.5;0"});
    QTest::newRow("none") << GeoJsonWithCrs({}) << point << a;
    QTest::newRow("CRS84 as GDAL writes it") << GeoJsonWithCrs(NamedCrs("urn:ogc:def:crs:OGC:1.3:CRS84")) << point << a;
    QTest::newRow("CRS84 without a version") << GeoJsonWithCrs(NamedCrs("urn:ogc:def:crs:OGC::CRS84")) << point << a;
    QTest::newRow("EPSG:4326") << GeoJsonWithCrs(NamedCrs("EPSG:4326")) << point << a;
    QTest::newRow("EPSG::4326 as a URN") << GeoJsonWithCrs(NamedCrs("urn:ogc:def:crs:EPSG::4326")) << point << a;
    QTest::newRow("null") << GeoJsonWithCrs("\"crs\":null,\n") << point << a;
    // Pulkovo 1942 is read in its own system (tst_geojson_systems tells which).
    QTest::newRow("Pulkovo 1942") << GeoJsonWithCrs(NamedCrs("urn:ogc:def:crs:EPSG::4284")) << point << a;
    QTest::newRow("a link") << GeoJsonWithCrs("\"crs\":{\"type\":\"link\",\"properties\":{\"href\":\"http://x/crs\"}},\n")
                            << "line 2: система координат файла «http://x/crs» программе не известна" << a;
    QTest::newRow("after the features")
        << QByteArray("{\"type\":\"FeatureCollection\",\"features\":[\n{\"type\":\"Feature\",\"geometry\":"
                      "{\"type\":\"Point\",\"coordinates\":[1,2]}}],\n\"crs\":{\"type\":\"name\",\"properties\":"
                      "{\"name\":\"EPSG:4284\"}}}")
        << "line 3: система координат файла «EPSG:4284» названа после точек, а не перед features" << a;
    QTest::newRow("of a bare feature")
        << QByteArray("{\"type\":\"Feature\",\n\"crs\":{\"type\":\"name\",\"properties\":{\"name\":\"EPSG:28407\"}},"
                      "\"geometry\":{\"type\":\"Point\",\"coordinates\":[1,2]}}")
        << point << Lines({"1;2;1;0"}); // X the northing
}

void TestPointFileLimits::crs()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QFETCH(QString, lines);
    for (const qsizetype piece : {0, 1, 7}) {
        const Read read = ReadFile(PointFileFormat::GeoJson, bytes, piece);
        QCOMPARE(ErrorText(read.error), error);
        if (error.isEmpty())
            QCOMPARE(read.lines, lines);
    }
}

// Before, such a file gave no line and no fault: a run of nothing, exit 0.
void TestPointFileLimits::noPoints_data()
{
    QTest::addColumn<PointFileFormat>("format");
    QTest::addColumn<QByteArray>("bytes");

    using F = PointFileFormat;
    QTest::newRow("gpx of a track without points") << F::Gpx << QByteArray("<gpx><trk><trkseg/></trk></gpx>");
    QTest::newRow("kml of a line") << F::Kml
                                   << QByteArray("<kml><Placemark><LineString><coordinates>1,2 3,4</coordinates>"
                                                 "</LineString></Placemark></kml>");
    QTest::newRow("geojson of lines") << F::GeoJson
                                      << QByteArray("{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\","
                                                    "\"geometry\":{\"type\":\"LineString\",\"coordinates\":[[1,2],[3,4]]}}]}");
    QTest::newRow("geojson of no features") << F::GeoJson << QByteArray("{\"type\":\"FeatureCollection\",\"features\":[]}");
    QTest::newRow("geojson empty multipoint") << F::GeoJson << QByteArray("{\"type\":\"MultiPoint\",\"coordinates\":[]}");
    QTest::newRow("csv header only") << F::Csv << QByteArray("name,lat,lon\r\n");
}

void TestPointFileLimits::noPoints()
{
    QFETCH(PointFileFormat, format);
    QFETCH(QByteArray, bytes);
    const Read read = ReadFile(format, bytes);
    QCOMPARE(read.lines, QString());
    QCOMPARE(ErrorText(read.error), QStringLiteral("line 0: в файле нет точек"));
    // A list of no lines is no file of points: nothing to say.
    QCOMPARE(ErrorText(ReadFile(PointFileFormat::Text, "").error), QString());
}

// Before, a column "Z" (as GDAL writes it) was not the height: 0 was written.
void TestPointFileLimits::heightColumns_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("lines");

    // As GDAL 3.6 writes it: its header ends with an empty title its rows
    // leave out.
    QTest::newRow("GDAL's X,Y,Z") << QByteArray("X,Y,Z,name,\n37.5,55.75,150.25,A\n")
                                  << Lines({"A;55.75;37.5;150.25"});
    QTest::newRow("z, lower case") << QByteArray("lat,lon,z\n55.75,37.5,-12.5\n") << Lines({"1;55.75;37.5;-12.5"});
    for (const char *title : {"elevation", "ALT", "Altitude", "ele", "height", "H"}) {
        QTest::addRow("%s", title) << QByteArray("lat,lon,") + title + "\n1,2,3\n" << Lines({"1;1;2;3"});
    }
}

void TestPointFileLimits::heightColumns()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, lines);
    QVERIFY(DetectPointFileFormat(bytes, true) == PointFileFormat::Csv);
    const Read read = ReadFile(PointFileFormat::Csv, bytes);
    QCOMPARE(ErrorText(read.error), QString());
    QCOMPARE(read.lines, lines);
}

// A comment, a CDATA section, an instruction or a text of megabytes, cut
// anywhere by the pieces it comes in, is skipped or read as it is, and the
// lines after it are counted right. Before, such a part was read again from
// its start with every piece (8 MB took 3 s).
void TestPointFileLimits::longPartsAcrossPieces_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("error");

    // The characters a part may be cut before or after: its end's marks, CR
    // LF, a surrogate pair, references.
    QByteArray body;
    while (body.size() < 512 * 1024)
        body += "ab-c]d?e\r\nf- ]] ?? \xF0\x9F\x98\x80 --x\r";
    QByteArray comment = body;
    comment.replace("--", "- "); // what a comment may hold
    QByteArray cdata = body;
    cdata.replace("]]", "] ]");
    QByteArray pi = body;
    pi.replace("?>", "? >");
    const qint64 bodyLines = body.count('\n') + body.count('\r') - body.count("\r\n");
    const QByteArray before = "<?xml version=\"1.0\"?>\n<gpx>\n<wpt lat=\"1\" lon=\"2\"><name>A</name></wpt>\n";
    const QByteArray after = "\n<wpt lat=\"3\" lon=\"4\"><name>B</name></wpt>\n<wpt lat=\"95\" lon=\"4\"/></gpx>\n";
    const QString faultAfter = QStringLiteral("line %1: широта 95 вне пределов ±90°").arg(6 + bodyLines);
    QTest::newRow("comment") << before + "<!--" + comment + "-->" + after << Lines({"A;1;2;0", "B;3;4;0"}) << faultAfter;
    QTest::newRow("processing instruction")
        << before + "<?note " + pi + "?>" + after << Lines({"A;1;2;0", "B;3;4;0"}) << faultAfter;
    QTest::newRow("cdata outside a field")
        << before + "<desc><![CDATA[" + cdata + "]]></desc>" + after << Lines({"A;1;2;0", "B;3;4;0"}) << faultAfter;
    QTest::newRow("text outside a field")
        << before + "<desc>" + QByteArray(body).replace("]]>", "]] ").replace("&", "&amp;") + "</desc>" + after
        << Lines({"A;1;2;0", "B;3;4;0"}) << faultAfter;
    // A name read whole, its parts in any pieces.
    QTest::newRow("cdata and references in a name")
        << QByteArray("<gpx><wpt lat=\"1\" lon=\"2\"><name>x<![CDATA[a]]b] ]]>&amp;&#x41;&lt;<!-- c -->y</name></wpt></gpx>")
        << Lines({"xa]]b]_&A<y;1;2;0"}) << QString();
    QTest::newRow("kml coordinates after a comment")
        << QByteArray("<kml><Placemark><!--") + comment + "--><Point><coordinates>1,2</coordinates></Point></Placemark></kml>"
        << Lines({"1;2;1;0"}) << QString();
}

void TestPointFileLimits::longPartsAcrossPieces()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, lines);
    QFETCH(QString, error);
    const PointFileFormat format = bytes.startsWith("<kml") ? PointFileFormat::Kml : PointFileFormat::Gpx;
    for (const qsizetype piece : {0, 3, 4096, 65536, 1000003}) {
        const Read read = ReadFile(format, bytes, piece);
        QCOMPARE(ErrorText(read.error), error);
        QCOMPARE(read.lines, lines);
    }
}

// Each feature's point is handed on once its bytes have come. Before, the
// file was held and parsed at its end.
void TestPointFileLimits::geoJsonFeaturesAsTheyCome()
{
    PointFileReader reader(PointFileFormat::GeoJson, kPoint);
    QString lines;
    reader.feed("{\"type\":\"FeatureCollection\",\"features\":[\n", lines);
    const QByteArray feature = "{\"type\":\"Feature\",\"properties\":{\"name\":\"P\"},\"geometry\":{\"type\":\"Point\","
                               "\"coordinates\":[1.5,2.5,3]}}";
    for (int i = 1; i <= 3; ++i) {
        reader.feed(feature + ",\n", lines);
        QCOMPARE(reader.points(), qint64(i));
    }
    reader.feed("{\"type\":\"Feature\",\"geometry\":{\"type\":\"MultiPoint\",\"coordinates\":[[1,2],[3,4]]}}", lines);
    QCOMPARE(reader.points(), qint64(5));
    reader.feed("\n]}\n", lines);
    reader.finish(lines);
    QCOMPARE(ErrorText(reader.error()), QString());
    QCOMPARE(lines, Lines({"P;2.5;1.5;3", "P;2.5;1.5;3", "P;2.5;1.5;3", "4;2;1;0", "5;4;3;0"}));
}

// A FeatureCollection of tens of megabytes goes through in the memory of a
// piece: the heap stays as it was. Before, it was held whole and parsed, ten
// times its size.
void TestPointFileLimits::geoJsonStreamsInFlatMemory()
{
    constexpr qint64 kFeatures = 200000;
    constexpr qint64 kHeapAllowance = 4 * 1024 * 1024; // bytes, for a file of over 20 MB
    PointFileReader reader(PointFileFormat::GeoJson, kPoint);
    QString lines;
    lines.reserve(1 << 20);
    reader.feed("{\"type\":\"FeatureCollection\",\"name\":\"n\",\n\"features\":[\n", lines);
    const qint64 heapBefore = HeapInUse();
    qint64 heapMost = heapBefore;
    qint64 bytes = 0;
    QByteArray piece;
    for (qint64 i = 0; i < kFeatures; ++i) {
        piece += "{\"type\":\"Feature\",\"properties\":{\"name\":\"P" + QByteArray::number(i)
                 + "\",\"note\":\"a feature of the test\"},\"geometry\":{\"type\":\"Point\",\"coordinates\":["
                 + QByteArray::number(37 + double(i % 1000) / 1000) + ',' + QByteArray::number(55 + double(i % 777) / 1000)
                 + ",150.5]}}" + (i + 1 < kFeatures ? ",\n" : "\n");
        if (piece.size() >= 65536 || i + 1 == kFeatures) {
            bytes += piece.size();
            reader.feed(piece, lines);
            piece.resize(0);
            lines.resize(0);
            heapMost = qMax(heapMost, HeapInUse());
        }
    }
    reader.feed("]}\n", lines);
    reader.finish(lines);
    QCOMPARE(ErrorText(reader.error()), QString());
    QCOMPARE(reader.points(), kFeatures);
    QVERIFY(bytes > 20 * 1024 * 1024);
    if (heapBefore < 0)
        QSKIP("the heap in use cannot be measured with this allocator");
    QVERIFY2(heapMost - heapBefore < kHeapAllowance, qPrintable(QString::number(heapMost - heapBefore)));
}

// Before, a GPX nested a million deep was held (294 MB); GeoJSON was refused
// past 1,024 with the parser's English words.
void TestPointFileLimits::nesting_data()
{
    QTest::addColumn<PointFileFormat>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");

    const auto gpx = [](int depth) {
        // The point at `depth`, under the root and depth - 2 others.
        return "<gpx>\n" + QByteArray("<e>").repeated(depth - 2) + "<wpt lat=\"1\" lon=\"2\"/>"
               + QByteArray("</e>").repeated(depth - 2) + "</gpx>";
    };
    const auto json = [](int depth) {
        // A property nested to `depth`, under the root, the features, the
        // feature and its properties.
        return "{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\",\n\"properties\":{\"x\":"
               + QByteArray("[").repeated(depth - 4) + QByteArray("]").repeated(depth - 4)
               + "},\"geometry\":{\"type\":\"Point\",\"coordinates\":[1,2]}}]}";
    };
    const auto bare = [](int depth) {
        return "{\"type\":\"Point\",\n\"coordinates\":[1,2],\"x\":" + QByteArray("[").repeated(depth - 1)
               + QByteArray("]").repeated(depth - 1) + "}";
    };
    const QString tooDeep = QStringLiteral("line 2: вложенность глубже 1000 уровней");
    QTest::newRow("gpx 1000 deep") << PointFileFormat::Gpx << gpx(1000) << QString();
    QTest::newRow("gpx 1001 deep") << PointFileFormat::Gpx << gpx(1001) << tooDeep;
    QTest::newRow("gpx a million deep") << PointFileFormat::Gpx << gpx(1000000) << tooDeep;
    QTest::newRow("kml 1001 deep") << PointFileFormat::Kml << QByteArray("<kml>\n" + QByteArray("<e>").repeated(1000))
                                   << tooDeep;
    QTest::newRow("geojson feature 1000 deep") << PointFileFormat::GeoJson << json(1000) << QString();
    QTest::newRow("geojson feature 1001 deep") << PointFileFormat::GeoJson << json(1001) << tooDeep;
    QTest::newRow("geojson geometry 1000 deep") << PointFileFormat::GeoJson << bare(1000) << QString();
    QTest::newRow("geojson geometry 1100 deep") << PointFileFormat::GeoJson << bare(1100) << tooDeep;
}

void TestPointFileLimits::nesting()
{
    QFETCH(PointFileFormat, format);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    for (const qsizetype piece : {0, 1000}) {
        const Read read = ReadFile(format, bytes, piece);
        QCOMPARE(ErrorText(read.error), error);
        QCOMPARE(read.points, error.isEmpty() ? 1 : 0);
    }
}

// Before, a value of any length was held, and read.
void TestPointFileLimits::lengths_data()
{
    QTest::addColumn<PointFileFormat>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");

    using F = PointFileFormat;
    const QByteArray longest(kLongest, 'a');
    const QByteArray tooLong(kLongest + 1, 'a');
    const QString chars = QString::number(kLongest);
    QTest::newRow("gpx attribute of the longest") << F::Gpx << "<gpx>\n<wpt lat=\"1\" lon=\"2\" x=\"" + longest + "\"/></gpx>"
                                                  << QString();
    QTest::newRow("gpx attribute too long")
        << F::Gpx << "<gpx>\n<wpt lat=\"1\" lon=\"2\"/>\n<desc x=\n'" + tooLong + "'/></gpx>"
        << "line 4: значение атрибута длиннее " + chars + " знаков";
    // The XML reader refuses a name of some thousands itself.
    QTest::newRow("gpx element name too long") << F::Gpx << "<gpx>\n<wpt lat=\"1\" lon=\"2\"/>\n<" + tooLong + "/></gpx>"
                                               << "line 3: ";
    QTest::newRow("gpx name of the longest")
        << F::Gpx << "<gpx>\n<wpt lat=\"1\" lon=\"2\"><name>" + longest + "</name></wpt></gpx>" << QString();
    QTest::newRow("gpx name too long")
        << F::Gpx << "<gpx>\n<wpt lat=\"1\" lon=\"2\">\n<name>" + tooLong + "</name></wpt></gpx>"
        << "line 3: текст элемента name длиннее " + chars + " знаков";
    QTest::newRow("kml coordinates too long")
        << F::Kml << "<kml><Placemark><Point>\n<coordinates>1,2" + QByteArray(kLongest, ' ') + "</coordinates></Point></Placemark></kml>"
        << "line 2: текст элемента coordinates длиннее " + chars + " знаков";
    QTest::newRow("long text of no point is read past")
        << F::Kml << "<kml><Placemark><description>" + tooLong + tooLong
               + "</description><Point><coordinates>1,2</coordinates></Point></Placemark></kml>"
        << QString();
    // A part the XML reader refuses only where it ends (an instruction's
    // name) is not waited for.
    QTest::newRow("instruction with a fault, too long")
        << F::Gpx << "<gpx>\n<wpt lat=\"1\" lon=\"2\"/>\n<?x\x15ml \n" + tooLong + "?>\n</gpx>"
        << "line 3: ошибка XML: часть файла с ошибкой длиннее " + chars + " знаков";
    QTest::newRow("csv field of the longest") << F::Csv << "name,lat,lon\n" + longest + ",1,2\n" << QString();
    QTest::newRow("csv field too long") << F::Csv << "name,lat,lon\nA,1,2\n\"\n" + tooLong + "\",1,2\n"
                                        << "line 3: поле длиннее " + chars + " знаков";
    QTest::newRow("csv header too long") << F::Csv << "\nname,lat,lon," + tooLong + "\n1,2,3\n"
                                         << "line 2: строка заголовка длиннее " + chars + " знаков";
    QTest::newRow("geojson name too long")
        << F::GeoJson
        << "{\"type\":\"FeatureCollection\",\"features\":[\n{\"type\":\"Feature\",\"properties\":\n{\"name\":\"" + tooLong
               + "\"},\"geometry\":{\"type\":\"Point\",\"coordinates\":[1,2]}}]}"
        << "line 3: имя точки длиннее " + chars + " знаков";
}

void TestPointFileLimits::lengths()
{
    QFETCH(PointFileFormat, format);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    for (const qsizetype piece : {0, 65536}) {
        const Read read = ReadFile(format, bytes, piece);
        if (error.endsWith(u' '))
            QVERIFY2(ErrorText(read.error).startsWith(error), qPrintable(ErrorText(read.error)));
        else
            QCOMPARE(ErrorText(read.error), error);
        if (error.isEmpty())
            QCOMPARE(read.points, 1);
    }
}

QTEST_APPLESS_MAIN(TestPointFileLimits)
#include "tst_point_file_limits.moc"
