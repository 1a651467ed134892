// kvadrel-convert on the slips of a working day: the whole of standard error
// and the exit status a script sees.

#include "run_process.h"

#include <QTest>

namespace {

Run Convert(const QStringList &args, const QByteArray &input)
{
    return Start(QStringLiteral(KVADREL_CONVERT), args, input);
}

const QStringList kZone8{"--from", "42(zone8)", "--to", "BLH(Kras)", "--layout-in", "nxyh", "--decimal", "."};

} // namespace

class TestCliSlips : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void questionAfterItsLine_data();
    void questionAfterItsLine();
    void stops_data();
    void stops();
};

void TestCliSlips::questionAfterItsLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");
    QTest::addColumn<int>("points");

    const QString asked = "kvadrel-convert: Строка 3: «Чужая_зона 6181234.567 7412345.678 150»\n"
                          "kvadrel-convert: Внимание!: Ошибка в выборе исходной системы координат.\n"
                          "kvadrel-convert: В Y указана зона 7, у выбранной системы — зона 8.\n"
                          "kvadrel-convert: Продолжить вычисления?\n";
    // Before, zone 7 data went through "42(zone8)" without a question, 6° east.
    QTest::newRow("No") << kZone8 << 1
                        << asked + "kvadrel-convert: No (use --yes to go on)\n"
                                   "kvadrel-convert: -:3: ответ «Нет» на вопрос: Ошибка в выборе исходной системы "
                                   "координат. В Y указана зона 7, у выбранной системы — зона 8.\n"
                        << 2;
    QTest::newRow("--yes") << (QStringList(kZone8) << "--yes") << 0 << asked + "kvadrel-convert: --yes: Yes\n" << 4;
    QTest::newRow("--yes on four threads") << (QStringList(kZone8) << "--yes" << "--threads" << "4") << 0
                                           << asked + "kvadrel-convert: --yes: Yes\n" << 4;
}

void TestCliSlips::questionAfterItsLine()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    QFETCH(int, points);
    const QByteArray input = "P1 6181234.567 8412345.678 150\n"
                             "P2 6181234.567 8412345.678 150\n"
                             "Чужая_зона 6181234.567 7412345.678 150\n"
                             "P4 6181234.567 7412345.678 150\n";
    const Run r = Convert(args, input);
    QCOMPARE(r.exitCode, exitCode);
    QCOMPARE(r.err, err);
    QCOMPARE(r.out.count('\n'), points);
}

void TestCliSlips::stops_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("err");

    // Before, "618123О.567" went on as X = 618123 and Y = 0.567.
    QTest::newRow("a letter in X")
        << QStringList{"--from", "42(zone7)", "--to", "WGS-84", "--layout-in", "nxyh"}
        << QByteArray("P1 6181234.567 7412345.678 150\nP2 618123О.567 7412345.678 150\n")
        << "kvadrel-convert: -:2: в числе «618123О.567» буква «О»\n";
    QTest::newRow("a letter in Y, comma separator")
        << QStringList{"--from", "42(zone7)", "--to", "WGS-84", "--decimal", ","}
        << QByteArray("6181234,567 7412345,678 150\n6181234,567 741234З,678 150\n")
        << "kvadrel-convert: -:2: в числе «741234З,678» буква «З»\n";
    // Before, numbers that read back to another place, exit 0.
    QTest::newRow("95° into zone 7") << QStringList{"--from", "WGS-84", "--to", "42(zone7)", "--angles-in", "deg"}
                                     << QByteArray("55.5 37.5 0\n55 95 0\n")
                                     << "kvadrel-convert: -:2: долгота 95°00' дальше 30° от осевого меридиана зоны (39°)\n";
}

void TestCliSlips::stops()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QString, err);
    const Run r = Convert(args, input);
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, err);
    QCOMPARE(r.out.count('\n'), 1);
}

QTEST_GUILESS_MAIN(TestCliSlips)
#include "tst_cli_slips.moc"
