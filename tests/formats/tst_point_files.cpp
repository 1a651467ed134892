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
#include "run_process.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <bit>
#include <charconv>
#include <cmath>

using namespace kvadrel;

Q_DECLARE_METATYPE(PointFileFormat)

namespace {

QString FormatName(std::optional<PointFileFormat> format)
{
    if (!format)
        return QStringLiteral("undecided");
    switch (*format) {
    case PointFileFormat::Text: return QStringLiteral("text");
    case PointFileFormat::Gpx: return QStringLiteral("gpx");
    case PointFileFormat::Kml: return QStringLiteral("kml");
    case PointFileFormat::GeoJson: return QStringLiteral("geojson");
    case PointFileFormat::Csv: return QStringLiteral("csv");
    case PointFileFormat::OziWaypoints: return QStringLiteral("wpt");
    case PointFileFormat::OziTrack: return QStringLiteral("plt");
    case PointFileFormat::OziRoute: return QStringLiteral("rte");
    }
    return {};
}

// The text in UTF-16, little end first, after its byte-order mark.
QByteArray Utf16Le(QStringView text)
{
    QByteArray bytes("\xFF\xFE");
    for (const QChar c : text)
        bytes += char(c.unicode() & 0xFF), bytes += char(c.unicode() >> 8);
    return bytes;
}

// A file and the point lines it gives.
struct PointsCase
{
    const char *name;
    PointFileFormat format;
    QByteArray bytes;
    QString lines;
    QChar decimal = kPoint;
};

const QList<PointsCase> &PointsCases()
{
    using F = PointFileFormat;
    static const QList<PointsCase> cases = {
        {"gpx 1.1 waypoints", F::Gpx,
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!-- exported -->\n"
         "<gpx version=\"1.1\" creator=\"t\" xmlns=\"http://www.topografix.com/GPX/1/1\" xmlns:x=\"urn:x\">\n"
         "  <metadata><name>Поездка</name></metadata>\n"
         "  <wpt lat=\"55.7522\" lon=\"37.6156\"><ele>150.5</ele><name>Красная площадь</name></wpt>\n"
         "  <wpt lat=\"-33.8568\" lon=\"-70.25\"><name>  </name></wpt>\n"
         "  <wpt lat=\"0\" lon=\"-0.5\"><extensions><x:name>hidden</x:name><name>inner</name></extensions></wpt>\n"
         "  <wpt\n    lat=\" 1.25 \"\n    lon=\"+2\"><name>A&amp;B <![CDATA[<c>]]></name><x:name>other</x:name></wpt>\n"
         "</gpx>\n",
         Lines({"Красная_площадь;55.7522;37.6156;150.5", "2;-33.8568;-70.25;0", "3;0;-0.5;0", "A&B_<c>;1.25;2;0"})},
        {"gpx routes and tracks in order", F::Gpx,
         "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">"
         "<wpt lat=\"1\" lon=\"2\"><name>W</name></wpt>"
         "<rte><name>Route</name><rtept lat=\"3\" lon=\"4\"><name>R1</name></rtept><rtept lat=\"5\" lon=\"6\"/></rte>"
         "<trk><name>Track</name><trkseg><trkpt lat=\"7\" lon=\"8\"><ele>-12.25</ele></trkpt>"
         "<trkpt lat=\"9\" lon=\"10\"><name>T2</name></trkpt></trkseg></trk>"
         "<wpt lat=\"11\" lon=\"12\"/></gpx>",
         Lines({"W;1;2;0", "R1;3;4;0", "3;5;6;0", "4;7;8;-12.25", "T2;9;10;0", "6;11;12;0"})},
        {"gpx 1.0 after blank lines and a byte-order mark", F::Gpx,
         "\xEF\xBB\xBF\n\n<?xml version=\"1.0\"?><gpx version=\"1.0\" xmlns=\"http://www.topografix.com/GPX/1/0\">"
         "<wpt lat=\"-54.8019121\" lon=\"-68.3029511\"><ele>0.000</ele><name>S4</name><cmt>c</cmt></wpt></gpx>",
         Lines({"S4;-54.8019121;-68.3029511;0"})},
        {"gpx without a namespace, decimal comma", F::Gpx,
         "<gpx><wpt lat=\"55.75\" lon=\"37.5\"><ele> 1.5 </ele><name>P</name></wpt></gpx>",
         Lines({"P;55,75;37,5;1,5"}), kComma},
        {"gpx in windows-1251", F::Gpx,
         "<?xml version=\"1.0\" encoding=\"windows-1251\"?><gpx><wpt lat=\"1\" lon=\"2\"><name>\xD2\xEE\xF7\xEA\xE0</name></wpt></gpx>",
         Lines({"Точка;1;2;0"})},
        {"gpx in utf-16", F::Gpx, Utf16Le(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<gpx><wpt lat=\"1\" lon=\"2\"><name>Ёж</name></wpt></gpx>"),
         Lines({"Ёж;1;2;0"})},
        // Before, the reader kept a U+FEFF or not by where the pieces of the file ended.
        {"gpx name with zero-width no-break spaces", F::Gpx,
         "<gpx><wpt lat=\"1\" lon=\"2\"><name>\xEF\xBB\xBF" "A\xEF\xBB\xBF" "B</name></wpt></gpx>", Lines({"AB;1;2;0"})},
        {"kml placemarks", F::Kml,
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document><name>Doc</name>\n"
         " <Folder><name>F</name>\n"
         "  <Placemark><Point><coordinates> 37.6156,55.7522,150.5 </coordinates></Point><name>Кремль</name></Placemark>\n"
         "  <Placemark><name>Line</name><LineString><coordinates>1,2 3,4</coordinates></LineString></Placemark>\n"
         "  <Placemark><Point><coordinates>\n      -70.25,-33.8568\n  </coordinates></Point></Placemark>\n"
         "  <Placemark><name>Multi point</name><MultiGeometry><Point><coordinates>1,2,3</coordinates></Point>"
         "<LineString><coordinates>5,6 7,8</coordinates></LineString><Point><coordinates>4, 5 9,9</coordinates></Point>"
         "</MultiGeometry></Placemark>\n"
         "  <Placemark><name>Area</name><Polygon><outerBoundaryIs><LinearRing><coordinates>1,1 2,2 3,1 1,1</coordinates>"
         "</LinearRing></outerBoundaryIs></Polygon></Placemark>\n"
         " </Folder>\n</Document></kml>\n",
         Lines({"Кремль;55.7522;37.6156;150.5", "2;-33.8568;-70.25;0", "Multi_point;2;1;3", "Multi_point;5;4;0"})},
        {"geojson feature collection", F::GeoJson,
         "{\"type\":\"FeatureCollection\",\"features\":[\n"
         " {\"type\":\"Feature\",\"properties\":{\"name\":\"Пункт 1\"},\"geometry\":{\"type\":\"Point\",\"coordinates\":[37.6156,55.7522,150.5]}},\n"
         " {\"type\":\"Feature\",\"properties\":{\"name\":42},\"geometry\":{\"type\":\"MultiPoint\",\"coordinates\":[[1,2],[3,4,5,6]]}},\n"
         " {\"type\":\"Feature\",\"properties\":null,\"geometry\":{\"type\":\"LineString\",\"coordinates\":[[1,2],[3,4]]}},\n"
         " {\"type\":\"Feature\",\"properties\":{},\"geometry\":null},\n"
         " {\"type\":\"Feature\",\"properties\":{\"name\":\"\"},\"geometry\":{\"type\":\"GeometryCollection\","
         "\"geometries\":[{\"type\":\"Point\",\"coordinates\":[-70.25,-33.8568]}]}}\n]}\n",
         Lines({"Пункт_1;55.7522;37.6156;150.5", "42;2;1;0", "42;4;3;5", "4;-33.8568;-70.25;0"})},
        {"geojson feature", F::GeoJson,
         "\xEF\xBB\xBF{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":[10,20]},\"properties\":{\"name\":\"A\"}}",
         Lines({"A;20;10;0"})},
        {"geojson bare point", F::GeoJson, "{\"type\":\"Point\",\"coordinates\":[-1.5e-7,1e-7]}", Lines({"1;0.0000001;-0.00000015;0"})},
        {"geojson bare multipoint", F::GeoJson, "{\"type\":\"MultiPoint\",\"coordinates\":[[1,2],[-3,-4,-5]]}",
         Lines({"1;2;1;0", "2;-4;-3;-5"})},
        {"names made one word", F::GeoJson,
         "{\"type\":\"Feature\",\"properties\":{\"name\":\" a\\tb;c\\u00a0d\\u2003e\\u0001f\\r\\ng \"},"
         "\"geometry\":{\"type\":\"Point\",\"coordinates\":[1,2]}}",
         Lines({"a_b_c_d_e_f__g;2;1;0"})},
        {"csv geodetic", F::Csv, "name,lat,lon,ele\r\nP 1,55.75,37.62,150\r\nТочка,-33.5,-70.25,\r\n,1,2,3",
         Lines({"P_1;55.75;37.62;150", "Точка;-33.5;-70.25;0", "3;1;2;3"})},
        {"csv quoting", F::Csv,
         "Name,Lat,Lon\n\"Smith, \"\"Bob\"\"\",1,2\n\n,,\n\"two\nlines\",3,4\n \"padded\" ,5,6\n",
         Lines({"Smith,_\"Bob\";1;2;0", "two_lines;3;4;0", "padded;5;6;0"})},
        {"csv semicolons with decimal commas", F::Csv, "Name;Latitude;Longitude;Height\nP1;55,75;37.5;150,25\n",
         Lines({"P1;55.75;37.5;150.25"})},
        {"csv tabs, decimal comma out", F::Csv, "lng\tlat\th\n37.5\t55,75\t-1.5\n", Lines({"1;55,75;37,5;-1,5"}), kComma},
        {"csv grid", F::Csv, "x,y,h,name\n6181234.567,7412345.678,150,A\n-1,-2,,B\n",
         Lines({"A;6181234.567;7412345.678;150", "B;-1;-2;0"})},
        // Refused before as unclear: latitude and longitude are read.
        {"csv header with both kinds", F::Csv, "lat,lon,x,y\n55.75,37.5,6181234.567,7412345.678\n",
         Lines({"1;55.75;37.5;0"})},
        {"csv windows-1251", F::Csv, "name;lat;lon\r\n\xD2\xEE\xF7\xEA\xE0;55,1;37,2\r\n", Lines({"Точка;55.1;37.2;0"})},
        {"csv byte-order mark, quoted header, extra columns", F::Csv,
         "\xEF\xBB\xBF\"Latitude\",\"comment\",\"Longitude\"\n1.5,\"hello, world\",2.5\n", Lines({"1;1.5;2.5;0"})},
        {"csv header after blank lines, lone CR line ends", F::Csv, "\r\r lat , lon \r1,2\r3,4", Lines({"1;1;2;0", "2;3;4;0"})},
        {"text passed on", F::Text, "P1 1 2\nP2 3 4\r\n\rP3 5 6", Lines({"P1 1 2", "P2 3 4", "", "P3 5 6"})},
    };
    return cases;
}

// A file that cannot be read, where it fails and why, and the lines it gives
// before.
struct ErrorCase
{
    const char *name;
    PointFileFormat format;
    QByteArray bytes;
    qint64 line;
    QString reason; // a part of it
    QString linesBefore;
    bool atFinish; // known only at the end of the file
};

const QList<ErrorCase> &ErrorCases()
{
    using F = PointFileFormat;
    static const QList<ErrorCase> cases = {
        {"mismatched tag", F::Gpx, "<gpx>\n<wpt lat=\"1\" lon=\"2\"/>\n<wpt lat=\"3\" lon=\"4\">\n</wpx>\n</gpx>\n", 4,
         "ошибка XML: ", Lines({"1;1;2;0"}), false},
        {"missing lat", F::Gpx, "<gpx>\n<wpt lon=\"2\"/>\n</gpx>", 2, "нет атрибута lat у точки wpt", {}, false},
        {"lat out of range", F::Gpx, "<gpx>\n<rte>\n<rtept lat=\"95\" lon=\"2\"/></rte></gpx>", 3,
         "широта 95 вне пределов ±90°", {}, false},
        {"lon out of range", F::Gpx, "<gpx><trk><trkseg><trkpt lat=\"1\" lon=\"-180.5\"/></trkseg></trk></gpx>", 1,
         "долгота -180.5 вне пределов ±180°", {}, false},
        {"lat not a number", F::Gpx, "<gpx><wpt lat=\"nan\" lon=\"2\"/></gpx>", 1, "«nan» в атрибуте lat не является числом", {}, false},
        {"lat past a double", F::Gpx, "<gpx><wpt lat=\"1e999\" lon=\"2\"/></gpx>", 1, "«1e999» в атрибуте lat", {}, false},
        {"ele not a number", F::Gpx, "<gpx>\n<wpt lat=\"1\" lon=\"2\"><ele>\n12 m</ele>\n</wpt></gpx>", 3,
         "«12 m» в элементе ele не является числом", {}, false},
        {"gpx with a byte that is not utf-8", F::Gpx, "<gpx>\n<wpt lat=\"1\" lon=\"2\"/>\n<wpt lat=\"3\" lon=\"4\"><name>\xD2\xEE</name></wpt></gpx>",
         3, "в тексте байт, который не начинает знака UTF-8", Lines({"1;1;2;0"}), false},
        {"gpx in an unknown encoding", F::Gpx, "\n<?xml version=\"1.0\" encoding=\"x-unknown\"?><gpx/>", 2,
         "кодировка «x-unknown» не знакома", {}, false},
        // Before, fed in pieces, it was told on a later line: the reader counts
        // again the lines of a declaration it takes up anew.
        {"broken entity declaration", F::Gpx, "<!DOCTYPE gpx [\n<!ENTITY \n\n a \"b\"\n\n x>\n]>\n<gpx/>", 6,
         "ошибка XML: ", {}, false},
        {"truncated gpx", F::Gpx, "<gpx>\n<wpt lat=\"1\" lon=\"2\"/>\n<wpt lat=\"3\"", 3, "файл XML оборван",
         Lines({"1;1;2;0"}), true},
        {"empty gpx", F::Gpx, "", 1, "файл XML оборван", {}, true},
        // Before, a file of no points gave no line and no fault.
        {"gpx without points", F::Gpx, "<gpx version=\"1.1\"><metadata><name>x</name></metadata></gpx>", 0,
         "в файле нет точек", {}, true},
        {"kml coordinates of one number", F::Kml,
         "<kml><Placemark><name>A</name><Point>\n<coordinates>\n 37.6 </coordinates></Point></Placemark></kml>", 3,
         "координаты «37.6» не в виде «долгота,широта[,высота]»", {}, false},
        {"kml latitude out of range", F::Kml, "<kml><Placemark><Point><coordinates>1,-91</coordinates></Point></Placemark></kml>",
         1, "широта -91 вне пределов ±90°", {}, false},
        {"kml point without coordinates", F::Kml, "<kml><Placemark>\n<Point></Point></Placemark></kml>", 2,
         "у точки Point нет элемента coordinates", {}, false},
        {"bad json", F::GeoJson, "{\"type\":\"Point\",\n\"coordinates\":[1,\n2,]}", 3, "ошибка JSON: ", {}, true},
        {"truncated json", F::GeoJson, "{\"type\":\"Point\",\n\"coordinates\":[1,", 2, "ошибка JSON: ", {}, true},
        {"geojson point of one number", F::GeoJson,
         "{\"type\":\"FeatureCollection\",\"features\":[\n"
         "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":[1,2]}},\n"
         "{\"type\":\"Feature\",\"geometry\":\n {\"type\":\"Point\",\n \"coordinates\":[5]}}]}",
         5, "одно число", Lines({"1;2;1;0"}), false}, // read feature by feature
        {"geojson longitude out of range", F::GeoJson,
         "{\"type\":\"MultiPoint\",\n\"coordinates\":[[1,2],\n[181,2]]}", 3, "долгота 181 вне пределов ±180°",
         Lines({"1;2;1;0"}), true},
        {"geojson of another type", F::GeoJson, "{\"type\":\"Topology\"}", 1, "тип «Topology» не из GeoJSON", {}, true},
        {"csv wrong field count", F::Csv, "name,lat,lon\nA,1,2\nB,3,4,5\n", 3, "в строке 4 поля, а в заголовке 3",
         Lines({"A;1;2;0"}), false},
        {"csv bad number", F::Csv, "name;lat;lon\nA;1;2\nB;55.7.1;2\n", 3, "«55.7.1» в столбце lat не является числом",
         Lines({"A;1;2;0"}), false},
        {"csv decimal comma with comma separator", F::Csv, "lat,lon\n\"55,75\",37\n", 2, "«55,75» в столбце lat", {}, false},
        {"csv empty latitude", F::Csv, "Lat,Lon\n,37\n", 2, "нет числа в столбце Lat", {}, false},
        {"csv open quote at the end", F::Csv, "name,lat,lon\nA,1,2\n\"B,3,4\n", 3, "кавычка, открытая в строке 3, не закрыта",
         Lines({"A;1;2;0"}), true},
        {"csv row after a quoted line end", F::Csv, "name,lat,lon\n\"A\nB\",1\n", 2, "в строке 2 поля, а в заголовке 3", {}, false},
        {"csv header without coordinates", F::Csv, "\nname,lat,east\n1,2,3\n", 2, "в заголовке нет столбцов lat и lon", {}, false},
    };
    return cases;
}

} // namespace

class TestPointFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void detect_data();
    void detect();
    void points_data();
    void points();
    void errors_data();
    void errors();
    void byteByByte_data();
    void byteByByte();
    void numbersReadBack_data();
    void numbersReadBack();
    void gridOnceTheHeaderIsRead_data();
    void gridOnceTheHeaderIsRead();
    void asGpsBabelWrites_data();
    void asGpsBabelWrites();
    void largeGpxStreams();
};

void TestPointFiles::detect_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QString>("format");

    QTest::newRow("gpx after declaration and comments")
        << QByteArray("<?xml version=\"1.0\"?>\n<!-- a -->\n<!-- b -->\n<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\"><wpt")
        << false << "gpx";
    QTest::newRow("gpx with a prefix") << QByteArray("<g:gpx xmlns:g=\"urn:g\">") << false << "gpx";
    QTest::newRow("kml") << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\"?><kml xmlns=\"http://www.opengis.net/kml/2.2\">")
                         << false << "kml";
    QTest::newRow("another root") << QByteArray("<html><body>") << false << "text";
    QTest::newRow("xml before its root") << QByteArray("<?xml version=\"1.0\"?>\n<!-- c -->\n<gp") << false << "undecided";
    QTest::newRow("xml ending before its root") << QByteArray("<?xml version=\"1.0\"?>\n<gp") << true << "text";
    QTest::newRow("geojson") << QByteArray("\xEF\xBB\xBF \r\n {\"type\"") << false << "geojson";
    QTest::newRow("csv geodetic") << QByteArray("name,lat,lon,alt\nP1,1,2,3\n") << false << "csv";
    QTest::newRow("csv grid") << QByteArray("X,Y,H\r\n") << false << "csv";
    QTest::newRow("csv, quoted") << QByteArray("\"lng\",\"lat\"\n") << false << "csv";
    // A list's own header line (the shipped examples have one) names the
    // same columns: only "," makes a CSV by itself.
    QTest::newRow("list header with tabs") << QByteArray("\xC8\xEC\xFF\tX\tY\tH\r\nP1\t6181234.567\t7412345.678\t150\r\n")
                                           << false << "text";
    QTest::newRow("list header with semicolons") << QByteArray("Name;Latitude;Longitude\r") << false << "text";
    QTest::newRow("csv header that is the whole file") << QByteArray("lat,lon") << true << "csv";
    QTest::newRow("csv header not yet whole") << QByteArray("name,lat,lon") << false << "undecided";
    QTest::newRow("csv with both kinds of columns") << QByteArray("lat,lon,x,y\n") << false << "csv";
    QTest::newRow("text list of grid coordinates") << QByteArray("P1 6181234.567 7412345.678 150\n") << false << "text";
    QTest::newRow("text list of angles") << QByteArray("55°45'20.1\" 37°37'03.6\"\n") << false << "text";
    QTest::newRow("text list with commas") << QByteArray("P1,55.75,37.61\n") << false << "text";
    QTest::newRow("first line longer than is looked at") << QByteArray(70000, 'a') << false << "text";
    QTest::newRow("byte-order mark only") << QByteArray("\xEF\xBB\xBF\n") << false << "undecided";
    QTest::newRow("part of a byte-order mark") << QByteArray("\xEF\xBB") << false << "undecided";
    QTest::newRow("empty") << QByteArray() << true << "text";
    QTest::newRow("empty so far") << QByteArray() << false << "undecided";
}

void TestPointFiles::detect()
{
    QFETCH(QByteArray, head);
    QFETCH(bool, complete);
    QFETCH(QString, format);
    QCOMPARE(FormatName(DetectPointFileFormat(head, complete)), format);
}

void TestPointFiles::points_data()
{
    QTest::addColumn<PointFileFormat>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<QString>("lines");
    for (const PointsCase &c : PointsCases())
        QTest::newRow(c.name) << c.format << c.bytes << c.decimal << c.lines;
}

void TestPointFiles::points()
{
    QFETCH(PointFileFormat, format);
    QFETCH(QByteArray, bytes);
    QFETCH(QChar, decimal);
    QFETCH(QString, lines);
    const Read read = ReadFile(format, bytes, 0, decimal);
    QCOMPARE(ErrorText(read.error), QString());
    QCOMPARE(read.lines, lines);
    QCOMPARE(read.points, lines.count(QStringLiteral("\r\n")));
    if (format == PointFileFormat::Text)
        return;
    // Each line is a name and three numbers to the line reader.
    for (const QString &line : read.lines.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const Outcome<PointFields> fields = RadStr1(line, true, decimal, 3);
        QVERIFY2(fields.ok() && fields->count == 3 && !fields->name.isEmpty(), qPrintable(line));
    }
}

void TestPointFiles::errors_data()
{
    QTest::addColumn<PointFileFormat>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("line");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("linesBefore");
    QTest::addColumn<bool>("atFinish");
    for (const ErrorCase &c : ErrorCases())
        QTest::newRow(c.name) << c.format << c.bytes << c.line << c.reason << c.linesBefore << c.atFinish;
}

void TestPointFiles::errors()
{
    QFETCH(PointFileFormat, format);
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, line);
    QFETCH(QString, reason);
    QFETCH(QString, linesBefore);
    QFETCH(bool, atFinish);
    PointFileReader reader(format, kPoint);
    QString lines;
    reader.feed(bytes, lines);
    QCOMPARE(reader.error().has_value(), !atFinish);
    reader.finish(lines);
    QVERIFY(reader.error());
    QCOMPARE(reader.error()->line, line);
    QVERIFY2(reader.error()->reason.contains(reason), qPrintable(reader.error()->reason));
    QCOMPARE(lines, linesBefore);
    // Nothing more after a fault.
    reader.feed("<wpt lat=\"1\" lon=\"2\"/>\nname,1,2\n", lines);
    reader.finish(lines);
    QCOMPARE(lines, linesBefore);
}

void TestPointFiles::byteByByte_data()
{
    QTest::addColumn<PointFileFormat>("format");
    QTest::addColumn<QByteArray>("bytes");
    for (const PointsCase &c : PointsCases())
        QTest::newRow(c.name) << c.format << c.bytes;
    for (const ErrorCase &c : ErrorCases())
        QTest::newRow(c.name) << c.format << c.bytes;
}

void TestPointFiles::byteByByte()
{
    QFETCH(PointFileFormat, format);
    QFETCH(QByteArray, bytes);
    const Read whole = ReadFile(format, bytes);
    const Read bytewise = ReadFile(format, bytes, 1);
    QCOMPARE(bytewise.lines, whole.lines);
    QCOMPARE(ErrorText(bytewise.error), ErrorText(whole.error));
    QCOMPARE(bytewise.points, whole.points);
}

// The numbers written must read back to the very double the file gives,
// sign of zero included, under either decimal separator.
void TestPointFiles::numbersReadBack_data()
{
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("negative zero") << QByteArray("-0");
    QTest::newRow("small") << QByteArray("1e-7");
    QTest::newRow("small negative") << QByteArray("-0.00000012345678901");
    QTest::newRow("least subnormal") << QByteArray("5e-324");
    QTest::newRow("least normal") << QByteArray("2.2250738585072014e-308");
    QTest::newRow("sum of tenths") << QByteArray("0.30000000000000004");
    QTest::newRow("seventeen digits") << QByteArray("89.999999999999986");
    QTest::newRow("past 2^53") << QByteArray("9007199254740993");
    QTest::newRow("large whole") << QByteArray("1e23");
    QTest::newRow("largest double") << QByteArray("1.7976931348623157e308");
    QTest::newRow("grid northing") << QByteArray("6181234.567");
}

void TestPointFiles::numbersReadBack()
{
    QFETCH(QByteArray, text);
    double value = 0;
    QVERIFY(std::from_chars(text.constBegin(), text.constEnd(), value).ec == std::errc());
    for (const QChar decimal : {kPoint, kComma}) {
        const Read read = ReadFile(PointFileFormat::Csv, "x;y\n" + text + ';' + text + '\n', 0, decimal);
        QCOMPARE(ErrorText(read.error), QString());
        const QList<QStringView> fields = QStringView(read.lines).chopped(2).split(u';');
        QCOMPARE(fields.size(), 4);
        QVERIFY2(!fields[1].contains(u'e'), qPrintable(fields[1].toString()));
        const std::optional<double> back = ReadNumber(fields[1], decimal);
        QVERIFY2(back, qPrintable(fields[1].toString()));
        QCOMPARE(std::bit_cast<quint64>(*back), std::bit_cast<quint64>(value));
        const Outcome<PointFields> line = RadStr1(read.lines.chopped(2), true, decimal, 3);
        QVERIFY(line.ok());
        QCOMPARE(std::bit_cast<quint64>(line->numbers[1]), std::bit_cast<quint64>(value));
    }
}

void TestPointFiles::gridOnceTheHeaderIsRead_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<bool>("grid");

    QTest::newRow("x and y") << QByteArray("name;x;y") << true;
    QTest::newRow("northing and easting") << QByteArray("name;northing;easting") << true;
    QTest::newRow("latitude and longitude") << QByteArray("name;lat;lon") << false;
}

void TestPointFiles::gridOnceTheHeaderIsRead()
{
    QFETCH(QByteArray, header);
    QFETCH(bool, grid);
    PointFileReader reader(PointFileFormat::Csv, kPoint);
    QString lines;
    reader.feed(header, lines);
    QVERIFY(!reader.grid()); // the line may go on
    reader.feed("\n", lines);
    QCOMPARE(reader.grid(), grid);
}

// GPSBabel, reading a CSV of known points, writes them as GPX and KML.
void TestPointFiles::asGpsBabelWrites_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<PointFileFormat>("format");
    QTest::addColumn<double>("heightTolerance"); // metres

    QTest::newRow("gpx") << "gpx" << PointFileFormat::Gpx << 0.001;
    // Its KML has altitudes in centimetres, and coordinates to 6 decimals
    // unless told more.
    QTest::newRow("kml") << "kml,prec=9" << PointFileFormat::Kml << 0.005;
}

void TestPointFiles::asGpsBabelWrites()
{
    QFETCH(QString, output);
    QFETCH(PointFileFormat, format);
    QFETCH(double, heightTolerance);
    const QString gpsbabel = QStandardPaths::findExecutable(QStringLiteral("gpsbabel"));
    if (gpsbabel.isEmpty())
        QSKIP("gpsbabel is not in PATH (Debian: apt install gpsbabel)");

    struct Known
    {
        const char *name; // as it is written
        const char *line; // as it is read
        double lat, lon, h;
    };
    const Known known[] = {
        {"P1", "P1", 55.7512345, 37.6178901, 150.123},
        {"Точка 2", "Точка_2", -33.8567844, 151.2152967, 12.5},
        {"West", "West", 40.6892494, -74.0445004, -3.25},
        {"South", "South", -54.8019121, -68.3029511, 0},
        {"Tiny", "Tiny", 0.0000001, -0.0000002, 1234.567},
    };
    QByteArray csv = "name,lat,lon,alt\n";
    for (const Known &k : known)
        csv += QStringLiteral("%1,%2,%3,%4\n").arg(QString::fromUtf8(k.name)).arg(k.lat, 0, 'f', 7).arg(k.lon, 0, 'f', 7).arg(k.h, 0, 'f', 3).toUtf8();

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString in = dir.filePath(QStringLiteral("in.csv"));
    const QString out = dir.filePath(QStringLiteral("out"));
    QFile file(in);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(csv);
    file.close();
    const Run babel = Start(gpsbabel, {"-i", "unicsv", "-f", in, "-o", output, "-F", out});
    QVERIFY2(babel.exitCode == 0, qPrintable(babel.err));
    QFile written(out);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    QCOMPARE(FormatName(DetectPointFileFormat(bytes.first(qMin<qsizetype>(bytes.size(), 1000)), false)), FormatName(format));

    const Read read = ReadFile(format, bytes, 0, kComma);
    QCOMPARE(ErrorText(read.error), QString());
    const QStringList lines = read.lines.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), qsizetype(std::size(known)));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Known &k = known[i];
        const QStringList fields = lines[i].split(u';');
        QCOMPARE(fields.size(), 4);
        QCOMPARE(fields[0], QString::fromUtf8(k.line));
        const std::optional<double> lat = ReadNumber(fields[1], kComma);
        const std::optional<double> lon = ReadNumber(fields[2], kComma);
        const std::optional<double> h = ReadNumber(fields[3], kComma);
        QVERIFY(lat && lon && h);
        QVERIFY2(std::abs(*lat - k.lat) <= 1e-7, qPrintable(lines[i]));
        QVERIFY2(std::abs(*lon - k.lon) <= 1e-7, qPrintable(lines[i]));
        QVERIFY2(std::abs(*h - k.h) <= heightTolerance, qPrintable(lines[i]));
    }
}

namespace {

// A GPX track of many points, made as it is read so that the test holds no
// more of it than a piece.
class TrackMaker
{
public:
    explicit TrackMaker(qint64 points) : points_(points) {}

    bool atEnd() const { return done_ && held_.isEmpty(); }

    // The next `size` bytes (fewer at the end).
    QByteArray next(qsizetype size)
    {
        if (!started_) {
            held_ = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><trkseg>\n";
            started_ = true;
        }
        while (held_.size() < size && made_ < points_) {
            held_ += "<trkpt lat=\"" + QByteArray::number(55 + double(made_ % 1000) / 1000) + "\" lon=\""
                     + QByteArray::number(37 + double(made_ % 777) / 1000) + "\"><ele>" + QByteArray::number(made_ % 500)
                     + "</ele></trkpt>\n";
            ++made_;
        }
        if (made_ == points_ && !done_) {
            held_ += "</trkseg></trk></gpx>\n";
            done_ = true;
        }
        const QByteArray piece = held_.first(qMin(size, held_.size()));
        held_.remove(0, piece.size());
        return piece;
    }

private:
    qint64 points_;
    qint64 made_ = 0;
    QByteArray held_;
    bool started_ = false;
    bool done_ = false;
};

// Bytes the heap holds, where the C library can tell.
qint64 HeapInUse()
{
#if defined(__GLIBC__)
    if (allocation_count::kCountsAllocations)
        return qint64(mallinfo2().uordblks);
#endif
    return -1;
}

} // namespace

// A large file goes through as it comes: after each piece every point whose
// end it holds has been handed on, and the heap stays as it was.
void TestPointFiles::largeGpxStreams()
{
    constexpr qint64 kPoints = 200000;
    constexpr qsizetype kPiece = 64 * 1024;
    constexpr qint64 kHeapAllowance = 4 * 1024 * 1024; // bytes, for a file of over 10 MB
    const QByteArrayView pointEnd = "</trkpt>";
    TrackMaker maker(kPoints);
    PointFileReader reader(PointFileFormat::Gpx, kPoint);
    QString lines;
    lines.reserve(kPiece);
    const qint64 heapBefore = HeapInUse();
    qint64 heapMost = heapBefore;
    qint64 bytes = 0;
    qint64 ended = 0;   // points whose end tag has been fed
    QByteArray tail;    // the end of the last piece, where a tag may begin
    while (!maker.atEnd()) {
        const QByteArray piece = maker.next(kPiece);
        bytes += piece.size();
        ended += (tail + piece).count(pointEnd);
        tail = piece.last(qMin(piece.size(), pointEnd.size() - 1));
        const qint64 before = reader.points();
        reader.feed(piece, lines);
        QCOMPARE(reader.points(), ended);
        QCOMPARE(lines.count(QStringLiteral("\r\n")), reader.points() - before);
        lines.resize(0);
        heapMost = qMax(heapMost, HeapInUse());
    }
    reader.finish(lines);
    QCOMPARE(ErrorText(reader.error()), QString());
    QCOMPARE(reader.points(), kPoints);
    QVERIFY(bytes > 10 * 1024 * 1024);
    if (heapBefore < 0)
        QSKIP("the heap in use cannot be measured with this allocator");
    QVERIFY2(heapMost - heapBefore < kHeapAllowance, qPrintable(QString::number(heapMost - heapBefore)));
}

QTEST_APPLESS_MAIN(TestPointFiles)
#include "tst_point_files.moc"
