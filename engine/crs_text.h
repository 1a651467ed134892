#pragma once

// The texts by which other programs know a system: its PROJ string (cs2cs,
// GDAL, QGIS), the +towgs84= of a datum set, and its ESRI WKT, the text of a
// shapefile's .prj that GDAL and QGIS read beside a CSV as well. Built from
// the systems' own records; nothing of PROJ is linked.

#include "engine/coord_system.h"
#include "engine/settings.h"
#include "geodesy/similarity.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace kvadrel {

// A set Krassovsky (or another datum) to WGS-84 as PROJ's +towgs84= takes
// it: translations in metres, rotations in arc seconds, the scale in ppm.
// PROJ reads the rotations in the position-vector convention, so the set's
// coordinate-frame rotations stand negated:
// "+towgs84=26.3,-132.6,-76.3,0.22,0.4,0.9,-0.12".
QString TowgsText(const geodesy::Similarity &coordinateFrame);

// The set by which a conversion takes the datum of the system at `position`
// to WGS-84: `listSet` (the set the run chose, Krassovsky to WGS-84) for the
// lists' items and the user systems of СК-42, and for every other datum
// GOST 32453-2017's two sets through ПЗ-90.11 as one (SumOfSets), as the
// conversion applies them; none for WGS-84.
std::optional<geodesy::Similarity> SetToWgs(int position, const CoordSystem &system,
                                            const geodesy::Similarity &listSet);

// The PROJ string of a system: "+proj=tmerc ..." for a grid, "+proj=longlat
// ..." for latitude and longitude, "+proj=geocent ..." for geocentric X, Y,
// Z, with the datum as "+towgs84=" of `toWgs` (or "+datum=WGS84" on WGS-84).
// A grid's northing is the program's X with XOffset added back, its easting
// the program's Y with the zone number in its millions, as the program
// writes them by default (PROJ's order is easting, northing, and longitude,
// latitude). Empty where no one definition serves: a system without a type,
// a zone of the 1942 kind numbered 0 (the zone of each point).
QString ProjStringOf(const CoordSystem &system, const std::optional<geodesy::Similarity> &toWgs);

// The PROJ string of the system at `position` with the user systems, its
// datum by SetToWgs.
QString ProjString(int position, const UserSystems &users, const geodesy::Similarity &listSet);

// The ESRI WKT (WKT1, as a shapefile's .prj holds it, no line end) of a
// system of a datum EPSG knows: a geographic system, or a Gauss-Krueger zone
// of СК-42, СК-95 or ГСК-2011 (their 3-degree zones too), named as ESRI
// names them so that GDAL takes it for its EPSG code. Empty for the others:
// geocentric systems (ESRI's WKT has none) and the local zones.
QString EsriWktOf(const CoordSystem &system);

// The ESRI WKT of the system at `position`, empty where the system has no
// EPSG code or the WKT none (EsriWktOf).
QString EsriWkt(int position);

// The system whose ESRI WKT (EsriWkt) the text is, blanks at its ends
// aside: a .prj this program or GDAL wrote names it so.
std::optional<int> SystemOfEsriWkt(QStringView wkt);

// Whether a file's X and Y written in `notation` are the numbers of the
// system's EPSG definition (and of EsriWktOf): latitude and longitude
// always, a zone's grid in the full notation only, the zone number in the
// millions of Y.
bool InEpsgNotation(const CoordSystem &system, XYNotation notation) noexcept;

} // namespace kvadrel
