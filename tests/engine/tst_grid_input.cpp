/*
 * Feeds single X, Y points of a chosen source system to GridInputCheck and verifies which
 * questions reach the user and which coordinates come out. Source and TwoUsers build the system
 * under test, a ScriptedPrompter supplies the answers and records the questions, and Keys shortens
 * those questions to labels that the data rows can list. A check object remembers its answers from
 * point to point, so a case that needs a fresh run builds a new one. The later tests cover the
 * exact wording, a Yes that lasts, a No that ends in an error, and the limits of Y.
 */
#include "engine/grid_input.h"
#include "scripted_prompter.h"
#include "system_positions.h"

#include <QRegularExpression>
#include <QTest>

using namespace kvadrel;

namespace {

// The same `users` must go to every lookup: user systems lengthen the list, and the item count
// decides whether `position` is the last item, which is checked by different rules.
GridSource Source(int position, bool shortX = false, const UserSystems &users = {})
{
    return {SystemAt(position, users), position, SystemItemText(position, users),
            SystemItemCount(users), shortX};
}

// Meridians are in seconds of arc: 108000 / 3600 = 30° and 140400 / 3600 = 39°. The 3 in the
// second system is its zone number, so a Y of 3250000 passes there without a question while
// 7250000 is asked about.
UserSystems TwoUsers(const QString &secondName = QStringLiteral("Вторая"))
{
    UserSystems users;
    users.first = UserSystem{QStringLiteral("M64"), {0, 108000, 0, ProjType::LocalZone, 0, 0}};
    users.second = UserSystem{secondName, {0, 140400, 500000, ProjType::LocalZone, 3, 0}};
    return users;
}

// The second line of each question, which tells them apart.
const QMap<QString, QString> kKeys = {
    {"Q1", "или в формате их записи (У 'X' мало знаков)"},
    {"Q2", "или в формате их записи ('X' великоват)"},
    {"Z1", "Надо 63(P1), 63(Q1), 47(1) или 53(1)."},
    {"Z2", "Надо 63(C2), 63(P2), 47(2) или 53(2)."},
    {"Z3", "Надо 63(C3), 47(3) или 53(3)."},
    {"Z4", "Надо 63(C4)."},
    {"Z5", "Надо 'UTM-27'."},
    {"Z6", "Надо 'UTM-33'."},
};

// Reduces each question to a label, in the order asked. A text that matches nothing becomes "?",
// so an unexpected question fails the comparison instead of vanishing from the list. The lookup in
// kKeys goes from value to key, so the texts there must stay distinct.
QStringList Keys(const QStringList &questions)
{
    QStringList keys;
    for (const QString &q : questions) {
        const QStringList lines = q.split(QStringLiteral("\r\n"));
        // The zone from Y may carry a minus sign, the system's own may not: a Y of -2250000 in
        // zone 2 gives "ZZ -2:2".
        static const QRegularExpression bothZones(QStringLiteral("^В Y указана зона (-?\\d+), у выбранной системы — зона (\\d+)\\.$"));
        const QRegularExpressionMatch zones = bothZones.match(lines.value(1));
        if (lines.first().startsWith(QStringLiteral("Номер выбранной зоны = ")))
            keys << QStringLiteral("ZN ") + lines.first().mid(23);
        else if (zones.hasMatch())
            keys << QStringLiteral("ZZ %1:%2").arg(zones.captured(1), zones.captured(2));
        else
            keys << kKeys.key(lines.value(1), QStringLiteral("?"));
    }
    return keys;
}

} // namespace

class TestGridInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onePoint_data();
    void onePoint();
    void questionTexts();
    void yesHoldsForTheRun();
    void noStopsWithReason();
    void yOutOfRange();
};

void TestGridInput::onePoint_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("shortX");
    QTest::addColumn<bool>("twoUsers");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    // Labels from Keys in the order of asking; an empty list means the point must pass silently.
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<double>("xOut");
    QTest::addColumn<double>("yOut");

    const double x = 6543210;
    // Y carries its zone in the millions: 2250000 is zone 2 and 250000. The zone part is taken off
    // even when it is the wrong one and the user says Yes, as the next rows show.
    QTest::newRow("own zone taken off Y") << k63C2Position << false << false << x << 2250000.0 << QStringList{} << x << 250000.0;
    QTest::newRow("Y without zone") << k63C2Position << false << false << x << 250000.0 << QStringList{} << x << 250000.0;
    QTest::newRow("zone 4 in 63 (C2)") << k63C2Position << false << false << x << 4250000.0 << QStringList{"Z4"} << x << 250000.0;
    QTest::newRow("zone 1") << k63C2Position << false << false << x << 1250000.0 << QStringList{"Z1"} << x << 250000.0;
    QTest::newRow("zone 3") << k63C2Position << false << false << x << 3250000.0 << QStringList{"Z3"} << x << 250000.0;
    QTest::newRow("zone 5") << k63C2Position << false << false << x << 5250000.0 << QStringList{"Z5"} << x << 250000.0;
    QTest::newRow("zone 7 named beside zone 2") << k63C2Position << false << false << x << 7250000.0 << QStringList{"ZZ 7:2"} << x << 250000.0;
    QTest::newRow("zone 2 in 63 (C3)") << k63C3Position << false << false << x << 2250000.0 << QStringList{"Z2"} << x << 250000.0;
    // The split truncates toward zero, giving -2 and -250000; rounding down would give -3 and
    // 750000.
    QTest::newRow("negative zone part") << k63C2Position << false << false << x << -2250000.0 << QStringList{"ZZ -2:2"} << x << -250000.0;
    QTest::newRow("42(zone6), zone 6") << k42Zone6Position << false << false << x << 6500000.0 << QStringList{} << x << 500000.0;
    QTest::newRow("42(zone5), zone 6") << k42Zone5Position << false << false << x << 6500000.0 << QStringList{"Z6"} << x << 500000.0;
    QTest::newRow("short X in 63 (C3)") << k63C3Position << false << false << 345678.0 << 250000.0 << QStringList{"Q1"} << 345678.0 << 250000.0;
    QTest::newRow("short X in M64") << kM64Position << false << false << 345678.0 << 95000.0 << QStringList{} << 345678.0 << 95000.0;
    QTest::newRow("full X in M64") << kM64Position << false << false << 6345678.0 << 95000.0 << QStringList{"Q2"} << 6345678.0 << 95000.0;
    // The system's offset here is 6200000: 123456 + 6200000 = 6323456.
    QTest::newRow("47(1) adds its offset") << k47Zone1Position << false << false << 123456.0 << 250000.0 << QStringList{} << 6323456.0 << 250000.0;
    // The digits are judged on X as typed, before the offset. After a Yes the offset is still
    // added: 6323456 + 6200000 = 12523456.
    QTest::newRow("47(1) with full X") << k47Zone1Position << false << false << 6323456.0 << 250000.0 << QStringList{"Q2"} << 12523456.0 << 250000.0;
    QTest::newRow("Краткий in 63 (P1)") << k63P1Position << true << false << 345678.0 << 250000.0 << QStringList{} << 6345678.0 << 250000.0;
    // One million is neither too short here nor, in the next row, too large for M64, which pins
    // the comparisons as strict on both sides.
    QTest::newRow("X exactly 1000000") << k63C3Position << false << false << 1000000.0 << 250000.0 << QStringList{} << 1000000.0 << 250000.0;
    QTest::newRow("X exactly 1000000 in M64") << kM64Position << false << false << 1000000.0 << 95000.0 << QStringList{} << 1000000.0 << 95000.0;
    // A user system that is not the last item: no Q1; Q2 because it is named M64.
    QTest::newRow("first user, short X") << kFirstUserPosition << false << true << 345678.0 << 250000.0 << QStringList{} << 345678.0 << 250000.0;
    QTest::newRow("first user named M64, full X") << kFirstUserPosition << false << true << 6345678.0 << 250000.0 << QStringList{"Q2"} << 6345678.0 << 250000.0;
    // The last item is asked for the zone number only, any zone.
    QTest::newRow("last item, other zone") << kSecondUserPosition << false << true << 345678.0 << 7250000.0 << QStringList{"ZN 7"} << 345678.0 << 250000.0;
    QTest::newRow("last item, own zone") << kSecondUserPosition << false << true << 6345678.0 << 3250000.0 << QStringList{} << 6345678.0 << 250000.0;
    // X stays 345678; in 63 (P1) the same flag raises it by 6000000.
    QTest::newRow("last item ignores Краткий") << kSecondUserPosition << true << true << 345678.0 << 250000.0 << QStringList{} << 345678.0 << 250000.0;
}

void TestGridInput::onePoint()
{
    QFETCH(int, position);
    QFETCH(bool, shortX);
    QFETCH(bool, twoUsers);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QStringList, asked);
    QFETCH(double, xOut);
    QFETCH(double, yOut);

    // One Yes for each kind of question, about the digits of X and about the zone, so that every
    // row runs through to its output.
    ScriptedPrompter prompter({true, true});
    GridInputCheck check(Source(position, shortX, twoUsers ? TwoUsers() : UserSystems{}));
    const GridInputResult r = check.check(x, y, prompter);
    QVERIFY(r.ok());
    QCOMPARE(Keys(prompter.questions), asked);
    QCOMPARE(r->x, xOut);
    QCOMPARE(r->y, yOut);
}

// Keys looks at one line of a question only, so the titles and full texts are compared here. The
// first point is wrong in both respects, which also fixes the order: digits first, then zone.
void TestGridInput::questionTexts()
{
    ScriptedPrompter prompter({true, true});
    GridInputCheck check(Source(k63C3Position));
    QVERIFY(check.check(345678, 4250000, prompter).ok());
    QCOMPARE(prompter.titles, (QStringList{"Внимание!", "Внимание!"}));
    QCOMPARE(prompter.questions,
             (QStringList{"Ошибка в выборе исходной системы координат.\r\n"
                          "или в формате их записи (У 'X' мало знаков)\r\n"
                          "Продолжить вычисления?",
                          "Ошибка в выборе исходной системы координат.\r\n"
                          "Надо 63(C4).\r\n"
                          "Продолжить вычисления?"}));

    ScriptedPrompter last({true});
    GridInputCheck lastCheck(Source(kSecondUserPosition, false, TwoUsers()));
    QVERIFY(lastCheck.check(6345678, 4250000, last).ok());
    QCOMPARE(last.questions, QStringList{"Номер выбранной зоны = 4\r\nПродолжить вычисления?"});
}

void TestGridInput::yesHoldsForTheRun()
{
    ScriptedPrompter prompter({true, true});
    GridInputCheck check(Source(k63C2Position));
    QVERIFY(check.check(345678, 4250000, prompter).ok());
    QCOMPARE(prompter.questions.size(), 2);
    // Neither kind is asked again, whatever the later points hold.
    const GridInputResult r = check.check(12345, 5250000, prompter);
    QVERIFY(r.ok());
    QCOMPARE(prompter.questions.size(), 2);
    QCOMPARE(r->y, 250000.0);

    // "Краткий" raises the offset for every point of the run.
    GridInputCheck shortX(Source(k63P1Position, true));
    QCOMPARE(shortX.check(345678, 250000, prompter)->x, 6345678.0);
    QCOMPARE(shortX.check(1, 250000, prompter)->x, 6000001.0);
}

// A No makes the result an error that carries the reason from the question. Each point that
// expects one particular reason is wrong in that respect alone.
void TestGridInput::noStopsWithReason()
{
    ScriptedPrompter digits({false});
    GridInputCheck check(Source(k63C3Position));
    const GridInputResult r = check.check(345678, 250000, digits);
    QVERIFY(!r.ok());
    QVERIFY2(r.error().contains(QStringLiteral("мало знаков")), qPrintable(r.error()));

    // A No to the digits question asks nothing more.
    ScriptedPrompter both({false, true});
    GridInputCheck again(Source(k63C3Position));
    // Y names zone 4, which would bring a second question if the check went on after the No.
    QVERIFY(!again.check(345678, 4250000, both).ok());
    QCOMPARE(both.questions.size(), 1);

    ScriptedPrompter zone({false});
    GridInputCheck zoneCheck(Source(k63C2Position));
    const GridInputResult z = zoneCheck.check(6543210, 4250000, zone);
    QVERIFY(!z.ok());
    QVERIFY2(z.error().contains(QStringLiteral("Надо 63(C4).")), qPrintable(z.error()));
}

// Y must lie strictly between -2^31 and 2^31; even -2147483648, which a 32-bit integer could hold,
// is refused.
void TestGridInput::yOutOfRange()
{
    // The largest Y is asked about as zone 2147, once.
    ScriptedPrompter prompter({true});
    GridInputCheck check(Source(k63C2Position));
    QVERIFY(check.check(6543210, 2147483647.0, prompter).ok());
    // The Yes given for zone 2147 already covers the zone question, so these two fail by range
    // alone and add nothing to the recorded questions.
    QVERIFY(!check.check(6543210, 2147483648.0, prompter).ok());
    QVERIFY(!check.check(6543210, -2147483648.0, prompter).ok());
    QCOMPARE(Keys(prompter.questions), QStringList{"ZZ 2147:2"});
}

QTEST_APPLESS_MAIN(TestGridInput)
#include "tst_grid_input.moc"
