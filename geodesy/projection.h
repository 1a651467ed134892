#pragma once

// What the transverse Mercator series of this program take and give: a point
// about one central meridian, with no false northing, no false easting and no
// zone number. Krueger's series in krueger_series.h and the classical one in
// gauss_kruger.h work on the Krassovsky ellipsoid with stored coefficients;
// the series of transverse_mercator.h on any ellipsoid.

namespace kvadrel::geodesy {

// A point on the plane: northing from the equator and easting from the
// central meridian, metres. Outside a series' domain both are NaN.
struct PlanePoint
{
    double northing = 0;
    double easting = 0;
};

// A point on the ellipsoid: latitude and the longitude east of the central
// meridian, radians. Outside a series' domain both are NaN.
struct MeridianPoint
{
    double latitude = 0;
    double longitude = 0;
};

} // namespace kvadrel::geodesy
