#include "engine/conversion.h"
#include "engine/datum_sets.h"
#include "formats/point_writers.h"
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
    return s;
}

QString Crlf(QString text) { return text.replace(QStringLiteral("\n"), QStringLiteral("\r\n")); }

} // namespace

class TestConversion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lines_data();
    void lines();
    void extraLines();
    void stopsAtUnreadableLine();
    void questionAnsweredNo();
    void yesConvertsTheRest();
    void extraLinesNotANumber();
    void userSystemWithoutTypeAndGeodetic();
    void noLimitOnLength();
    void anglesIn_data();
    void anglesIn();
    void invalidAngleWarnsAndStops();
    void ashtechBlocks();
    void ashtechBlockCutShort();
    void ashtechReportInACommaLocale();
    void pointsOffTheGlobe_data();
    void pointsOffTheGlobe();
    void datumSets_data();
    void datumSets();
};

// Each row: the input pane and the expected output pane, "\n" standing for
// CR LF in both.
void TestConversion::lines_data()
{
    QTest::addColumn<ConversionSettings>("settings");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("points");

    ConversionSettings s = Settings(k63C2Position, k63C2Position);
    s.xyOut = XYNotation::Standard;
    QTest::newRow("same system, standard") << s << "6543210 250000 100" << "6543210.000\t250000.000 \t100.000 " << 1;
    s.xyOut = XYNotation::Full;
    QTest::newRow("same system, full") << s << "6543210 250000 100" << "6543210.000\t2250000.000 \t100.000 " << 1;
    s.xyOut = XYNotation::Short;
    QTest::newRow("same system, short") << s << "6543210 250000 100" << "543210.000\t250000.000 \t100.000 " << 1;

    s = Settings(k63C2Position, k63C2Position);
    QTest::newRow("empty pane") << s << "" << "" << 0;
    QTest::newRow("blank pane") << s << "   " << "" << 0;
    QTest::newRow("blank lines keep their places")
        << s << "6100001 200\n\n6100003 400\n"
        << "6100001.000\t2000200.000 \t0.000 \n\n6100003.000\t2000400.000 \t0.000 \n" << 2;
    QTest::newRow("pane starting with an empty line")
        << s << "\n6100001 200" << "\n6100001.000\t2000200.000 \t0.000 " << 1;
    QTest::newRow("header line of letters gives an empty line")
        << s << "X Y H\n6100001 200 3" << "\n6100001.000\t2000200.000 \t3.000 " << 1;
    QTest::newRow("zero point is not a point")
        << s << "0 0 5\n6100001 200" << "\n6100001.000\t2000200.000 \t0.000 " << 1;
    QTest::newRow("tabs separate") << s << "6100001\t200\t3" << "6100001.000\t2000200.000 \t3.000 " << 1;
    QTest::newRow("line of tabs is blank")
        << s << "\t\t\n6100001 200" << "\n6100001.000\t2000200.000 \t0.000 " << 1;
    QTest::newRow("decimal comma in text")
        << s << "6100001,5;200,25" << "6100001.500\t2000200.250 \t0.000 " << 1;

    s.decimal = kComma;
    QTest::newRow("comma in use") << s << "6100001.5 200.25 3" << "6100001,500\t2000200,250 \t3,000 " << 1;

    s = Settings(k63C2Position, k63C2Position);
    s.layoutIn = Layout::NameXYH;
    s.layoutOut = Layout::NameXYH;
    QTest::newRow("names") << s << "P1 6100001 200 3\nP2;6100004;500;6"
                           << "P1\t6100001.000\t2000200.000 \t3.000 \nP2\t6100004.000\t2000500.000 \t6.000 " << 2;
    QTest::newRow("tab after name") << s << "P1\t6100001\t200" << "P1\t6100001.000\t2000200.000 \t0.000 " << 1;
    QTest::newRow("leading tab: empty name") << s << "\t6100001 200 3" << "\t6100001.000\t2000200.000 \t3.000 " << 1;
    s.layoutIn = Layout::XYH;
    QTest::newRow("name out without name in") << s << "6100001 200 3" << "\t6100001.000\t2000200.000 \t3.000 " << 1;
    s.layoutIn = Layout::NameXYH;
    s.layoutOut = Layout::XY;
    QTest::newRow("no height out") << s << "P1 6100001 200 3" << "6100001.000\t2000200.000 " << 1;
    s.layoutIn = Layout::XY;
    s.layoutOut = Layout::XYH;
    QTest::newRow("two numbers in: height 0") << s << "6100001 200 3" << "6100001.000\t2000200.000 \t0.000 " << 1;

    // Equal central meridians: only the false values and notations differ.
    s = Settings(k63C2Position, k47Zone1Position);
    QTest::newRow("63 (C2) to 47(1)") << s << "6543210.12 250000" << "343210.120\t1250000.000 \t0.000 " << 1;
    s = Settings(k47Zone1Position, k63C2Position);
    QTest::newRow("47(1) to 63 (C2)") << s << "343210.12 1250000" << "6543210.120\t2250000.000 \t0.000 " << 1;
    s = Settings(k63P1Position, k53Zone2Position);
    QTest::newRow("63 (P1) to 53(2)") << s << "6543210 250000 7" << "643210.000\t2250000.000 \t7.000 " << 1;

    s = Settings(k42Zone7Position, k42Zone7Position);
    s.layoutIn = Layout::NameXYH;
    s.layoutOut = Layout::NameXYH;
    QTest::newRow("42(zone7), full") << s << "P1 6543210.12 7412345.678 123.4"
                                     << "P1\t6543210.120\t7412345.678 \t123.400 " << 1;
    s.xyOut = XYNotation::Standard;
    QTest::newRow("42(zone7), standard") << s << "P1 6543210.12 412345.678 123.4"
                                         << "P1\t6543210.120\t412345.678 \t123.400 " << 1;

    // Geodetic into itself, each output notation.
    s = Settings(kKrassovskyPosition, kKrassovskyPosition);
    s.anglesIn = AnglesIn::Degrees;
    s.anglesOut = AnglesOut::Dms;
    QTest::newRow("degrees in: 55.5 is 55°30'")
        << s << "55.5 37.25 150" << "55°30'00.00000\t37°15'00.00000\t150.000 " << 1;
    s.anglesOut = AnglesOut::PackedDms;
    QTest::newRow("packed out") << s << "55.5 37.25" << "55.3000000000\t37.1500000000\t0.000 " << 1;
    s.anglesIn = AnglesIn::PackedDms;
    s.anglesOut = AnglesOut::Degrees;
    QTest::newRow("packed in, degrees out") << s << "55.3 37.15" << "55.5000000\t37.2500000\t0.000 " << 1;
}

void TestConversion::lines()
{
    QFETCH(ConversionSettings, settings);
    QFETCH(QString, input);
    QFETCH(QString, output);
    QFETCH(int, points);

    ScriptedPrompter prompter;
    const ConversionResult r = RunConversion(Crlf(input), settings, prompter);
    QVERIFY2(!r.stop, r.stop ? qPrintable(r.stop->reason) : "");
    QCOMPARE(r.output, Crlf(output));
    QCOMPARE(r.points, points);
    QVERIFY(prompter.questions.isEmpty());
}

void TestConversion::extraLines()
{
    ConversionSettings s = Settings(k63C2Position, k63C2Position);
    s.extraLines = ExtraLinesCount(u"2", s.decimal);
    ScriptedPrompter prompter;
    const ConversionResult r = RunConversion(Crlf("6100001 200\nX\n6100003 400"), s, prompter);
    QCOMPARE(r.output, Crlf("6100001.000\t2000200.000 \t0.000 \n\n\n\n6100003.000\t2000400.000 \t0.000 \n\n"));
}

void TestConversion::stopsAtUnreadableLine()
{
    ConversionSettings s = Settings(k63C2Position, k63C2Position);
    ScriptedPrompter prompter;
    const ConversionResult r = RunConversion(Crlf("6100001 200\n\n5-6 7\n6100008 900"), s, prompter);
    QVERIFY(r.stop);
    QCOMPARE(r.stop->line, 3);
    QVERIFY2(r.stop->reason.contains(QStringLiteral("«5-6»")), qPrintable(r.stop->reason));
    // What was written stays, with the failing line's break.
    QCOMPARE(r.output, Crlf("6100001.000\t2000200.000 \t0.000 \n\n"));
    QCOMPARE(r.points, 1);
}

void TestConversion::questionAnsweredNo()
{
    ScriptedPrompter prompter({false});
    const ConversionResult r = RunConversion(Crlf("6543210 2250000\n6543210 4250000\n6100001 200"),
                                             Settings(k63C2Position, k63C2Position), prompter);
    QCOMPARE(prompter.questions.size(), 1);
    QVERIFY(r.stop);
    QCOMPARE(r.stop->line, 2);
    QVERIFY(r.stop->reason.contains(QStringLiteral("«Нет»")));
    QCOMPARE(r.output, Crlf("6543210.000\t2250000.000 \t0.000 \n"));
}

void TestConversion::yesConvertsTheRest()
{
    ScriptedPrompter prompter({true});
    const ConversionResult r = RunConversion(Crlf("6543210 4250000\n6543210 5250000"),
                                             Settings(k63C2Position, k63C2Position), prompter);
    QVERIFY(!r.stop);
    QCOMPARE(prompter.questions.size(), 1);
    QCOMPARE(r.output, Crlf("6543210.000\t2250000.000 \t0.000 \n6543210.000\t2250000.000 \t0.000 "));
}

void TestConversion::extraLinesNotANumber()
{
    ConversionSettings s = Settings(k63C2Position, k63C2Position);
    s.extraLines = ExtraLinesCount(QString(), s.decimal);
    ScriptedPrompter prompter;
    const ConversionResult r = RunConversion(Crlf("6100001 200\n6100003 400"), s, prompter);
    QVERIFY(r.stop);
    QCOMPARE(r.stop->line, 1);
    QCOMPARE(r.output, Crlf("6100001.000\t2000200.000 \t0.000 "));
}

void TestConversion::userSystemWithoutTypeAndGeodetic()
{
    ConversionSettings s = Settings(kFirstUserPosition, kKrassovskyPosition);
    s.users.first = UserSystem{QStringLiteral("Без типа"), {0, 140400, 500000, ProjType::None, 7, 0}};
    ScriptedPrompter prompter;
    const ConversionResult r = RunConversion(Crlf("\n6543210 412345"), s, prompter);
    QVERIFY(r.stop);
    QCOMPARE(r.stop->line, 2);
    QVERIFY2(r.stop->reason.contains(QStringLiteral("без типа проекции")), qPrintable(r.stop->reason));
    QCOMPARE(r.output, Crlf("\n"));
}

void TestConversion::noLimitOnLength()
{
    // Before, a run ended silently after line 32767.
    const int count = 40000;
    QString input;
    for (int i = 1; i <= count; ++i)
        input += QStringLiteral("P%1 %1 2\r\n").arg(6000000 + i);
    ConversionSettings s = Settings(k63C2Position, k63C2Position);
    s.layoutIn = Layout::NameXYH;
    s.layoutOut = Layout::NameXYH;
    ScriptedPrompter prompter;
    const ConversionResult r = RunConversion(input, s, prompter);
    QVERIFY(!r.stop);
    QCOMPARE(r.points, count);
    QVERIFY(r.output.endsWith(QStringLiteral("P6040000\t6040000.000\t2000002.000 \t0.000 \r\n")));
}

void TestConversion::anglesIn_data()
{
    QTest::addColumn<ConversionSettings>("settings");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");

    ConversionSettings s = Settings(kKrassovskyPosition, kKrassovskyPosition);
    s.layoutIn = Layout::NameXYH;
    s.layoutOut = Layout::NameXYH;
    s.anglesIn = AnglesIn::Dms;
    s.anglesOut = AnglesOut::PackedDms;
    QTest::newRow("degrees, minutes and seconds")
        << s << "P12;55°45'20.1234 37°37'5.5 150.3" << "P12\t55.4520123400\t37.3705500000\t150.300 ";
    s.anglesIn = AnglesIn::Trimble;
    QTest::newRow("Trimble report line")
        << s << "PT1 N55 45 20.1 0.003 E37 37 10.2 0.004 150.25" << "PT1\t55.4520100000\t37.3710200000\t150.250 ";
    s.anglesIn = AnglesIn::Dms;
    s.anglesOut = AnglesOut::Dms;
    s.target = kWgs84Position;
    QTest::newRow("to WGS-84") << s << "P1 55°45'00 37°30'00 0" << "P1\t55°45'00.10983\t37°29'53.34129\t12.309 ";
    s.anglesIn = AnglesIn::Degrees;
    QTest::newRow("decimal degrees to WGS-84") << s << "P1 55.75 37.5 0" << "P1\t55°45'00.10983\t37°29'53.34129\t12.309 ";
}

void TestConversion::anglesIn()
{
    QFETCH(ConversionSettings, settings);
    QFETCH(QString, input);
    QFETCH(QString, output);
    ScriptedPrompter prompter;
    const ConversionResult r = RunConversion(input, settings, prompter);
    QVERIFY2(!r.stop, r.stop ? qPrintable(r.stop->reason) : "");
    QCOMPARE(r.output, output);
    QVERIFY(prompter.warnings.isEmpty());
}

void TestConversion::invalidAngleWarnsAndStops()
{
    ConversionSettings s = Settings(kKrassovskyPosition, kKrassovskyPosition);
    s.anglesIn = AnglesIn::Dms;
    s.anglesOut = AnglesOut::PackedDms;
    ScriptedPrompter prompter;
    const ConversionResult r = RunConversion(Crlf("55 45 0 37 30 0\n55 60 0 37 30 0\n55 45 0 37 30 0"), s, prompter);
    QCOMPARE(prompter.titles, QStringList{"Ай-ай-ай"});
    QCOMPARE(prompter.warnings, QStringList{"Встречено недопустимое значение"});
    QVERIFY(r.stop);
    QCOMPARE(r.stop->line, 2);
    QVERIFY2(r.stop->reason.contains(QStringLiteral("минуты больше 59")), qPrintable(r.stop->reason));
    QCOMPARE(r.output, Crlf("55.4500000000\t37.3000000000\t0.000 \n"));
}

void TestConversion::ashtechBlocks()
{
    ConversionSettings s = Settings(kKrassovskyPosition, kKrassovskyPosition);
    s.anglesIn = AnglesIn::Ashtech;
    s.anglesOut = AnglesOut::PackedDms;
    s.layoutOut = Layout::NameXYH;
    const QString block1 = "Site 0001   Lat. N 55° 45' 20.12345\"\nLon. E 37° 37' 10.56789\"\nElv. 150.123 m\nPDOP 2.1\n";
    const QString block2 = "Site 0002   Lat. N 55° 46' 0\"\nLon. E 37° 38' 0\"\nElv. 151\n";
    ScriptedPrompter prompter;
    const ConversionResult r = RunConversion(Crlf(block1 + "\n" + block2 + "\n5-6"), s, prompter);
    // One output line a block, one empty line for the blank one between.
    QCOMPARE(r.points, 2);
    QVERIFY(r.stop);
    QCOMPARE(r.stop->line, 10); // four lines a block: the stray line is the tenth
    QCOMPARE(r.output, Crlf("0001\t55.4520123450\t37.3710567890\t150.123 \n"
                            "\n"
                            "0002\t55.4600000000\t37.3800000000\t151.000 \n"));
}

void TestConversion::ashtechBlockCutShort()
{
    ConversionSettings s = Settings(kKrassovskyPosition, kKrassovskyPosition);
    s.anglesIn = AnglesIn::Ashtech;
    ScriptedPrompter prompter;
    const ConversionResult r = RunConversion(Crlf("Site 0001   Lat. N 55° 45' 20\"\nLon. E 37° 37' 10\""), s, prompter);
    QVERIFY(r.stop);
    QCOMPARE(r.stop->line, 1);
    QVERIFY2(r.stop->reason.contains(QStringLiteral("Ashtech")), qPrintable(r.stop->reason));
}

// Before, a report was refused wherever "," is the decimal separator:
// receivers write ".".
void TestConversion::ashtechReportInACommaLocale()
{
    ConversionSettings s = Settings(kKrassovskyPosition, kKrassovskyPosition);
    s.anglesIn = AnglesIn::Ashtech;
    s.anglesOut = AnglesOut::PackedDms;
    s.layoutOut = Layout::NameXYH;
    s.decimal = u',';
    ScriptedPrompter prompter;
    const ConversionResult r = RunConversion(
        Crlf("Site 0001   Lat. N 55° 45' 20.12345\"\nLon. E 37° 37' 10.56789\"\nElv. 150.123 m\nPDOP 2.1\n"), s,
        prompter);
    QVERIFY2(!r.stop, r.stop ? qPrintable(r.stop->reason) : "");
    QCOMPARE(prompter.warnings.size(), 0);
    QCOMPARE(r.output, Crlf("0001\t55,4520123450\t37,3710567890\t150,123 \n"));
}

// Before, latitude 1e6 was written as -80°00'-02.6 and the run went on.
void TestConversion::pointsOffTheGlobe_data()
{
    QTest::addColumn<int>("anglesIn");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("anglesOut");
    QTest::addColumn<QString>("point"); // the second line
    QTest::addColumn<QString>("why");   // empty: the point is converted

    const int deg = int(AnglesIn::Degrees), packed = int(AnglesIn::PackedDms), dms = int(AnglesIn::Dms),
              trimble = int(AnglesIn::Trimble);
    const int dmsOut = int(AnglesOut::Dms), ozi = int(AnglesOut::Ozi);
    QTest::newRow("degrees, latitude 1e6") << deg << kKrassovskyPosition << dmsOut << "1000000 37.5" << "широта 1000000°";
    QTest::newRow("degrees, latitude -90.5") << deg << kKrassovskyPosition << dmsOut << "-90.5 37.5" << "широта";
    QTest::newRow("degrees, longitude 360.1") << deg << kWgs84Position << dmsOut << "55.5 360.1" << "долгота";
    QTest::newRow("degrees, longitude -400") << deg << k42Zone7Position << dmsOut << "55.5 -400" << "долгота";
    QTest::newRow("degrees, pole and a full turn") << deg << kKrassovskyPosition << dmsOut << "90 -360" << "";
    QTest::newRow("packed 90°30'") << packed << kKrassovskyPosition << dmsOut << "90.30 37.3" << "широта 90.5°";
    QTest::newRow("packed 89°59'") << packed << kKrassovskyPosition << dmsOut << "89.59 37.3" << "";
    QTest::newRow("dms 95°30'") << dms << kWgs84Position << dmsOut << "95°30'00 37°30'00" << "широта 95.5°";
    QTest::newRow("Trimble, longitude 179°")
        << trimble << kKrassovskyPosition << dmsOut << "55°30'00 1 179°00'00 2 150" << "";
    QTest::newRow("waypoints, latitude 1e6") << deg << kWgs84Position << ozi << "1000000 37.5" << "широта";
    QTest::newRow("waypoints, longitude 720") << packed << kKrassovskyPosition << ozi << "55.3 720" << "долгота";
}

void TestConversion::pointsOffTheGlobe()
{
    QFETCH(int, anglesIn);
    QFETCH(int, target);
    QFETCH(int, anglesOut);
    QFETCH(QString, point);
    QFETCH(QString, why);

    ConversionSettings s = Settings(anglesIn == int(AnglesIn::Degrees) ? kKrassovskyPosition : kWgs84Position, target);
    s.anglesIn = AnglesIn(anglesIn);
    s.anglesOut = AnglesOut(anglesOut);
    s.writers = PointWriters(PointFileFormat::Text);
    const QString first = anglesIn == int(AnglesIn::Dms) ? "55°30'00 37°30'00"
        : anglesIn == int(AnglesIn::Trimble)             ? "55°30'00 1 37°30'00 2 150"
                                                         : "55.3 37.3";
    ScriptedPrompter prompter;
    const ConversionResult r = RunConversion(first + "\r\n" + point + "\r\n" + first, s, prompter);
    if (why.isEmpty()) {
        QVERIFY2(!r.stop, r.stop ? qPrintable(r.stop->reason) : "");
        QCOMPARE(r.points, 3);
        return;
    }
    QVERIFY(r.stop);
    QCOMPARE(r.stop->line, 2);
    QVERIFY2(r.stop->reason.contains(why), qPrintable(r.stop->reason));
    QCOMPARE(r.points, 1);
    QVERIFY(!r.output.contains("-80"));
}

void TestConversion::datumSets_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("anglesIn");

    const QString grid = "P1 6180000 7410000 150\nP2 6230000.5 7395000.25 -20\n\nP3 6140000 7430000 2500";
    const QString geodetic = "P1 55.75 37.62 150\nP2 56.25 37.41 -20\n\nP3 55.4 37.9 2500";
    const int degrees = int(AnglesIn::Degrees);
    QTest::newRow("42(zone7) to WGS-84") << k42Zone7Position << kWgs84Position << grid << degrees;
    QTest::newRow("WGS-84 to 42(zone7)") << kWgs84Position << k42Zone7Position << geodetic << degrees;
    QTest::newRow("BLH(Kras) to WGS-84") << kKrassovskyPosition << kWgs84Position << geodetic << degrees;
    QTest::newRow("WGS-84 to BLH(Kras), packed DMS")
        << kWgs84Position << kKrassovskyPosition << "P1 55.45 37.37 150" << int(AnglesIn::PackedDms);
    QTest::newRow("WGS-84 to 63 (C2)") << kWgs84Position << k63C2Position << "P1 55.8 28.9 150" << degrees;
    QTest::newRow("63 (C2) to WGS-84") << k63C2Position << kWgs84Position << "P1 6212239.39 2856288.88 150" << degrees;
}

// The datum shift's set reaches every pair of systems that goes through
// WGS-84. Typed as the user's own, the built-in set's seven numbers give the
// output of no choice byte for byte, and so do the published sets' numbers.
void TestConversion::datumSets()
{
    QFETCH(int, source);
    QFETCH(int, target);
    QFETCH(QString, input);
    QFETCH(int, anglesIn);

    ConversionSettings s = Settings(source, target);
    s.layoutIn = s.layoutOut = Layout::NameXYH;
    s.anglesIn = AnglesIn(anglesIn);
    s.anglesOut = AnglesOut::Degrees;
    const auto run = [&](const DatumChoice &choice) {
        ConversionSettings settings = s;
        settings.datum = DatumParameters(choice);
        ScriptedPrompter prompter;
        const ConversionResult r = RunConversion(Crlf(input), settings, prompter);
        return r.stop ? r.stop->reason : r.output;
    };
    const QString builtin = run({});
    QVERIFY(builtin.startsWith("P1"));
    QCOMPARE(run({DatumSet::Builtin}), builtin);
    QCOMPARE(run({DatumSet::Own}), builtin); // the user's own start as the built-in set
    // The built-in numbers as typed: metres, arc seconds, ppm.
    QCOMPARE(run({DatumSet::Own, DatumNumbers{26.3, -132.6, -76.3, -0.22, -0.4, -0.9, -0.12}}), builtin);

    const QString epsg5044 = run({DatumSet::Epsg5044});
    const QString epsg15865 = run({DatumSet::Epsg15865});
    QVERIFY(epsg5044.startsWith("P1") && epsg15865.startsWith("P1"));
    QVERIFY(epsg5044 != builtin && epsg15865 != builtin && epsg5044 != epsg15865);
    QCOMPARE(run({DatumSet::Own, DatumNumbers{23.57, -140.95, -79.8, 0, -0.35, -0.79, -0.22}}), epsg5044);
    QCOMPARE(run({DatumSet::Own, DatumNumbers{25, -141, -78.5, 0, -0.35, -0.736, 0}}), epsg15865);
    // The numbers shown for a set are that set.
    for (const geodesy::Similarity &set : {geodesy::kKrassovskyToWgs, geodesy::kEpsg5044, geodesy::kEpsg15865})
        QVERIFY(SimilarityOf(NumbersOf(set)) == set);
}

QTEST_APPLESS_MAIN(TestConversion)
#include "tst_conversion.moc"
