#pragma once

#include "formats/point_file_format.h"
#include "formats/reader_parts.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

namespace kvadrel::reader_parts {

// The first line of each OziExplorer file, up to its version.
inline constexpr QStringView kOziWaypointsLead = u"OziExplorer Waypoint File Version";
inline constexpr QStringView kOziTrackLead = u"OziExplorer Track Point File Version";
inline constexpr QStringView kOziRouteLead = u"OziExplorer Route File Version";

// The OziExplorer file a first line begins, if any.
std::optional<PointFileFormat> OziFormatOfFirstLine(QStringView line);

// The system a datum line names, by its position: "WGS 84" is WGS-84, and
// "Pulkovo 1942" with or without "(1)" or "(2)" the Krassovsky ellipsoid
// ("BLH(Kras)"); empty for any other.
std::optional<int> OziDatumSystem(QStringView line);

// A name field as written: the stand-in for a comma read back as one. The
// stand-in is also the capital "С" of Windows-1251, so only one that a
// capital cannot be is a comma: after a lower-case letter or a digit.
QString OziName(QStringView field);

// An OziExplorer waypoint file (.wpt), track (.plt) or route (.rte), `format`
// one of the three: the datum line settles the system, and each point
// becomes a line "Name;Lat;Long;H", H in metres (0 where the file has none).
std::unique_ptr<FormatReader> MakeOziReader(PointFileFormat format, PointSink &sink);

} // namespace kvadrel::reader_parts
