// What --list-systems, --list-datums and --prj say of the systems, held to
// the programs that read them: PROJ's cs2cs and projinfo, GDAL's gdalsrsinfo
// and ogrinfo. A peer that is not installed skips its test.

#include "engine/coord_system.h"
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


// The user systems of the example list file, so that their lines are held
// to cs2cs as well.
QStringList UserSystemArgs()
{
    return {"--systems-file", QStringLiteral(KVADREL_EXAMPLES "/Kvadrel06.ini"), "--user1", "42(zone9)", "--user2",
            "63(P4)"};
}

constexpr double kGridTolerance = 0.002;      // metres: grids, heights, geocentric X, Y, Z
constexpr double kGeodeticTolerance = 1e-9;   // degrees, about 0.1 mm
// The 1942 family's own methods (Krueger's series with stored coefficients
// and the classical series) and its way back from WGS-84 by the set negated
// put the program's latitude and longitude up to 7.6e-9° (0.85 mm) from
// PROJ's rigorous ones, measured: held to the grids' 2 mm on the ground there.
constexpr double kMetresPerDegree = 111000; // of latitude, the least
constexpr double kSk42GeodeticTolerance = kGridTolerance / kMetresPerDegree; // degrees

// A packed DMS text (dd.mmssssss) in degrees.
double PackedToDegrees(QStringView text)
{
    const bool negative = text.startsWith(u'-');
    const QStringView digits = negative ? text.sliced(1) : text;
    const qsizetype point = digits.indexOf(u'.');
    const QString fraction = digits.sliced(point + 1).toString().leftJustified(4, u'0');
    const double degrees = digits.first(point).toDouble() + fraction.first(2).toDouble() / 60
        + (fraction.sliced(2, 2) + u'.' + fraction.sliced(4)).toDouble() / 3600;
    return negative ? -degrees : degrees;
}

QList<QList<double>> Numbers(const QByteArray &text)
{
    QList<QList<double>> rows;
    for (const QString &line : QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts)) {
        QList<double> row;
        for (const QString &field : line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            row << field.toDouble();
        rows << row;
    }
    return rows;
}

// The program's output rows as text fields.
QList<QStringList> Fields(const QByteArray &text)
{
    QList<QStringList> rows;
    for (const QString &line : QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts))
        rows << line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    return rows;
}

// cs2cs between two PROJ strings, heights too; its own order in and out.
QList<QList<double>> Cs2cs(const QString &from, const QString &to, const QByteArray &input)
{
    QStringList args{"--3d", "-f", "%.10f"};
    args << from.split(u' ') << "+to" << to.split(u' ');
    return Numbers(Start(QStandardPaths::findExecutable(QStringLiteral("cs2cs")), args, input).out);
}

// cs2cs of a geocentric system through the latitude and longitude of its own
// datum: PROJ 9.1 drops the +towgs84= of a geocentric CRS on the way to
// another datum, while it keeps the datum between a datum's own kinds.
QList<QList<double>> Cs2csVia(const QString &from, const QString &to, const QByteArray &input, bool fromGeocentric)
{
    const QString geocentric = fromGeocentric ? from : to;
    if (!geocentric.startsWith(u"+proj=geocent") || geocentric.contains(u"+datum=WGS84"))
        return Cs2cs(from, to, input);
    QString geodetic = geocentric;
    geodetic.replace(QStringLiteral("+proj=geocent"), QStringLiteral("+proj=longlat")).remove(QStringLiteral(" +units=m"));
    QByteArray between;
    for (const QList<double> &row : Cs2cs(from, geodetic, input))
        between += QByteArray::number(row.value(0), 'f', 12) + ' ' + QByteArray::number(row.value(1), 'f', 12) + ' '
            + QByteArray::number(row.value(2), 'f', 6) + '\n';
    return Cs2cs(geodetic, to, between);
}

struct ListedSystem
{
    QString position;
    QString name;
    QString epsg;
    QString kind;
    QString proj;
};

QList<ListedSystem> ListedSystems()
{
    QList<ListedSystem> systems;
    const Run r = Convert(UserSystemArgs() << "--list-systems");
    for (const QString &line : QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(u'\t');
        if (f.size() == 5)
            systems.append({f[0], f[1], f[2], f[3], f[4]});
    }
    return systems;
}

const QString kWgs84 = QStringLiteral("+proj=longlat +datum=WGS84 +no_defs");

// Three points about a system's own place, WGS-84 degrees: on its central
// meridian and 0.4° either side; St Petersburg for M64.
QList<QList<double>> PlacesOf(const ListedSystem &s)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\+lon_0=(\\S+)")).match(s.proj);
    double longitude = m.hasMatch() ? m.captured(1).toDouble() : 37.6;
    double latitude = 55.75;
    // St Petersburg, which M64 maps: a geodetic point reaches it through
    // the 6-degree zone about 33°, whose classical series is 2 mm off at 3°.
    if (s.position == QString::number(kvadrel::kM64Position)) {
        longitude = 30.5;
        latitude = 59.8;
    }
    return {{latitude, longitude - 0.4, 150}, {latitude + 0.3, longitude, 160}, {latitude + 0.6, longitude + 0.4, 170}};
}

// How far apart two points are: metres for grids, heights and geocentric
// coordinates, degrees for latitude and longitude.
struct Apart
{
    double metres = 0;
    double degrees = 0;
};

} // namespace

class TestCrsPeers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void systemsAgainstCs2cs_data();
    void systemsAgainstCs2cs();
    void datumsAgainstCs2cs_data();
    void datumsAgainstCs2cs();
    void prjIdentifiedByGdal_data();
    void prjIdentifiedByGdal();
    void ogrinfoReadsOurCsv_data();
    void ogrinfoReadsOurCsv();
};

void TestCrsPeers::systemsAgainstCs2cs_data()
{
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("proj");
    QTest::addColumn<double>("geodeticTolerance");
    const QList<ListedSystem> systems = ListedSystems();
    // The lists' items, the two user systems and the catalogue.
    QCOMPARE(systems.size(), 170);
    for (const ListedSystem &s : systems) {
        QVERIFY2(!s.proj.isEmpty(), qPrintable(s.name));
        // The lists' items and the user systems stand on СК-42, as do the catalogue's "42(zoneN)".
        const bool sk42 = s.position.toInt() < kvadrel::kCatalogueFirst || s.name.startsWith(u"42(");
        QTest::addRow("%s %s", qPrintable(s.position), qPrintable(s.name.trimmed()))
            << s.position << s.kind << s.proj << (sk42 ? kSk42GeodeticTolerance : kGeodeticTolerance);
    }
}

// From WGS-84 into the system and back, by kvadrel-convert and by cs2cs with
// the listed string: the same points within 2 mm (grids, heights, X, Y, Z)
// and 1e-9° (latitude and longitude).
void TestCrsPeers::systemsAgainstCs2cs()
{
    REQUIRE_PEER("cs2cs");
    QFETCH(QString, position);
    QFETCH(QString, kind);
    QFETCH(QString, proj);
    QFETCH(double, geodeticTolerance);
    const QList<QList<double>> places = PlacesOf({position, {}, {}, kind, proj});
    QByteArray ours;
    QByteArray theirs;
    for (const QList<double> &p : places) {
        ours += QByteArray::number(p[0], 'f', 9) + ' ' + QByteArray::number(p[1], 'f', 9) + ' '
            + QByteArray::number(p[2], 'f', 3) + '\n';
        theirs += QByteArray::number(p[1], 'f', 9) + ' ' + QByteArray::number(p[0], 'f', 9) + ' '
            + QByteArray::number(p[2], 'f', 3) + '\n';
    }
    const QStringList common = UserSystemArgs() << "--angles-out" << "packed" << "--yes";
    const Run into = Convert(QStringList(common) << "--from" << "WGS-84" << "--to" << position << "--angles-in" << "deg", ours);
    QCOMPARE(into.exitCode, 0);
    const QList<QStringList> got = Fields(into.out);
    const QList<QList<double>> expected = Cs2csVia(kWgs84, proj, theirs, false);
    QCOMPARE(got.size(), 3);
    QCOMPARE(expected.size(), 3);

    // The program's numbers as cs2cs takes them, and back to WGS-84.
    QByteArray back;
    const bool geodetic = kind == u"geodetic";
    const bool geocentric = kind == u"geocentric";
    for (int i = 0; i < 3; ++i) {
        const QStringList &f = got[i];
        QCOMPARE(f.size(), 3);
        const double h = f[2].toDouble();
        Apart apart;
        if (geodetic) {
            apart.degrees = std::max(std::abs(PackedToDegrees(f[0]) - expected[i][1]),
                                     std::abs(PackedToDegrees(f[1]) - expected[i][0]));
            back += QByteArray::number(PackedToDegrees(f[1]), 'f', 12) + ' '
                + QByteArray::number(PackedToDegrees(f[0]), 'f', 12) + ' ' + f[2].toLatin1() + '\n';
        } else if (geocentric) {
            apart.metres = std::max({std::abs(f[0].toDouble() - expected[i][0]), std::abs(f[1].toDouble() - expected[i][1])});
            back += f[0].toLatin1() + ' ' + f[1].toLatin1() + ' ' + f[2].toLatin1() + '\n';
        } else {
            apart.metres = std::max(std::abs(f[0].toDouble() - expected[i][1]), std::abs(f[1].toDouble() - expected[i][0]));
            back += f[1].toLatin1() + ' ' + f[0].toLatin1() + ' ' + f[2].toLatin1() + '\n';
        }
        apart.metres = std::max(apart.metres, std::abs(h - expected[i][2]));
        QVERIFY2(apart.metres <= kGridTolerance && apart.degrees <= geodeticTolerance,
                 qPrintable(QStringLiteral("into, point %1: %2 against %3 %4 %5 (%6 m, %7°)")
                                .arg(i + 1)
                                .arg(f.join(u' '))
                                .arg(expected[i][0], 0, 'f', 10)
                                .arg(expected[i][1], 0, 'f', 10)
                                .arg(expected[i][2], 0, 'f', 4)
                                .arg(apart.metres)
                                .arg(apart.degrees)));
    }

    const Run out = Convert(QStringList(common) << "--from" << position << "--to" << "WGS-84" << "--angles-in" << "packed",
                            into.out);
    QCOMPARE(out.exitCode, 0);
    const QList<QStringList> wgs = Fields(out.out);
    const QList<QList<double>> wgsExpected = Cs2csVia(proj, kWgs84, back, true);
    QCOMPARE(wgs.size(), 3);
    QCOMPARE(wgsExpected.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const double latitude = PackedToDegrees(wgs[i][0]);
        const double longitude = PackedToDegrees(wgs[i][1]);
        const double degrees = std::max(std::abs(latitude - wgsExpected[i][1]), std::abs(longitude - wgsExpected[i][0]));
        const double metres = std::abs(wgs[i][2].toDouble() - wgsExpected[i][2]);
        QVERIFY2(degrees <= geodeticTolerance && metres <= kGridTolerance,
                 qPrintable(QStringLiteral("back, point %1: %2 against %3 %4 %5 (%6°, %7 m)")
                                .arg(i + 1)
                                .arg(wgs[i].join(u' '))
                                .arg(wgsExpected[i][1], 0, 'f', 10)
                                .arg(wgsExpected[i][0], 0, 'f', 10)
                                .arg(wgsExpected[i][2], 0, 'f', 4)
                                .arg(degrees)
                                .arg(metres)));
    }
}

void TestCrsPeers::datumsAgainstCs2cs_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("towgs");
    const Run r = Convert({"--list-datums"});
    const QStringList lines = QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    for (const QString &line : lines) {
        const QStringList f = line.split(u'\t');
        QCOMPARE(f.size(), 4);
        QTest::newRow(qPrintable(f[0])) << f[0] << f[3];
    }
}

// "BLH(Kras)" to WGS-84 by each set: kvadrel-convert with --datum and cs2cs
// with the listed +towgs84=, within 1e-9° and 2 mm of height; and back.
void TestCrsPeers::datumsAgainstCs2cs()
{
    REQUIRE_PEER("cs2cs");
    QFETCH(QString, word);
    QFETCH(QString, towgs);
    const QString krassovsky = QStringLiteral("+proj=longlat +ellps=krass ") + towgs + QStringLiteral(" +no_defs");
    // Kaliningrad to Chukotka: the sets differ most far from their centre.
    const QList<QList<double>> places{{54.71, 20.51, 10}, {55.75, 37.62, 150}, {61.0, 69.0, 40}, {43.12, 131.9, 80},
                                      {64.73, 177.5, 5}};
    for (const bool intoWgs : {true, false}) {
        QByteArray ours;
        QByteArray theirs;
        for (const QList<double> &p : places) {
            ours += QByteArray::number(p[0], 'f', 9) + ' ' + QByteArray::number(p[1], 'f', 9) + ' '
                + QByteArray::number(p[2], 'f', 3) + '\n';
            theirs += QByteArray::number(p[1], 'f', 9) + ' ' + QByteArray::number(p[0], 'f', 9) + ' '
                + QByteArray::number(p[2], 'f', 3) + '\n';
        }
        const QString from = intoWgs ? QStringLiteral("BLH(Kras)") : QStringLiteral("WGS-84");
        const QString to = intoWgs ? QStringLiteral("WGS-84") : QStringLiteral("BLH(Kras)");
        const Run r = Convert({"--from", from, "--to", to, "--datum", word, "--angles-in", "deg", "--angles-out", "packed"},
                              ours);
        QCOMPARE(r.exitCode, 0);
        const QList<QStringList> got = Fields(r.out);
        const QList<QList<double>> expected = intoWgs ? Cs2cs(krassovsky, kWgs84, theirs) : Cs2cs(kWgs84, krassovsky, theirs);
        QCOMPARE(got.size(), places.size());
        QCOMPARE(expected.size(), places.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            const double degrees = std::max(std::abs(PackedToDegrees(got[i][0]) - expected[i][1]),
                                            std::abs(PackedToDegrees(got[i][1]) - expected[i][0]));
            const double metres = std::abs(got[i][2].toDouble() - expected[i][2]);
            // The way back by the set negated is within 0.6 mm of the exact
            // inverse (geodesy/similarity.h); GOST's chain takes the exact one.
            const double tolerance = intoWgs || word == u"gost" ? kGeodeticTolerance : kSk42GeodeticTolerance;
            QVERIFY2(degrees <= tolerance && metres <= kGridTolerance,
                     qPrintable(QStringLiteral("%1 to %2, point %3: %4 (%5°, %6 m)")
                                    .arg(from, to)
                                    .arg(i + 1)
                                    .arg(got[i].join(u' '))
                                    .arg(degrees)
                                    .arg(metres)));
        }
    }
}

void TestCrsPeers::prjIdentifiedByGdal_data()
{
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("epsg");
    QTest::addColumn<QByteArray>("point");
    for (const ListedSystem &s : ListedSystems()) {
        const QList<double> place = PlacesOf(s)[1];
        const QByteArray point = QByteArray::number(place[0], 'f', 9) + ' ' + QByteArray::number(place[1], 'f', 9) + " 150\n";
        if (!s.epsg.isEmpty() && s.kind != u"geocentric")
            QTest::addRow("%s %s", qPrintable(s.epsg), qPrintable(s.name)) << s.position << s.epsg << point;
    }
}

// The .prj of every system of an EPSG code: what projinfo writes as its ESRI
// WKT, and what gdalsrsinfo identifies as that code.
void TestCrsPeers::prjIdentifiedByGdal()
{
    REQUIRE_PEER("gdalsrsinfo");
    REQUIRE_PEER("projinfo");
    QFETCH(QString, position);
    QFETCH(QString, epsg);
    QFETCH(QByteArray, point);
    QTemporaryDir dir;
    const QString prj = dir.filePath(QStringLiteral("points.prj"));
    const Run r = Convert({"--from", "WGS-84", "--to", position, "--angles-in", "deg", "--format", "csv", "--prj", prj},
                          point);
    QCOMPARE(r.exitCode, 0);
    QFile file(prj);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray wkt = file.readAll();
    const Run projinfo = Start(QStandardPaths::findExecutable(QStringLiteral("projinfo")),
                               {epsg, "-o", "WKT1_ESRI", "-q"});
    QCOMPARE(wkt, projinfo.out.trimmed());
    const Run identified = Start(QStandardPaths::findExecutable(QStringLiteral("gdalsrsinfo")), {"-e", prj});
    QCOMPARE(identified.exitCode, 0);
    QVERIFY2(identified.out.split('\n').contains(epsg.toLatin1()), identified.out.constData());
    // GDAL 3.6 is sure of every code but EPSG:7683, GSK-2011's latitude and
    // longitude, which it names at 70 % from projinfo's own text too.
    QVERIFY2(!identified.out.contains("Confidence") || epsg == u"EPSG:7683", identified.out.constData());
}

void TestCrsPeers::ogrinfoReadsOurCsv_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("epsg");
    QTest::addColumn<QStringList>("columns");
    QTest::newRow("BLH(Kras)") << "BLH(Kras)" << "EPSG:4284"
                               << QStringList{"X_POSSIBLE_NAMES=lon", "Y_POSSIBLE_NAMES=lat", "Z_POSSIBLE_NAMES=h"};
    // The grid's easting and northing, whichever names the header gives them.
    QTest::newRow("42(zone7)") << "42(zone7)" << "EPSG:28407"
                               << QStringList{"X_POSSIBLE_NAMES=easting,y", "Y_POSSIBLE_NAMES=northing,x",
                                              "Z_POSSIBLE_NAMES=h"};
}

// Our CSV with its .prj, opened by ogrinfo: the layer's system is the EPSG
// code's, and the points are ours. GDAL 3.6's CSV driver reads NAME.prj
// beside NAME.csv, though it names no code itself: gdalsrsinfo identifies
// the system it read.
void TestCrsPeers::ogrinfoReadsOurCsv()
{
    REQUIRE_PEER("ogrinfo");
    REQUIRE_PEER("gdalsrsinfo");
    QFETCH(QString, target);
    QFETCH(QString, epsg);
    QFETCH(QStringList, columns);
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("points.csv"));
    const QStringList args{"--from", "WGS-84", "--to", target, "--angles-in", "deg", "--layout-in", "nxyh"};
    const QByteArray input = "P1 55.75 37.62 150\nP2 56.1 38.5 160.5\n";
    const Run r = Convert(QStringList(args) << "--format" << "csv" << "--prj" << dir.filePath("points.prj"), input);
    QCOMPARE(r.exitCode, 0);
    QFile out(csv);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(r.out) == r.out.size());
    out.close();

    QStringList ogrArgs{"-ro", "-al"};
    for (const QString &c : columns)
        ogrArgs << "-oo" << c;
    ogrArgs << "-oo" << "AUTODETECT_TYPE=YES" << csv;
    const Run info = Start(QStandardPaths::findExecutable(QStringLiteral("ogrinfo")), ogrArgs);
    QCOMPARE(info.exitCode, 0);
    const QString text = QString::fromUtf8(info.out);
    const qsizetype begin = text.indexOf(QStringLiteral("Layer SRS WKT:\n"));
    const qsizetype end = text.indexOf(QStringLiteral("\nData axis"));
    QVERIFY2(begin >= 0 && end > begin, qPrintable(text));
    const QString wkt = text.mid(begin + 15, end - begin - 15);
    const Run identified = Start(QStandardPaths::findExecutable(QStringLiteral("gdalsrsinfo")), {"-e", wkt});
    QVERIFY2(identified.out.split('\n').contains(epsg.toLatin1()), identified.out.constData());

    // The points GDAL read: easting (longitude), northing (latitude), height,
    // as the program's own list gives them.
    const bool geodetic = target == u"BLH(Kras)";
    const Run list = Convert(QStringList(args) << "--layout-out" << "nxyh" << "--angles-out" << "packed", input);
    const QList<QStringList> own = Fields(list.out);
    QList<QList<double>> read;
    static const QRegularExpression point(QStringLiteral("POINT Z \\((\\S+) (\\S+) (\\S+)\\)"));
    for (const QRegularExpressionMatch &m : point.globalMatch(text))
        read.append({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble()});
    QCOMPARE(read.size(), own.size());
    for (qsizetype i = 0; i < read.size(); ++i) {
        const double north = geodetic ? PackedToDegrees(own[i][1]) : own[i][1].toDouble();
        const double east = geodetic ? PackedToDegrees(own[i][2]) : own[i][2].toDouble();
        const double tolerance = geodetic ? 1e-8 : 0.001; // degrees to the CSV's 9 decimals; metres
        QVERIFY2(std::abs(read[i][0] - east) <= tolerance && std::abs(read[i][1] - north) <= tolerance
                     && std::abs(read[i][2] - own[i][3].toDouble()) <= 0.001,
                 qPrintable(own[i].join(u' ')));
    }
}

QTEST_GUILESS_MAIN(TestCrsPeers)
#include "tst_crs_peers.moc"
