// CSV files between kvadrel-convert and GDAL: the CSV ogr2ogr writes of a
// geodetic and of a grid layer (its geometry as X,Y, X,Y,Z or WKT) read by
// us, and our grid CSV read back by us and by ogrinfo; and the command line's
// CSV options. A test that needs GDAL skips where it is not installed.

#include "listed_points.h"
#include "require_peer.h"
#include "run_process.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

Run Convert(const QStringList &args, const QByteArray &input = {})
{
    return Start(QStringLiteral(KVADREL_CONVERT), args, input);
}


using Point = ListedPoint;

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A GeoJSON layer of two points and a line between them, in GIS order
// (easting or longitude first).
QByteArray Layer(const QList<Point> &points)
{
    QByteArray features;
    for (const Point &p : points) {
        features += "{\"type\":\"Feature\",\"properties\":{\"name\":\"" + p.name.toUtf8()
            + "\"},\"geometry\":{\"type\":\"Point\",\"coordinates\":[" + QByteArray::number(p.b, 'f', 6) + ','
            + QByteArray::number(p.a, 'f', 6) + ',' + QByteArray::number(p.h, 'f', 3) + "]}},";
        if (&p == &points.front())
            features += "{\"type\":\"Feature\",\"properties\":{\"name\":\"Линия\"},\"geometry\":"
                        "{\"type\":\"LineString\",\"coordinates\":[[" + QByteArray::number(p.b, 'f', 6) + ','
                + QByteArray::number(p.a, 'f', 6) + "],[" + QByteArray::number(p.b + 1, 'f', 6) + ','
                + QByteArray::number(p.a + 1, 'f', 6) + "]]}},";
    }
    features.chop(1);
    return "{\"type\":\"FeatureCollection\",\"features\":[" + features + "]}";
}

const QList<Point> kGeodetic{{"Кремль", 55.753930, 37.620795, 145.5}, {"P2", -33.856784, 151.215297, -3.25}};
const QList<Point> kZoneSeven{{"P1", 6181234.567, 7412345.678, 150.25}, {"Рп-2", 6182011.25, 7413100.5, -3.5}};

} // namespace

class TestGdalCsv : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void weReadGdalCsv_data();
    void weReadGdalCsv();
    void ourGridCsvReadBack_data();
    void ourGridCsvReadBack();
    void gridColumnsWritten_data();
    void gridColumnsWritten();
    void columnsChosen_data();
    void columnsChosen();
    void columnUsageErrors_data();
    void columnUsageErrors();

private:
    QTemporaryDir dir_;
};

void TestGdalCsv::weReadGdalCsv_data()
{
    QTest::addColumn<QString>("srs");
    QTest::addColumn<QString>("geometry");
    QTest::addColumn<QString>("decimal");
    for (const char *srs : {"EPSG:4326", "EPSG:28407"}) {
        for (const char *geometry : {"AS_XY", "AS_XYZ", "AS_WKT"}) {
            for (const char *decimal : {".", ","})
                QTest::addRow("%s %s %s", srs, geometry, decimal) << srs << geometry << decimal;
        }
    }
}

// Before, X went to the program's X (about 1,200 km off in zone 7), a WKT
// column was refused, and the line's row a fault.
void TestGdalCsv::weReadGdalCsv()
{
    REQUIRE_PEER("ogr2ogr");
    QFETCH(QString, srs);
    QFETCH(QString, geometry);
    QFETCH(QString, decimal);
    const bool grid = srs == u"EPSG:28407";
    const QList<Point> &points = grid ? kZoneSeven : kGeodetic;
    const QString layer = dir_.filePath("layer.geojson");
    const QString csv = dir_.filePath("gdal.csv");
    QFile::remove(csv);
    QVERIFY(Write(layer, Layer(points)));
    const Run gdal = Start("ogr2ogr", {"-f", "CSV", "-a_srs", srs, "-lco", "GEOMETRY=" + geometry, csv, layer});
    QVERIFY2(gdal.exitCode == 0, qPrintable(gdal.err));
    // Without --from, X and Y are WGS-84's longitude and latitude, as GDAL writes EPSG:4326.
    const QStringList systems = grid ? QStringList{"--from", "42(zone7)", "--to", "42(zone7)"} : QStringList{"--to", "WGS-84"};
    const Run r = Convert(systems + QStringList{"--layout-out", "nxyh", "--angles-out", "deg", "--decimal", decimal, csv});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err + ReadAll(csv)));
    QList<Point> want = points;
    if (geometry == u"AS_XY") { // no height
        for (Point &p : want)
            p.h = 0;
    }
    QString why;
    QVERIFY2(SameListedPoints(ReadListedPoints(r.out, decimal[0]), want, grid ? 0.0015 : 1e-7, why),
             qPrintable(why + u'\n' + r.out + ReadAll(csv)));
    // The line's row is passed over, and said so.
    QCOMPARE(r.err, QStringLiteral("kvadrel-convert: %1: 1 feature that is not a point skipped\n").arg(csv));
}

void TestGdalCsv::ourGridCsvReadBack_data()
{
    QTest::addColumn<QString>("decimal");
    QTest::newRow(".") << ".";
    QTest::newRow(",") << ",";
}

// Our grid CSV, northing and easting named, read back by us as the same
// points, and by ogrinfo told the columns as a GIS user tells QGIS: X the
// easting, Y the northing. Before, its x and y were taken the other way round.
void TestGdalCsv::ourGridCsvReadBack()
{
    QFETCH(QString, decimal);
    QByteArray list;
    for (const Point &p : kZoneSeven)
        list += p.name.toUtf8() + ' ' + QByteArray::number(p.a, 'f', 3) + ' ' + QByteArray::number(p.b, 'f', 3) + ' '
            + QByteArray::number(p.h, 'f', 3) + '\n';
    const QStringList zone{"--from", "42(zone7)", "--to", "42(zone7)"};
    const Run written = Convert(zone + QStringList{"--layout-in", "nxyh", "--format", "csv"}, list);
    QCOMPARE(written.exitCode, 0);
    QVERIFY2(written.out.startsWith("name,northing,easting,h\n"), written.out.constData());
    const Run back = Convert(zone + QStringList{"--layout-out", "nxyh", "--decimal", decimal}, written.out);
    QVERIFY2(back.exitCode == 0, qPrintable(back.err));
    QString why;
    QVERIFY2(SameListedPoints(ReadListedPoints(back.out, decimal[0]), kZoneSeven, 0.0015, why), qPrintable(why + u'\n' + back.out));

    REQUIRE_PEER("ogrinfo");
    const QString csv = dir_.filePath("ours.csv");
    QVERIFY(Write(csv, written.out));
    const Run info = Start("ogrinfo", {"-ro", "-al", "-oo", "X_POSSIBLE_NAMES=easting", "-oo", "Y_POSSIBLE_NAMES=northing",
                                       "-oo", "Z_POSSIBLE_NAMES=h", csv});
    QVERIFY2(info.exitCode == 0, qPrintable(info.err));
    static const QRegularExpression pointLine(QStringLiteral("^\\s*POINT Z \\((\\S+) (\\S+) (\\S+)\\)$"),
                                              QRegularExpression::MultilineOption);
    static const QRegularExpression nameLine(QStringLiteral("^\\s*name \\(String\\) = (.*)$"),
                                             QRegularExpression::MultilineOption);
    const QString text = QString::fromUtf8(info.out);
    QList<Point> seen;
    auto names = nameLine.globalMatch(text);
    for (auto m = pointLine.globalMatch(text); m.hasNext() && names.hasNext();) {
        const QRegularExpressionMatch p = m.next();
        seen.append({names.next().captured(1), p.captured(2).toDouble(), p.captured(1).toDouble(), p.captured(3).toDouble()});
    }
    QVERIFY2(SameListedPoints(seen, kZoneSeven, 0.0015, why), qPrintable(why + u'\n' + text));
}

void TestGdalCsv::gridColumnsWritten_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("header");
    const QStringList zone{"--from", "42(zone7)", "--to", "42(zone7)"};
    const QStringList wgs{"--from", "42(zone7)", "--to", "WGS-84"};
    QTest::newRow("grid") << zone << "name,northing,easting,h";
    QTest::newRow("grid, ne") << zone + QStringList{"--csv-columns", "ne"} << "name,northing,easting,h";
    QTest::newRow("grid, xy") << zone + QStringList{"--csv-columns", "xy"} << "name,x,y,h";
    QTest::newRow("geodetic, xy") << wgs + QStringList{"--csv-columns", "xy"} << "name,lat,lon,h";
}

// Before, a grid CSV was always name,x,y,h.
void TestGdalCsv::gridColumnsWritten()
{
    QFETCH(QStringList, args);
    QFETCH(QString, header);
    const Run r = Convert(args + QStringList{"--layout-in", "nxyh", "--format", "csv"}, "P1 6181234.567 7412345.678 150\n");
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(QString::fromUtf8(r.out).section(u'\n', 0, 0), header);
}

void TestGdalCsv::columnsChosen_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("lines");

    const QStringList toGrid{"--from", "42(zone7)", "--to", "42(zone7)", "--layout-out", "nxyh"};
    const QStringList toWgs{"--to", "WGS-84", "--layout-out", "nxyh", "--angles-out", "deg"};
    QTest::newRow("titles of a grid chosen") << toGrid + QStringList{"--x-column", "E", "--y-column", "n", "--h-column",
                                                                     "Elev", "--name-column", "ID"}
                                             << QByteArray("ID,E,N,Elev\nP1,7412345.678,6181234.567,150.25\n")
                                             << "P1\t6181234.567\t7412345.678 \t150.250 ";
    QTest::newRow("titles chosen without --from: WGS-84") << toWgs + QStringList{"--x-column", "E", "--y-column", "N"}
                                                          << QByteArray("id,E,N\n1,37.5,55.75\n")
                                                          << "1\t55.7500000\t37.5000000\t0.000";
    QTest::newRow("our older grid CSV read back") << toGrid + QStringList{"--x-column", "y", "--y-column", "x"}
                                                  << QByteArray("name,x,y,h\nP1,6181234.567,7412345.678,150.25\n")
                                                  << "P1\t6181234.567\t7412345.678 \t150.250 ";
    // Before, a header of both was refused.
    QTest::newRow("lat and lon before x and y") << toWgs << QByteArray("name,x,y,lat,lon\nA,1,2,55.75,37.5\n")
                                                << "A\t55.7500000\t37.5000000\t0.000";
    QTest::newRow("x and y of Krassovsky") << QStringList{"--from", "BLH(Kras)", "--to", "BLH(Kras)", "--layout-out",
                                                          "nxyh", "--angles-out", "deg"}
                                           << QByteArray("X,Y,name\n37.5,55.75,A\n") << "A\t55.7500000\t37.5000000\t0.000";
}

void TestGdalCsv::columnsChosen()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, csv);
    QFETCH(QString, lines);
    const Run r = Convert(args, csv);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(QString::fromUtf8(r.out).trimmed(), lines.trimmed());
    QCOMPARE(r.err, QString());
}

void TestGdalCsv::columnUsageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("err");

    const QStringList toWgs{"--to", "WGS-84"};
    QTest::newRow("a title the header lacks")
        << toWgs + QStringList{"--x-column", "E", "--y-column", "lat"} << QByteArray("name,lon,lat\nA,37,55\n")
        << "kvadrel-convert: --x-column \"E\": the CSV has no column of that title (its titles: \"name\", \"lon\", \"lat\")\n";
    QTest::newRow("a name column the header lacks")
        << toWgs + QStringList{"--name-column", "Title"} << QByteArray("name,lon,lat\nA,37,55\n")
        << "kvadrel-convert: --name-column \"Title\": the CSV has no column of that title (its titles: \"name\", \"lon\", "
           "\"lat\")\n";
    QTest::newRow("an empty title") << toWgs + QStringList{"--h-column", " "} << QByteArray("name,lon,lat\nA,37,55\n")
                                    << "kvadrel-convert: --h-column: an empty title names no column\n";
    QTest::newRow("an unknown word") << toWgs + QStringList{"--csv-columns", "en"} << QByteArray()
                                     << "kvadrel-convert: --csv-columns: unknown value \"en\" (accepted: ne, xy)\n";
    QTest::newRow("northing and easting from latitudes")
        << QStringList{"--from", "WGS-84", "--to", "42(zone7)"} << QByteArray("name,northing,easting\nA,1,2\n")
        << "kvadrel-convert: --from \"WGS-84\": the CSV holds x and y, and \"WGS-84\" is a system of latitude and "
           "longitude\n";
}

void TestGdalCsv::columnUsageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, csv);
    QFETCH(QString, err);
    const Run r = Convert(args, csv);
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.err, err);
    QVERIFY(r.out.isEmpty());
}

QTEST_GUILESS_MAIN(TestGdalCsv)
#include "tst_gdal_csv.moc"
