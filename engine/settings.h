#pragma once

#include "engine/coord_system.h"
#include "engine/waypoints.h"
#include "formats/point_file_format.h"
#include "geodesy/similarity.h"
#include "text/numbers.h"
#include "text/outcome.h"
#include "text/quoted.h"

#include <QString>

namespace kvadrel {

// The layouts of a point line: the positions of the layout lists.
enum class Layout : int {
    XYH = 0,     // " X; Y; H" (geodetic: "Lat; Long; H")
    NameXYH = 1, // " Name; X;Y;H" ("Name;Lat;Long;H")
    XY = 2,      // " X; Y" ("Lat; Long")
};

// Notations of X and Y: "Стандартный", "Полный" (the zone number in the
// millions of Y), "Краткий" (X without its millions).
enum class XYNotation { Standard, Full, Short };

// Notations of latitude and longitude read: "gg.ggggggggg", "gg.mmssssss",
// "gg°mm'ss.ssss", "Ashtech Report", "Trimble Report".
enum class AnglesIn { Degrees, PackedDms, Dms, Ashtech, Trimble };

// Notations of latitude and longitude written: "gg.ggg (for ArcView)",
// "gg.mmssssss", "gg°mm'ss.ssss", "Format OziExplorer".
enum class AnglesOut { Degrees, PackedDms, Dms, Ozi };

// The empty lines to write after every point, read from the text typed for
// them; a text that is no number is the reason a conversion stops at its
// first point.
inline Outcome<double> ExtraLinesCount(QStringView typed, QChar decimal)
{
    if (const std::optional<double> count = ReadNumber(typed, decimal))
        return *count;
    return Outcome<double>::failure(QStringLiteral("число пустых строк ") + Quoted(typed)
                                    + QStringLiteral(" не является числом"));
}

// Everything a conversion reads from the window, taken when it starts.
struct ConversionSettings
{
    int source = 0; // list positions of the source and target systems
    int target = 0;
    Layout layoutIn = Layout::XYH;
    Layout layoutOut = Layout::XYH;
    XYNotation xyIn = XYNotation::Standard;
    XYNotation xyOut = XYNotation::Full;
    AnglesIn anglesIn = AnglesIn::Dms;
    AnglesOut anglesOut = AnglesOut::Dms;
    Outcome<double> extraLines = 0.0;         // empty lines after every point (ExtraLinesCount)
    QChar decimal = kPoint;                   // the decimal separator in use
    UserSystems users;
    WaypointSettings waypoints;               // the Ozi properties
    PlacementRandom random;                   // where the random placements go on from
    bool recordPointLines = false;            // for tasks that read the output back
    bool recordSketch = false;                // the points' places for the Схема window (ConversionResult::sketch)
    // The file the points go into: the list (Text, or a waypoint file with
    // the Ozi notation), or GPX, KML, GeoJSON or CSV, which take no empty
    // lines and no notation or layout of their own.
    PointFileFormat fileFormat = PointFileFormat::Text;
    // The lines are a GPX, KML, GeoJSON or CSV file's points
    // (PointFileReader), every one a point: X = 0 and Y = 0 is a point
    // there, while in a typed list it is a line without one.
    bool pointFileLines = false;
    // The datum shift's seven parameters, Krassovsky to WGS-84 (the way back
    // takes them negated): the set chosen (DatumSet), or the user's own.
    geodesy::Similarity datum = geodesy::kKrassovskyToWgs;
    // A list item of СК-42 and "WGS-84" go through ПЗ-90.11 by the sets of
    // GOST 32453-2017, as every other pair of two datums does (DatumSet::Gost).
    bool gostDatum = false;
};

} // namespace kvadrel
