#pragma once

#include "engine/point_writer.h"
#include "engine/settings.h"
#include "formats/waypoint_writer.h"

#include <QString>
#include <QStringView>

#include <memory>

// OziExplorer track point files (.plt, version 2.1) and route files (.rte,
// version 1.0): the header naming the datum and the one track or route, then
// a line a point, latitude and longitude in decimal degrees with ".".

namespace kvadrel {

enum class OziLineKind {
    Track, // .plt: a track of all the points, heights in feet
    Route, // .rte: a route of all the points, named; the format keeps no heights
};

// The header: file type, datum, the lines the format reserves, and the track
// (the point count is left 0, as readers take it) or the route record.
void AppendOziLineHeader(TextBuffer &out, OziLineKind kind, WaypointDatum datum, QStringView name);

// A track point: latitude, longitude (decimal degrees), whether it begins the
// track (`first`), the height in feet; no date.
void AppendTrackPoint(TextBuffer &out, bool first, double latitude, double longitude, double height);

// A route point, the `number`th of the route from 1: its name (the number
// when it has none), latitude and longitude in decimal degrees.
void AppendRoutePoint(TextBuffer &out, qint64 number, QStringView name, double latitude, double longitude);

// The height in feet as a track writes it: three decimals, and never the
// format's "no height" for a height that is one.
void AppendFeet(TextBuffer &out, double metres);

// The writer of a track or route file for a geodetic target: every record
// begins with its own line end, and the file ends with one. Names are spelled
// in Latin letters where `waypoints.transliterate` says; the track's or
// route's name is `waypoints.trackName`.
std::unique_ptr<PointWriter> MakeOziLineWriter(OziLineKind kind, const ConversionSettings &settings,
                                               WaypointSettings waypoints);

// Why the settings cannot write a track or route file, or empty.
QString OziLineProblem(OziLineKind kind, const ConversionSettings &settings);

} // namespace kvadrel
