// The slips of a working day that used to convert without a word: millions of
// Y naming a zone the source is not, a letter typed inside a number, a point
// far from the target zone, a zone across 180°.

#include "engine/chain.h"
#include "engine/conversion.h"
#include "engine/grid_input.h"
#include "engine/stream.h"
#include "geodesy/zones.h"
#include "scripted_prompter.h"
#include "system_positions.h"
#include "text/line_reader.h"

#include <QTest>

#include <cmath>

using namespace kvadrel;

// Lets UserSystems travel in a QVariant, as a column of test data does. The macro specialises a Qt
// template, so it stands at global scope, outside the namespaces.
Q_DECLARE_METATYPE(kvadrel::UserSystems)

namespace {

// The first and last lines of a zone question. The line between them, which names the zones, comes
// from the "asked" column of the test data.
const QString kWrongSystem = QStringLiteral("Ошибка в выборе исходной системы координат.");
const QString kGoOn = QStringLiteral("Продолжить вычисления?");

// Layout, angle notation and decimal sign stay at their defaults; a test whose lines begin with a
// name or hold decimal degrees has to set them afterwards.
ConversionSettings Settings(int source, int target)
{
    ConversionSettings s;
    s.source = source;
    s.target = target;
    return s;
}

// The record, the item text and the item count are all taken from the same users, so a position of
// a user system means the same entry in each of them.
GridSource Source(int position, const UserSystems &users = {})
{
    return {SystemAt(position, users), position, SystemItemText(position, users), SystemItemCount(users), false};
}

// Two user systems, so that the first is not the last item (which has a
// question of its own): the first of the given record, the second a 1963 zone.
UserSystems FirstUser(const CoordSystem &record)
{
    // Meridians are in arc seconds: 100620 / 3600 = 27.95°, that is 27°57'.
    UserSystems users;
    users.first = UserSystem{QStringLiteral("Местная"), record};
    users.second = UserSystem{QStringLiteral("Вторая"), {0, 100620, 250000, ProjType::LocalZone, 2, 0}};
    return users;
}

// Zone 31 of the 1942 kind, its central meridian at 183° = -177°, and a local
// zone on that meridian (a list file keeps meridians within ±180°).
constexpr double kMinus177 = -177 * 3600.0; // arc seconds
// Zone 31 has its meridian at 6 * 31 - 3 = 183°. The two systems share it and differ in false
// easting, kind and zone number, so one expected point can serve for both once the difference in
// easting is taken off.
UserSystems AcrossTheAntimeridian()
{
    UserSystems users;
    users.first = UserSystem{QStringLiteral("42(zone31)"), {0, kMinus177, 500000, ProjType::Sk42Zone, 31, 0}};
    users.second = UserSystem{QStringLiteral("W177"), {0, kMinus177, 250000, ProjType::LocalZone, 1, 0}};
    return users;
}

// No line break follows the last line, so the input has exactly as many lines as the list.
QString Crlf(QStringList lines) { return lines.join(QStringLiteral("\r\n")); }

} // namespace

// The tests go from the parts to the whole: GridInputCheck, RadStr1 and ConvertPoint are called
// directly, then the same slips pass through RunConversion, and one through ConvertStream on
// several threads. The ScriptedPrompter gives the prepared answers and keeps the titles, questions
// and details it was shown, so a test can also prove that nothing was asked.
class TestSlips : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void zoneNamedBesideTheSource_data();
    void zoneNamedBesideTheSource();
    void zoneQuestionAnswered();
    void questionsNameTheirLine_data();
    void questionsNameTheirLine();
    void streamedQuestionNamesItsLine();
    void letterInsideANumber_data();
    void letterInsideANumber();
    void letterStopsTheRun();
    void farFromTheMeridian_data();
    void farFromTheMeridian();
    void acrossTheAntimeridian();
    void gridToGridAcrossTheAntimeridian();
};

// The second line of the question asked, or empty for none.
void TestSlips::zoneNamedBesideTheSource_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<UserSystems>("users");
    QTest::addColumn<double>("y");
    QTest::addColumn<QString>("asked");

    const UserSystems none;
    // Before, every one of these but the table's zones converted silently.
    QTest::newRow("zone 7 data in 42(zone8)") << k42Zone8Position << none << 7412345.678
                                              << "В Y указана зона 7, у выбранной системы — зона 8.";
    // The zone is the whole millions of Y, however many digits they have: 74123456.78 / 1e6 is 74
    // when cut.
    QTest::newRow("a typo of ten times Y") << k42Zone7Position << none << 74123456.78
                                           << "В Y указана зона 74, у выбранной системы — зона 7.";
    QTest::newRow("zone 9 in 63 (C2)") << k63C2Position << none << 9250000.0
                                       << "В Y указана зона 9, у выбранной системы — зона 2.";
    // The millions are cut toward zero, so -7.41 gives zone -7; rounding down would give -8.
    QTest::newRow("negative millions") << k42Zone7Position << none << -7412345.678
                                       << "В Y указана зона -7, у выбранной системы — зона 7.";
    // The meridian is 140400 / 3600 = 39°, the same as that of zone 7, and still the question
    // comes: the zone numbers are compared, not the meridians.
    QTest::newRow("user zone 3, zone 7") << kFirstUserPosition
                                         << FirstUser({0, 140400, 500000, ProjType::LocalZone, 3, 0}) << 7250000.0
                                         << "В Y указана зона 7, у выбранной системы — зона 3.";
    // The table's own questions stay as they were.
    QTest::newRow("the table's zone 3") << k63C2Position << none << 3250000.0 << "Надо 63(C3), 47(3) или 53(3).";
    QTest::newRow("the table's zone 6") << k42Zone8Position << none << 6500000.0 << "Надо 'UTM-33'.";
    // No zone to compare: the Y of M64 and of a user system of zone 0 carry none.
    QTest::newRow("M64, millions 7") << kM64Position << none << 7095000.0 << "";
    QTest::newRow("user zone 0, millions 7")
        << kFirstUserPosition << FirstUser({0, 108000, 0, ProjType::LocalZone, 0, 0}) << 7250000.0 << "";
    QTest::newRow("own zone") << k42Zone8Position << none << 8412345.678 << "";
    // Below a million Y names no zone, so there is nothing to compare with zone 8.
    QTest::newRow("no millions") << k42Zone8Position << none << 412345.678 << "";
}

void TestSlips::zoneNamedBesideTheSource()
{
    QFETCH(int, position);
    QFETCH(UserSystems, users);
    QFETCH(double, y);
    QFETCH(QString, asked);

    // Yes is ready for every row, including those that expect no question, so a needless question
    // shows up in the list of questions instead of stopping the check.
    ScriptedPrompter prompter({true});
    GridInputCheck check(Source(position, users));
    // The Y that comes back has lost its whole millions and kept its sign: 7412345.678 gives
    // 412345.678, and -7412345.678 gives -412345.678.
    const GridInputResult r = check.check(position == kM64Position ? 345678.9 : 6181234.567, y, prompter);
    QVERIFY(r.ok());
    // The millions come off Y after a Yes as without a question.
    QCOMPARE(r->y, y - std::trunc(y / 1e6) * 1e6);
    if (asked.isEmpty()) {
        QCOMPARE(prompter.questions, QStringList());
        return;
    }
    QCOMPARE(prompter.titles, QStringList{"Внимание!"});
    QCOMPARE(prompter.questions, QStringList{kWrongSystem + QStringLiteral("\r\n") + asked + QStringLiteral("\r\n") + kGoOn});
}

// Yes holds for every zone question of the run, the table's too; No stops.
void TestSlips::zoneQuestionAnswered()
{
    // Two answers are ready but one question is expected, so the count shows that the later points
    // did not ask.
    ScriptedPrompter yes({true, true});
    // The Yes is remembered by this object, so all three points must go through the same one. A
    // new GridInputCheck asks again, as each row of the test above shows.
    GridInputCheck check(Source(k42Zone8Position));
    QVERIFY(check.check(6181234.567, 7412345.678, yes).ok());
    QVERIFY(check.check(6181234.567, 9412345.678, yes).ok());
    QVERIFY(check.check(6181234.567, 5412345.678, yes).ok());
    QCOMPARE(yes.questions.size(), 1);

    // Only the second line names another zone. The third is good again, so a count of one point
    // shows that No ends the run there and does not just skip a line.
    const QString input = Crlf({"P1 6181234.567 8412345.678 150", "P2 6181234.567 7412345.678 150",
                                "P3 6181234.567 8412345.678 150"});
    ConversionSettings s = Settings(k42Zone8Position, kKrassovskyPosition);
    s.layoutIn = Layout::NameXYH;
    ScriptedPrompter no({false});
    const ConversionResult r = RunConversion(input, s, no);
    QCOMPARE(r.points, 1);
    QVERIFY(r.stop);
    QCOMPARE(r.stop->line, 2);
    // The reason carries the question on one line: its line break has become a blank, and the
    // closing "Продолжить вычисления?" is left out.
    QCOMPARE(r.stop->reason, "ответ «Нет» на вопрос: Ошибка в выборе исходной системы координат. "
                             "В Y указана зона 7, у выбранной системы — зона 8.");
}

// Before, a question gave no hint of the line it was about.
void TestSlips::questionsNameTheirLine_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("detail");

    QTest::newRow("zone question") << k42Zone8Position << "Чужая_зона 6181234.567 7412345.678 150"
                                   << "Строка 22: «Чужая_зона 6181234.567 7412345.678 150»";
    QTest::newRow("digits question") << k63C3Position << "Краткий 345678.12 250000 150"
                                     << "Строка 22: «Краткий 345678.12 250000 150»";
    // At most 40 characters of the line, then "…".
    QTest::newRow("a long line cut") << k42Zone8Position
                                     << "Чужая_зона_с_длинным_именем 6181234.567 7412345.678 150.000"
                                     << "Строка 22: «Чужая_зона_с_длинным_именем 6181234.567 …»";
    QTest::newRow("a TAB shows as a blank") << k42Zone8Position << "Т\t6181234.567\t7412345.678"
                                            << "Строка 22: «Т 6181234.567 7412345.678»";
}

void TestSlips::questionsNameTheirLine()
{
    QFETCH(int, source);
    QFETCH(QString, line);
    QFETCH(QString, detail);

    QStringList lines;
    // The 21 lines before the tested one must raise no question themselves, or the single Yes
    // would be spent early. For 63 (C3) Y has no millions, and for zone 8 it has the right ones.
    for (int i = 1; i <= 21; ++i)
        lines << (source == k63C3Position ? QStringLiteral("P%1 6181234.567 250000 150")
                                          : QStringLiteral("P%1 6181234.567 8412345.678 150"))
                     .arg(i);
    lines << "  " + line + " " << lines.last();
    ConversionSettings s = Settings(source, kKrassovskyPosition);
    s.layoutIn = Layout::NameXYH;
    ScriptedPrompter prompter({true});
    const ConversionResult r = RunConversion(Crlf(lines), s, prompter);
    QVERIFY2(!r.stop, qPrintable(r.stop ? QString::number(r.stop->line) + r.stop->reason : QString()));
    QCOMPARE(r.points, 23);
    QCOMPARE(prompter.details, QStringList{detail});
}

// A list read in pieces on several threads asks in order, naming the line of
// the whole input.
void TestSlips::streamedQuestionNamesItsLine()
{
    QByteArray file;
    const int count = 40000;
    for (int i = 1; i <= count; ++i)
        file += (i == 31234 ? "Чужая 6181234.567 7412345.678 150\n" : "P 6181234.567 8412345.678 150\n");
    ConversionSettings s = Settings(k42Zone8Position, kKrassovskyPosition);
    s.layoutIn = Layout::NameXYH;
    StreamSettings stream;
    stream.threads = 4;
    stream.batchChars = 64 * 1024;
    stream.pieceChars = 4 * 1024;
    qsizetype at = 0;
    // The position is captured by reference, so each call goes on where the last one ended. It
    // gives at most the size asked for, less at the end of the data, and then 0.
    const auto read = [&](char *data, qint64 size) {
        const qint64 n = std::min<qint64>(size, file.size() - at);
        std::memcpy(data, file.constData() + at, size_t(n));
        at += n;
        return n;
    };
    ScriptedPrompter prompter({true});
    // The converted text is thrown away; the count of points and the question are what is tested.
    const StreamResult r = ConvertStream(read, [](QByteArrayView) {}, s, prompter, stream);
    QVERIFY(!r.stop);
    QCOMPARE(r.points, count);
    QCOMPARE(prompter.details, QStringList{"Строка 31234: «Чужая 6181234.567 7412345.678 150»"});
}

void TestSlips::letterInsideANumber_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("nameFirst");
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<QString>("reason"); // empty: the line reads

    // Before, each of these read as more numbers than were typed.
    QTest::newRow("Cyrillic О before the point") << "618123О.567 7412345.678" << false << kPoint
                                                 << "в числе «618123О.567» буква «О»";
    QTest::newRow("Cyrillic З between digits") << "Т1 6181234.567 741234З5.678" << true << kPoint
                                               << "в числе «741234З5.678» буква «З»";
    QTest::newRow("Latin l between digits") << "6l81234.567 7412345.678" << false << kPoint
                                            << "в числе «6l81234.567» буква «l»";
    QTest::newRow("after the decimal point") << "6181234.О67 7412345.678" << false << kPoint
                                             << "в числе «6181234.О67» буква «О»";
    QTest::newRow("among the decimals") << "6181234.5О7 7412345.678" << false << kPoint
                                        << "в числе «6181234.5О7» буква «О»";
    QTest::newRow("before a comma in use") << "618123О,567 7412345,678" << false << kComma
                                           << "в числе «618123О,567» буква «О»";
    QTest::newRow("in the height") << "P 6181234.567 7412345.678 15О.0" << true << kPoint
                                   << "в числе «15О.0» буква «О»";
    // The reason names one letter only, the first from the left, though the number holds two.
    QTest::newRow("two letters, the first named") << "6l8l234.567 7412345.678" << false << kPoint
                                                  << "в числе «6l8l234.567» буква «l»";
    // Before, the letter was a separator and the number lost its last digit.
    QTest::newRow("Cyrillic О for the last digit") << "P 6181234.567 7412345.678 15О" << true << kPoint
                                                  << "в числе «15О» буква «О»";
    QTest::newRow("Latin O after the decimals") << "6181234.567 7412345.67O" << false << kPoint
                                               << "в числе «7412345.67O» буква «O»";
    QTest::newRow("З for a last 3, a blank after") << "618123З 7412345.678" << false << kPoint
                                                  << "в числе «618123З» буква «З»";
    // Names are names; letters beside a number, not inside it, separate as before.
    QTest::newRow("name with a letter after a digit") << "Т1О 6181234.567 7412345.678" << true << kPoint << "";
    QTest::newRow("name with a letter between digits") << "П1а2 6181234.567 7412345.678" << true << kPoint << "";
    QTest::newRow("hemisphere letters") << "N55.3015 E37.1520 150" << false << kPoint << "";
    // A lone m after the digits is taken as a unit, while a lone О, O or З in the same place, as
    // in "15О", is an error.
    QTest::newRow("unit after the height") << "6181234.567 7412345.678 150m" << false << kPoint << "";
    QTest::newRow("letter before a number") << "x6181234.567 y7412345.678" << false << kPoint << "";
    // With two numbers wanted, the third is not taken, so the letter inside it does no harm.
    QTest::newRow("past the numbers taken") << "6181234.567 7412345.678 1О0" << false << kPoint << "";
    // Here О begins a word, as another letter follows it; in "15О" it is the last character of the
    // number.
    QTest::newRow("a word after a number") << "6181234.567 7412345.678 150Ом" << false << kPoint << "";
    // The ending that stops "15О" is allowed here, because the first field is a name.
    QTest::newRow("a name ending in О") << "П12О 6181234.567 7412345.678" << true << kPoint << "";
}

void TestSlips::letterInsideANumber()
{
    QFETCH(QString, line);
    QFETCH(bool, nameFirst);
    QFETCH(QChar, decimal);
    QFETCH(QString, reason);

    // The row "past the numbers taken" is known by its ending and gets a limit of two. The О in
    // this literal is Cyrillic, as in the row; with a Latin O the row would get a limit of three
    // and its bad third number would be read.
    const int maxNumbers = line.endsWith(u"1О0") ? 2 : 3;
    const Outcome<PointFields> fields = RadStr1(line, nameFirst, decimal, maxNumbers);
    if (reason.isEmpty()) {
        QVERIFY2(fields.ok(), qPrintable(fields.error()));
        // Rows without a height give two numbers and the others three, so the count is only
        // bounded from below.
        QVERIFY(fields->count >= 2);
    } else {
        QVERIFY(!fields.ok());
        QCOMPARE(fields.error(), reason);
    }
}

// Before, "618123О.567" went on as X = 618123 and Y = 0.567.
void TestSlips::letterStopsTheRun()
{
    // The same text is run with either decimal sign, and both times the reason must quote the
    // whole "618123О.567", not just the part before the point.
    for (const QChar decimal : {kPoint, kComma}) {
        ConversionSettings s = Settings(k42Zone7Position, kKrassovskyPosition);
        s.layoutIn = Layout::NameXYH;
        s.decimal = decimal;
        ScriptedPrompter prompter({true});
        const ConversionResult r =
            RunConversion(Crlf({"P1 6181234.567 7412345.678 150", "P2 618123О.567 7412345.678 150"}), s, prompter);
        QCOMPARE(r.points, 1);
        QVERIFY(r.stop);
        QCOMPARE(r.stop->line, 2);
        QCOMPARE(r.stop->reason, "в числе «618123О.567» буква «О»");
        QVERIFY(prompter.questions.isEmpty());
    }
}

// Before, such points gave numbers that read back to another place.
void TestSlips::farFromTheMeridian_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("target");
    QTest::addColumn<AnglesIn>("angles");
    QTest::addColumn<QString>("point");
    QTest::addColumn<QString>("reason"); // empty: converted

    // 69° - 39° is exactly 30°, which is still converted: the limit itself is allowed.
    QTest::newRow("30° east of zone 7") << kKrassovskyPosition << k42Zone7Position << AnglesIn::Degrees << "55 69" << "";
    QTest::newRow("30°30' east of zone 7")
        << kKrassovskyPosition << k42Zone7Position << AnglesIn::Degrees << "55 69.5"
        << "долгота 69°30' дальше 30° от осевого меридиана зоны (39°)";
    QTest::newRow("95° into zone 7") << kWgs84Position << k42Zone7Position << AnglesIn::Degrees << "55 95"
                                     << "долгота 95°00' дальше 30° от осевого меридиана зоны (39°)";
    // -9.3015 is 9°30'15" W, which is 30°30'15" from the meridian at 21°. The reason shows the
    // longitude in degrees and minutes, without the seconds.
    QTest::newRow("packed DMS, west") << kKrassovskyPosition << k42Zone4Position << AnglesIn::PackedDms
                                      << "55 -9.3015" << "долгота -9°30' дальше 30° от осевого меридиана зоны (21°)";
    QTest::newRow("a local zone's meridian") << kKrassovskyPosition << k63C2Position << AnglesIn::Degrees << "55 -5"
                                             << "долгота -5°00' дальше 30° от осевого меридиана зоны (27°57')";
    QTest::newRow("M64") << kWgs84Position << kM64Position << AnglesIn::Degrees << "55 170"
                         << "долгота 170°00' дальше 30° от осевого меридиана зоны (30°)";
    // -321° + 360° = 39°, the meridian of zone 7 itself, so the distance has to be taken after
    // whole turns are removed.
    QTest::newRow("a turn away is the same place")
        << kKrassovskyPosition << k42Zone7Position << AnglesIn::Degrees << "55 -321" << "";
}

void TestSlips::farFromTheMeridian()
{
    QFETCH(int, source);
    QFETCH(int, target);
    QFETCH(AnglesIn, angles);
    QFETCH(QString, point);
    QFETCH(QString, reason);

    ConversionSettings s = Settings(source, target);
    s.anglesIn = angles;
    ScriptedPrompter prompter;
    const ConversionResult r = RunConversion(Crlf({"55.5 37.5", point}), s, prompter);
    if (reason.isEmpty()) {
        QVERIFY2(!r.stop, qPrintable(r.stop ? r.stop->reason : QString()));
        QCOMPARE(r.points, 2);
        return;
    }
    QCOMPARE(r.points, 1);
    QVERIFY(r.stop);
    QCOMPARE(r.stop->line, 2);
    QCOMPARE(r.stop->reason, reason);
}

// Before, 175.6° W into zone 31 stopped as "не является конечным числом", and
// a point of zone 31 came back at 184.4°.
void TestSlips::acrossTheAntimeridian()
{
    const UserSystems users = AcrossTheAntimeridian();
    // The same point 1.4° east of the meridian of zone 7.
    const ChainSystems zone7 = ChainBetween(kKrassovskyPosition, k42Zone7Position, users, true, {});
    // A transverse Mercator projection depends on the latitude and on the distance from the
    // central meridian, not on which meridian it is. -175.6° is 184.4°, or 1.4° east of 183°, as
    // 40.4° is 1.4° east of 39°, so zone 7 supplies the expected numbers.
    const Outcome<ChainPoint> expected = ConvertPoint({55.5, 40.4, 0}, zone7);
    QVERIFY(expected.ok());

    for (const int target : {kFirstUserPosition, kSecondUserPosition}) {
        const ChainSystems into = ChainBetween(kKrassovskyPosition, target, users, true, {});
        const Outcome<ChainPoint> p = ConvertPoint({55.5, -175.6, 0}, into);
        QVERIFY2(p.ok(), qPrintable(p.error()));
        QVERIFY(std::isfinite(p->x) && std::isfinite(p->y));
        // ConvertPoint gives Y without the zone's millions, so the false easting is the only
        // difference left: 0 for zone 31, and 250 000 - 500 000 = -250 000 for W177.
        const double falseEasting = into.target.FalseEast - zone7.target.FalseEast;
        QVERIFY2(std::abs(p->x - expected->x) < 0.05, qPrintable(QString::number(p->x - expected->x)));
        QVERIFY2(std::abs(p->y - falseEasting - expected->y) < 0.05,
                 qPrintable(QString::number(p->y - falseEasting - expected->y)));

        // And back, within ±180°.
        const ChainSystems back = ChainBetween(target, kKrassovskyPosition, users, false, {});
        // The way back gives packed degrees, minutes and seconds, so both angles are unpacked
        // before they are compared. The longitude must come back as -175.6°, not as 184.4°.
        const Outcome<ChainPoint> g = ConvertPoint(p.value(), back);
        QVERIFY(g.ok());
        QVERIFY2(std::abs(geodesy::PackedDmsToDeg(g->y) + 175.6) < 1e-6, qPrintable(QString::number(g->y, 'f', 9)));
        QVERIFY(std::abs(geodesy::PackedDmsToDeg(g->x) - 55.5) < 1e-6);
    }

    // A point of zone 31 beyond 180° comes back west of it.
    ConversionSettings s = Settings(kFirstUserPosition, kKrassovskyPosition);
    s.users = users;
    s.anglesOut = AnglesOut::Degrees;
    ScriptedPrompter prompter;
    // The 31 is the zone, and 342400 - 500000 = -157600 m is about 2.5° west of 183° at this
    // latitude. That is near 180.5°, so the output must have about -179.5°; the TAB in the check
    // ties the minus sign to the start of the field.
    const ConversionResult r = RunConversion(u"6153893.068 31342400.000 0", s, prompter);
    QVERIFY2(!r.stop, qPrintable(r.stop ? r.stop->reason : QString()));
    QVERIFY2(r.output.contains(u"\t-179."), qPrintable(r.output));

    // As the window gives it: degrees in, the zone number in the millions.
    ConversionSettings in = Settings(kKrassovskyPosition, kFirstUserPosition);
    in.users = users;
    in.anglesIn = AnglesIn::Degrees;
    // The expected Y is made up of 31 millions for the zone, 500 000 of false easting and about 88
    // 472 m for the 1.4° east of 183°.
    const ConversionResult z = RunConversion(u"55.5 -175.6 0", in, prompter);
    QVERIFY2(!z.stop, qPrintable(z.stop ? z.stop->reason : QString()));
    QVERIFY2(z.output.contains(u"\t31588472."), qPrintable(z.output));
}

// Two local zones on either side of 180° as two zones on either side of 30° E.
void TestSlips::gridToGridAcrossTheAntimeridian()
{
    // Both pairs of meridians are 2° apart, 179° to 181° (-179°) and 29° to 31°, and the records
    // match in all else, so the results must agree.
    UserSystems across;
    across.first = UserSystem{QStringLiteral("E179"), {0, 179 * 3600.0, 250000, ProjType::LocalZone, 1, 0}};
    across.second = UserSystem{QStringLiteral("W179"), {0, -179 * 3600.0, 250000, ProjType::LocalZone, 2, 0}};
    UserSystems here;
    here.first = UserSystem{QStringLiteral("E29"), {0, 29 * 3600.0, 250000, ProjType::LocalZone, 1, 0}};
    here.second = UserSystem{QStringLiteral("E31"), {0, 31 * 3600.0, 250000, ProjType::LocalZone, 2, 0}};
    // Y is 312345.678 - 250000 = 62345.678 m east of the first meridian, nearly 1° here, so the
    // point lies about halfway between the two. Across 180° the plain difference from the second
    // meridian is almost 359° and must be reduced by a full turn before the projection.
    const ChainPoint point{6181234.567, 312345.678, 0};
    const Outcome<ChainPoint> a =
        ConvertPoint(point, ChainBetween(kFirstUserPosition, kSecondUserPosition, across, false, {}));
    const Outcome<ChainPoint> b =
        ConvertPoint(point, ChainBetween(kFirstUserPosition, kSecondUserPosition, here, false, {}));
    QVERIFY(a.ok() && b.ok());
    QVERIFY2(std::abs(a->x - b->x) < 0.001 && std::abs(a->y - b->y) < 0.001,
             qPrintable(QStringLiteral("%1 %2 / %3 %4").arg(a->x, 0, 'f', 3).arg(a->y, 0, 'f', 3).arg(b->x, 0, 'f', 3).arg(b->y, 0, 'f', 3)));
}

// Runs the tests under a QCoreApplication, without a GUI. The class is declared in a .cpp file, so
// its moc output has to be included at the end.
QTEST_GUILESS_MAIN(TestSlips)
#include "tst_slips.moc"
