// Every angle notation the program writes is one it reads back: the sign of
// a southern or western angle, and of one whose whole degrees are 0, survives
// the round trip.

#include "engine/conversion.h"
#include "engine/number_format.h"
#include "formats/waypoint_writer.h"
#include "engine/writers.h"
#include "scripted_prompter.h"
#include "system_positions.h"
#include "text/angle_readers.h"
#include "text/numbers.h"

#include <QTest>

#include <cmath>

using namespace kvadrel;

Q_DECLARE_METATYPE(kvadrel::AnglesOut)

namespace {

constexpr double kDmsSeconds = 2.49559; // the seconds of a point a hair from the equator

// Latitude and longitude in decimal degrees, in all four quadrants and near zero.
struct Place
{
    const char *label;
    double b;
    double l;
};
constexpr Place kPlaces[] = {
    {"north-east", 55.915, 37.6125},
    {"south-east", -33.915, 18.5},
    {"north-west", 33.915, -70.25},
    {"south-west", -33.915, -151.2125},
    {"half a degree south and west", -0.5, -0.5},
    {"half a degree north and east", 0.5, 0.5},
    {"seconds south, seconds east", -kDmsSeconds / 3600, kDmsSeconds / 3600},
    {"a minute north, a minute west", 1.0 / 60, -1.0 / 60},
    {"whole degrees south and west", -12.0, -1.0},
};

AnglesIn ReaderOf(AnglesOut notation)
{
    switch (notation) {
    case AnglesOut::Degrees: return AnglesIn::Degrees;
    case AnglesOut::PackedDms: return AnglesIn::PackedDms;
    default: return AnglesIn::Dms;
    }
}

// The list "b l" of one point, in decimal degrees with the separator.
QString DegreesLine(double b, double l, QChar decimal)
{
    constexpr NumberPattern kTyped = ParsePattern(u"0.##########");
    return FormatByPattern(b, kTyped, decimal) + u' ' + FormatByPattern(l, kTyped, decimal);
}

ConversionSettings Geodetic(AnglesIn in, AnglesOut out, QChar decimal, Layout layout = Layout::XY)
{
    ConversionSettings s;
    s.source = kKrassovskyPosition;
    s.target = kKrassovskyPosition;
    s.layoutIn = layout;
    s.layoutOut = layout;
    s.anglesIn = in;
    s.anglesOut = out;
    s.decimal = decimal;
    return s;
}

// Both numbers of a line of decimal degrees.
std::pair<double, double> ReadDegrees(const QString &line, QChar decimal)
{
    const QStringList fields = line.split(u'\t');
    if (fields.size() < 2)
        return {NAN, NAN};
    return {ReadNumber(fields[0], decimal).value_or(NAN), ReadNumber(fields[1], decimal).value_or(NAN)};
}

} // namespace

class TestReadBack : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyNotation_data();
    void everyNotation();
    void dmsSignInFront_data();
    void dmsSignInFront();
    void oldDmsForm_data();
    void oldDmsForm();
    void waypointsKeepTheSign();
};

void TestReadBack::everyNotation_data()
{
    QTest::addColumn<AnglesOut>("notation");
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<bool>("names");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("l");
    const std::pair<AnglesOut, const char *> notations[] = {
        {AnglesOut::Degrees, "degrees"}, {AnglesOut::PackedDms, "packed"}, {AnglesOut::Dms, "dms"}};
    for (const auto &[notation, name] : notations) {
        for (const QChar decimal : {QChar(u'.'), QChar(u',')}) {
            for (const bool names : {false, true}) {
                for (const Place &p : kPlaces) {
                    QTest::addRow("%s, '%c'%s, %s", name, char(decimal.unicode()), names ? ", named" : "", p.label)
                        << notation << decimal << names << p.b << p.l;
                }
            }
        }
    }
}

// Written in the notation, then read back in it: the same place. Before,
// DMS text of a negative angle read back as another place or not at all.
void TestReadBack::everyNotation()
{
    QFETCH(AnglesOut, notation);
    QFETCH(QChar, decimal);
    QFETCH(bool, names);
    QFETCH(double, b);
    QFETCH(double, l);
    const Layout layout = names ? Layout::NameXYH : Layout::XY;
    ScriptedPrompter prompter;
    const QString typed = (names ? QStringLiteral("P1 ") : QString()) + DegreesLine(b, l, decimal);
    const ConversionResult written = RunConversion(typed, Geodetic(AnglesIn::Degrees, notation, decimal, layout), prompter);
    QVERIFY2(!written.stop, qPrintable(written.stop ? written.stop->reason : QString()));
    const ConversionResult read = RunConversion(written.output, Geodetic(ReaderOf(notation), AnglesOut::Degrees, decimal, layout), prompter);
    QVERIFY2(!read.stop, qPrintable(written.output + QStringLiteral(" : ") + (read.stop ? read.stop->reason : QString())));
    QCOMPARE(read.points, 1);
    QString line = read.output;
    if (names) {
        QVERIFY2(line.startsWith(u"P1\t"), qPrintable(line));
        line = line.sliced(3);
    }
    const auto [b2, l2] = ReadDegrees(line, decimal);
    constexpr double kShown = 1e-7; // decimal degrees are written with seven decimals
    QVERIFY2(std::abs(b2 - b) < kShown && std::abs(l2 - l) < kShown,
             qPrintable(QStringLiteral("%1 -> %2 -> %3").arg(typed, written.output, read.output)));
}

void TestReadBack::dmsSignInFront_data()
{
    QTest::addColumn<double>("degrees");
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<QString>("text");
    QTest::newRow("south") << -33.915 << QChar(u'.') << "-33°54'54.00000";
    QTest::newRow("half a degree south") << -0.5 << QChar(u'.') << "-00°30'00.00000";
    QTest::newRow("seconds west") << -kDmsSeconds / 3600 << QChar(u',') << "-00°00'02,49559";
    QTest::newRow("seconds east") << kDmsSeconds / 3600 << QChar(u',') << "00°00'02,49559";
    QTest::newRow("north") << 55.915 << QChar(u'.') << "55°54'54.00000";
    QTest::newRow("a hair below zero is zero") << -1e-12 << QChar(u'.') << "00°00'00.00000";
    QTest::newRow("a hair below a whole minute south") << -(30.0 / 60 - 1e-12) << QChar(u'.') << "-00°30'00.00000";
}

// Before: -33°-54'-54.00000, 00°-30'00.00000, 00°00'-02,49559.
void TestReadBack::dmsSignInFront()
{
    QFETCH(double, degrees);
    QFETCH(QChar, decimal);
    QFETCH(QString, text);
    QCOMPARE(PackedDmsToText(DegToPackedDms(degrees), decimal), text);
}

void TestReadBack::oldDmsForm_data()
{
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("now");
    QTest::addColumn<QChar>("decimal");
    QTest::newRow("every part negative") << "-33°-54'-54.00000 -151°-12'-45.00000"
                                         << "-33°54'54.00000 -151°12'45.00000" << QChar(u'.');
    QTest::newRow("minutes alone negative") << "00°-30'00.00000 00°-30'00.00000" << "-00°30'00.00000 -00°30'00.00000"
                                            << QChar(u'.');
    QTest::newRow("seconds alone negative") << "00°00'-02,49559 00°00'02,49559" << "-00°00'02,49559 00°00'02,49559"
                                            << QChar(u',');
    QTest::newRow("tabs between, as written") << "00°-30'00.00000\t-33°-54'-54.00000"
                                              << "-00°30'00.00000\t-33°54'54.00000" << QChar(u'.');
}

// The form written before, with a sign on each part, reads as the new one:
// a minus on any part is the sign of the whole angle. Before, it stopped the
// run or gave another place.
void TestReadBack::oldDmsForm()
{
    QFETCH(QString, old);
    QFETCH(QString, now);
    QFETCH(QChar, decimal);
    for (const bool names : {false, true}) {
        const QString prefix = names ? QStringLiteral("P1 ") : QString();
        const Layout layout = names ? Layout::NameXYH : Layout::XY;
        ScriptedPrompter prompter;
        const ConversionSettings s = Geodetic(AnglesIn::Dms, AnglesOut::Degrees, decimal, layout);
        const ConversionResult a = RunConversion(prefix + old, s, prompter);
        const ConversionResult b = RunConversion(prefix + now, s, prompter);
        QVERIFY(!a.stop && !b.stop);
        QCOMPARE(a.points, 1);
        QCOMPARE(a.output, b.output);
        // The new form is the one written back.
        const ConversionResult back = RunConversion(prefix + old, Geodetic(AnglesIn::Dms, AnglesOut::Dms, decimal, layout), prompter);
        const QString expected = QString(prefix).replace(u' ', u'\t') + QString(now).replace(u' ', u'\t');
        // With names, the height follows.
        QCOMPARE(names ? back.output.section(u'\t', 0, 2) : back.output, expected);
    }
    // And the packed form the rewriting gives has the sign.
    const Rewritten r = RadStr3(old, false, decimal, false);
    QVERIFY(r.ok());
    QVERIFY2(r.value().startsWith(u'-'), qPrintable(r.value()));
}

// The waypoint file's decimal degrees keep the sign of an angle under one
// degree, and read back as the place.
void TestReadBack::waypointsKeepTheSign()
{
    for (const Place &p : kPlaces) {
        TextBuffer out;
        PlacementRandom random;
        AppendWaypoint(out, 0, u"P", DegToPackedDms(p.b), DegToPackedDms(p.l), WaypointSettings{}, OziTail(65535), random);
        const QStringList fields = out.take().split(u',');
        QVERIFY(fields.size() > 3);
        bool okB = false, okL = false;
        const double b = fields[2].trimmed().toDouble(&okB);
        const double l = fields[3].trimmed().toDouble(&okL);
        QVERIFY(okB && okL);
        constexpr double kShown = 1e-6; // six decimals
        QVERIFY2(std::abs(b - p.b) < kShown && std::abs(l - p.l) < kShown, p.label);
    }
}

QTEST_APPLESS_MAIN(TestReadBack)
#include "tst_read_back.moc"
