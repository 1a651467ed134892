/*
 * Evaluates the small-angle form in one pass: dividing by rho turns arc-second rotations into
 * radians, and each output coordinate reads the unchanged input point.
 */
#include "geodesy/similarity.h"

#include "geodesy/angles.h"

namespace kvadrel::geodesy {

Geocentric ApplySimilarity(const Geocentric &p, const Similarity &s) noexcept
{
    const double rho = kRotationArcSecondsPerRadian;
    return {p.x * (1 + s.m) + s.wz * p.y / rho - s.wy * p.z / rho + s.dx,
            p.y * (1 + s.m) - s.wz * p.x / rho + s.wx * p.z / rho + s.dy,
            p.z * (1 + s.m) + s.wy * p.x / rho - s.wx * p.y / rho + s.dz};
}

} // namespace kvadrel::geodesy
