// The tasks and the slips people make: a header line in a traverse, a sheet
// far from the target's zone, sheet names as typed, corner names that read
// back as one point name.

#include "engine/tasks.h"
#include "geodesy/sheets.h"
#include "system_positions.h"
#include "text/line_reader.h"

#include <QTest>

using namespace kvadrel;

class TestTaskSlips : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void inverseProblemPassesOverHeaders_data();
    void inverseProblemPassesOverHeaders();
    void cornersFarFromTheZoneStop();
    void cornerNamesReadBack();
    void cornersOfTypedNames();
    void cornersSayWhatIsWrong_data();
    void cornersSayWhatIsWrong();
};

void TestTaskSlips::inverseProblemPassesOverHeaders_data()
{
    QTest::addColumn<bool>("names");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("without"); // the same list without its header lines
    // Before, the header was the point (0, 0): a first leg of 9,651 km from it.
    QTest::newRow("header first") << false << "Пункт X Y H\r\n0 0\r\n30 40" << "0 0\r\n30 40";
    QTest::newRow("header of a far traverse") << false << "Пункт X Y H\r\n6181234.567 7412345.678\r\n6181264.567 7412385.678"
                                              << "6181234.567 7412345.678\r\n6181264.567 7412385.678";
    QTest::newRow("header inside the traverse") << false << "0 0\r\nПункт X Y H\r\n30 40\r\n\r\n" << "0 0\r\n30 40\r\n\r\n";
    QTest::newRow("named, header first") << true << "Пункт X Y H\r\nA 0 0\r\nB 30 40" << "A 0 0\r\nB 30 40";
    QTest::newRow("named, header before the closing line") << true << "A 0 0\r\nB 30 40\r\nПункт\r\n\r\n"
                                                            << "A 0 0\r\nB 30 40\r\n\r\n";
    QTest::newRow("header between traverses") << false << "0 0\r\n30 40\r\n\r\nX Y\r\n0 0\r\n0 10"
                                              << "0 0\r\n30 40\r\n\r\n0 0\r\n0 10";
}

void TestTaskSlips::inverseProblemPassesOverHeaders()
{
    QFETCH(bool, names);
    QFETCH(QString, list);
    QFETCH(QString, without);
    ConversionSettings s;
    s.layoutIn = s.layoutOut = names ? Layout::NameXYH : Layout::XYH;
    const ConversionResult r = RunInverseProblem(list, s);
    const ConversionResult plain = RunInverseProblem(without, s);
    QVERIFY2(!r.stop, qPrintable(r.stop ? r.stop->reason : QString()));
    QCOMPARE(r.output, plain.output);
    QCOMPARE(r.points, plain.points);
    QVERIFY(r.output.contains(names ? u"A-B\t53°07'48.4\t050.000\r\n" : u"53°07'48.4\t050.000\r\n"));
}

// Before, the corners of N-1 in zone 7 were written as nan, with no stop.
void TestTaskSlips::cornersFarFromTheZoneStop()
{
    ConversionSettings s;
    s.target = k42Zone7Position;
    s.layoutOut = Layout::NameXYH;
    const ConversionResult r = RunCornersTask(u"N-37-4\r\nN-1\r\nN-37-5", s);
    QVERIFY(r.stop);
    QCOMPARE(r.stop->line, 2);
    QVERIFY2(r.stop->reason.contains(u"N-1"), qPrintable(r.stop->reason));
    QCOMPARE(r.points, 4);
    QVERIFY(!r.output.contains(u"nan", Qt::CaseInsensitive));
    QVERIFY(!r.output.contains(u"N-1"));
}

// Before, a southern corner was "I-34-61 (Ю.П.):NW", two words.
void TestTaskSlips::cornerNamesReadBack()
{
    ConversionSettings s;
    s.target = k42Zone7Position;
    s.layoutOut = Layout::NameXYH;
    const ConversionResult r = RunCornersTask(u"I-34-61 (Ю.П.)\r\nN-37-4-(1-а)", s);
    QVERIFY(!r.stop);
    const QStringList lines = r.output.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 8);
    QCOMPARE(lines[0].section(u'\t', 0, 0), "I-34-61(Ю.П.):NW");
    for (const QString &line : lines) {
        const QString name = line.section(u'\t', 0, 0);
        const Outcome<PointFields> f = RadStr1(QString(line).replace(u'\t', QStringLiteral("  ")), true, kPoint, 3);
        QVERIFY(f.ok());
        QCOMPARE(f->name, name);
        QCOMPARE(f->count, 3);
        // The part before ":" is the sheet again.
        const QString sheet = name.section(u':', 0, 0);
        QVERIFY2(geodesy::SheetOfName(sheet.toStdString()), qPrintable(sheet));
    }
}

// A name as typed gives the corners of the sheet, named as the sheet is.
void TestTaskSlips::cornersOfTypedNames()
{
    ConversionSettings s;
    s.target = k42Zone7Position;
    s.layoutOut = Layout::NameXYH;
    const ConversionResult written = RunCornersTask(u"M-37-XX\r\nM-37-4-А-а", s);
    const ConversionResult typed = RunCornersTask(u"  м 37 хх \r\nm–37–4–a–A", s);
    QVERIFY(!written.stop);
    QVERIFY2(!typed.stop, qPrintable(typed.stop ? typed.stop->reason : QString()));
    QCOMPARE(typed.output, written.output);
}

void TestTaskSlips::cornersSayWhatIsWrong_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reason");
    const QString not_ = " не является названием листа: ";
    QTest::newRow("sheet inside") << "N-37-ЖЖ" << "«N-37-ЖЖ»" + not_ + "нет листа «ЖЖ» в листе N-37 (А–Г, I–XXXVI, 1–144)";
    QTest::newRow("1:100 000 number") << "N-37-145" << "«N-37-145»" + not_ + "нет листа «145» в листе N-37 (А–Г, I–XXXVI, 1–144)";
    QTest::newRow("row") << "Ж-37" << "«Ж-37»" + not_ + "нет ряда «Ж» (ряды A–V, Z)";
    QTest::newRow("column") << "N-99" << "«N-99»" + not_ + "нет колонны «99» (колонны 1–60)";
    QTest::newRow("ambiguous b") << "N-37-4-b" << "«N-37-4-b»" + not_ + "буква «b» может означать Б или В";
    QTest::newRow("extra") << "N-37-А-1" << "«N-37-А-1»" + not_ + "лишнее «1» после N-37-А";
    QTest::newRow("bracket") << "N-37-4-(1" << "«N-37-4-(1»" + not_ + "нет «)»";
    QTest::newRow("southern") << "N-37-4-Д (Ю.П.)" << "«N-37-4-Д (Ю.П.)»" + not_ + "нет листа «Д» в листе N-37-4 (Ю.П.) (А–Г, (1)–(256))";
}

// Before, every one of these was only "«…» не является названием листа".
void TestTaskSlips::cornersSayWhatIsWrong()
{
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    ConversionSettings s;
    s.target = k42Zone7Position;
    const ConversionResult r = RunCornersTask(typed, s);
    QVERIFY(r.stop);
    QCOMPARE(r.stop->line, 1);
    QCOMPARE(r.stop->reason, reason);
}

QTEST_APPLESS_MAIN(TestTaskSlips)
#include "tst_task_slips.moc"
