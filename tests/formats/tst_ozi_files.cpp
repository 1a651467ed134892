// OziExplorer's waypoint, track and route files, read and written: the datum
// line, the heights in feet, the names in Windows-1251 and the comma
// stand-in, the faults at their lines.

#include "engine/conversion.h"
#include "formats/detect.h"
#include "formats/ozi_reader.h"
#include "formats/ozi_track_writer.h"
#include "formats/point_file_reader.h"
#include "formats/point_writers.h"
#include "scripted_prompter.h"
#include "system_positions.h"
#include "text/cp1251.h"

#include "point_file_reads.h"

#include <QTest>

using namespace kvadrel;
using namespace kvadrel::reader_parts;

Q_DECLARE_METATYPE(PointFileFormat)

namespace {

QByteArray Cp1251(const char *utf8)
{
    return EncodeCp1251(QString::fromUtf8(utf8));
}

const QByteArray kWptHead = "OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nReserved 2\r\nReserved 3\r\n";
const QByteArray kPltHead = "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in Feet\r\n"
                            "Reserved 3\r\n0,2,255,Трек,0,0,2,8421376\r\n0\r\n";
const QByteArray kRteHead = "OziExplorer Route File Version 1.0\r\nWGS 84\r\nReserved 1\r\nReserved 2\r\n";

ConversionSettings LineRun(PointFileFormat format, int target, WaypointSettings waypoints = {})
{
    ConversionSettings s;
    s.source = kWgs84Position;
    s.target = target;
    s.layoutIn = Layout::NameXYH;
    s.layoutOut = Layout::NameXYH;
    s.anglesIn = AnglesIn::Degrees;
    s.pointFileLines = true;
    s.writers = PointWriters(format, std::move(waypoints));
    return s;
}

} // namespace

class TestOziFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstLine_data();
    void firstLine();
    void datums_data();
    void datums();
    void commaStandIn_data();
    void commaStandIn();
    void points_data();
    void points();
    void faults_data();
    void faults();
    void settledByTheDatumLine();
    void header_data();
    void header();
    void records();
    void feet_data();
    void feet();
    void wholeTrackAndRoute();
    void refusedTargets();
    void readsBackWhatItWrites_data();
    void readsBackWhatItWrites();
};

void TestOziFiles::firstLine_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QString>("format");
    QTest::newRow("waypoints") << kWptHead << "wpt";
    QTest::newRow("track") << kPltHead << "plt";
    QTest::newRow("route") << kRteHead << "rte";
    QTest::newRow("track of version 2.0") << QByteArray("OziExplorer Track Point File Version 2.0\n") << "plt";
    QTest::newRow("after a byte-order mark and blank lines")
        << QByteArray("\xEF\xBB\xBF\r\n  OziExplorer Route File Version 1.0\r\n") << "rte";
    QTest::newRow("another OziExplorer file") << QByteArray("OziExplorer Event File Version 1.1\r\n") << "text";
    QTest::newRow("a list") << QByteArray("OziExplorer 55.7 37.6\n") << "text";
}

void TestOziFiles::firstLine()
{
    QFETCH(QByteArray, head);
    QFETCH(QString, format);
    const std::optional<PointFileFormat> detected = DetectPointFileFormat(head, true);
    QVERIFY(detected);
    const QString word = *detected == PointFileFormat::OziWaypoints ? "wpt"
                         : *detected == PointFileFormat::OziTrack   ? "plt"
                         : *detected == PointFileFormat::OziRoute   ? "rte"
                         : *detected == PointFileFormat::Text       ? "text"
                                                                    : "other";
    QCOMPARE(word, format);
    // The first line alone, not yet ended, does not decide.
    if (format != u"text")
        QVERIFY(!DetectPointFileFormat(head.first(head.indexOf("Version")), false));
}

void TestOziFiles::datums_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("system");
    QTest::newRow("WGS 84") << "WGS 84" << kWgs84Position;
    QTest::newRow("WGS 84 with blanks") << "  WGS 84 \t" << kWgs84Position;
    QTest::newRow("Pulkovo 1942 (1)") << "Pulkovo 1942 (1)" << kKrassovskyPosition;
    QTest::newRow("Pulkovo 1942 (2)") << "Pulkovo 1942 (2)" << kKrassovskyPosition;
    QTest::newRow("Pulkovo 1942") << "Pulkovo 1942" << kKrassovskyPosition;
    QTest::newRow("Pulkovo 1942 (3)") << "Pulkovo 1942 (3)" << -1;
    QTest::newRow("WGS 72") << "WGS 72" << -1;
    QTest::newRow("WGS84") << "WGS84" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestOziFiles::datums()
{
    QFETCH(QString, line);
    QFETCH(int, system);
    QCOMPARE(OziDatumSystem(line).value_or(-1), system);
}

void TestOziFiles::commaStandIn_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("name");
    QTest::newRow("after a lower-case letter") << "ДомС 1" << "Дом, 1";
    QTest::newRow("after a digit") << "1С2" << "1,2";
    QTest::newRow("between Latin letters") << "aСb" << "a,b";
    QTest::newRow("a word's capital") << "Сосна" << "Сосна";
    QTest::newRow("among capitals") << "СОСНА" << "СОСНА";
    QTest::newRow("after a blank") << "Дом Сад" << "Дом Сад";
    QTest::newRow("blanks of the fixed field trimmed") << "  P1     " << "P1";
    QTest::newRow("two stand-ins") << "аСС" << "а,С";
}

void TestOziFiles::commaStandIn()
{
    QFETCH(QString, field);
    QFETCH(QString, name);
    QCOMPARE(OziName(field), name);
}

void TestOziFiles::points_data()
{
    QTest::addColumn<PointFileFormat>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QChar>("decimal");
    using F = PointFileFormat;

    QTest::newRow("GPSBabel's waypoints, Windows-1251, heights in feet")
        << F::OziWaypoints
        << kWptHead + Cp1251("1,Дом 1,55.750000,37.610000,,0,1,3,0,65535,Дом 1,0,0,0,494,6,0,17\r\n"
                             "2,B,-33.5,-70.25,,0,1,3,0,65535,B,0,0,0,-777,6,0,17\r\n")
        << Lines({"Дом_1;55.75;37.61;150.5712", "B;-33.5;-70.25;0"}) << QChar(u'.');
    QTest::newRow("the program's own waypoint record")
        << F::OziWaypoints
        << kWptHead + Cp1251("1,ДомС 1     ,  55.504306 , 37.600000 ,37861.77282,  0, 1, 3,         0,     65535,"
                             "           ,0, 0,    0,   -777,   8, 0,17\r\n"
                             "2,2     ,  1.5 , 2.5 ,37861.77282\r\n")
        << Lines({"Дом,_1;55.504306;37.6;0", "2;1.5;2.5;0"}) << QChar(u'.');
    QTest::newRow("UTF-8 names, LF lines, no altitude field")
        << F::OziWaypoints
        << QByteArray("OziExplorer Waypoint File Version 1.1\nPulkovo 1942 (1)\nReserved 2\ngarmin16\n\n"
                      "1,Церковь,55.1,37.2\n")
        << Lines({"Церковь;55.1;37.2;0"}) << QChar(u'.');
    QTest::newRow("decimal comma in the lines") << F::OziWaypoints << kWptHead + "1,A,55.25,37.5,,0,1,3,0,0,,0,0,0,10\r\n"
                                                << Lines({"A;55,25;37,5;3,048"}) << QChar(u',');
    QTest::newRow("track points numbered, -777 as 0")
        << F::OziTrack
        << kPltHead + "55.750000,37.610000,1,493.8,,,\r\n55.76,37.62,0,-777,36169.63,09-Jan-99,3:08:14\r\n"
                      "  55.77 , 37.63 ,1\r\n"
        << Lines({"1;55.75;37.61;150.5102", "2;55.76;37.62;0", "3;55.77;37.63;0"}) << QChar(u'.');
    QTest::newRow("track in metres, lone CR lines")
        << F::OziTrack
        << QByteArray("OziExplorer Track Point File Version 2.1\rWGS 84\rAltitude is in Meters\rReserved 3\r"
                      "0,2,255,t,0,0,2,8421376\r2\r1,2,1,-5.0,,,\r3,4,0,150.5,,,")
        << Lines({"1;1;2;-5", "2;3;4;150.5"}) << QChar(u'.');
    QTest::newRow("track without the unit line takes feet")
        << F::OziTrack
        << QByteArray("OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nReserved 2\r\nReserved 3\r\n"
                      "0,2,255,t\r\n1\r\n1,2,1,100\r\n")
        << Lines({"1;1;2;30.48"}) << QChar(u'.');
    QTest::newRow("two routes, their points named")
        << F::OziRoute
        << kRteHead + Cp1251("R,1,Маршрут,,255\r\nW,1,,1,Дом,55.75,37.61,,0,1,3,0,65535,,0,0\r\n"
                             "W,1,,2,,55.76,37.62,,0,1,3,0,65535,,0,0\r\n\r\n"
                             "R,2,Второй,,\r\nW,2,1,1,rСs,1,2\r\n")
        << Lines({"Дом;55.75;37.61;0", "2;55.76;37.62;0", "r,s;1;2;0"}) << QChar(u'.');
}

void TestOziFiles::points()
{
    QFETCH(PointFileFormat, format);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, lines);
    QFETCH(QChar, decimal);
    // Whole, and a byte at a time: the same lines.
    for (const qsizetype piece : {qsizetype(0), qsizetype(1), qsizetype(7)}) {
        const Read read = ReadFile(format, bytes, piece, decimal);
        QCOMPARE(ErrorText(read.error), QString());
        QCOMPARE(read.lines, lines);
        QCOMPARE(read.points, lines.count(u"\r\n"));
    }
}

void TestOziFiles::faults_data()
{
    QTest::addColumn<PointFileFormat>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("points");
    using F = PointFileFormat;
    QTest::newRow("not the file the format says")
        << F::OziTrack << kWptHead << "line 1: первая строка не начинается с «OziExplorer Track Point File Version»" << 0;
    QTest::newRow("empty") << F::OziRoute << QByteArray()
                           << "line 1: первая строка не начинается с «OziExplorer Route File Version»" << 0;
    QTest::newRow("datum of another system")
        << F::OziWaypoints << QByteArray("OziExplorer Waypoint File Version 1.1\r\nNAD27 CONUS\r\n1,A,1,2\r\n")
        << "line 2: датум «NAD27 CONUS» не читается: только «WGS 84» и «Pulkovo 1942»" << 0;
    QTest::newRow("no datum line") << F::OziWaypoints << QByteArray("\r\nOziExplorer Waypoint File Version 1.1\r\n")
                                   << "line 3: нет строки датума" << 0;
    QTest::newRow("no points") << F::OziRoute << kRteHead + "R,1,r,,\r\n" << "line 0: в файле нет точек" << 0;
    QTest::newRow("latitude no number, after a point")
        << F::OziWaypoints << kWptHead + "1,A,1,2\r\n2,B,5O.1,2\r\n"
        << "line 6: «5O.1» в поле широты не является числом" << 1;
    QTest::newRow("longitude missing") << F::OziTrack << kPltHead + "1,,1\r\n" << "line 7: нет числа в поле долготы" << 0;
    QTest::newRow("height no number") << F::OziTrack << kPltHead + "1,2,1,high\r\n"
                                      << "line 7: «high» в поле высоты не является числом" << 0;
    QTest::newRow("too few fields") << F::OziRoute << kRteHead + "W,1,1,1,A,55\r\n"
                                    << "line 5: в записи меньше 7 полей" << 0;
    QTest::newRow("a route line of neither kind") << F::OziRoute << kRteHead + "X,1\r\n"
                                                  << "line 5: запись маршрута начинается не с R или W: «X,1»" << 0;
    QTest::newRow("height unit unknown")
        << F::OziTrack << QByteArray("OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in Furlongs\r\n")
        << "line 3: высота в неизвестных единицах: «Altitude is in Furlongs»" << 0;
    QTest::newRow("off the globe") << F::OziWaypoints << kWptHead + "1,A,91,2\r\n"
                                   << "line 5: широта 91 вне пределов ±90°" << 0;
    QTest::newRow("a line past the longest") << F::OziWaypoints << kWptHead + "1," + QByteArray(1024 * 1024 + 1, 'a')
                                             << "line 5: строка длиннее 1048576 знаков" << 0;
}

void TestOziFiles::faults()
{
    QFETCH(PointFileFormat, format);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QFETCH(int, points);
    for (const qsizetype piece : {qsizetype(0), qsizetype(1000)}) {
        const Read read = ReadFile(format, bytes, piece);
        QCOMPARE(ErrorText(read.error), error);
        QCOMPARE(read.points, points);
    }
}

void TestOziFiles::settledByTheDatumLine()
{
    PointFileReader reader(PointFileFormat::OziTrack, kPoint);
    QString lines;
    reader.feed("OziExplorer Track Point File Version 2.1\r\n", lines);
    QVERIFY(!reader.systemSettled());
    reader.feed("Pulkovo 1942 (2", lines);
    QVERIFY(!reader.systemSettled()); // the line has not ended
    reader.feed(")\r\n", lines);
    QVERIFY(reader.systemSettled());
    QCOMPARE(reader.coordinates().system, kKrassovskyPosition);
    QVERIFY(!reader.coordinates().grid);
    QVERIFY(lines.isEmpty());
}

void TestOziFiles::header_data()
{
    QTest::addColumn<bool>("track");
    QTest::addColumn<bool>("wgs84");
    QTest::addColumn<QString>("header");
    QTest::newRow("track, WGS-84") << true << true
                                   << "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in Feet\r\n"
                                      "Reserved 3\r\n0,2,255,ДомС 2,0,0,2,8421376\r\n0";
    QTest::newRow("route, Pulkovo 1942") << false << false
                                         << "OziExplorer Route File Version 1.0\r\nPulkovo 1942 (1)\r\nReserved 1\r\n"
                                            "Reserved 2\r\nR,1,ДомС 2,,255";
}

void TestOziFiles::header()
{
    QFETCH(bool, track);
    QFETCH(bool, wgs84);
    QFETCH(QString, header);
    TextBuffer out;
    AppendOziLineHeader(out, track ? OziLineKind::Track : OziLineKind::Route,
                        wgs84 ? WaypointDatum::Wgs84 : WaypointDatum::Pulkovo1942, u"Дом, 2");
    QCOMPARE(out.take(), header);
}

void TestOziFiles::records()
{
    TextBuffer out;
    AppendTrackPoint(out, true, 55.7456494634, -37.6042459, 150);
    out += u'|';
    AppendTrackPoint(out, false, -0.5, 180, -12.5);
    out += u'|';
    AppendRoutePoint(out, 3, u"a,b", 55.5, 37.25);
    out += u'|';
    AppendRoutePoint(out, 12, u"", 1, 2);
    QCOMPARE(out.take(), "55.745649463,-37.604245900,1,492.126,,,|-0.500000000,180.000000000,0,-41.010,,,|"
                         "W,1,3,3,aСb,55.500000000,37.250000000,,0,1,3,0,65535,,0,0|"
                         "W,1,12,12,12,1.000000000,2.000000000,,0,1,3,0,65535,,0,0");
}

void TestOziFiles::feet_data()
{
    QTest::addColumn<double>("metres");
    QTest::addColumn<QString>("feet");
    QTest::newRow("zero") << 0.0 << "0.000";
    QTest::newRow("a foot") << 0.3048 << "1.000";
    QTest::newRow("Elbrus") << 5642.0 << "18510.499";
    // Before, this height read back as "no height", 0.
    QTest::newRow("one that reads as none") << -236.8296 << "-777.001";
    QTest::newRow("beside it") << -236.83 << "-777.001";
    QTest::newRow("the other side") << -236.829 << "-776.998";
}

void TestOziFiles::feet()
{
    QFETCH(double, metres);
    QFETCH(QString, feet);
    TextBuffer out;
    AppendFeet(out, metres);
    QCOMPARE(out.take(), feet);
}

void TestOziFiles::wholeTrackAndRoute()
{
    WaypointSettings waypoints;
    waypoints.trackName = QStringLiteral("points");
    waypoints.transliterate = true;
    const QString input = "Дом 55.5 37.25 100\r\n\r\nP2 55.6 37.3\r\n";
    ScriptedPrompter prompter;
    const ConversionResult track =
        RunConversion(input, LineRun(PointFileFormat::OziTrack, kWgs84Position, waypoints), prompter);
    QVERIFY(!track.stop);
    QCOMPARE(track.output, "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in Feet\r\nReserved 3\r\n"
                           "0,2,255,points,0,0,2,8421376\r\n0\r\n"
                           "55.500000000,37.250000000,1,328.084,,,\r\n"
                           "55.600000000,37.300000000,0,0.000,,,\r\n");
    const ConversionResult route =
        RunConversion(input, LineRun(PointFileFormat::OziRoute, kWgs84Position, waypoints), prompter);
    QVERIFY(!route.stop);
    QCOMPARE(route.output, "OziExplorer Route File Version 1.0\r\nWGS 84\r\nReserved 1\r\nReserved 2\r\nR,1,points,,255\r\n"
                           "W,1,1,1,DOM,55.500000000,37.250000000,,0,1,3,0,65535,,0,0\r\n"
                           "W,1,2,2,P2,55.600000000,37.300000000,,0,1,3,0,65535,,0,0\r\n");
    // Without a file name, the fixed one; an empty input is the header alone.
    const ConversionResult empty = RunConversion(u"", LineRun(PointFileFormat::OziRoute, kKrassovskyPosition), prompter);
    QCOMPARE(empty.output, "OziExplorer Route File Version 1.0\r\nPulkovo 1942 (1)\r\nReserved 1\r\nReserved 2\r\n"
                           "R,1,Kvadrel,,255\r\n");
}

void TestOziFiles::refusedTargets()
{
    ConversionSettings s = LineRun(PointFileFormat::OziTrack, k42Zone7Position);
    QCOMPARE(FileFormatProblem(s), "файл трека OziExplorer пишется в «WGS-84» или «BLH(Kras)», а не в «42(zone7)»");
    ScriptedPrompter prompter;
    const ConversionResult r = RunConversion(u"P 55.5 37.25 100\r\n", s, prompter);
    QVERIFY(r.stop);
    QCOMPARE(r.stop->reason, FileFormatProblem(s));
    s.writers = PointWriters(PointFileFormat::OziRoute);
    QCOMPARE(FileFormatProblem(s), "файл маршрута OziExplorer пишется в «WGS-84» или «BLH(Kras)», а не в «42(zone7)»");
    s.writers = PointWriters(PointFileFormat::OziWaypoints);
    QCOMPARE(FileFormatProblem(s),
             "файл путевых точек OziExplorer пишется в «WGS-84» или «BLH(Kras)», а не в «42(zone7)»");
    s.target = kKrassovskyPosition;
    QCOMPARE(FileFormatProblem(s), QString());
}

void TestOziFiles::readsBackWhatItWrites_data()
{
    QTest::addColumn<PointFileFormat>("format");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("lines");
    QTest::newRow("track, WGS-84") << PointFileFormat::OziTrack << kWgs84Position
                                   // 100 m is 328.084 ft: a third of a micrometre off
                                   << Lines({"1;55.5;37.25;100", "2;-10.123456789;179.999999999;0"});
    QTest::newRow("route, Pulkovo 1942") << PointFileFormat::OziRoute << kKrassovskyPosition
                                         << Lines({"Дом,_1;55.5;37.25;0", "2;-10.123456789;179.999999999;0"});
    // The waypoint file's six decimals, whatever the notation.
    QTest::newRow("waypoints, WGS-84") << PointFileFormat::OziWaypoints << kWgs84Position
                                       << Lines({"Дом,_1;55.5;37.25;0", "2;-10.123457;180;0"});
}

void TestOziFiles::readsBackWhatItWrites()
{
    QFETCH(PointFileFormat, format);
    QFETCH(int, target);
    QFETCH(QString, lines);
    ConversionSettings s = LineRun(format, target);
    s.source = target;
    ScriptedPrompter prompter;
    const ConversionResult written =
        RunConversion(u"Дом,_1;55.5;37.25;100\r\n;-10.123456789;179.999999999;0\r\n", s, prompter);
    QVERIFY(!written.stop);
    PointFileReader reader(format, kPoint);
    Read read;
    reader.feed(EncodeCp1251(written.output), read.lines);
    reader.finish(read.lines);
    QCOMPARE(ErrorText(reader.error()), QString());
    QCOMPARE(reader.coordinates().system, target);
    QCOMPARE(read.lines, lines);
}

QTEST_GUILESS_MAIN(TestOziFiles)
#include "tst_ozi_files.moc"
