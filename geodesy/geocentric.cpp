#include "geodesy/geocentric.h"

#include <cmath>

namespace kvadrel::geodesy {

namespace {

// Longitude of a geocentric point, radians. atan(y/x) alone is right only
// between 90° W and 90° E and would put 120° E at -60°; beyond that range the
// quadrant comes from atan2, inside it the ratio keeps its exact digits.
double Longitude(double y, double x) noexcept
{
    return x > 0 ? std::atan(y / x) : std::atan2(y, x);
}

} // namespace

Geocentric ToGeocentric(const GeodeticPosition &p, const Ellipsoid &e) noexcept
{
    const double b = p.latitude;
    const double l = p.longitude;
    const double h = p.height;
    const double sb = std::sin(b);
    const double cb = std::cos(b);
    const double n = e.a / std::sqrt(1 - e.e2 * sb * sb);
    return {(n + h) * cb * std::cos(l), (n + h) * cb * std::sin(l), (e.oneMinusE2 * n + h) * sb};
}

GeodeticPosition FromGeocentric(const Geocentric &p, const Ellipsoid &e) noexcept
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

} // namespace kvadrel::geodesy
