// Waypoint files as a real reader of the format sees them: GPSBabel reads
// what kvadrel-convert writes, and must find every point with its name and
// position.

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs the converter on a small list of points, saves its output as a waypoint file, has GPSBabel
// read that file back as CSV, and compares names and positions. Expected positions come from a
// second converter run on the same input that prints decimal degrees, so no coordinates are
// written down as answers. Both programs are driven through standard input and output by one
// helper, which warns on a non-zero exit but still returns what was printed.
QByteArray RunProgram(const QString &program, const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.start(program, args);
    p.waitForStarted();
    p.write(input);
    // Ends standard input once the data is written; a program that reads to the end of its input
    // would otherwise wait until the timeout.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        qWarning("%s failed: %s", qPrintable(program), p.readAllStandardError().constData());
    return p.readAllStandardOutput();
}

// Both angles are decimal degrees, the unit of the converter's --angles-out deg, so the two can be
// subtracted directly.
struct Waypoint
{
    QString name;
    double latitude = 0;
    double longitude = 0;
};

// GPSBabel's reading of a waypoint file, through its plain CSV output.
QList<Waypoint> ReadWithGpsBabel(const QString &file)
{
    const QString gpsbabel = QStandardPaths::findExecutable(QStringLiteral("gpsbabel"));
    if (gpsbabel.isEmpty())
        return {};
    // The codec has to match the cp1251 the file is written in, or the Cyrillic names would not
    // compare equal. The final "-F -" sends the CSV to standard output.
    const QByteArray csv = RunProgram(gpsbabel, {"-i", "ozi,codec=windows-1251", "-f", file, "-o", "unicsv", "-F", "-"});
    QList<Waypoint> points;
    const QStringList lines = QString::fromUtf8(csv).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines.mid(1)) { // No,Latitude,Longitude,Name,...
        const QStringList f = line.split(u',');
        points << Waypoint{f.value(3).remove(u'"'), f.value(1).toDouble(), f.value(2).toDouble()};
    }
    return points;
}

// The file as the program saves it: the output pane, then CR LF.
QString WriteWaypointFile(const QTemporaryDir &dir, const QStringList &args, const QByteArray &input)
{
    QByteArray text = RunProgram(QStringLiteral(KVADREL_CONVERT),
                                 QStringList(args) << "--angles-out" << "ozi" << "--encoding" << "cp1251" << "--crlf",
                                 input);
    text += "\r\n";
    const QString path = dir.filePath(QStringLiteral("points.wpt"));
    QFile f(path);
    // Leaving the function closes f and flushes it, so the text is on disk before GPSBabel opens
    // the path.
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}

} // namespace

class TestWaypointFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void readByGpsBabel_data();
    void readByGpsBabel();
};

void TestWaypointFiles::initTestCase()
{
    // A missing GPSBabel is a failure, not a skip, and a failure here keeps QtTest from running
    // the rows.
    if (QStandardPaths::findExecutable(QStringLiteral("gpsbabel")).isEmpty())
        QFAIL("gpsbabel is needed (Debian's gpsbabel package; ./kvadrel.sh test installs it)");
}

void TestWaypointFiles::readByGpsBabel_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("names");

    const QStringList zone7{"--from", "42(zone7)", "--to", "WGS-84", "--layout-in", "nxyh", "--decimal", "."};
    const QByteArray list = "Пункт X Y H\n"
                            "P1 6181234.567 7412345.678 150\n"
                            "Церковь 6182011.25 7413100.5 146.8\n"
                            "\n"
                            "\t6180500.125 7411875.75\n";
    // The line without a name is expected as "3": it is the third point, with the heading and the
    // blank line not counted.
    QTest::newRow("Cyrillic names") << zone7 << list << QStringList{"P1", "Церковь", "3"};
    QTest::newRow("transliterated") << (QStringList(zone7) << "--translit") << list
                                    << QStringList{"P1", "TCERKOVJ", "3"};
    // The placements may differ from run to run, but only names and positions are compared, so the
    // result stays repeatable.
    QTest::newRow("random placements") << (QStringList(zone7) << "--ozi-placement" << "7") << list
                                       << QStringList{"P1", "Церковь", "3"};
    // Before, the comma of a name shifted every later field: GPSBabel read the
    // point "DOM,2" at latitude 2. A comma in the font size did the same.
    QTest::newRow("comma in a name and in the font size")
        << (QStringList(zone7) << "--ozi-font" << "8,5") << QByteArray("DOM,2 6181234.567 7412345.678 150\n")
        << QStringList{"DOM\u04212"};
}

void TestWaypointFiles::readByGpsBabel()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QStringList, names);

    // Must outlive the reading: the directory and the file in it are deleted when dir goes out of
    // scope.
    QTemporaryDir dir;
    const QList<Waypoint> read = ReadWithGpsBabel(WriteWaypointFile(dir, args, input));

    // Where the points are, by the program's own decimal degrees output.
    QStringList plain = args;
    plain.removeAll("--translit");
    const QStringList degrees = QString::fromUtf8(RunProgram(QStringLiteral(KVADREL_CONVERT),
                                                             plain << "--angles-out" << "deg" << "--layout-out" << "xy",
                                                             input))
                                    .split(u'\n', Qt::SkipEmptyParts);
    // Both counts are checked first because the loop indexes all three lists by i, and a failed
    // QCOMPARE leaves the function.
    QCOMPARE(read.size(), names.size());
    QCOMPARE(degrees.size(), names.size());
    for (qsizetype i = 0; i < read.size(); ++i) {
        QCOMPARE(read[i].name, names[i]);
        const QStringList lat_lon = degrees[i].split(u'\t');
        // 1e-6 degrees of latitude is about 0.11 m on the ground.
        QVERIFY2(std::abs(read[i].latitude - lat_lon[0].toDouble()) < 1e-6, qPrintable(degrees[i]));
        QVERIFY2(std::abs(read[i].longitude - lat_lon[1].toDouble()) < 1e-6, qPrintable(degrees[i]));
    }
}

QTEST_GUILESS_MAIN(TestWaypointFiles)
#include "tst_waypoint_files.moc"
