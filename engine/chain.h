#pragma once

#include "engine/coord_system.h"
#include "geodesy/similarity.h"
#include "text/outcome.h"

namespace kvadrel {

// The two systems of a run and what the chain of computations needs of them.
struct ChainSystems
{
    CoordSystem source;
    CoordSystem target;
    int sourcePosition = 0;
    int targetPosition = 0;
    bool usesWgs = false;   // either side is WGS-84
    bool degreesIn = false; // geodetic input is in decimal degrees, not packed DMS
    // The datum shift, Krassovsky to WGS-84; the way back takes it negated.
    geodesy::Similarity toWgs = geodesy::kKrassovskyToWgs;
};

// A point on its way through the chain. Grid: X (northing) and Y (easting,
// without zone millions), metres. Geodetic: latitude and longitude, packed DMS
// (or decimal degrees on input with degreesIn). Heights in metres.
struct ChainPoint
{
    double x = 0;
    double y = 0;
    double h = 0;
};

// The chain between the systems at list positions `source` and `target`,
// with the user systems, geodetic input in decimal degrees (degreesIn) or
// packed DMS, and the datum shift's set.
ChainSystems ChainBetween(int source, int target, const UserSystems &users, bool degreesIn,
                          const geodesy::Similarity &toWgs);

// Converts one point from the source system to the target system. Fails,
// with the reason, for a pair that no computation joins, and for a geodetic
// point more than 30° of longitude from a zone target's central meridian.
// Longitudes are taken within half a turn of a central meridian either way,
// and latitude and longitude out of a grid system come within ±180°.
Outcome<ChainPoint> ConvertPoint(const ChainPoint &in, const ChainSystems &systems);

} // namespace kvadrel
