#pragma once

// The transverse Mercator on any ellipsoid about one central meridian, by
// Krueger's series in the third flattening n to order n⁶ (as Karney gives
// them, "Transverse Mercator with an accuracy of a few nanometers", 2011),
// with the conformal latitude done exactly: tau' from tau by asinh and atanh
// forward, tau from tau' by Newton's method back. Scale 1 on the central
// meridian; no false northing, no false easting, no zone number. This is not
// the Krassovsky series of krueger_series.h, which keeps its own stored
// coefficients.
//
// Domain: the forward series takes latitudes to ±90° and longitudes less than
// 90° from the central meridian; the reverse series northings to a quarter of
// the meridian (A·pi/2, 10 001 966 m on WGS-84) either way and eastings less
// than one rectifying radius A (6 367 449 m on WGS-84). Outside, and for
// input that is not a finite number, both results are NaN.
//
// Accuracy, measured against PROJ's exact transverse Mercator
// (+proj=tmerc +algo=poder_engsager, Krueger's series to the same order) on
// Krassovsky, WGS-84, ГСК-2011 and ПЗ-90.11 from 0° to 84° N, 10 000 random
// points for each: within 4° of the central meridian and from 10° to 20° from
// it alike, the forward series within 4 nm and the reverse one within 5 nm,
// on the ground. Spot points out to 80° from the meridian and at the poles
// agree to the nanometre as well.

#include "geodesy/projection.h"

namespace kvadrel::geodesy {

// Everything the series take from one ellipsoid, computed once.
struct TmSeries
{
    double A = 0;          // rectifying radius, metres: a/(1 + n)·(1 + n²/4 + n⁴/64 + n⁶/256)
    double e = 0;          // first eccentricity
    double oneMinusE2 = 0; // 1 - e²
    double alpha[6] = {};  // forward: conformal sphere to the plane, sin 2ζ to sin 12ζ
    double beta[6] = {};   // reverse: the plane to the conformal sphere
};

// a: semi-major axis, metres; inverseFlattening: 1/f.
TmSeries TmSeriesOf(double a, double inverseFlattening) noexcept;

// latitude: radians; longitude: radians east of the central meridian.
// Returns northing and easting, metres, no false values.
PlanePoint TmForward(const TmSeries &series, double latitude, double longitude) noexcept;

// northing, easting: metres from the equator and the central meridian, no
// false values. Returns latitude and longitude east of the central meridian,
// radians.
MeridianPoint TmReverse(const TmSeries &series, double northing, double easting) noexcept;

} // namespace kvadrel::geodesy
