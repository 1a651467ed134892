#pragma once

// The kinds of file points come in and go out as.
namespace kvadrel {

enum class PointFileFormat {
    Text,    // a point list, one point a line
    Gpx,     // GPX 1.0 or 1.1: waypoints, route points and track points
    Kml,     // KML 2.2: the points of placemarks
    GeoJson, // RFC 7946: Point (and MultiPoint) geometries
    Csv,     // a header line naming the columns, then one point a row
    OziWaypoints, // OziExplorer waypoint file (.wpt, version 1.1)
    OziTrack,     // OziExplorer track point file (.plt, version 2.1)
    OziRoute,     // OziExplorer route file (.rte, version 1.0)
};

} // namespace kvadrel
