// The program's conversions against PROJ, an independent and rigorous
// implementation: the exact transverse Mercator projection of the Krassovsky
// ellipsoid and a seven-parameter Helmert transformation (coordinate-frame
// rotations) to WGS-84. Near the central meridians the two must agree to a
// few millimetres. The published datum shifts are PROJ's own, from its
// database, not the program's numbers.

#include "engine/chain.h"
#include "engine/datum_sets.h"
#include "geodesy/angles.h"

#include "proj_pipeline.h"

#include <QTest>

#include <cmath>
#include <random>

using namespace kvadrel;

namespace {

constexpr double kEarthRadius = 6371000; // metres, to turn angle differences into distances

// The program's own shift, its seven parameters written out as the
// parameter window shows them.
const char *const kBuiltinShift =
    "+step +proj=cart +ellps=krass "
    "+step +proj=helmert +x=26.3 +y=-132.6 +z=-76.3 +rx=-0.22 +ry=-0.4 +rz=-0.9 +s=-0.12 "
    "+convention=coordinate_frame "
    "+step +inv +proj=cart +ellps=WGS84";


struct DatumCase
{
    QByteArray name;
    DatumSet set;
    QByteArray shift; // PROJ's steps, Krassovsky geographic (radians) to WGS-84
};

const QList<DatumCase> &Datums()
{
    static const QList<DatumCase> datums{{"built-in", DatumSet::Builtin, kBuiltinShift},
                                     {"EPSG:5044", DatumSet::Epsg5044, DatabaseShift(5044)},
                                     {"EPSG:15865", DatumSet::Epsg15865, DatabaseShift(15865)}};
    return datums;
}


// The Transverse Mercator of a system: x (northing) and y (easting) in PROJ's
// order of easting, northing.
QByteArray Tmerc(const CoordSystem &s)
{
    const double lon0 = s.CMeridian / 3600;
    return QStringLiteral("+proj=tmerc +ellps=krass +k=1 +lon_0=%1 +x_0=%2 +y_0=%3")
        .arg(lon0, 0, 'f', 10)
        .arg(s.FalseEast, 0, 'f', 4)
        .arg(s.FalseNorth, 0, 'f', 4)
        .toLatin1();
}

double Metres(double dLatRad, double dLonRad, double latRad)
{
    return std::hypot(dLatRad * kEarthRadius, dLonRad * kEarthRadius * std::cos(latRad));
}

} // namespace

class TestAgainstProj : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void datumShift_data();
    void datumShift();
    void gridToGeodetic_data();
    void gridToGeodetic();
    void geodeticToGrid_data();
    void geodeticToGrid();
    void gridToGrid_data();
    void gridToGrid();
};

void TestAgainstProj::initTestCase()
{
    for (const DatumCase &d : Datums())
        QVERIFY2(!d.shift.isEmpty(), d.name + " is not in PROJ's database as a Helmert shift");
}

void TestAgainstProj::datumShift_data()
{
    QTest::addColumn<int>("datum"); // in Datums()
    QTest::addColumn<bool>("intoWgs");
    for (int d = 0; d < Datums().size(); ++d) {
        QTest::newRow("BLH(Kras) to WGS-84, " + Datums()[d].name) << d << true;
        QTest::newRow("WGS-84 to BLH(Kras), " + Datums()[d].name) << d << false;
    }
}

// Random places over the sets' area of use, 35° to 82° N and 19° to 180° E,
// with heights from -100 m to 5 km, from one datum to the other: within 1 mm
// of PROJ's shift, in position and in height. The way back takes the
// parameters negated, PROJ the exact inverse: measured 0.4 to 0.55 mm at
// worst that way, 0.04 mm the other.
void TestAgainstProj::datumShift()
{
    QFETCH(int, datum);
    QFETCH(bool, intoWgs);
    const DatumCase &d = Datums()[datum];
    const int source = intoWgs ? kKrassovskyPosition : kWgs84Position;
    const int target = intoWgs ? kWgs84Position : kKrassovskyPosition;
    ChainSystems systems{SystemAt(source, {}), SystemAt(target, {}), source, target, true, true};
    systems.toWgs = DatumParameters({d.set});
    const Proj proj("+proj=pipeline " + d.shift);
    QVERIFY(proj.ok());

    std::mt19937_64 rng(std::uint64_t(datum * 2 + intoWgs));
    std::uniform_real_distribution<double> lat(35, 82);
    std::uniform_real_distribution<double> lon(19, 180);
    std::uniform_real_distribution<double> height(-100, 5000);
    double worst = 0;
    double worstHeight = 0;
    for (int i = 0; i < 5000; ++i) {
        const double b = lat(rng);
        const double l = lon(rng);
        const double h = height(rng);
        const Outcome<ChainPoint> ours = ConvertPoint({b, l, h}, systems); // decimal degrees in
        QVERIFY(ours.ok());
        const PJ_COORD ref = proj.trans(intoWgs ? PJ_FWD : PJ_INV, proj_torad(l), proj_torad(b), h);
        const double bOut = geodesy::PackedDmsToRad(ours.value().x);
        const double lOut = geodesy::PackedDmsToRad(ours.value().y);
        worst = std::max(worst, Metres(bOut - ref.lpz.phi, lOut - ref.lpz.lam, ref.lpz.phi));
        worstHeight = std::max(worstHeight, std::abs(ours.value().h - ref.lpz.z));
    }
    QVERIFY2(worst <= 0.001, qPrintable(QStringLiteral("worst %1 m").arg(worst)));
    QVERIFY2(worstHeight <= 0.001, qPrintable(QStringLiteral("worst height %1 m").arg(worstHeight)));
}

void TestAgainstProj::gridToGeodetic_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("datum"); // in Datums(), for WGS-84
    QTest::addColumn<double>("tolerance"); // metres

    for (int source = 0; source < kBuiltinSystemCount; ++source) {
        if (source == kKrassovskyPosition || source == kWgs84Position)
            continue;
        const QByteArray name = SystemItemText(source, {}).trimmed().toLatin1();
        QTest::newRow(name + " to BLH(Kras)") << source << kKrassovskyPosition << 0 << 0.002;
        for (int d = 0; d < Datums().size(); ++d)
            QTest::newRow(name + " to WGS-84, " + Datums()[d].name) << source << kWgs84Position << d << 0.002;
    }
}

// Random grid points within 2.5° of the source's central meridian, between
// 44° and 66° N, converted to latitude and longitude.
void TestAgainstProj::gridToGeodetic()
{
    QFETCH(int, source);
    QFETCH(int, target);
    QFETCH(int, datum);
    QFETCH(double, tolerance);

    const CoordSystem src = SystemAt(source, {});
    const bool wgs = target == kWgs84Position;
    ChainSystems systems{src, SystemAt(target, {}), source, target, wgs, false};
    systems.toWgs = DatumParameters({Datums()[datum].set});
    QByteArray pipeline = "+proj=pipeline +step +inv " + Tmerc(src);
    if (wgs)
        pipeline += " " + Datums()[datum].shift;
    const Proj proj(pipeline);
    QVERIFY(proj.ok());
    const Proj forward(Tmerc(src));

    std::mt19937_64 rng(std::uint64_t(source * 100 + target));
    std::uniform_real_distribution<double> lat(44, 66);
    std::uniform_real_distribution<double> dlon(-2.5, 2.5);
    std::uniform_real_distribution<double> height(-50, 2000);
    double worst = 0;
    for (int i = 0; i < 2000; ++i) {
        // A grid point of the source: projected from a random position.
        const double lon = src.CMeridian / 3600 + dlon(rng);
        const PJ_COORD g = forward.forward(proj_torad(lon), proj_torad(lat(rng)), 0);
        const double h = height(rng);
        const double x = g.enu.n;
        const double y = g.enu.e;

        const Outcome<ChainPoint> ours = ConvertPoint({x, y, h}, systems);
        QVERIFY(ours.ok());
        const PJ_COORD ref = proj.forward(y, x, h);
        const double bRef = wgs ? ref.lpz.phi : ref.lp.phi;
        const double lRef = wgs ? ref.lpz.lam : ref.lp.lam;
        const double b = geodesy::PackedDmsToRad(ours.value().x);
        const double l = geodesy::PackedDmsToRad(ours.value().y);
        const double d = Metres(b - bRef, l - lRef, bRef);
        worst = std::max(worst, d);
        if (wgs)
            QVERIFY2(std::abs(ours.value().h - ref.lpz.z) < 0.002,
                     qPrintable(QString::number(ours.value().h - ref.lpz.z)));
    }
    QVERIFY2(worst <= tolerance, qPrintable(QStringLiteral("worst %1 m").arg(worst)));
}

void TestAgainstProj::geodeticToGrid_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("datum");        // in Datums(), for WGS-84
    QTest::addColumn<double>("spread");    // degrees of longitude each side of the target's meridian
    QTest::addColumn<double>("tolerance"); // metres

    for (int target = 0; target < kBuiltinSystemCount; ++target) {
        if (target == kKrassovskyPosition || target == kWgs84Position)
            continue;
        const QByteArray name = SystemItemText(target, {}).trimmed().toLatin1();
        // A local zone is reached through the 6-degree zone that holds its
        // central meridian, so the series work up to 3° (M64: 4.5°) from that
        // zone's meridian, and their error grows with it: measured up to 7 mm
        // (M64 11 mm) over the width of the local zones.
        const CoordSystem s = SystemAt(target, {});
        const bool sk42 = s.ProjType == ProjType::Sk42Zone;
        const double spread = sk42 ? 2.5 : 1.5;
        const double tolerance = sk42 ? 0.002 : name == "M64" ? 0.012 : 0.008;
        QTest::newRow("BLH(Kras) to " + name) << kKrassovskyPosition << target << 0 << spread << tolerance;
        for (int d = 0; d < Datums().size(); ++d)
            QTest::newRow("WGS-84 to " + name + ", " + Datums()[d].name)
                << kWgs84Position << target << d << spread << tolerance;
    }
}

// Random positions near the target's central meridian, projected into the
// target system.
void TestAgainstProj::geodeticToGrid()
{
    QFETCH(int, source);
    QFETCH(int, target);
    QFETCH(int, datum);
    QFETCH(double, spread);
    QFETCH(double, tolerance);

    const CoordSystem dst = SystemAt(target, {});
    const bool wgs = source == kWgs84Position;
    ChainSystems systems{SystemAt(source, {}), dst, source, target, wgs, true};
    systems.toWgs = DatumParameters({Datums()[datum].set});
    // WGS-84 back to Krassovsky by the shift's inverse, then projected.
    const Proj shift("+proj=pipeline " + Datums()[datum].shift);
    const Proj proj("+proj=pipeline +step " + Tmerc(dst));
    QVERIFY(shift.ok() && proj.ok());

    std::mt19937_64 rng(std::uint64_t(source * 100 + target + 7));
    std::uniform_real_distribution<double> lat(44, 66);
    std::uniform_real_distribution<double> dlon(-spread, spread);
    double worst = 0;
    for (int i = 0; i < 2000; ++i) {
        const double b = lat(rng);
        const double l = dst.CMeridian / 3600 + dlon(rng);
        const double h = 150;
        const Outcome<ChainPoint> ours = ConvertPoint({b, l, h}, systems); // decimal degrees
        QVERIFY(ours.ok());
        const PJ_COORD k = wgs ? shift.trans(PJ_INV, proj_torad(l), proj_torad(b), h)
                               : proj_coord(proj_torad(l), proj_torad(b), h, 0);
        const PJ_COORD ref = proj.forward(k.lpz.lam, k.lpz.phi, k.lpz.z);
        worst = std::max(worst, std::hypot(ours.value().x - ref.enu.n, ours.value().y - ref.enu.e));
    }
    QVERIFY2(worst <= tolerance, qPrintable(QStringLiteral("worst %1 m").arg(worst)));
}

void TestAgainstProj::gridToGrid_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("target");

    // Pairs of plane systems whose meridians are at most 3° apart.
    for (int source = 0; source < kBuiltinSystemCount; ++source) {
        for (int target = 0; target < kBuiltinSystemCount; ++target) {
            const CoordSystem a = SystemAt(source, {});
            const CoordSystem b = SystemAt(target, {});
            if (source == target || a.ProjType == ProjType::Geodetic || b.ProjType == ProjType::Geodetic
                || std::abs(a.CMeridian - b.CMeridian) > 3 * 3600)
                continue;
            QTest::newRow(SystemItemText(source, {}).trimmed().toLatin1() + " to "
                          + SystemItemText(target, {}).trimmed().toLatin1())
                << source << target;
        }
    }
}

// Random points within 1.5° of the source's meridian, into another plane
// system: within 2 mm of the rigorous projection.
void TestAgainstProj::gridToGrid()
{
    QFETCH(int, source);
    QFETCH(int, target);

    const CoordSystem src = SystemAt(source, {});
    const CoordSystem dst = SystemAt(target, {});
    const ChainSystems systems{src, dst, source, target, false, false};
    const Proj forward(Tmerc(src));
    const Proj proj("+proj=pipeline +step +inv " + Tmerc(src) + " +step " + Tmerc(dst));
    QVERIFY(proj.ok());

    std::mt19937_64 rng(std::uint64_t(source * 100 + target + 13));
    std::uniform_real_distribution<double> lat(44, 66);
    std::uniform_real_distribution<double> dlon(-1.5, 1.5);
    double worst = 0;
    for (int i = 0; i < 1000; ++i) {
        const double lon = src.CMeridian / 3600 + dlon(rng);
        const PJ_COORD g = forward.forward(proj_torad(lon), proj_torad(lat(rng)), 0);
        const Outcome<ChainPoint> ours = ConvertPoint({g.enu.n, g.enu.e, 0}, systems);
        QVERIFY(ours.ok());
        const PJ_COORD ref = proj.forward(g.enu.e, g.enu.n, 0);
        worst = std::max(worst, std::hypot(ours.value().x - ref.enu.n, ours.value().y - ref.enu.e));
    }
    QVERIFY2(worst <= 0.002, qPrintable(QStringLiteral("worst %1 m").arg(worst)));
}

QTEST_APPLESS_MAIN(TestAgainstProj)
#include "tst_against_proj.moc"
