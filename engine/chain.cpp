#include "engine/chain.h"

#include "engine/number_format.h"
#include "geodesy/datum_shift.h"
#include "geodesy/gauss_kruger.h"

#include <cmath>

namespace kvadrel {

namespace {

using geodesy::GkOutput;

constexpr double kZoneWidthSeconds = 21600;   // arc seconds: 6°
constexpr double kZoneCentreSeconds = 10800;  // arc seconds: 3°, a zone's central meridian from its edge

bool IsGrid(ProjType type) { return type != ProjType::Geodetic; }

} // namespace

Outcome<ChainPoint> ConvertPoint(const ChainPoint &in, const ChainSystems &systems)
{
    const CoordSystem &src = systems.source;
    const CoordSystem &dst = systems.target;

    // The same system, or systems on one central meridian: only the false
    // values differ.
    if (systems.sourcePosition == systems.targetPosition
        || (src.CMeridian != 0 && src.CMeridian == dst.CMeridian)) {
        ChainPoint out{in.x - src.FalseNorth + dst.FalseNorth, in.y - src.FalseEast + dst.FalseEast,
                       in.h};
        if (src.ProjType == ProjType::Geodetic && systems.degreesIn) {
            out.x = DegToPackedDms(out.x);
            out.y = DegToPackedDms(out.y);
        }
        return out;
    }

    if ((src.ProjType == ProjType::None && dst.ProjType == ProjType::Geodetic)
        || (src.ProjType == ProjType::Geodetic && dst.ProjType == ProjType::None)) {
        return Outcome<ChainPoint>::failure(
            QStringLiteral("система без типа проекции не связана с геодезическими координатами"));
    }

    const bool wgs = systems.usesWgs;
    const bool degrees = systems.degreesIn;

    if (IsGrid(src.ProjType) && IsGrid(dst.ProjType)) {
        const auto r = geodesy::GkZoneTransform(in.x, in.y, src.FalseNorth, dst.FalseNorth,
                                                src.CMeridian - dst.CMeridian, src.FalseEast,
                                                dst.FalseEast, GkOutput::Grid);
        return ChainPoint{r.first, r.second, in.h};
    }

    if (IsGrid(src.ProjType)) { // to a geodetic system
        if (src.ProjType == ProjType::Sk42Zone) {
            // The zone number goes back into the millions of Y.
            const auto r = geodesy::GridToWgs(in.x, in.y + src.Zone * kZoneMillions, in.h, wgs, false);
            return ChainPoint{r.latitude, r.longitude, r.height};
        }
        // Geodetic output takes the source central meridian itself.
        const auto k = geodesy::GkZoneTransform(in.x, in.y, src.FalseNorth, 0, src.CMeridian,
                                                src.FalseEast, dst.FalseEast, GkOutput::Geodetic);
        if (!wgs)
            return ChainPoint{k.first, k.second, in.h};
        const auto r = geodesy::GridToWgs(k.first, k.second, in.h, true, true);
        return ChainPoint{r.latitude, r.longitude, r.height};
    }

    if (dst.ProjType == ProjType::Sk42Zone) {
        const auto r = geodesy::WgsToGrid(in.x, in.y, in.h, wgs, dst.Zone, false, degrees);
        return ChainPoint{r.x, r.y, r.height};
    }

    if (dst.ProjType == ProjType::Geodetic) {
        if (systems.sourcePosition < systems.targetPosition) { // "BLH(Kras)" to "WGS-84"
            const double b = degrees ? DegToPackedDms(in.x) : in.x;
            const double l = degrees ? DegToPackedDms(in.y) : in.y;
            const auto r = geodesy::GridToWgs(b, l, in.h, true, true);
            return ChainPoint{r.latitude, r.longitude, r.height};
        }
        const auto r = geodesy::WgsToGrid(in.x, in.y, in.h, true, 0, true, degrees);
        return ChainPoint{r.x, r.y, r.height};
    }

    // To a local zone through the 6-degree zone that holds its central
    // meridian, whose false easting is the geodetic entry's.
    const double zoneIndex = std::trunc(dst.CMeridian / kZoneWidthSeconds);
    const int zone = int(zoneIndex) + 1;
    const double shift = zoneIndex * kZoneWidthSeconds + kZoneCentreSeconds - dst.CMeridian;
    const auto g = geodesy::WgsToGrid(in.x, in.y, in.h, wgs, zone, false, degrees);
    const auto r = geodesy::GkZoneTransform(g.x, g.y, 0, dst.FalseNorth, shift, src.FalseEast,
                                            dst.FalseEast, GkOutput::Grid);
    return ChainPoint{r.first, r.second, g.height};
}

} // namespace kvadrel
