#pragma once

#include "formats/point_file_format.h"
#include "formats/point_file_reader.h"

#include <QByteArrayView>

#include <optional>

namespace kvadrel {

// What a file holds, judged by its content from its first bytes (after a
// byte-order mark and white space): "<" and a root element gpx or kml, "{"
// or RS for GeoJSON (a sequence of it too), a first line that names the
// columns of a point CSV or begins an OziExplorer waypoint, track or route
// file; anything else is a point list. Empty while `complete` is false and
// the bytes seen do not decide yet (the root element or the first line not
// yet whole); past 64 KiB they decide.
// The columns of a CSV are its own titles, or those `csv` chooses.
std::optional<PointFileFormat> DetectPointFileFormat(QByteArrayView head, bool complete, const CsvReading &csv = {});

} // namespace kvadrel
