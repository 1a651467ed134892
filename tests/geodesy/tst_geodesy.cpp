// Reference values of the numerical methods. Unless a row says otherwise the
// values were computed by the methods' own formulas by hand and are printed
// to the digits given: packed DMS to 1e-11 (a tenth of a millimetre), metres
// to 1e-4.

#include "geodesy/angles.h"
#include "geodesy/gauss_kruger.h"
#include "geodesy/geocentric.h"
#include "geodesy/krueger_series.h"
#include "geodesy/similarity.h"

#include <QTest>

using namespace kvadrel::geodesy;

namespace {

constexpr double kPackedTolerance = 0.6e-11; // half a unit of the 11th decimal
constexpr double kMetreTolerance = 0.6e-4;   // half a unit of the 4th decimal

// Zone 7 of the 1942 system: central meridian 39° = 140400", false easting 500000 m.
constexpr double kX = 6181234.567;
constexpr double kY = 412345.678;
constexpr double kZone7Y = 7412345.678;

// Compares each result with its reference, all with one tolerance.
void CompareAll(const QList<double> &actual, const QList<double> &expected, double tolerance)
{
    QCOMPARE(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        QVERIFY2(std::abs(actual[i] - expected[i]) <= tolerance,
                 qPrintable(QStringLiteral("result %1: %2, expected %3")
                                .arg(i)
                                .arg(actual[i], 0, 'f', 12)
                                .arg(expected[i], 0, 'f', 12)));
    }
}

// The rows' chains, put together from the methods as the engine puts them.

double ToRad(double angle, bool decimalDegrees)
{
    return decimalDegrees ? angle / kDegreesPerRadian : PackedDmsToRad(angle);
}

QList<double> Packed(const GeodeticPosition &p)
{
    return {RadToPackedDms(p.latitude), RadToPackedDms(p.longitude), p.height};
}

GeodeticPosition KrassovskyToWgs(const GeodeticPosition &p)
{
    return FromGeocentric(ApplySimilarity(ToGeocentric(p, kKrassovsky), kKrassovskyToWgs), kWgs84);
}

GeodeticPosition WgsToKrassovsky(const GeodeticPosition &p)
{
    return FromGeocentric(ApplySimilarity(ToGeocentric(p, kWgs84), Negated(kKrassovskyToWgs)), kKrassovsky);
}

// The classical series out of a zone with false easting 500000 m: x, y in
// metres.
MeridianPoint ClassicalOutOfZone(double x, double y)
{
    return ClassicalGkReverse(x, y - 500000);
}

// A zone of the 1942 system to Krassovsky by Krueger's series: y with the
// zone number in its millions.
GeodeticPosition KruegerOutOfZone(double x, double zoneY, double height)
{
    const double zone = std::trunc(zoneY / 1000000);
    const double meridian = (zone - 1) * 6 + 3; // degrees
    const MeridianPoint g = KruegerReverse(x, zoneY - zone * 1000000 - 500000);
    return {g.latitude, meridian / kDegreesPerRadian + g.longitude, height};
}

enum Series : int { Krueger, Classical };

PlanePoint Forward(int series, double latitude, double longitude)
{
    return series == Krueger ? KruegerForward(latitude, longitude) : ClassicalGkForward(latitude, longitude);
}

MeridianPoint Reverse(int series, double northing, double easting)
{
    return series == Krueger ? KruegerReverse(northing, easting) : ClassicalGkReverse(northing, easting);
}

constexpr double kEarthRadius = 6371000; // metres, to turn angle differences into distances
constexpr double kRadiansPerDegree = 1 / kDegreesPerRadian;

} // namespace

class TestGeodesy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void angles();
    void classicalReverse();
    void classicalZoneChange_data();
    void classicalZoneChange();
    void classicalOnCentralMeridian();
    void kruegerReverse_data();
    void kruegerReverse();
    void krassovskyToWgs();
    void kruegerForward_data();
    void kruegerForward();
    void wgsToKrassovsky();
    void roundTripFarEast_data();
    void roundTripFarEast();
    void seriesThereAndBack_data();
    void seriesThereAndBack();
    void seriesDomain_data();
    void seriesDomain();
    void geocentricThereAndBack_data();
    void geocentricThereAndBack();
};

void TestGeodesy::angles()
{
    QVERIFY(std::abs(RadToPackedDms(1) - 57.174480624716) < 1e-12);
    QVERIFY(std::abs(PackedDmsToRad(55.29) - 0.968366846648) < 1e-12);
    // A whole minute held a hair short is read as the whole minute.
    QVERIFY(std::abs(PackedDmsToRad(37.3) - 37.5 / kDegreesPerRadian) < 1e-15);
    QVERIFY(std::abs(PackedDmsToRad(-37.3) + 37.5 / kDegreesPerRadian) < 1e-15);
    // Truncated, not rounded: a hair below a whole minute keeps the minute before.
    const double packed = RadToPackedDms(55.5 / kDegreesPerRadian - 1e-15);
    QVERIFY(packed < 55.3 && packed > 55.2959);
}

// Zone 7 to latitude and longitude.
void TestGeodesy::classicalReverse()
{
    const MeridianPoint g = ClassicalOutOfZone(kX, kY);
    CompareAll({RadToPackedDms(g.latitude), RadToPackedDms(140400.0 / kSeriesArcSecondsPerRadian + g.longitude)},
               {55.44443381040, 37.36152852501}, kPackedTolerance);
}

void TestGeodesy::classicalZoneChange_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("targetFalseNorth");
    QTest::addColumn<double>("deltaL");
    QTest::addColumn<double>("targetFalseEast");
    QTest::addColumn<QList<double>>("expected");
    QTest::addColumn<double>("tolerance");

    QTest::newRow("zone 7 into zone 8")
        << kX << kY << 0.0 << -21600.0 << 500000.0 << QList<double>{6205160.7469, 35999.5724} << kMetreTolerance;
    QTest::newRow("zone 7 into itself")
        << kX << kY << 0.0 << 0.0 << 500000.0 << QList<double>{6181234.5677, 412345.6780} << kMetreTolerance;
    QTest::newRow("back from zone 8, 7.6° out")
        << 6205160.7469 << 35999.5724 << 0.0 << 21600.0 << 500000.0
        << QList<double>{6181234.6152, 412345.4744} << 2e-4;
}

void TestGeodesy::classicalZoneChange()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, targetFalseNorth);
    QFETCH(double, deltaL);
    QFETCH(double, targetFalseEast);
    QFETCH(QList<double>, expected);
    QFETCH(double, tolerance);

    const MeridianPoint g = ClassicalOutOfZone(x, y);
    const PlanePoint p = ClassicalGkForward(g.latitude, deltaL / kSeriesArcSecondsPerRadian + g.longitude);
    CompareAll({p.northing + targetFalseNorth, p.easting + targetFalseEast}, expected, tolerance);
}

void TestGeodesy::classicalOnCentralMeridian()
{
    const MeridianPoint g = ClassicalOutOfZone(kX, 500000);
    const double longitude = RadToPackedDms(140400 / kSeriesArcSecondsPerRadian + g.longitude);
    QVERIFY(std::abs(longitude - 39.00000000001) < kPackedTolerance);
}

void TestGeodesy::kruegerReverse_data()
{
    QTest::addColumn<bool>("toWgs");
    QTest::addColumn<QList<double>>("expected");
    QTest::addColumn<double>("heightTolerance");

    QTest::newRow("grid to Krassovsky, height unchanged")
        << false << QList<double>{55.44443380684, 37.36152852517, 150} << 0.0;
    QTest::newRow("grid to WGS-84")
        << true << QList<double>{55.44444543055, 37.36086333481, 162.184} << 5e-4;
}

// The zone 7 point kX, kZone7Y, height 150 m.
void TestGeodesy::kruegerReverse()
{
    QFETCH(bool, toWgs);
    QFETCH(QList<double>, expected);
    QFETCH(double, heightTolerance);

    const GeodeticPosition k = KruegerOutOfZone(kX, kZone7Y, 150);
    const QList<double> r = Packed(toWgs ? KrassovskyToWgs(k) : k);
    CompareAll(r.first(2), expected.first(2), kPackedTolerance);
    QVERIFY2(std::abs(r[2] - expected[2]) <= heightTolerance, qPrintable(QString::number(r[2], 'f', 6)));
}

// Krassovsky 55°45', 37°30', height 0, to WGS-84.
void TestGeodesy::krassovskyToWgs()
{
    const QList<double> r = Packed(KrassovskyToWgs({PackedDmsToRad(55.45), PackedDmsToRad(37.3), 0}));
    CompareAll(r.first(2), {55.45001098264, 37.29533412929}, kPackedTolerance);
    QVERIFY2(std::abs(r[2] - 12.309) <= 5e-4, qPrintable(QString::number(r[2], 'f', 6)));
}

void TestGeodesy::kruegerForward_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("height");
    QTest::addColumn<bool>("fromWgs");
    QTest::addColumn<int>("zone");
    QTest::addColumn<bool>("decimalDegrees");
    QTest::addColumn<QList<double>>("expected");
    QTest::addColumn<double>("tolerance");

    QTest::newRow("Krassovsky into zone 7")
        << 55.44443380684 << 37.36152852517 << 150.0 << false << 7 << false
        << QList<double>{6181234.5653, 412345.6780, 150} << kMetreTolerance;
    QTest::newRow("WGS-84 into zone 7")
        << 55.44444543055 << 37.36086333481 << 162.18438 << true << 7 << false
        << QList<double>{6181234.5658, 412345.6781, 149.9999} << kMetreTolerance;
    QTest::newRow("zone from the longitude, decimal degrees")
        << 55.75 << 37.62 << 0.0 << false << 0 << true
        << QList<double>{6181699.0877, 413344.6200, 0} << kMetreTolerance;
    QTest::newRow("zone 8, west of its meridian")
        << 55.75 << 37.62 << 0.0 << false << 8 << true
        << QList<double>{6205537.9476, 37037.6309, 0} << kMetreTolerance;
    // Before, a flag asked for Krassovsky latitude and longitude without a
    // shift and got this grid anyway; no call can ask for that now.
    QTest::newRow("geodetic output needs a shift")
        << 55.75 << 37.62 << 0.0 << false << 0 << true
        << QList<double>{6181699.0877, 413344.6200, 0} << kMetreTolerance;
}

// Into a zone of the 1942 system (zone 0: the zone that holds the longitude),
// false easting 500000 m, no zone number.
void TestGeodesy::kruegerForward()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(double, height);
    QFETCH(bool, fromWgs);
    QFETCH(int, zone);
    QFETCH(bool, decimalDegrees);
    QFETCH(QList<double>, expected);
    QFETCH(double, tolerance);

    const double meridian = zone == 0 ? std::trunc(longitude / 6) * 6 + 3 : zone * 6 - 3; // degrees
    GeodeticPosition k{ToRad(latitude, decimalDegrees), ToRad(longitude, decimalDegrees), height};
    if (fromWgs)
        k = WgsToKrassovsky(k);
    const PlanePoint p = KruegerForward(k.latitude, k.longitude - meridian / kDegreesPerRadian);
    CompareAll({p.northing, p.easting + 500000, k.height}, expected, tolerance);
}

void TestGeodesy::wgsToKrassovsky()
{
    const QList<double> r =
        Packed(WgsToKrassovsky({PackedDmsToRad(55.44444543055), PackedDmsToRad(37.36086333481), 162.18438}));
    CompareAll(r.first(2), {55.44443380835, 37.36152852555}, kPackedTolerance);
    QVERIFY(std::abs(r[2] - 149.99990) <= 0.6e-5);
}

void TestGeodesy::roundTripFarEast_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");

    QTest::newRow("37°30' E") << 55.3 << 37.3;
    QTest::newRow("100° E") << 55.3 << 100.0;
    QTest::newRow("120° E") << 62.0 << 120.0;
    QTest::newRow("170° E") << 64.3 << 170.0;
    QTest::newRow("179°50' E") << 66.0 << 179.5;
}

// Before, the datum shift took the longitude from atan(Y/X), which put every
// point east of 90° E into the wrong half of the globe: 120° E came out -60°.
void TestGeodesy::roundTripFarEast()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);

    const QList<double> w = Packed(KrassovskyToWgs({PackedDmsToRad(latitude), PackedDmsToRad(longitude), 100}));
    QVERIFY2(std::abs(PackedDmsToDeg(w[1]) - PackedDmsToDeg(longitude)) < 0.01,
             qPrintable(QString::number(w[1], 'f', 10)));
    QVERIFY(std::abs(PackedDmsToDeg(w[0]) - PackedDmsToDeg(latitude)) < 0.01);

    const QList<double> k = Packed(WgsToKrassovsky({PackedDmsToRad(w[0]), PackedDmsToRad(w[1]), w[2]}));
    // Back within a millimetre: 1e-8 rad of arc is 6 cm, so compare in radians.
    QVERIFY2(std::abs(PackedDmsToRad(k[0]) - PackedDmsToRad(latitude)) < 2e-10,
             qPrintable(QString::number(k[0], 'f', 12)));
    QVERIFY2(std::abs(PackedDmsToRad(k[1]) - PackedDmsToRad(longitude)) < 4e-10,
             qPrintable(QString::number(k[1], 'f', 12)));
    QVERIFY(std::abs(k[2] - 100) < 1e-3);
}

void TestGeodesy::seriesThereAndBack_data()
{
    QTest::addColumn<int>("series");
    QTest::addColumn<double>("latitude");  // degrees
    QTest::addColumn<double>("longitude"); // degrees east of the central meridian
    QTest::addColumn<double>("tolerance"); // metres

    // Measured: Krueger's pair closes within 1.8 mm everywhere; the classical
    // pair within 0.8 mm to 1°, 2.7 mm at 3°, 2 cm at 5° and 16 cm at 7°.
    struct Offset
    {
        double longitude;
        double krueger;
        double classical;
    };
    constexpr Offset kOffsets[] = {{0, 0.002, 0.001}, {1, 0.002, 0.001}, {3, 0.002, 0.003},
                                   {-5, 0.002, 0.025}, {7, 0.002, 0.16}};
    for (const double latitude : {0.0, 40.0, 55.75, 70.0, -45.0, 84.0}) {
        for (const Offset &o : kOffsets) {
            const QByteArray place = QByteArray::number(latitude) + "°, " + QByteArray::number(o.longitude) + "°";
            QTest::newRow("Krueger, " + place) << int(Krueger) << latitude << o.longitude << o.krueger;
            QTest::newRow("classical, " + place) << int(Classical) << latitude << o.longitude << o.classical;
        }
    }
}

// Forward and back about the central meridian: each pair of series must
// return its start, to within what the two halves disagree.
void TestGeodesy::seriesThereAndBack()
{
    QFETCH(int, series);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(double, tolerance);

    const double b = latitude * kRadiansPerDegree;
    const double l = longitude * kRadiansPerDegree;
    const PlanePoint p = Forward(series, b, l);
    const MeridianPoint back = Reverse(series, p.northing, p.easting);
    const double off = std::hypot((back.latitude - b) * kEarthRadius, (back.longitude - l) * kEarthRadius * std::cos(b));
    QVERIFY2(off <= tolerance, qPrintable(QStringLiteral("%1 m off").arg(off, 0, 'g', 3)));
    if (longitude == 0)
        QCOMPARE(back.longitude, 0.0);
}

void TestGeodesy::seriesDomain_data()
{
    QTest::addColumn<int>("series");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<double>("first");  // forward: latitude, radians; reverse: northing, metres
    QTest::addColumn<double>("second"); // forward: longitude from the meridian, radians; reverse: easting, metres
    QTest::addColumn<bool>("inside");

    const double pole = kQuarterTurnRadians;
    QTest::newRow("Krueger forward, at the pole") << int(Krueger) << true << pole << 0.0 << true;
    QTest::newRow("Krueger forward, beyond the pole") << int(Krueger) << true << std::nextafter(pole, 2.0) << 0.0 << false;
    QTest::newRow("Krueger forward, a hair short of a quarter turn east")
        << int(Krueger) << true << 0.9 << std::nextafter(pole, 0.0) << true;
    QTest::newRow("Krueger forward, a quarter turn east") << int(Krueger) << true << 0.9 << pole << false;
    QTest::newRow("Krueger forward, a quarter turn west") << int(Krueger) << true << 0.9 << -pole << false;
    QTest::newRow("Krueger reverse, at the pole") << int(Krueger) << false << 10002137.0 << 0.0 << true;
    QTest::newRow("Krueger reverse, beyond the pole") << int(Krueger) << false << 10002138.0 << 0.0 << false;
    QTest::newRow("Krueger reverse, beyond the south pole") << int(Krueger) << false << -10002138.0 << 0.0 << false;
    QTest::newRow("Krueger reverse, a rectifying radius east") << int(Krueger) << false << 0.0 << 6367558.4969 << false;
    QTest::newRow("classical reverse, in zone 7") << int(Classical) << false << 6181234.567 << -87654.322 << true;
    QTest::newRow("classical reverse, beyond the pole") << int(Classical) << false << 10002138.0 << 0.0 << false;
    QTest::newRow("classical reverse, beyond the parallel's radius") << int(Classical) << false << 0.0 << -6400000.0 << false;
    QTest::newRow("Krueger reverse, NaN") << int(Krueger) << false << std::nan("") << 0.0 << false;
    QTest::newRow("classical reverse, NaN") << int(Classical) << false << 0.0 << std::nan("") << false;
}

// Outside its domain a series gives NaN in both results, never a number.
void TestGeodesy::seriesDomain()
{
    QFETCH(int, series);
    QFETCH(bool, forward);
    QFETCH(double, first);
    QFETCH(double, second);
    QFETCH(bool, inside);

    QList<double> r;
    if (forward) {
        const PlanePoint p = Forward(series, first, second);
        r = {p.northing, p.easting};
    } else {
        const MeridianPoint g = Reverse(series, first, second);
        r = {g.latitude, g.longitude};
    }
    for (const double v : r)
        QVERIFY2(inside ? std::isfinite(v) : std::isnan(v), qPrintable(QString::number(v)));
}

void TestGeodesy::geocentricThereAndBack_data()
{
    QTest::addColumn<bool>("wgs");
    QTest::addColumn<double>("latitude");  // degrees
    QTest::addColumn<double>("longitude"); // degrees
    QTest::addColumn<double>("height");    // metres

    QTest::newRow("Krassovsky, equator, prime meridian") << false << 0.0 << 0.0 << 0.0;
    QTest::newRow("Krassovsky, 55°45' N 37°30' E, 150 m") << false << 55.75 << 37.5 << 150.0;
    QTest::newRow("Krassovsky, 55°45' N 120° E, 9 km") << false << 55.75 << 120.0 << 9000.0;
    QTest::newRow("Krassovsky, 33°54' S 150° W, 400 m below") << false << -33.9 << -150.0 << -400.0;
    QTest::newRow("Krassovsky, 89°59'24\" N 60° W") << false << 89.99 << -60.0 << 150.0;
    QTest::newRow("WGS-84, 55°45' N 179°59' E, 9 km") << true << 55.75 << 179.99 << 9000.0;
    QTest::newRow("WGS-84, 33°54' S 60° W") << true << -33.9 << -60.0 << 150.0;
    QTest::newRow("WGS-84, 45° S 120° E, 400 m below") << true << -45.0 << 120.0 << -400.0;
}

// Geodetic to geocentric and back: Bowring's one step returns the latitude
// within 1e-13 rad (0.6 µm) up to 9 km, the longitude in every quadrant.
void TestGeodesy::geocentricThereAndBack()
{
    QFETCH(bool, wgs);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(double, height);

    const Ellipsoid &e = wgs ? kWgs84 : kKrassovsky;
    const GeodeticPosition start{latitude * kRadiansPerDegree, longitude * kRadiansPerDegree, height};
    const GeodeticPosition back = FromGeocentric(ToGeocentric(start, e), e);
    QVERIFY2(std::abs(back.latitude - start.latitude) < 2e-13, qPrintable(QString::number(back.latitude - start.latitude)));
    QVERIFY2(std::abs(back.longitude - start.longitude) < 1e-15, qPrintable(QString::number(back.longitude - start.longitude)));
    QVERIFY2(std::abs(back.height - height) < 1e-8, qPrintable(QString::number(back.height - height)));
}

QTEST_APPLESS_MAIN(TestGeodesy)
#include "tst_geodesy.moc"
