#pragma once

// What the two transverse Mercator series of this program (Krueger's in
// krueger_series.h, the classical one in gauss_kruger.h) take and give: a
// point about one central meridian on the Krassovsky ellipsoid, with no false
// northing, no false easting and no zone number.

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
