// The texts by which other programs know a system, held to what PROJ's own
// projinfo writes for the EPSG codes (PROJ 9.1: `projinfo EPSG:n -o PROJ`
// and `-o WKT1_ESRI`), and to the program's own parameters where EPSG has no
// code. Pure functions: no peer is run here (tests/cli/tst_crs_peers.cpp
// runs them).

#include "engine/coord_system.h"
#include "engine/crs_text.h"
#include "engine/datum_sets.h"

#include <QTest>

Q_DECLARE_METATYPE(kvadrel::CoordSystem)

using namespace kvadrel;

namespace {

int At(const char *name)
{
    const std::optional<int> position = FindSystem(QString::fromUtf8(name), {});
    return position ? *position : -1;
}

const QString kBuiltinTowgs = QStringLiteral("+towgs84=26.3,-132.6,-76.3,0.22,0.4,0.9,-0.12");
const QString kGostSk42Towgs = QStringLiteral("+towgs84=23.57,-140.95,-79.8,0,0.35,0.79,-0.22");
const QString kGostGskTowgs = QStringLiteral("+towgs84=0.013,-0.092,-0.03,-0.001738,0.003559,-0.004263,0.0074");
const QString kGostPzTowgs = QStringLiteral("+towgs84=0.013,-0.106,-0.022,-0.0023,0.00354,-0.00421,0.008");

} // namespace

class TestCrsText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void towgs_data();
    void towgs();
    void projString_data();
    void projString();
    void userSystems_data();
    void userSystems();
    void esriWkt_data();
    void esriWkt();
    void noEsriWkt_data();
    void noEsriWkt();
    void epsgNotation();
    void systemOfTheWkt();
};

void TestCrsText::towgs_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<QString>("text");
    // The rotations negated: PROJ reads them as position-vector rotations.
    QTest::newRow("builtin") << int(DatumSet::Builtin) << kBuiltinTowgs;
    // No "-0" for a rotation of nought.
    QTest::newRow("epsg5044") << int(DatumSet::Epsg5044) << kGostSk42Towgs;
    QTest::newRow("epsg15865") << int(DatumSet::Epsg15865) << QStringLiteral("+towgs84=25,-141,-78.5,0,0.35,0.736,0");
    QTest::newRow("gost, the sum of its two sets") << int(DatumSet::Gost) << kGostSk42Towgs;
}

void TestCrsText::towgs()
{
    QFETCH(int, set);
    QFETCH(QString, text);
    QCOMPARE(TowgsText(DatumParameters({DatumSet(set)})), text);
}

void TestCrsText::projString_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("proj");
    const auto tmerc = [](const char *terms, const QString &datum) {
        return QStringLiteral("+proj=tmerc +lat_0=0 %1 %2 +units=m +no_defs").arg(QString::fromUtf8(terms), datum);
    };
    const QString krass = QStringLiteral("+ellps=krass ") + kBuiltinTowgs;
    // The 1963 systems in the full notation: the zone number in the millions of Y.
    QTest::newRow("63 (C2)") << 0 << tmerc("+lon_0=27.95 +k=1 +x_0=2250000 +y_0=-11057.63", krass);
    QTest::newRow("63 (P1), 32°29'") << 4 << tmerc("+lon_0=32.4833333333333 +k=1 +x_0=1250000 +y_0=-12900.563", krass);
    QTest::newRow("M64") << kM64Position << tmerc("+lon_0=30 +k=1 +x_0=95942.17 +y_0=-6552810", krass);
    // The 1947 and 1953 systems leave the millions of X out.
    QTest::newRow("47(1)") << 14 << tmerc("+lon_0=27.95 +k=1 +x_0=1250000 +y_0=-6211057.63", krass);
    QTest::newRow("53(3)") << 19 << tmerc("+lon_0=35.4833333333333 +k=1 +x_0=3250000 +y_0=-5912900.563", krass);
    // As projinfo writes EPSG:28407, with the datum.
    QTest::newRow("42(zone7)") << At("42(zone7)") << tmerc("+lon_0=39 +k=1 +x_0=7500000 +y_0=0", krass);
    QTest::newRow("BLH(Kras)") << kKrassovskyPosition << QStringLiteral("+proj=longlat %1 +no_defs").arg(krass);
    QTest::newRow("WGS-84") << kWgs84Position << QStringLiteral("+proj=longlat +datum=WGS84 +no_defs");
    // The catalogue's СК-42 zones go to WGS-84 by GOST 32453-2017's sets.
    QTest::newRow("42(zone2)") << At("42(zone2)")
                               << tmerc("+lon_0=9 +k=1 +x_0=2500000 +y_0=0", QStringLiteral("+ellps=krass ") + kGostSk42Towgs);
    QTest::newRow("42(zone31), over 180°") << At("42(zone31)")
                               << tmerc("+lon_0=-177 +k=1 +x_0=31500000 +y_0=0", QStringLiteral("+ellps=krass ") + kGostSk42Towgs);
    // Its СК-95 set comes to EPSG:4200's.
    QTest::newRow("95(zone4)") << At("95(zone4)")
                               << tmerc("+lon_0=21 +k=1 +x_0=4500000 +y_0=0",
                                        QStringLiteral("+ellps=krass +towgs84=24.47,-130.89,-81.56,0,0,0.13,-0.22"));
    const QString gsk = QStringLiteral("+a=6378136.5 +rf=298.2564151 ") + kGostGskTowgs;
    QTest::newRow("GSK(zone32)") << At("GSK(zone32)") << tmerc("+lon_0=-171 +k=1 +x_0=32500000 +y_0=0", gsk);
    QTest::newRow("GSK3(zone64)") << At("GSK3(zone64)") << tmerc("+lon_0=-168 +k=1 +x_0=64250000 +y_0=0", gsk);
    QTest::newRow("GSK3(zone7)") << At("GSK3(zone7)") << tmerc("+lon_0=21 +k=1 +x_0=7250000 +y_0=0", gsk);
    QTest::newRow("BLH(GSK-2011)") << At("BLH(GSK-2011)") << QStringLiteral("+proj=longlat %1 +no_defs").arg(gsk);
    // The program's PZ-90.11 ellipsoid, GOST's 1/f.
    QTest::newRow("BLH(PZ-90.11)") << At("BLH(PZ-90.11)")
                                   << QStringLiteral("+proj=longlat +a=6378136 +rf=298.25784 %1 +no_defs").arg(kGostPzTowgs);
    QTest::newRow("XYZ(WGS-84)") << At("XYZ(WGS-84)") << QStringLiteral("+proj=geocent +datum=WGS84 +units=m +no_defs");
    QTest::newRow("XYZ(GSK-2011)") << At("XYZ(GSK-2011)") << QStringLiteral("+proj=geocent %1 +units=m +no_defs").arg(gsk);
    QTest::newRow("no system") << -1 << QString();
}

void TestCrsText::projString()
{
    QFETCH(int, position);
    QFETCH(QString, proj);
    QCOMPARE(ProjString(position, {}, geodesy::kKrassovskyToWgs), proj);
}

void TestCrsText::userSystems_data()
{
    QTest::addColumn<CoordSystem>("record");
    QTest::addColumn<QString>("proj");
    const QString datum = QStringLiteral("+ellps=krass ") + kGostSk42Towgs;
    QTest::newRow("a local zone") << CoordSystem{-9214.69, 124200, 1300000, ProjType::LocalZone, 4, 0}
                                  << QStringLiteral("+proj=tmerc +lat_0=0 +lon_0=34.5 +k=1 +x_0=5300000 +y_0=-9214.69 %1 "
                                                    "+units=m +no_defs").arg(datum);
    // Computed about the zone's meridian with the zones' false easting.
    QTest::newRow("a 1942 zone") << CoordSystem{123, 0, 250000, ProjType::Sk42Zone, 9, 0}
                                 << QStringLiteral("+proj=tmerc +lat_0=0 +lon_0=51 +k=1 +x_0=9500000 +y_0=0 %1 "
                                                   "+units=m +no_defs").arg(datum);
    QTest::newRow("a 1942 zone of each point") << CoordSystem{0, 0, 500000, ProjType::Sk42Zone, 0, 0} << QString();
    QTest::newRow("no type") << CoordSystem{0, 0, 500000, ProjType::None, 0, 0} << QString();
    QTest::newRow("latitude and longitude") << CoordSystem{0, 0, 500000, ProjType::Geodetic, 0, 0}
                                            << QStringLiteral("+proj=longlat %1 +no_defs").arg(datum);
}

// A user system takes the set the run chose, as the lists' items do.
void TestCrsText::userSystems()
{
    QFETCH(CoordSystem, record);
    QFETCH(QString, proj);
    const UserSystems users{UserSystem{QStringLiteral("Моя"), record}, std::nullopt};
    QCOMPARE(ProjString(kFirstUserPosition, users, geodesy::kEpsg5044), proj);
    QCOMPARE(ProjStringOf(record, geodesy::kEpsg5044), proj);
    // No user system has an EPSG code, hence no .prj.
    QCOMPARE(EsriWkt(kFirstUserPosition), QString());
}

void TestCrsText::esriWkt_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("wkt");
    QTest::newRow("EPSG:28407 42(zone7)") << "42(zone7)"
        << QStringLiteral("PROJCS[\"Pulkovo_1942_GK_Zone_7\",GEOGCS[\"GCS_Pulkovo_1942\",DATUM[\"D_Pulkovo_1942\",SPHEROID[\"Krasovsky_1940\",6378245.0,298.3]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Gauss_Kruger\"],PARAMETER[\"False_Easting\",7500000.0],PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",39.0],PARAMETER[\"Scale_Factor\",1.0],PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]");
    QTest::newRow("EPSG:4284 BLH(Kras)") << "BLH(Kras)"
        << QStringLiteral("GEOGCS[\"GCS_Pulkovo_1942\",DATUM[\"D_Pulkovo_1942\",SPHEROID[\"Krasovsky_1940\",6378245.0,298.3]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]");
    QTest::newRow("EPSG:4326 WGS-84") << "WGS-84"
        << QStringLiteral("GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]");
    QTest::newRow("EPSG:21264 GSK3(zone64)") << "GSK3(zone64)"
        << QStringLiteral("PROJCS[\"GSK-2011_GSK_3GK_zone_64\",GEOGCS[\"GCS_GSK-2011\",DATUM[\"Geodezicheskaya_Sistema_Koordinat_2011\",SPHEROID[\"GSK-2011\",6378136.5,298.2564151]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",64250000.0],PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",-168.0],PARAMETER[\"Scale_Factor\",1.0],PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]");
    QTest::newRow("EPSG:9475 BLH(PZ-90.11)") << "BLH(PZ-90.11)"
        << QStringLiteral("GEOGCS[\"PZ-90.11\",DATUM[\"Parametry_Zemli_1990.11\",SPHEROID[\"PZ_1990\",6378136.0,298.257839303]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]");
    QTest::newRow("EPSG:20004 95(zone4)") << "95(zone4)"
        << QStringLiteral("PROJCS[\"Pulkovo_1995_GK_Zone_4\",GEOGCS[\"GCS_Pulkovo_1995\",DATUM[\"D_Pulkovo_1995\",SPHEROID[\"Krasovsky_1940\",6378245.0,298.3]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Gauss_Kruger\"],PARAMETER[\"False_Easting\",4500000.0],PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",21.0],PARAMETER[\"Scale_Factor\",1.0],PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]");
    QTest::newRow("EPSG:20932 GSK(zone32)") << "GSK(zone32)"
        << QStringLiteral("PROJCS[\"GSK-2011_Gauss-Kruger_zone_32\",GEOGCS[\"GCS_GSK-2011\",DATUM[\"Geodezicheskaya_Sistema_Koordinat_2011\",SPHEROID[\"GSK-2011\",6378136.5,298.2564151]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Gauss_Kruger\"],PARAMETER[\"False_Easting\",32500000.0],PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",-171.0],PARAMETER[\"Scale_Factor\",1.0],PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]");
    QTest::newRow("EPSG:7683 BLH(GSK-2011)") << "BLH(GSK-2011)"
        << QStringLiteral("GEOGCS[\"GCS_GSK-2011\",DATUM[\"Geodezicheskaya_Sistema_Koordinat_2011\",SPHEROID[\"GSK-2011\",6378136.5,298.2564151]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]");
    QTest::newRow("EPSG:4200 BLH(SK-95)") << "BLH(SK-95)"
        << QStringLiteral("GEOGCS[\"GCS_Pulkovo_1995\",DATUM[\"D_Pulkovo_1995\",SPHEROID[\"Krasovsky_1940\",6378245.0,298.3]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]");
}

// Byte for byte what projinfo writes for the code, which GDAL identifies.
void TestCrsText::esriWkt()
{
    QFETCH(QString, system);
    QFETCH(QString, wkt);
    const std::optional<int> position = FindSystem(system, {});
    QVERIFY(position);
    QCOMPARE(EsriWkt(*position), wkt);
}

void TestCrsText::noEsriWkt_data()
{
    QTest::addColumn<QString>("system");
    QTest::newRow("63 (C2), no EPSG code") << "63 (C2)";
    QTest::newRow("M64") << "M64";
    QTest::newRow("47(1)") << "47(1)";
    // ESRI's WKT has no geocentric systems.
    QTest::newRow("XYZ(WGS-84)") << "XYZ(WGS-84)";
    QTest::newRow("XYZ(PZ-90.11)") << "XYZ(PZ-90.11)";
}

void TestCrsText::noEsriWkt()
{
    QFETCH(QString, system);
    const std::optional<int> position = FindSystem(system, {});
    QVERIFY(position);
    QCOMPARE(EsriWkt(*position), QString());
    QVERIFY(EsriWktOf(SystemAt(*position, {})).isEmpty());
}

void TestCrsText::epsgNotation()
{
    const CoordSystem zone7 = SystemAt(At("42(zone7)"), {});
    QVERIFY(InEpsgNotation(zone7, XYNotation::Full));
    QVERIFY(!InEpsgNotation(zone7, XYNotation::Standard));
    QVERIFY(!InEpsgNotation(zone7, XYNotation::Short));
    QVERIFY(InEpsgNotation(SystemAt(kKrassovskyPosition, {}), XYNotation::Standard));
}

// A .prj names its system back: each WKT is its own system's alone.
void TestCrsText::systemOfTheWkt()
{
    int named = 0;
    for (const KnownSystem &system : AllSystems({})) {
        const QString wkt = EsriWkt(system.position);
        if (wkt.isEmpty())
            continue;
        ++named;
        QCOMPARE(SystemOfEsriWkt(wkt), std::optional<int>(system.position));
        QCOMPARE(SystemOfEsriWkt(wkt + QStringLiteral("\r\n")), std::optional<int>(system.position));
    }
    QCOMPARE(named, 152);
    QCOMPARE(SystemOfEsriWkt(u""), std::nullopt);
    QCOMPARE(SystemOfEsriWkt(u"PROJCS[\"WGS_1984_Web_Mercator_Auxiliary_Sphere\"]"), std::nullopt);
    // Another zone's false easting is another system's WKT, not this one's.
    QString other = EsriWkt(*FindSystem(u"42(zone7)", {}));
    other.replace(QStringLiteral("7500000.0"), QStringLiteral("7500001.0"));
    QCOMPARE(SystemOfEsriWkt(other), std::nullopt);
}

QTEST_GUILESS_MAIN(TestCrsText)
#include "tst_crs_text.moc"
