// Input that makes no sense, or is very large: a result or a clear reason,
// never a crash, a hang, or "nan" in the output.

#include "engine/conversion.h"
#include "engine/tasks.h"
#include "scripted_prompter.h"
#include "system_positions.h"

#include <QTest>

using namespace kvadrel;

namespace {

ConversionSettings Settings(int source, int target)
{
    ConversionSettings s;
    s.source = source;
    s.target = target;
    s.anglesIn = AnglesIn::Degrees;
    return s;
}

} // namespace

class TestRobustness : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nonsenseStops_data();
    void nonsenseStops();
    void tasksStopOnNonsense();
    void longLine();
    void nulBytesAndControlCharacters();
    void twoMillionLines();
};

void TestRobustness::nonsenseStops_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("good");
    QTest::addColumn<QString>("line");

    const QString huge = "6" + QString(300, u'0');
    const QString grid = "6100001 200";
    const QString geodetic = "55.5 37.5";
    QTest::newRow("X of 301 digits, grid to grid") << k63C2Position << k42Zone7Position << grid << huge + " 250000";
    QTest::newRow("X of 301 digits, grid to WGS-84") << k42Zone7Position << kWgs84Position << grid << huge + " 7412345";
    QTest::newRow("X beyond the pole") << k42Zone7Position << kKrassovskyPosition << grid << "10100000 7412345";
    QTest::newRow("latitude beyond the pole") << kKrassovskyPosition << k42Zone7Position << geodetic << "95 37";
    QTest::newRow("longitude a quarter turn from the zone")
        << kKrassovskyPosition << k42Zone7Position << geodetic << "55 150";
    QTest::newRow("into M64 from far away") << kKrassovskyPosition << kM64Position << geodetic << "55 170";
}

// Before, such points were written as "nan" or as huge wrong numbers.
void TestRobustness::nonsenseStops()
{
    QFETCH(int, source);
    QFETCH(int, target);
    QFETCH(QString, good);
    QFETCH(QString, line);
    ScriptedPrompter prompter({true, true});
    const ConversionResult r = RunConversion(good + "\r\n" + line, Settings(source, target), prompter);
    QVERIFY(r.stop);
    QCOMPARE(r.stop->line, 2);
    // A longitude far from the target zone stops before the series, by its own reason.
    QVERIFY2(r.stop->reason.contains(QStringLiteral("вне области")) || r.stop->reason.contains(QStringLiteral("вне пределов"))
                 || r.stop->reason.contains(QStringLiteral("дальше 30° от осевого меридиана")),
             qPrintable(r.stop->reason));
    QVERIFY(!r.output.contains(u"nan") && !r.output.contains(u"inf"));
}

void TestRobustness::tasksStopOnNonsense()
{
    ScriptedPrompter prompter;
    const QString huge = "6" + QString(300, u'0');
    const ConversionResult ogz = RunInverseProblem(QStringLiteral("0 0\r\n") + huge + "0 1", {});
    QVERIFY(ogz.stop);
    QCOMPARE(ogz.stop->line, 2);
    QVERIFY(!ogz.output.contains(u"inf"));

    ConversionSettings s;
    s.source = kKrassovskyPosition;
    s.anglesIn = AnglesIn::PackedDms;
    const SheetsResult sheets = RunSheetTask(u"55.3 37.3\r\n300 37", s, SheetScale::k200000, prompter);
    QVERIFY(sheets.stop);
    QCOMPARE(sheets.stop->line, 2);
    // The conversion stopped there; its line break stays, as in the list.
    QVERIFY(sheets.conversion.stop);
    QCOMPARE(sheets.sheets, "N-37-II\r\n\r\n");
}

void TestRobustness::longLine()
{
    // A million characters of text, then a point: read in one pass.
    const QString line = QString(1000000, u'x') + " 6100001 200";
    ScriptedPrompter prompter;
    const ConversionResult r = RunConversion(line, Settings(k63C2Position, k63C2Position), prompter);
    QVERIFY(!r.stop);
    QCOMPARE(r.output, "6100001.000\t2000200.000 \t0.000 ");

    // A million digits is no number.
    const ConversionResult digits =
        RunConversion(QString(1000000, u'7') + " 1", Settings(k63C2Position, k63C2Position), prompter);
    QVERIFY(digits.stop);
}

void TestRobustness::nulBytesAndControlCharacters()
{
    const QChar nul(0);
    const QString text = QStringLiteral("P") + nul + QStringLiteral(" 6100001") + nul + QStringLiteral("200")
        + QChar(1) + QChar(0x7f) + QStringLiteral(" 3\r\n") + nul + nul + QStringLiteral("\r\n");
    ConversionSettings s = Settings(k63C2Position, k63C2Position);
    s.layoutIn = Layout::NameXYH;
    ScriptedPrompter prompter;
    const ConversionResult r = RunConversion(text, s, prompter);
    QVERIFY(!r.stop);
    QCOMPARE(r.points, 1);
}

void TestRobustness::twoMillionLines()
{
    QString text;
    text.reserve(2000000 * 14);
    for (int i = 0; i < 2000000; ++i)
        text += u"6100001 200\r\n";
    ScriptedPrompter prompter;
    const ConversionResult r = RunConversion(text, Settings(k63C2Position, k63C2Position), prompter);
    QVERIFY(!r.stop);
    QCOMPARE(r.points, 2000000);
}

QTEST_APPLESS_MAIN(TestRobustness)
#include "tst_robustness.moc"
