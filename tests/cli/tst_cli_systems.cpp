// kvadrel-convert with the systems of today: named by item text, ASCII name
// or EPSG code alike, the lists' pairs with WGS-84 through ПЗ-90.11 on
// --datum gost only, and a waypoint file refused in a datum OziExplorer does
// not list.

#include "run_process.h"

#include <QTest>

namespace {

Run Convert(const QStringList &args, const QByteArray &input)
{
    return Start(QStringLiteral(KVADREL_CONVERT), args, input);
}

const QByteArray kZone14Point = "P1 6100000 14500000 150\n";
const QByteArray kZone7Point = "P1 6181234.567 7412345.678 150\n";

} // namespace

class TestCliSystems : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameSystemByAnyName_data();
    void sameSystemByAnyName();
    void workedExample_data();
    void workedExample();
    void gostForTheLists();
    void waypointsRefused();
    void helpStatesTheRoute();
};

void TestCliSystems::sameSystemByAnyName_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("other"); // the other side of the run
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("42(zone14)") << "--from" << "ГСК(zone14)" << QStringList{"42(zone14)", "EPSG:28414"} << kZone14Point;
    QTest::newRow("42(zone7), a list item") << "--from" << "BLH(Kras)" << QStringList{"42(zone7)", "EPSG:28407", "10"}
                                            << kZone7Point;
    QTest::newRow("WGS-84") << "--to" << "42(zone7)" << QStringList{"WGS-84", "EPSG:4326", "13"} << kZone7Point;
    QTest::newRow("BLH(ГСК-2011)") << "--to" << "42(zone14)"
                                   << QStringList{"BLH(ГСК-2011)", "BLH(GSK-2011)", "blh(gsk-2011)", "EPSG:7683", "156"}
                                   << kZone14Point;
    QTest::newRow("ГСК 3°(zone27)") << "--to" << "42(zone14)"
                                    << QStringList{"ГСК 3°(zone27)", "GSK3(zone27)", "epsg:21227"} << kZone14Point;
}

// Every name of a system gives the same bytes as its item text.
void TestCliSystems::sameSystemByAnyName()
{
    QFETCH(QString, option);
    QFETCH(QString, other);
    QFETCH(QStringList, names);
    QFETCH(QByteArray, input);
    const QString otherOption = option == u"--from" ? QStringLiteral("--to") : QStringLiteral("--from");
    // The named side is the target with --to: the point stays in the other's notation.
    const auto run = [&](const QString &name) {
        QStringList args{option, name, otherOption, other, "--layout-in", "nxyh", "--layout-out", "nxyh"};
        if (option == u"--to")
            args = QStringList{"--from", other, "--to", name, "--layout-in", "nxyh", "--layout-out", "nxyh"};
        return Convert(args, input);
    };
    const Run first = run(names[0]);
    QCOMPARE(first.exitCode, 0);
    QVERIFY(first.out.startsWith("P1"));
    for (const QString &name : names.sliced(1)) {
        const Run r = run(name);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, first.out);
    }
}

void TestCliSystems::workedExample_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("out");
    const QStringList from{"--from", "42(zone14)", "--decimal", "."};
    // PROJ's pipeline of the same steps: 6099958.7609, 14499960.1714, 115.8986.
    QTest::newRow("to ГСК(zone14)") << (QStringList(from) << "--to" << "ГСК(zone14)")
                                    << QByteArray("6099958.760\t14499960.171 \t115.899 \n");
    QTest::newRow("to ГСК(zone14), short") << (QStringList(from) << "--to" << "ГСК(zone14)" << "--xy-out" << "short")
                                           << QByteArray("99958.760\t499960.171 \t115.899 \n");
    // PROJ: 55.0245134 N, 80.9993744 E, 115.3323 m.
    QTest::newRow("to WGS-84") << (QStringList(from) << "--to" << "WGS-84")
                               << QByteArray("55°01'28.24831\t80°59'57.74767\t115.332 \n");
    QTest::newRow("to XYZ(ГСК-2011)") << (QStringList(from) << "--to" << "XYZ(ГСК-2011)")
                                      << QByteArray("573281.531\t3619302.528 \t5203042.827 \n");
}

// The point of the help's worked example, near Novosibirsk.
void TestCliSystems::workedExample()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, out);
    const Run r = Convert(args, "6100000 14500000 150\n");
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.out, out);
}

// A list item of СК-42 with WGS-84 keeps the set chosen, the built-in one by
// default; --datum gost sends it through ПЗ-90.11, as the new zones of СК-42
// go anyway.
void TestCliSystems::gostForTheLists()
{
    const QStringList args{"--from", "42(zone7)", "--to", "WGS-84", "--layout-in", "nxyh", "--layout-out", "nxyh"};
    const Run builtin = Convert(args, kZone7Point);
    const Run gost = Convert(QStringList(args) << "--datum" << "gost", kZone7Point);
    QCOMPARE(builtin.exitCode, 0);
    QCOMPARE(gost.exitCode, 0);
    QCOMPARE(builtin.out, "P1\t55°44'44.45431\t37°36'08.63335\t162.184 \n");
    QCOMPARE(gost.out, "P1\t55°44'44.49024\t37°36'08.53837\t154.561 \n");

    // The same point as a zone of the catalogue: zone 7 has its own item, so
    // zone 14's point stands in: the GOST way whatever --datum says.
    const QStringList zone14{"--from", "42(zone14)", "--to", "WGS-84"};
    const Run plain = Convert(zone14, "6100000 14500000 150\n");
    QCOMPARE(plain.out, Convert(QStringList(zone14) << "--datum" << "epsg15865", "6100000 14500000 150\n").out);
    QCOMPARE(plain.out, Convert(QStringList(zone14) << "--datum" << "gost", "6100000 14500000 150\n").out);
}

void TestCliSystems::waypointsRefused()
{
    const Run r = Convert({"--from", "ГСК(zone14)", "--to", "BLH(ГСК-2011)", "--angles-out", "ozi"}, kZone14Point);
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QByteArray());
    QVERIFY2(r.err.contains("файл путевых точек OziExplorer пишется в «WGS-84» или «BLH(Kras)», а не в «BLH(ГСК-2011)»"),
             qPrintable(r.err));
}

void TestCliSystems::helpStatesTheRoute()
{
    const Run r = Convert({"--help"}, {});
    QCOMPARE(r.exitCode, 0);
    const QString help = QString::fromUtf8(r.out);
    QVERIFY(help.contains("always goes up to PZ-90.11 and down again"));
    QVERIFY(help.contains("gost (GOST 32453-2017)"));
    QVERIFY(help.contains("EPSG:28414"));
}

QTEST_GUILESS_MAIN(TestCliSystems)
#include "tst_cli_systems.moc"
