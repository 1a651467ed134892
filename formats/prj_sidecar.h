#pragma once

#include <QString>

#include <optional>

// The .prj beside a CSV: GDAL and QGIS read a layer's system from NAME.prj
// beside NAME.csv, and this program writes one there.

namespace kvadrel {

// The system the .prj beside `path` (its name with the suffix .prj in place
// of the last one) names, when it is the ESRI WKT of a system with an EPSG
// code; empty when there is none, it cannot be read, or it names another.
std::optional<int> SidecarSystem(const QString &path);

// The sidecar's system where it is of the CSV's kind, `grid`: a grid
// system for X and Y, a geodetic one for latitude and longitude. A .prj of
// the other kind is not the file's.
std::optional<int> SidecarOfKind(std::optional<int> sidecar, bool grid);

// The path of the .prj beside `path`.
QString SidecarPath(const QString &path);

} // namespace kvadrel
