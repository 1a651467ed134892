#include "geodesy/datum_shift.h"

#include "geodesy/angles.h"

#include <cmath>
#include <limits>

namespace kvadrel::geodesy {

namespace {

// 1 - e² and a·e² are stored numbers, not computed from a and e².
struct Ellipsoid
{
    double a;          // semi-major axis, metres
    double e2;         // first eccentricity squared
    double oneMinusE2; // 1 - e²
    double aE2;        // a·e², metres
};

constexpr Ellipsoid kKrassovsky{6378245, 0.00669342162510621, 0.9933065783748938, 42692.283013225555};
constexpr Ellipsoid kWgs84{6378137, 0.0066943799809475, 0.9933056200190525, 42697.672648540545};

// Arc seconds per radian of the rotations; the classical series uses
// 206264.806247: the difference is deliberate, each formula keeps its own.
constexpr double kArcSecondsPerRadian = 206264.80625;

// Metres: the rectifying radius of Krueger's series for Krassovsky.
constexpr double kRectifyingRadius = 6367558.4969;
constexpr double kZoneMillions = 1000000;     // metres: zone number in the millions of Y
constexpr double kFalseEasting = 500000;      // metres, of every 6-degree zone
constexpr double kZoneWidth = 6;              // degrees
constexpr double kZoneHalfWidth = 3;          // degrees: zone n's central meridian is 6n - 3
// The first eccentricity of Krassovsky, a stored number (not the root of e²).
constexpr double kKrassovskyE = 0.081813334017;
constexpr double kQuarterTurn = 45; // degrees, in the conformal latitude
constexpr double kHalfTurn = 90;    // degrees

// Inverse series: scaled grid coordinates back to the sphere (orders 2 to 8),
// and conformal latitude to geodetic latitude (sin 2chi, 4chi, 6chi).
constexpr double kInverse[4] = {0.000837612099, 5.904e-08, 1.72e-10, 6.777e-13};
constexpr double kConformalToGeodetic[3] = {0.003356069582, 6.570026e-06, 1.7698e-08};
// Forward series (orders 2 to 8).
constexpr double kForward[4] = {0.00083761176, 7.6085e-07, 1.203e-09, 2.948e-12};

constexpr double kQuarterTurnRadians = 1.5707963267948966;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Cartesian
{
    double x, y, z; // metres
};

struct Geodetic
{
    double b, l, h; // radians, radians, metres
};

Cartesian ToGeocentric(double b, double l, double h, const Ellipsoid &e) noexcept
{
    const double sb = std::sin(b);
    const double cb = std::cos(b);
    const double n = e.a / std::sqrt(1 - e.e2 * sb * sb);
    return {(n + h) * cb * std::cos(l), (n + h) * cb * std::sin(l), (e.oneMinusE2 * n + h) * sb};
}

// The scale applies to the coordinate itself only, not to the rotation terms.
Cartesian Transform(const Cartesian &p, const Similarity &s) noexcept
{
    const double rho = kArcSecondsPerRadian;
    return {p.x * (1 + s.m) + s.wz * p.y / rho - s.wy * p.z / rho + s.dx,
            p.y * (1 + s.m) - s.wz * p.x / rho + s.wx * p.z / rho + s.dy,
            p.z * (1 + s.m) + s.wy * p.x / rho - s.wx * p.y / rho + s.dz};
}

// Longitude of a geocentric point, radians. atan(y/x) alone is right only
// between 90° W and 90° E and would put 120° E at -60°; beyond that range the
// quadrant comes from atan2, inside it the ratio keeps its exact digits.
double Longitude(double y, double x) noexcept
{
    return x > 0 ? std::atan(y / x) : std::atan2(y, x);
}

// Bowring's closed formula and the exact height on ellipsoid e.
Geodetic FromGeocentric(const Cartesian &p, const Ellipsoid &e) noexcept
{
    const double b0 = std::sqrt(e.oneMinusE2) * e.a; // semi-minor axis
    const double ep2 = e.e2 / e.oneMinusE2;           // second eccentricity squared
    const double l = Longitude(p.y, p.x);
    const double r = std::sqrt(p.x * p.x + p.y * p.y);
    const double theta = std::atan((p.z / r) / std::sqrt(e.oneMinusE2));
    const double st = std::sin(theta);
    const double ct = std::cos(theta);
    const double b = std::atan((p.z + b0 * ep2 * st * st * st) / (r - e.aE2 * ct * ct * ct));
    const double sb = std::sin(b);
    const double h = r * std::cos(b) + p.z * sb - e.a * std::sqrt(1 - e.e2 * sb * sb);
    return {b, l, h};
}

} // namespace

KruegerPair KruegerTerms(double xi, double eta, int k) noexcept
{
    const double t = k * eta;
    const double et = std::exp(t);
    const double emt = std::exp(-t);
    return {std::sin(k * xi) * ((et + emt) / 2), std::cos(k * xi) * ((et - emt) / 2)};
}

GeodeticResult GridToWgs(double first, double second, double height, bool toWgs,
                         bool geodeticInput) noexcept
{
    double b = 0;
    double l = 0;
    if (geodeticInput) {
        b = PackedDmsToRad(first);
        l = PackedDmsToRad(second);
    } else {
        const double zone = std::trunc(second / kZoneMillions);
        const double l0 = (zone - 1) * kZoneWidth + kZoneHalfWidth; // degrees
        const double y = second - zone * kZoneMillions - kFalseEasting;

        const double xi0 = first / kRectifyingRadius;
        const double eta0 = y / kRectifyingRadius;
        if (!(std::abs(xi0) <= kQuarterTurnRadians) || !(std::abs(eta0) < 1))
            return {kNaN, kNaN, kNaN}; // beyond the pole or a radian across the zone
        double xi = xi0;
        double eta = eta0;
        for (int i = 0; i < 4; ++i) {
            const KruegerPair t = KruegerTerms(xi0, eta0, 2 * (i + 1));
            xi -= kInverse[i] * t.a;
            eta -= kInverse[i] * t.b;
        }
        const double sinhEta = (std::exp(eta) - std::exp(-eta)) / 2;
        const double dl = std::atan(sinhEta / std::cos(xi)); // from the central meridian
        const double chi = std::atan(std::tan(xi) * std::cos(dl)); // conformal latitude
        b = chi + kConformalToGeodetic[0] * std::sin(2 * chi)
            + kConformalToGeodetic[1] * std::sin(4 * chi) + kConformalToGeodetic[2] * std::sin(6 * chi);
        l = l0 / kDegreesPerRadian + dl;
        if (!toWgs)
            return {RadToPackedDms(b), RadToPackedDms(l), height};
    }

    const Geodetic w =
        FromGeocentric(Transform(ToGeocentric(b, l, height, kKrassovsky), kKrassovskyToWgs), kWgs84);
    return {RadToPackedDms(w.b), RadToPackedDms(w.l), w.h};
}

GridResult WgsToGrid(double latitude, double longitude, double height, bool fromWgs, int zone,
                     bool geodeticOutput, bool decimalDegrees) noexcept
{
    // Either notation has the whole degrees in front.
    const double l0 = zone == 0 ? std::trunc(longitude / kZoneWidth) * kZoneWidth + kZoneHalfWidth
                                : zone * kZoneWidth - kZoneHalfWidth; // degrees
    double b = decimalDegrees ? latitude / kDegreesPerRadian : PackedDmsToRad(latitude);
    double l = decimalDegrees ? longitude / kDegreesPerRadian : PackedDmsToRad(longitude);
    double h = height;

    if (fromWgs) {
        const Geodetic k = FromGeocentric(
            Transform(ToGeocentric(b, l, height, kWgs84), Negated(kKrassovskyToWgs)), kKrassovsky);
        b = k.b;
        l = k.l;
        h = k.h;
        if (geodeticOutput)
            return {RadToPackedDms(b), RadToPackedDms(l), h};
    }

    const double dl = l - l0 / kDegreesPerRadian;
    // Latitudes beyond the poles, or a quarter turn and more from the zone's
    // meridian: no number rather than a wrong one.
    if (!(std::abs(b) <= kQuarterTurnRadians) || !(std::abs(dl) < kQuarterTurnRadians))
        return {kNaN, kNaN, h};
    const double e = kKrassovskyE;
    const double esb = e * std::sin(b);
    const double q = std::pow((1 - esb) / (1 + esb), e / 2);
    const double quarter = kQuarterTurn / kDegreesPerRadian;
    const double chi =
        2 * std::atan(std::sin(b / 2 + quarter) * q / std::cos(b / 2 + quarter)) - kHalfTurn / kDegreesPerRadian;
    const double xi0 = std::atan(std::tan(chi) / std::cos(dl));
    const double t = std::cos(xi0) * std::tan(dl);
    const double eta0 = std::log(t + std::sqrt(1 + t * t));

    double xi = xi0;
    double eta = eta0;
    for (int i = 0; i < 4; ++i) {
        const KruegerPair terms = KruegerTerms(xi0, eta0, 2 * (i + 1));
        xi += kForward[i] * terms.a;
        eta += kForward[i] * terms.b;
    }
    return {xi * kRectifyingRadius, eta * kRectifyingRadius + kFalseEasting, h};
}

} // namespace kvadrel::geodesy
