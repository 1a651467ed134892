#include "geodesy/gauss_kruger.h"

#include "geodesy/angles.h"

#include <cmath>
#include <limits>

namespace kvadrel::geodesy {

namespace {

// Metres: x over it is the first footpoint latitude in radians, and latitude
// in radians times it is the meridian arc of the direct formula.
constexpr double kMeridianRadius = 6367558.4969;
// Arc seconds per radian of this method's longitude term; the datum shift
// uses 206264.80625: the difference is deliberate, each formula keeps its own.
constexpr double kArcSecondsPerRadian = 206264.806247;
constexpr double kFootpointScale = 1e-10;
constexpr double kQuarterTurnRadians = 1.5707963267948966; // the pole

// Radius of curvature in the prime vertical, metres, at a latitude whose
// squared cosine is c2.
double PrimeVerticalRadius(double c2) noexcept
{
    return 6399698.902 - (21562.267 - (108.973 - 0.612 * c2) * c2) * c2;
}

} // namespace

GkResult GkZoneTransform(double x, double y, double sourceFalseNorth, double targetFalseNorth,
                         double deltaL, double sourceFalseEast, double targetFalseEast,
                         GkOutput output) noexcept
{
    // Inverse series: grid to geodetic.
    const double xs = x - sourceFalseNorth;
    const double ys = y - sourceFalseEast;

    const double beta = xs / kMeridianRadius;
    // Beyond the pole, or a radian and more across the zone, the series mean
    // nothing: the caller gets no number rather than a wrong one.
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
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

    const double z = ys / (nx * cx);
    if (!(std::abs(z) < 1))
        return {kNaN, kNaN};
    const double z2 = z * z;
    const double b = bx - z2 * (1 - (b2 - 0.12 * z2) * z2) * a0; // latitude, radians
    const double lz = z * (1 - (b4 - b5 * z2) * z2);           // from the source central meridian, radians
    const double l = deltaL / kArcSecondsPerRadian + lz;

    if (output == GkOutput::Geodetic)
        return {RadToPackedDms(b), RadToPackedDms(l)};

    // Direct series: geodetic to the target zone; l is now the longitude
    // from the target central meridian.
    const double l2 = l * l;
    const double s = std::sin(b);
    const double c = std::cos(b);
    const double c2 = c * c;
    const double n = PrimeVerticalRadius(c2);
    const double d0 = 32140.404 - (135.3302 - (0.7092 - 0.004 * c2) * c2) * c2;
    const double d3 = (0.3333333 + 0.001123 * c2) * c2 - 0.1666667;
    const double d4 = (0.25 + 0.00252 * c2) * c2 - 0.04166;
    const double d5 = 0.0083 - (0.1667 - (0.1968 + 0.004 * c2) * c2) * c2;
    const double d6 = (0.166 * c2 - 0.084) * c2;

    const double xt = kMeridianRadius * b - (d0 - (0.5 + (d4 + d6 * l2) * l2) * l2 * n) * s * c
        + targetFalseNorth;
    const double yt = (1 + (d3 + d5 * l2) * l2) * l * n * c + targetFalseEast;
    return {xt, yt};
}

} // namespace kvadrel::geodesy
