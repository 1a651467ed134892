// How the command line names the systems to other programs: the PROJ
// strings of --list-systems, the +towgs84= of --list-datums, and --prj FILE
// (the target's ESRI WKT beside a CSV), its usage errors and a FILE that
// cannot be written.

#include "run_process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

Run Convert(const QStringList &args, const QByteArray &input = {})
{
    return Start(QStringLiteral(KVADREL_CONVERT), args, input);
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QByteArray kPoint = "P1 6181234.567 7412345.678 150\n";
const QStringList kZoneSeven{"--from", "42(zone7)", "--layout-in", "nxyh"};

} // namespace

class TestCrsOptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listingsEndWithTheirTexts();
    void listingTakesTheDatumSet();
    void writesTheWkt_data();
    void writesTheWkt();
    void usageErrors_data();
    void usageErrors();
    void fileNotWritten();
    void readBackByItsPrj_data();
    void readBackByItsPrj();
};

// The columns of before stay as they were; the new text comes last.
void TestCrsOptions::listingsEndWithTheirTexts()
{
    const Run systems = Convert({"--list-systems"});
    QCOMPARE(systems.exitCode, 0);
    const QList<QByteArray> lines = systems.out.split('\n');
    QCOMPARE(lines[10], "10\t42(zone7)\tEPSG:28407\tsk42-zone\t+proj=tmerc +lat_0=0 +lon_0=39 +k=1 +x_0=7500000 +y_0=0 "
                        "+ellps=krass +towgs84=26.3,-132.6,-76.3,0.22,0.4,0.9,-0.12 +units=m +no_defs");
    QCOMPARE(lines[14], "14\t  47(1)\t\tzone\t+proj=tmerc +lat_0=0 +lon_0=27.95 +k=1 +x_0=1250000 +y_0=-6211057.63 "
                        "+ellps=krass +towgs84=26.3,-132.6,-76.3,0.22,0.4,0.9,-0.12 +units=m +no_defs");
    QCOMPARE(lines[13], "13\tWGS-84\tEPSG:4326\tgeodetic\t+proj=longlat +datum=WGS84 +no_defs");
    const Run datums = Convert({"--list-datums"});
    QCOMPARE(datums.exitCode, 0);
    QCOMPARE(datums.out.split('\n')[0], "builtin\t26.3,-132.6,-76.3,-0.22,-0.4,-0.9,-0.12\tthe program's own set (default)"
                                        "\t+towgs84=26.3,-132.6,-76.3,0.22,0.4,0.9,-0.12");
}

// The lists' items of СК-42 take the set --datum names; the catalogue's
// systems keep GOST's.
void TestCrsOptions::listingTakesTheDatumSet()
{
    const QList<QByteArray> plain = Convert({"--list-systems"}).out.split('\n');
    const QList<QByteArray> other = Convert({"--datum", "epsg15865", "--list-systems"}).out.split('\n');
    QCOMPARE(other.size(), plain.size());
    QVERIFY2(other[10].endsWith(" +ellps=krass +towgs84=25,-141,-78.5,0,0.35,0.736,0 +units=m +no_defs"), other[10].constData());
    QVERIFY2(other[12].endsWith(" +ellps=krass +towgs84=25,-141,-78.5,0,0.35,0.736,0 +no_defs"), other[12].constData());
    for (qsizetype i = 20; i < plain.size(); ++i)
        QCOMPARE(other[i], plain[i]);
}

void TestCrsOptions::writesTheWkt_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("wkt");
    QTest::newRow("42(zone7)")
        << "42(zone7)"
        << QByteArray("PROJCS[\"Pulkovo_1942_GK_Zone_7\",GEOGCS[\"GCS_Pulkovo_1942\",DATUM[\"D_Pulkovo_1942\","
                      "SPHEROID[\"Krasovsky_1940\",6378245.0,298.3]],PRIMEM[\"Greenwich\",0.0],"
                      "UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Gauss_Kruger\"],"
                      "PARAMETER[\"False_Easting\",7500000.0],PARAMETER[\"False_Northing\",0.0],"
                      "PARAMETER[\"Central_Meridian\",39.0],PARAMETER[\"Scale_Factor\",1.0],"
                      "PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]");
    QTest::newRow("BLH(Kras)") << "BLH(Kras)"
                               << QByteArray("GEOGCS[\"GCS_Pulkovo_1942\",DATUM[\"D_Pulkovo_1942\","
                                             "SPHEROID[\"Krasovsky_1940\",6378245.0,298.3]],PRIMEM[\"Greenwich\",0.0],"
                                             "UNIT[\"Degree\",0.0174532925199433]]");
    QTest::newRow("by its EPSG code") << "EPSG:4326"
                                      << QByteArray("GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\","
                                                    "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
                                                    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]");
}

// The WKT as GDAL writes a shapefile's .prj: no BOM, no line end; the CSV on
// standard output byte for byte as without --prj. The name is taken as typed.
void TestCrsOptions::writesTheWkt()
{
    QFETCH(QString, target);
    QFETCH(QByteArray, wkt);
    QTemporaryDir dir;
    const QString prj = dir.filePath(QStringLiteral("$HOME точки *.prj"));
    const QStringList args = QStringList(kZoneSeven) << "--to" << target << "--format" << "csv";
    const Run plain = Convert(args, kPoint);
    QCOMPARE(plain.exitCode, 0);
    const Run r = Convert(QStringList(args) << "--prj" << prj, kPoint);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.out, plain.out);
    QCOMPARE(ReadAll(prj), wkt);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QFileInfo(prj).fileName()});

    // A name that begins with ":" is a file's like any other.
    const Run colon = Start(QStringLiteral(KVADREL_CONVERT), QStringList(args) << "--prj" << ":p.prj", kPoint,
                            [&dir](QProcess &p) { p.setWorkingDirectory(dir.path()); });
    QCOMPARE(colon.exitCode, 0);
    QCOMPARE(ReadAll(dir.path() + QStringLiteral("/:p.prj")), wkt);
    QVERIFY(QFile::remove(dir.path() + QStringLiteral("/:p.prj")));

    // An old file is replaced whole.
    QFile old(prj);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write(QByteArray(4000, 'x')) == 4000);
    old.close();
    QCOMPARE(Convert(QStringList(args) << "--prj=" + prj, kPoint).exitCode, 0);
    QCOMPARE(ReadAll(prj), wkt);
}

void TestCrsOptions::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a CSV") << QStringList{"--to", "42(zone7)", "--prj", "p.prj"}
                               << "--prj \"p.prj\": the .prj goes beside a CSV (accepted with it: --format csv)";
    QTest::newRow("a GPX") << QStringList{"--to", "WGS-84", "--format", "gpx", "--prj", "p.prj"}
                           << "--prj \"p.prj\": the .prj goes beside a CSV (accepted with it: --format csv)";
    QTest::newRow("no EPSG code") << QStringList{"--to", "63 (C2)", "--format", "csv", "--prj", "p.prj"}
                                  << "--prj \"p.prj\": --to \"63 (C2)\" has no EPSG code, which the .prj would name "
                                     "(see --list-systems)";
    QTest::newRow("geocentric") << QStringList{"--to", "XYZ(WGS-84)", "--format", "csv", "--prj", "p.prj"}
                                << "--prj \"p.prj\": --to \"XYZ(WGS-84)\" is geocentric, and ESRI WKT has no "
                                   "geocentric systems";
    QTest::newRow("Y without the zone") << QStringList{"--to", "42(zone7)", "--xy-out", "standard", "--format", "csv",
                                                       "--prj", "p.prj"}
                                        << "--prj \"p.prj\": EPSG:28407, \"42(zone7)\", has the zone number in Y "
                                           "(accepted with it: --xy-out full)";
}

// Refused with exit status 2 before anything is converted or written.
void TestCrsOptions::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const Run r = Start(QStringLiteral(KVADREL_CONVERT), QStringList(kZoneSeven) << args, kPoint,
                        [&dir](QProcess &p) { p.setWorkingDirectory(dir.path()); });
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(r.err, "kvadrel-convert: " + message + "\n");
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("p.prj"))));
}

// A FILE that cannot be written fails the run as an output that did not get
// written does, before anything is converted.
void TestCrsOptions::fileNotWritten()
{
    QTemporaryDir dir;
    const QString prj = dir.filePath(QStringLiteral("no such folder/p.prj"));
    const Run r = Convert(QStringList(kZoneSeven) << "--to" << "42(zone7)" << "--format" << "csv" << "--prj" << prj, kPoint);
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QByteArray());
    QVERIFY2(r.err.startsWith("kvadrel-convert: cannot write " + prj + ": "), qPrintable(r.err));
    QCOMPARE(r.err.count(u'\n'), 1);
}

void TestCrsOptions::readBackByItsPrj_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("extra"); // options of the CSV written
    QTest::newRow("42(zone7), northing and easting") << "42(zone7)" << QStringList();
    QTest::newRow("42(zone7), x and y") << "42(zone7)" << QStringList{"--csv-columns", "xy"};
    QTest::newRow("BLH(Kras)") << "BLH(Kras)" << QStringList();
}

// Our CSV and its .prj read back with no --from: the .prj names the system,
// as it does for GDAL. A .prj of the other kind is not the file's, and
// --from, where given, is taken over it.
void TestCrsOptions::readBackByItsPrj()
{
    QFETCH(QString, target);
    QFETCH(QStringList, extra);
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("точки.csv"));
    const QString prj = dir.filePath(QStringLiteral("точки.prj"));
    const Run written = Convert(QStringList(kZoneSeven) << "--to" << target << "--format" << "csv" << "--prj" << prj
                                    << extra,
                                kPoint);
    QCOMPARE(written.exitCode, 0);
    QFile file(csv);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(written.out) > 0);
    file.close();
    const QStringList back{"--to", "42(zone7)", "--layout-out", "nxyh", csv};
    const Run r = Convert(back);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    // As the same file read with --from; a grid's numbers come back as they went.
    QCOMPARE(Convert(QStringList{"--from", target} + back).out, r.out);
    if (target != u"BLH(Kras)")
        QCOMPARE(r.out, QByteArray("P1\t6181234.567\t7412345.678 \t150.000 \n"));

    // A .prj of latitudes beside X and Y, or of a zone beside latitudes.
    const QString other = target == u"BLH(Kras)" ? QStringLiteral("42(zone7)") : QStringLiteral("BLH(Kras)");
    QCOMPARE(Convert(QStringList(kZoneSeven) << "--to" << other << "--format" << "csv" << "--prj" << prj, kPoint)
                 .exitCode,
             0);
    const Run mismatched = Convert(back);
    QCOMPARE(mismatched.exitCode, target == u"BLH(Kras)" ? 0 : 2);
    if (target != u"BLH(Kras)")
        QVERIFY2(mismatched.err.contains(QStringLiteral("--from SYSTEM is required for a CSV of x and y")),
                 qPrintable(mismatched.err));
}

QTEST_GUILESS_MAIN(TestCrsOptions)
#include "tst_crs_options.moc"
