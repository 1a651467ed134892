#pragma once

#include "formats/reader_parts.h"

#include <memory>

namespace kvadrel::point_file_parts {

// GeoJSON: its Point and MultiPoint geometries, a FeatureCollection read a
// feature at a time.
std::unique_ptr<FormatReader> MakeGeoJsonReader(PointSink &sink);

} // namespace kvadrel::point_file_parts
