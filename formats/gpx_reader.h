#pragma once

#include "formats/reader_parts.h"

#include <memory>

namespace kvadrel::reader_parts {

// GPX: the points of wpt, rtept and trkpt, each its attributes lat and lon
// and its own name and ele.
std::unique_ptr<FormatReader> MakeGpxReader(PointSink &sink);

} // namespace kvadrel::reader_parts
