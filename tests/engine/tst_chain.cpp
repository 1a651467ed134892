// Conversions that pass through the projections and datum shifts, end to end
// through RunConversion.

#include "engine/conversion.h"
#include "geodesy/angles.h"
#include "scripted_prompter.h"
#include "system_positions.h"

#include <QTest>

#include <cmath>

using namespace kvadrel;

namespace {

// Converts single lines of text through RunConversion and checks the text that comes out, either
// against fixed strings or by feeding it into a second conversion. Chained runs depend on matching
// notations: angles written as packed DMS must be read as packed DMS, and the same layout is used
// for input and output. Most checks need the first run to have ended without a stop, because its
// output is the next input. Numeric comparisons split the tab-separated output into fields first.
ConversionSettings Settings(int source, int target, Layout layout = Layout::XYH)
{
    ConversionSettings s;
    s.source = source;
    s.target = target;
    s.layoutIn = layout;
    s.layoutOut = layout;
    return s;
}

ConversionResult Run(const QString &line, const ConversionSettings &s)
{
    // Each call gets its own prompter, so answers used in one run cannot affect the next.
    ScriptedPrompter prompter({true, true});
    return RunConversion(line, s, prompter);
}

// A point of the list in each system's own input notation: a geodetic system
// takes packed DMS, a grid system the full notation.
QList<double> Numbers(const QString &line)
{
    QList<double> numbers;
    // Output fields can carry padding, as in "7412345.678 \t150.000 ", hence the trim. A field
    // that is not a number, such as a point name, becomes 0.
    for (const QString &field : line.split(u'\t'))
        numbers << field.trimmed().toDouble();
    return numbers;
}

} // namespace

class TestChain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void references_data();
    void references();
    void everyPairConverts();
    void roundTrips_data();
    void roundTrips();
    void userSystems_data();
    void userSystems();
    void farEast_data();
    void farEast();
};

void TestChain::references_data()
{
    QTest::addColumn<ConversionSettings>("settings");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");

    // One settings object is changed step by step down the table. Each row stores a copy, so later
    // changes leave earlier rows alone, but a new row inherits whatever was set above it.
    ConversionSettings s = Settings(k42Zone7Position, kWgs84Position, Layout::NameXYH);
    QTest::newRow("42(zone7) to WGS-84, the road of one conversion")
        << s << "P1 6181234.567 7412345.678 150" << "P1\t55°44'44.45431\t37°36'08.63335\t162.184 ";
    s.anglesOut = AnglesOut::PackedDms;
    // The easting lacks the leading 7 of the zone, yet the point is the same as in the row above.
    // Packed 55.4444454305 reads as 55°44'44.454305", which that row shows rounded as
    // 55°44'44.45431.
    QTest::newRow("42(zone7) to WGS-84, packed")
        << s << "P1 6181234.567 412345.678 150" << "P1\t55.4444454305\t37.3608633348\t162.184 ";
    s = Settings(k42Zone7Position, kKrassovskyPosition);
    s.anglesOut = AnglesOut::PackedDms;
    QTest::newRow("42(zone7) to BLH(Kras): height kept")
        << s << "6181234.567 7412345.678 150" << "55.4444338068\t37.3615285252\t150.000 ";
    s = Settings(k42Zone7Position, k42Zone8Position);
    // The easting changes from 7412345.678, about 88 km west of zone 7's meridian, to 8035999.572,
    // about 464 km west of zone 8's. With no height in the input, 0.000 is written.
    QTest::newRow("zone 7 into zone 8") << s << "6181234.567 7412345.678" << "6205160.747\t8035999.572 \t0.000 ";
    s = Settings(kKrassovskyPosition, kWgs84Position);
    s.anglesIn = AnglesIn::Degrees;
    QTest::newRow("BLH(Kras) in degrees to WGS-84: 55.75 is 55°45'")
        << s << "55.75 37.5 0" << "55°45'00.10983\t37°29'53.34129\t12.309 ";
    s.anglesIn = AnglesIn::PackedDms;
    // Packed 55.45 and 37.3 mean 55°45' and 37°30', the same angles as 55.75 and 37.5 degrees, so
    // the expected text equals that of the row before.
    QTest::newRow("BLH(Kras) packed to WGS-84") << s << "55.45 37.3 0" << "55°45'00.10983\t37°29'53.34129\t12.309 ";
    s = Settings(kWgs84Position, k42Zone7Position);
    s.anglesIn = AnglesIn::PackedDms;
    // The input is the first row's result with more digits. X returns as 6181234.566, a millimetre
    // below the starting 6181234.567; the expected text is compared exactly, so it holds that last
    // digit as the program prints it.
    QTest::newRow("WGS-84 to 42(zone7)")
        << s << "55.44444543055 37.36086333481 162.18438" << "6181234.566\t7412345.678 \t150.000 ";
    s = Settings(kWgs84Position, kKrassovskyPosition);
    s.anglesIn = AnglesIn::PackedDms;
    s.anglesOut = AnglesOut::PackedDms;
    // The latitude differs from the 55.4444338068 of the direct conversion from zone 7 by
    // 0.000015", about half a millimetre.
    QTest::newRow("WGS-84 to BLH(Kras)")
        << s << "55.44444543055 37.36086333481 162.18438" << "55.4444338083\t37.3615285256\t150.000 ";
    s = Settings(kKrassovskyPosition, k42Zone7Position);
    s.anglesIn = AnglesIn::Degrees;
    QTest::newRow("BLH(Kras) in degrees to 42(zone7)") << s << "55.75 37.62" << "6181699.088\t7413344.620 \t0.000 ";
    s.target = k42Zone8Position;
    QTest::newRow("BLH(Kras) in degrees to 42(zone8)") << s << "55.75 37.62" << "6205537.948\t8037037.631 \t0.000 ";
    s = Settings(kWgs84Position, kWgs84Position);
    // With the same system on both sides the angles and the height must come back unchanged, with
    // no datum shift applied.
    s.anglesIn = AnglesIn::Degrees;
    s.anglesOut = AnglesOut::Degrees;
    QTest::newRow("WGS-84 into itself") << s << "55.75 37.62 10" << "55.7500000\t37.6200000\t10.000 ";
}

void TestChain::references()
{
    QFETCH(ConversionSettings, settings);
    QFETCH(QString, input);
    QFETCH(QString, output);
    const ConversionResult r = Run(input, settings);
    // The reason is read only when there is a stop, so the message is valid on success too.
    QVERIFY2(!r.stop, r.stop ? qPrintable(r.stop->reason) : "");
    QCOMPARE(r.output, output);
}

// Every pair of built-in systems converts a point of their common region,
// and the numbers that come out are finite.
void TestChain::everyPairConverts()
{
    // Moscow region in each system: from BLH(Kras) packed 55°45', 37°30'.
    for (int source = 0; source < kBuiltinSystemCount; ++source) {
        // The starting point is itself made by a conversion, so each source system gets the same
        // place in its own coordinates without a table of inputs.
        ConversionSettings toSource = Settings(kKrassovskyPosition, source);
        toSource.anglesIn = AnglesIn::PackedDms;
        toSource.anglesOut = AnglesOut::PackedDms;
        const ConversionResult start = Run(QStringLiteral("55.45 37.3 100"), toSource);
        QVERIFY(!start.stop);

        for (int target = 0; target < kBuiltinSystemCount; ++target) {
            ConversionSettings s = Settings(source, target);
            s.anglesIn = AnglesIn::PackedDms;
            s.xyIn = XYNotation::Standard;
            const ConversionResult r = Run(start.output, s);
            // The pairs are not data rows, so the message has to carry the two positions. The
            // first failure leaves the function and the remaining pairs are not tried.
            const QByteArray pair = QByteArray::number(source) + " -> " + QByteArray::number(target);
            QVERIFY2(!r.stop, pair + ": " + (r.stop ? r.stop->reason.toUtf8() : QByteArray()));
            // Guards against an empty result, which would pass the checks for a stop and for nan
            // or inf.
            QCOMPARE(r.points, 1);
            QVERIFY2(!r.output.contains(u"nan") && !r.output.contains(u"inf"), pair.constData());
        }
    }
}

void TestChain::roundTrips_data()
{
    QTest::addColumn<int>("there");
    QTest::addColumn<double>("tolerance");

    // Metres of X and Y, after going to `there` and back from 42(zone7), for
    // a point 1.5° west of 39° E. Systems whose meridians are far from the
    // point lose accuracy in the series.
    QTest::newRow("63 (P3)") << k63P3Position << 0.002;
    QTest::newRow("63 (P2)") << k63P2Position << 0.003;
    // Zone 8's meridian is 45° E, about 7.5° from the point, hence a tolerance of 0.25 m where
    // nearer systems get millimetres.
    QTest::newRow("42(zone8)") << k42Zone8Position << 0.25;
    // The geodetic systems add no second projection, so only the series of zone 7 near its own
    // meridian counts.
    QTest::newRow("BLH(Kras)") << kKrassovskyPosition << 0.002;
    QTest::newRow("WGS-84") << kWgs84Position << 0.002;
    QTest::newRow("M64") << kM64Position << 0.25;
}

void TestChain::roundTrips()
{
    QFETCH(int, there);
    QFETCH(double, tolerance);

    const QString start = QStringLiteral("6181234.567 7404321.5 120");
    ConversionSettings out = Settings(k42Zone7Position, there);
    // Matters when `there` is geodetic: the way back reads packed DMS, and 55.44 taken as degrees
    // would be a different place.
    out.anglesOut = AnglesOut::PackedDms;
    const ConversionResult a = Run(start, out);
    QVERIFY(!a.stop);

    ConversionSettings back = Settings(there, k42Zone7Position);
    back.anglesIn = AnglesIn::PackedDms;
    const ConversionResult b = Run(a.output, back);
    QVERIFY(!b.stop);

    const QList<double> p = Numbers(b.output);
    QVERIFY2(std::abs(p[0] - 6181234.567) <= tolerance, qPrintable(b.output));
    QVERIFY2(std::abs(p[1] - 7404321.5) <= tolerance, qPrintable(b.output));
    // Going through WGS-84 changes the height by several metres on the way, so this also checks
    // that the return shift undoes it.
    QVERIFY2(std::abs(p[2] - 120) <= 0.002, qPrintable(b.output));
}

void TestChain::userSystems_data()
{
    QTest::addColumn<int>("builtin");
    QTest::addColumn<int>("other");

    QTest::newRow("UTM like 63 (C2), to 42(zone7)") << k63C2Position << k42Zone7Position;
    QTest::newRow("UTM like 63 (C2), to WGS-84") << k63C2Position << kWgs84Position;
    QTest::newRow("UTM-42 like 42(zone7), to WGS-84") << k42Zone7Position << kWgs84Position;
    QTest::newRow("UTM-42 like 42(zone7), to 63 (P3)") << k42Zone7Position << k63P3Position;
    QTest::newRow("UTM-42 like 42(zone7), to BLH(Kras)") << k42Zone7Position << kKrassovskyPosition;
}

// A user system with the members of a built-in one converts as that system,
// in both directions, from either user position.
void TestChain::userSystems()
{
    QFETCH(int, builtin);
    QFETCH(int, other);
    UserSystems users;
    // Both user positions hold the same members under different names, so the loop can expect one
    // result from either.
    users.first = UserSystem{QStringLiteral("Первая"), SystemAt(builtin, {})};
    users.second = UserSystem{QStringLiteral("Вторая"), SystemAt(builtin, {})};
    const QString grid = QStringLiteral("P1 6181234.567 412345.678 150");

    for (int user : {kFirstUserPosition, kSecondUserPosition}) {
        ConversionSettings s = Settings(builtin, other, Layout::NameXYH);
        s.anglesOut = AnglesOut::PackedDms;
        // Run before the source is switched to the user system, so the built-in system supplies
        // the reference.
        const ConversionResult expected = Run(grid, s);
        s.source = user;
        s.users = users;
        s.xyIn = XYNotation::Standard;
        const ConversionResult actual = Run(grid, s);
        QVERIFY(!expected.stop && !actual.stop);
        // Compared as text, with no tolerance: equal members must lead to equal digits.
        QCOMPARE(actual.output, expected.output);

        ConversionSettings back = Settings(other, builtin, Layout::NameXYH);
        back.anglesIn = AnglesIn::PackedDms;
        back.xyOut = XYNotation::Standard;
        // Both return runs start from the built-in system's output, so a difference here can only
        // come from the target side. The standard notation is set before either run, so both write
        // X and Y alike.
        const ConversionResult expectedBack = Run(expected.output, back);
        back.target = user;
        back.users = users;
        const ConversionResult actualBack = Run(expected.output, back);
        QVERIFY(!expectedBack.stop && !actualBack.stop);
        QCOMPARE(actualBack.output, expectedBack.output);
    }
}

void TestChain::farEast_data()
{
    QTest::addColumn<QString>("point");

    // Packed values again: 55.3 is 55°30' and 64.3 is 64°30'.
    QTest::newRow("100° E") << "55.3 100.0 50";
    QTest::newRow("170° E") << "64.3 170.0 50";
}

// Before, a longitude past 90° E came out of the datum shift in the other
// hemisphere (100° E as -80°).
void TestChain::farEast()
{
    QFETCH(QString, point);

    ConversionSettings there = Settings(kKrassovskyPosition, kWgs84Position);
    there.anglesIn = AnglesIn::PackedDms;
    there.anglesOut = AnglesOut::PackedDms;
    const ConversionResult w = Run(point, there);
    QVERIFY(!w.stop);
    const QList<double> wgs = Numbers(w.output);
    // Numbers splits at tabs while the row is written with spaces. The replacement works on a
    // copy, leaving point as fetched.
    const QList<double> start = Numbers(QString(point).replace(u' ', u'\t'));
    // Converted to degrees before subtracting, because packed values are not linear: 37.5959 and
    // 38.0000 are one second apart but differ by 0.4041. The limit of 0.01° leaves room for the
    // datum shift itself and still catches a longitude in the wrong hemisphere.
    QVERIFY2(std::abs(geodesy::PackedDmsToDeg(wgs[1]) - geodesy::PackedDmsToDeg(start[1])) < 0.01,
             qPrintable(w.output));

    ConversionSettings back = Settings(kWgs84Position, kKrassovskyPosition);
    back.anglesIn = AnglesIn::PackedDms;
    // Packed output has ten decimals, steps of 0.000001" or about 3e-10 degrees, so rounding stays
    // well below the 1e-8 limit used further down.
    back.anglesOut = AnglesOut::PackedDms;
    const ConversionResult k = Run(w.output, back);
    QVERIFY(!k.stop);
    const QList<double> end = Numbers(k.output);
    // Back within a millimetre: 1e-8 degrees is about a millimetre.
    const auto deg = [](double packed) { return geodesy::PackedDmsToDeg(packed); };
    QVERIFY2(std::abs(deg(end[0]) - deg(start[0])) < 1e-8, qPrintable(k.output));
    QVERIFY2(std::abs(deg(end[1]) - deg(start[1])) < 1e-8, qPrintable(k.output));
    // The height is in metres, not an angle, so it is compared directly with its own limit of 2
    // mm.
    QVERIFY2(std::abs(end[2] - start[2]) < 0.002, qPrintable(k.output));
}

// No application object is created, so the conversions tested here have to work without an event
// loop.
QTEST_APPLESS_MAIN(TestChain)
#include "tst_chain.moc"
