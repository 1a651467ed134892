// kvadrel-convert end to end: arguments, input bytes, output text and exit
// status, as a script sees them.

#include "run_process.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>

namespace {

Run Convert(const QStringList &args, const QByteArray &input = {}, const std::function<void(QProcess &)> &setUp = {})
{
    return Start(QStringLiteral(KVADREL_CONVERT), args, input, setUp);
}

// The program with its standard output closed, as "exec 1>&-" leaves it:
// QProcess always gives a child a standard output.
Run ConvertWithOutputClosed(const QStringList &args, const QByteArray &input = {})
{
    return Start(QStringLiteral("/bin/sh"),
                 QStringList{"-c", "exec \"$0\" \"$@\" >&-", QStringLiteral(KVADREL_CONVERT)} + args, input);
}

// Whether every fragment stands at the start of a line of `text`, in order.
bool LinesInOrder(const QString &text, const QStringList &fragments)
{
    qsizetype from = 0;
    for (const QString &f : fragments) {
        qsizetype at = text.indexOf(f, from);
        while (at > 0 && text[at - 1] != u'\n')
            at = text.indexOf(f, at + 1);
        if (at < 0)
            return false;
        from = at + f.size();
    }
    return true;
}

// A list file with entries named as `names`, each the 1963 zone C2.
QByteArray ListFile(const QStringList &names)
{
    QByteArray file;
    for (const QString &name : names)
        file += name.toUtf8() + "\t27°57'00.0000\t250000\t-11057.63\tUTM\t2\tsame as 63 (C2)\r\n";
    return file;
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
    void initTestCase();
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
    void charactersWindows1251Lacks_data();
    void charactersWindows1251Lacks();
    void stopsEarly();
    void stopNamesFileAndLine_data();
    void stopNamesFileAndLine();
    void questions();
    void messagesNameTheProgram_data();
    void messagesNameTheProgram();
    void usageErrors_data();
    void usageErrors();
    void longTextsCutInMessages_data();
    void longTextsCutInMessages();
    void notationsNotOffered_data();
    void notationsNotOffered();
    void notationsOffered_data();
    void notationsOffered();
    void decimalSeparatorWritten_data();
    void decimalSeparatorWritten();
    void outputNotWritten_data();
    void outputNotWritten();
    void inputClosed();
    void tasks();
    void listSystems();
    void datumSets_data();
    void datumSets();
    void listDatums();
    void userSystemsFromAListFile();
    void userSystemsByPosition_data();
    void userSystemsByPosition();
    void userSystemNamedLikeABuiltin_data();
    void userSystemNamedLikeABuiltin();
    void helpAndVersion();
    void shortHelpAndVersion_data();
    void shortHelpAndVersion();
    void malformedBytes();
    void largeFile();
    void streamsWhileReading();
    void threadsGiveTheSameOutput();

private:
    QTemporaryDir files; // what the tests give the program
};

void TestCli::initTestCase()
{
    QVERIFY(files.isValid());
    QFile stops(files.filePath("stops.txt"));
    QVERIFY(stops.open(QIODevice::WriteOnly));
    stops.write("6543210 250000\n\n5-6 7\n6543211 250000\n");
    QVERIFY(QDir(files.path()).mkdir("sub"));
    QFile clashes(files.filePath("clashes.ini"));
    QVERIFY(clashes.open(QIODevice::WriteOnly));
    clashes.write(ListFile({"Own", "63 (C2)", "47(1)", "WGS-84"}));
}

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
    QVERIFY2(r.err.startsWith("kvadrel-convert: Ай-ай-ай: Встречено недопустимое значение\n"), qPrintable(r.err));
    QVERIFY2(r.err.contains("kvadrel-convert: -:2: Встречено недопустимое значение: минуты больше 59"),
             qPrintable(r.err));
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

void TestCli::charactersWindows1251Lacks_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("message");

    // Before, such a character was written as "?" and the exit status was 0.
    const QByteArray dom = "\xC4\xEE\xEC\t6543210.000\t2250000.000 \t0.000 ";
    QTest::newRow("on the second line")
        << QStringList{} << "Дом 6543210 250000\n中 6543211 250000\n" << dom + "\n"
        << "kvadrel-convert: output line 2: Windows-1251 has no character U+4E2D \"中\"";
    QTest::newRow("on the first line") << QStringList{} << "中 6543211 250000\nДом 6543210 250000\n" << QByteArray()
                                       << "kvadrel-convert: output line 1: Windows-1251 has no character U+4E2D";
    QTest::newRow("outside the Basic Multilingual Plane")
        << QStringList{} << "Дом 6543210 250000\n\nДом 6543210 250000\n😀 6543211 250000\n"
        << dom + "\n\n" + dom + "\n" << "output line 4: Windows-1251 has no character U+1F600 \"😀\"";
    QTest::newRow("a line of the output, not of the input")
        << QStringList{"--extra-lines", "2"} << "Дом 6543210 250000\n中 6543211 250000\n" << dom + "\n\n\n"
        << "output line 4: ";
    QTest::newRow("CR LF line ends") << QStringList{"--crlf"} << "Дом 6543210 250000\n中 6543211 250000\n"
                                     << dom + "\r\n" << "output line 2: ";
}

void TestCli::charactersWindows1251Lacks()
{
    QFETCH(QStringList, options);
    QFETCH(QString, input);
    QFETCH(QByteArray, output);
    QFETCH(QString, message);
    const Run r = Convert(QStringList{"--from", "0", "--to", "0", "--layout-in", "nxyh", "--layout-out", "nxyh",
                                      "--decimal", ".", "--encoding", "cp1251"}
                              + options,
                          input.toUtf8());
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(r.out, output);
}

void TestCli::stopsEarly()
{
    const Run r = Convert({"--from", "0", "--to", "0", "--decimal", "."},
                          "6543210 250000\n\n5-6 7\n6543211 250000\n");
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QByteArray("6543210.000\t2250000.000 \t0.000 \n\n"));
    QCOMPARE(r.err, "kvadrel-convert: -:3: «5-6» не является числом\n");
}

void TestCli::stopNamesFileAndLine_data()
{
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<QString>("message");

    // Before, a stop read "line 3: reason", naming neither the program nor the file.
    QTest::newRow("standard input") << QStringList{} << "kvadrel-convert: -:3: «5-6» не является числом\n";
    QTest::newRow("standard input as -") << QStringList{"-"} << "kvadrel-convert: -:3: «5-6» не является числом\n";
    QTest::newRow("a file") << QStringList{"stops.txt"} << "kvadrel-convert: stops.txt:3: «5-6» не является числом\n";
    QTest::newRow("a file as typed") << QStringList{"sub/../stops.txt"}
                                     << "kvadrel-convert: sub/../stops.txt:3: «5-6» не является числом\n";
    QTest::newRow("a file after --") << QStringList{"--", "stops.txt"}
                                     << "kvadrel-convert: stops.txt:3: «5-6» не является числом\n";
}

void TestCli::stopNamesFileAndLine()
{
    QFETCH(QStringList, file);
    QFETCH(QString, message);
    const Run r = Convert(QStringList{"--from", "0", "--to", "0", "--decimal", "."} + file,
                          "6543210 250000\n\n5-6 7\n6543211 250000\n",
                          [this](QProcess &p) { p.setWorkingDirectory(files.path()); });
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, message);
    QCOMPARE(r.out, QByteArray("6543210.000\t2250000.000 \t0.000 \n\n"));
}

void TestCli::questions()
{
    const QStringList args{"--from", "63 (C2)", "--to", "63 (C2)", "--decimal", "."};
    const QByteArray input = "6543210 4250000\n6543211 250000\n";

    const Run no = Convert(args, input);
    QCOMPARE(no.exitCode, 1);
    QVERIFY2(no.err.contains("Надо 63(C4).\nkvadrel-convert: Продолжить вычисления?"), qPrintable(no.err));
    QVERIFY(no.err.contains("kvadrel-convert: -:1: "));
    QCOMPARE(no.out, QByteArray());

    const Run yes = Convert(QStringList(args) << "--yes", input);
    QCOMPARE(yes.exitCode, 0);
    QCOMPARE(yes.out, QByteArray("6543210.000\t2250000.000 \t0.000 \n6543211.000\t2250000.000 \t0.000 \n"));
}

void TestCli::messagesNameTheProgram_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("messages");

    // Before, the questions, warnings and stops did not say which program spoke.
    const QStringList question{"--from", "63 (C2)", "--to", "63 (C2)", "--decimal", "."};
    const QByteArray doubtful = "6543210 4250000\n6543211 250000\n";
    // Every line of a question names the program, so that a log filtered for
    // the program's lines keeps the whole question.
    const QString asked = "kvadrel-convert: Внимание!: Ошибка в выборе исходной системы координат.\n"
                          "kvadrel-convert: Надо 63(C4).\n"
                          "kvadrel-convert: Продолжить вычисления?\n";
    QTest::newRow("usage error") << QStringList{"--from", "0", "--to", "0", "--fast"} << QByteArray()
                                 << QStringList{"kvadrel-convert: unknown option --fast (see --help)\n"};
    QTest::newRow("file that cannot be opened")
        << QStringList{"--from", "0", "--to", "0", "/nonexistent/list.txt"} << QByteArray()
        << QStringList{"kvadrel-convert: cannot open /nonexistent/list.txt: "};
    QTest::newRow("question answered No")
        << question << doubtful
        << QStringList{asked, "kvadrel-convert: No (use --yes to go on)\n", "kvadrel-convert: -:1: "};
    QTest::newRow("question answered Yes") << (QStringList(question) << "--yes") << doubtful
                                           << QStringList{asked, "kvadrel-convert: --yes: Yes\n"};
    QTest::newRow("warning") << QStringList{"--from", "BLH(Kras)", "--to", "WGS-84"} << QByteArray("55 61 0 37 30 0\n")
                             << QStringList{"kvadrel-convert: Ай-ай-ай: Встречено недопустимое значение\n",
                                            "kvadrel-convert: -:1: "};
}

void TestCli::messagesNameTheProgram()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QStringList, messages);
    const Run r = Convert(args, input);
    QVERIFY2(r.err.startsWith("kvadrel-convert: "), qPrintable(r.err));
    QVERIFY2(LinesInOrder(r.err, messages), qPrintable(r.err));
}

void TestCli::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown system") << QStringList{"--from", "63(C9)", "--to", "M64"} << "--from: unknown system \"63(C9)\"";
    QTest::newRow("position out of range") << QStringList{"--from", "0", "--to", "20"} << "--to: unknown system \"20\"";
    QTest::newRow("missing --from") << QStringList{"--to", "M64"} << "--from SYSTEM is required";
    QTest::newRow("unknown option") << QStringList{"--from", "0", "--to", "0", "--fast"} << "unknown option --fast";
    QTest::newRow("threads 0") << QStringList{"--from", "0", "--to", "0", "--threads", "0"} << "--threads: unknown value \"0\" (accepted: 1 to 256)";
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
    QTest::newRow("unknown short option") << QStringList{"--from", "0", "--to", "0", "-x"} << "unknown option -x (see --help)";
    QTest::newRow("unknown datum") << QStringList{"--from", "0", "--to", "0", "--datum", "gost2017"}
                                   << "--datum: unknown value \"gost2017\" (accepted: builtin, epsg5044, epsg15865, gost or seven numbers";
    QTest::newRow("datum of six numbers") << QStringList{"--from", "0", "--to", "0", "--datum", "1,2,3,4,5,6"}
                                          << "--datum \"1,2,3,4,5,6\": 6 numbers where seven are needed";
    QTest::newRow("datum with decimal commas")
        << QStringList{"--from", "0", "--to", "0", "--datum", "26,3,-132,6,-76,3,-0,22,-0,4,-0,9,-0,12"}
        << "14 numbers where seven are needed";
    QTest::newRow("datum number not a number")
        << QStringList{"--from", "0", "--to", "0", "--datum", "26.3,-132.6,-76.3,-0.22,-0.4,-0.9,1e-7"}
        << "number 7, \"1e-7\", is not a number with \".\"";
    QTest::newRow("datum number empty") << QStringList{"--from", "0", "--to", "0", "--datum=1,2,3,,5,6,7"}
                                        << "number 4, \"\", is not a number";
    QTest::newRow("positions accepted, no user system") << QStringList{"--from", "0", "--to", "20"} << "or a position 0 to 19)";
    QTest::newRow("positions accepted, one user system")
        << QStringList{"--systems-file", Example("Kvadrel06.ini"), "--user1", "42(zone9)", "--from", "21", "--to", "0"}
        << "\"53(3)\", \"42(zone9)\" or a position 0 to 20)";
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

void TestCli::longTextsCutInMessages_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("hidden");

    // Before, a message quoted a mistyped argument whole, however long.
    const QString text = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const QString cut = text.first(40) + "…";
    QTest::newRow("unknown value") << QStringList{"--from", "0", "--to", "0", "--layout-in", text}
                                   << "--layout-in: unknown value \"" + cut + "\" (accepted: " << text.first(41);
    QTest::newRow("unknown system") << QStringList{"--from", text, "--to", "0"}
                                    << "--from: unknown system \"" + cut + "\" (accepted: " << text.first(41);
    QTest::newRow("unknown option") << QStringList{"--from", "0", "--to", "0", "--" + text}
                                    << "unknown option --" + text.first(38) + "… (see --help)" << text.first(39);
    QTest::newRow("forty characters kept whole") << QStringList{"--from", text.first(40), "--to", "0"}
                                                 << "\"" + text.first(40) + "\" (accepted: " << "…";
    QTest::newRow("a surrogate pair is one character, never split")
        << QStringList{"--from", QString(39, u'д') + "😀xyz", "--to", "0"} << "\"" + QString(39, u'д') + "😀…\""
        << "😀x";
    QTest::newRow("file name kept whole") << QStringList{"--from", "0", "--to", "0", "/nonexistent/" + text}
                                          << "cannot open /nonexistent/" + text + ": " << "…";
}

void TestCli::longTextsCutInMessages()
{
    QFETCH(QStringList, args);
    QFETCH(QString, shown);
    QFETCH(QString, hidden);
    const Run r = Convert(args);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(shown), qPrintable(r.err));
    QVERIFY2(!r.err.contains(hidden), qPrintable(r.err));
}

void TestCli::notationsNotOffered_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");

    // Before, "--from 47(1) --xy-in short" and "--to 53(2) --xy-out short" wrote
    // coordinates off by hundreds of kilometres, with exit status 0.
    QTest::newRow("1947 read short") << QStringList{"--from", "47(1)", "--to", "0", "--xy-in", "short"}
                                     << "--xy-in short: \"47(1)\" (position 14) is read in the standard notation only";
    QTest::newRow("1953 read full") << QStringList{"--from", "53(3)", "--to", "0", "--xy-in", "full"}
                                    << "--xy-in full: \"53(3)\" (position 19) is read";
    QTest::newRow("M64 read short") << QStringList{"--from", "M64", "--to", "0", "--xy-in", "short"}
                                    << "--xy-in short: \"M64\" (position 3)";
    QTest::newRow("user system read short")
        << QStringList{"--systems-file", Example("Kvadrel06.ini"), "--user1", "63(P4)", "--from", "20", "--to", "0",
                       "--xy-in", "short"}
        << "--xy-in short: \"63(P4)\" (position 20) is read in the standard notation only";
    QTest::newRow("1953 written short") << QStringList{"--from", "0", "--to", "53(2)", "--xy-out", "short"}
                                        << "--xy-out short: \"53(2)\" (position 18) is written in the standard notation only";
    QTest::newRow("1947 written full") << QStringList{"--from", "0", "--to", "  47(3)", "--xy-out", "full"}
                                       << "--xy-out full: \"47(3)\" (position 16) is written";
    QTest::newRow("M64 written full") << QStringList{"--from", "0", "--to", "3", "--xy-out", "full"}
                                      << "--xy-out full: \"M64\" (position 3)";
}

void TestCli::notationsNotOffered()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run r = Convert(args, "6543210 250000\n");
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.startsWith("kvadrel-convert: " + message), qPrintable(r.err));
    QCOMPARE(r.out, QByteArray());
}

void TestCli::notationsOffered_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("output");

    // Without --xy-out, the notation the window shows for the target.
    QTest::newRow("1947 written, no notation given") << QStringList{"--from", "63 (C2)", "--to", "47(1)"}
                                                    << QByteArray("6543210 250000") << QByteArray("343210.000\t1250000.000 ");
    QTest::newRow("1947 written standard") << QStringList{"--from", "63 (C2)", "--to", "47(1)", "--xy-out", "standard"}
                                           << QByteArray("6543210 250000") << QByteArray("343210.000\t1250000.000 ");
    QTest::newRow("1947 read standard") << QStringList{"--from", "47(1)", "--to", "63 (C2)", "--xy-in", "standard"}
                                        << QByteArray("343210 1250000") << QByteArray("6543210.000\t2250000.000 ");
    QTest::newRow("M64 written, no notation given") << QStringList{"--from", "63 (C2)", "--to", "M64"}
                                                   << QByteArray("6543210 250000") << QByteArray("3261.080\t-21519.913 ");
    const QStringList user{"--systems-file", Example("Kvadrel06.ini"), "--user1", "63(P4)", "--from", "42(zone7)",
                           "--to", "20"};
    QTest::newRow("user system written, no notation given: full")
        << user << QByteArray("6181234.567 7412345.678") << QByteArray("6174270.214\t4006449.999 ");
    QTest::newRow("user system written short") << (QStringList(user) << "--xy-out" << "short")
                                               << QByteArray("6181234.567 7412345.678") << QByteArray("174270.214\t6449.999 ");
}

void TestCli::notationsOffered()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, output);
    const Run r = Convert(QStringList(args) << "--layout-out" << "xy" << "--decimal" << ".", input);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, output);
}

void TestCli::decimalSeparatorWritten_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("output");

    const QByteArray point = "6543210.500\t2250000.000 \t0.000 ";
    const QByteArray comma = "6543210,500\t2250000,000 \t0,000 ";
    QTest::newRow("C locale") << "C" << QStringList{} << QByteArray("6543210.5 250000") << point;
    // Before, the Russian locale's "," was written unless --decimal said otherwise.
    QTest::newRow("Russian locale") << "ru_RU.UTF-8" << QStringList{} << QByteArray("6543210.5 250000") << point;
    QTest::newRow("Russian locale, comma chosen")
        << "ru_RU.UTF-8" << QStringList{"--decimal", ","} << QByteArray("6543210.5 250000") << comma;
    QTest::newRow("comma read, point written") << "C" << QStringList{} << QByteArray("6543210,5 250000") << point;
    QTest::newRow("point read, comma written")
        << "C" << QStringList{"--decimal", ","} << QByteArray("6543210.5 250000") << comma;
}

void TestCli::decimalSeparatorWritten()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, output);
    const Run r = Convert(QStringList{"--from", "0", "--to", "0"} + options, input, [&locale](QProcess &p) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LC_ALL", locale);
        env.insert("LANG", locale);
        p.setProcessEnvironment(env);
    });
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, output);
}

void TestCli::outputNotWritten_data()
{
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");

    // Before, the output was lost with exit status 0 and nothing said.
    const QStringList convert{"--from", "0", "--to", "0", "--decimal", "."};
    QByteArray many;
    for (int i = 0; i < 100000; ++i)
        many += "6543210 250000\n";
    QTest::newRow("full disk") << false << convert << QByteArray("6543210 250000\n");
    QTest::newRow("full disk, more than a buffer") << false << convert << many;
    QTest::newRow("full disk, run stopped") << false << convert << QByteArray("6543210 250000\n1-2 3\n");
    QTest::newRow("full disk, help") << false << QStringList{"--help"} << QByteArray();
    QTest::newRow("full disk, system list") << false << QStringList{"--list-systems"} << QByteArray();
    QTest::newRow("closed descriptor") << true << convert << QByteArray("6543210 250000\n");
    // The input file must not take the closed descriptor's number and get the output.
    QTest::newRow("closed descriptor, input from a file")
        << true << (QStringList(convert) << "--layout-in" << "nxyh" << Example("points-63C2.txt")) << QByteArray();
    QTest::newRow("closed descriptor, version") << true << QStringList{"--version"} << QByteArray();
    // Eight bytes are what an event counter takes in one write: before, Qt's
    // event descriptor took the closed one's number and swallowed them.
    QTest::newRow("closed descriptor, eight bytes of output")
        << true << QStringList{"--task", "sheets100", "--from", "42(zone7)"} << QByteArray("6181234.567 7412345.678\n");
}

void TestCli::outputNotWritten()
{
    QFETCH(bool, closed);
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    const Run r = closed ? ConvertWithOutputClosed(args, input)
                         : Convert(args, input, [](QProcess &p) { p.setStandardOutputFile("/dev/full"); });
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.startsWith("kvadrel-convert: "), qPrintable(r.err));
    QVERIFY2(r.err.contains("kvadrel-convert: cannot write standard output: "), qPrintable(r.err));
}

void TestCli::inputClosed()
{
    const Run r = Start(QStringLiteral("/bin/sh"),
                        {"-c", "exec \"$0\" \"$@\" <&-", QStringLiteral(KVADREL_CONVERT), "--from", "0", "--to", "0"});
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.startsWith("kvadrel-convert: cannot read standard input: "), qPrintable(r.err));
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
    QVERIFY(bad.err.startsWith("kvadrel-convert: -:2: "));
    const Run unknown = Convert({"--task", "trap"});
    QCOMPARE(unknown.exitCode, 2);
    QVERIFY(unknown.err.contains("sheets1000, sheets500, sheets200, sheets100, sheets50, sheets25, sheets10, sheets5, "
                                 "sheets2, corners, ogz"));

    // Every scale, and the corners of a sheet back as points of the target.
    const Run s2 = Convert(QStringList(named) << "--task" << "sheets2", zone7);
    QCOMPARE(s2.out, QByteArray("P1; N-37-4-(196-\xD0\xB1)\n\n"));
    const Run corners = Convert({"--task", "corners", "--layout-out", "nxyh", "--angles-out", "dms", "--decimal", "."},
                                "N-37-4\n\nI-34-61 (\xD0\xAE.\xD0\x9F.)\n");
    QCOMPARE(corners.exitCode, 0);
    QCOMPARE(QString::fromUtf8(corners.out), "N-37-4:NW\t56°00'00.00000\t37°30'00.00000\t0.000 \n"
                                             "N-37-4:NE\t56°00'00.00000\t38°00'00.00000\t0.000 \n"
                                             "N-37-4:SE\t55°40'00.00000\t38°00'00.00000\t0.000 \n"
                                             "N-37-4:SW\t55°40'00.00000\t37°30'00.00000\t0.000 \n"
                                             "\n"
                                             "I-34-61(Ю.П.):NW\t-33°40'00.00000\t18°00'00.00000\t0.000 \n"
                                             "I-34-61(Ю.П.):NE\t-33°40'00.00000\t18°30'00.00000\t0.000 \n"
                                             "I-34-61(Ю.П.):SE\t-34°00'00.00000\t18°30'00.00000\t0.000 \n"
                                             "I-34-61(Ю.П.):SW\t-34°00'00.00000\t18°00'00.00000\t0.000 \n");
    const Run notASheet = Convert({"--task", "corners"}, "N-37-4\nN-37-145\n");
    QCOMPARE(notASheet.exitCode, 1);
    QVERIFY2(notASheet.err.contains("kvadrel-convert: -:2: «N-37-145» не является названием листа"),
             qPrintable(notASheet.err));
}

void TestCli::listSystems()
{
    const Run r = Convert({"--list-systems"});
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
    // The lists' 20 items, then the 148 systems of the catalogue.
    QCOMPARE(lines.size(), 168);
    QCOMPARE(lines[0].section('\t', 0, 3), "0\t63 (C2)\t\tzone");
    QCOMPARE(lines[10].section('\t', 0, 3), "10\t42(zone7)\tEPSG:28407\tsk42-zone");
    QCOMPARE(lines[12].section('\t', 0, 3), "12\tBLH(Kras)\tEPSG:4284\tgeodetic");
    QCOMPARE(lines[13].section('\t', 0, 3), "13\tWGS-84\tEPSG:4326\tgeodetic");
    QCOMPARE(lines[14].section('\t', 0, 3), "14\t  47(1)\t\tzone");
    QCOMPARE(lines[20].section('\t', 0, 3), "100\t42(zone2)\tEPSG:28402\tsk42-zone");
    QCOMPARE(lines[167 - 100 + 20].section('\t', 0, 3), "167\tГСК(zone14)\tEPSG:20914\tgk-zone");
    QCOMPARE(lines[243 - 100 + 20].section('\t', 0, 3), "243\tГСК 3°(zone64)\tEPSG:21264\tgk-zone");
    QCOMPARE(lines.last().section('\t', 0, 3), "247\tXYZ(ГСК-2011)\tEPSG:7681\tgeocentric");
}

void TestCli::datumSets_data()
{
    QTest::addColumn<QStringList>("args");
    const QString list = Example("points-42zone7.txt");
    QTest::newRow("42(zone7) to WGS-84")
        << QStringList{"--from", "42(zone7)", "--to", "WGS-84", "--layout-in", "nxyh", "--layout-out", "nxyh", list};
    QTest::newRow("to a GPX")
        << QStringList{"--from", "42(zone7)", "--to", "WGS-84", "--layout-in", "nxyh", "--format", "gpx", list};
    QTest::newRow("to a waypoint file")
        << QStringList{"--from", "42(zone7)", "--to", "WGS-84", "--layout-in", "nxyh", "--angles-out", "ozi", list};
}

// --datum builtin, the built-in set's numbers and no --datum give the same
// bytes; a published set gives its own, the same as its numbers typed.
void TestCli::datumSets()
{
    QFETCH(QStringList, args);
    const Run plain = Convert(args);
    QCOMPARE(plain.exitCode, 0);
    QVERIFY(plain.out.size() > 100);
    for (const char *datum : {"builtin", "26.3,-132.6,-76.3,-0.22,-0.4,-0.9,-0.12",
                              " 26.3, -132.6, -76.3, -0.22, -0.4, -0.9, -0.120 "}) {
        const Run r = Convert(QStringList(args) << "--datum" << datum);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, plain.out);
    }
    const Run epsg5044 = Convert(QStringList(args) << "--datum=epsg5044");
    const Run epsg15865 = Convert(QStringList(args) << "--datum" << "epsg15865");
    QCOMPARE(epsg5044.exitCode, 0);
    QVERIFY(epsg5044.out != plain.out && epsg15865.out != plain.out && epsg5044.out != epsg15865.out);
    QCOMPARE(Convert(QStringList(args) << "--datum" << "23.57,-140.95,-79.8,0,-0.35,-0.79,-0.22").out, epsg5044.out);
    QCOMPARE(Convert(QStringList(args) << "--datum" << "25,-141,-78.5,0,-0.35,-0.736,0").out, epsg15865.out);
}

void TestCli::listDatums()
{
    const Run r = Convert({"--list-datums"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QString());
    const QStringList lines = QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0].section('\t', 0, 1), "builtin\t26.3,-132.6,-76.3,-0.22,-0.4,-0.9,-0.12");
    QCOMPARE(lines[1].section('\t', 0, 1), "epsg5044\t23.57,-140.95,-79.8,0,-0.35,-0.79,-0.22");
    QCOMPARE(lines[2].section('\t', 0, 1), "epsg15865\t25,-141,-78.5,0,-0.35,-0.736,0");
    QVERIFY(lines[1].section('\t', 2).startsWith("EPSG:5044 \"Pulkovo 1942 to WGS 84 (20)\", GOST R 51794-2008"));
    QVERIFY(lines[2].section('\t', 2).startsWith("EPSG:15865 \"Pulkovo 1942 to WGS 84 (16)\""));
    // GOST 32453-2017's chain is shown by the sum of its two sets, which is
    // EPSG:5044's.
    QCOMPARE(lines[3].section('\t', 0, 1), "gost\t23.57,-140.95,-79.8,0,-0.35,-0.79,-0.22");
    // Each line's numbers are what --datum takes for the same set; the
    // chain's sum is shown, not computed with.
    for (const QString &line : lines.first(3)) {
        const QStringList args{"--from", "42(zone7)", "--to", "WGS-84", "--layout-in", "nxyh", Example("points-42zone7.txt")};
        QCOMPARE(Convert(QStringList(args) << "--datum" << line.section('\t', 1, 1)).out,
                 Convert(QStringList(args) << "--datum" << line.section('\t', 0, 0)).out);
    }
}

void TestCli::userSystemsFromAListFile()
{
    const QStringList users{"--systems-file", Example("Kvadrel06.ini"), "--user1", "42(zone9)", "--user2", "63(P4)",
                            "--decimal", "."};
    const Run list = Convert(QStringList(users) << "--list-systems");
    QCOMPARE(list.exitCode, 0);
    QVERIFY2(list.out.contains("\n20\t42(zone9)\t\tsk42-zone\t+proj=tmerc ") && list.out.contains("\n21\t63(P4)\t\tzone\t+proj=tmerc ")
                 && list.out.contains("\n100\t42(zone2)\t"),
             list.out.constData());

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

void TestCli::userSystemsByPosition_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("output");

    // Before, positions 20 and 21 were refused as unknown systems.
    const QByteArray zone7 = "6181234.567 7412345.678";
    const QByteArray p4 = "6174270.214\t4006449.999 ";
    QTest::newRow("target by name") << "42(zone7)" << "63(P4)" << zone7 << p4;
    QTest::newRow("target by position") << "42(zone7)" << "21" << zone7 << p4;
    QTest::newRow("target by position, blanks around") << "42(zone7)" << " 21 " << zone7 << p4;
    QTest::newRow("source by position") << "21" << "42(zone7)" << QByteArray("6174270.214 4006449.999")
                                        << QByteArray("6181234.570\t7412345.676 ");
    QTest::newRow("both by position") << "20" << "21" << QByteArray("6181234.567 412345.678")
                                      << QByteArray("6197371.380\t4759387.844 ");
}

void TestCli::userSystemsByPosition()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, output);
    const Run r = Convert({"--systems-file", Example("Kvadrel06.ini"), "--user1", "42(zone9)", "--user2", "63(P4)",
                           "--from", from, "--to", to, "--layout-out", "xy", "--decimal", "."},
                          input);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, output);
}

void TestCli::userSystemNamedLikeABuiltin_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");

    // Before, the built-in system took the name and positions 20 and 21 were
    // refused: the user system could not be reached at all.
    QTest::newRow("first, as 63 (C2)") << QStringList{"--user1", "63 (C2)"}
                                       << "--user1 \"63 (C2)\": user system 1 at position 20 has the same name as position 0";
    QTest::newRow("first, as 47(1), whose item has blanks")
        << QStringList{"--user1", "47(1)"} << "user system 1 at position 20 has the same name as position 14";
    QTest::newRow("second, as WGS-84") << QStringList{"--user1", "Own", "--user2", "WGS-84"}
                                       << "--user2 \"WGS-84\": user system 2 at position 21 has the same name as position 13";
    QTest::newRow("listing the systems") << QStringList{"--user1", "63 (C2)", "--list-systems"}
                                         << "user system 1 at position 20 has the same name as position 0";
}

void TestCli::userSystemNamedLikeABuiltin()
{
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    const Run r = Convert(QStringList{"--systems-file", files.filePath("clashes.ini"), "--from", "0", "--to", "0"} + options,
                          "6543210 250000\n");
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.startsWith("kvadrel-convert: ") && r.err.contains(message), qPrintable(r.err));
    QCOMPARE(r.out, QByteArray());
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

void TestCli::shortHelpAndVersion_data()
{
    QTest::addColumn<QString>("shortForm");
    QTest::addColumn<QString>("longForm");

    // Before, a lone "-h" was taken for the name of the input file.
    QTest::newRow("-h") << "-h" << "--help";
    QTest::newRow("-V") << "-V" << "--version";
}

void TestCli::shortHelpAndVersion()
{
    QFETCH(QString, shortForm);
    QFETCH(QString, longForm);
    const Run brief = Convert({shortForm});
    QCOMPARE(brief.exitCode, 0);
    QCOMPARE(brief.err, QString());
    QVERIFY(!brief.out.isEmpty());
    QCOMPARE(brief.out, Convert({longForm}).out);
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

void TestCli::streamsWhileReading()
{
    // The first lines come out while the input is still open: a pipe from a
    // receiver or a long script is converted as it comes.
    QTemporaryDir dir;
    QFile file(dir.filePath("points.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    for (int i = 0; i < 100000; ++i)
        file.write("P" + QByteArray::number(i) + " 6181234.567 7412345.678 150\n");
    file.close();
    QProcess p;
    p.start("/bin/sh", {"-c", "{ cat \"$1\"; sleep 5; } | \"$0\" --from \"42(zone7)\" --to WGS-84 --layout-in nxyh "
                              "--layout-out nxyh --threads 2",
                        QStringLiteral(KVADREL_CONVERT), file.fileName()});
    QVERIFY(p.waitForStarted());
    QVERIFY(p.waitForReadyRead(4000)); // before the input ends
    QVERIFY(p.state() == QProcess::Running);
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    const QByteArray out = p.readAllStandardOutput();
    QVERIFY(out.startsWith("P0\t55\xC2\xB0" "44'44.45431\t37\xC2\xB0" "36'08.63335\t162.184 \n"));
    QCOMPARE(out.count('\n'), 100000);
}

void TestCli::threadsGiveTheSameOutput()
{
    // Enough lines for several batches, with a question answered half-way.
    QByteArray lines;
    for (int i = 0; i < 120000; ++i)
        lines += "P" + QByteArray::number(i) + " 6543210 " + (i == 70000 ? "4250000" : "2250000") + " 1\r\n";
    const QStringList args{"--from", "63 (C2)", "--to", "WGS-84", "--layout-in", "nxyh", "--layout-out", "nxyh", "--yes"};
    const Run one = Convert(args + QStringList{"--threads", "1"}, lines);
    QCOMPARE(one.exitCode, 0);
    QCOMPARE(one.err.count("Внимание!"), 1);
    for (const char *threads : {"2", "7"}) {
        const Run many = Convert(args + QStringList{"--threads", threads}, lines);
        QCOMPARE(many.exitCode, 0);
        QVERIFY(many.out == one.out);
        QCOMPARE(many.err, one.err);
    }
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
