// Converted points written as GPX, KML, GeoJSON and CSV files: the bytes of
// each, what names become in them, and that a file is whole however the run
// ends. (The peers that read them are in the command line's tests.)

#include "engine/conversion.h"
#include "formats/point_writers.h"
#include "scripted_prompter.h"
#include "system_positions.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>
#include <QTest>
#include <QXmlStreamReader>

using namespace kvadrel;

Q_DECLARE_METATYPE(kvadrel::PointFileFormat)

namespace {

// Two named points of zone 7 and the line between them left empty; the
// values are the list's own (checked against PROJ by the chain's tests).
constexpr QStringView kTwoPoints = u"P1 6181234.567 7412345.678 150\r\n\r\nP2 6182234.567 7413345.678 151.5";

ConversionSettings ToWgs84(PointFileFormat format, Layout in = Layout::NameXYH)
{
    ConversionSettings s;
    s.source = k42Zone7Position;
    s.target = kWgs84Position;
    s.layoutIn = in;
    s.layoutOut = Layout::XY; // a file takes no layout: the heights stay
    s.writers = PointWriters(format);
    return s;
}

QString Convert(QStringView input, const ConversionSettings &settings, std::optional<ConversionStop> *stop = nullptr)
{
    ScriptedPrompter prompter(QList<bool>{});
    ConversionResult r = RunConversion(input, settings, prompter);
    if (stop)
        *stop = r.stop;
    return r.output;
}

// Why the text is not a whole file of its format, or empty.
QString NotWhole(const QString &text, PointFileFormat format)
{
    if (format == PointFileFormat::Gpx || format == PointFileFormat::Kml) {
        QXmlStreamReader xml(text);
        while (!xml.atEnd())
            xml.readNext();
        return xml.hasError() ? xml.errorString() : QString();
    }
    if (format == PointFileFormat::GeoJson) {
        QJsonParseError error;
        QJsonDocument::fromJson(text.toUtf8(), &error);
        return error.error == QJsonParseError::NoError ? QString() : error.errorString();
    }
    return text.endsWith(u"\r\n") ? QString() : QStringLiteral("no last line end");
}

} // namespace

class TestFileWriters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void files_data();
    void files();
    void names_data();
    void names();
    void gridTargetsInCsv();
    void wgs84Only();
    void wholeAfterAStop_data();
    void wholeAfterAStop();
};

void TestFileWriters::files_data()
{
    QTest::addColumn<PointFileFormat>("format");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    const QString gpxHead = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "version=\"1.1\" creator=\"Kvadrel\" xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "
        "http://www.topografix.com/GPX/1/1/gpx.xsd\">");
    QTest::newRow("GPX") << PointFileFormat::Gpx << kTwoPoints.toString()
                         << gpxHead + QStringLiteral("\r\n"
                                                     "  <wpt lat=\"55.745681752\" lon=\"37.602398152\">\r\n"
                                                     "    <ele>162.184</ele>\r\n"
                                                     "    <name>P1</name>\r\n"
                                                     "  </wpt>\r\n"
                                                     "  <wpt lat=\"55.754840919\" lon=\"37.617999049\">\r\n"
                                                     "    <ele>163.667</ele>\r\n"
                                                     "    <name>P2</name>\r\n"
                                                     "  </wpt>\r\n"
                                                     "</gpx>\r\n");
    QTest::newRow("GPX, no points") << PointFileFormat::Gpx << QString() << gpxHead + QStringLiteral("\r\n</gpx>\r\n");

    const QString kmlHead = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                           "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\r\n"
                                           "  <Document>");
    const QString kmlFoot = QStringLiteral("\r\n  </Document>\r\n</kml>\r\n");
    QTest::newRow("KML") << PointFileFormat::Kml << kTwoPoints.toString()
                         << kmlHead
            + QStringLiteral("\r\n"
                             "    <Placemark>\r\n"
                             "      <name>P1</name>\r\n"
                             "      <Point>\r\n"
                             "        <coordinates>37.602398152,55.745681752,162.184</coordinates>\r\n"
                             "      </Point>\r\n"
                             "    </Placemark>\r\n"
                             "    <Placemark>\r\n"
                             "      <name>P2</name>\r\n"
                             "      <Point>\r\n"
                             "        <coordinates>37.617999049,55.754840919,163.667</coordinates>\r\n"
                             "      </Point>\r\n"
                             "    </Placemark>")
            + kmlFoot;
    QTest::newRow("KML, no points") << PointFileFormat::Kml << QString() << kmlHead + kmlFoot;

    QTest::newRow("GeoJSON") << PointFileFormat::GeoJson << kTwoPoints.toString()
                             << QStringLiteral(
                                    "{\"type\":\"FeatureCollection\",\"features\":[\r\n"
                                    "{\"type\":\"Feature\",\"properties\":{\"name\":\"P1\"},\"geometry\":{\"type\":\"Point\","
                                    "\"coordinates\":[37.602398152,55.745681752,162.184]}},\r\n"
                                    "{\"type\":\"Feature\",\"properties\":{\"name\":\"P2\"},\"geometry\":{\"type\":\"Point\","
                                    "\"coordinates\":[37.617999049,55.754840919,163.667]}}\r\n"
                                    "]}\r\n");
    QTest::newRow("GeoJSON, no points") << PointFileFormat::GeoJson << QString()
                                        << QStringLiteral("{\"type\":\"FeatureCollection\",\"features\":[\r\n]}\r\n");

    QTest::newRow("CSV") << PointFileFormat::Csv << kTwoPoints.toString()
                         << QStringLiteral("name,lat,lon,h\r\n"
                                           "P1,55.745681752,37.602398152,162.184\r\n"
                                           "P2,55.754840919,37.617999049,163.667\r\n");
    QTest::newRow("CSV, no points") << PointFileFormat::Csv << QString() << QStringLiteral("name,lat,lon,h\r\n");
}

void TestFileWriters::files()
{
    QFETCH(PointFileFormat, format);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    std::optional<ConversionStop> stop;
    const QString output = Convert(input, ToWgs84(format), &stop);
    QVERIFY(!stop);
    QCOMPARE(output, expected);
    QCOMPARE(NotWhole(output, format), QString());
}

void TestFileWriters::names_data()
{
    QTest::addColumn<PointFileFormat>("format");
    QTest::addColumn<QString>("line");
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<QString>("written"); // as the record holds it

    const QString point = QStringLiteral(" 6181234.567 7412345.678 150");
    // What XML and JSON cannot hold in a text becomes U+FFFD; the rest is
    // escaped as each format asks.
    const QString awkward = QStringLiteral("A&<>\"'\x01\\/") + QChar(0xD800) + QStringLiteral("Ж😀");
    QTest::newRow("GPX, escaped") << PointFileFormat::Gpx << awkward + point << Layout::NameXYH
                                  << QStringLiteral("<name>A&amp;&lt;&gt;&quot;'\uFFFD\\/\uFFFDЖ😀</name>");
    QTest::newRow("KML, escaped") << PointFileFormat::Kml << awkward + point << Layout::NameXYH
                                  << QStringLiteral("<name>A&amp;&lt;&gt;&quot;'\uFFFD\\/\uFFFDЖ😀</name>");
    QTest::newRow("GeoJSON, escaped") << PointFileFormat::GeoJson << awkward + point << Layout::NameXYH
                                      << QStringLiteral("{\"name\":\"A&<>\\\"'\uFFFD\\\\/\uFFFDЖ😀\"}");
    QTest::newRow("CSV, quoted") << PointFileFormat::Csv << QStringLiteral("a,\"b\"") + point << Layout::NameXYH
                                 << QStringLiteral("\r\n\"a,\"\"b\"\"\",55.");
    QTest::newRow("CSV, plain") << PointFileFormat::Csv << QStringLiteral("Пункт_1;") + point << Layout::NameXYH
                                << QStringLiteral("\r\nПункт_1,55.");
    // A point without a name has none in the file.
    QTest::newRow("GPX, no name") << PointFileFormat::Gpx << point << Layout::XYH
                                  << QStringLiteral("<ele>162.184</ele>\r\n  </wpt>");
    QTest::newRow("KML, no name") << PointFileFormat::Kml << point << Layout::XYH
                                  << QStringLiteral("<Placemark>\r\n      <Point>");
    QTest::newRow("GeoJSON, no name") << PointFileFormat::GeoJson << point << Layout::XYH
                                      << QStringLiteral("\"properties\":{\"name\":null}");
    QTest::newRow("CSV, no name") << PointFileFormat::Csv << point << Layout::XYH << QStringLiteral("\r\n,55.745681752,");
}

void TestFileWriters::names()
{
    QFETCH(PointFileFormat, format);
    QFETCH(QString, line);
    QFETCH(Layout, layout);
    QFETCH(QString, written);
    const QString output = Convert(line, ToWgs84(format, layout));
    QVERIFY2(output.contains(written), qPrintable(output));
    QCOMPARE(NotWhole(output, format), QString());
}

void TestFileWriters::gridTargetsInCsv()
{
    // X and Y as the list shows them in the notation chosen, with "." and
    // millimetres, whatever the decimal separator of the list.
    ConversionSettings s = ToWgs84(PointFileFormat::Csv);
    s.target = k63C2Position;
    s.decimal = kComma;
    s.xyOut = XYNotation::Short;
    QCOMPARE(Convert(kTwoPoints, s), QStringLiteral("name,northing,easting,h\r\n"
                                                    "P1,211605.661,855254.044,150.000\r\n"
                                                    "P2,212757.124,856085.788,151.500\r\n"));
    s.writers = PointWriters(PointFileFormat::Text);
    s.layoutOut = Layout::NameXYH;
    QCOMPARE(Convert(kTwoPoints, s), QStringLiteral("P1\t211605,661\t855254,044 \t150,000 \r\n"
                                                    "\r\n"
                                                    "P2\t212757,124\t856085,788 \t151,500 "));
}

void TestFileWriters::wgs84Only()
{
    // A GPX under any other datum would put every point metres away: the
    // run writes nothing and says why at once.
    for (const PointFileFormat format : {PointFileFormat::Gpx, PointFileFormat::Kml, PointFileFormat::GeoJson}) {
        ConversionSettings s = ToWgs84(format);
        s.target = kKrassovskyPosition;
        QVERIFY(!FileFormatProblem(s).isEmpty());
        std::optional<ConversionStop> stop;
        QCOMPARE(Convert(kTwoPoints, s, &stop), QString());
        QVERIFY(stop);
        QCOMPARE(stop->line, 1);
        QCOMPARE(stop->reason, FileFormatProblem(s));
        QVERIFY(stop->reason.contains(FormatName(format)));
        QVERIFY(stop->reason.contains(u"«WGS-84»"));
    }
    ConversionSettings csv = ToWgs84(PointFileFormat::Csv);
    csv.target = kKrassovskyPosition;
    QCOMPARE(FileFormatProblem(csv), QString());
    QVERIFY(Convert(kTwoPoints, csv).startsWith(u"name,lat,lon,h\r\nP1,55.745649463,37.604245903,150.000\r\n"));
}

void TestFileWriters::wholeAfterAStop_data()
{
    QTest::addColumn<PointFileFormat>("format");
    for (const PointFileFormat format : {PointFileFormat::Gpx, PointFileFormat::Kml, PointFileFormat::GeoJson,
                                         PointFileFormat::Csv})
        QTest::newRow(FormatName(format).toUtf8()) << format;
}

void TestFileWriters::wholeAfterAStop()
{
    // The points before the stop make a file every reader takes.
    QFETCH(PointFileFormat, format);
    std::optional<ConversionStop> stop;
    const QString output = Convert(QStringLiteral("P1 6181234.567 7412345.678 150\r\nP2 61812-34 7412345.678 1\r\n"
                                                  "P3 6181234.567 7412345.678 150"),
                                   ToWgs84(format), &stop);
    QVERIFY(stop);
    QCOMPARE(stop->line, 2);
    QCOMPARE(NotWhole(output, format), QString());
    QCOMPARE(output.count(u"P1"), 1);
    QVERIFY(!output.contains(u"P3"));
}

QTEST_GUILESS_MAIN(TestFileWriters)
#include "tst_file_writers.moc"
