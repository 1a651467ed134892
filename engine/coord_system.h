#pragma once

#include "geodesy/zones.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace kvadrel {

// The kind of a coordinate system.
enum class ProjType : int {
    None = 0,      // an empty record (a user system not yet given a type)
    LocalZone = 1, // a transverse Mercator zone with its own central meridian and false values
    Sk42Zone = 2,  // a 6-degree Gauss-Krueger zone of the 1942 system
    Geodetic = 3,  // latitude, longitude and height
};

// One coordinate system. Every member is 0 in an empty record.
struct CoordSystem
{
    double FalseNorth = 0; // false northing, metres: grid X = projected northing + FalseNorth
    double CMeridian = 0;  // longitude of the central meridian, arc seconds
    double FalseEast = 0;  // false easting, metres
    kvadrel::ProjType ProjType = kvadrel::ProjType::None;
    int Zone = 0;          // zone number, written in the millions of Y in the full notation
    int XOffset = 0;       // metres: the millions that the system's own X notation leaves out

    friend bool operator==(const CoordSystem &, const CoordSystem &) = default;
};

// A user-defined system: its name in the system lists and its record (whose
// XOffset is always 0).
struct UserSystem
{
    QString name;
    CoordSystem record;
};

// The two user systems of the system lists. The second can exist only after
// the first. Before any definition the lists end with " New..." at position
// 20; once the first exists, its name stands there and position 21 holds
// "New..." or the name of the second.
struct UserSystems
{
    std::optional<UserSystem> first;
    std::optional<UserSystem> second;
};

// Metres: the zone number of a grid system stands in the millions of Y.
using geodesy::kZoneMillions;
// Metres: the millions that the short X notation ("Краткий") leaves out.
inline constexpr int kShortXMillions = 6000000;

// Built-in systems take positions 0 to 19; 20 and 21 are the user systems.
inline constexpr int kBuiltinSystemCount = 20;
inline constexpr int kFirstUserPosition = 20;
inline constexpr int kSecondUserPosition = 21;
inline constexpr int kM64Position = 3;
inline constexpr int kKrassovskyPosition = 12;
inline constexpr int kWgs84Position = 13;

// The record for a list position; any position without a system (such as -1,
// or 21 before the first user system exists) gives an empty record.
CoordSystem SystemAt(int position, const UserSystems &users);

// The item text of a list position, exactly as the lists show it (with its
// leading blanks); empty for a position the lists do not hold.
QString SystemItemText(int position, const UserSystems &users);

// How many items the system lists hold: 21, or 22 once the first user system
// exists.
int SystemItemCount(const UserSystems &users);

// Whether the short and full X,Y notations are offered for a system at this
// list position: M64, the 1947 and 1953 systems and the user systems are read
// in their standard notation only; M64, the 1947 and 1953 systems are written
// in it only.
bool ShortAndFullIn(int position);
bool ShortAndFullOut(int position);

// The list position whose item text equals `text` after blanks at both ends of
// both are removed, among positions 0 to count - 1.
std::optional<int> FindSystem(QStringView text, const UserSystems &users);

} // namespace kvadrel
