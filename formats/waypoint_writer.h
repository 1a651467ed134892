#pragma once

#include "engine/point_writer.h"
#include "engine/text_buffer.h"

#include <QString>
#include <QStringView>

// OziExplorer waypoint files (text format version 1.1): a header of four
// lines, then one comma-separated record a point, every blank of the fixed
// fields as the format's readers expect them.

namespace kvadrel {

// The label placements of the Ozi properties; any other value is a text the
// user typed and is written as it stands.
enum class LabelMode : int {
    Above = 0,      // "Над точкой"
    Below = 1,      // "Под точкой"
    Right = 2,      // "Справа"
    Left = 3,       // "Слева"
    BelowAbove = 4, // "Снизу-сверху": 0, 1, 0, 1, ...
    RightLeft = 5,  // "Справа-слева": 2, 3, 2, 3, ...
    Cycle = 6,      // "Циклично": 0, 1, 2, 3, 0, ...
    Random = 7,     // "Произвольно": 0 to 3 at random
};

// A 24-bit linear congruential generator with a fixed start, so that every
// start of the program gives the same sequence of random placements.
struct PlacementRandom
{
    static constexpr quint32 kStart = 327680;
    quint32 state = kStart;

    double next() noexcept; // uniform in [0, 1)
};

// What the Ozi properties hold.
struct WaypointSettings
{
    qint32 backgroundColour = 65535; // 0x00BBGGRR; yellow
    int placement = 0;               // a LabelMode, or -1 for a typed text
    QString fontSize = QStringLiteral("  8");
    bool transliterate = false;      // spell names in Latin letters
    // The name of a track or route file's one track or route (the input's
    // file name); empty: kOziDefaultTrackName.
    QString trackName{};
};

// The track's or route's name where the input has no file name (typed, or
// standard input).
inline constexpr QStringView kOziDefaultTrackName = u"Kvadrel";

// The datums a waypoint file can name on its second line, in the format's
// own words.
enum class WaypointDatum {
    Wgs84,      // "WGS 84"
    Pulkovo1942 // "Pulkovo 1942 (1)": the Krassovsky ellipsoid of the 1942 system
};

// The four header lines; the second names the datum of the coordinates that
// follow, so that readers place the points where they are.
void AppendWaypointHeader(TextBuffer &out, WaypointDatum datum);

// The datum line of every OziExplorer file, without its line end.
QStringView OziDatumLine(WaypointDatum datum) noexcept;

// The datum an OziExplorer file of the target names: СК-42 for
// "BLH(Kras)", else WGS-84.
WaypointDatum OziDatumOf(int target) noexcept;

// Why an OziExplorer file (`what`: "путевых точек", "трека", "маршрута")
// cannot hold the target's points, or empty: it names its datum, and
// OziExplorer's list has СК-42 ("Pulkovo 1942") and WGS-84 of the program's
// systems only.
QString OziDatumProblem(QStringView what, const ConversionSettings &settings);

// Commas are not allowed in the format's text fields; character 209 stands for
// one, and the format's readers turn it back into a comma. In a
// Windows-1251 file, the code page of OziExplorer files, byte 209 is "С".
inline constexpr QChar kOziCommaStandIn = u'\u0421';

// A text field of an OziExplorer record: a comma, which would end the field,
// written as the format's stand-in for one.
void AppendOziText(TextBuffer &out, QStringView text);

// Heights of OziExplorer files are in feet, and -777 stands for none.
inline constexpr double kMetresPerFoot = 0.3048; // the international foot
inline constexpr double kOziNoAltitude = -777;   // feet

// The fixed part of every record, from the date to the description.
QString OziTail(qint32 backgroundColour);

// The pointer direction of the record for the point that follows `pointCount`
// converted points.
int LabelPlacement(int mode, qint64 pointCount, PlacementRandom &random);

// One record: number, name (or the number again when there is none),
// latitude and longitude in decimal degrees (packed DMS in), always with ".".
void AppendWaypoint(TextBuffer &out, qint64 pointCount, QStringView name, double latitude,
                    double longitude, const WaypointSettings &settings, QStringView tail,
                    PlacementRandom &random);

// The waypoint file as a PointWriter, for a geodetic target: the header
// naming the datum, a record a point numbered from the first of the whole
// output, a line for every line read as the list keeps them. OziExplorer's
// list has СК-42 ("Pulkovo 1942") and WGS-84 of the program's datums only.
// The random placements go on from where `settings.carry` says.
std::unique_ptr<PointWriter> MakeWaypointWriter(const ConversionSettings &settings, WaypointSettings waypoints);

} // namespace kvadrel
