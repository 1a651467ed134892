#pragma once

// The seven-parameter similarity between geocentric frames, with
// coordinate-frame rotations (EPSG method 9607), small-angle form: three
// translations, three rotations and a scale. Krassovsky to WGS-84 takes a
// parameter set; the way back takes every parameter of the same set negated,
// which is not the exact inverse: against PROJ's helmert with the same set
// (the same small-angle rotations) and its inverse, the way there stays
// within 0.05 mm and the way back within 0.6 mm for the sets here (measured
// from 35° to 82° N, 19° to 180° E).

#include "geodesy/geocentric.h"

namespace kvadrel::geodesy {

// Translations in metres, rotations in arc seconds, scale as a fraction.
struct Similarity
{
    double dx, dy, dz;
    double wx, wy, wz;
    double m;

    friend constexpr bool operator==(const Similarity &, const Similarity &) = default;
};

// Parts per million in one: published scales are in ppm (millimetres per
// kilometre). The division gives the fraction that the decimal ppm names
// (-0.12 ppm is exactly -1.2e-07).
inline constexpr double kPartsPerMillion = 1e6;
constexpr double ScaleFromPpm(double ppm) noexcept { return ppm / kPartsPerMillion; }
constexpr double PpmOfScale(double m) noexcept { return m * kPartsPerMillion; }

// Krassovsky to WGS-84: the program's own set, the default.
inline constexpr Similarity kKrassovskyToWgs{26.3, -132.6, -76.3, -0.22, -0.4, -0.9, -1.2e-07};

// Published sets, Pulkovo 1942 (EPSG:4284) to WGS 84 (EPSG:4326), as the
// EPSG dataset gives them (PROJ's proj.db). Both are EPSG method 9607,
// "Coordinate Frame rotation", the convention of ApplySimilarity, so their
// rotations keep the published signs; a position-vector set (method 9606)
// would take them negated.
//
// EPSG:5044 "Pulkovo 1942 to WGS 84 (20)", GOST R 51794-2008: through
// PZ-90.02; Russian Federation onshore, 3 m.
inline constexpr Similarity kEpsg5044{23.57, -140.95, -79.8, 0, -0.35, -0.79, ScaleFromPpm(-0.22)};
// EPSG:15865 "Pulkovo 1942 to WGS 84 (16)": through PZ-90 at 30 stations of
// the former USSR; its territory onshore, 4.5 m.
inline constexpr Similarity kEpsg15865{25, -141, -78.5, 0, -0.35, -0.736, ScaleFromPpm(0)};

// Every parameter negated: WGS-84 to Krassovsky from a Krassovsky to WGS-84
// set.
constexpr Similarity Negated(const Similarity &s)
{
    return {-s.dx, -s.dy, -s.dz, -s.wx, -s.wy, -s.wz, -s.m};
}

// The sets of GOST 32453-2017, all into ПЗ-90.11, coordinate-frame
// rotations as published (EPSG method 9607).
inline constexpr Similarity kSk42ToPz90{23.557, -140.844, -79.778, -0.00230, -0.34646, -0.79421, ScaleFromPpm(-0.228)};
inline constexpr Similarity kSk95ToPz90{24.457, -130.784, -81.538, -0.00230, 0.00354, -0.13421, ScaleFromPpm(-0.228)};
inline constexpr Similarity kGsk2011ToPz90{0, 0.014, -0.008, -0.000562, -0.000019, 0.000053, ScaleFromPpm(-0.0006)};
inline constexpr Similarity kPz90ToWgs84{0.013, -0.106, -0.022, 0.00230, -0.00354, 0.00421, ScaleFromPpm(0.008)};

// The scale applies to the coordinates themselves, not to the rotation terms.
Geocentric ApplySimilarity(const Geocentric &p, const Similarity &s) noexcept;

// The way back as PROJ's inverse helmert (+inv +proj=helmert ...
// +convention=coordinate_frame) takes it: the translation removed, divided by
// 1 + m, rotated back by the transposed small-angle matrix.
//
// Measured on random places over the globe, 500 m below to 9 km above the
// ellipsoid, for the four GOST sets: the way back agrees with PROJ's inverse
// within 2e-6 mm. The way there agrees with PROJ's helmert within 0.006 mm
// (kSk42ToPz90; 0.001 mm kSk95ToPz90, 3e-6 mm the others): PROJ scales the
// rotation terms too, ApplySimilarity does not. The transposed matrix is the
// inverse only to first order in the rotations, so
// ApplySimilarityInverse(ApplySimilarity(p, s), s) comes back within 0.11 mm
// of p for kSk42ToPz90 (its rotations squared times the Earth's radius),
// 0.003 mm for kSk95ToPz90 and 1e-5 mm for the other two; PROJ's own
// helmert there and back does the same.
Geocentric ApplySimilarityInverse(const Geocentric &p, const Similarity &s) noexcept;

} // namespace kvadrel::geodesy
