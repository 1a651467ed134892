#include "engine/conversion.h"
#include "formats/point_writers.h"
#include "formats/waypoint_writer.h"
#include "scripted_prompter.h"
#include "system_positions.h"

#include "../text/allocation_count.h"

#include <QTest>

using namespace kvadrel;

namespace {

const QString kHeader = "OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nReserved 2\r\ngarmin16\r\n";
const QString kKrassovskyHeader =
    "OziExplorer Waypoint File Version 1.1\r\nPulkovo 1942 (1)\r\nReserved 2\r\ngarmin16\r\n";
const QString kTail = ",37861.77282,  0, 1, 3,         0,     65535,           ,";

ConversionSettings WaypointRun()
{
    ConversionSettings s;
    s.source = kWgs84Position;
    s.target = kWgs84Position;
    s.layoutIn = Layout::NameXYH;
    s.layoutOut = Layout::NameXYH;
    s.anglesIn = AnglesIn::PackedDms;
    s.anglesOut = AnglesOut::Ozi;
    s.writers = PointWriters(PointFileFormat::Text);
    return s;
}

ConversionResult Run(const QString &input, const ConversionSettings &s)
{
    ScriptedPrompter prompter;
    return RunConversion(input, s, prompter);
}

// The pointer direction (field 12) of every record of a waypoint file.
QList<int> Placements(const QString &file)
{
    QList<int> placements;
    for (const QString &line : file.split(QStringLiteral("\r\n")).mid(4)) {
        if (!line.isEmpty())
            placements << line.split(u',').at(11).toInt();
    }
    return placements;
}

} // namespace

class TestWaypoints : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordToTheByte();
    void wholeFile();
    void placements_data();
    void placements();
    void randomPlacements();
    void commasInTextFields();
    void typedPlacementAndSettings();
    void datumLine_data();
    void datumLine();
    void recordAllocatesNothing_data();
    void recordAllocatesNothing();
};

void TestWaypoints::recordToTheByte()
{
    WaypointSettings settings;
    settings.transliterate = true;
    PlacementRandom random;
    TextBuffer out;
    AppendWaypoint(out, 0, u"ДОМ", 55.30155, 37.36, settings, OziTail(65535), random);
    QCOMPARE(out.take(), "1,DOM     ,  55.504306 , 37.600000 ,37861.77282,  0, 1, 3,         0,     65535,"
                         "           ,0, 0,    0,   -777,   8, 0,17");
}

void TestWaypoints::wholeFile()
{
    ConversionSettings s = WaypointRun();
    s.extraLines = ExtraLinesCount(u"2", s.decimal);
    s.decimal = kComma; // waypoint files always use "."
    const ConversionResult r = Run("ДОМ 55,30155 37,36 150\r\n\r\nX Y\r\n\t55,3 37,3\r\n", s);
    QVERIFY2(!r.stop, r.stop ? qPrintable(r.stop->reason) : "");
    QCOMPARE(r.points, 2);
    QCOMPARE(r.output, kHeader
                           + "1,ДОМ     ,  55.504306 , 37.600000 " + kTail + "0, 0,    0,   -777,   8, 0,17\r\n"
                           + "\r\n\r\n"
                           + "2,2     ,  55.500000 , 37.500000 " + kTail + "0, 0,    0,   -777,   8, 0,17\r\n");
}

void TestWaypoints::placements_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("expected");

    QTest::newRow("above") << 0 << QList<int>{0, 0, 0, 0, 0};
    QTest::newRow("below") << 1 << QList<int>{1, 1, 1, 1, 1};
    QTest::newRow("right") << 2 << QList<int>{2, 2, 2, 2, 2};
    QTest::newRow("left") << 3 << QList<int>{3, 3, 3, 3, 3};
    QTest::newRow("below-above") << 4 << QList<int>{0, 1, 0, 1, 0};
    QTest::newRow("right-left") << 5 << QList<int>{2, 3, 2, 3, 2};
    QTest::newRow("cycle") << 6 << QList<int>{0, 1, 2, 3, 0};
    QTest::newRow("typed text") << -1 << QList<int>{-1, -1, -1, -1, -1};
}

// Skipped lines between the points do not advance the sequence.
void TestWaypoints::placements()
{
    QFETCH(int, mode);
    QFETCH(QList<int>, expected);
    ConversionSettings s = WaypointRun();
    s.writers = PointWriters(PointFileFormat::Text, {.placement = mode});
    const ConversionResult r = Run("A 55.3 37.3\r\nB 55.31 37.31\r\n\r\nC 55.32 37.32\r\n-\r\nD 55.33 37.33\r\nE 55.34 37.34", s);
    QCOMPARE(Placements(r.output), expected);
}

void TestWaypoints::randomPlacements()
{
    QString input;
    for (int i = 0; i < 4000; ++i)
        input += QStringLiteral("P 55.3 37.3\r\n");
    ConversionSettings s = WaypointRun();
    s.writers = PointWriters(PointFileFormat::Text, {.placement = int(LabelMode::Random)});
    const ConversionResult first = Run(input, s);
    const QList<int> placements = Placements(first.output);
    QCOMPARE(placements.size(), 4000);
    for (int p = 0; p < 4; ++p) {
        const qsizetype n = placements.count(p);
        QVERIFY2(n > 850 && n < 1150, qPrintable(QStringLiteral("%1: %2").arg(p).arg(n)));
    }
    // The same start gives the same sequence; the next run goes on from where
    // this one ended.
    QCOMPARE(Placements(Run(input, s).output), placements);
    s.carry = first.carry;
    QVERIFY(Placements(Run(input, s).output) != placements);
}

// Before, a comma in a name or in the font size shifted every later field.
void TestWaypoints::commasInTextFields()
{
    WaypointSettings settings;
    settings.fontSize = QStringLiteral("8,5");
    PlacementRandom random;
    TextBuffer out;
    AppendWaypoint(out, 0, u"DOM,2", 55.3, 37.3, settings, OziTail(65535), random);
    const QString record = out.take();
    QCOMPARE(record.count(u','), 17);
    QVERIFY(record.startsWith(QStringLiteral("1,DOM\u04212     ,  55.500000 , 37.500000 ")));
    QVERIFY(record.endsWith(QStringLiteral(", 8\u04215, 0,17")));
}

void TestWaypoints::typedPlacementAndSettings()
{
    ConversionSettings s = WaypointRun();
    s.writers = PointWriters(PointFileFormat::Text, {.backgroundColour = 255, .fontSize = QStringLiteral(" 12")});
    const ConversionResult r = Run("Гора 5 55.3 37.3", s);
    QVERIFY(!r.stop);
    QVERIFY(r.output.startsWith(kHeader));
    QVERIFY2(r.output.contains(QStringLiteral("1,Гора     ,")), qPrintable(r.output));
    QVERIFY(r.output.contains(QStringLiteral(",     255,           ,0, 0,    0,   -777,  12, 0,17")));
}

// Before, Krassovsky coordinates were written under "WGS 84", and every
// reader put the points 115-125 m off.
void TestWaypoints::datumLine_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("header");

    QTest::newRow("WGS-84, empty list") << kWgs84Position << kWgs84Position << QString() << kHeader;
    QTest::newRow("WGS-84 from Krassovsky") << kKrassovskyPosition << kWgs84Position << "P1 55.3 37.3" << kHeader;
    QTest::newRow("Krassovsky, empty list") << kKrassovskyPosition << kKrassovskyPosition << QString() << kKrassovskyHeader;
    QTest::newRow("Krassovsky from WGS-84") << kWgs84Position << kKrassovskyPosition << "P1 55.3 37.3" << kKrassovskyHeader;
    QTest::newRow("Krassovsky from zone 7")
        << k42Zone7Position << kKrassovskyPosition << "P1 6181234.567 7412345.678 150" << kKrassovskyHeader;
}

void TestWaypoints::datumLine()
{
    QFETCH(int, source);
    QFETCH(int, target);
    QFETCH(QString, input);
    QFETCH(QString, header);

    ConversionSettings s = WaypointRun();
    s.source = source;
    s.target = target;
    const ConversionResult r = Run(input, s);
    QVERIFY(!r.stop);
    QVERIFY2(r.output.startsWith(header), qPrintable(r.output));
    QCOMPARE(r.output.count(u"\r\n"), 4);
    if (input.isEmpty())
        QCOMPARE(r.output, header);
}

// Before, every record made two strings of its number and one of its
// placement.
void TestWaypoints::recordAllocatesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("placement");
    QTest::addColumn<QString>("record");

    QTest::newRow("named") << "DOM,2" << int(LabelMode::Cycle)
                           << "1000000,DOM\u04212     ,  55.504306 , 37.600000 " + kTail + "3, 0,    0,   -777,   8, 0,17";
    QTest::newRow("numbered") << "" << -1
                              << "1000000,1000000     ,  55.504306 , 37.600000 " + kTail + "-1, 0,    0,   -777,   8, 0,17";
}

void TestWaypoints::recordAllocatesNothing()
{
    if (!allocation_count::kCountsAllocations)
        QSKIP("allocations are not counted under the sanitizers");
    QFETCH(QString, name);
    QFETCH(int, placement);
    QFETCH(QString, record);
    WaypointSettings settings;
    settings.placement = placement;
    const QString tail = OziTail(settings.backgroundColour);
    PlacementRandom random;
    TextBuffer out;
    out.reserve(1 << 16);
    const long before = allocation_count::Allocations();
    for (int i = 0; i < 100; ++i) {
        out.clear();
        AppendWaypoint(out, 999999, name, 55.30155, 37.36, settings, tail, random);
    }
    const long allocations = allocation_count::Allocations() - before;
    QCOMPARE(allocations, 0);
    QCOMPARE(out.view(), record);
}

QTEST_APPLESS_MAIN(TestWaypoints)
#include "tst_waypoints.moc"
