// The names of a CSV file as a spreadsheet opens them: a name that it would
// run as a formula is written after a "'", a number stays a number.

#include "engine/conversion.h"
#include "formats/csv_writer.h"
#include "formats/point_writers.h"
#include "scripted_prompter.h"
#include "system_positions.h"

#include <QTest>

using namespace kvadrel;

namespace {

// The record the writer gives for `name`, its line end taken off.
QString GeodeticRecord(QStringView name)
{
    CsvWriter writer(false);
    TextBuffer out;
    writer.appendGeodetic(out, true, name, 55.5, 37.25, 150);
    return out.view().sliced(2).toString();
}

QString GridRecord(QStringView name)
{
    CsvWriter writer(true);
    TextBuffer out;
    writer.appendGrid(out, name, 6181234.567, 7412345.678, 150);
    return out.view().sliced(2).toString();
}

} // namespace

class TestCsvNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void names_data();
    void names();
    void throughAConversion();
    void otherFormatsKeepTheName();
};

void TestCsvNames::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("field"); // as the record begins with it

    // What a spreadsheet runs (formulas and the known payloads that start with a sign).
    QTest::newRow("= formula") << "=1+2" << "'=1+2";
    QTest::newRow("= with commas and quotes") << "=HYPERLINK(\"http://x\",\"y\")"
                                              << "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"";
    QTest::newRow("@ function") << "@SUM(A1)" << "'@SUM(A1)";
    QTest::newRow("+ word") << "+cmd" << "'+cmd";
    QTest::newRow("- word") << "-Пункт" << "'-Пункт";
    QTest::newRow("- digits then a formula") << "-2+3+cmd|' /C calc'!A0" << "'-2+3+cmd|' /C calc'!A0";
    QTest::newRow("- digits then a letter") << "-12a" << "'-12a";
    QTest::newRow("- two separators") << "-1.2.3" << "'-1.2.3";
    QTest::newRow("- alone") << "-" << "'-";
    QTest::newRow("+ alone") << "+" << "'+";
    QTest::newRow("- then a separator alone") << "-." << "'-.";
    // Numbers stay numbers.
    QTest::newRow("-12") << "-12" << "-12";
    QTest::newRow("+5.5") << "+5.5" << "+5.5";
    QTest::newRow("-.5") << "-.5" << "-.5";
    QTest::newRow("+7.") << "+7." << "+7.";
    QTest::newRow("-0,5 (quoted for its comma)") << "-0,5" << "\"-0,5\"";
    // Nothing else changes.
    QTest::newRow("plain") << "Пункт_1" << "Пункт_1";
    QTest::newRow("= inside") << "A=1" << "A=1";
    QTest::newRow("- inside") << "Пункт-1" << "Пункт-1";
    QTest::newRow("digits") << "12" << "12";
    QTest::newRow("already a quote") << "'=1" << "'=1";
    QTest::newRow("blank first (quoted for it)") << " =1" << "\" =1\"";
    QTest::newRow("TAB first (none in a file)") << "\t=1" << "\uFFFD=1";
    QTest::newRow("CR first (none in a file)") << "\r=1" << "\uFFFD=1";
    QTest::newRow("no name") << "" << "";
}

// Before, "=1+2" and "@SUM(A1)" were written as they stand and ran in the
// spreadsheet that opened the file.
void TestCsvNames::names()
{
    QFETCH(QString, name);
    QFETCH(QString, field);
    QCOMPARE(GeodeticRecord(name), field + ",55.500000000,37.250000000,150.000");
    QCOMPARE(GridRecord(name), field + ",6181234.567,7412345.678,150.000");
}

void TestCsvNames::throughAConversion()
{
    // The names of a list, converted into a CSV.
    ConversionSettings s;
    s.source = k42Zone7Position;
    s.target = kWgs84Position;
    s.layoutIn = Layout::NameXYH;
    s.writers = PointWriters(PointFileFormat::Csv);
    ScriptedPrompter prompter(QList<bool>{});
    const ConversionResult r = RunConversion(u"=1+2 6181234.567 7412345.678 150\r\n"
                                             u"-12 6181234.567 7412345.678 150\r\n"
                                             u"@A1 6181234.567 7412345.678 150",
                                             s, prompter);
    QCOMPARE(r.points, 3);
    QCOMPARE(r.output, QStringLiteral("name,lat,lon,h\r\n"
                                      "'=1+2,55.745681752,37.602398152,162.184\r\n"
                                      "-12,55.745681752,37.602398152,162.184\r\n"
                                      "'@A1,55.745681752,37.602398152,162.184\r\n"));
}

void TestCsvNames::otherFormatsKeepTheName()
{
    // GPX, KML and GeoJSON hold the name as text: no mark before it.
    for (const PointFileFormat format : {PointFileFormat::Gpx, PointFileFormat::Kml, PointFileFormat::GeoJson}) {
        const std::unique_ptr<FileWriter> writer = MakeFileWriter(format, false);
        TextBuffer out;
        writer->appendGeodetic(out, true, u"=1+2", 55.5, 37.25, 150);
        QVERIFY2(out.view().contains(u"=1+2") && !out.view().contains(u"'=1+2"), qPrintable(out.view().toString()));
    }
}

QTEST_APPLESS_MAIN(TestCsvNames)
#include "tst_csv_names.moc"
