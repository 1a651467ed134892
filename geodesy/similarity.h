#pragma once

// The seven-parameter similarity between geocentric frames, with
// coordinate-frame rotations, small-angle form: three translations, three
// rotations and a scale. Krassovsky to WGS-84 takes kKrassovskyToWgs; the
// way back takes every parameter negated, which is not the exact inverse: a
// point carried there and back returns within a millimetre in the country's
// latitudes.

#include "geodesy/geocentric.h"

namespace kvadrel::geodesy {

// Translations in metres, rotations in arc seconds, scale as a fraction.
struct Similarity
{
    double dx, dy, dz;
    double wx, wy, wz;
    double m;
};

// Krassovsky to WGS-84.
inline constexpr Similarity kKrassovskyToWgs{26.3, -132.6, -76.3, -0.22, -0.4, -0.9, -1.2e-07};

// Every parameter negated: WGS-84 to Krassovsky from kKrassovskyToWgs.
constexpr Similarity Negated(const Similarity &s)
{
    return {-s.dx, -s.dy, -s.dz, -s.wx, -s.wy, -s.wz, -s.m};
}

// The scale applies to the coordinates themselves, not to the rotation terms.
Geocentric ApplySimilarity(const Geocentric &p, const Similarity &s) noexcept;

} // namespace kvadrel::geodesy
