#pragma once

#include "formats/reader_parts.h"

#include <memory>

namespace kvadrel::reader_parts {

// KML: the Point geometries of placemarks, named as their placemark.
std::unique_ptr<FormatReader> MakeKmlReader(PointSink &sink);

} // namespace kvadrel::reader_parts
