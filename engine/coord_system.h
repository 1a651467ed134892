#pragma once

#include "geodesy/zones.h"

#include <QString>
#include <QStringView>

#include <QList>

#include <optional>

namespace kvadrel {

// The kind of a coordinate system.
enum class ProjType : int {
    None = 0,      // an empty record (a user system not yet given a type)
    LocalZone = 1, // a transverse Mercator zone with its own central meridian and false values
    Sk42Zone = 2,  // a 6-degree Gauss-Krueger zone of the 1942 system
    Geodetic = 3,  // latitude, longitude and height
    TmZone = 4,    // a Gauss-Krueger zone of a state system of today on its datum's ellipsoid
    Geocentric = 5, // geocentric X, Y, Z, metres
};

// The geodetic datum a system's coordinates belong to. Every system of the
// 1942 family (its zones, the 1963, 1947 and 1953 systems, M64, "BLH(Kras)"
// and the user systems) stands on СК-42.
enum class Datum : int { Sk42, Wgs84, Sk95, Gsk2011, Pz90 };

// One coordinate system. Every member is 0 in an empty record.
struct CoordSystem
{
    double FalseNorth = 0; // false northing, metres: grid X = projected northing + FalseNorth
    double CMeridian = 0;  // longitude of the central meridian, arc seconds
    double FalseEast = 0;  // false easting, metres
    kvadrel::ProjType ProjType = kvadrel::ProjType::None;
    int Zone = 0;          // zone number, written in the millions of Y in the full notation
    int XOffset = 0;       // metres: the millions that the system's own X notation leaves out
    kvadrel::Datum Datum = kvadrel::Datum::Sk42;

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
inline constexpr int kFirst42ZonePosition = 7; // "42(zone4)"
inline constexpr int kLast42ZonePosition = 11;  // "42(zone8)"
inline constexpr int kKrassovskyPosition = 12;
inline constexpr int kWgs84Position = 13;

// The systems beyond the lists' items, which the chooser of every system
// offers: the other zones of СК-42, СК-95, ГСК-2011 and ПЗ-90.11 and the
// geocentric systems. Their positions start at kCatalogueFirst, far from the
// items' positions, and keep their order from one version to the next.
inline constexpr int kCatalogueFirst = 100;
int CatalogueCount() noexcept;
bool IsCataloguePosition(int position) noexcept;

// The record for a list position; any position without a system (such as -1,
// or 21 before the first user system exists) gives an empty record.
CoordSystem SystemAt(int position, const UserSystems &users);

// The item text of a list position, exactly as the lists show it (with its
// leading blanks); empty for a position the lists do not hold.
QString SystemItemText(int position, const UserSystems &users);

// A system's name in ASCII letters, which the command line takes beside its
// item text ("GSK(zone14)" for "ГСК(zone14)"); the item text trimmed where
// it has no other letters.
QString SystemAsciiName(int position, const UserSystems &users);

// The EPSG code of a system, or 0 where it has none.
int SystemEpsgCode(int position) noexcept;

// The position of a system by its EPSG code.
std::optional<int> SystemOfEpsgCode(int code) noexcept;

// Every system, as the chooser of systems shows it: the list items (the user
// systems that exist among them), then the catalogue.
struct KnownSystem
{
    int position = 0;
    QString name;  // the item text trimmed
    QString ascii; // SystemAsciiName
    int epsg = 0;  // 0: none
    int zone = 0;  // the zone number written in Y, 0 for none
};
QList<KnownSystem> AllSystems(const UserSystems &users);

// How many items the system lists hold: 21, or 22 once the first user system
// exists.
int SystemItemCount(const UserSystems &users);

// Whether the short and full X,Y notations are offered for a system at this
// list position: M64, the 1947 and 1953 systems and the user systems are read
// in their standard notation only; M64, the 1947 and 1953 systems are written
// in it only. The catalogue's zones take all three notations both ways, its
// geocentric systems only the standard one.
bool ShortAndFullIn(int position);
bool ShortAndFullOut(int position);

// The list position whose item text equals `text` after blanks at both ends of
// both are removed, among positions 0 to count - 1; then the catalogue
// system of that item text or ASCII name, letter case aside; then "EPSG:N"
// (or "epsg:N") of a system with that code.
std::optional<int> FindSystem(QStringView text, const UserSystems &users);

} // namespace kvadrel
