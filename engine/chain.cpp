#include "engine/chain.h"

#include "engine/number_format.h"

namespace kvadrel {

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

    return Outcome<ChainPoint>::failure(
        QStringLiteral("пересчёт между этими системами ещё не реализован"));
}

} // namespace kvadrel
