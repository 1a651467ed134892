// OziExplorer's waypoint, track and route files through kvadrel-convert and
// GPSBabel, each way: GPSBabel reads the tracks and routes written here, this
// program reads the files GPSBabel writes, and its own, with the same points,
// names and heights. Without GPSBabel its tests skip.

#include "require_peer.h"
#include "run_process.h"

#include <QFile>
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


constexpr double kFoot = 0.3048;          // metres
constexpr double kSameDegrees = 1e-6;     // what OziExplorer's six decimals keep
constexpr double kSameMetres = 0.0015;    // the list's three decimals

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
    for (QString line : QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts)) {
        while (line.endsWith(u' ') || line.endsWith(u'\r'))
            line.chop(1);
        // A point without a name begins with its TAB.
        const QStringList f = line.split(QRegularExpression(QStringLiteral("\t+")));
        if (f.size() >= 4)
            points.append({f[0], f[1].toDouble(), f[2].toDouble(), f[3].toDouble()});
    }
    return points;
}

// The same points: names (unless `names` is false), positions to `degrees`,
// heights to `metres`.
bool SamePoints(const QList<Point> &a, const QList<Point> &b, double degrees, double metres, QString &why,
                bool names = true)
{
    if (a.size() != b.size()) {
        why = QStringLiteral("%1 points against %2").arg(a.size()).arg(b.size());
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        if ((names && a[i].name != b[i].name) || std::abs(a[i].latitude - b[i].latitude) > degrees
            || std::abs(a[i].longitude - b[i].longitude) > degrees || std::abs(a[i].height - b[i].height) > metres) {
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

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Points of zone 7 with Cyrillic names, blanks and commas in them, and one
// without a name.
const QByteArray kZoneSevenList = "P1 6181234.567 7412345.678 150\n"
                                  "Церковь 6182011.25 7413100.5 146.8\n"
                                  "Дом,2 6180500.125 7411875.75 -12.25\n"
                                  "\t6181750.5 7412900.25 0\n";
const QStringList kZoneSeven{"--from", "42(zone7)", "--layout-in", "nxyh"};

// The list's points in degrees of `target`, as a file of them must hold them.
QList<Point> ListInDegrees(const QString &target)
{
    return ReadPoints(
        Convert(kZoneSeven + QStringList{"--to", target, "--layout-out", "nxyh", "--angles-out", "deg"}, kZoneSevenList)
            .out);
}

// GPSBabel's list of the points it read: name, latitude, longitude, height.
const QByteArray kGpsbabelStyle = "FIELD_DELIMITER TAB\nRECORD_DELIMITER NEWLINE\n"
                                  "IFIELD SHORTNAME, \"\", \"%s\"\n"
                                  "IFIELD LAT_DECIMAL, \"\", \"%.9f\"\n"
                                  "IFIELD LON_DECIMAL, \"\", \"%.9f\"\n"
                                  "IFIELD ALT_METERS, \"\", \"%.3f\"\n";

// What GPSBabel reads of an OziExplorer track or route file, its points
// made waypoints.
Run GpsbabelReads(const QTemporaryDir &dir, const QString &file, bool track)
{
    const QString style = dir.filePath(QStringLiteral("list.style"));
    Write(style, kGpsbabelStyle);
    return Start(QStandardPaths::findExecutable(QStringLiteral("gpsbabel")),
                 {track ? "-t" : "-r", "-i", "ozi,codec=windows-1251", "-f", file, "-x",
                  track ? "transform,wpt=trk,del" : "transform,wpt=rte,del", "-o", "xcsv,style=" + style, "-F", "-"});
}

} // namespace

class TestOziPeers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gpsbabelReadsOurFiles_data();
    void gpsbabelReadsOurFiles();
    void weReadWhatGpsbabelWrites_data();
    void weReadWhatGpsbabelWrites();
    void ourOwnFilesReadBack_data();
    void ourOwnFilesReadBack();
    void windows1251ByDefault_data();
    void windows1251ByDefault();
    void trackNamedForTheFile();
    void refusals_data();
    void refusals();
};

void TestOziPeers::gpsbabelReadsOurFiles_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("track");
    QTest::newRow("track") << "plt" << true;
    QTest::newRow("route") << "rte" << false;
}

void TestOziPeers::gpsbabelReadsOurFiles()
{
    REQUIRE_PEER("gpsbabel");
    QFETCH(QString, format);
    QFETCH(bool, track);
    QTemporaryDir dir;
    const QString file = dir.filePath("points." + format);
    const Run written = Convert(kZoneSeven + QStringList{"--to", "WGS-84", "--format", format, "--crlf"}, kZoneSevenList);
    QCOMPARE(written.exitCode, 0);
    QVERIFY(Write(file, written.out));
    const Run read = GpsbabelReads(dir, file, track);
    QCOMPARE(read.exitCode, 0);
    QList<Point> expected = ListInDegrees(QStringLiteral("WGS-84"));
    QList<Point> got = ReadPoints(read.out);
    // A route point carries its name and no height; a track point a height, in feet.
    for (qsizetype i = 0; i < expected.size() && !track; ++i) {
        if (expected[i].name.isEmpty())
            expected[i].name = QString::number(i + 1); // named by its number
        expected[i].height = 0;
    }
    for (Point &p : got)
        p.name.replace(u'\u0421', u','); // GPSBabel keeps the comma's stand-in
    QString why;
    QVERIFY2(SamePoints(got, expected, kSameDegrees, track ? kSameMetres : 0, why, !track), qPrintable(why));
    if (!track) {
        QCOMPARE(got[1].name, "Церковь");
        QCOMPARE(got[2].name, "Дом,2");
        QCOMPARE(got[3].name, "4");
    }
}

void TestOziPeers::weReadWhatGpsbabelWrites_data()
{
    QTest::addColumn<QString>("codec");
    QTest::newRow("Windows-1251") << "windows-1251";
    QTest::newRow("UTF-8") << "utf-8";
}

void TestOziPeers::weReadWhatGpsbabelWrites()
{
    REQUIRE_PEER("gpsbabel");
    QFETCH(QString, codec);
    QTemporaryDir dir;
    const QString gpx = dir.filePath("in.gpx");
    QVERIFY(Write(gpx, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<gpx version=\"1.1\" creator=\"t\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
                       "<wpt lat=\"55.7522\" lon=\"37.6156\"><ele>150.5</ele><name>Красная площадь</name></wpt>\n"
                       "<wpt lat=\"-33.8568\" lon=\"-70.25\"><name>Сосна</name></wpt>\n"
                       "<rte><name>Маршрут</name>\n"
                       "<rtept lat=\"55.123456\" lon=\"37.654321\"><name>Дом</name></rtept>\n"
                       "<rtept lat=\"55.2\" lon=\"37.7\"><name>P2</name></rtept></rte>\n"
                       "<trk><name>Трек</name><trkseg>\n"
                       "<trkpt lat=\"55.75\" lon=\"37.61\"><ele>150.5</ele></trkpt>\n"
                       "<trkpt lat=\"55.76\" lon=\"37.62\"><ele>-5</ele></trkpt>\n"
                       "<trkpt lat=\"55.77\" lon=\"37.63\"></trkpt></trkseg></trk>\n"
                       "</gpx>\n"));
    const QString base = dir.filePath("out.wpt"); // GPSBabel puts .plt and .rte beside it
    const Run babel = Start(QStandardPaths::findExecutable(QStringLiteral("gpsbabel")),
                            {"-i", "gpx", "-f", gpx, "-o", "ozi,codec=" + codec, "-F", base});
    QCOMPARE(babel.exitCode, 0);
    const QStringList args{"--to", "WGS-84", "--layout-out", "nxyh", "--angles-out", "deg"};
    const struct
    {
        const char *file;
        QList<Point> points;
    } files[] = {
        {"out.wpt", {{"Красная_площадь", 55.7522, 37.6156, 150.5}, {"Сосна", -33.8568, -70.25, 0}}},
        {"out.rte", {{"Дом", 55.123456, 37.654321, 0}, {"P2", 55.2, 37.7, 0}}},
        {"out.plt", {{"1", 55.75, 37.61, 150.5}, {"2", 55.76, 37.62, -5}, {"3", 55.77, 37.63, 0}}},
    };
    for (const auto &f : files) {
        const Run r = Convert(QStringList(args) << dir.filePath(f.file));
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QString why;
        QVERIFY2(SamePoints(ReadPoints(r.out), f.points, kSameDegrees, kFoot, why), qPrintable(f.file + (": " + why)));
    }
}

void TestOziPeers::ourOwnFilesReadBack_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("formatIn");
    QTest::addColumn<QString>("target");
    for (const char *target : {"WGS-84", "BLH(Kras)"}) {
        QTest::addRow("waypoints, %s", target) << "ozi" << "wpt" << target;
        QTest::addRow("track, %s", target) << "plt" << "plt" << target;
        QTest::addRow("route, %s", target) << "rte" << "rte" << target;
    }
}

void TestOziPeers::ourOwnFilesReadBack()
{
    QFETCH(QString, format);
    QFETCH(QString, formatIn);
    QFETCH(QString, target);
    QTemporaryDir dir;
    const Run written = Convert(kZoneSeven + QStringList{"--to", target, "--format", format}, kZoneSevenList);
    QCOMPARE(written.exitCode, 0);
    const QString file = dir.filePath("points." + formatIn);
    QVERIFY(Write(file, written.out));
    QList<Point> expected = ListInDegrees(target);
    for (qsizetype i = 0; i < expected.size(); ++i) {
        Point &p = expected[i];
        // A track point is numbered, and so is a waypoint or route point
        // written without a name; those two keep no height here.
        if (format == u"plt" || p.name.isEmpty())
            p.name = QString::number(i + 1);
        if (format != u"plt")
            p.height = 0;
    }
    // The file names its datum: no --from needed, by its content or as told.
    for (const QStringList &how : {QStringList(), QStringList{"--format-in", formatIn}}) {
        const Run read = Convert(how + QStringList{"--to", target, "--layout-out", "nxyh", "--angles-out", "deg", file});
        QVERIFY2(read.exitCode == 0, qPrintable(read.err));
        QString why;
        // The waypoint file's six decimals; the others' nine and three in feet.
        const double degrees = format == u"ozi" ? kSameDegrees : 1e-7;
        QVERIFY2(SamePoints(ReadPoints(read.out), expected, degrees, kSameMetres, why), qPrintable(why));
    }
}

void TestOziPeers::windows1251ByDefault_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("cp1251");
    const QStringList wgs{"--from", "WGS-84", "--to", "WGS-84", "--layout-in", "nxyh", "--angles-in", "deg",
                          "--layout-out", "nxyh"};
    QTest::newRow("--format ozi") << (QStringList(wgs) << "--format" << "ozi") << true;
    QTest::newRow("--angles-out ozi") << (QStringList(wgs) << "--angles-out" << "ozi") << true;
    QTest::newRow("--format plt") << (QStringList(wgs) << "--format" << "plt") << true;
    QTest::newRow("--format rte") << (QStringList(wgs) << "--format" << "rte") << true;
    QTest::newRow("--format rte, --encoding utf-8") << (QStringList(wgs) << "--format" << "rte" << "--encoding" << "utf-8")
                                                    << false;
    QTest::newRow("--format ozi, --encoding utf-8") << (QStringList(wgs) << "--format" << "ozi" << "--encoding" << "utf-8")
                                                    << false;
    // Not an OziExplorer file: the list stays UTF-8.
    QTest::newRow("the list") << QStringList(wgs) << false;
    QTest::newRow("--format ozi to a grid: a list")
        << QStringList{"--from", "WGS-84", "--to", "42(zone7)", "--layout-in", "nxyh", "--angles-in", "deg",
                       "--layout-out", "nxyh", "--format", "ozi"}
        << false;
}

void TestOziPeers::windows1251ByDefault()
{
    QFETCH(QStringList, args);
    QFETCH(bool, cp1251);
    // The track's name is the file's: a track has no other text.
    QTemporaryDir dir;
    const QString file = dir.filePath("Церковь.txt");
    QVERIFY(Write(file, "Церковь 55.75 37.61 100\n"));
    const Run r = Convert(QStringList(args) << file);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out.contains("\xD6\xE5\xF0\xEA\xEE\xE2\xFC"), cp1251);
    QCOMPARE(r.out.contains("Церковь"), !cp1251);
    // A character that Windows-1251 lacks stops the output before its line, as before.
    if (cp1251 && !args.contains(u"plt")) {
        const Run lacking = Convert(args, "P1 55.75 37.61 100\n中 55.76 37.62 100\n");
        QCOMPARE(lacking.exitCode, 1);
        QVERIFY2(lacking.err.contains(u"中"), qPrintable(lacking.err));
        QVERIFY(lacking.out.contains("37.61"));
        QVERIFY(!lacking.out.contains("37.62"));
    }
}

void TestOziPeers::trackNamedForTheFile()
{
    QTemporaryDir dir;
    const QString list = dir.filePath("Поход.v2.txt");
    QVERIFY(Write(list, "P1 55.75 37.61 100\n"));
    const QStringList args{"--from", "WGS-84", "--to", "WGS-84", "--layout-in", "nxyh", "--angles-in", "deg"};
    const Run fromFile = Convert(QStringList(args) << "--format" << "plt" << "--encoding" << "utf-8" << list);
    QVERIFY(fromFile.out.contains("\n0,2,255,Поход.v2,0,0,2,8421376\n0\n"));
    const Run fromStdin = Convert(QStringList(args) << "--format" << "rte", "P1 55.75 37.61 100\n");
    QVERIFY(fromStdin.out.contains("\nR,1,Kvadrel,,255\nW,1,1,1,P1,"));
    if (QStandardPaths::findExecutable(QStringLiteral("gpsbabel")).isEmpty())
        return;
    const QString plt = dir.filePath("t.plt");
    QVERIFY(Write(plt, Convert(QStringList(args) << "--format" << "plt" << list).out));
    const Run gpx = Start(QStandardPaths::findExecutable(QStringLiteral("gpsbabel")),
                          {"-t", "-i", "ozi,codec=windows-1251", "-f", plt, "-o", "gpx", "-F", "-"});
    QVERIFY2(gpx.out.contains("<name>Поход.v2</name>"), gpx.out.constData());
}

void TestOziPeers::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const QByteArray wpt = "OziExplorer Waypoint File Version 1.1\r\nPulkovo 1942 (2)\r\nReserved 2\r\n\r\n1,A,55,37\r\n";
    QTest::newRow("--from against the datum line")
        << QStringList{"--from", "WGS-84", "--to", "WGS-84"} << wpt << 2
        << "kvadrel-convert: --from \"WGS-84\": the OziExplorer file says its points are in \"BLH(Kras)\"\n";
    QTest::newRow("a datum not read")
        << QStringList{"--to", "WGS-84"} << QByteArray("OziExplorer Route File Version 1.0\r\nTokyo\r\n") << 1
        << "kvadrel-convert: -:2: датум «Tokyo» не читается: только «WGS 84» и «Pulkovo 1942»\n";
    QTest::newRow("a track of a grid system")
        << QStringList{"--to", "42(zone7)", "--format", "plt"} << wpt << 1
        << "kvadrel-convert: -: point 1: файл трека OziExplorer пишется в «WGS-84» или «BLH(Kras)», а не в «42(zone7)»\n";
    QTest::newRow("--format-in plt of a waypoint file")
        << QStringList{"--to", "WGS-84", "--format-in", "plt"} << wpt << 1
        << "kvadrel-convert: -:1: первая строка не начинается с «OziExplorer Track Point File Version»\n";
}

void TestOziPeers::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const Run r = Convert(args, input);
    QCOMPARE(r.err, message);
    QCOMPARE(r.exitCode, exitCode);
}

QTEST_GUILESS_MAIN(TestOziPeers)
#include "tst_ozi_peers.moc"
