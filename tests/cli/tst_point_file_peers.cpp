// GPX, KML, GeoJSON and CSV files through kvadrel-convert, checked by the
// programs that read and write them elsewhere: GPSBabel, GDAL's ogr2ogr,
// xmllint and Python's json and csv modules. A peer that is not installed skips its
// test (the set-up installs them all).

#include "require_peer.h"
#include "run_process.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

Run Convert(const QStringList &args, const QByteArray &input = {})
{
    return Start(QStringLiteral(KVADREL_CONVERT), args, input);
}


struct Point
{
    QString name;
    double latitude = 0;
    double longitude = 0;
    double height = 0;
};

// Points of a list "name TAB lat TAB lon TAB h" (and trailing blanks).
QList<Point> ReadPoints(const QByteArray &text)
{
    QList<Point> points;
    for (const QString &line : QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.trimmed().split(QRegularExpression(QStringLiteral("\t+")));
        if (f.size() < 4)
            continue;
        points.append({f[0], f[1].toDouble(), f[2].toDouble(), f[3].toDouble()});
    }
    return points;
}

// Names, latitude and longitude to 1e-7 degrees, heights to a millimetre.
bool SamePoints(const QList<Point> &a, const QList<Point> &b, QString &why)
{
    if (a.size() != b.size()) {
        why = QStringLiteral("%1 points against %2").arg(a.size()).arg(b.size());
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || std::abs(a[i].latitude - b[i].latitude) > 1e-7
            || std::abs(a[i].longitude - b[i].longitude) > 1e-7 || std::abs(a[i].height - b[i].height) > 0.0015) {
            why = QStringLiteral("point %1: %2 %3 %4 %5 against %6 %7 %8 %9")
                      .arg(i + 1)
                      .arg(a[i].name)
                      .arg(a[i].latitude, 0, 'f', 9)
                      .arg(a[i].longitude, 0, 'f', 9)
                      .arg(a[i].height, 0, 'f', 3)
                      .arg(b[i].name)
                      .arg(b[i].latitude, 0, 'f', 9)
                      .arg(b[i].longitude, 0, 'f', 9)
                      .arg(b[i].height, 0, 'f', 3);
            return false;
        }
    }
    return true;
}

// Points of zone 7 with every kind of name a file must carry.
QByteArray ZoneSevenList()
{
    QByteArray list;
    const QList<QByteArray> names{"P1", "\xD0\x9F\xD1\x83\xD0\xBD\xD0\xBA\xD1\x82\xE2\x84\x96" "5", "A&B", "<q>",
                                  "x,y", "\"quoted\"", "\xE4\xB8\xAD" "1"};
    for (int i = 0; i < 40; ++i) {
        list += names[i % names.size()] + QByteArray::number(i) + ' ' + QByteArray::number(6181234.567 + i * 1037.1, 'f', 3)
            + ' ' + QByteArray::number(7412345.678 - i * 511.3, 'f', 3) + ' ' + QByteArray::number(150 - i * 7.125, 'f', 3)
            + '\n';
    }
    return list;
}

const QStringList kZoneSeven{"--from", "42(zone7)", "--to", "WGS-84", "--layout-in", "nxyh"};

// The list's own points in degrees, as the file must hold them.
QList<Point> ListInDegrees(const QByteArray &list)
{
    const Run r = Convert(kZoneSeven + QStringList{"--layout-out", "nxyh", "--angles-out", "deg"}, list);
    return ReadPoints(r.out);
}

// GPSBabel's own list of what it read: name, latitude, longitude, height.
const QByteArray kGpsbabelStyle = "FIELD_DELIMITER TAB\nRECORD_DELIMITER NEWLINE\n"
                                  "IFIELD SHORTNAME, \"\", \"%s\"\n"
                                  "IFIELD LAT_DECIMAL, \"\", \"%.9f\"\n"
                                  "IFIELD LON_DECIMAL, \"\", \"%.9f\"\n"
                                  "IFIELD ALT_METERS, \"\", \"%.3f\"\n";

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestPointFilePeers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gpsbabelReadsOurFiles_data();
    void gpsbabelReadsOurFiles();
    void xmllintFindsOurFilesWellFormed_data();
    void xmllintFindsOurFilesWellFormed();
    void pythonReadsOurGeoJsonAndCsv();
    void weReadWhatGpsbabelWrites_data();
    void weReadWhatGpsbabelWrites();
    void roundTrip_data();
    void roundTrip();
    void usageErrors_data();
    void usageErrors();
    void malformedFile();
    void zeroPointKept_data();
    void zeroPointKept();
    void noPoints();
    void gdalZColumnIsTheHeight();
    void gdalCrs_data();
    void gdalCrs();

private:
    QTemporaryDir dir_;
};

// The files GPSBabel reads and writes as we do.
static void XmlFormats()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("GPX") << "gpx";
    QTest::newRow("KML") << "kml";
}

void TestPointFilePeers::gpsbabelReadsOurFiles_data() { XmlFormats(); }

void TestPointFilePeers::gpsbabelReadsOurFiles()
{
    REQUIRE_PEER("gpsbabel");
    QFETCH(QString, format);
    const QByteArray list = ZoneSevenList();
    const Run written = Convert(kZoneSeven + QStringList{"--format", format}, list);
    QCOMPARE(written.exitCode, 0);
    const QString file = dir_.filePath("ours." + format);
    const QString style = dir_.filePath("style.txt");
    QVERIFY(Write(file, written.out) && Write(style, kGpsbabelStyle));
    const Run read = Start("gpsbabel", {"-i", format, "-f", file, "-o", "xcsv,style=" + style, "-F", "-"});
    QVERIFY2(read.exitCode == 0, qPrintable(read.err));
    QString why;
    QVERIFY2(SamePoints(ReadPoints(read.out), ListInDegrees(list), why), qPrintable(why));
}

void TestPointFilePeers::xmllintFindsOurFilesWellFormed_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("root");
    QTest::newRow("GPX") << "gpx" << "gpx";
    QTest::newRow("KML") << "kml" << "kml";
}

void TestPointFilePeers::xmllintFindsOurFilesWellFormed()
{
    REQUIRE_PEER("xmllint");
    QFETCH(QString, format);
    QFETCH(QString, root);
    // Names no XML text may hold as they are, and none at all.
    QByteArray list = ZoneSevenList() + "ctl\x01\x1F 6181234.567 7412345.678 1\n";
    const Run written = Convert(kZoneSeven + QStringList{"--format", format}, list);
    QCOMPARE(written.exitCode, 0);
    const Run lint = Start("xmllint", {"--noout", "-"}, written.out);
    QVERIFY2(lint.exitCode == 0 && lint.err.isEmpty(), qPrintable(lint.err));
    const Run points = Start("xmllint", {"--xpath", "count(//*[local-name()='name'])", "-"}, written.out);
    QCOMPARE(points.out.trimmed(), QByteArray::number(41));
    const Run rootName = Start("xmllint", {"--xpath", "local-name(/*)", "-"}, written.out);
    QCOMPARE(QString::fromUtf8(rootName.out.trimmed()), root);
}

void TestPointFilePeers::pythonReadsOurGeoJsonAndCsv()
{
    REQUIRE_PEER("python3");
    const QByteArray list = ZoneSevenList();
    const QList<Point> expected = ListInDegrees(list);
    // Each read back by the standard library and printed as the list is.
    const QString geojson = QStringLiteral(
        "import json,sys\n"
        "d=json.load(sys.stdin)\n"
        "assert d['type']=='FeatureCollection'\n"
        "for f in d['features']:\n"
        "  assert f['type']=='Feature' and f['geometry']['type']=='Point'\n"
        "  lon,lat,h=f['geometry']['coordinates']\n"
        "  print('%s\\t%.9f\\t%.9f\\t%.3f'%(f['properties']['name'],lat,lon,h))\n");
    const QString csv = QStringLiteral(
        "import csv,sys,io\n"
        "r=csv.DictReader(io.TextIOWrapper(sys.stdin.buffer,encoding='utf-8',newline=''))\n"
        "assert r.fieldnames==['name','lat','lon','h']\n"
        "for row in r:\n"
        "  print('%s\\t%s\\t%s\\t%s'%(row['name'],row['lat'],row['lon'],row['h']))\n");
    for (const auto &[format, script] : {std::pair{QStringLiteral("geojson"), geojson}, std::pair{QStringLiteral("csv"), csv}}) {
        const Run written = Convert(kZoneSeven + QStringList{"--format", format}, list);
        QCOMPARE(written.exitCode, 0);
        const Run read = Start("python3", {"-c", script}, written.out);
        QVERIFY2(read.exitCode == 0, qPrintable(format + QStringLiteral(": ") + read.err));
        QString why;
        QVERIFY2(SamePoints(ReadPoints(read.out), expected, why), qPrintable(format + QStringLiteral(": ") + why));
    }
}

void TestPointFilePeers::weReadWhatGpsbabelWrites_data() { XmlFormats(); }

void TestPointFilePeers::weReadWhatGpsbabelWrites()
{
    REQUIRE_PEER("gpsbabel");
    QFETCH(QString, format);
    // Known points, north and south, east and west, with and without height,
    // in the six decimals and centimetres GPSBabel's KML writer keeps.
    const QByteArray known = "name,lat,lon,alt\n"
                             "Moscow,55.751244,37.618423,156.25\n"
                             "\xD0\x9F\xD1\x83\xD0\xBD\xD0\xBA\xD1\x82" "1,59.938630,30.314130,3.5\n"
                             "Rio,-22.906847,-43.172897,11.12\n"
                             "Quito,-0.180653,-78.467834,2850\n"
                             "Nome,64.501111,-165.406389,0\n";
    const QString csv = dir_.filePath("known.csv");
    const QString file = dir_.filePath("gpsbabel." + format);
    QVERIFY(Write(csv, known));
    const Run written = Start("gpsbabel", {"-i", "unicsv", "-f", csv, "-o", format, "-F", file});
    QVERIFY2(written.exitCode == 0, qPrintable(written.err));
    // WGS-84 to itself: the points as the file holds them, in degrees.
    const Run read = Convert({"--to", "WGS-84", "--layout-out", "nxyh", "--angles-out", "deg", file});
    QVERIFY2(read.exitCode == 0, qPrintable(read.err));
    QList<Point> expected;
    for (const QByteArray &line : known.split('\n').mid(1)) {
        const QList<QByteArray> f = line.split(',');
        if (f.size() == 4)
            expected.append({QString::fromUtf8(f[0]), f[1].toDouble(), f[2].toDouble(), f[3].toDouble()});
    }
    QString why;
    QVERIFY2(SamePoints(ReadPoints(read.out), expected, why), qPrintable(why + u'\n' + QString::fromUtf8(read.out)));
}

void TestPointFilePeers::roundTrip_data()
{
    QTest::addColumn<QString>("format");
    for (const char *f : {"gpx", "kml", "geojson", "csv"})
        QTest::newRow(f) << f;
}

void TestPointFilePeers::roundTrip()
{
    // A list to WGS-84 in a file and back gives the list's own names, X, Y
    // and heights to the millimetre (the nine decimals of degrees hold a
    // tenth of one; the datum shift there and back, half of one).
    QFETCH(QString, format);
    const QByteArray list = "P1 6181234.567 7412345.678 150\n\xD0\xA0\xD0\xBF-2 6182011.250 7413100.500 146.8\n";
    const Run written = Convert(kZoneSeven + QStringList{"--format", format}, list);
    QCOMPARE(written.exitCode, 0);
    const QString file = dir_.filePath("trip." + format);
    QVERIFY(Write(file, written.out));
    const Run back = Convert({"--to", "42(zone7)", "--layout-out", "nxyh", file});
    QVERIFY2(back.exitCode == 0, qPrintable(back.err));
    // X and Y in the places of latitude and longitude.
    const QList<Point> expected{{"P1", 6181234.567, 7412345.678, 150}, {"Рп-2", 6182011.250, 7413100.500, 146.8}};
    const QList<Point> points = ReadPoints(back.out);
    QCOMPARE(points.size(), expected.size());
    for (qsizetype i = 0; i < points.size(); ++i) {
        QCOMPARE(points[i].name, expected[i].name);
        QVERIFY2(std::abs(points[i].latitude - expected[i].latitude) <= 0.0011
                     && std::abs(points[i].longitude - expected[i].longitude) <= 0.0011
                     && std::abs(points[i].height - expected[i].height) <= 0.0011,
                 back.out.constData());
    }
    // From standard input, judged by the content alone.
    QCOMPARE(Convert({"--to", "42(zone7)", "--layout-out", "nxyh"}, written.out).out, back.out);
}

void TestPointFilePeers::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("message");

    const QByteArray list = "P1 6181234.567 7412345.678 150\n";
    const QByteArray gpx = "<?xml version=\"1.0\"?><gpx version=\"1.1\"><wpt lat=\"55.7\" lon=\"37.6\"/></gpx>\n";
    QTest::newRow("GPX of another datum") << QStringList{"--from", "42(zone7)", "--to", "BLH(Kras)", "--format", "gpx"}
                                          << list << "--format gpx: a GPX file holds WGS-84";
    QTest::newRow("GeoJSON of a grid") << QStringList{"--from", "42(zone7)", "--to", "63 (C2)", "--format", "geojson"}
                                       << list << "--format geojson: a GeoJSON file holds WGS-84";
    QTest::newRow("a file in Windows-1251")
        << QStringList{"--from", "42(zone7)", "--to", "WGS-84", "--format", "kml", "--encoding", "cp1251"} << list
        << "--format kml: the file is UTF-8";
    QTest::newRow("a task into a file") << QStringList{"--task", "ogz", "--format", "csv"} << list
                                        << "--format csv: the tasks write lists only";
    QTest::newRow("waypoints and GPX")
        << QStringList{"--from", "42(zone7)", "--to", "WGS-84", "--angles-out", "ozi", "--format", "gpx"} << list
        << "--format gpx: --angles-out ozi writes a waypoint file instead";
    QTest::newRow("unknown format") << QStringList{"--from", "0", "--to", "1", "--format", "shp"} << list
                                    << "--format: unknown value \"shp\" (accepted: text, ozi, gpx, kml, geojson, csv, plt, rte)";
    QTest::newRow("a list without --from") << QStringList{"--to", "WGS-84"} << list << "--from SYSTEM is required";
    QTest::newRow("GPX from a grid") << QStringList{"--from", "42(zone7)", "--to", "WGS-84"} << gpx
                                     << "--from \"42(zone7)\": a GPX file holds WGS-84 latitude and longitude";
    QTest::newRow("CSV of x and y without --from") << QStringList{"--to", "WGS-84"} << QByteArray("name,x,y,h\nP,1,2,3\n")
                                                   << "--from SYSTEM is required for a CSV of x and y";
    QTest::newRow("CSV of x and y from latitudes")
        << QStringList{"--from", "WGS-84", "--to", "42(zone7)"} << QByteArray("name,x,y,h\nP,1,2,3\n")
        << "the CSV holds x and y";
}

void TestPointFilePeers::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QString, message);
    const Run r = Convert(args, input);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
}

void TestPointFilePeers::malformedFile()
{
    // The points before the fault are converted and written, and the fault
    // is told with its line; a file written is still closed.
    const QByteArray gpx = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\">\n"
                           "<wpt lat=\"55.7\" lon=\"37.6\"><name>A</name></wpt>\n"
                           "<wpt lat=\"95.1\" lon=\"37.6\"><name>B</name></wpt>\n"
                           "</gpx>\n";
    const Run r = Convert({"--to", "WGS-84", "--layout-out", "nxyh", "--angles-out", "deg", "--format", "gpx"}, gpx);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("kvadrel-convert: -:4: ")), qPrintable(r.err));
    QVERIFY(r.out.contains("<name>A</name>"));
    QVERIFY(!r.out.contains("<name>B</name>"));
    QVERIFY(r.out.endsWith("</gpx>\n"));
}

// Before, a point at 0, 0 of a file was dropped as a typed list drops it.
void TestPointFilePeers::zeroPointKept_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("gpx") << QByteArray("<gpx><wpt lat=\"0\" lon=\"0\"><ele>5</ele><name>Z</name></wpt>"
                                       "<wpt lat=\"1\" lon=\"2\"><name>A</name></wpt></gpx>");
    QTest::newRow("kml") << QByteArray("<kml><Placemark><name>Z</name><Point><coordinates>0,0,5</coordinates></Point>"
                                       "</Placemark><Placemark><name>A</name><Point><coordinates>2,1</coordinates></Point>"
                                       "</Placemark></kml>");
    QTest::newRow("geojson") << QByteArray("{\"type\":\"FeatureCollection\",\"features\":["
                                           "{\"type\":\"Feature\",\"properties\":{\"name\":\"Z\"},\"geometry\":"
                                           "{\"type\":\"Point\",\"coordinates\":[0.0,0.0,5]}},"
                                           "{\"type\":\"Feature\",\"properties\":{\"name\":\"A\"},\"geometry\":"
                                           "{\"type\":\"Point\",\"coordinates\":[2,1]}}]}");
    QTest::newRow("csv") << QByteArray("name,lat,lon,ele\nZ,0,0,5\nA,1,2,0\n");
}

void TestPointFilePeers::zeroPointKept()
{
    QFETCH(QByteArray, file);
    const QStringList args{"--to", "WGS-84", "--layout-out", "nxyh", "--angles-out", "deg"};
    const Run r = Convert(args, file);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QString why;
    QVERIFY2(SamePoints(ReadPoints(r.out), {{"Z", 0, 0, 5}, {"A", 1, 2, 0}}, why), qPrintable(why + u'\n' + r.out));
    // And into a file of points.
    QVERIFY(Convert(args + QStringList{"--format", "csv"}, file).out.contains("\nZ,0.000000000,0.000000000,5.000"));
    // A typed list's line of zeros stays no point.
    const Run list = Convert({"--from", "WGS-84", "--to", "WGS-84", "--layout-in", "nxyh", "--layout-out", "nxyh",
                              "--angles-in", "deg", "--angles-out", "deg"},
                             "Z 0 0 5\nA 1 2 0\n");
    QCOMPARE(ReadPoints(list.out).size(), 1);
}

// Before, a file of no points ran with no output, no word and exit 0.
void TestPointFilePeers::noPoints()
{
    const QString file = dir_.filePath("lines.gpx");
    QVERIFY(Write(file, "<gpx><trk><name>T</name><trkseg></trkseg></trk></gpx>\n"));
    const Run r = Convert({"--to", "WGS-84", file});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, QStringLiteral("kvadrel-convert: %1: в файле нет точек\n").arg(file));
    const Run geojson = Convert({"--to", "WGS-84"}, "{\"type\":\"FeatureCollection\",\"features\":[]}");
    QCOMPARE(geojson.exitCode, 1);
    QCOMPARE(geojson.err, QStringLiteral("kvadrel-convert: -: в файле нет точек\n"));
}

// GDAL's CSV with the geometry as X, Y and Z columns: Z is the height.
// Before, it was dropped as 0.
void TestPointFilePeers::gdalZColumnIsTheHeight()
{
    REQUIRE_PEER("ogr2ogr");
    const QString geojson = dir_.filePath("grid.geojson");
    const QString csv = dir_.filePath("grid.csv");
    QFile::remove(csv);
    QVERIFY(Write(geojson, "{\"type\":\"FeatureCollection\",\"features\":["
                           "{\"type\":\"Feature\",\"properties\":{\"name\":\"P1\"},\"geometry\":"
                           "{\"type\":\"Point\",\"coordinates\":[7412345.678,6181234.567,150.25]}},"
                           "{\"type\":\"Feature\",\"properties\":{\"name\":\"P2\"},\"geometry\":"
                           "{\"type\":\"Point\",\"coordinates\":[7413100.5,6182011.25,-3.5]}}]}"));
    const Run gdal = Start("ogr2ogr", {"-f", "CSV", "-lco", "GEOMETRY=AS_XYZ", csv, geojson});
    QVERIFY2(gdal.exitCode == 0, qPrintable(gdal.err));
    QFile written(csv);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY2(written.readLine().startsWith("X,Y,Z,"), "GDAL's header");
    const Run r = Convert({"--from", "42(zone7)", "--to", "42(zone7)", "--layout-out", "nxyh", csv});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QString why;
    QVERIFY2(SamePoints(ReadPoints(r.out), {{"P1", 6181234.567, 7412345.678, 150.25}, {"P2", 6182011.25, 7413100.5, -3.5}},
                        why),
             qPrintable(why + u'\n' + r.out));
}

// The "crs" GDAL writes: CRS84 for WGS-84, read; none with RFC7946=YES;
// another system refused with its name. Before, every one was read as WGS-84.
void TestPointFilePeers::gdalCrs_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("refusal"); // empty: read
    QTest::addColumn<QString>("to");      // the system the points are read back in
    QTest::newRow("EPSG:4326") << QStringList{"-a_srs", "EPSG:4326"} << QString() << "WGS-84";
    QTest::newRow("RFC 7946") << QStringList{"-a_srs", "EPSG:4326", "-lco", "RFC7946=YES"} << QString() << "WGS-84";
    // Pulkovo 1942 in its own system: WGS-84 would move them by about 100 m.
    QTest::newRow("Pulkovo 1942") << QStringList{"-a_srs", "EPSG:4284"} << QString() << "BLH(Kras)";
}

void TestPointFilePeers::gdalCrs()
{
    REQUIRE_PEER("ogr2ogr");
    QFETCH(QStringList, options);
    QFETCH(QString, refusal);
    QFETCH(QString, to);
    const QString csv = dir_.filePath("crs.csv");
    const QString geojson = dir_.filePath("crs.geojson");
    QFile::remove(geojson);
    QVERIFY(Write(csv, "name,lat,lon\nA,55.75,37.62\nZero,0,0\n"));
    const Run gdal = Start("ogr2ogr", QStringList{"-f", "GeoJSON", "-oo", "X_POSSIBLE_NAMES=lon", "-oo",
                                                  "Y_POSSIBLE_NAMES=lat"} + options + QStringList{geojson, csv});
    QVERIFY2(gdal.exitCode == 0, qPrintable(gdal.err));
    const Run r = Convert({"--to", to, "--layout-out", "nxyh", "--angles-out", "deg", geojson});
    if (!refusal.isEmpty()) {
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.startsWith(QStringLiteral("kvadrel-convert: %1:").arg(geojson)) && r.err.contains(refusal),
                 qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        return;
    }
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QString why;
    QVERIFY2(SamePoints(ReadPoints(r.out), {{"A", 55.75, 37.62, 0}, {"Zero", 0, 0, 0}}, why), qPrintable(why + u'\n' + r.out));
}

QTEST_GUILESS_MAIN(TestPointFilePeers)
#include "tst_point_file_peers.moc"
