#pragma once

// The Gauss-Krueger zone transformation on the Krassovsky ellipsoid by the
// classical closed series with fixed numeric coefficients: plane coordinates
// of one zone to geodetic latitude and longitude, and on into another zone
// with its own central meridian and false values.
//
// Domain and accuracy: the inverse and direct series together reproduce a
// point to within a millimetre up to about 3.5° from the central meridian;
// 7.6° out they are about 0.2 m wrong (6181234.567, 412345.678 of zone 7
// carried into zone 8 and back comes out 0.05 m north, 0.20 m west).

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
