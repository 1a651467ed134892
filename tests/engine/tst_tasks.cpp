#include "engine/tasks.h"
#include "geodesy/inverse_problem.h"
#include "geodesy/sheets.h"
#include "scripted_prompter.h"
#include "system_positions.h"

#include <QTest>

using namespace kvadrel;

Q_DECLARE_METATYPE(kvadrel::geodesy::SheetScale)

class TestTasks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void inverseProblem_data();
    void inverseProblem();
    void traverses_data();
    void traverses();
    void inverseStopsAtUnreadableLine();
    void sheetTask();
    void sheetTaskNamesAndEmptyLines();
    void sheetTaskNamesOutWithoutNamesIn();
    void sheetTaskEverywhere_data();
    void sheetTaskEverywhere();
    void sheetTaskJudgesEdgesAsWritten();
    void cornersTask();
};

void TestTasks::inverseProblem_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("line");

    QTest::newRow("north-east") << "0 0\n30 40" << "53°07'48.4\t050.000";
    QTest::newRow("south-west") << "0 0\n-30 -40" << "233°07'48.4\t050.000";
    QTest::newRow("south") << "0 0\n-100 0" << "180°00'00.0\t100.000";
    QTest::newRow("west") << "0 0\n0 -150" << "270°00'00.0\t150.000";
    QTest::newRow("east") << "0 0\n0 150" << "90°00'00.0\t150.000";
    QTest::newRow("equal points") << "5 5\n5 5" << "0°00'00.0\t000.000";
    QTest::newRow("zone 7 points") << "6181234.567 412345.678\n6182000.0 413000.0" << "40°31'30.4\t1006.988";
    // Before, seconds that round up to 60 were written as 60.0.
    QTest::newRow("a hair below a whole minute") << "0 0\n1000 17.4549194" << "1°00'00.0\t1000.152";
}

void TestTasks::inverseProblem()
{
    QFETCH(QString, list);
    QFETCH(QString, line);
    const ConversionResult r = RunInverseProblem(list.replace("\n", "\r\n"), {});
    QVERIFY(!r.stop);
    QCOMPARE(r.output.split("\r\n").first(), line);
}

void TestTasks::traverses_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("output");

    const QString three = "53°07'48.4\t050.000\r\n126°52'11.6\t050.000\r\n";
    QTest::newRow("closed by an empty line") << "0 0\r\n30 40\r\n0 80\r\n\r\n" << three + "270°00'00.0\t080.000\r\n\r\n\r\n";
    QTest::newRow("closed by the final line break") << "0 0\r\n30 40\r\n0 80\r\n" << three + "270°00'00.0\t080.000\r\n\r\n";
    QTest::newRow("left open") << "0 0\r\n30 40\r\n0 80" << three;
    QTest::newRow("two traverses") << "0 0\r\n30 40\r\n\r\n\r\n0 0\r\n0 10"
                                   << "53°07'48.4\t050.000\r\n233°07'48.4\t050.000\r\n\r\n\r\n90°00'00.0\t010.000\r\n";
}

void TestTasks::traverses()
{
    QFETCH(QString, list);
    QFETCH(QString, output);
    const ConversionResult r = RunInverseProblem(list, {});
    QVERIFY(!r.stop);
    QCOMPARE(r.output, output);
}

void TestTasks::inverseStopsAtUnreadableLine()
{
    ConversionSettings s;
    s.layoutIn = Layout::NameXYH;
    s.layoutOut = Layout::NameXYH;
    const ConversionResult r = RunInverseProblem(u"A 0 0\r\nB 30 40\r\nC 1-2 3\r\nD 0 0", s);
    QVERIFY(r.stop);
    QCOMPARE(r.stop->line, 3);
    QCOMPARE(r.output, "A-B\t53°07'48.4\t050.000\r\n");
}

void TestTasks::sheetTask()
{
    ConversionSettings s;
    s.source = k42Zone7Position;
    s.target = kWgs84Position; // replaced by BLH(Kras)
    s.anglesOut = AnglesOut::Ozi;
    for (const auto &[scale, sheet] : {std::pair{SheetScale::k200000, "N-37-II"}, std::pair{SheetScale::k100000, "N-37-4"}}) {
        ScriptedPrompter prompter;
        const SheetsResult r = RunSheetTask(u"6181234.567 7412345.678 150", s, scale, prompter);
        QVERIFY(!r.stop);
        QCOMPARE(r.conversion.output, "55.4444338068\t37.3615285252\t150.000 ");
        QCOMPARE(r.sheets, QString(sheet) + "\r\n");
    }
}

void TestTasks::sheetTaskNamesAndEmptyLines()
{
    ConversionSettings s;
    s.source = k42Zone7Position;
    s.layoutIn = Layout::NameXYH;
    s.layoutOut = Layout::NameXYH;
    ScriptedPrompter prompter;
    const SheetsResult r = RunSheetTask(u"P1 6181234.567 7412345.678 150\r\n\r\nP2 6181234.567 7412345.678\r\n", s,
                                        SheetScale::k200000, prompter);
    QVERIFY(!r.stop);
    QCOMPARE(r.sheets, "P1; N-37-II\r\n\r\nP2; N-37-II\r\n\r\n");
}

// Before, the latitude was taken as the name: the sheet was wrong or the task
// stopped with "широта или долгота вне пределов".
void TestTasks::sheetTaskNamesOutWithoutNamesIn()
{
    ConversionSettings s;
    s.source = k42Zone7Position;
    s.layoutOut = Layout::NameXYH;
    ScriptedPrompter prompter;
    const SheetsResult r = RunSheetTask(u"6181234.567 7412345.678 150\r\n6181234.567 7412345.678", s,
                                        SheetScale::k100000, prompter);
    QVERIFY2(!r.stop, r.stop ? qPrintable(r.stop->reason) : "");
    QCOMPARE(r.sheets, "; N-37-4\r\n; N-37-4\r\n");
}

// Every point has its sheet, south of the equator and west of Greenwich
// too (before, the task stopped there), and the sheets stand on the lines of
// their points whatever the empty lines between them.
void TestTasks::sheetTaskEverywhere_data()
{
    QTest::addColumn<QString>("extraLines");
    QTest::addColumn<int>("layoutOut");
    QTest::addColumn<SheetScale>("scale");
    QTest::addColumn<QStringList>("sheets");

    QTest::newRow("plain, 1:200 000") << "0" << int(Layout::XYH) << SheetScale::k200000
                                      << QStringList{"N-37-II", "", "I-34-XIII (Ю.П.)", "K-29-XXXVI"};
    QTest::newRow("one extra line") << "1" << int(Layout::XYH) << SheetScale::k100000
                                    << QStringList{"N-37-4", "", "", "I-34-61 (Ю.П.)", "", "K-29-144", ""};
    QTest::newRow("names, 1:2 000") << "0" << int(Layout::NameXYH) << SheetScale::k2000
                                    << QStringList{"P1; N-37-4-(180-и)", "", "P2; I-34-61-(189-в) (Ю.П.)",
                                                   "P3; K-29-144-(256-и)"};
}

void TestTasks::sheetTaskEverywhere()
{
    QFETCH(QString, extraLines);
    QFETCH(int, layoutOut);
    QFETCH(SheetScale, scale);
    QFETCH(QStringList, sheets);

    ConversionSettings s;
    s.source = kKrassovskyPosition;
    s.anglesIn = AnglesIn::Degrees;
    s.layoutIn = Layout::NameXYH;
    s.layoutOut = Layout(layoutOut);
    s.extraLines = ExtraLinesCount(extraLines, s.decimal);
    ScriptedPrompter prompter;
    const SheetsResult r =
        RunSheetTask(u"P1 55.75 37.62\r\n\r\nP2 -33.9 18.4\r\nP3 40.0001 -6.0001", s, scale, prompter);
    QVERIFY(!r.stop);
    QCOMPARE(r.sheets, sheets.join("\r\n") + "\r\n");
}

void TestTasks::sheetTaskJudgesEdgesAsWritten()
{
    // 37.3000000000 in packed degrees is 37°30' exactly, on the edge between
    // N-37-3 and N-37-4: the eastern sheet. Read back through its double
    // (37.49999999999999°), it fell into N-37-3.
    ConversionSettings s;
    s.source = kKrassovskyPosition;
    s.anglesIn = AnglesIn::PackedDms;
    ScriptedPrompter prompter;
    const SheetsResult r = RunSheetTask(u"55.4500000000 37.3000000000\r\n55.4459999999 37.2959999999", s,
                                        SheetScale::k100000, prompter);
    QVERIFY(!r.stop);
    QCOMPARE(r.sheets, "N-37-4\r\nN-37-3\r\n");
}

void TestTasks::cornersTask()
{
    ConversionSettings s;
    s.target = k42Zone7Position;
    s.layoutOut = Layout::NameXYH;
    const ConversionResult r = RunCornersTask(u"  N-37-4 \r\n\r\nI-34-61 (Ю.П.)", s);
    QVERIFY(!r.stop);
    QCOMPARE(r.points, 8);
    const QStringList lines = r.output.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 9);
    const QStringList corners{"N-37-4:NW", "N-37-4:NE", "N-37-4:SE", "N-37-4:SW", "", "I-34-61(Ю.П.):NW",
                              "I-34-61(Ю.П.):NE", "I-34-61(Ю.П.):SE", "I-34-61(Ю.П.):SW"};
    for (qsizetype i = 0; i < lines.size(); ++i)
        QCOMPARE(lines[i].section(u'\t', 0, 0), corners[i]);
    // The north-west corner of N-37-4 (56°, 37°30') in zone 7 of the 1942
    // system, as a conversion of that point from "BLH(Kras)" gives it.
    ConversionSettings point = s;
    point.source = kKrassovskyPosition;
    point.anglesIn = AnglesIn::PackedDms;
    point.layoutOut = Layout::XYH;
    ScriptedPrompter prompter;
    QCOMPARE(lines[0].section(u'\t', 1), RunConversion(u"56 37.3", point, prompter).output);
    // In WGS-84 by the set chosen.
    ConversionSettings wgs = s;
    wgs.target = point.target = kWgs84Position;
    const QString builtin = RunCornersTask(u"N-37-4", wgs).output.section(u'\t', 1, -1).section(QStringLiteral("\r\n"), 0, 0);
    wgs.datum = point.datum = geodesy::kEpsg5044;
    const QString shifted = RunCornersTask(u"N-37-4", wgs).output.section(u'\t', 1, -1).section(QStringLiteral("\r\n"), 0, 0);
    QCOMPARE(shifted, RunConversion(u"56 37.3", point, prompter).output);
    QVERIFY(shifted != builtin);

    const ConversionResult bad = RunCornersTask(u"N-37-4\r\nN-37-4-Д", s);
    QVERIFY(bad.stop);
    QCOMPARE(bad.stop->line, 2);
    QCOMPARE(bad.stop->reason, "«N-37-4-Д» не является названием листа: нет листа «Д» в листе N-37-4 (А–Г, (1)–(256))");
    QCOMPARE(bad.points, 4);

    // For the picture: the corners' own places, on their lines.
    s.recordSketch = true;
    const ConversionResult drawn = RunCornersTask(u"\r\nN-37-4", s);
    QCOMPARE(drawn.sketch.size(), 4);
    QCOMPARE(drawn.sketch[2].name, "N-37-4:SE");
    QCOMPARE(drawn.sketch[2].inputLine, 2);
    QCOMPARE(drawn.sketch[2].latitude, 55 + 40 / 60.0);
    QCOMPARE(drawn.sketch[2].longitude, 38.0);
}

QTEST_APPLESS_MAIN(TestTasks)
#include "tst_tasks.moc"
