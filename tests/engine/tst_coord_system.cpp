#include "engine/coord_system.h"
#include "system_positions.h"

#include <QTest>

using namespace kvadrel;

Q_DECLARE_METATYPE(kvadrel::CoordSystem)

namespace {

UserSystems FirstUser()
{
    UserSystems users;
    users.first = UserSystem{QStringLiteral("Моя"), {-5000, 140400, 300000, ProjType::LocalZone, 3, 777}};
    return users;
}

} // namespace

class TestCoordSystem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void table_data();
    void table();
    void userPositions();
    void findSystem_data();
    void findSystem();
};

void TestCoordSystem::table_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("item");
    QTest::addColumn<CoordSystem>("system");

    const auto local = ProjType::LocalZone;
    const auto sk42 = ProjType::Sk42Zone;
    const auto geo = ProjType::Geodetic;
    QTest::newRow("63 (C2)") << k63C2Position << "63 (C2)" << CoordSystem{-11057.63, 100620, 250000, local, 2, 0};
    QTest::newRow("63 (C3)") << k63C3Position << "63 (C3)" << CoordSystem{-11057.63, 111420, 250000, local, 3, 0};
    QTest::newRow("63 (C4)") << k63C4Position << "63 (C4)" << CoordSystem{-11057.63, 122220, 250000, local, 4, 0};
    QTest::newRow("M64") << kM64Position << "M64" << CoordSystem{-6552810, 108000, 95942.17, local, 0, 0};
    QTest::newRow("63 (P1)") << k63P1Position << "63 (P1)" << CoordSystem{-12900.563, 116940, 250000, local, 1, 0};
    QTest::newRow("63 (P2)") << k63P2Position << "63 (P2)" << CoordSystem{-12900.563, 127740, 250000, local, 2, 0};
    QTest::newRow("63 (P3)") << k63P3Position << "63 (P3)" << CoordSystem{-12900.563, 138540, 250000, local, 3, 0};
    QTest::newRow("42(zone4)") << k42Zone4Position << "42(zone4)" << CoordSystem{0, 75600, 500000, sk42, 4, 0};
    QTest::newRow("42(zone5)") << k42Zone5Position << "42(zone5)" << CoordSystem{0, 97200, 500000, sk42, 5, 0};
    QTest::newRow("42(zone6)") << k42Zone6Position << "42(zone6)" << CoordSystem{0, 118800, 500000, sk42, 6, 0};
    QTest::newRow("42(zone7)") << k42Zone7Position << "42(zone7)" << CoordSystem{0, 140400, 500000, sk42, 7, 0};
    QTest::newRow("42(zone8)") << k42Zone8Position << "42(zone8)" << CoordSystem{0, 162000, 500000, sk42, 8, 0};
    QTest::newRow("BLH(Kras)") << kKrassovskyPosition << "BLH(Kras)" << CoordSystem{0, 0, 500000, geo, 0, 0};
    QTest::newRow("WGS-84") << kWgs84Position << "WGS-84" << CoordSystem{0, 0, 500000, geo, 0, 0, Datum::Wgs84};
    QTest::newRow("47(1)") << k47Zone1Position << "  47(1)" << CoordSystem{-11057.63, 100620, 250000, local, 1, 6200000};
    QTest::newRow("47(2)") << k47Zone2Position << "  47(2)" << CoordSystem{-11057.63, 111420, 250000, local, 2, 6200000};
    QTest::newRow("47(3)") << k47Zone3Position << "  47(3)" << CoordSystem{-11057.63, 122220, 250000, local, 3, 6200000};
    QTest::newRow("53(1)") << k53Zone1Position << "  53(1)" << CoordSystem{-12900.563, 106140, 250000, local, 1, 5900000};
    QTest::newRow("53(2)") << k53Zone2Position << "  53(2)" << CoordSystem{-12900.563, 116940, 250000, local, 2, 5900000};
    QTest::newRow("53(3)") << k53Zone3Position << "  53(3)" << CoordSystem{-12900.563, 127740, 250000, local, 3, 5900000};
    QTest::newRow("no selection") << -1 << "" << CoordSystem{};
    QTest::newRow("past the list") << 22 << "" << CoordSystem{};
}

void TestCoordSystem::table()
{
    QFETCH(int, position);
    QFETCH(QString, item);
    QFETCH(CoordSystem, system);
    QCOMPARE(SystemItemText(position, {}), item);
    QVERIFY(SystemAt(position, {}) == system);
}

void TestCoordSystem::userPositions()
{
    const UserSystems none;
    QCOMPARE(SystemItemCount(none), 21);
    QCOMPARE(SystemItemText(kFirstUserPosition, none), " New...");
    QCOMPARE(SystemItemText(kSecondUserPosition, none), "");
    QVERIFY(SystemAt(kFirstUserPosition, none) == CoordSystem{});

    UserSystems users = FirstUser();
    QCOMPARE(SystemItemCount(users), 22);
    QCOMPARE(SystemItemText(kFirstUserPosition, users), "Моя");
    QCOMPARE(SystemItemText(kSecondUserPosition, users), "New...");
    // The record is copied without an X offset; the second slot is still empty.
    QVERIFY(SystemAt(kFirstUserPosition, users) == (CoordSystem{-5000, 140400, 300000, ProjType::LocalZone, 3, 0}));
    QVERIFY(SystemAt(kSecondUserPosition, users) == CoordSystem{});

    users.second = UserSystem{QStringLiteral("Вторая"), {0, 162000, 500000, ProjType::Sk42Zone, 8, 0}};
    QCOMPARE(SystemItemCount(users), 22);
    QCOMPARE(SystemItemText(kSecondUserPosition, users), "Вторая");
    QCOMPARE(SystemAt(kSecondUserPosition, users).Zone, 8);
}

void TestCoordSystem::findSystem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");

    QTest::newRow("exact") << "63 (C2)" << k63C2Position;
    QTest::newRow("without leading blanks") << "47(1)" << k47Zone1Position;
    QTest::newRow("with blanks around") << "  53(3) " << k53Zone3Position;
    QTest::newRow("geodetic") << "WGS-84" << kWgs84Position;
    QTest::newRow("user system") << "Моя" << kFirstUserPosition;
    QTest::newRow("unknown") << "63(C2)" << -1;
    QTest::newRow("case matters") << "m64" << -1;
}

void TestCoordSystem::findSystem()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QCOMPARE(FindSystem(text, FirstUser()).value_or(-1), position);
}

QTEST_APPLESS_MAIN(TestCoordSystem)
#include "tst_coord_system.moc"
