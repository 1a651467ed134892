#pragma once

#include "engine/coord_system.h"
#include "geodesy/similarity.h"
#include "geodesy/transverse_mercator.h"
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
    // The pair goes through ПЗ-90.11 by the sets of GOST 32453-2017: every
    // pair of two datums but that of a list item of СК-42 with "WGS-84",
    // which takes `toWgs` unless the run asks for the GOST sets there too.
    bool throughPz90 = false;
    // The point's height is that of the chain's result (a datum shift, or Z
    // of geocentric coordinates), not the height read.
    bool heightFromChain = false;
    // The transverse Mercator series of the source's and the target's
    // datums, for their zones of today.
    geodesy::TmSeries sourceSeries;
    geodesy::TmSeries targetSeries;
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
// packed DMS, and the datum shift's set; `gost` sends a list item of СК-42
// and "WGS-84" through ПЗ-90.11 as well.
ChainSystems ChainBetween(int source, int target, const UserSystems &users, bool degreesIn,
                          const geodesy::Similarity &toWgs, bool gost = false);

// Converts one point from the source system to the target system. Fails,
// with the reason, for a pair that no computation joins, and for a geodetic
// point more than 30° of longitude from a zone target's central meridian.
// Longitudes are taken within half a turn of a central meridian either way,
// and latitude and longitude out of a grid system come within ±180°.
Outcome<ChainPoint> ConvertPoint(const ChainPoint &in, const ChainSystems &systems);

} // namespace kvadrel
