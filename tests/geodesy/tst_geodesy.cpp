// Reference values of the numerical methods. Unless a row says otherwise the
// values were computed by the methods' own formulas by hand and are printed
// to the digits given: packed DMS to 1e-11 (a tenth of a millimetre), metres
// to 1e-4.

#include "geodesy/angles.h"
#include "geodesy/datum_shift.h"
#include "geodesy/gauss_kruger.h"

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

QList<double> Of(const GkResult &r) { return {r.first, r.second}; }
QList<double> Of(const GeodeticResult &r) { return {r.latitude, r.longitude, r.height}; }
QList<double> Of(const GridResult &r) { return {r.x, r.y, r.height}; }

} // namespace

class TestGeodesy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void angles();
    void gkZoneTransform_data();
    void gkZoneTransform();
    void gkOnCentralMeridian();
    void gridToWgs_data();
    void gridToWgs();
    void wgsToGrid_data();
    void wgsToGrid();
    void roundTripFarEast_data();
    void roundTripFarEast();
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

void TestGeodesy::gkZoneTransform_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("targetFalseNorth");
    QTest::addColumn<double>("deltaL");
    QTest::addColumn<double>("targetFalseEast");
    QTest::addColumn<bool>("geodetic");
    QTest::addColumn<QList<double>>("expected");
    QTest::addColumn<double>("tolerance");

    QTest::newRow("zone 7 to latitude and longitude")
        << kX << kY << 0.0 << 140400.0 << 0.0 << true << QList<double>{55.44443381040, 37.36152852501} << kPackedTolerance;
    QTest::newRow("zone 7 into zone 8")
        << kX << kY << 0.0 << -21600.0 << 500000.0 << false << QList<double>{6205160.7469, 35999.5724} << kMetreTolerance;
    QTest::newRow("zone 7 into itself")
        << kX << kY << 0.0 << 0.0 << 500000.0 << false << QList<double>{6181234.5677, 412345.6780} << kMetreTolerance;
    QTest::newRow("back from zone 8, 7.6° out")
        << 6205160.7469 << 35999.5724 << 0.0 << 21600.0 << 500000.0 << false
        << QList<double>{6181234.6152, 412345.4744} << 2e-4;
}

void TestGeodesy::gkZoneTransform()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, targetFalseNorth);
    QFETCH(double, deltaL);
    QFETCH(double, targetFalseEast);
    QFETCH(bool, geodetic);
    QFETCH(QList<double>, expected);
    QFETCH(double, tolerance);

    const GkResult r = GkZoneTransform(x, y, 0, targetFalseNorth, deltaL, 500000, targetFalseEast,
                                       geodetic ? GkOutput::Geodetic : GkOutput::Grid);
    CompareAll(Of(r), expected, tolerance);
}

void TestGeodesy::gkOnCentralMeridian()
{
    const GkResult r = GkZoneTransform(kX, 500000, 0, 0, 140400, 500000, 0, GkOutput::Geodetic);
    QVERIFY(std::abs(r.second - 39.00000000001) < kPackedTolerance);
}

void TestGeodesy::gridToWgs_data()
{
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("second");
    QTest::addColumn<double>("height");
    QTest::addColumn<bool>("toWgs");
    QTest::addColumn<bool>("geodeticInput");
    QTest::addColumn<QList<double>>("expected");
    QTest::addColumn<double>("heightTolerance");

    QTest::newRow("grid to Krassovsky, height unchanged")
        << kX << kZone7Y << 150.0 << false << false << QList<double>{55.44443380684, 37.36152852517, 150} << 0.0;
    QTest::newRow("grid to WGS-84")
        << kX << kZone7Y << 150.0 << true << false << QList<double>{55.44444543055, 37.36086333481, 162.184} << 5e-4;
    QTest::newRow("Krassovsky 55°45', 37°30' to WGS-84")
        << 55.45 << 37.3 << 0.0 << false << true << QList<double>{55.45001098264, 37.29533412929, 12.309} << 5e-4;
}

void TestGeodesy::gridToWgs()
{
    QFETCH(double, first);
    QFETCH(double, second);
    QFETCH(double, height);
    QFETCH(bool, toWgs);
    QFETCH(bool, geodeticInput);
    QFETCH(QList<double>, expected);
    QFETCH(double, heightTolerance);

    const QList<double> r = Of(GridToWgs(first, second, height, toWgs, geodeticInput));
    CompareAll(r.first(2), expected.first(2), kPackedTolerance);
    QVERIFY2(std::abs(r[2] - expected[2]) <= heightTolerance, qPrintable(QString::number(r[2], 'f', 6)));
}

void TestGeodesy::wgsToGrid_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("height");
    QTest::addColumn<bool>("fromWgs");
    QTest::addColumn<int>("zone");
    QTest::addColumn<bool>("geodeticOutput");
    QTest::addColumn<bool>("decimalDegrees");
    QTest::addColumn<QList<double>>("expected");
    QTest::addColumn<double>("tolerance");

    QTest::newRow("Krassovsky into zone 7")
        << 55.44443380684 << 37.36152852517 << 150.0 << false << 7 << false << false
        << QList<double>{6181234.5653, 412345.6780, 150} << kMetreTolerance;
    QTest::newRow("WGS-84 into zone 7")
        << 55.44444543055 << 37.36086333481 << 162.18438 << true << 7 << false << false
        << QList<double>{6181234.5658, 412345.6781, 149.9999} << kMetreTolerance;
    QTest::newRow("WGS-84 to Krassovsky")
        << 55.44444543055 << 37.36086333481 << 162.18438 << true << 7 << true << false
        << QList<double>{55.44443380835, 37.36152852555, 149.99990} << 0.6e-5;
    QTest::newRow("zone from the longitude, decimal degrees")
        << 55.75 << 37.62 << 0.0 << false << 0 << false << true
        << QList<double>{6181699.0877, 413344.6200, 0} << kMetreTolerance;
    QTest::newRow("zone 8, west of its meridian")
        << 55.75 << 37.62 << 0.0 << false << 8 << false << true
        << QList<double>{6205537.9476, 37037.6309, 0} << kMetreTolerance;
    QTest::newRow("geodetic output needs a shift")
        << 55.75 << 37.62 << 0.0 << false << 0 << true << true
        << QList<double>{6181699.0877, 413344.6200, 0} << kMetreTolerance;
}

void TestGeodesy::wgsToGrid()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(double, height);
    QFETCH(bool, fromWgs);
    QFETCH(int, zone);
    QFETCH(bool, geodeticOutput);
    QFETCH(bool, decimalDegrees);
    QFETCH(QList<double>, expected);
    QFETCH(double, tolerance);

    const QList<double> r =
        Of(WgsToGrid(latitude, longitude, height, fromWgs, zone, geodeticOutput, decimalDegrees));
    if (geodeticOutput && fromWgs) {
        CompareAll(r.first(2), expected.first(2), kPackedTolerance);
        QVERIFY(std::abs(r[2] - expected[2]) <= tolerance);
    } else {
        CompareAll(r, expected, tolerance);
    }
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

    const GeodeticResult w = GridToWgs(latitude, longitude, 100, true, true);
    QVERIFY2(std::abs(PackedDmsToDeg(w.longitude) - PackedDmsToDeg(longitude)) < 0.01,
             qPrintable(QString::number(w.longitude, 'f', 10)));
    QVERIFY(std::abs(PackedDmsToDeg(w.latitude) - PackedDmsToDeg(latitude)) < 0.01);

    const GridResult k = WgsToGrid(w.latitude, w.longitude, w.height, true, 0, true, false);
    // Back within a millimetre: 1e-8 rad of arc is 6 cm, so compare in radians.
    QVERIFY2(std::abs(PackedDmsToRad(k.x) - PackedDmsToRad(latitude)) < 2e-10,
             qPrintable(QString::number(k.x, 'f', 12)));
    QVERIFY2(std::abs(PackedDmsToRad(k.y) - PackedDmsToRad(longitude)) < 4e-10,
             qPrintable(QString::number(k.y, 'f', 12)));
    QVERIFY(std::abs(k.height - 100) < 1e-3);
}

QTEST_APPLESS_MAIN(TestGeodesy)
#include "tst_geodesy.moc"
