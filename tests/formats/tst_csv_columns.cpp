// Which columns of a CSV its points are read from: the program's own
// northing and easting, GDAL's X and Y and WKT in the GIS convention, columns
// chosen by title; and the titles a grid CSV is written with.

#include "engine/conversion.h"
#include "formats/csv_reader.h"
#include "formats/detect.h"
#include "formats/point_file_reader.h"
#include "formats/point_writers.h"
#include "point_file_reads.h"
#include "scripted_prompter.h"
#include "system_positions.h"

#include <QTest>

using namespace kvadrel;
using namespace kvadrel::reader_parts;

Q_DECLARE_METATYPE(kvadrel::CsvReading)
Q_DECLARE_METATYPE(kvadrel::CsvGridColumns)

namespace {

CsvColumns Columns(QString x, QString y = {}, QString h = {}, QString name = {})
{
    CsvColumns c;
    c.x = std::move(x);
    c.y = std::move(y);
    c.h = std::move(h);
    c.name = std::move(name);
    return c;
}

CsvReading Reading(bool gridXY, CsvColumns columns = {})
{
    return {std::move(columns), gridXY};
}

CsvTitles Titles(const QString &line)
{
    const Outcome<CsvTitles> titles = ReadCsvTitles(line);
    return titles.ok() ? titles.value() : CsvTitles{};
}

// The file fed in two pieces, cut inside its first data row, read as `reading` says.
struct CsvRead
{
    Read read;
    qint64 skipped = 0;
    bool grid = false;
};

CsvRead ReadCsv(const QByteArray &bytes, const CsvReading &reading, QChar decimal = kPoint)
{
    PointFileReader reader(PointFileFormat::Csv, decimal, reading);
    CsvRead r;
    const qsizetype cut = std::min<qsizetype>(bytes.size(), bytes.indexOf('\n') + 3);
    reader.feed(QByteArrayView(bytes).first(cut), r.read.lines);
    reader.feed(QByteArrayView(bytes).sliced(cut), r.read.lines);
    reader.finish(r.read.lines);
    r.read.error = reader.error();
    r.read.points = reader.points();
    r.skipped = reader.skipped();
    r.grid = reader.grid();
    return r;
}

// The lines with `decimal` in place of ".".
QString WithDecimal(QString lines, QChar decimal)
{
    return lines.replace(u'.', decimal);
}

} // namespace

class TestCsvColumns : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wktGeometry_data();
    void wktGeometry();
    void wktFaults_data();
    void wktFaults();
    void chosenColumns_data();
    void chosenColumns();
    void missingColumn();
    void points_data();
    void points();
    void noPointsAtAll();
    void detectsChosenColumns_data();
    void detectsChosenColumns();
    void gridHeaderWritten_data();
    void gridHeaderWritten();
};

void TestCsvColumns::wktGeometry_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("point");
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("second");
    QTest::addColumn<double>("height"); // NaN: none
    const double none = qQNaN();
    QTest::newRow("GDAL's POINT") << "POINT (37.5 55.75)" << true << 37.5 << 55.75 << none;
    QTest::newRow("GDAL's POINT Z") << "POINT Z (7412345.678 6181234.567 150.25)" << true << 7412345.678
                                    << 6181234.567 << 150.25;
    QTest::newRow("lower case, no blanks") << "point z(1 2 3)" << true << 1.0 << 2.0 << 3.0;
    QTest::newRow("blanks around") << "  POINT ( -1.5   2e1 ) " << true << -1.5 << 20.0 << none;
    QTest::newRow("2.5D without Z") << "POINT (1 2 3)" << true << 1.0 << 2.0 << 3.0;
    QTest::newRow("a measure is no height") << "POINT M (1 2 9)" << true << 1.0 << 2.0 << none;
    QTest::newRow("ZM") << "POINT ZM (1 2 3 4)" << true << 1.0 << 2.0 << 3.0;
    QTest::newRow("POINT EMPTY") << "POINT EMPTY" << false << 0.0 << 0.0 << none;
    QTest::newRow("POINT Z EMPTY") << "POINT Z EMPTY" << false << 0.0 << 0.0 << none;
    QTest::newRow("no geometry") << "" << false << 0.0 << 0.0 << none;
    QTest::newRow("LINESTRING") << "LINESTRING (1 2,3 4)" << false << 0.0 << 0.0 << none;
    QTest::newRow("POLYGON Z") << "POLYGON Z ((1 2 3,4 5 6,7 8 9,1 2 3))" << false << 0.0 << 0.0 << none;
    QTest::newRow("MULTIPOINT") << "MULTIPOINT ((1 2),(3 4))" << false << 0.0 << 0.0 << none;
    QTest::newRow("GEOMETRYCOLLECTION") << "GEOMETRYCOLLECTION (POINT (1 2))" << false << 0.0 << 0.0 << none;
}

void TestCsvColumns::wktGeometry()
{
    QFETCH(QString, text);
    QFETCH(bool, point);
    QFETCH(double, first);
    QFETCH(double, second);
    QFETCH(double, height);
    const Outcome<WktGeometry> read = ReadWktGeometry(text);
    QVERIFY2(read.ok(), qPrintable(read.error()));
    QCOMPARE(read->point, point);
    if (!point)
        return;
    QCOMPARE(read->first, first);
    QCOMPARE(read->second, second);
    QCOMPARE(read->height.has_value(), !qIsNaN(height));
    if (read->height)
        QCOMPARE(*read->height, height);
}

void TestCsvColumns::wktFaults_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("one number") << "POINT (1)";
    QTest::newRow("unclosed") << "POINT (1 2";
    QTest::newRow("not numbers") << "POINT (a b)";
    QTest::newRow("decimal comma") << "POINT (1,5 2)";
    QTest::newRow("Z without its number") << "POINT Z (1 2)";
    QTest::newRow("five numbers") << "POINT (1 2 3 4 5)";
    QTest::newRow("text after it") << "POINT (1 2) x";
    QTest::newRow("no geometry word") << "hello";
    QTest::newRow("numbers alone") << "37.5 55.75";
}

void TestCsvColumns::wktFaults()
{
    QFETCH(QString, text);
    QVERIFY(!ReadWktGeometry(text).ok());
}

void TestCsvColumns::chosenColumns_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<CsvReading>("reading");
    QTest::addColumn<QString>("a"); // the title of the northing or latitude; "wkt:T" for a WKT column T
    QTest::addColumn<QString>("b"); // of the easting or longitude
    QTest::addColumn<bool>("grid");
    QTest::addColumn<bool>("unclear");

    QTest::newRow("lat and lon") << "name,lat,lon,h" << Reading(true) << "lat" << "lon" << false << false;
    QTest::newRow("our own grid") << "name,northing,easting,h" << Reading(false) << "northing" << "easting" << true
                                  << false;
    QTest::newRow("GDAL's X,Y of a geodetic layer") << "X,Y,Z,name," << Reading(false) << "Y" << "X" << false << false;
    QTest::newRow("GDAL's X,Y of a grid") << "X,Y,Z,name," << Reading(true) << "Y" << "X" << true << false;
    // The program's own header of before reads as it always has, x the
    // northing, whatever --from is; GDAL's are in upper case.
    QTest::newRow("x and y in lower case") << "name,x,y,h" << Reading(true) << "x" << "y" << true << false;
    // With ";" or TAB X and Y are the list's own too, as a spreadsheet of a
    // Russian locale writes them: X the northing.
    QTest::newRow("X;Y of a spreadsheet") << "Name;X;Y;H" << Reading(false) << "X" << "Y" << true << false;
    QTest::newRow("X and Y with TAB") << "X\tY\tname" << Reading(false) << "X" << "Y" << true << false;
    QTest::newRow("x and y in lower case, geodetic --from") << "name,x,y,h" << Reading(false) << "x" << "y" << true
                                                            << false;
    QTest::newRow("GDAL's WKT") << "WKT,name" << Reading(true) << "wkt:WKT" << "" << true << false;
    // Before, a header of both was refused.
    QTest::newRow("lat and lon before x and y") << "name,x,y,lat,lon" << Reading(true) << "lat" << "lon" << false << true;
    QTest::newRow("northing before WKT") << "WKT,northing,easting" << Reading(false) << "northing" << "easting" << true
                                         << true;
    QTest::newRow("a column twice") << "lat,latitude,lon" << Reading(false) << "lat" << "lon" << false << true;
    QTest::newRow("chosen, letter case aside") << "id,E,N,alt" << Reading(true, Columns("e", "n")) << "N" << "E"
                                               << true << false;
    QTest::newRow("chosen of a geodetic source") << "id,E,N" << Reading(false, Columns("E", "N")) << "N" << "E"
                                                 << false << false;
    QTest::newRow("chosen over the header's own") << "name,lat,lon,x,y" << Reading(true, Columns("x", "y")) << "y"
                                                  << "x" << true << true;
    QTest::newRow("chosen lon and lat say so themselves") << "name,x,y,lat,lon"
                                                          << Reading(true, Columns("lon", "lat")) << "lat" << "lon"
                                                          << false << true;
    QTest::newRow("chosen easting and northing say so themselves")
        << "northing,easting" << Reading(false, Columns("EASTING", "Northing")) << "northing" << "easting" << true
        << false;
    QTest::newRow("one chosen, the other the header's") << "lat,lon,lon2" << Reading(false, Columns("lon2")) << "lat"
                                                         << "lon2" << false << false;
}

void TestCsvColumns::chosenColumns()
{
    QFETCH(QString, header);
    QFETCH(CsvReading, reading);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, grid);
    QFETCH(bool, unclear);
    CsvHeaderNote note;
    const Outcome<CsvHeader> read = ChooseCsvColumns(Titles(header), reading, note);
    QVERIFY2(read.ok(), qPrintable(read.error()));
    if (a.startsWith(u"wkt:")) {
        QCOMPARE(read->wktTitle, a.sliced(4));
    } else {
        QCOMPARE(read->wkt, -1);
        QCOMPARE(read->aTitle, a);
        QCOMPARE(read->bTitle, b);
        QCOMPARE(note.read.y, a);
        QCOMPARE(note.read.x, b);
    }
    QCOMPARE(read->grid, grid);
    QCOMPARE(note.unclear, unclear);
    QVERIFY(!note.missing);
}

void TestCsvColumns::missingColumn()
{
    CsvHeaderNote note;
    const Outcome<CsvHeader> read = ChooseCsvColumns(Titles("name,X,Y"), Reading(false, Columns({}, {}, "Z")), note);
    QVERIFY(!read.ok());
    QCOMPARE(read.error(), QStringLiteral("в заголовке нет столбца «Z»"));
    QCOMPARE(note.missing, CsvRole::H);
    QCOMPARE(note.titles, QStringList({"name", "X", "Y"}));

    // A header of no columns to read: the window asks.
    CsvHeaderNote none;
    QVERIFY(!ChooseCsvColumns(Titles("id,E,N"), Reading(false), none).ok());
    QVERIFY(none.unclear);
    QVERIFY(!none.missing);
}

void TestCsvColumns::points_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<CsvReading>("reading");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<qint64>("skipped");
    QTest::addColumn<bool>("grid");

    // Before, X went to the program's X (the northing): 1,200 km off.
    QTest::newRow("GDAL's AS_XYZ of a grid") << QByteArray("X,Y,Z,name,\n7412345.678,6181234.567,150.25,P1\n")
                                             << Reading(true) << Lines({"P1;6181234.567;7412345.678;150.25"})
                                             << qint64(0) << true;
    QTest::newRow("GDAL's AS_XY of EPSG:4326") << QByteArray("X,Y,name\n37.6173,55.7558,Red\n") << Reading(false)
                                               << Lines({"Red;55.7558;37.6173;0"}) << qint64(0) << false;
    QTest::newRow("GDAL's AS_XY, a line's empty X and Y skipped")
        << QByteArray("X,Y,name,\n37.5,55.75,A\n,,Line\n37.25,55.5,B\n") << Reading(false)
        << Lines({"A;55.75;37.5;0", "B;55.5;37.25;0"}) << qint64(1) << false;
    QTest::newRow("GDAL's AS_WKT, other geometries skipped")
        << QByteArray("WKT,name\n\"POINT (37.5 55.75)\",A\n\"LINESTRING (1 2,3 4)\",L\n,none\n"
                      "\"POINT Z (37.25 55.5 -3.5)\",B\n\"POINT EMPTY\",E\n")
        << Reading(false) << Lines({"A;55.75;37.5;0", "B;55.5;37.25;-3.5"}) << qint64(3) << false;
    QTest::newRow("WKT of a grid") << QByteArray("WKT,name\n\"POINT Z (7412345.678 6181234.567 150.25)\",P1\n")
                                   << Reading(true) << Lines({"P1;6181234.567;7412345.678;150.25"}) << qint64(0)
                                   << true;
    QTest::newRow("our own grid read back") << QByteArray("name,northing,easting,h\r\nP1,6181234.567,7412345.678,150.000\r\n")
                                            << Reading(false) << Lines({"P1;6181234.567;7412345.678;150"})
                                            << qint64(0) << true;
    QTest::newRow("lat and lon before x and y") << QByteArray("name,lat,lon,x,y\nA,55,37,7412345,6181234\n")
                                                << Reading(true) << Lines({"A;55;37;0"}) << qint64(0) << false;
    QTest::newRow("chosen by title") << QByteArray("id;E;N;Alt;Comment\n7;37,5;55,25;12,5;x\n")
                                     << Reading(false, Columns("e", "N", "ALT", "Id"))
                                     << Lines({"7;55.25;37.5;12.5"}) << qint64(0) << false;
    QTest::newRow("an older grid CSV read back by its columns")
        << QByteArray("name,x,y,h\nP1,6181234.567,7412345.678,150\n") << Reading(true, Columns("y", "x"))
        << Lines({"P1;6181234.567;7412345.678;150"}) << qint64(0) << true;
}

void TestCsvColumns::points()
{
    QFETCH(QByteArray, bytes);
    QFETCH(CsvReading, reading);
    QFETCH(QString, lines);
    QFETCH(qint64, skipped);
    QFETCH(bool, grid);
    for (const QChar decimal : {kPoint, kComma}) {
        const CsvRead r = ReadCsv(bytes, reading, decimal);
        QCOMPARE(ErrorText(r.read.error), QString());
        QCOMPARE(r.read.lines, WithDecimal(lines, decimal));
        QCOMPARE(r.skipped, skipped);
        QCOMPARE(r.grid, grid);
    }
}

// Rows of lines only: the file fault of a file of no points, after the count.
void TestCsvColumns::noPointsAtAll()
{
    const CsvRead r = ReadCsv("WKT,name\n\"LINESTRING (1 2,3 4)\",L\n\"MULTIPOINT ((1 2))\",M\n", Reading(false));
    QCOMPARE(ErrorText(r.read.error), QStringLiteral("line 0: в файле нет точек"));
    QCOMPARE(r.skipped, 2);

    // A WKT that is no geometry is the file's fault at its line.
    const CsvRead bad = ReadCsv("name,WKT\nA,\"POINT (1 2)\"\nB,POINT (1 2\n", Reading(false));
    QCOMPARE(ErrorText(bad.read.error), QStringLiteral("line 3: «POINT (1 2» в столбце WKT: не точка WKT"));

    // Only X and Y both empty are a geometry that is no point: lat and lon empty stay a fault.
    const CsvRead half = ReadCsv("X,Y,name\n37.5,,A\n", Reading(false));
    QCOMPARE(ErrorText(half.read.error), QStringLiteral("line 2: нет числа в столбце Y"));
    const CsvRead geodetic = ReadCsv("lat,lon,name\n55,37,A\n,,B\n", Reading(false));
    QCOMPARE(ErrorText(geodetic.read.error), QStringLiteral("line 3: нет числа в столбце lat"));
}

void TestCsvColumns::detectsChosenColumns_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<CsvColumns>("columns");
    QTest::addColumn<bool>("csv");
    QTest::newRow("our own grid") << QByteArray("name,northing,easting,h\n") << CsvColumns{} << true;
    QTest::newRow("GDAL's WKT") << QByteArray("WKT,name\n") << CsvColumns{} << true;
    QTest::newRow("titles of no coordinates") << QByteArray("id,E,N\n") << CsvColumns{} << false;
    QTest::newRow("those titles chosen") << QByteArray("id,E,N\n") << Columns("E", "N") << true;
    // The reader says which is missing, rather than the list reader failing on every line.
    QTest::newRow("a title chosen that is not there") << QByteArray("id,E,N\n") << Columns("lon") << true;
    QTest::newRow("chosen, but with semicolons") << QByteArray("id;E;N\n") << Columns("E", "N") << false;
}

void TestCsvColumns::detectsChosenColumns()
{
    QFETCH(QByteArray, head);
    QFETCH(CsvColumns, columns);
    QFETCH(bool, csv);
    QCOMPARE(DetectPointFileFormat(head, false, Reading(false, columns)) == PointFileFormat::Csv, csv);
}

void TestCsvColumns::gridHeaderWritten_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<CsvGridColumns>("columns");
    QTest::addColumn<QString>("header");
    QTest::newRow("grid, by default") << k42Zone7Position << CsvGridColumns::NorthingEasting
                                      << "name,northing,easting,h";
    QTest::newRow("grid, as before") << k42Zone7Position << CsvGridColumns::XY << "name,x,y,h";
    QTest::newRow("WGS-84") << kWgs84Position << CsvGridColumns::XY << "name,lat,lon,h";
    QTest::newRow("BLH(Kras)") << kKrassovskyPosition << CsvGridColumns::NorthingEasting << "name,lat,lon,h";
}

void TestCsvColumns::gridHeaderWritten()
{
    QFETCH(int, target);
    QFETCH(CsvGridColumns, columns);
    QFETCH(QString, header);
    ConversionSettings s;
    s.source = k42Zone7Position;
    s.target = target;
    s.layoutIn = Layout::NameXYH;
    s.writers = PointWriters(PointFileFormat::Csv, {}, {.csvGrid = columns});
    ScriptedPrompter prompter(QList<bool>{});
    const ConversionResult r = RunConversion(u"P1 6181234.567 7412345.678 150", s, prompter);
    QVERIFY(!r.stop);
    QVERIFY2(r.output.startsWith(header + QStringLiteral("\r\nP1,")), qPrintable(r.output));
    if (target == k42Zone7Position) // X, the northing, first under either header
        QVERIFY2(r.output.contains(u"P1,6181234.567,7412345.678,150.000"), qPrintable(r.output));
}

QTEST_GUILESS_MAIN(TestCsvColumns)
#include "tst_csv_columns.moc"
