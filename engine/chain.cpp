#include "engine/chain.h"

#include "engine/number_format.h"
#include "geodesy/angles.h"
#include "geodesy/gauss_kruger.h"
#include "geodesy/geocentric.h"
#include "geodesy/krueger_series.h"
#include "geodesy/similarity.h"
#include "geodesy/transverse_mercator.h"
#include "geodesy/zones.h"

#include <cmath>
#include <optional>

namespace kvadrel {

namespace {

using geodesy::GeodeticPosition;
using geodesy::kDegreesPerRadian;
using geodesy::kSeriesArcSecondsPerRadian;
using geodesy::kZoneFalseEasting;
using geodesy::kZoneHalfWidth;
using geodesy::kZoneHalfWidthSeconds;
using geodesy::kZoneWidth;
using geodesy::kZoneWidthSeconds;
using geodesy::MeridianPoint;
using geodesy::PlanePoint;
using geodesy::RadToPackedDms;
using geodesy::Similarity;

bool IsGrid(ProjType type) { return type != ProjType::Geodetic; }

// The systems of the 1942 family are computed by the series of their own
// methods; those of today's datums on the ellipsoid of each.
bool OfTheLists(int position) { return !IsCataloguePosition(position); }

// A full turn in the radians of each series: Krueger's take degrees through
// kDegreesPerRadian, the classical ones arc seconds through
// kSeriesArcSecondsPerRadian.
constexpr double kFullTurnRadians = geodesy::kFullTurn / kDegreesPerRadian;
constexpr double kSeriesFullTurn = geodesy::kFullTurn * geodesy::kSecondsPerDegree / kSeriesArcSecondsPerRadian;

// A longitude, or a longitude from a central meridian, within half a turn
// either way, so that a zone across 180° (a central meridian of -177°, or
// 183° for zone 31) takes 175.6° W as 1.4° east of its meridian and gives
// back -175.6°, not 184.4°. Exact: an angle within half a turn stays to the
// last bit.
double WithinHalfTurn(double angle, double fullTurn) noexcept { return std::remainder(angle, fullTurn); }

// Degrees of longitude from a zone target's central meridian beyond which a
// geodetic point is not projected: no zone of any system reaches so far, and
// the series give numbers there that read back to another place.
constexpr double kMeridianReach = 30; // degrees

// The central meridian about which a geodetic point goes into `target`,
// degrees: none for a geodetic target, or for a zone of the 1942 kind
// numbered 0, which is the zone that holds the point.
std::optional<double> TargetMeridian(const CoordSystem &target)
{
    if (target.ProjType == ProjType::Sk42Zone && target.Zone != 0)
        return geodesy::ZoneMeridian(target.Zone);
    if (target.ProjType == ProjType::LocalZone || target.ProjType == ProjType::TmZone)
        return target.CMeridian / geodesy::kSecondsPerDegree;
    return std::nullopt;
}

// An angle in whole degrees and minutes, rounded to the minute, the sign in
// front ("95°00'", "-175°36'"); whole degrees without their minutes when
// `shortWhole` ("39°").
QString DegreesMinutes(double degrees, bool shortWhole)
{
    const double minutes = std::round(std::abs(degrees) * geodesy::kMinutesPerDegree);
    const auto whole = qint64(minutes / geodesy::kMinutesPerDegree);
    const auto rest = qint64(minutes) - whole * qint64(geodesy::kMinutesPerDegree);
    const QString sign = degrees < 0 && minutes > 0 ? QStringLiteral("-") : QString();
    if (shortWhole && rest == 0)
        return sign + QStringLiteral("%1°").arg(whole);
    return sign + QStringLiteral("%1°%2'").arg(whole).arg(rest, 2, 10, QChar(u'0'));
}

// Why a geodetic point (decimal degrees or packed DMS) does not go into the
// zone target about `meridian` (degrees), or empty when it does.
QString BeyondReach(const ChainPoint &in, bool degrees, double meridian)
{
    const double longitude = degrees ? in.y : geodesy::PackedDmsToDeg(in.y);
    if (std::abs(std::remainder(longitude - meridian, geodesy::kFullTurn)) <= kMeridianReach)
        return {};
    return QStringLiteral("долгота %1 дальше %2° от осевого меридиана зоны (%3)")
        .arg(DegreesMinutes(longitude, false))
        .arg(kMeridianReach)
        .arg(DegreesMinutes(std::remainder(meridian, geodesy::kFullTurn), true));
}

// An input latitude or longitude, decimal degrees or packed DMS, in radians.
double InputToRad(double angle, bool degrees)
{
    return degrees ? angle / kDegreesPerRadian : geodesy::PackedDmsToRad(angle);
}

ChainPoint PackedOf(const GeodeticPosition &p)
{
    return {RadToPackedDms(p.latitude), RadToPackedDms(p.longitude), p.height};
}

// The datum shifts by the set `toWgs` (Krassovsky to WGS-84): geocentric on
// one ellipsoid, the similarity, geodetic on the other.
GeodeticPosition KrassovskyToWgs(const GeodeticPosition &p, const Similarity &toWgs)
{
    using namespace geodesy;
    return FromGeocentric(ApplySimilarity(ToGeocentric(p, kKrassovsky), toWgs), kWgs84);
}

GeodeticPosition WgsToKrassovsky(const GeodeticPosition &p, const Similarity &toWgs)
{
    using namespace geodesy;
    return FromGeocentric(ApplySimilarity(ToGeocentric(p, kWgs84), Negated(toWgs)), kKrassovsky);
}

// Krassovsky latitude and longitude, packed DMS, to WGS-84, packed DMS.
ChainPoint PackedKrassovskyToWgs(double latitude, double longitude, double height, const Similarity &toWgs)
{
    return PackedOf(KrassovskyToWgs(
        {geodesy::PackedDmsToRad(latitude), geodesy::PackedDmsToRad(longitude), height}, toWgs));
}

// Grid to grid by the classical series: the source's false values off, back
// to the ellipsoid, over to the target's central meridian (the meridians'
// difference taken in arc seconds first), forward, the target's false values
// on. The height stays.
ChainPoint ClassicalGridToGrid(const ChainPoint &in, const CoordSystem &src, const CoordSystem &dst)
{
    const MeridianPoint g = geodesy::ClassicalGkReverse(in.x - src.FalseNorth, in.y - src.FalseEast);
    const double l =
        WithinHalfTurn((src.CMeridian - dst.CMeridian) / kSeriesArcSecondsPerRadian + g.longitude, kSeriesFullTurn);
    const PlanePoint p = geodesy::ClassicalGkForward(g.latitude, l);
    return {p.northing + dst.FalseNorth, p.easting + dst.FalseEast, in.h};
}

// A grid point of a zone system to Krassovsky latitude and longitude by
// Krueger's series. The zone number goes into the millions of Y and comes out
// of them again, so a Y beyond its zone's million is taken about the
// neighbouring zone's meridian. Neither the system's false northing nor its
// false easting is looked at: every 6-degree zone has the false easting
// kZoneFalseEasting. Beyond about 500 km from the meridian the easting's
// millions run into the zone number.
GeodeticPosition Sk42ZoneToKrassovsky(const ChainPoint &in, const CoordSystem &src)
{
    const double fullY = in.y + src.Zone * kZoneMillions;
    const double zone = std::trunc(fullY / kZoneMillions);
    const double meridian = geodesy::ZoneMeridian(zone); // degrees
    const MeridianPoint g =
        geodesy::KruegerReverse(in.x, fullY - zone * kZoneMillions - kZoneFalseEasting);
    // Outside the series' domain the point has no height either.
    return {g.latitude, WithinHalfTurn(meridian / kDegreesPerRadian + g.longitude, kFullTurnRadians),
            std::isnan(g.latitude) ? g.latitude : in.h};
}

// A geodetic point (WGS-84 with fromWgs, shifted back by `toWgs` negated;
// else Krassovsky; decimal degrees or packed DMS) into 6-degree zone `zone`
// by Krueger's series: northing, and easting with the zone's false easting,
// metres, no zone number. Zone 0 is the zone that holds the longitude. The
// height is the Krassovsky height after a shift, otherwise the input height.
ChainPoint GeodeticToSk42Zone(const ChainPoint &in, int zone, bool fromWgs, bool degrees, const Similarity &toWgs)
{
    // Either notation has the whole degrees in front. West of Greenwich the
    // zone that holds 175.6° W is the one west of -174°: floor, not trunc.
    const double meridian = zone == 0 ? std::floor(in.y / kZoneWidth) * kZoneWidth + kZoneHalfWidth
                                      : geodesy::ZoneMeridian(zone); // degrees
    GeodeticPosition k{InputToRad(in.x, degrees), InputToRad(in.y, degrees), in.h};
    if (fromWgs)
        k = WgsToKrassovsky(k, toWgs);
    const PlanePoint p =
        geodesy::KruegerForward(k.latitude, WithinHalfTurn(k.longitude - meridian / kDegreesPerRadian, kFullTurnRadians));
    return {p.northing, p.easting + kZoneFalseEasting, k.height};
}

// A grid point to latitude and longitude, packed DMS: Krueger's series for a
// 6-degree zone, the classical series for any other system; on to WGS-84 by
// `shift` when it is given.
ChainPoint GridToGeodetic(const ChainPoint &in, const CoordSystem &src, const Similarity *shift)
{
    if (src.ProjType == ProjType::Sk42Zone) {
        const GeodeticPosition k = Sk42ZoneToKrassovsky(in, src);
        return PackedOf(shift ? KrassovskyToWgs(k, *shift) : k);
    }
    const MeridianPoint g = geodesy::ClassicalGkReverse(in.x - src.FalseNorth, in.y - src.FalseEast);
    const ChainPoint k{RadToPackedDms(g.latitude),
                       RadToPackedDms(WithinHalfTurn(src.CMeridian / kSeriesArcSecondsPerRadian + g.longitude,
                                                     kSeriesFullTurn)),
                       in.h};
    if (!shift)
        return k;
    // On to WGS-84 from the truncated packed DMS: that round trip is part of
    // these numbers.
    return PackedKrassovskyToWgs(k.x, k.y, k.h, *shift);
}

// Between "BLH(Kras)" and "WGS-84". Decimal degrees of Krassovsky go into
// packed DMS before the shift, those of WGS-84 straight into radians: the
// two ways keep their own roundings.
ChainPoint GeodeticToGeodetic(const ChainPoint &in, bool intoWgs, bool degrees, const Similarity &toWgs)
{
    if (intoWgs) {
        const double b = degrees ? DegToPackedDms(in.x) : in.x;
        const double l = degrees ? DegToPackedDms(in.y) : in.y;
        return PackedKrassovskyToWgs(b, l, in.h, toWgs);
    }
    return PackedOf(WgsToKrassovsky({InputToRad(in.x, degrees), InputToRad(in.y, degrees), in.h}, toWgs));
}

// A geodetic point to a local zone through the 6-degree zone that holds its
// central meridian, whose false easting is the geodetic entry's.
ChainPoint GeodeticToLocalZone(const ChainPoint &in, const CoordSystem &src, const CoordSystem &dst,
                               bool fromWgs, bool degrees, const Similarity &toWgs)
{
    // The zone west of a western meridian's whole multiple of 6° holds it.
    const double zoneIndex = std::floor(dst.CMeridian / kZoneWidthSeconds);
    const CoordSystem via{0, zoneIndex * kZoneWidthSeconds + kZoneHalfWidthSeconds, src.FalseEast,
                          ProjType::Sk42Zone, int(zoneIndex) + 1, 0};
    return ClassicalGridToGrid(GeodeticToSk42Zone(in, via.Zone, fromWgs, degrees, toWgs), via, dst);
}

// ---- Through ПЗ-90.11 ----------------------------------------------------

// The ellipsoid of a datum, for its geocentric coordinates.
const geodesy::Ellipsoid &EllipsoidOf(Datum datum)
{
    switch (datum) {
    case Datum::Wgs84: return geodesy::kWgs84;
    case Datum::Gsk2011: return geodesy::kGsk2011;
    case Datum::Pz90: return geodesy::kPz90;
    case Datum::Sk42:
    case Datum::Sk95: break;
    }
    return geodesy::kKrassovsky;
}

// The transverse Mercator series of a datum's zones.
geodesy::TmSeries SeriesOf(Datum datum)
{
    if (datum == Datum::Gsk2011)
        return geodesy::TmSeriesOf(geodesy::kGsk2011.a, geodesy::kGsk2011InverseFlattening);
    return geodesy::TmSeriesOf(geodesy::kKrassovsky.a, geodesy::kKrassovskyInverseFlattening);
}

// Geocentric coordinates of a datum into ПЗ-90.11 and back, by the sets of
// GOST 32453-2017; WGS-84 is reached from ПЗ-90.11, so it goes the other way.
geodesy::Geocentric ToPz90(const geodesy::Geocentric &p, Datum datum)
{
    using namespace geodesy;
    switch (datum) {
    case Datum::Sk42: return ApplySimilarity(p, kSk42ToPz90);
    case Datum::Sk95: return ApplySimilarity(p, kSk95ToPz90);
    case Datum::Gsk2011: return ApplySimilarity(p, kGsk2011ToPz90);
    case Datum::Wgs84: return ApplySimilarityInverse(p, kPz90ToWgs84);
    case Datum::Pz90: break;
    }
    return p;
}

geodesy::Geocentric FromPz90(const geodesy::Geocentric &p, Datum datum)
{
    using namespace geodesy;
    switch (datum) {
    case Datum::Sk42: return ApplySimilarityInverse(p, kSk42ToPz90);
    case Datum::Sk95: return ApplySimilarityInverse(p, kSk95ToPz90);
    case Datum::Gsk2011: return ApplySimilarityInverse(p, kGsk2011ToPz90);
    case Datum::Wgs84: return ApplySimilarity(p, kPz90ToWgs84);
    case Datum::Pz90: break;
    }
    return p;
}

double ExactRad(double degrees) { return degrees / geodesy::kExactDegreesPerRadian; }
double ExactDeg(double radians) { return radians * geodesy::kExactDegreesPerRadian; }

// The chain of the lists' own methods between a system of the 1942 family
// and "BLH(Kras)", either way, geodetic in decimal degrees.
ChainSystems ListChain(const CoordSystem &system, int position, bool intoKrassovsky)
{
    ChainSystems chain;
    const CoordSystem krassovsky = SystemAt(kKrassovskyPosition, {});
    chain.source = intoKrassovsky ? system : krassovsky;
    chain.target = intoKrassovsky ? krassovsky : system;
    chain.sourcePosition = intoKrassovsky ? position : kKrassovskyPosition;
    chain.targetPosition = intoKrassovsky ? kKrassovskyPosition : position;
    chain.degreesIn = true;
    return chain;
}

// A point of the source into latitude and longitude (radians) and height on
// its datum's ellipsoid. A system of the 1942 family goes into "BLH(Kras)"
// by its own methods first.
Outcome<GeodeticPosition> SourceGeodetic(const ChainPoint &in, const ChainSystems &systems)
{
    const CoordSystem &src = systems.source;
    switch (src.ProjType) {
    case ProjType::Geodetic: {
        const double b = systems.degreesIn ? in.x : geodesy::PackedDmsToDeg(in.x);
        const double l = systems.degreesIn ? in.y : geodesy::PackedDmsToDeg(in.y);
        return GeodeticPosition{ExactRad(b), ExactRad(l), in.h};
    }
    case ProjType::TmZone: {
        const MeridianPoint g = geodesy::TmReverse(systems.sourceSeries, in.x - src.FalseNorth, in.y - src.FalseEast);
        const double meridian = ExactRad(src.CMeridian / geodesy::kSecondsPerDegree);
        return GeodeticPosition{g.latitude, WithinHalfTurn(meridian + g.longitude, 2 * std::numbers::pi),
                                std::isnan(g.latitude) ? g.latitude : in.h};
    }
    case ProjType::Geocentric: // not asked for: the chain takes it as it stands
    case ProjType::None:
        break;
    case ProjType::LocalZone:
    case ProjType::Sk42Zone: {
        const Outcome<ChainPoint> k = ConvertPoint(in, ListChain(src, systems.sourcePosition, true));
        if (!k.ok())
            return Outcome<GeodeticPosition>::failure(k.error());
        return GeodeticPosition{ExactRad(geodesy::PackedDmsToDeg(k->x)), ExactRad(geodesy::PackedDmsToDeg(k->y)), k->h};
    }
    }
    return Outcome<GeodeticPosition>::failure(
        QStringLiteral("система без типа проекции не связана с геодезическими координатами"));
}

// Latitude and longitude (radians) and height on the target's datum into the
// target. A system of the 1942 family takes them as "BLH(Kras)" by its own
// methods.
Outcome<ChainPoint> TargetOfGeodetic(const GeodeticPosition &g, const ChainSystems &systems)
{
    const CoordSystem &dst = systems.target;
    const ChainPoint degrees{ExactDeg(g.latitude), ExactDeg(g.longitude), g.height};
    if (const std::optional<double> meridian = TargetMeridian(dst)) {
        if (QString beyond = BeyondReach(degrees, true, *meridian); !beyond.isEmpty())
            return Outcome<ChainPoint>::failure(std::move(beyond));
    }
    switch (dst.ProjType) {
    case ProjType::Geodetic:
        return ChainPoint{DegToPackedDms(degrees.x), DegToPackedDms(WithinHalfTurn(degrees.y, geodesy::kFullTurn)),
                          g.height};
    case ProjType::TmZone: {
        const double meridian = ExactRad(dst.CMeridian / geodesy::kSecondsPerDegree);
        const PlanePoint p = geodesy::TmForward(systems.targetSeries, g.latitude,
                                                WithinHalfTurn(g.longitude - meridian, 2 * std::numbers::pi));
        return ChainPoint{p.northing + dst.FalseNorth, p.easting + dst.FalseEast, g.height};
    }
    case ProjType::LocalZone:
    case ProjType::Sk42Zone:
        return ConvertPoint(degrees, ListChain(dst, systems.targetPosition, false));
    case ProjType::Geocentric: // handled by the caller
    case ProjType::None:
        break;
    }
    return Outcome<ChainPoint>::failure(
        QStringLiteral("система без типа проекции не связана с геодезическими координатами"));
}

// Between two datums through ПЗ-90.11, or within one datum of today between
// its kinds of coordinates.
Outcome<ChainPoint> ConvertThroughPz90(const ChainPoint &in, const ChainSystems &systems)
{
    const CoordSystem &src = systems.source;
    const CoordSystem &dst = systems.target;
    const bool xyzIn = src.ProjType == ProjType::Geocentric;
    const bool xyzOut = dst.ProjType == ProjType::Geocentric;
    GeodeticPosition g;
    geodesy::Geocentric xyz{in.x, in.y, in.h};
    if (!xyzIn) {
        const Outcome<GeodeticPosition> own = SourceGeodetic(in, systems);
        if (!own.ok())
            return Outcome<ChainPoint>::failure(own.error());
        g = own.value();
    }
    if (src.Datum != dst.Datum || xyzIn != xyzOut) {
        if (!xyzIn)
            xyz = geodesy::ToGeocentric(g, EllipsoidOf(src.Datum));
        if (src.Datum != dst.Datum)
            xyz = FromPz90(ToPz90(xyz, src.Datum), dst.Datum);
        if (xyzOut)
            return ChainPoint{xyz.x, xyz.y, xyz.z};
        g = geodesy::FromGeocentric(xyz, EllipsoidOf(dst.Datum));
    } else if (xyzOut) { // one geocentric system both ways
        return in;
    }
    return TargetOfGeodetic(g, systems);
}

} // namespace

ChainSystems ChainBetween(int source, int target, const UserSystems &users, bool degreesIn,
                          const geodesy::Similarity &toWgs, bool gost)
{
    ChainSystems chain{SystemAt(source, users),
                       SystemAt(target, users),
                       source,
                       target,
                       source == kWgs84Position || target == kWgs84Position,
                       degreesIn,
                       toWgs};
    const Datum from = chain.source.Datum;
    const Datum to = chain.target.Datum;
    // The lists' pairs keep their own methods: within СК-42, and a list item
    // of СК-42 with "WGS-84" by the set chosen.
    const bool listPair = OfTheLists(source) && OfTheLists(target);
    const bool ownMethods = source == target || (from == Datum::Sk42 && to == Datum::Sk42) || (listPair && !gost);
    chain.throughPz90 = !ownMethods;
    if (chain.source.ProjType == ProjType::TmZone)
        chain.sourceSeries = SeriesOf(from);
    if (chain.target.ProjType == ProjType::TmZone)
        chain.targetSeries = SeriesOf(to);
    chain.heightFromChain = chain.usesWgs || chain.throughPz90;
    return chain;
}

Outcome<ChainPoint> ConvertPoint(const ChainPoint &in, const ChainSystems &systems)
{
    const CoordSystem &src = systems.source;
    const CoordSystem &dst = systems.target;
    if (systems.throughPz90)
        return ConvertThroughPz90(in, systems);

    // The same system, or systems on one central meridian: only the false
    // values differ.
    if (systems.sourcePosition == systems.targetPosition
        || (src.CMeridian != 0 && src.CMeridian == dst.CMeridian)) {
        ChainPoint out{in.x - src.FalseNorth + dst.FalseNorth, in.y - src.FalseEast + dst.FalseEast,
                       in.h};
        if (src.ProjType == ProjType::Geodetic && systems.degreesIn) {
            out.x = DegToPackedDms(out.x);
            out.y = DegToPackedDms(out.y);
        }
        return out;
    }

    if ((src.ProjType == ProjType::None && dst.ProjType == ProjType::Geodetic)
        || (src.ProjType == ProjType::Geodetic && dst.ProjType == ProjType::None)) {
        return Outcome<ChainPoint>::failure(
            QStringLiteral("система без типа проекции не связана с геодезическими координатами"));
    }

    const bool wgs = systems.usesWgs;
    const bool degrees = systems.degreesIn;
    if (IsGrid(src.ProjType) && IsGrid(dst.ProjType))
        return ClassicalGridToGrid(in, src, dst);
    if (IsGrid(src.ProjType))
        return GridToGeodetic(in, src, wgs ? &systems.toWgs : nullptr);
    if (const std::optional<double> meridian = TargetMeridian(dst)) {
        if (QString beyond = BeyondReach(in, degrees, *meridian); !beyond.isEmpty())
            return Outcome<ChainPoint>::failure(std::move(beyond));
    }
    if (dst.ProjType == ProjType::Sk42Zone)
        return GeodeticToSk42Zone(in, dst.Zone, wgs, degrees, systems.toWgs);
    if (dst.ProjType == ProjType::Geodetic) // "BLH(Kras)" to "WGS-84" or back
        return GeodeticToGeodetic(in, systems.sourcePosition < systems.targetPosition, degrees, systems.toWgs);
    return GeodeticToLocalZone(in, src, dst, wgs, degrees, systems.toWgs);
}

} // namespace kvadrel
