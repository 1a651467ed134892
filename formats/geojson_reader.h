#pragma once

#include "formats/reader_parts.h"

#include <QJsonValue>

#include <memory>
#include <optional>

namespace kvadrel::reader_parts {

// GeoJSON: its Point and MultiPoint geometries, a FeatureCollection read a
// feature at a time, a GeoJSON text sequence (RFC 8142, its records led by
// RS or not) a record at a time.
std::unique_ptr<FormatReader> MakeGeoJsonReader(PointSink &sink);

// What a GeoJSON "crs" member names.
struct GeoJsonCrs
{
    std::optional<int> system; // a system of the program, by its position; empty for WGS-84
    QString unknown;           // the name of a system the program does not know; empty when it knows it
};

// The system of a "crs" member: none, null, CRS84, EPSG:4326 and 4979 are
// WGS-84; a name "urn:ogc:def:crs:EPSG::N", "EPSG:N" or
// "http://www.opengis.net/def/crs/EPSG/0/N", or the old {"type":"EPSG",
// "properties":{"code":N}}, is the system of EPSG code N where the program
// has one. Anything else is unknown, named by its name, link or JSON text.
GeoJsonCrs ReadGeoJsonCrs(const QJsonValue &crs);

} // namespace kvadrel::reader_parts
