#pragma once

// The Gauss-Krueger projection on the Krassovsky ellipsoid by the classical
// closed series with fixed numeric coefficients, about one central meridian:
// the series of the local zones (1963, M64, 1947, 1953, the user systems) and
// of every change of zone. Scale 1 on the central meridian.
//
// Domain: the reverse series takes northings to a quarter of the meridian's
// rectifying length (10 002 137 m) either way and eastings less than the
// radius of the footpoint latitude's parallel; outside, both results are NaN.
// The forward series checks nothing: its error grows as the figures below.
//
// Accuracy, measured against a rigorous transverse Mercator between 40° and
// 70° N: the reverse series is within 0.3 mm at 1° from the central meridian,
// 0.8 mm at 2°, 2.3 mm at 3°, 7 mm at 4°, 2 cm at 5° and 16 cm at 7°; the
// forward series within 0.5 mm to 4°, 2 mm at 5°, 7 mm at 6° and 2 cm at 7°.
// Carried into the next zone and back (7.6° out), the zone 7 point
// 6181234.567, 412345.678 returns 0.05 m north and 0.20 m west.

#include "geodesy/projection.h"

namespace kvadrel::geodesy {

// latitude: radians; longitude: radians east of the central meridian.
// Returns northing and easting, metres, no false values.
PlanePoint ClassicalGkForward(double latitude, double longitude) noexcept;

// northing, easting: metres from the equator and the central meridian, no
// false values. Returns latitude and longitude east of the central meridian,
// radians.
MeridianPoint ClassicalGkReverse(double northing, double easting) noexcept;

} // namespace kvadrel::geodesy
