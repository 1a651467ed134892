#include "engine/datum_sets.h"

namespace kvadrel {

DatumNumbers NumbersOf(const geodesy::Similarity &s) noexcept
{
    return {s.dx, s.dy, s.dz, s.wx, s.wy, s.wz, geodesy::PpmOfScale(s.m)};
}

geodesy::Similarity SimilarityOf(const DatumNumbers &n) noexcept
{
    return {n[0], n[1], n[2], n[3], n[4], n[5], geodesy::ScaleFromPpm(n[6])};
}

} // namespace kvadrel
