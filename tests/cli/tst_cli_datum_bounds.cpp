// --datum refuses seven numbers no datum between the Krassovsky ellipsoid and
// WGS-84 can have, and says when decimal commas seem to have split them.

#include "run_process.h"

#include <QTest>

namespace {

const QString kAccepted = QStringLiteral(
    " (accepted: builtin, epsg5044, epsg15865, gost or seven numbers DX,DY,DZ,RX,RY,RZ,M (metres, arc seconds, ppm))\n");

} // namespace

class TestCliDatumBounds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bounds_data();
    void bounds();
};

void TestCliDatumBounds::bounds_data()
{
    QTest::addColumn<QString>("datum");
    QTest::addColumn<QString>("error"); // empty: taken
    QTest::newRow("a turn of 1,296,000\"")
        << "0.0,0,0,1296000,0,0,0"
        << "--datum \"0.0,0,0,1296000,0,0,0\": number 4, \"1296000\", is beyond 60 arc seconds, the most a rotation may be";
    QTest::newRow("a scale of 1,000,000 ppm")
        << "0,0,0,0,0,0,1000000"
        << "--datum \"0,0,0,0,0,0,1000000\": number 7, \"1000000\", is beyond 1000 ppm, the most a scale may be; decimal separator is '.'";
    QTest::newRow("a shift of 100,000 km")
        << "24, 100000000.0, -80, 0, 0, 0, 0"
        << "--datum \"24, 100000000.0, -80, 0, 0, 0, 0\": number 2, \"100000000.0\", is beyond 1000 metres, the most a translation may be";
    QTest::newRow("decimal commas, seven numbers")
        << "26,3,-132,6,-76,3,0"
        << "--datum \"26,3,-132,6,-76,3,0\": number 5, \"-76\", is beyond 60 arc seconds, the most a rotation may be; decimal separator is '.'";
    QTest::newRow("decimal commas, more numbers")
        << "23,9,-141,2,-80,9,0,0,-0,3,-0,8,-0,1"
        << "--datum \"23,9,-141,2,-80,9,0,0,-0,3,-0,8,-0,1\": 14 numbers where seven are needed; decimal separator is '.'";
    QTest::newRow("a count wrong, with points") << "23.92,-141.27,-80.9"
                                             << "--datum \"23.92,-141.27,-80.9\": 3 numbers where seven are needed";
    // A "%" in what was typed is quoted as typed: the message's own places
    // were filled one after the other before, and "%1" in the value took
    // the number's place ("--datum \"2000,2,0,...\": number \"%1\"").
    QTest::newRow("a percent sign in a number")
        << "2000,%1,0,0,0,0,0"
        << "--datum \"2000,%1,0,0,0,0,0\": number 2, \"%1\", is not a number with \".\"";
    QTest::newRow("a percent sign, a count wrong") << "%2,x"
                                                << "--datum \"%2,x\": 2 numbers where seven are needed";
    QTest::newRow("at the bounds") << "1000,-1000,1000,60,-60,60,-1000" << QString();
    QTest::newRow("a published set") << "23.57,-140.95,-79.8,0,-0.35,-0.79,-0.22" << QString();
}

// Before, every one of them was taken and the points moved anywhere.
void TestCliDatumBounds::bounds()
{
    QFETCH(QString, datum);
    QFETCH(QString, error);
    const Run r = Start(QStringLiteral(KVADREL_CONVERT),
                        {QStringLiteral("--from"), QStringLiteral("42(zone7)"), QStringLiteral("--to"),
                         QStringLiteral("WGS-84"), QStringLiteral("--datum"), datum},
                        "6181234.567 7412345.678 150\n");
    if (error.isEmpty()) {
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.startsWith("55\xC2\xB0"));
        return;
    }
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QCOMPARE(r.err, QStringLiteral("kvadrel-convert: ") + error + kAccepted);
}

QTEST_GUILESS_MAIN(TestCliDatumBounds)
#include "tst_cli_datum_bounds.moc"
