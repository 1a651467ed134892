#include "engine/datum_sets.h"

#include "geodesy/similarity.h"
#include "text/numbers.h"

#include <cmath>

namespace kvadrel {

DatumNumbers NumbersOf(const geodesy::Similarity &s) noexcept
{
    return {s.dx, s.dy, s.dz, s.wx, s.wy, s.wz, RoundTo15Digits(geodesy::PpmOfScale(s.m))};
}

geodesy::Similarity SimilarityOf(const DatumNumbers &n) noexcept
{
    return {n[0], n[1], n[2], n[3], n[4], n[5], geodesy::ScaleFromPpm(n[6])};
}

double DatumNumberBound(std::size_t index) noexcept
{
    return index < 3 ? kMaxDatumTranslation : index < 6 ? kMaxDatumRotation : kMaxDatumScale;
}

bool DatumNumberInBounds(std::size_t index, double value) noexcept
{
    return std::abs(value) <= DatumNumberBound(index); // false for NaN
}

int DatumNumberOutOfBounds(const DatumNumbers &numbers) noexcept
{
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (!DatumNumberInBounds(i, numbers[i]))
            return int(i);
    }
    return -1;
}

int DatumNumberOutOfBounds(const geodesy::Similarity &s) noexcept
{
    return DatumNumberOutOfBounds(NumbersOf(s));
}

geodesy::Similarity SumOfSets(const geodesy::Similarity &a, const geodesy::Similarity &b) noexcept
{
    const DatumNumbers n = NumbersOf({a.dx + b.dx, a.dy + b.dy, a.dz + b.dz, a.wx + b.wx, a.wy + b.wy, a.wz + b.wz,
                                      a.m + b.m});
    // As a person adds them: to the digits of the sets.
    DatumNumbers rounded;
    for (std::size_t i = 0; i < n.size(); ++i)
        rounded[i] = RoundTo15Digits(n[i]);
    return SimilarityOf(rounded);
}

geodesy::Similarity DatumParameters(const DatumChoice &choice) noexcept
{
    switch (choice.set) {
    case DatumSet::Epsg5044:
        return geodesy::kEpsg5044;
    case DatumSet::Epsg15865:
        return geodesy::kEpsg15865;
    case DatumSet::Own:
        return SimilarityOf(choice.own);
    case DatumSet::Gost:
        return SumOfSets(geodesy::kSk42ToPz90, geodesy::kPz90ToWgs84);
    case DatumSet::Builtin:
        break;
    }
    return geodesy::kKrassovskyToWgs;
}

} // namespace kvadrel
