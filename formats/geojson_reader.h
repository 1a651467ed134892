#pragma once

#include "formats/reader_parts.h"

#include <memory>

namespace kvadrel::reader_parts {

// GeoJSON: its Point and MultiPoint geometries, a FeatureCollection read a
// feature at a time.
std::unique_ptr<FormatReader> MakeGeoJsonReader(PointSink &sink);

} // namespace kvadrel::reader_parts
