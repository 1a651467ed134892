// The systems of today's datums in the engine: their names and EPSG codes,
// which pairs go through ПЗ-90.11, the way the lists' systems join them, the
// input checks of their zones and of geocentric X, Y, Z, and what a run
// refuses before its first point.

#include "engine/chain.h"
#include "engine/conversion.h"
#include "engine/grid_input.h"
#include "engine/tasks.h"
#include "formats/point_writers.h"
#include "geodesy/angles.h"
#include "scripted_prompter.h"
#include "system_positions.h"

#include <QTest>

#include <cmath>

using namespace kvadrel;

namespace {

int Named(const QString &name)
{
    const std::optional<int> position = FindSystem(name, {});
    return position ? *position : -1;
}

ConversionSettings Settings(const QString &source, const QString &target)
{
    ConversionSettings s;
    s.source = Named(source);
    s.target = Named(target);
    return s;
}

GridSource Source(int position)
{
    return {SystemAt(position, {}), position, SystemItemText(position, {}), SystemItemCount({}), false};
}

double Distance(const ChainPoint &a, const ChainPoint &b) { return std::hypot(a.x - b.x, a.y - b.y); }

} // namespace

class TestSystemsOfToday : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void names_data();
    void names();
    void codesOfTheLists();
    void catalogueWhole();
    void route_data();
    void route();
    void listSystemsJoinThroughKrassovsky_data();
    void listSystemsJoinThroughKrassovsky();
    void roundTrips_data();
    void roundTrips();
    void zoneQuestions_data();
    void zoneQuestions();
    void geocentricInput();
    void refusedRuns_data();
    void refusedRuns();
    void shiftsOfRun_data();
    void shiftsOfRun();
    void outsideTheSeries_data();
    void outsideTheSeries();
    void sheetsOfToday();
    void cornersIntoToday();
};

void TestSystemsOfToday::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ascii");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("zone");
    QTest::addColumn<double>("meridian"); // degrees
    QTest::addColumn<double>("falseEasting");
    const int sk42 = int(ProjType::Sk42Zone), tm = int(ProjType::TmZone), geo = int(ProjType::Geodetic),
              xyz = int(ProjType::Geocentric);
    QTest::newRow("42(zone2)") << "42(zone2)" << "42(zone2)" << 28402 << sk42 << 2 << 9.0 << 500000.0;
    QTest::newRow("42(zone14)") << "42(zone14)" << "42(zone14)" << 28414 << sk42 << 14 << 81.0 << 500000.0;
    QTest::newRow("42(zone32)") << "42(zone32)" << "42(zone32)" << 28432 << sk42 << 32 << 189.0 << 500000.0;
    QTest::newRow("BLH(СК-95)") << "BLH(СК-95)" << "BLH(SK-95)" << 4200 << geo << 0 << 0.0 << 500000.0;
    QTest::newRow("95(zone4)") << "95(zone4)" << "95(zone4)" << 20004 << tm << 4 << 21.0 << 500000.0;
    QTest::newRow("95(zone32)") << "95(zone32)" << "95(zone32)" << 20032 << tm << 32 << -171.0 << 500000.0;
    QTest::newRow("BLH(ГСК-2011)") << "BLH(ГСК-2011)" << "BLH(GSK-2011)" << 7683 << geo << 0 << 0.0 << 500000.0;
    QTest::newRow("ГСК(zone14)") << "ГСК(zone14)" << "GSK(zone14)" << 20914 << tm << 14 << 81.0 << 500000.0;
    QTest::newRow("ГСК 3°(zone7)") << "ГСК 3°(zone7)" << "GSK3(zone7)" << 21207 << tm << 7 << 21.0 << 250000.0;
    QTest::newRow("ГСК 3°(zone60)") << "ГСК 3°(zone60)" << "GSK3(zone60)" << 21260 << tm << 60 << 180.0 << 250000.0;
    QTest::newRow("ГСК 3°(zone64)") << "ГСК 3°(zone64)" << "GSK3(zone64)" << 21264 << tm << 64 << -168.0 << 250000.0;
    QTest::newRow("BLH(ПЗ-90.11)") << "BLH(ПЗ-90.11)" << "BLH(PZ-90.11)" << 9475 << geo << 0 << 0.0 << 500000.0;
    QTest::newRow("XYZ(WGS-84)") << "XYZ(WGS-84)" << "XYZ(WGS-84)" << 4978 << xyz << 0 << 0.0 << 0.0;
    QTest::newRow("XYZ(ПЗ-90.11)") << "XYZ(ПЗ-90.11)" << "XYZ(PZ-90.11)" << 7679 << xyz << 0 << 0.0 << 0.0;
    QTest::newRow("XYZ(ГСК-2011)") << "XYZ(ГСК-2011)" << "XYZ(GSK-2011)" << 7681 << xyz << 0 << 0.0 << 0.0;
}

// Each system is found by its name, its ASCII name in any letter case, and
// its code, and holds the record of its zone (the meridians of ГСК-2011's
// 3-degree zones and of the state systems' zones within ±180°, as PROJ has
// them; those of СК-42 as the lists' zones, 6n - 3).
void TestSystemsOfToday::names()
{
    QFETCH(QString, name);
    QFETCH(QString, ascii);
    QFETCH(int, code);
    QFETCH(int, kind);
    QFETCH(int, zone);
    QFETCH(double, meridian);
    QFETCH(double, falseEasting);
    const int position = Named(name);
    QVERIFY(IsCataloguePosition(position));
    QCOMPARE(SystemItemText(position, {}), name);
    QCOMPARE(SystemAsciiName(position, {}), ascii);
    QCOMPARE(Named(ascii), position);
    QCOMPARE(Named(QStringLiteral("  ") + ascii.toLower() + QStringLiteral(" ")), position);
    QCOMPARE(Named(QStringLiteral("EPSG:%1").arg(code)), position);
    QCOMPARE(Named(QStringLiteral("epsg:%1").arg(code)), position);
    QCOMPARE(SystemEpsgCode(position), code);
    const CoordSystem record = SystemAt(position, {});
    QCOMPARE(int(record.ProjType), kind);
    QCOMPARE(record.Zone, zone);
    QCOMPARE(record.CMeridian, meridian * 3600);
    QCOMPARE(record.FalseEast, falseEasting);
    QCOMPARE(record.FalseNorth, 0.0);
    QCOMPARE(record.XOffset, 0);
}

// The lists' items keep their positions, and those that EPSG names are found
// by their codes: 42(zone4) to 42(zone8), BLH(Kras) and WGS-84. The 1963,
// 1947 and 1953 systems and M64 have none (EPSG:3352, CS63 zone C2, puts the
// false northing at 0°06', 4 mm from 63 (C2)'s 11057.63 m).
void TestSystemsOfToday::codesOfTheLists()
{
    QCOMPARE(Named("EPSG:28404"), k42Zone4Position);
    QCOMPARE(Named("EPSG:28408"), k42Zone8Position);
    QCOMPARE(Named("EPSG:4284"), kKrassovskyPosition);
    QCOMPARE(Named("EPSG:4326"), kWgs84Position);
    for (int position = 0; position < kBuiltinSystemCount; ++position) {
        const bool coded = (position >= k42Zone4Position && position <= k42Zone8Position)
            || position == kKrassovskyPosition || position == kWgs84Position;
        QCOMPARE(SystemEpsgCode(position) != 0, coded);
    }
    QCOMPARE(Named("EPSG:3352"), -1);
    QCOMPARE(Named("EPSG:"), -1);
    QCOMPARE(Named("EPSG:-28414"), -1);
    QCOMPARE(Named("42(zone33)"), -1);
    QCOMPARE(Named("ГСК 3°(zone6)"), -1);
}

// Every code from 28402 to 28432, 20004 to 20032, 20904 to 20932 and 21207 to
// 21264 names one system, and the chooser's list holds the lists' 20 items
// and the 148 systems of the catalogue, each once.
void TestSystemsOfToday::catalogueWhole()
{
    for (const auto &[first, last] : {std::pair{28402, 28432}, {20004, 20032}, {20904, 20932}, {21207, 21264}}) {
        for (int code = first; code <= last; ++code) {
            const std::optional<int> position = SystemOfEpsgCode(code);
            QVERIFY2(position, qPrintable(QString::number(code)));
            QCOMPARE(SystemEpsgCode(*position), code);
        }
    }
    const QList<KnownSystem> all = AllSystems({});
    QCOMPARE(all.size(), kBuiltinSystemCount + CatalogueCount());
    QSet<QString> names;
    for (const KnownSystem &s : all)
        names.insert(s.name);
    QCOMPARE(names.size(), all.size());
}

void TestSystemsOfToday::route_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("gost");
    QTest::addColumn<bool>("throughPz90");
    QTest::newRow("list item with WGS-84") << "42(zone8)" << "WGS-84" << false << false;
    QTest::newRow("list item with WGS-84, gost") << "42(zone8)" << "WGS-84" << true << true;
    QTest::newRow("WGS-84 to 63 (C2), gost") << "WGS-84" << "63 (C2)" << true << true;
    QTest::newRow("new zone of СК-42 with WGS-84") << "42(zone14)" << "WGS-84" << false << true;
    QTest::newRow("within СК-42") << "42(zone8)" << "42(zone14)" << true << false;
    QTest::newRow("1963 into a zone of СК-42") << "63 (C2)" << "42(zone3)" << false << false;
    QTest::newRow("list item to ГСК-2011") << "63 (C2)" << "ГСК(zone5)" << false << true;
    QTest::newRow("СК-42 to СК-95") << "BLH(Kras)" << "BLH(СК-95)" << false << true;
    QTest::newRow("within ГСК-2011") << "ГСК(zone14)" << "ГСК 3°(zone27)" << false << true;
    QTest::newRow("same system") << "ГСК(zone14)" << "ГСК(zone14)" << true << false;
}

void TestSystemsOfToday::route()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(bool, gost);
    QFETCH(bool, throughPz90);
    const ChainSystems chain = ChainBetween(Named(source), Named(target), {}, true, geodesy::kKrassovskyToWgs, gost);
    QCOMPARE(chain.throughPz90, throughPz90);
}

void TestSystemsOfToday::listSystemsJoinThroughKrassovsky_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::newRow("63 (C2) to ГСК(zone5)") << "63 (C2)" << "ГСК(zone5)" << 6181234.567 << 312345.678;
    QTest::newRow("63 (P2) to ГСК 3°(zone12)") << "63 (P2)" << "ГСК 3°(zone12)" << 6181234.567 << 312345.678;
    QTest::newRow("M64 to BLH(ПЗ-90.11)") << "M64" << "BLH(ПЗ-90.11)" << 100000.0 << 95000.0;
    QTest::newRow("47(2) to 95(zone6)") << "  47(2)" << "95(zone6)" << 6181234.567 << 312345.678;
    QTest::newRow("42(zone7) to XYZ(ГСК-2011)") << "42(zone7)" << "XYZ(ГСК-2011)" << 6181234.567 << 412345.678;
}

// A system of the 1942 family meets the datums of today at "BLH(Kras)", by
// its own methods: the pair gives what the two steps give.
void TestSystemsOfToday::listSystemsJoinThroughKrassovsky()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(double, x);
    QFETCH(double, y);
    const auto chain = [](const QString &a, const QString &b, bool degrees) {
        return ChainBetween(Named(a), Named(b), {}, degrees, geodesy::kKrassovskyToWgs);
    };
    const ChainPoint in{x, y, 150};
    const Outcome<ChainPoint> direct = ConvertPoint(in, chain(source, target, false));
    const Outcome<ChainPoint> k = ConvertPoint(in, chain(source, "BLH(Kras)", false));
    QVERIFY(direct.ok() && k.ok());
    const Outcome<ChainPoint> twoSteps = ConvertPoint(k.value(), chain("BLH(Kras)", target, false));
    QVERIFY(twoSteps.ok());
    const bool geodetic = SystemAt(Named(target), {}).ProjType == ProjType::Geodetic;
    const double tolerance = geodetic ? 1e-9 : 1e-5; // packed DMS, or metres
    QVERIFY2(Distance(direct.value(), twoSteps.value()) < tolerance && std::abs(direct->h - twoSteps->h) < 1e-5,
             qPrintable(QStringLiteral("%1 %2 / %3 %4").arg(direct->x, 0, 'f', 9).arg(direct->y, 0, 'f', 9)
                            .arg(twoSteps->x, 0, 'f', 9).arg(twoSteps->y, 0, 'f', 9)));
}

void TestSystemsOfToday::roundTrips_data()
{
    QTest::addColumn<QString>("there");
    QTest::addColumn<QString>("back");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("h");
    QTest::newRow("ГСК(zone14) and XYZ(WGS-84)") << "ГСК(zone14)" << "XYZ(WGS-84)" << 6100000.0 << 400000.0 << 150.0;
    QTest::newRow("ГСК 3°(zone64) and 95(zone32)") << "ГСК 3°(zone64)" << "95(zone32)" << 7300000.0 << 300000.0 << 10.0;
    QTest::newRow("XYZ(ПЗ-90.11) and BLH(СК-95)") << "XYZ(ПЗ-90.11)" << "BLH(СК-95)" << 573281.5 << 3619302.5 << 5203042.8;
}

// There and back again within a tenth of a millimetre and of its height,
// across 180° too.
void TestSystemsOfToday::roundTrips()
{
    QFETCH(QString, there);
    QFETCH(QString, back);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, h);
    const ChainPoint in{x, y, h};
    const Outcome<ChainPoint> away =
        ConvertPoint(in, ChainBetween(Named(there), Named(back), {}, false, geodesy::kKrassovskyToWgs));
    QVERIFY(away.ok());
    const Outcome<ChainPoint> home =
        ConvertPoint(away.value(), ChainBetween(Named(back), Named(there), {}, false, geodesy::kKrassovskyToWgs));
    QVERIFY(home.ok());
    QVERIFY2(Distance(in, home.value()) < 1e-4 && std::abs(in.h - home->h) < 1e-4,
             qPrintable(QStringLiteral("%1 %2 %3").arg(home->x, 0, 'f', 5).arg(home->y, 0, 'f', 5).arg(home->h, 0, 'f', 5)));
}

void TestSystemsOfToday::zoneQuestions_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QString>("question"); // empty: none
    QTest::addColumn<double>("yOut");
    QTest::newRow("own zone") << "ГСК 3°(zone20)" << 6100000.0 << 20250000.0 << "" << 250000.0;
    QTest::newRow("another zone") << "ГСК 3°(zone20)" << 6100000.0 << 21250000.0
                                  << "В Y указана зона 21, у выбранной системы — зона 20." << 250000.0;
    // The lists' hints name the lists' systems, not those of today.
    QTest::newRow("millions of a 1963 zone") << "ГСК(zone14)" << 6100000.0 << 4500000.0
                                             << "В Y указана зона 4, у выбранной системы — зона 14." << 500000.0;
    QTest::newRow("X without its millions") << "95(zone14)" << 100000.0 << 14500000.0
                                            << "или в формате их записи (У 'X' мало знаков)" << 500000.0;
    QTest::newRow("new zone of СК-42") << "42(zone14)" << 6100000.0 << 15500000.0
                                       << "В Y указана зона 15, у выбранной системы — зона 14." << 500000.0;
    // Geocentric X and Y: no notation of millions, no zone.
    QTest::newRow("geocentric") << "XYZ(WGS-84)" << 573281.5 << 3619302.5 << "" << 3619302.5;
    QTest::newRow("geocentric, negative") << "XYZ(ПЗ-90.11)" << -2573281.5 << -4619302.5 << "" << -4619302.5;
}

void TestSystemsOfToday::zoneQuestions()
{
    QFETCH(QString, source);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QString, question);
    QFETCH(double, yOut);
    ScriptedPrompter prompter({true});
    GridInputCheck check(Source(Named(source)));
    const GridInputResult r = check.check(x, y, prompter, {3, u"P 1 2 3"});
    QVERIFY(r.ok());
    QCOMPARE(prompter.questions.size(), question.isEmpty() ? 0 : 1);
    if (!question.isEmpty()) {
        QVERIFY2(prompter.questions[0].contains(question), qPrintable(prompter.questions[0]));
        QCOMPARE(prompter.details[0], "Строка 3: «P 1 2 3»");
    }
    QCOMPARE(r->y, yOut);
}

// Geocentric X, Y, Z come in as three numbers: Z is the third, taken whole;
// a line with two numbers is no point of them.
void TestSystemsOfToday::geocentricInput()
{
    ScriptedPrompter prompter;
    ConversionSettings s = Settings("XYZ(ГСК-2011)", "BLH(ГСК-2011)");
    s.layoutOut = Layout::XYH;
    const ConversionResult r = RunConversion(u"573281.531 3619302.528 5203042.827", s, prompter);
    QVERIFY(!r.stop);
    QCOMPARE(r.output, "55°01'28.25050\t80°59'57.75807\t115.898 ");
    QVERIFY(prompter.questions.isEmpty());

    const ConversionResult twoNumbers = RunConversion(u"573281.531 3619302.528\r\n", s, prompter);
    QVERIFY(twoNumbers.stop);
    QCOMPARE(twoNumbers.stop->line, 1);
    QVERIFY2(twoNumbers.stop->reason.contains("нет Z"), qPrintable(twoNumbers.stop->reason));
    QCOMPARE(twoNumbers.points, 0);
}

void TestSystemsOfToday::refusedRuns_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("layoutIn");
    QTest::addColumn<int>("anglesOut");
    QTest::addColumn<QString>("reason");
    QTest::newRow("waypoints in ГСК-2011")
        << "ГСК(zone14)" << "BLH(ГСК-2011)" << int(Layout::XYH) << int(AnglesOut::Ozi)
        << "файл путевых точек OziExplorer пишется в «WGS-84» или «BLH(Kras)», а не в «BLH(ГСК-2011)»";
    QTest::newRow("waypoints in СК-95")
        << "42(zone7)" << "BLH(СК-95)" << int(Layout::XYH) << int(AnglesOut::Ozi)
        << "файл путевых точек OziExplorer пишется в «WGS-84» или «BLH(Kras)», а не в «BLH(СК-95)»";
    QTest::newRow("geocentric without Z")
        << "XYZ(WGS-84)" << "WGS-84" << int(Layout::XY) << int(AnglesOut::Dms)
        << "у геоцентрических координат «XYZ(WGS-84)» три числа: X, Y и Z, а выбрано расположение без Z";
}

// Runs that cannot give what was asked stop at their first point, saying why,
// rather than write a file that names another datum or points without Z.
void TestSystemsOfToday::refusedRuns()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(int, layoutIn);
    QFETCH(int, anglesOut);
    QFETCH(QString, reason);
    ConversionSettings s = Settings(source, target);
    s.layoutIn = Layout(layoutIn);
    s.anglesOut = AnglesOut(anglesOut);
    s.writers = PointWriters(PointFileFormat::Text);
    ScriptedPrompter prompter({true});
    const ConversionResult r = RunConversion(u"6181234.567 14412345.678 150\r\n", s, prompter);
    QVERIFY(r.stop);
    QCOMPARE(r.stop->reason, reason);
    QCOMPARE(r.points, 0);
    QVERIFY(!r.output.contains(u"OziExplorer"));
}

void TestSystemsOfToday::shiftsOfRun_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("gost");
    QTest::addColumn<int>("shifts");
    QTest::newRow("within СК-42") << "42(zone7)" << "BLH(Kras)" << false << int(DatumShifts::None);
    QTest::newRow("list item to WGS-84") << "42(zone7)" << "WGS-84" << false << int(DatumShifts::Chosen);
    QTest::newRow("list item to WGS-84, gost") << "42(zone7)" << "WGS-84" << true << int(DatumShifts::Gost);
    QTest::newRow("to ГСК-2011") << "42(zone7)" << "ГСК(zone7)" << false << int(DatumShifts::Gost);
    QTest::newRow("within ГСК-2011") << "ГСК(zone7)" << "BLH(ГСК-2011)" << false << int(DatumShifts::None);
    QTest::newRow("WGS-84 into itself") << "WGS-84" << "WGS-84" << true << int(DatumShifts::None);
}

void TestSystemsOfToday::shiftsOfRun()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(bool, gost);
    QFETCH(int, shifts);
    ConversionSettings s = Settings(source, target);
    s.gostDatum = gost;
    QCOMPARE(int(ShiftsOfRun(s)), shifts);
}

void TestSystemsOfToday::outsideTheSeries_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("line");
    // A northing of a thousand kilometres past the pole has no place.
    QTest::newRow("into a zone of СК-42") << "ГСК(zone14)" << "42(zone9)" << "1000000000 14500000 0";
    QTest::newRow("into a zone of today") << "ГСК(zone14)" << "95(zone14)" << "1000000000 14500000 0";
    QTest::newRow("into latitude and longitude") << "95(zone14)" << "BLH(ГСК-2011)" << "1000000000 14500000 0";
}

// A point outside the series stops the run as having no place, before the
// reach of the target's zone is asked of its longitude, which it lacks.
void TestSystemsOfToday::outsideTheSeries()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, line);
    ScriptedPrompter prompter({true, true, true});
    const ConversionResult r = RunConversion(line, Settings(source, target), prompter);
    QVERIFY(r.stop);
    QCOMPARE(r.stop->reason, "точка вне области пересчёта: результат не является конечным числом");
}

// Sheets are named on the latitude and longitude of СК-42, reached from a
// system of today through ПЗ-90.11: a point of ГСК(zone14) lies on the sheet
// of its СК-42 coordinates.
void TestSystemsOfToday::sheetsOfToday()
{
    ScriptedPrompter prompter;
    ConversionSettings s = Settings("ГСК(zone14)", "BLH(Kras)");
    s.layoutIn = Layout::NameXYH;
    s.layoutOut = Layout::NameXYH;
    const SheetsResult gsk = RunSheetTask(u"P1 6112304.552 14512305.861 115.943", s, SheetScale::k100000, prompter);
    QVERIFY(!gsk.stop);
    s.source = Named("42(zone14)");
    const SheetsResult sk42 = RunSheetTask(u"P1 6112345.678 14512345.678 150", s, SheetScale::k100000, prompter);
    QCOMPARE(gsk.sheets, sk42.sheets);
    QCOMPARE(gsk.sheets, "P1; N-44-31\r\n");
    QVERIFY(prompter.questions.isEmpty());
}

// The corners of a sheet go on from the Krassovsky ellipsoid into any
// system: into ГСК(zone14) they are the corners' СК-42 points moved by the
// chain.
void TestSystemsOfToday::cornersIntoToday()
{
    ConversionSettings s = Settings("BLH(Kras)", "ГСК(zone14)");
    s.layoutOut = Layout::NameXYH;
    const ConversionResult gsk = RunCornersTask(u"N-44-119", s);
    QVERIFY(!gsk.stop);
    s.target = Named("42(zone14)");
    const ConversionResult sk42 = RunCornersTask(u"N-44-119", s);
    const QStringList a = gsk.output.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const QStringList b = sk42.output.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(a.size(), 4);
    QCOMPARE(b.size(), 4);
    for (qsizetype i = 0; i < a.size(); ++i) {
        QCOMPARE(a[i].section(u'\t', 0, 0), b[i].section(u'\t', 0, 0));
        // СК-42 and ГСК-2011 differ here by some tens of metres.
        const double dx = a[i].section(u'\t', 1, 1).toDouble() - b[i].section(u'\t', 1, 1).toDouble();
        const double dy = a[i].section(u'\t', 2, 2).trimmed().toDouble() - b[i].section(u'\t', 2, 2).trimmed().toDouble();
        QVERIFY2(std::hypot(dx, dy) > 10 && std::hypot(dx, dy) < 100, qPrintable(a[i] + QStringLiteral(" / ") + b[i]));
    }
}

QTEST_GUILESS_MAIN(TestSystemsOfToday)
#include "tst_systems_of_today.moc"
