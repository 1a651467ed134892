// kvadrel-convert end to end: arguments, input bytes, output text and exit
// status, as a script sees them.

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

struct Run
{
    int exitCode = -1;
    QByteArray out;
    QString err;
};

Run Convert(const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.start(QStringLiteral(KVADREL_CONVERT), args);
    if (!p.waitForStarted())
        return {};
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    Run r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Packed DMS (dd.mmssss) to degrees.
double Degrees(double packed)
{
    const double d = std::trunc(packed);
    const double m = std::trunc((packed - d) * 100 + 1e-9);
    return d + m / 60 + ((packed - d) * 100 - m) * 100 / 3600;
}

QString Example(const char *name) { return QStringLiteral(KVADREL_EXAMPLES "/") + QLatin1StringView(name); }

} // namespace

class TestCli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void convertsExample();
    void convertsThroughProjections();
    void everySystemToAndFromGeodetic();
    void lineEnds();
    void inputEncodings_data();
    void inputEncodings();
    void systemsByTextOrPosition_data();
    void systemsByTextOrPosition();
    void anglesIn_data();
    void anglesIn();
    void invalidAngle();
    void windows1251Output();
    void stopsEarly();
    void questions();
    void usageErrors_data();
    void usageErrors();
    void tasks();
    void listSystems();
    void userSystemsFromAListFile();
    void helpAndVersion();
    void malformedBytes();
    void largeFile();
};

void TestCli::convertsExample()
{
    const Run r = Convert({"--from", "63 (C2)", "--to", "  47(1)", "--layout-in", "nxyh",
                           "--layout-out", "nxyh", "--decimal", ".", Example("points-63C2.txt")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QString());
    QCOMPARE(QString::fromUtf8(r.out),
             "\n"
             "Дом\t343210.567\t1250000.000 \t150.250 \n"
             "Кирха\t344321.120\t1251234.875 \t148.500 \n"
             "\n"
             "Мельница\t345432.500\t1252345.250 \t152.000 \n"
             "ОП-7\t346543.875\t1250123.500 \t149.750 \n");
}

void TestCli::convertsThroughProjections()
{
    const Run r = Convert({"--from", "42(zone7)", "--to", "WGS-84", "--layout-in", "nxyh",
                           "--layout-out", "nxyh", "--decimal", ".", Example("points-42zone7.txt")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(QString::fromUtf8(r.out),
             "\n"
             "P1\t55°44'44.45431\t37°36'08.63335\t162.184 \n"
             "Церковь\t55°45'10.05035\t37°36'50.99909\t158.972 \n"
             "Колодец\t55°44'20.40667\t37°35'42.55704\t163.442 \n");
}

// Every built-in system takes a point of its own area (30' east of its
// central meridian) from latitude and longitude and gives it back.
void TestCli::everySystemToAndFromGeodetic()
{
    // Central meridians in degrees and minutes, by list position; the
    // geodetic entries take 37°30'.
    const int meridians[20][2] = {{27, 57}, {30, 57}, {33, 57}, {30, 0},  {32, 29}, {35, 29}, {38, 29},
                                  {21, 0},  {27, 0},  {33, 0},  {39, 0},  {45, 0},  {37, 0},  {37, 0},
                                  {27, 57}, {30, 57}, {33, 57}, {29, 29}, {32, 29}, {35, 29}};
    for (int system = 0; system < 20; ++system) {
        const QString s = QString::number(system);
        const int minutes = meridians[system][1] + 30;
        const double lon = meridians[system][0] + minutes / 60 + (minutes % 60) / 100.0;
        const QByteArray point = "55.45 " + QByteArray::number(lon, 'f', 2) + " 100\n";
        const Run there = Convert({"--from", "BLH(Kras)", "--to", s, "--angles-in", "packed",
                                   "--angles-out", "packed", "--decimal", ".", "--yes"},
                                  point);
        QVERIFY2(there.exitCode == 0, qPrintable(s + there.err));
        const Run back = Convert({"--from", s, "--to", "BLH(Kras)", "--angles-in", "packed",
                                  "--angles-out", "packed", "--decimal", ".", "--yes"},
                                 there.out);
        QVERIFY2(back.exitCode == 0, qPrintable(s + back.err));
        const QStringList f = QString::fromUtf8(back.out).split(u'\t');
        QCOMPARE(f.size(), 3);
        // Within a few millimetres: 1e-7 degrees is 1 cm.
        QVERIFY2(std::abs(Degrees(f[0].toDouble()) - Degrees(55.45)) < 1e-7, qPrintable(s + ": " + back.out));
        QVERIFY2(std::abs(Degrees(f[1].toDouble()) - Degrees(lon)) < 1e-7, qPrintable(s + ": " + back.out));
        QCOMPARE(f[2], "100.000 \n");
    }
}

void TestCli::lineEnds()
{
    const QStringList args{"--from", "63 (C2)", "--to", "63 (C2)", "--decimal", ","};
    const QByteArray expected = "6543210,000\t2250000,000 \t0,000 \n6543211,000\t2250000,000 \t0,000 ";
    for (const QByteArray &input : {QByteArray("6543210 250000\n6543211 250000"),
                                    QByteArray("6543210 250000\r\n6543211 250000"),
                                    QByteArray("6543210 250000\r6543211 250000")}) {
        const Run r = Convert(args, input);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, expected);
    }
    const Run crlf = Convert(QStringList(args) << "--crlf", "6543210 250000\n6543211 250000");
    QCOMPARE(crlf.out, QByteArray(expected).replace("\n", "\r\n"));
}

void TestCli::inputEncodings_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("utf-8") << QByteArray("\xD0\x94\xD0\xBE\xD0\xBC 6543210 250000");
    QTest::newRow("utf-8 with byte-order mark") << QByteArray("\xEF\xBB\xBF\xD0\x94\xD0\xBE\xD0\xBC 6543210 250000");
    QTest::newRow("windows-1251") << QByteArray("\xC4\xEE\xEC 6543210 250000");
}

void TestCli::inputEncodings()
{
    QFETCH(QByteArray, input);
    const Run r = Convert({"--from", "0", "--to", "0", "--layout-in", "nxyh", "--layout-out", "nxyh",
                           "--decimal", "."},
                          input);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(QString::fromUtf8(r.out), "Дом\t6543210.000\t2250000.000 \t0.000 ");
}

void TestCli::systemsByTextOrPosition_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("item texts") << "63 (P1)" << "53(2)";
    QTest::newRow("positions") << "4" << "18";
    QTest::newRow("blanks around") << " 63 (P1) " << "  53(2)";
}

void TestCli::systemsByTextOrPosition()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    const Run r = Convert({"--from", from, "--to", to, "--layout-out", "xy", "--decimal", "."},
                          "6543210 250000");
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QByteArray("643210.000\t2250000.000 "));
}

void TestCli::anglesIn_data()
{
    QTest::addColumn<QString>("notation");
    QTest::addColumn<QByteArray>("input");

    QTest::newRow("dms") << "dms" << QByteArray("P1 55°45'00 37°30'00 0\n");
    QTest::newRow("trimble") << "trimble" << QByteArray("P1 55 45 0 0.01 37 30 0 0.02 0\n");
    QTest::newRow("ashtech") << "ashtech"
                             << QByteArray("Site P1   Lat. N 55° 45' 0\"\nLon. E 37° 30' 0\"\nElv. 0 m\nPDOP 2\n");
    QTest::newRow("packed") << "packed" << QByteArray("P1 55.45 37.3 0\n");
    QTest::newRow("deg") << "deg" << QByteArray("P1 55.75 37.5 0\n");
}

void TestCli::anglesIn()
{
    QFETCH(QString, notation);
    QFETCH(QByteArray, input);
    const Run r = Convert({"--from", "BLH(Kras)", "--to", "WGS-84", "--angles-in", notation,
                           "--layout-in", "nxyh", "--layout-out", "nxyh", "--decimal", "."},
                          input);
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(QString::fromUtf8(r.out).startsWith("P1\t55°45'00.10983\t37°29'53.34129\t12.309 "),
             r.out.constData());
}

void TestCli::invalidAngle()
{
    const Run r = Convert({"--from", "BLH(Kras)", "--to", "WGS-84", "--decimal", "."}, "55 45 0 37 30 0\n55 61 0 37 30 0\n");
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.startsWith("Ай-ай-ай: Встречено недопустимое значение\n"), qPrintable(r.err));
    QVERIFY2(r.err.contains("line 2: Встречено недопустимое значение: минуты больше 59"), qPrintable(r.err));
    QVERIFY(r.out.startsWith("55°45'00.10983"));
}

void TestCli::windows1251Output()
{
    const Run r = Convert({"--from", "0", "--to", "0", "--layout-in", "nxyh", "--layout-out", "nxyh",
                           "--decimal", ".", "--encoding", "cp1251"},
                          "Дом 6543210 250000");
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QByteArray("\xC4\xEE\xEC\t6543210.000\t2250000.000 \t0.000 "));
}

void TestCli::stopsEarly()
{
    const Run r = Convert({"--from", "0", "--to", "0", "--decimal", "."},
                          "6543210 250000\n\n5-6 7\n6543211 250000\n");
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QByteArray("6543210.000\t2250000.000 \t0.000 \n\n"));
    QCOMPARE(r.err, "line 3: «5-6» не является числом\n");
}

void TestCli::questions()
{
    const QStringList args{"--from", "63 (C2)", "--to", "63 (C2)", "--decimal", "."};
    const QByteArray input = "6543210 4250000\n6543211 250000\n";

    const Run no = Convert(args, input);
    QCOMPARE(no.exitCode, 1);
    QVERIFY2(no.err.contains("Надо 63(C4).\nПродолжить вычисления?"), qPrintable(no.err));
    QVERIFY(no.err.contains("line 1: "));
    QCOMPARE(no.out, QByteArray());

    const Run yes = Convert(QStringList(args) << "--yes", input);
    QCOMPARE(yes.exitCode, 0);
    QCOMPARE(yes.out, QByteArray("6543210.000\t2250000.000 \t0.000 \n6543211.000\t2250000.000 \t0.000 \n"));
}

void TestCli::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown system") << QStringList{"--from", "63(C9)", "--to", "M64"} << "--from: unknown system \"63(C9)\"";
    QTest::newRow("position out of range") << QStringList{"--from", "0", "--to", "20"} << "--to: unknown system \"20\"";
    QTest::newRow("missing --from") << QStringList{"--to", "M64"} << "--from SYSTEM is required";
    QTest::newRow("unknown option") << QStringList{"--from", "0", "--to", "0", "--fast"} << "unknown option --fast";
    QTest::newRow("bad layout") << QStringList{"--from", "0", "--to", "0", "--layout-in", "yx"} << "--layout-in: unknown value \"yx\" (accepted: xyh, nxyh, xy)";
    QTest::newRow("bad decimal") << QStringList{"--from", "0", "--to", "0", "--decimal", ";"} << "--decimal";
    QTest::newRow("extra lines too many") << QStringList{"--from", "0", "--to", "0", "--extra-lines", "100"} << "--extra-lines";
    QTest::newRow("extra lines not whole") << QStringList{"--from", "0", "--to", "0", "--extra-lines=1.5"} << "--extra-lines";
    QTest::newRow("missing value") << QStringList{"--from", "0", "--to"} << "--to needs a value";
    QTest::newRow("two files") << QStringList{"--from", "0", "--to", "0", "a", "b"} << "only one input file";
    QTest::newRow("placement out of range") << QStringList{"--from", "0", "--to", "0", "--ozi-placement", "8"} << "--ozi-placement: unknown value \"8\" (accepted: 0 to 7)";
    QTest::newRow("bad colour") << QStringList{"--from", "0", "--to", "0", "--ozi-color", "red"} << "--ozi-color";
    QTest::newRow("bad encoding") << QStringList{"--from", "0", "--to", "0", "--encoding", "koi8-r"} << "--encoding: unknown value \"koi8-r\" (accepted: utf-8, cp1251)";
    QTest::newRow("flag with a value") << QStringList{"--from", "0", "--to", "0", "--translit=1"} << "--translit takes no value";
    QTest::newRow("unreadable file") << QStringList{"--from", "0", "--to", "0", "/nonexistent/list.txt"} << "cannot open /nonexistent/list.txt";
}

void TestCli::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run r = Convert(args);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(r.out, QByteArray());
}

void TestCli::tasks()
{
    const QByteArray zone7 = "P1 6181234.567 7412345.678 150\n";
    const QStringList named{"--from", "42(zone7)", "--layout-in", "nxyh", "--layout-out", "nxyh", "--decimal", "."};
    const Run s200 = Convert(QStringList(named) << "--task" << "sheets200", zone7);
    QCOMPARE(s200.exitCode, 0);
    QCOMPARE(s200.out, QByteArray("P1; N-37-II\n\n"));
    const Run s100 = Convert({"--task", "sheets100", "--from", "42(zone7)", "--decimal", "."}, "6181234.567 7412345.678");
    QCOMPARE(s100.out, QByteArray("N-37-4\n"));
    const Run ogz = Convert({"--task", "ogz", "--decimal", "."}, "0 0\n30 40\n0 80\n");
    QCOMPARE(ogz.exitCode, 0);
    QCOMPARE(QString::fromUtf8(ogz.out), "53°07'48.4\t050.000\n126°52'11.6\t050.000\n270°00'00.0\t080.000\n\n");
    const Run bad = Convert({"--task", "ogz", "--decimal", "."}, "0 0\n1-2 3\n");
    QCOMPARE(bad.exitCode, 1);
    QVERIFY(bad.err.startsWith("line 2: "));
    const Run unknown = Convert({"--task", "trap"});
    QCOMPARE(unknown.exitCode, 2);
    QVERIFY(unknown.err.contains("sheets200, sheets100, ogz"));
}

void TestCli::listSystems()
{
    const Run r = Convert({"--list-systems"});
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 20);
    QCOMPARE(lines[0], "0\t63 (C2)\tzone");
    QCOMPARE(lines[10], "10\t42(zone7)\tsk42-zone");
    QCOMPARE(lines[13], "13\tWGS-84\tgeodetic");
    QCOMPARE(lines[14], "14\t  47(1)\tzone");
}

void TestCli::userSystemsFromAListFile()
{
    const QStringList users{"--systems-file", Example("Kvadrel06.ini"), "--user1", "42(zone9)", "--user2", "63(P4)",
                            "--decimal", "."};
    const Run list = Convert(QStringList(users) << "--list-systems");
    QCOMPARE(list.exitCode, 0);
    QVERIFY2(list.out.endsWith("20\t42(zone9)\tsk42-zone\n21\t63(P4)\tzone\n"), list.out.constData());

    // Into the user system and back: the point lies 4° from its meridian, so
    // the series bring it back within centimetres.
    const QByteArray point = "6181234.567 412345.678 0\n";
    const Run viaUser = Convert(QStringList(users) << "--from" << "42(zone7)" << "--to" << "63(P4)" << "--xy-out" << "standard", point);
    QCOMPARE(viaUser.exitCode, 0);
    const Run back = Convert(QStringList(users) << "--from" << "63(P4)" << "--to" << "42(zone7)" << "--xy-out" << "standard",
                             viaUser.out);
    QCOMPARE(back.exitCode, 0);
    const QList<QByteArray> f = back.out.trimmed().split('\t');
    QVERIFY2(std::abs(f[0].toDouble() - 6181234.567) < 0.05 && std::abs(f[1].toDouble() - 412345.678) < 0.05,
             back.out.constData());

    const Run main = Convert({"--systems-file", Example("Kvadrel06.ini"), "--user1", "63 (C2)", "--from", "0", "--to", "0"});
    QCOMPARE(main.exitCode, 2);
    QVERIFY2(main.err.contains("built-in"), qPrintable(main.err));
    const Run missing = Convert({"--systems-file", Example("Kvadrel06.ini"), "--user1", "Нет такой", "--from", "0", "--to", "0"});
    QCOMPARE(missing.exitCode, 2);
    const Run noFile = Convert({"--user1", "A", "--from", "0", "--to", "0"});
    QCOMPARE(noFile.exitCode, 2);
    QVERIFY(noFile.err.contains("--systems-file"));
    // Without a second user system its position is no system.
    const Run empty = Convert({"--from", "0", "--to", "20"});
    QCOMPARE(empty.exitCode, 2);
}

void TestCli::helpAndVersion()
{
    const Run help = Convert({"--help"});
    QCOMPARE(help.exitCode, 0);
    for (const char *option : {"--from", "--to", "--layout-in", "--xy-out", "--angles-in", "--angles-out",
                               "--decimal", "--extra-lines", "--yes", "--crlf", "--list-systems",
                               "--ozi-placement", "--ozi-font", "--ozi-color", "--translit", "--encoding",
                               "--systems-file", "--user1", "--user2", "--task"})
        QVERIFY2(help.out.contains(option), option);
    const Run version = Convert({"--version"});
    QCOMPARE(version.exitCode, 0);
    QVERIFY(version.out.startsWith("kvadrel-convert "));
}

void TestCli::malformedBytes()
{
    QByteArray noise;
    quint32 state = 12345;
    for (int i = 0; i < 200000; ++i) {
        state = state * 1103515245u + 12345u;
        noise += char(state >> 24);
    }
    const Run r = Convert({"--from", "0", "--to", "0", "--yes"}, noise);
    QVERIFY2(r.exitCode == 0 || r.exitCode == 1, qPrintable(r.err));
}

// 200 MB of text lines with a point at the end: read whole, converted.
void TestCli::largeFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("large.txt");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        const QByteArray line = QByteArray(999, 'x') + '\n';
        for (int i = 0; i < 200000; ++i)
            f.write(line);
        f.write("6543210 250000\n");
    }
    const Run r = Convert({"--from", "0", "--to", "0", "--decimal", ".", path});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out.size(), 200000 + qsizetype(sizeof("6543210.000\t2250000.000 \t0.000 \n")) - 1);
    QVERIFY(r.out.endsWith("6543210.000\t2250000.000 \t0.000 \n"));
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
