// The transverse Mercator of any ellipsoid and the GOST similarity sets
// against PROJ, an independent rigorous implementation: its exact
// transverse Mercator (Poder and Engsager's, the default) and its helmert
// with coordinate-frame rotations, forward and inverse.

#include "geodesy/ellipsoids.h"
#include "geodesy/geocentric.h"
#include "geodesy/similarity.h"
#include "geodesy/transverse_mercator.h"

#include "proj_pipeline.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <random>

using namespace kvadrel::geodesy;

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180; // radians
constexpr double kTolerance = 1e-5;                       // metres: 0.01 mm
constexpr int kPoints = 10000;                            // random points a row


struct Spheroid
{
    const char *name;
    double a;                 // metres
    double inverseFlattening; // 1/f
};

const Spheroid kSpheroids[] = {
    {"Krassovsky", kKrassovsky.a, kKrassovskyInverseFlattening},
    {"WGS-84", kWgs84.a, kWgs84InverseFlattening},
    {"GSK-2011", kGsk2011.a, kGsk2011InverseFlattening},
    {"PZ-90.11", kPz90.a, kPz90InverseFlattening},
};

QByteArray ProjEllipsoid(const Spheroid &s)
{
    return "+a=" + QByteArray::number(s.a, 'g', 17) + " +rf=" + QByteArray::number(s.inverseFlattening, 'g', 17);
}

QByteArray Tmerc(const Spheroid &s)
{
    return "+proj=tmerc +algo=poder_engsager +lat_0=0 +lon_0=0 +k=1 +x_0=0 +y_0=0 " + ProjEllipsoid(s);
}

struct Similarities
{
    const char *name;
    Similarity set;
};

const Similarities kSets[] = {
    {"SK-42 to PZ-90.11", kSk42ToPz90},
    {"SK-95 to PZ-90.11", kSk95ToPz90},
    {"GSK-2011 to PZ-90.11", kGsk2011ToPz90},
    {"PZ-90.11 to WGS-84", kPz90ToWgs84},
};

// PROJ's helmert of a set; its scale in ppm as published.
QByteArray Helmert(const Similarity &s)
{
    const auto n = [](double v) { return QByteArray::number(v, 'g', 17); };
    return "+proj=helmert +x=" + n(s.dx) + " +y=" + n(s.dy) + " +z=" + n(s.dz) + " +rx=" + n(s.wx) + " +ry="
        + n(s.wy) + " +rz=" + n(s.wz) + " +s=" + n(PpmOfScale(s.m)) + " +convention=coordinate_frame";
}

QByteArray Millimetres(double metres)
{
    return QByteArray::number(metres * 1000, 'g', 3) + " mm";
}

} // namespace

class TestTransverseMercator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void againstProj_data();
    void againstProj();
    void outsideDomain_data();
    void outsideDomain();
    void ellipsoids_data();
    void ellipsoids();
    void similarity_data();
    void similarity();
};

void TestTransverseMercator::againstProj_data()
{
    QTest::addColumn<int>("spheroid"); // in kSpheroids
    QTest::addColumn<double>("fromMeridian"); // degrees, the nearest longitude from the central meridian
    QTest::addColumn<double>("toMeridian");   // degrees, the farthest
    QTest::addColumn<double>("tolerance");    // metres
    for (int i = 0; i < int(std::size(kSpheroids)); ++i) {
        const QByteArray name = kSpheroids[i].name;
        QTest::newRow(name + ", within 4 degrees of the meridian") << i << 0.0 << 4.0 << kTolerance;
        QTest::newRow(name + ", 10 to 20 degrees from the meridian") << i << 10.0 << 20.0 << kTolerance;
    }
}

// Random points from 0° to 84° N, east and west of the meridian: forward
// from the point, reverse from PROJ's plane point, each within the
// tolerance of PROJ's, in metres on the ground.
void TestTransverseMercator::againstProj()
{
    QFETCH(int, spheroid);
    QFETCH(double, fromMeridian);
    QFETCH(double, toMeridian);
    QFETCH(double, tolerance);
    const Spheroid &sph = kSpheroids[spheroid];
    const TmSeries series = TmSeriesOf(sph.a, sph.inverseFlattening);
    const Proj proj(Tmerc(sph));
    QVERIFY(proj.ok());

    std::mt19937_64 rng(std::uint64_t(spheroid * 2 + (fromMeridian > 0)));
    std::uniform_real_distribution<double> lat(0, 84);
    std::uniform_real_distribution<double> lon(fromMeridian, toMeridian);
    double worstForward = 0;
    double worstReverse = 0;
    for (int i = 0; i < kPoints; ++i) {
        const double b = lat(rng) * kDegree;
        const double l = (i % 2 ? -1 : 1) * lon(rng) * kDegree;
        const PJ_COORD plane = proj.trans(PJ_FWD, l, b, 0);
        const PlanePoint ours = TmForward(series, b, l);
        worstForward = std::max(worstForward, std::hypot(ours.northing - plane.xy.y, ours.easting - plane.xy.x));

        const PJ_COORD back = proj.trans(PJ_INV, plane.xy.x, plane.xy.y, 0);
        const MeridianPoint point = TmReverse(series, plane.xy.y, plane.xy.x);
        worstReverse = std::max(worstReverse,
                                std::hypot((point.latitude - back.lp.phi) * sph.a,
                                           (point.longitude - back.lp.lam) * sph.a * std::cos(back.lp.phi)));
    }
    qInfo("worst forward %s, reverse %s", Millimetres(worstForward).constData(), Millimetres(worstReverse).constData());
    QVERIFY2(worstForward <= tolerance, "forward " + Millimetres(worstForward));
    QVERIFY2(worstReverse <= tolerance, "reverse " + Millimetres(worstReverse));
}

void TestTransverseMercator::outsideDomain_data()
{
    QTest::addColumn<bool>("forward");
    QTest::addColumn<double>("first");  // latitude, radians, or northing, metres
    QTest::addColumn<double>("second"); // longitude, radians, or easting, metres
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("beyond the north pole") << true << 90.001 * kDegree << 0.0;
    QTest::newRow("beyond the south pole") << true << -90.001 * kDegree << 0.0;
    QTest::newRow("a quarter turn east") << true << 0.5 << 90 * kDegree;
    QTest::newRow("more than a quarter turn west") << true << 0.5 << -100 * kDegree;
    QTest::newRow("latitude not a number") << true << nan << 0.0;
    QTest::newRow("longitude infinite") << true << 0.5 << inf;
    QTest::newRow("beyond the quarter meridian") << false << 10002000.0 << 0.0;
    QTest::newRow("beyond the quarter meridian south") << false << -10002000.0 << 0.0;
    QTest::newRow("a rectifying radius east") << false << 5000000.0 << 6367500.0;
    QTest::newRow("northing not a number") << false << nan << 0.0;
    QTest::newRow("easting infinite") << false << 0.0 << -inf;
}

// Nothing rather than a wrong number outside the domain (WGS-84).
void TestTransverseMercator::outsideDomain()
{
    QFETCH(bool, forward);
    QFETCH(double, first);
    QFETCH(double, second);
    const TmSeries series = TmSeriesOf(kWgs84.a, kWgs84InverseFlattening);
    if (forward) {
        const PlanePoint p = TmForward(series, first, second);
        QVERIFY(std::isnan(p.northing) && std::isnan(p.easting));
    } else {
        const MeridianPoint p = TmReverse(series, first, second);
        QVERIFY(std::isnan(p.latitude) && std::isnan(p.longitude));
    }
}

void TestTransverseMercator::ellipsoids_data()
{
    QTest::addColumn<int>("spheroid"); // in kSpheroids, the last two computed by EllipsoidOf
    QTest::addColumn<double>("tolerance"); // metres
    // The stored numbers of Krassovsky and WGS-84 are not f(2 - f) to the
    // last digit: 3e-10 and 1.4e-9 of e², up to 0.06 mm in position.
    QTest::newRow("Krassovsky") << 0 << 1e-4;
    QTest::newRow("WGS-84") << 1 << 1e-4;
    QTest::newRow("GSK-2011") << 2 << 1e-8;
    QTest::newRow("PZ-90.11") << 3 << 1e-8;
}

// The ellipsoids as PROJ takes them from a and 1/f: geocentric coordinates
// of random places agree.
void TestTransverseMercator::ellipsoids()
{
    QFETCH(int, spheroid);
    QFETCH(double, tolerance);
    const Spheroid &sph = kSpheroids[spheroid];
    const Ellipsoid ours[] = {kKrassovsky, kWgs84, kGsk2011, kPz90};
    const Proj proj("+proj=cart " + ProjEllipsoid(sph));
    QVERIFY(proj.ok());
    std::mt19937_64 rng{std::uint64_t(spheroid)};
    std::uniform_real_distribution<double> lat(-90, 90);
    std::uniform_real_distribution<double> lon(-180, 180);
    std::uniform_real_distribution<double> height(-500, 9000);
    double worst = 0;
    for (int i = 0; i < kPoints; ++i) {
        const GeodeticPosition p{lat(rng) * kDegree, lon(rng) * kDegree, height(rng)};
        const Geocentric g = ToGeocentric(p, ours[spheroid]);
        const PJ_COORD ref = proj.trans(PJ_FWD, p.longitude, p.latitude, p.height);
        worst = std::max(worst, std::hypot(g.x - ref.xyz.x, g.y - ref.xyz.y, g.z - ref.xyz.z));
    }
    QVERIFY2(worst <= tolerance, Millimetres(worst));
}

void TestTransverseMercator::similarity_data()
{
    QTest::addColumn<int>("set"); // in kSets
    QTest::addColumn<double>("roundTrip"); // metres: how near there and back comes to the point
    // Measured 0.113 mm, 0.0029 mm, 1.9e-6 mm and 7.6e-6 mm.
    const double roundTrip[std::size(kSets)] = {2e-4, 5e-6, 1e-8, 1e-8};
    for (int i = 0; i < int(std::size(kSets)); ++i)
        QTest::newRow(kSets[i].name) << i << roundTrip[i];
}

// Random places over the globe from 500 m below to 9 km above the
// ellipsoid: the way there and the way back each within 0.01 mm of PROJ's
// helmert and its inverse; there and back within the round trip's bound of
// the point (the transposed small-angle matrix is the inverse only to first
// order).
void TestTransverseMercator::similarity()
{
    QFETCH(int, set);
    QFETCH(double, roundTrip);
    const Similarity &s = kSets[set].set;
    const Proj proj(Helmert(s));
    QVERIFY(proj.ok());
    std::mt19937_64 rng{std::uint64_t(set)};
    std::uniform_real_distribution<double> lat(-90, 90);
    std::uniform_real_distribution<double> lon(-180, 180);
    std::uniform_real_distribution<double> height(-500, 9000);
    double worstForward = 0;
    double worstInverse = 0;
    double worstRoundTrip = 0;
    for (int i = 0; i < kPoints; ++i) {
        const Geocentric p = ToGeocentric({lat(rng) * kDegree, lon(rng) * kDegree, height(rng)}, kPz90);
        const Geocentric there = ApplySimilarity(p, s);
        const PJ_COORD refThere = proj.trans(PJ_FWD, p.x, p.y, p.z);
        worstForward = std::max(worstForward,
                                std::hypot(there.x - refThere.xyz.x, there.y - refThere.xyz.y, there.z - refThere.xyz.z));
        const Geocentric back = ApplySimilarityInverse(p, s);
        const PJ_COORD refBack = proj.trans(PJ_INV, p.x, p.y, p.z);
        worstInverse = std::max(worstInverse,
                                std::hypot(back.x - refBack.xyz.x, back.y - refBack.xyz.y, back.z - refBack.xyz.z));
        const Geocentric again = ApplySimilarityInverse(there, s);
        worstRoundTrip = std::max(worstRoundTrip, std::hypot(again.x - p.x, again.y - p.y, again.z - p.z));
    }
    qInfo("worst forward %s, inverse %s, there and back %s", Millimetres(worstForward).constData(),
          Millimetres(worstInverse).constData(), Millimetres(worstRoundTrip).constData());
    QVERIFY2(worstForward <= kTolerance, "forward " + Millimetres(worstForward));
    QVERIFY2(worstInverse <= kTolerance, "inverse " + Millimetres(worstInverse));
    QVERIFY2(worstRoundTrip <= roundTrip, "there and back " + Millimetres(worstRoundTrip));
}

QTEST_GUILESS_MAIN(TestTransverseMercator)
#include "tst_transverse_mercator.moc"
