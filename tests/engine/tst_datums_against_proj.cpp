// The systems of today's datums against PROJ: for random places over
// Russia, every pair of the families (the zones of СК-42, latitude and
// longitude of each datum, the 6-degree zones of СК-95 and ГСК-2011, the
// 3-degree zones of ГСК-2011, geocentric X, Y, Z) converted by the program
// and by PROJ's pipeline of the same steps: the inverse transverse Mercator
// on the source's ellipsoid, geocentric coordinates, PROJ's helmert with the
// GOST 32453-2017 sets up to ПЗ-90.11 and down again, the forward projection
// on the target's. Also the chain from СК-42 and СК-95 to WGS-84 against the
// published operations EPSG:5044 and EPSG:5043 from PROJ's database.

#include "engine/chain.h"
#include "engine/datum_sets.h"
#include "geodesy/angles.h"

#include "proj_pipeline.h"

#include <QTest>

#include <cmath>
#include <map>
#include <random>

using namespace kvadrel;

namespace {

constexpr double kEarthRadius = 6371000; // metres, to turn angle differences into distances

enum class Kind { Grid, Geodetic, Xyz };

// One family: how the program names its system for a place, and PROJ's
// definition of the same system.
struct Family
{
    const char *name;
    Kind kind;
    const char *ellipsoid; // PROJ's parameters of the datum's ellipsoid
    const char *toPz90;    // PROJ's helmert from the datum to ПЗ-90.11; empty for ПЗ-90.11; "inv:" for WGS-84
    int zoneWidth;         // degrees, grid families
    double falseEasting;   // metres, grid families, without the zone's millions
    bool krassovskySeries; // the grid is computed by the lists' series of the 1942 zones
};

const char *const kKrass = "+a=6378245 +rf=298.3";
const char *const kWgs = "+ellps=WGS84";
const char *const kGsk = "+a=6378136.5 +rf=298.2564151";
const char *const kPz = "+a=6378136 +rf=298.25784";
const char *const kSk42Set = "+proj=helmert +x=23.557 +y=-140.844 +z=-79.778 +rx=-0.00230 +ry=-0.34646 +rz=-0.79421 "
                             "+s=-0.228 +convention=coordinate_frame";
const char *const kSk95Set = "+proj=helmert +x=24.457 +y=-130.784 +z=-81.538 +rx=-0.00230 +ry=0.00354 +rz=-0.13421 "
                             "+s=-0.228 +convention=coordinate_frame";
const char *const kGskSet = "+proj=helmert +x=0 +y=0.014 +z=-0.008 +rx=-0.000562 +ry=-0.000019 +rz=0.000053 "
                            "+s=-0.0006 +convention=coordinate_frame";
const char *const kWgsSet = "+proj=helmert +x=0.013 +y=-0.106 +z=-0.022 +rx=0.00230 +ry=-0.00354 +rz=0.00421 "
                            "+s=0.008 +convention=coordinate_frame";

const std::vector<Family> &Families()
{
    static const std::vector<Family> families{
        {"42(zone)", Kind::Grid, kKrass, kSk42Set, 6, 500000, true},
        {"BLH(Kras)", Kind::Geodetic, kKrass, kSk42Set, 0, 0, false},
        {"WGS-84", Kind::Geodetic, kWgs, nullptr, 0, 0, false},
        {"BLH(СК-95)", Kind::Geodetic, kKrass, kSk95Set, 0, 0, false},
        {"95(zone)", Kind::Grid, kKrass, kSk95Set, 6, 500000, false},
        {"BLH(ГСК-2011)", Kind::Geodetic, kGsk, kGskSet, 0, 0, false},
        {"ГСК(zone)", Kind::Grid, kGsk, kGskSet, 6, 500000, false},
        {"ГСК 3°(zone)", Kind::Grid, kGsk, kGskSet, 3, 250000, false},
        {"BLH(ПЗ-90.11)", Kind::Geodetic, kPz, "", 0, 0, false},
        {"XYZ(WGS-84)", Kind::Xyz, kWgs, nullptr, 0, 0, false},
        {"XYZ(ПЗ-90.11)", Kind::Xyz, kPz, "", 0, 0, false},
        {"XYZ(ГСК-2011)", Kind::Xyz, kGsk, kGskSet, 0, 0, false},
    };
    return families;
}

// A place and the zones that hold it: the 6-degree zone n of 6n - 3° and
// the 3-degree zone n of 3n°.
struct Place
{
    double latitude;  // degrees
    double longitude; // degrees, 19.5° to 190.5° east: past 180° it is west
    int zone6;
    int zone3;
};

int Zone(const Family &f, const Place &p) { return f.zoneWidth == 3 ? p.zone3 : p.zone6; }

// The central meridian of the family's zone for the place, degrees within ±180°.
double Meridian(const Family &f, const Place &p)
{
    const double m = f.zoneWidth == 3 ? 3.0 * p.zone3 : 6.0 * p.zone6 - 3;
    return std::remainder(m, 360.0);
}

QString ProgramName(const Family &f, const Place &p)
{
    const QString name = QString::fromUtf8(f.name);
    return f.kind == Kind::Grid ? name.chopped(1) + QString::number(Zone(f, p)) + u')' : name;
}

QByteArray TmercOf(const Family &f, const Place &p)
{
    return QStringLiteral("+proj=tmerc +lat_0=0 +k=1 +y_0=0 +lon_0=%1 +x_0=%2 %3")
        .arg(Meridian(f, p), 0, 'f', 1)
        .arg(f.falseEasting, 0, 'f', 0)
        .arg(QLatin1StringView(f.ellipsoid))
        .toLatin1();
}

// PROJ's steps from the family's own coordinates (easting and northing, or
// longitude and latitude in radians, or X, Y, Z) to geocentric coordinates
// of its datum, or back with `inverse`.
QByteArray OwnToGeocentric(const Family &f, const Place &p, bool inverse)
{
    const QByteArray cart = QByteArray("+proj=cart ") + f.ellipsoid;
    switch (f.kind) {
    case Kind::Xyz:
        return {};
    case Kind::Geodetic:
        return inverse ? " +step +inv " + cart : " +step " + cart;
    case Kind::Grid:
        return inverse ? " +step +inv " + cart + " +step " + TmercOf(f, p)
                       : " +step +inv " + TmercOf(f, p) + " +step " + cart;
    }
    return {};
}

// Geocentric of the datum to ПЗ-90.11, or back with `inverse`.
QByteArray ToPz90(const Family &f, bool inverse)
{
    if (f.toPz90 == nullptr) // WGS-84: ПЗ-90.11 to WGS-84 taken backwards
        return QByteArray(inverse ? " +step " : " +step +inv ") + kWgsSet;
    if (*f.toPz90 == '\0')
        return {};
    return QByteArray(inverse ? " +step +inv " : " +step ") + f.toPz90;
}

bool SameDatum(const Family &a, const Family &b)
{
    return QByteArray(a.ellipsoid) == b.ellipsoid
        && ((a.toPz90 == nullptr && b.toPz90 == nullptr)
            || (a.toPz90 != nullptr && b.toPz90 != nullptr && QByteArray(a.toPz90) == b.toPz90));
}


// The point of a place in a family's own coordinates, by PROJ: what the
// program is given. Grid: the program's X (northing) and Y (easting with the
// false easting, without the zone's millions); geodetic: degrees.
ChainPoint PointIn(const Family &f, const Place &p, double height)
{
    if (f.kind == Kind::Geodetic)
        return {p.latitude, p.longitude, height};
    QByteArray steps = "+proj=pipeline +step " + QByteArray("+proj=cart ") + f.ellipsoid;
    if (f.kind == Kind::Grid)
        steps = "+proj=pipeline +step " + TmercOf(f, p);
    const Proj proj(steps);
    const PJ_COORD c = proj.forward(proj_torad(p.longitude), proj_torad(p.latitude), height);
    if (f.kind == Kind::Grid)
        return {c.enu.n, c.enu.e, height};
    return {c.xyz.x, c.xyz.y, c.xyz.z};
}

// How far the program's result is from PROJ's, in position and in height
// (geocentric: the distance in space, no height of its own).
struct Miss
{
    double position = 0;
    double height = 0;
};

Miss MissOf(const Family &f, const ChainPoint &ours, const PJ_COORD &ref)
{
    switch (f.kind) {
    case Kind::Grid:
        return {std::hypot(ours.x - ref.enu.n, ours.y - ref.enu.e), std::abs(ours.h - ref.enu.u)};
    case Kind::Geodetic: {
        const double b = geodesy::PackedDmsToDeg(ours.x);
        const double l = geodesy::PackedDmsToDeg(ours.y);
        const double refB = proj_todeg(ref.lpz.phi);
        const double refL = proj_todeg(ref.lpz.lam);
        const double dl = std::remainder(l - refL, 360.0);
        return {std::hypot(proj_torad(b - refB) * kEarthRadius,
                           proj_torad(dl) * kEarthRadius * std::cos(proj_torad(refB))),
                std::abs(ours.h - ref.lpz.z)};
    }
    case Kind::Xyz:
        return {std::hypot(ours.x - ref.xyz.x, ours.y - ref.xyz.y, ours.h - ref.xyz.z), 0};
    }
    return {};
}


int PositionOf(const QString &name)
{
    const std::optional<int> position = FindSystem(name, {});
    return position ? *position : -1;
}

} // namespace

class TestDatumsAgainstProj : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pairs_data();
    void pairs();
    void publishedChains_data();
    void publishedChains();
    void westernLocalZone_data();
    void westernLocalZone();
};

void TestDatumsAgainstProj::pairs_data()
{
    QTest::addColumn<int>("source"); // in Families()
    QTest::addColumn<int>("target");
    const int count = int(Families().size());
    for (int s = 0; s < count; ++s) {
        for (int t = 0; t < count; ++t) {
            if (s != t)
                QTest::newRow(QByteArray(Families()[s].name) + " to " + Families()[t].name) << s << t;
        }
    }
}

// Random places from 40° to 75° N and 19.5° E to 169.5° W, heights from
// -100 m to 3 km, each in the zones that hold it, a grid point within 3° of
// its 6-degree zone's meridian or 1.5° of its 3-degree zone's: within 1 mm
// of PROJ in position and height; 2 mm where a zone of СК-42 is one side,
// whose series are those of the lists' 1942 zones. A list item of СК-42 and
// "WGS-84" go the GOST way here (`gost`): otherwise they take the set
// chosen, which tst_against_proj checks.
void TestDatumsAgainstProj::pairs()
{
    QFETCH(int, source);
    QFETCH(int, target);
    const Family &from = Families()[source];
    const Family &to = Families()[target];
    const double tolerance = from.krassovskySeries || to.krassovskySeries ? 0.002 : 0.001;

    std::mt19937_64 rng(std::uint64_t(source * 100 + target));
    std::uniform_real_distribution<double> lat(40, 75);
    std::uniform_real_distribution<double> lon(19.5, 190.5);
    std::uniform_real_distribution<double> height(-100, 3000);
    Miss worst;
    QString worstName;
    constexpr int kPlaces = 24;
    for (int i = 0; i < kPlaces; ++i) {
        Place p{lat(rng), lon(rng), 0, 0};
        p.zone6 = int(std::floor(p.longitude / 6)) + 1;
        p.zone3 = int(std::lround(p.longitude / 3));
        p.longitude = std::remainder(p.longitude, 360.0);
        const double h = height(rng);

        const int sourcePosition = PositionOf(ProgramName(from, p));
        const int targetPosition = PositionOf(ProgramName(to, p));
        QVERIFY2(sourcePosition >= 0 && targetPosition >= 0,
                 qPrintable(ProgramName(from, p) + u' ' + ProgramName(to, p)));
        const ChainSystems chain =
            ChainBetween(sourcePosition, targetPosition, {}, true, geodesy::kKrassovskyToWgs, true);
        const ChainPoint in = PointIn(from, p, h);
        const Outcome<ChainPoint> ours = ConvertPoint(in, chain);
        QVERIFY2(ours.ok(), qPrintable(ours.error()));

        QByteArray steps = "+proj=pipeline" + OwnToGeocentric(from, p, false);
        if (!SameDatum(from, to))
            steps += ToPz90(from, false) + ToPz90(to, true);
        steps += OwnToGeocentric(to, p, true);
        const Proj proj(steps);
        QVERIFY2(proj.ok(), steps.constData());
        const PJ_COORD ref = from.kind == Kind::Geodetic ? proj.forward(proj_torad(in.y), proj_torad(in.x), in.h)
                           : from.kind == Kind::Grid     ? proj.forward(in.y, in.x, in.h)
                                                         : proj.forward(in.x, in.y, in.h);
        const Miss miss = MissOf(to, ours.value(), ref);
        if (miss.position > worst.position)
            worstName = ProgramName(from, p) + QStringLiteral(" to ") + ProgramName(to, p);
        worst.position = std::max(worst.position, miss.position);
        worst.height = std::max(worst.height, miss.height);
    }
    qInfo("worst %.4f mm in position (%s), %.4f mm in height", worst.position * 1000, qPrintable(worstName),
          worst.height * 1000);
    QVERIFY2(worst.position <= tolerance, qPrintable(QStringLiteral("worst %1 m: ").arg(worst.position) + worstName));
    QVERIFY2(worst.height <= tolerance, qPrintable(QStringLiteral("worst height %1 m").arg(worst.height)));
}

void TestDatumsAgainstProj::publishedChains_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("operation");
    QTest::newRow("BLH(Kras) to WGS-84, EPSG:5044") << "BLH(Kras)" << 5044;
    QTest::newRow("BLH(СК-95) to WGS-84, EPSG:5043") << "BLH(СК-95)" << 5043;
}

// СК-42 and СК-95 through ПЗ-90.11 to WGS-84 are the published one-step
// operations: the sets of each add up to theirs, within 1 mm over Russia.
void TestDatumsAgainstProj::publishedChains()
{
    QFETCH(QString, source);
    QFETCH(int, operation);
    const QByteArray shift = DatabaseShift(operation);
    QVERIFY2(!shift.isEmpty(), "the operation is not in PROJ's database as a Helmert shift");
    const Proj proj("+proj=pipeline " + shift);
    QVERIFY(proj.ok());
    const ChainSystems chain =
        ChainBetween(PositionOf(source), kWgs84Position, {}, true, geodesy::kKrassovskyToWgs, true);
    QVERIFY(chain.throughPz90);

    std::mt19937_64 rng{std::uint64_t(operation)};
    std::uniform_real_distribution<double> lat(40, 80);
    std::uniform_real_distribution<double> lon(19.5, 190.5);
    std::uniform_real_distribution<double> height(-100, 5000);
    double worst = 0;
    double worstHeight = 0;
    for (int i = 0; i < 2000; ++i) {
        const double b = lat(rng);
        const double l = std::remainder(lon(rng), 360.0);
        const double h = height(rng);
        const Outcome<ChainPoint> ours = ConvertPoint({b, l, h}, chain);
        QVERIFY(ours.ok());
        const PJ_COORD ref = proj.forward(proj_torad(l), proj_torad(b), h);
        const Miss miss = MissOf(Families()[2], ours.value(), ref);
        worst = std::max(worst, miss.position);
        worstHeight = std::max(worstHeight, miss.height);
    }
    qInfo("worst %.4f mm in position, %.4f mm in height", worst * 1000, worstHeight * 1000);
    QVERIFY2(worst <= 0.001, qPrintable(QStringLiteral("worst %1 m").arg(worst)));
    QVERIFY2(worstHeight <= 0.001, qPrintable(QStringLiteral("worst height %1 m").arg(worstHeight)));
}

void TestDatumsAgainstProj::westernLocalZone_data()
{
    QTest::addColumn<double>("meridian"); // degrees
    QTest::newRow("177° W") << -177.0;
    QTest::newRow("171° W") << -171.0;
    QTest::newRow("178° W") << -178.0;
    QTest::newRow("81° E") << 81.0;
}

// A local zone west of Greenwich is reached from latitude and longitude
// through the 6-degree zone that holds its meridian, as one east of it is:
// within 2 mm of PROJ within 2° of its meridian.
void TestDatumsAgainstProj::westernLocalZone()
{
    QFETCH(double, meridian);
    UserSystems users;
    users.first = UserSystem{QStringLiteral("Local"), {0, meridian * 3600, 250000, ProjType::LocalZone, 1, 0}};
    const ChainSystems chain = ChainBetween(kKrassovskyPosition, kFirstUserPosition, users, true, geodesy::kKrassovskyToWgs);
    const Proj proj(QStringLiteral("+proj=tmerc +lat_0=0 +k=1 +x_0=250000 +y_0=0 +lon_0=%1 +ellps=krass")
                        .arg(meridian, 0, 'f', 1)
                        .toLatin1());
    QVERIFY(proj.ok());
    std::mt19937_64 rng{std::uint64_t(meridian * 10 + 2000)};
    std::uniform_real_distribution<double> lat(50, 72);
    std::uniform_real_distribution<double> off(-2, 2);
    double worst = 0;
    for (int i = 0; i < 500; ++i) {
        const double b = lat(rng);
        const double l = std::remainder(meridian + off(rng), 360.0);
        const Outcome<ChainPoint> ours = ConvertPoint({b, l, 0}, chain);
        QVERIFY(ours.ok());
        const PJ_COORD ref = proj.forward(proj_torad(l), proj_torad(b), 0);
        worst = std::max(worst, std::hypot(ours->x - ref.enu.n, ours->y - ref.enu.e));
    }
    qInfo("worst %.4f mm", worst * 1000);
    QVERIFY2(worst <= 0.002, qPrintable(QStringLiteral("worst %1 m").arg(worst)));
}

QTEST_GUILESS_MAIN(TestDatumsAgainstProj)
#include "tst_datums_against_proj.moc"
