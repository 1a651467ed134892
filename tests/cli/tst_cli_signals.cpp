// kvadrel-convert interrupted (SIGINT, SIGTERM) while it writes a file, and
// with its reader gone while SIGPIPE is ignored: the real program, as a shell
// runs it.

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <signal.h>

namespace {

QByteArray Points(int from, int count)
{
    QByteArray lines;
    for (int i = from; i < from + count; ++i)
        lines += "P" + QByteArray::number(i) + ' ' + QByteArray::number(6181234.567 + i, 'f', 3) + ' '
            + QByteArray::number(7412345.678 + i, 'f', 3) + " 150\n";
    return lines;
}

// Runs `program` with `args` and standard input, returns its exit status and
// standard error.
struct Ran
{
    int exitCode = -1;
    QString err;
};

Ran RunChecker(const QString &program, const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted())
        return {};
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

class TestCliSignals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void interruptClosesTheFile_data();
    void interruptClosesTheFile();
    void goneReaderEndsTheRun();
};

void TestCliSignals::interruptClosesTheFile_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("signal");
    for (const char *format : {"gpx", "kml", "geojson", "csv", "text"})
        QTest::newRow(QByteArray(format) + ", SIGINT") << QString::fromLatin1(format) << int(SIGINT);
    QTest::newRow("gpx, SIGTERM") << QStringLiteral("gpx") << int(SIGTERM);
    QTest::newRow("geojson, SIGTERM") << QStringLiteral("geojson") << int(SIGTERM);
}

// Before, the signal ended the program where it stood: no footer, and a file
// no reader takes.
void TestCliSignals::interruptClosesTheFile()
{
    QFETCH(QString, format);
    QFETCH(int, signal);
    QTemporaryDir dir;
    const QString outName = dir.filePath(QStringLiteral("out.") + format);
    QProcess p;
    p.setStandardOutputFile(outName);
    p.start(QStringLiteral(KVADREL_CONVERT),
            {QStringLiteral("--from"), QStringLiteral("42(zone7)"), QStringLiteral("--to"), QStringLiteral("WGS-84"),
             QStringLiteral("--layout-in"), QStringLiteral("nxyh"), QStringLiteral("--layout-out"), QStringLiteral("nxyh"),
             QStringLiteral("--format"), format});
    QVERIFY(p.waitForStarted());
    // The points come as from a pipe that then waits; a line not yet ended
    // is not converted.
    constexpr int kPoints = 300;
    p.write(Points(1, kPoints) + "P999 6181234.5");
    QVERIFY(p.waitForBytesWritten());
    const auto converted = [&outName] {
        QFile f(outName);
        return f.open(QIODevice::ReadOnly) && f.readAll().contains("P300");
    };
    QTRY_VERIFY_WITH_TIMEOUT(converted(), 30000);
    ::kill(pid_t(p.processId()), signal);
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 130);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(err.contains(QStringLiteral("-:300: interrupted")), qPrintable(err));

    QFile out(outName);
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QByteArray written = out.readAll();
    QVERIFY(written.contains("P300"));
    QVERIFY(!written.contains("P999"));
    if (format == u"gpx" || format == u"kml") {
        const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
        if (xmllint.isEmpty())
            QSKIP("xmllint is not installed");
        const Ran r = RunChecker(xmllint, {QStringLiteral("--noout"), outName});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(written.count(format == u"gpx" ? "<wpt " : "<Placemark>"), kPoints);
    } else if (format == u"geojson") {
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty())
            QSKIP("python3 is not installed");
        const Ran r = RunChecker(python,
                                 {QStringLiteral("-c"),
                                  QStringLiteral("import json,sys; assert len(json.load(open(sys.argv[1]))['features']) == %1")
                                      .arg(kPoints),
                                  outName});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    } else if (format == u"csv") {
        QVERIFY(written.startsWith("name,lat,lon,h\n"));
        QVERIFY(written.endsWith('\n'));
        QCOMPARE(written.count('\n'), kPoints + 1);
    } else {
        QCOMPARE(written.count('\n'), kPoints - 1); // lines are separated, the last one ends the file
        QVERIFY(written.sliced(written.lastIndexOf('\n') + 1).startsWith("P300\t"));
    }
}

// Before, with SIGPIPE ignored the converter went on reading and converting
// the endless input, its every write failing.
void TestCliSignals::goneReaderEndsTheRun()
{
    const QString bash = QStandardPaths::findExecutable(QStringLiteral("bash"));
    const QString timeout = QStandardPaths::findExecutable(QStringLiteral("timeout"));
    if (bash.isEmpty() || timeout.isEmpty())
        QSKIP("bash and timeout are needed");
    for (const char *threads : {"1", "4"}) {
        const Ran r = RunChecker(
            bash,
            {QStringLiteral("-c"),
             QStringLiteral("trap '' PIPE; yes 'P 6181234.567 7412345.678 150' | timeout 60 \"$0\" --threads %1 --from "
                            "'42(zone7)' --to WGS-84 --layout-in nxyh | head -1 >/dev/null; echo \"status ${PIPESTATUS[1]}\" >&2")
                 .arg(QLatin1String(threads)),
             QStringLiteral(KVADREL_CONVERT)});
        QVERIFY2(r.err.contains(QStringLiteral("status 1\n")), qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("kvadrel-convert: cannot write standard output: ")), qPrintable(r.err));
    }
}

QTEST_GUILESS_MAIN(TestCliSignals)
#include "tst_cli_signals.moc"
