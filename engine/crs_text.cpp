#include "engine/crs_text.h"

#include "engine/datum_sets.h"
#include "geodesy/angles.h"
#include "geodesy/ellipsoids.h"
#include "geodesy/zones.h"
#include "text/numbers.h"

#include <QStringList>

#include <cmath>

namespace kvadrel {

namespace {

// A number as PROJ strings carry it: up to 15 significant digits, ".".
QString Number(double value) { return NumberText(value, kPoint); }

// A rotation negated without a "-0" for no rotation.
double Negative(double value) { return value == 0 ? 0 : -value; }

// What a grid system's numbers come to in PROJ's terms, as the program
// writes them by default.
struct GridTerms
{
    double meridian = 0;     // longitude of the central meridian, degrees, within ±180°
    double falseEasting = 0; // metres, with the zone number in the millions
    double falseNorthing = 0; // metres, the notation's left-out millions taken off
};

std::optional<GridTerms> GridTermsOf(const CoordSystem &s)
{
    switch (s.ProjType) {
    case ProjType::Sk42Zone:
        // Computed about its zone's meridian with the zones' false easting,
        // whatever the record's other numbers.
        if (s.Zone == 0)
            return std::nullopt;
        return GridTerms{std::remainder(geodesy::ZoneMeridian(s.Zone), geodesy::kFullTurn),
                         s.Zone * geodesy::kZoneMillions + geodesy::kZoneFalseEasting, 0};
    case ProjType::LocalZone:
    case ProjType::TmZone:
        return GridTerms{std::remainder(s.CMeridian / geodesy::kSecondsPerDegree, geodesy::kFullTurn),
                         s.Zone * geodesy::kZoneMillions + s.FalseEast, s.FalseNorth - s.XOffset};
    case ProjType::Geodetic:
    case ProjType::Geocentric:
    case ProjType::None:
        break;
    }
    return std::nullopt;
}

// The ellipsoid of a datum in PROJ's words: the program's own numbers.
QString ProjEllipsoid(Datum datum)
{
    switch (datum) {
    case Datum::Wgs84: return QStringLiteral("+datum=WGS84");
    case Datum::Gsk2011:
        return QStringLiteral("+a=%1 +rf=%2").arg(Number(geodesy::kGsk2011.a), Number(geodesy::kGsk2011InverseFlattening));
    case Datum::Pz90:
        return QStringLiteral("+a=%1 +rf=%2").arg(Number(geodesy::kPz90.a), Number(geodesy::kPz90InverseFlattening));
    case Datum::Sk42:
    case Datum::Sk95: break;
    }
    return QStringLiteral("+ellps=krass");
}

// ---- ESRI WKT --------------------------------------------------------------

// A number as ESRI's WKT writes it: a whole number with ".0".
QString EsriNumber(double value)
{
    QString text = Number(value);
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

// PZ-90.11's inverse flattening as EPSG's ellipsoid "PZ-90" has it; the
// program's own (GOST's 298.25784) differs by 0.05 mm in the semi-minor
// axis, enough for GDAL to doubt that the WKT is EPSG:9475.
constexpr double kEpsgPz90InverseFlattening = 298.257839303;

struct EsriDatum
{
    const char16_t *geogcs;
    const char16_t *datum;
    const char16_t *spheroid;
    double a;                 // metres
    double inverseFlattening;
};

EsriDatum EsriDatumOf(Datum datum)
{
    using namespace geodesy;
    switch (datum) {
    case Datum::Sk42:
        return {u"GCS_Pulkovo_1942", u"D_Pulkovo_1942", u"Krasovsky_1940", kKrassovsky.a, kKrassovskyInverseFlattening};
    case Datum::Sk95:
        return {u"GCS_Pulkovo_1995", u"D_Pulkovo_1995", u"Krasovsky_1940", kKrassovsky.a, kKrassovskyInverseFlattening};
    case Datum::Gsk2011:
        return {u"GCS_GSK-2011", u"Geodezicheskaya_Sistema_Koordinat_2011", u"GSK-2011", kGsk2011.a,
                kGsk2011InverseFlattening};
    case Datum::Pz90:
        return {u"PZ-90.11", u"Parametry_Zemli_1990.11", u"PZ_1990", kPz90.a, kEpsgPz90InverseFlattening};
    case Datum::Wgs84: break;
    }
    return {u"GCS_WGS_1984", u"D_WGS_1984", u"WGS_1984", kWgs84.a, kWgs84InverseFlattening};
}

// Degrees in radians to the digits ESRI's WKT writes: pi/180.
constexpr auto kEsriDegree = u"0.0174532925199433";

QString EsriGeogcs(Datum datum)
{
    const EsriDatum d = EsriDatumOf(datum);
    return QStringLiteral("GEOGCS[\"%1\",DATUM[\"%2\",SPHEROID[\"%3\",%4,%5]],PRIMEM[\"Greenwich\",0.0],"
                          "UNIT[\"Degree\",%6]]")
        .arg(QString::fromUtf16(d.geogcs), QString::fromUtf16(d.datum), QString::fromUtf16(d.spheroid),
             EsriNumber(d.a), EsriNumber(d.inverseFlattening), QString::fromUtf16(kEsriDegree));
}

// ESRI's name of a zone and of its projection; empty for a system ESRI
// names no zone of.
struct EsriZone
{
    QString name;
    QString projection;
};

EsriZone EsriZoneOf(const CoordSystem &s)
{
    const QString gk = QStringLiteral("Gauss_Kruger");
    const QString zone = QString::number(s.Zone);
    if (s.ProjType == ProjType::Sk42Zone && s.Datum == Datum::Sk42)
        return {QStringLiteral("Pulkovo_1942_GK_Zone_") + zone, gk};
    if (s.ProjType != ProjType::TmZone)
        return {};
    if (s.Datum == Datum::Sk95)
        return {QStringLiteral("Pulkovo_1995_GK_Zone_") + zone, gk};
    if (s.Datum == Datum::Gsk2011 && s.FalseEast == geodesy::kZoneFalseEasting)
        return {QStringLiteral("GSK-2011_Gauss-Kruger_zone_") + zone, gk};
    if (s.Datum == Datum::Gsk2011) // the 3-degree zones
        return {QStringLiteral("GSK-2011_GSK_3GK_zone_") + zone, QStringLiteral("Transverse_Mercator")};
    return {};
}

} // namespace

QString TowgsText(const geodesy::Similarity &s)
{
    const QStringList numbers{Number(s.dx),           Number(s.dy),           Number(s.dz),
                              Number(Negative(s.wx)), Number(Negative(s.wy)), Number(Negative(s.wz)),
                              Number(RoundTo15Digits(geodesy::PpmOfScale(s.m)))};
    return QStringLiteral("+towgs84=") + numbers.join(u',');
}

std::optional<geodesy::Similarity> SetToWgs(int position, const CoordSystem &system,
                                            const geodesy::Similarity &listSet)
{
    switch (system.Datum) {
    case Datum::Wgs84: return std::nullopt;
    case Datum::Sk42:
        if (!IsCataloguePosition(position))
            return listSet;
        return SumOfSets(geodesy::kSk42ToPz90, geodesy::kPz90ToWgs84);
    case Datum::Sk95: return SumOfSets(geodesy::kSk95ToPz90, geodesy::kPz90ToWgs84);
    case Datum::Gsk2011: return SumOfSets(geodesy::kGsk2011ToPz90, geodesy::kPz90ToWgs84);
    case Datum::Pz90: break;
    }
    return geodesy::kPz90ToWgs84;
}

QString ProjStringOf(const CoordSystem &system, const std::optional<geodesy::Similarity> &toWgs)
{
    QString datum = ProjEllipsoid(system.Datum);
    if (toWgs && system.Datum != Datum::Wgs84)
        datum += u' ' + TowgsText(*toWgs);
    switch (system.ProjType) {
    case ProjType::Geodetic: return QStringLiteral("+proj=longlat %1 +no_defs").arg(datum);
    case ProjType::Geocentric: return QStringLiteral("+proj=geocent %1 +units=m +no_defs").arg(datum);
    case ProjType::Sk42Zone:
    case ProjType::LocalZone:
    case ProjType::TmZone:
    case ProjType::None: break;
    }
    const std::optional<GridTerms> grid = GridTermsOf(system);
    if (!grid)
        return {};
    return QStringLiteral("+proj=tmerc +lat_0=0 +lon_0=%1 +k=1 +x_0=%2 +y_0=%3 %4 +units=m +no_defs")
        .arg(Number(grid->meridian), Number(grid->falseEasting), Number(grid->falseNorthing), datum);
}

QString ProjString(int position, const UserSystems &users, const geodesy::Similarity &listSet)
{
    const CoordSystem system = SystemAt(position, users);
    return ProjStringOf(system, SetToWgs(position, system, listSet));
}

QString EsriWktOf(const CoordSystem &system)
{
    if (system.ProjType == ProjType::Geodetic)
        return EsriGeogcs(system.Datum);
    const EsriZone zone = EsriZoneOf(system);
    const std::optional<GridTerms> grid = GridTermsOf(system);
    if (zone.name.isEmpty() || !grid)
        return {};
    return QStringLiteral("PROJCS[\"%1\",%2,PROJECTION[\"%3\"],PARAMETER[\"False_Easting\",%4],"
                          "PARAMETER[\"False_Northing\",%5],PARAMETER[\"Central_Meridian\",%6],"
                          "PARAMETER[\"Scale_Factor\",1.0],PARAMETER[\"Latitude_Of_Origin\",0.0],"
                          "UNIT[\"Meter\",1.0]]")
        .arg(zone.name, EsriGeogcs(system.Datum), zone.projection, EsriNumber(grid->falseEasting),
             EsriNumber(grid->falseNorthing), EsriNumber(grid->meridian));
}

QString EsriWkt(int position)
{
    if (SystemEpsgCode(position) == 0)
        return {};
    return EsriWktOf(SystemAt(position, {}));
}

std::optional<int> SystemOfEsriWkt(QStringView wkt)
{
    const QStringView wanted = wkt.trimmed();
    if (wanted.isEmpty())
        return std::nullopt;
    for (const KnownSystem &system : AllSystems({})) {
        if (system.epsg != 0 && EsriWkt(system.position) == wanted)
            return system.position;
    }
    return std::nullopt;
}

bool InEpsgNotation(const CoordSystem &system, XYNotation notation) noexcept
{
    return system.ProjType == ProjType::Geodetic || system.ProjType == ProjType::Geocentric
        || notation == XYNotation::Full;
}

} // namespace kvadrel
