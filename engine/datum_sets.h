#pragma once

// The parameter sets of the datum shift between the Krassovsky ellipsoid and
// WGS-84 that a conversion can take, and the seven numbers as people read
// and type them.

#include "geodesy/similarity.h"

#include <array>
#include <cstddef>

namespace kvadrel {

// The program's own set (the default), two published ones, the user's, and
// GOST 32453-2017's chain through ПЗ-90.11, which every pair of two datums
// but a list item of СК-42 with "WGS-84" takes anyway.
enum class DatumSet { Builtin, Epsg5044, Epsg15865, Own, Gost };

// The seven numbers in the order they are shown and typed: translations X,
// Y, Z in metres, rotations X, Y, Z in arc seconds, the scale in ppm
// (millimetres per kilometre); and back. The scale's ppm are rounded to 15
// significant digits, as a person would type them (-1.2e-07 is -0.12 ppm),
// and the set of those numbers is the set they came from.
using DatumNumbers = std::array<double, 7>;
DatumNumbers NumbersOf(const geodesy::Similarity &s) noexcept;
geodesy::Similarity SimilarityOf(const DatumNumbers &numbers) noexcept;

// The most each of the seven numbers may be, either sign: the sets between
// the Krassovsky ellipsoid's datums and WGS-84 shift by some hundred metres,
// turn by a few arc seconds and scale by a few ppm. Beyond these a set is a
// slip (a unit mistaken, decimal commas read as separators), not a datum.
inline constexpr double kMaxDatumTranslation = 1000; // metres
inline constexpr double kMaxDatumRotation = 60;      // arc seconds
inline constexpr double kMaxDatumScale = 1000;       // ppm

// The bound of the number at `index` (0 to 6) in its unit.
double DatumNumberBound(std::size_t index) noexcept;
// Whether the number at `index` is within its bound (a number that is none
// is not).
bool DatumNumberInBounds(std::size_t index, double value) noexcept;
// The first of the seven numbers beyond its bound, or -1.
int DatumNumberOutOfBounds(const DatumNumbers &numbers) noexcept;
int DatumNumberOutOfBounds(const geodesy::Similarity &s) noexcept;

// The set in use: one of the list, and the user's own numbers as typed, kept
// while another set is chosen. They start as the built-in set's.
struct DatumChoice
{
    DatumSet set = DatumSet::Builtin;
    DatumNumbers own = NumbersOf(geodesy::kKrassovskyToWgs);
};

// Two sets applied one after the other, as one set: each number the sum of
// the two, to 15 significant digits as a person adds them. Within a tenth of
// a millimetre of the two applied in turn for the sets of GOST 32453-2017.
geodesy::Similarity SumOfSets(const geodesy::Similarity &first, const geodesy::Similarity &second) noexcept;

// The parameters of a choice, Krassovsky to WGS-84. GOST 32453-2017's chain
// is shown as the sum of its two sets, СК-42 to ПЗ-90.11 and on to WGS-84,
// which is what it comes to within a tenth of a millimetre; the chain itself
// computes with both.
geodesy::Similarity DatumParameters(const DatumChoice &choice) noexcept;

} // namespace kvadrel
