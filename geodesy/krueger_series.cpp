#include "geodesy/krueger_series.h"

#include "geodesy/angles.h"
#include "geodesy/ellipsoids.h"

#include <cmath>
#include <limits>

namespace kvadrel::geodesy {

namespace {

// Krueger's coefficients for Krassovsky's third flattening
// n = f / (2 - f) = 0.0016789792, orders 2, 4, 6 and 8, stored to the digits
// given: alpha 1 to 4 of the forward series, beta 1 to 4 of the reverse one.
// The stored alpha 2 stands 2.2e-10 above 13n²/48 - 3n³/5: that is 1.2 mm of
// the forward series' 1.3 mm, and it stays, as every grid result holds it.
constexpr double kForward[4] = {0.00083761176, 7.6085e-07, 1.203e-09, 2.948e-12};
constexpr double kReverse[4] = {0.000837612099, 5.904e-08, 1.72e-10, 6.777e-13};
// The coefficients of sin 2chi, sin 4chi and sin 6chi of the series from the
// conformal latitude chi to the geodetic latitude, in powers of Krassovsky's
// e² (e²/2 + 5e⁴/24 + ..., 7e⁴/48 + ..., 7e⁶/120 + ...), stored.
constexpr double kConformalToGeodetic[3] = {0.003356069582, 6.570026e-06, 1.7698e-08};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct KruegerPair
{
    double a = 0; // sin(k·xi)·cosh(k·eta)
    double b = 0; // cos(k·xi)·sinh(k·eta)
};

// The terms of order k (2, 4, 6, 8) of either series; cosh and sinh from two
// exponentials.
KruegerPair KruegerTerms(double xi, double eta, int k) noexcept
{
    const double t = k * eta;
    const double et = std::exp(t);
    const double emt = std::exp(-t);
    return {std::sin(k * xi) * ((et + emt) / 2), std::cos(k * xi) * ((et - emt) / 2)};
}

} // namespace

PlanePoint KruegerForward(double latitude, double longitude) noexcept
{
    const double b = latitude;
    const double dl = longitude;
    // Latitudes beyond the poles, or a quarter turn and more from the
    // meridian: no number rather than a wrong one.
    if (!(std::abs(b) <= kQuarterTurnRadians) || !(std::abs(dl) < kQuarterTurnRadians))
        return {kNaN, kNaN};

    // The conformal latitude, chi = 2 atan(tan(pi/4 + b/2) q) - pi/2, with
    // pi/4 and pi/2 through kDegreesPerRadian, not kQuarterTurnRadians.
    const double e = kKrassovskyEccentricity;
    const double esb = e * std::sin(b);
    const double q = std::pow((1 - esb) / (1 + esb), e / 2);
    const double eighthTurn = kQuarterTurn / 2 / kDegreesPerRadian;
    const double chi = 2 * std::atan(std::sin(b / 2 + eighthTurn) * q / std::cos(b / 2 + eighthTurn))
        - kQuarterTurn / kDegreesPerRadian;

    // On the sphere, then the series.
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
    return {xi * kKrassovskyRectifyingRadius, eta * kKrassovskyRectifyingRadius};
}

MeridianPoint KruegerReverse(double northing, double easting) noexcept
{
    const double xi0 = northing / kKrassovskyRectifyingRadius;
    const double eta0 = easting / kKrassovskyRectifyingRadius;
    // Beyond the pole or a radian across the zone.
    if (!(std::abs(xi0) <= kQuarterTurnRadians) || !(std::abs(eta0) < 1))
        return {kNaN, kNaN};

    // The series back to the sphere, then the conformal latitude, then the
    // geodetic latitude.
    double xi = xi0;
    double eta = eta0;
    for (int i = 0; i < 4; ++i) {
        const KruegerPair t = KruegerTerms(xi0, eta0, 2 * (i + 1));
        xi -= kReverse[i] * t.a;
        eta -= kReverse[i] * t.b;
    }
    const double sinhEta = (std::exp(eta) - std::exp(-eta)) / 2;
    const double dl = std::atan(sinhEta / std::cos(xi));
    const double chi = std::atan(std::tan(xi) * std::cos(dl));
    const double b = chi + kConformalToGeodetic[0] * std::sin(2 * chi)
        + kConformalToGeodetic[1] * std::sin(4 * chi) + kConformalToGeodetic[2] * std::sin(6 * chi);
    return {b, dl};
}

} // namespace kvadrel::geodesy
