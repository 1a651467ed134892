#pragma once

// The 6-degree zones of the 1942 system: zone n spans 6(n - 1)° to 6n° E,
// its central meridian at 6n - 3 degrees. The engine numbers the zones and
// writes the zone number in the millions of Y; the series know nothing of
// either.

#include "geodesy/angles.h"

namespace kvadrel::geodesy {

inline constexpr double kZoneWidth = 6;                  // degrees
inline constexpr double kZoneHalfWidth = kZoneWidth / 2; // degrees: a zone's central meridian from its western edge
inline constexpr double kZoneWidthSeconds = kZoneWidth * kSecondsPerDegree;         // arc seconds
inline constexpr double kZoneHalfWidthSeconds = kZoneHalfWidth * kSecondsPerDegree; // arc seconds
inline constexpr double kZoneFalseEasting = 500000; // metres, of every zone
// Metres: the zone number of a grid system stands in the millions of Y.
inline constexpr double kZoneMillions = 1000000;

// The central meridian of zone n, degrees (exact for every whole n).
constexpr double ZoneMeridian(double zone) noexcept { return zone * kZoneWidth - kZoneHalfWidth; }

} // namespace kvadrel::geodesy
