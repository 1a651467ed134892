/*
 * Holds the fixed table of built-in coordinate systems and answers by list position for both these
 * and the two user systems. SystemAt and SystemItemText follow the same path: the table first,
 * then UserAt, then an empty result or a "New..." entry. FindSystem goes the other way, from text
 * to position, by comparing with what SystemItemText gives. Nothing is kept between calls, so the
 * caller passes the current user systems each time.
 */
#include "engine/coord_system.h"

#include "text/line_reader.h"

#include <array>

namespace kvadrel {

namespace {

// One table row. The row's index is its list position, so reordering rows breaks kM64Position,
// kKrassovskyPosition, kWgs84Position and the ranges tested in ShortAndFullIn and ShortAndFullOut.
struct BuiltinSystem
{
    // Must end with a zero character, since QString::fromUtf16 is called without a length.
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

// The pointer leads into `users` and is valid only while that object lives unchanged.
const UserSystem *UserAt(int position, const UserSystems &users)
{
    if (position == kFirstUserPosition && users.first)
        return &*users.first;
    // A second system without a first is ignored, in step with SystemItemCount, which then stops
    // at position 20.
    if (position == kSecondUserPosition && users.first && users.second)
        return &*users.second;
    return nullptr;
}

} // namespace

CoordSystem SystemAt(int position, const UserSystems &users)
{
    if (position >= 0 && position < kBuiltinSystemCount)
        return kBuiltins[position].record;
    if (const UserSystem *user = UserAt(position, users)) {
        CoordSystem record = user->record;
        // GridInputCheck adds XOffset to X, so a value left in a user's record would shift its
        // points.
        record.XOffset = 0;
        return record;
    }
    return {};
}

QString SystemItemText(int position, const UserSystems &users)
{
    if (position >= 0 && position < kBuiltinSystemCount)
        return QString::fromUtf16(kBuiltins[position].itemText);
    if (const UserSystem *user = UserAt(position, users))
        return user->name;
    // Reached only while no first user system exists; otherwise its name has been returned above.
    if (position == kFirstUserPosition)
        return QStringLiteral(" New...");
    if (position == kSecondUserPosition && users.first)
        return QStringLiteral("New...");
    return {};
}

int SystemItemCount(const UserSystems &users)
{
    return users.first ? kSecondUserPosition + 1 : kFirstUserPosition + 1;
}

bool ShortAndFullIn(int position)
{
    return position != kM64Position && position <= kWgs84Position;
}

bool ShortAndFullOut(int position)
{
    // Position 20 passes here but not in ShortAndFullIn, while 14 to 19 fail in both.
    return position != kM64Position && (position <= kWgs84Position || position >= kFirstUserPosition);
}

// The lowest matching position wins, so a user system named "M64" is found as 3. The text "New..."
// also matches, at 20 or 21, where SystemAt gives an empty record.
std::optional<int> FindSystem(QStringView text, const UserSystems &users)
{
    const QStringView wanted = TrimBlanks(text);
    for (int position = 0; position < SystemItemCount(users); ++position) {
        if (TrimBlanks(SystemItemText(position, users)) == wanted)
            return position;
    }
    return std::nullopt;
}

} // namespace kvadrel
