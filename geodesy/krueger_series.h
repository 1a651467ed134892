#pragma once

// Krueger's series for the transverse Mercator on the Krassovsky ellipsoid,
// through the conformal latitude, about one central meridian: the series of
// the 6-degree zones of the 1942 system (the engine adds the false easting
// and the zone number). Scale 1 on the central meridian.
//
// Domain: the forward series takes latitudes to ±90° and longitudes less than
// 90° from the central meridian; the reverse series northings to a quarter
// of the meridian's rectifying length (10 002 137 m) either way and eastings
// less than one rectifying radius (6 367 558 m). Outside, both results are
// NaN.
//
// Accuracy, measured against a rigorous transverse Mercator (PROJ's) between
// 40° and 70° N: within 0.8 mm (reverse) and 1.3 mm (forward) from the
// central meridian out to 7° from it; forward and back again returns within
// 1.8 mm. Near the meridian they agree with the classical series of
// gauss_kruger.h to about a millimetre.

#include "geodesy/projection.h"

namespace kvadrel::geodesy {

// latitude: radians; longitude: radians east of the central meridian.
// Returns northing and easting, metres, no false values.
PlanePoint KruegerForward(double latitude, double longitude) noexcept;

// northing, easting: metres from the equator and the central meridian, no
// false values. Returns latitude and longitude east of the central meridian,
// radians.
MeridianPoint KruegerReverse(double northing, double easting) noexcept;

} // namespace kvadrel::geodesy
