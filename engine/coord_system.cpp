/*
 * Turns a position number into a coordinate system's record, display name and EPSG code, and finds
 * the position again from a text or a code. A position belongs to the fixed table of built-in
 * systems, to one of two user slots, or to a catalogue built at compile time. A catalogue item
 * holds just a family and a zone; its record, names and code are derived on request by one switch
 * each, so a new family needs a case in all three. The searches by text and by code run through
 * the forward lookups, so the two directions agree. Nothing here is kept between calls: the user
 * systems come in with the call.
 */
#include "engine/coord_system.h"

#include "text/line_reader.h"

#include "geodesy/zones.h"

#include <array>
#include <cmath>

namespace kvadrel {

namespace {

// One row of the fixed table; the row's index in the table is its position number.
struct BuiltinSystem
{
    // Kept with its leading blanks, as in "  47(1)", which are part of the list text; comparisons
    // and ASCII names trim them first.
    const char16_t *itemText;
    CoordSystem record;
};

constexpr ProjType kLocal = ProjType::LocalZone;
constexpr ProjType kSk42 = ProjType::Sk42Zone;
constexpr ProjType kGeo = ProjType::Geodetic;

// Central meridians in arc seconds (21600" = 6 degrees). The 1947 and 1953
// systems leave the millions of X out of their notation (XOffset).
const std::array<BuiltinSystem, kBuiltinSystemCount> kBuiltins = {{
    //                 FalseNorth   CMeridian   FalseEast  ProjType Zone XOffset
    {u"63 (C2)",   {-11057.63,   100620, 250000,   kLocal, 2, 0}},       // 27°57'
    {u"63 (C3)",   {-11057.63,   111420, 250000,   kLocal, 3, 0}},       // 30°57'
    {u"63 (C4)",   {-11057.63,   122220, 250000,   kLocal, 4, 0}},       // 33°57'
    {u"M64",       {-6552810,    108000, 95942.17, kLocal, 0, 0}},       // 30°00'
    {u"63 (P1)",   {-12900.563,  116940, 250000,   kLocal, 1, 0}},       // 32°29'
    {u"63 (P2)",   {-12900.563,  127740, 250000,   kLocal, 2, 0}},       // 35°29'
    {u"63 (P3)",   {-12900.563,  138540, 250000,   kLocal, 3, 0}},       // 38°29'
    {u"42(zone4)", {0,           75600,  500000,   kSk42,  4, 0}},       // 21°
    {u"42(zone5)", {0,           97200,  500000,   kSk42,  5, 0}},       // 27°
    {u"42(zone6)", {0,           118800, 500000,   kSk42,  6, 0}},       // 33°
    {u"42(zone7)", {0,           140400, 500000,   kSk42,  7, 0}},       // 39°
    {u"42(zone8)", {0,           162000, 500000,   kSk42,  8, 0}},       // 45°
    // The geodetic entries' false easting is that of the 6-degree zone
    // through which a geodetic point travels to a local zone.
    {u"BLH(Kras)", {0,           0,      500000,   kGeo,   0, 0}},
    {u"WGS-84",    {0,           0,      500000,   kGeo,   0, 0}},
    {u"  47(1)",   {-11057.63,   100620, 250000,   kLocal, 1, 6200000}}, // 27°57'
    {u"  47(2)",   {-11057.63,   111420, 250000,   kLocal, 2, 6200000}}, // 30°57'
    {u"  47(3)",   {-11057.63,   122220, 250000,   kLocal, 3, 6200000}}, // 33°57'
    {u"  53(1)",   {-12900.563,  106140, 250000,   kLocal, 1, 5900000}}, // 29°29'
    {u"  53(2)",   {-12900.563,  116940, 250000,   kLocal, 2, 5900000}}, // 32°29'
    {u"  53(3)",   {-12900.563,  127740, 250000,   kLocal, 3, 5900000}}, // 35°29'
}};

// The families of the catalogue, in its order.
enum class Family { Sk42Zone, Sk95Geodetic, Sk95Zone, GskGeodetic, GskZone, Gsk3Zone, PzGeodetic, WgsXyz, PzXyz,
                    GskXyz };

// The zone stays 0 for the families that have no zones: the geodetic and the geocentric ones.
struct CatalogueItem
{
    Family family;
    int zone = 0;
};

// The zones of СК-42 other than the lists' zones 4 to 8, and those of the
// state systems of today: 6-degree zones 4 to 32 of СК-95 and ГСК-2011 and
// ГСК-2011's 3-degree zones 7 to 64.
constexpr int kFirstSk42Zone = 2;
// Shared by the 6-degree zones of all three families, so a change here resizes each of them.
constexpr int kLastZone = 32;
// Zones 4 to 8 of the 42 family already have positions in the fixed table, and the catalogue skips
// them so that each zone has one position. This constant also anchors the EPSG codes of those
// table rows.
constexpr int kFirstListedZone = 4;
constexpr int kLastListedZone = 8;
constexpr int kFirstZone = 4;
constexpr int kFirst3DegreeZone = 7;
constexpr int kLast3DegreeZone = 64;

// In the order of the families: 31 - 5 + 1 = 27, then 29 + 1 + 29 + 58 = 117, then 1 + 3 = 4,
// which makes 148 items. It must match what MakeCatalogue writes.
constexpr int kCatalogueSize = (kLastZone - kFirstSk42Zone + 1) - (kLastListedZone - kFirstListedZone + 1) + 1
    + (kLastZone - kFirstZone + 1) + 1 + (kLastZone - kFirstZone + 1) + (kLast3DegreeZone - kFirst3DegreeZone + 1)
    + 1 + 3;

// The order of the writes fixes the position numbers: an item's position is kCatalogueFirst plus
// its index. An item put in the middle moves all those after it to other numbers, while one added
// at the end moves none.
constexpr std::array<CatalogueItem, kCatalogueSize> MakeCatalogue()
{
    // Value-initialized, as a constexpr function needs. If kCatalogueSize were larger than the
    // number of items written, the rest would stay as zone 0 of the first family, with no error.
    std::array<CatalogueItem, kCatalogueSize> items{};
    std::size_t i = 0;
    for (int zone = kFirstSk42Zone; zone <= kLastZone; ++zone) {
        // Zones 2 and 3 take indexes 0 and 1, and zone 9 follows at index 2; zone 32 lands at
        // index 25.
        if (zone < kFirstListedZone || zone > kLastListedZone)
            items[i++] = {Family::Sk42Zone, zone};
    }
    items[i++] = {Family::Sk95Geodetic};
    for (int zone = kFirstZone; zone <= kLastZone; ++zone)
        items[i++] = {Family::Sk95Zone, zone};
    items[i++] = {Family::GskGeodetic};
    for (int zone = kFirstZone; zone <= kLastZone; ++zone)
        items[i++] = {Family::GskZone, zone};
    for (int zone = kFirst3DegreeZone; zone <= kLast3DegreeZone; ++zone)
        items[i++] = {Family::Gsk3Zone, zone};
    items[i++] = {Family::PzGeodetic};
    items[i++] = {Family::WgsXyz};
    items[i++] = {Family::PzXyz};
    items[i++] = {Family::GskXyz};
    return items;
}

// Being constexpr, the build runs in the compiler, where a write past the end of the array is a
// compile error.
constexpr std::array<CatalogueItem, kCatalogueSize> kCatalogue = MakeCatalogue();

std::optional<CatalogueItem> CatalogueAt(int position)
{
    if (!IsCataloguePosition(position))
        return std::nullopt;
    // The range check above keeps the difference from going negative before it becomes an unsigned
    // index.
    return kCatalogue[std::size_t(position - kCatalogueFirst)];
}

// The false easting of a 3-degree zone, without the zone's millions.
constexpr double k3DegreeFalseEasting = 250000; // metres
constexpr double k3DegreeZoneWidth = 3;         // degrees: zone n's central meridian is at 3n°

// A central meridian within ±180°, arc seconds: zone 31's 183° is -177°.
double SecondsWithinHalfTurn(double degrees)
{
    // The remainder picks the nearest whole number of turns, so 183° gives -177° and -637200",
    // while 177° is left as it is.
    return std::remainder(degrees, geodesy::kFullTurn) * geodesy::kSecondsPerDegree;
}

// Derives the record from the family and the zone alone. The initializers go by the field order of
// CoordSystem, the same as the table's columns, with the datum as a seventh value.
CoordSystem CatalogueRecord(const CatalogueItem &item)
{
    using geodesy::kSecondsPerDegree;
    // Worked out for every item but used by the 6-degree families only; for the others, 3-degree
    // zones included, the value is ignored.
    const double gk = geodesy::ZoneMeridian(item.zone);
    switch (item.family) {
    // The meridian is not brought within half a turn here: zone 31 keeps 183°, that is 658800",
    // where the 95 family stores -637200" for the same zone.
    case Family::Sk42Zone:
        // As the lists' zones: the meridian as 6n - 3 degrees.
        return {0, gk * kSecondsPerDegree, geodesy::kZoneFalseEasting, ProjType::Sk42Zone, item.zone, 0, Datum::Sk42};
    case Family::Sk95Zone:
        return {0, SecondsWithinHalfTurn(gk), geodesy::kZoneFalseEasting, ProjType::TmZone, item.zone, 0, Datum::Sk95};
    case Family::GskZone:
        return {0, SecondsWithinHalfTurn(gk), geodesy::kZoneFalseEasting, ProjType::TmZone, item.zone, 0,
                Datum::Gsk2011};
    // The meridian is three times the zone number: zone 7 lies at 21°, and zone 64 at 192°, stored
    // as -168° or -604800".
    case Family::Gsk3Zone:
        return {0, SecondsWithinHalfTurn(item.zone * k3DegreeZoneWidth), k3DegreeFalseEasting, ProjType::TmZone,
                item.zone, 0, Datum::Gsk2011};
    // A geodetic record has no meridian of its own, but carries the 6-degree zones' false easting,
    // as the table's geodetic rows do.
    case Family::Sk95Geodetic:
        return {0, 0, geodesy::kZoneFalseEasting, ProjType::Geodetic, 0, 0, Datum::Sk95};
    case Family::GskGeodetic:
        return {0, 0, geodesy::kZoneFalseEasting, ProjType::Geodetic, 0, 0, Datum::Gsk2011};
    case Family::PzGeodetic:
        return {0, 0, geodesy::kZoneFalseEasting, ProjType::Geodetic, 0, 0, Datum::Pz90};
    case Family::WgsXyz:
        return {0, 0, 0, ProjType::Geocentric, 0, 0, Datum::Wgs84};
    case Family::PzXyz:
        return {0, 0, 0, ProjType::Geocentric, 0, 0, Datum::Pz90};
    case Family::GskXyz:
        return {0, 0, 0, ProjType::Geocentric, 0, 0, Datum::Gsk2011};
    }
    // Reached by none of the enumerators, each of which returns above.
    return {};
}

// The name is the one shown and may hold Cyrillic letters or a degree sign; the second is its
// plain ASCII form. FindSystem accepts either.
struct CatalogueNames
{
    QString name;
    QString ascii;
};

CatalogueNames NamesOf(const CatalogueItem &item)
{
    // Gives the form of the table's own zone names: "42" and zone 9 make "42(zone9)". The number
    // is put into the suffix before the two are joined, so the family's text is never searched for
    // a place marker.
    const auto zoned = [&item](QStringView family) {
        return family.toString() + QStringLiteral("(zone%1)").arg(item.zone);
    };
    switch (item.family) {
    case Family::Sk42Zone:
        return {zoned(u"42"), zoned(u"42")};
    case Family::Sk95Zone:
        return {zoned(u"95"), zoned(u"95")};
    case Family::GskZone:
        return {zoned(u"ГСК"), zoned(u"GSK")};
    // The "3°" keeps these apart from the 6-degree zones of the same number: zone 7 has its
    // meridian at 21° here and at 39° there.
    case Family::Gsk3Zone:
        return {zoned(u"ГСК 3°"), zoned(u"GSK3")};
    case Family::Sk95Geodetic:
        return {QStringLiteral("BLH(СК-95)"), QStringLiteral("BLH(SK-95)")};
    case Family::GskGeodetic:
        return {QStringLiteral("BLH(ГСК-2011)"), QStringLiteral("BLH(GSK-2011)")};
    case Family::PzGeodetic:
        return {QStringLiteral("BLH(ПЗ-90.11)"), QStringLiteral("BLH(PZ-90.11)")};
    case Family::WgsXyz:
        return {QStringLiteral("XYZ(WGS-84)"), QStringLiteral("XYZ(WGS-84)")};
    case Family::PzXyz:
        return {QStringLiteral("XYZ(ПЗ-90.11)"), QStringLiteral("XYZ(PZ-90.11)")};
    case Family::GskXyz:
        return {QStringLiteral("XYZ(ГСК-2011)"), QStringLiteral("XYZ(GSK-2011)")};
    }
    return {};
}

// EPSG's codes of the families: the zones' codes are the base plus the zone.
constexpr int kSk42ZoneCodes = 28400;   // EPSG:28402-28432, Pulkovo 1942 / Gauss-Kruger zone n
constexpr int kSk95ZoneCodes = 20000;   // EPSG:20004-20032, Pulkovo 1995 / Gauss-Kruger zone n
constexpr int kGskZoneCodes = 20900;    // EPSG:20904-20932, GSK-2011 / Gauss-Kruger zone n
constexpr int kGsk3ZoneCodes = 21200;   // EPSG:21207-21264, GSK-2011 / Gauss-Kruger 3-degree CM n
constexpr int kSk42GeodeticCode = 4284; // Pulkovo 1942
constexpr int kWgsGeodeticCode = 4326;  // WGS 84

// The zone families add the zone to their base: zone 9 of the 42 family gives 28409, and 3-degree
// zone 64 gives 21264.
int CatalogueCode(const CatalogueItem &item)
{
    switch (item.family) {
    case Family::Sk42Zone: return kSk42ZoneCodes + item.zone;
    case Family::Sk95Zone: return kSk95ZoneCodes + item.zone;
    case Family::GskZone: return kGskZoneCodes + item.zone;
    case Family::Gsk3Zone: return kGsk3ZoneCodes + item.zone;
    case Family::Sk95Geodetic: return 4200; // Pulkovo 1995
    case Family::GskGeodetic: return 7683;  // GSK-2011
    case Family::PzGeodetic: return 9475;   // PZ-90.11
    case Family::WgsXyz: return 4978;       // WGS 84, geocentric
    case Family::PzXyz: return 7679;        // PZ-90.11, geocentric
    case Family::GskXyz: return 7681;       // GSK-2011, geocentric
    }
    return 0;
}

// Returns a pointer into the caller's `users`, valid only as long as that object is, or null for a
// slot not in use.
const UserSystem *UserAt(int position, const UserSystems &users)
{
    if (position == kFirstUserPosition && users.first)
        return &*users.first;
    // The second slot counts only when the first is filled, the same rule by which SystemItemCount
    // makes the list one item longer.
    if (position == kSecondUserPosition && users.first && users.second)
        return &*users.second;
    return nullptr;
}

} // namespace

int CatalogueCount() noexcept { return kCatalogueSize; }

bool IsCataloguePosition(int position) noexcept
{
    return position >= kCatalogueFirst && position < kCatalogueFirst + kCatalogueSize;
}

// A position that names no system, such as a free user slot, gives a default record; AllSystems
// relies on this to leave such slots out.
CoordSystem SystemAt(int position, const UserSystems &users)
{
    if (position >= 0 && position < kBuiltinSystemCount) {
        CoordSystem record = kBuiltins[position].record;
        // The table's rows give no datum and so keep CoordSystem's default; this is the one row
        // that needs another.
        if (position == kWgs84Position)
            record.Datum = Datum::Wgs84;
        return record;
    }
    if (const std::optional<CatalogueItem> item = CatalogueAt(position))
        return CatalogueRecord(*item);
    if (const UserSystem *user = UserAt(position, users)) {
        CoordSystem record = user->record;
        // Whatever offset the user's record holds is dropped from the copy, so only rows of the
        // fixed table can have one other than 0.
        record.XOffset = 0;
        return record;
    }
    return {};
}

// The text as the list shows it, leading blanks included. A free user slot gives its "New..."
// entry, and a position outside the list and the catalogue gives an empty string.
QString SystemItemText(int position, const UserSystems &users)
{
    if (position >= 0 && position < kBuiltinSystemCount)
        return QString::fromUtf16(kBuiltins[position].itemText);
    if (const std::optional<CatalogueItem> item = CatalogueAt(position))
        return NamesOf(*item).name;
    if (const UserSystem *user = UserAt(position, users))
        return user->name;
    // Reached only when there is no first user system, since UserAt would have found it.
    if (position == kFirstUserPosition)
        return QStringLiteral(" New...");
    if (position == kSecondUserPosition && users.first)
        return QStringLiteral("New...");
    return {};
}

// Counts the list alone, not the catalogue: the first user slot is there even when free, and the
// second appears once the first is filled.
int SystemItemCount(const UserSystems &users)
{
    return users.first ? kSecondUserPosition + 1 : kFirstUserPosition + 1;
}

QString SystemAsciiName(int position, const UserSystems &users)
{
    if (const std::optional<CatalogueItem> item = CatalogueAt(position))
        return NamesOf(*item).ascii;
    return TrimBlanks(SystemItemText(position, users)).toString();
}

// Returns 0 for a system without a code here, such as the local zones, M64 and the user systems.
int SystemEpsgCode(int position) noexcept
{
    // The table's five zones lie in a row, so the distance from the first gives the zone: two
    // places on is zone 6, code 28406.
    if (position >= kFirst42ZonePosition && position <= kLast42ZonePosition)
        return kSk42ZoneCodes + kFirstListedZone + (position - kFirst42ZonePosition);
    if (position == kKrassovskyPosition)
        return kSk42GeodeticCode;
    if (position == kWgs84Position)
        return kWgsGeodeticCode;
    if (const std::optional<CatalogueItem> item = CatalogueAt(position))
        return CatalogueCode(*item);
    return 0;
}

// Searches the fixed table and then the catalogue, but no user systems. The code must be positive:
// 0 is what SystemEpsgCode returns for a system without one, so it would match the first of those.
std::optional<int> SystemOfEpsgCode(int code) noexcept
{
    for (int position = 0; position < kBuiltinSystemCount; ++position) {
        if (SystemEpsgCode(position) == code)
            return position;
    }
    for (int position = kCatalogueFirst; position < kCatalogueFirst + kCatalogueSize; ++position) {
        if (SystemEpsgCode(position) == code)
            return position;
    }
    return std::nullopt;
}

// Lists the systems in position order within each group, the list first and the catalogue after
// it.
QList<KnownSystem> AllSystems(const UserSystems &users)
{
    QList<KnownSystem> entries;
    const auto add = [&](int position) {
        const CoordSystem record = SystemAt(position, users);
        // Only a projected system reports its zone. The table's and the catalogue's other records
        // hold zone 0 anyway, so the test matters for a user's record.
        const bool zoneInY = record.ProjType != ProjType::Geodetic && record.ProjType != ProjType::Geocentric;
        entries.append({position, TrimBlanks(SystemItemText(position, users)).toString(),
                        SystemAsciiName(position, users), SystemEpsgCode(position), zoneInY ? record.Zone : 0});
    };
    for (int position = 0; position < SystemItemCount(users); ++position) {
        // Built-in rows are always taken; a user slot is taken only if its record differs from the
        // default one, which drops the "New..." entries.
        if (position < kBuiltinSystemCount || SystemAt(position, users) != CoordSystem{})
            add(position);
    }
    for (int position = kCatalogueFirst; position < kCatalogueFirst + kCatalogueSize; ++position)
        add(position);
    return entries;
}

// Catalogue systems qualify unless geocentric, and their records do not depend on the user
// systems, so an empty set will do. In the list, the rows after WGS-84 (the 47 and 53 systems) and
// the user slots do not qualify, nor does M64.
bool ShortAndFullIn(int position)
{
    if (IsCataloguePosition(position))
        return SystemAt(position, {}).ProjType != ProjType::Geocentric;
    return position != kM64Position && position <= kWgs84Position;
}

// Differs from the input rule in one thing: the user systems qualify as well.
bool ShortAndFullOut(int position)
{
    if (IsCataloguePosition(position))
        return SystemAt(position, {}).ProjType != ProjType::Geocentric;
    return position != kM64Position && (position <= kWgs84Position || position >= kFirstUserPosition);
}

// Tries the list's texts, then the catalogue's names, then an EPSG code, and the first match wins,
// so a user system named like a catalogue item hides it. List texts must match in case; catalogue
// names and the prefix need not.
std::optional<int> FindSystem(QStringView text, const UserSystems &users)
{
    const QStringView wanted = TrimBlanks(text);
    for (int position = 0; position < SystemItemCount(users); ++position) {
        if (TrimBlanks(SystemItemText(position, users)) == wanted)
            return position;
    }
    for (int position = kCatalogueFirst; position < kCatalogueFirst + kCatalogueSize; ++position) {
        const CatalogueNames names = NamesOf(kCatalogue[std::size_t(position - kCatalogueFirst)]);
        if (wanted.compare(names.name, Qt::CaseInsensitive) == 0 || wanted.compare(names.ascii, Qt::CaseInsensitive) == 0)
            return position;
    }
    // "epsg:28409" gives the catalogue's zone 9 and "EPSG:28406" the table's zone 6. A bare number
    // is not read as a code.
    constexpr QStringView kEpsgPrefix = u"EPSG:";
    if (wanted.startsWith(kEpsgPrefix, Qt::CaseInsensitive)) {
        bool isNumber = false;
        const int code = wanted.sliced(kEpsgPrefix.size()).toInt(&isNumber);
        // Zero is kept out because it stands for "no code" in SystemEpsgCode and would find an
        // unrelated system.
        if (isNumber && code > 0)
            return SystemOfEpsgCode(code);
    }
    return std::nullopt;
}

} // namespace kvadrel
