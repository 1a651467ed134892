#pragma once

#include "formats/point_file_format.h"

#include <QString>

// Which file a Save writes, from the name and the filter chosen for it.

namespace kvadrel::ui {

// The format a file's extension names ("gpx", "kml", "geojson" or "json",
// "csv", OziExplorer's "plt" and "rte"), else the one of the filter it was chosen under; Text (the pane as
// it stands: a list or a waypoint file) for "txt", "wpt" and anything else.
PointFileFormat SavedFileFormat(const QString &path, const QString &filter);

} // namespace kvadrel::ui
