#include "geodesy/gauss_kruger.h"

#include "geodesy/angles.h"
#include "geodesy/ellipsoids.h"

#include <cmath>
#include <limits>

namespace kvadrel::geodesy {

namespace {

// The classical series' fixed coefficients for Krassovsky, polynomials in
// the squared cosine of the latitude, stored to the digits given.

// The radius of curvature in the prime vertical N, metres, at a latitude whose
// squared cosine is c2; its first coefficient is the polar radius of
// curvature a²/b.
double PrimeVerticalRadius(double c2) noexcept
{
    return 6399698.902 - (21562.267 - (108.973 - 0.612 * c2) * c2) * c2;
}

// The footpoint latitude's correction to beta = x / A, in units of 1e-10 rad
// times sin(beta)·cos(beta).
constexpr double kFootpointScale = 1e-10;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

MeridianPoint ClassicalGkReverse(double northing, double easting) noexcept
{
    // The footpoint latitude bx.
    const double beta = northing / kKrassovskyRectifyingRadius;
    // Beyond the pole, or a radian and more across the zone, the series mean
    // nothing: the caller gets no number rather than a wrong one.
    if (!(std::abs(beta) <= kQuarterTurnRadians))
        return {kNaN, kNaN};
    const double cb = std::cos(beta);
    const double cb2 = cb * cb;
    const double bx = beta
        + std::sin(beta) * cb * kFootpointScale
              * (50221746 + (293622 + (2350 + 22 * cb2) * cb2) * cb2);

    const double sx = std::sin(bx);
    const double cx = std::cos(bx);
    const double cx2 = cx * cx;
    const double nx = PrimeVerticalRadius(cx2);
    const double a0 = (0.5 + 0.003369 * cx2) * sx * cx;
    const double b2 = 0.25 + (0.16161 + 0.00562 * cx2) * cx2;
    const double b4 = 0.333333 - (0.166667 - 0.001123 * cx2) * cx2;
    const double b5 = 0.2 - (0.1667 - 0.0088 * cx2) * cx2;

    const double z = easting / (nx * cx);
    if (!(std::abs(z) < 1))
        return {kNaN, kNaN};
    const double z2 = z * z;
    const double b = bx - z2 * (1 - (b2 - 0.12 * z2) * z2) * a0;
    const double l = z * (1 - (b4 - b5 * z2) * z2);
    return {b, l};
}

PlanePoint ClassicalGkForward(double latitude, double longitude) noexcept
{
    const double b = latitude;
    const double l = longitude;
    const double l2 = l * l;
    const double s = std::sin(b);
    const double c = std::cos(b);
    const double c2 = c * c;
    const double n = PrimeVerticalRadius(c2);
    // d0: the meridian arc's sin·cos term, metres; d3 to d6: the terms in
    // higher powers of the longitude.
    const double d0 = 32140.404 - (135.3302 - (0.7092 - 0.004 * c2) * c2) * c2;
    const double d3 = (0.3333333 + 0.001123 * c2) * c2 - 0.1666667;
    const double d4 = (0.25 + 0.00252 * c2) * c2 - 0.04166;
    const double d5 = 0.0083 - (0.1667 - (0.1968 + 0.004 * c2) * c2) * c2;
    const double d6 = (0.166 * c2 - 0.084) * c2;

    const double x = kKrassovskyRectifyingRadius * b - (d0 - (0.5 + (d4 + d6 * l2) * l2) * l2 * n) * s * c;
    const double y = (1 + (d3 + d5 * l2) * l2) * l * n * c;
    return {x, y};
}

} // namespace kvadrel::geodesy
