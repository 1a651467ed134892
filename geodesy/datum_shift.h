#pragma once

// Between Krassovsky and WGS-84.
//
// GridToWgs inverts a 6-degree zone of the 1942 system by Krueger's series
// through the conformal latitude (near a central meridian it agrees with the
// classical series of gauss_kruger.h to about a millimetre) and carries the
// point to WGS-84 by a seven-parameter similarity of geocentric coordinates
// with coordinate-frame rotations, followed by Bowring's closed formula for
// the latitude (one step, no iteration) and the exact height formula.
// WgsToGrid goes the other way: the same similarity with every parameter
// negated, then Krueger's forward series into a 6-degree zone. The shift is
// not its own exact inverse; a round trip returns the start within a
// millimetre in the country's latitudes.
//
// Accuracy, measured against a rigorous transverse Mercator between 40° and
// 70° N: Krueger's series as written here are within 0.8 mm (inverse) and
// 1.3 mm (forward) up to 5° from the central meridian. Beyond about 500 km
// from the meridian the ordinate's millions run into the zone number.

namespace kvadrel::geodesy {

// A seven-parameter similarity: translations in metres, rotations in arc
// seconds, scale as a fraction.
struct Similarity
{
    double dx, dy, dz;
    double wx, wy, wz;
    double m;
};

// Krassovsky to WGS-84.
inline constexpr Similarity kKrassovskyToWgs{26.3, -132.6, -76.3, -0.22, -0.4, -0.9, -1.2e-07};

// WGS-84 to Krassovsky takes every parameter negated.
constexpr Similarity Negated(const Similarity &s)
{
    return {-s.dx, -s.dy, -s.dz, -s.wx, -s.wy, -s.wz, -s.m};
}

struct KruegerPair
{
    double a = 0; // sin(k·xi)·cosh(k·eta)
    double b = 0; // cos(k·xi)·sinh(k·eta)
};

// The terms of order k (2, 4, 6, 8) of Krueger's series; cosh and sinh from
// two exponentials.
KruegerPair KruegerTerms(double xi, double eta, int k) noexcept;

struct GeodeticResult
{
    double latitude = 0;  // packed DMS
    double longitude = 0; // packed DMS
    double height = 0;    // metres
};

// Grid input (geodeticInput false): first = northing x, metres; second = Y
// with the zone number in its millions, metres (zone n has its central
// meridian at 6n - 3 degrees and false easting 500000 m). Returns Krassovsky
// latitude and longitude with the height unchanged, or with toWgs the WGS-84
// latitude, longitude and height.
// Geodetic input (geodeticInput true): first, second = Krassovsky latitude and
// longitude, packed DMS; always returns WGS-84 (toWgs is not looked at).
// height: metres.
GeodeticResult GridToWgs(double first, double second, double height, bool toWgs,
                         bool geodeticInput) noexcept;

struct GridResult
{
    double x = 0;      // northing, metres; with geodetic output: Krassovsky latitude, packed DMS
    double y = 0;      // easting with false easting 500000 m, no zone number, metres; or longitude, packed DMS
    double height = 0; // metres: the Krassovsky height after a shift, otherwise the input height
};

// latitude, longitude: packed DMS, or decimal degrees with decimalDegrees;
// on WGS-84 with fromWgs (then first shifted to Krassovsky), else Krassovsky.
// zone: the 6-degree zone to project into; 0 takes the zone that holds the
// longitude. geodeticOutput (only together with fromWgs): stop after the shift
// and return the Krassovsky latitude, longitude and height.
GridResult WgsToGrid(double latitude, double longitude, double height, bool fromWgs, int zone,
                     bool geodeticOutput, bool decimalDegrees) noexcept;

} // namespace kvadrel::geodesy
