/*
 * Carries geocentric points through a seven-parameter set and approximately back, from the
 * arguments alone.
 */
#include "geodesy/similarity.h"

#include "geodesy/angles.h"

namespace kvadrel::geodesy {

Geocentric ApplySimilarity(const Geocentric &p, const Similarity &s) noexcept
{
    const double rho = kRotationArcSecondsPerRadian;
    // Dividing by rho turns arc seconds into radians: wz = -0.9 at y = 6378000 m shifts x by about
    // -27.8 m.
    return {p.x * (1 + s.m) + s.wz * p.y / rho - s.wy * p.z / rho + s.dx,
            p.y * (1 + s.m) - s.wz * p.x / rho + s.wx * p.z / rho + s.dy,
            p.z * (1 + s.m) + s.wy * p.x / rho - s.wx * p.y / rho + s.dz};
}

Geocentric ApplySimilarityInverse(const Geocentric &p, const Similarity &s) noexcept
{
    const double rho = kRotationArcSecondsPerRadian;
    const double scale = 1 + s.m;
    // The shift was added unscaled, so it must come off before the division.
    const double x = (p.x - s.dx) / scale;
    const double y = (p.y - s.dy) / scale;
    const double z = (p.z - s.dz) / scale;
    return {x - s.wz * y / rho + s.wy * z / rho,
            s.wz * x / rho + y - s.wx * z / rho,
            -s.wy * x / rho + s.wx * y / rho + z};
}

} // namespace kvadrel::geodesy
