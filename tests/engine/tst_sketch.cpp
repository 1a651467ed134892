// What a conversion records for the Схема window: every point's Krassovsky
// latitude and longitude, its input line, and whether it lies too far from
// its grid system's central meridian.

#include "engine/chain.h"
#include "engine/conversion.h"
#include "engine/datum_sets.h"
#include "geodesy/angles.h"
#include "scripted_prompter.h"
#include "system_positions.h"

#include <QTest>

using namespace kvadrel;

namespace {

// A Krassovsky position (decimal degrees) as a 42(zone7) input line in the
// standard notation (the zone in the millions of Y), by the program's own
// chain; the recording must give the position back.
QString Zone7Line(const QString &name, double latitude, double longitude)
{
    const ChainSystems systems{SystemAt(kKrassovskyPosition, {}), SystemAt(k42Zone7Position, {}),
                               kKrassovskyPosition, k42Zone7Position, false, true};
    const ChainPoint p = ConvertPoint({latitude, longitude, 0}, systems).value();
    return QStringLiteral("%1 %2 %3 0").arg(name).arg(p.x, 0, 'f', 4).arg(p.y + 7 * kZoneMillions, 0, 'f', 4);
}

ConversionSettings Settings(int source, bool record, DatumSet datum = DatumSet::Builtin)
{
    ConversionSettings s;
    s.datum = DatumParameters({datum});
    s.source = source;
    s.target = source == kWgs84Position ? kKrassovskyPosition : k63C2Position;
    s.layoutIn = s.layoutOut = Layout::NameXYH;
    s.anglesIn = AnglesIn::Degrees;
    s.anglesOut = AnglesOut::PackedDms;
    s.recordSketch = record;
    return s;
}

} // namespace

class TestSketch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void records_data();
    void records();
    void nothingWithoutTheFlag();
};

void TestSketch::records_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("line");
    QTest::addColumn<double>("latitude");  // degrees; NaN: as the conversion to BLH(Kras) writes it
    QTest::addColumn<double>("longitude"); // degrees
    QTest::addColumn<double>("off");       // degrees from the central meridian, 0 when not flagged
    QTest::addColumn<int>("datum");        // DatumSet

    // Positions made into grid lines by the chain itself; 1e-7° (1 cm) is
    // the tolerance of the round trip.
    QTest::newRow("42(zone7), Moscow") << k42Zone7Position << Zone7Line("P1", 55.75, 37.62) << 55.75 << 37.62 << 0.0 << 0;
    QTest::newRow("42(zone7), 4° west of 39°, flagged")
        << k42Zone7Position << Zone7Line("P2", 55.5, 35.0) << 55.5 << 35.0 << 4.0 << 0;
    QTest::newRow("42(zone7), 3° east of 39°, not flagged")
        << k42Zone7Position << Zone7Line("P3", 55.5, 42.0) << 55.5 << 42.0 << 0.0 << 0;
    QTest::newRow("WGS-84, shifted as the conversion shifts it")
        << kWgs84Position << QStringLiteral("W 55.75 37.62 150") << qQNaN() << qQNaN() << 0.0 << 0;
    QTest::newRow("WGS-84, by the set of the conversion")
        << kWgs84Position << QStringLiteral("W 55.75 37.62 150") << qQNaN() << qQNaN() << 0.0
        << int(DatumSet::Epsg5044);
}

void TestSketch::records()
{
    QFETCH(int, source);
    QFETCH(QString, line);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(double, off);
    QFETCH(int, datum);

    ScriptedPrompter prompter;
    // The point on the third line, after an empty one and a point of nothing (skipped).
    const QString input = QStringLiteral("\r\nZ 0 0\r\n") + line;
    const ConversionResult result = RunConversion(input, Settings(source, true, DatumSet(datum)), prompter);
    QVERIFY2(!result.stop, qPrintable(result.stop ? result.stop->reason : QString()));
    QCOMPARE(result.sketch.size(), 1);
    const SketchPoint &p = result.sketch.front();
    QCOMPARE(p.name, line.section(u' ', 0, 0));
    QCOMPARE(p.inputLine, 3);
    if (qIsNaN(latitude)) {
        // The output of WGS-84 to BLH(Kras), packed DMS.
        const QStringList fields = result.output.trimmed().split(u'\t');
        latitude = geodesy::PackedDmsToDeg(fields.at(1).toDouble());
        longitude = geodesy::PackedDmsToDeg(fields.at(2).toDouble());
        QVERIFY(std::abs(p.latitude - 55.75) < 0.01 && std::abs(p.latitude - 55.75) > 1e-5);
    }
    QVERIFY2(std::abs(p.latitude - latitude) < 1e-7, qPrintable(QString::number(p.latitude, 'f', 10)));
    QVERIFY2(std::abs(p.longitude - longitude) < 1e-7, qPrintable(QString::number(p.longitude, 'f', 10)));
    QCOMPARE(p.offMeridian.has_value(), off > 0);
    if (off > 0)
        QVERIFY(std::abs(*p.offMeridian - off) < 1e-6);
    QVERIFY(std::abs(p.latitude - latitude) < 1e-7);

    // The output is the same byte for byte with the recording and without it.
    const ConversionResult plain = RunConversion(input, Settings(source, false, DatumSet(datum)), prompter);
    QCOMPARE(plain.output, result.output);
    QCOMPARE(plain.points, result.points);
}

void TestSketch::nothingWithoutTheFlag()
{
    ScriptedPrompter prompter;
    const ConversionResult result =
        RunConversion(Zone7Line("P1", 55.75, 37.62), Settings(k42Zone7Position, false), prompter);
    QCOMPARE(result.points, 1);
    QVERIFY(result.sketch.isEmpty());
}

QTEST_MAIN(TestSketch)
#include "tst_sketch.moc"
