#pragma once

// The parameter sets of the datum shift between the Krassovsky ellipsoid and
// WGS-84 that a conversion can take, and the seven numbers as people read
// and type them.

#include "geodesy/similarity.h"

#include <array>

namespace kvadrel {

// The program's own set (the default), two published ones, and the user's.
enum class DatumSet { Builtin, Epsg5044, Epsg15865, Own };

// The seven numbers in the order they are shown and typed: translations X,
// Y, Z in metres, rotations X, Y, Z in arc seconds, the scale in ppm
// (millimetres per kilometre); and back. The scale's ppm are rounded to 15
// significant digits, as a person would type them (-1.2e-07 is -0.12 ppm),
// and the set of those numbers is the set they came from.
using DatumNumbers = std::array<double, 7>;
DatumNumbers NumbersOf(const geodesy::Similarity &s) noexcept;
geodesy::Similarity SimilarityOf(const DatumNumbers &numbers) noexcept;

// The set in use: one of the list, and the user's own numbers as typed, kept
// while another set is chosen. They start as the built-in set's.
struct DatumChoice
{
    DatumSet set = DatumSet::Builtin;
    DatumNumbers own = NumbersOf(geodesy::kKrassovskyToWgs);
};

// The parameters of a choice, Krassovsky to WGS-84.
geodesy::Similarity DatumParameters(const DatumChoice &choice) noexcept;

} // namespace kvadrel
