#pragma once

// The Gauss-Krueger zone transformation on the Krassovsky ellipsoid by the
// classical closed series with fixed numeric coefficients: plane coordinates
// of one zone to geodetic latitude and longitude, and on into another zone
// with its own central meridian and false values.
//
// Domain and accuracy, measured against a rigorous transverse Mercator
// between 40° and 70° N: the inverse series is within 0.3 mm at 1° from the
// central meridian, 0.8 mm at 2°, 2.3 mm at 3°, 7 mm at 4°, 2 cm at 5° and
// 16 cm at 7°. Carried into the next zone and back (7.6° out), the zone 7
// point 6181234.567, 412345.678 returns 0.05 m north and 0.20 m west.

namespace kvadrel::geodesy {

struct GkResult
{
    double first = 0;  // grid output: northing x, metres; geodetic output: latitude, packed DMS
    double second = 0; // grid output: easting y with the target false easting, metres; geodetic: longitude, packed DMS
};

enum class GkOutput { Grid, Geodetic };

// x, y: northing and easting of the point in the source zone, metres; y
// without zone-number prefix, with the source false easting.
// sourceFalseNorth, sourceFalseEast: metres, taken off x and y first.
// targetFalseNorth, targetFalseEast: metres, added to the grid output.
// deltaL: arc seconds; grid output: source central meridian minus target
// central meridian; geodetic output: the source central meridian itself.
GkResult GkZoneTransform(double x, double y, double sourceFalseNorth, double targetFalseNorth,
                         double deltaL, double sourceFalseEast, double targetFalseEast,
                         GkOutput output) noexcept;

} // namespace kvadrel::geodesy
