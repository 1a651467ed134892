#pragma once

// The parameter sets of the datum shift between the Krassovsky ellipsoid and
// WGS-84 that a conversion can take, and the seven numbers as people read
// and type them.

#include "geodesy/similarity.h"

#include <array>

namespace kvadrel {

// The program's own set (the default), two published ones, and the user's.
enum class DatumSet { Builtin, Epsg5044, Epsg15865, Own };

inline constexpr std::array<DatumSet, 4> kDatumSets{DatumSet::Builtin, DatumSet::Epsg5044, DatumSet::Epsg15865,
                                                    DatumSet::Own};

// The set in use: one of the list, and the user's own parameters, kept while
// another set is chosen.
struct DatumChoice
{
    DatumSet set = DatumSet::Builtin;
    geodesy::Similarity own = geodesy::kKrassovskyToWgs;

    friend bool operator==(const DatumChoice &, const DatumChoice &) = default;
};

// The parameters of a choice, Krassovsky to WGS-84.
constexpr geodesy::Similarity DatumParameters(const DatumChoice &choice) noexcept
{
    switch (choice.set) {
    case DatumSet::Epsg5044:
        return geodesy::kEpsg5044;
    case DatumSet::Epsg15865:
        return geodesy::kEpsg15865;
    case DatumSet::Own:
        return choice.own;
    case DatumSet::Builtin:
        break;
    }
    return geodesy::kKrassovskyToWgs;
}

// The seven numbers in the order they are shown and typed: translations X,
// Y, Z in metres, rotations X, Y, Z in arc seconds, the scale in ppm
// (millimetres per kilometre); and back.
using DatumNumbers = std::array<double, 7>;
DatumNumbers NumbersOf(const geodesy::Similarity &s) noexcept;
geodesy::Similarity SimilarityOf(const DatumNumbers &numbers) noexcept;

} // namespace kvadrel
