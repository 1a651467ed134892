// --prj FILE: the target's ESRI WKT beside a CSV, its usage errors and a
// FILE that cannot be written.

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

class TestPrjOption : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesTheWkt_data();
    void writesTheWkt();
    void usageErrors_data();
    void usageErrors();
    void fileNotWritten();
};

void TestPrjOption::writesTheWkt_data()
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
void TestPrjOption::writesTheWkt()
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

    // An old file is replaced whole.
    QFile old(prj);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write(QByteArray(4000, 'x')) == 4000);
    old.close();
    QCOMPARE(Convert(QStringList(args) << "--prj=" + prj, kPoint).exitCode, 0);
    QCOMPARE(ReadAll(prj), wkt);
}

void TestPrjOption::usageErrors_data()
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
void TestPrjOption::usageErrors()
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
void TestPrjOption::fileNotWritten()
{
    QTemporaryDir dir;
    const QString prj = dir.filePath(QStringLiteral("no such folder/p.prj"));
    const Run r = Convert(QStringList(kZoneSeven) << "--to" << "42(zone7)" << "--format" << "csv" << "--prj" << prj, kPoint);
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QByteArray());
    QVERIFY2(r.err.startsWith("kvadrel-convert: cannot write " + prj + ": "), qPrintable(r.err));
    QCOMPARE(r.err.count(u'\n'), 1);
}

QTEST_GUILESS_MAIN(TestPrjOption)
#include "tst_prj_option.moc"
