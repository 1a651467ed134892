#include "engine/tasks.h"
#include "geodesy/inverse_problem.h"
#include "geodesy/sheets.h"
#include "scripted_prompter.h"
#include "system_positions.h"

#include <QTest>

using namespace kvadrel;

class TestTasks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sheets_data();
    void sheets();
    void otherScaleGivesThePrefix();
    void inverseProblem_data();
    void inverseProblem();
    void traverses_data();
    void traverses();
    void inverseStopsAtUnreadableLine();
    void sheetTask();
    void sheetTaskNamesAndEmptyLines();
    void sheetTaskNamesOutWithoutNamesIn();
    void sheetTaskStopsOnTheInputLine_data();
    void sheetTaskStopsOnTheInputLine();
};

void TestTasks::sheets_data()
{
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("l");
    QTest::addColumn<QString>("at200");
    QTest::addColumn<QString>("at100");

    QTest::newRow("Moscow") << 55.75 << 37.62 << "N-37-II" << "N-37-4";
    QTest::newRow("Kaliningrad") << 54.7 << 20.5 << "N-34-IX" << "N-34-42";
    QTest::newRow("a hair inside the corner") << 55.999999 << 41.999999 << "N-37-VI" << "N-37-12";
    QTest::newRow("on the north edge") << 56.0 << 36.0 << "O-37-XXXI" << "O-37-133";
    QTest::newRow("on the row K") << 40.0 << 30.0 << "K-36-XXXI" << "K-36-133";
    QTest::newRow("south of the rows") << 39.9 << 30.0 << "I" << "1";
    // 52 + 40/60 is held a hair below 52°40': the sheets south of that edge.
    QTest::newRow("52°40' as 52 + 40/60") << 52 + 40.0 / 60 << 36.0 << "N-37-XXXI" << "N-37-121";
    // Before, such points got invented numbers: 1:100 000 numbers above 144
    // (205 here) south of the equator, columns past 60 east of 180°.
    QTest::newRow("south of the equator") << -2.1 << 30.0 << "-" << "-";
    QTest::newRow("far south") << -10.0 << 30.0 << "-" << "-";
    QTest::newRow("west of Greenwich") << 55.75 << -3.0 << "-" << "-";
    QTest::newRow("east of 180°") << 55.75 << 200.0 << "-" << "-";
    QTest::newRow("off the globe") << 91.0 << 30.0 << "-" << "-";
}

namespace {
// "-" for no sheet.
QString Named(const std::optional<std::string> &name) { return name ? QString::fromStdString(*name) : "-"; }
} // namespace

void TestTasks::sheets()
{
    QFETCH(double, b);
    QFETCH(double, l);
    QFETCH(QString, at200);
    QFETCH(QString, at100);
    QCOMPARE(Named(geodesy::SheetNomenclature(200, b, l)), at200);
    QCOMPARE(Named(geodesy::SheetNomenclature(100, b, l)), at100);
}

void TestTasks::otherScaleGivesThePrefix()
{
    QCOMPARE(Named(geodesy::SheetNomenclature(50, 55.75, 37.62)), "N-37-");
    QCOMPARE(QString::fromStdString(geodesy::Sheet200kNumber(-10, 30, -8, 30)), "");
    QCOMPARE(QString::fromStdString(geodesy::Sheet100kNumber(-2.1, 30, 0, 30)), "");
}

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
    for (const auto &[scale, sheet] : {std::pair{kSheetScale200, "N-37-II"}, std::pair{kSheetScale100, "N-37-4"}}) {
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
                                        kSheetScale200, prompter);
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
                                        kSheetScale100, prompter);
    QVERIFY2(!r.stop, r.stop ? qPrintable(r.stop->reason) : "");
    QCOMPARE(r.sheets, "; N-37-4\r\n; N-37-4\r\n");
}

// Before, a stop named the line of the converted list, not of the input.
void TestTasks::sheetTaskStopsOnTheInputLine_data()
{
    QTest::addColumn<QString>("extraLines");
    QTest::addColumn<int>("layoutOut");
    QTest::addColumn<int>("scale");

    QTest::newRow("plain, 1:200 000") << "0" << int(Layout::XYH) << kSheetScale200;
    QTest::newRow("one extra line") << "1" << int(Layout::XYH) << kSheetScale100;
    QTest::newRow("three extra lines, names") << "3" << int(Layout::NameXYH) << kSheetScale100;
}

void TestTasks::sheetTaskStopsOnTheInputLine()
{
    QFETCH(QString, extraLines);
    QFETCH(int, layoutOut);
    QFETCH(int, scale);

    ConversionSettings s;
    s.source = kKrassovskyPosition;
    s.anglesIn = AnglesIn::Degrees;
    s.layoutIn = Layout::NameXYH;
    s.layoutOut = Layout(layoutOut);
    s.extraLines = ExtraLinesCount(extraLines, s.decimal);
    ScriptedPrompter prompter;
    const SheetsResult r = RunSheetTask(u"P1 55.75 37.62\r\n\r\nP2 -33.9 18.4\r\nP3 55.75 37.62", s, scale, prompter);
    QVERIFY(!r.conversion.stop);
    QVERIFY(r.stop);
    QCOMPARE(r.stop->line, 3);
    QVERIFY2(r.stop->reason.contains(QString("1:%1 000").arg(scale)), qPrintable(r.stop->reason));
    QVERIFY(r.sheets.startsWith(layoutOut == int(Layout::NameXYH) ? "P1; N-37-" : "N-37-"));
    QVERIFY(!r.sheets.contains("P2"));
}

QTEST_APPLESS_MAIN(TestTasks)
#include "tst_tasks.moc"
