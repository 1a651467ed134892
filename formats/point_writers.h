#pragma once

#include "engine/point_writer.h"
#include "engine/settings.h"
#include "formats/csv_writer.h"
#include "formats/file_writer.h"
#include "formats/point_file_format.h"
#include "formats/waypoint_writer.h"

#include <QString>

#include <memory>

// The writers of each format, as the window and the command line choose
// them for the settings of a run.

namespace kvadrel {

// GPX, KML and GeoJSON hold WGS-84 latitude and longitude by definition; the
// CSV holds whatever the target system gives.
bool HoldsWgs84Only(PointFileFormat format) noexcept;

// The format's name as its users know it: "GPX", "KML", "GeoJSON", "CSV",
// "OziExplorer".
QString FormatName(PointFileFormat format);

// An OziExplorer waypoint, track or route file: Windows-1251 as OziExplorer
// writes them, for a target of WGS-84 or the 1942 datum only.
bool IsOziFile(PointFileFormat format) noexcept;

// What the point files written take beside the run's settings.
struct FileWriting
{
    CsvGridColumns csvGrid = CsvGridColumns::NorthingEasting;
};

// The writers for the points of `format`: for Text the list, or with the Ozi
// notation and a geodetic target the waypoint file of these Ozi properties;
// else the GPX, KML, GeoJSON or CSV file, which takes no empty lines and no
// notation or layout of its own. OziTrack and OziRoute write a track or
// route file of a geodetic target, OziWaypoints a waypoint file whatever the
// notation.
std::shared_ptr<const PointWriterFactory> PointWriters(PointFileFormat format, WaypointSettings waypoints = {},
                                                       FileWriting files = {});

// What the settings' writers were made for: the list's when none were given.
PointFileFormat FormatOf(const ConversionSettings &settings);
WaypointSettings WaypointsOf(const ConversionSettings &settings);

// Why the settings cannot write their file format (a GPX of a target other
// than "WGS-84"), or empty when they can.
QString FileFormatProblem(const ConversionSettings &settings);

// The writer of a file format (none for Text and the OziExplorer files); `grid`: the target is a grid
// system, whose X and Y only a CSV takes.
std::unique_ptr<FileWriter> MakeFileWriter(PointFileFormat format, bool grid, FileRun run = {}, FileWriting files = {});

} // namespace kvadrel
