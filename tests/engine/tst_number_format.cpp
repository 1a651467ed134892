#include "engine/number_format.h"
#include "text/numbers.h"

#include <QTest>

#include <algorithm>
#include <charconv>
#include <random>

using namespace kvadrel;

class TestNumberFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formatByPattern_data();
    void formatByPattern();
    void agreesWithExactPrinting();
    void patternsInUse_data();
    void patternsInUse();
    void packedDmsToText_data();
    void packedDmsToText();
    void packedDmsToDeg_data();
    void packedDmsToDeg();
    void degToPackedDms_data();
    void degToPackedDms();
};

void TestNumberFormat::formatByPattern_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<QString>("text");

    QTest::newRow("X") << 6543210.12 << "0.##0" << kPoint << "6543210.120";
    QTest::newRow("Y with blank") << 412345.678 << "0.##0 " << kPoint << "412345.678 ";
    QTest::newRow("comma") << 412345.678 << "0.##0 " << kComma << "412345,678 ";
    QTest::newRow("small") << 0.5 << "0.##0" << kPoint << "0.500";
    QTest::newRow("negative") << -12.3456 << "0.##0" << kPoint << "-12.346";
    QTest::newRow("negative rounding to zero") << -0.0004 << "0.##0" << kPoint << "0.000";
    QTest::newRow("negative zero") << -0.0 << "0#" << kPoint << "00";
    QTest::newRow("two digits") << 5.0 << "0#" << kPoint << "05";
    QTest::newRow("three digits in 0#") << 123.0 << "0#" << kPoint << "123";
    QTest::newRow("round up at last place") << 0.0005 << "0.##0" << kPoint << "0.001";
    QTest::newRow("exact tie to even, down") << 0.125 << "0.#0" << kPoint << "0.12";
    QTest::newRow("exact tie to even, up") << 0.375 << "0.#0" << kPoint << "0.38";
    QTest::newRow("exact tie without decimals") << 2.5 << "0#" << kPoint << "02";
    QTest::newRow("carry into integer") << 9.9996 << "0.##0" << kPoint << "10.000";
    QTest::newRow("seconds") << 3.0 << "0#.####0" << kPoint << "03.00000";
    QTest::newRow("optional digits dropped") << 1.5 << "0.0##" << kPoint << "1.5";
    QTest::newRow("optional digit kept") << 1.25 << "0.0##" << kPoint << "1.25";
}

void TestNumberFormat::formatByPattern()
{
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QChar, decimal);
    QFETCH(QString, text);
    QCOMPARE(FormatByPattern(value, pattern, decimal), text);
}

// The rounding of every value, ties included, is that of the exact binary
// value, as the standard library's exact fixed notation gives it.
void TestNumberFormat::agreesWithExactPrinting()
{
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> mantissa(-1, 1);
    std::uniform_int_distribution<int> magnitude(-8, 12);
    std::uniform_int_distribution<int> places(0, 12);
    std::uniform_int_distribution<int> tieBits(1, 12);
    std::uniform_int_distribution<long> whole(-100000000, 100000000);

    for (int i = 0; i < 200000; ++i) {
        const int decimals = places(rng);
        double value = mantissa(rng) * std::pow(10.0, magnitude(rng));
        if (i % 3 == 0) // an exact binary fraction: many ties at the last place
            value = double(whole(rng)) / double(1 << tieBits(rng));

        std::array<char, 512> buf;
        const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), std::abs(value),
                                       std::chars_format::fixed, decimals);
        QString expected = QString::fromLatin1(buf.data(), res.ptr - buf.data());
        const bool nonZero = std::any_of(expected.begin(), expected.end(),
                                         [](QChar c) { return c >= u'1' && c <= u'9'; });
        if (value < 0 && nonZero)
            expected.prepend(u'-');

        QString pattern = "0";
        if (decimals > 0)
            pattern += "." + QString(decimals, u'0');
        const QString actual = FormatByPattern(value, pattern, kPoint);
        if (actual != expected)
            QFAIL(qPrintable(QString("%1 with %2 decimals: %3, expected %4")
                                 .arg(value, 0, 'g', 17).arg(decimals).arg(actual, expected)));
    }
}

void TestNumberFormat::patternsInUse_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("text");

    QTest::newRow("decimal degrees") << 55.5 << 0 << "55.5000000";
    QTest::newRow("decimal degrees, one digit") << 5.25 << 0 << "05.2500000";
    QTest::newRow("packed DMS, ten decimals") << 55.3 << 1 << "55.3000000000";
    QTest::newRow("waypoint angle") << 37.5 << 2 << "37.500000";
}

void TestNumberFormat::patternsInUse()
{
    QFETCH(double, value);
    QFETCH(int, which);
    QFETCH(QString, text);
    const NumberPattern *p[] = {&patterns::kDegrees, &patterns::kPackedDms, &patterns::kWaypointAngle};
    QCOMPARE(FormatByPattern(value, *p[which], kPoint), text);
}

void TestNumberFormat::packedDmsToText_data()
{
    QTest::addColumn<double>("packed");
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<QString>("text");

    QTest::newRow("seconds with fraction") << 55.30155 << kPoint << "55°30'15.50000";
    QTest::newRow("leading zeros") << 5.0503 << kPoint << "05°05'03.00000";
    QTest::newRow("whole minute held low") << 55.3 << kPoint << "55°30'00.00000";
    QTest::newRow("comma") << 55.30155 << kComma << "55°30'15,50000";
    QTest::newRow("whole degree") << 39.0 << kPoint << "39°00'00.00000";
    QTest::newRow("packed 39.00000000001") << 39.00000000001 << kPoint << "39°00'00.00000";
    // Before, an angle a hair below a whole minute, as the projections give
    // it, was written with 60 seconds (55°44'60.00000).
    QTest::newRow("a hair below a whole minute") << 55.4459999999995 << kPoint << "55°45'00.00000";
    QTest::newRow("a hair below a whole degree") << 55.5959999999995 << kPoint << "56°00'00.00000";
    QTest::newRow("negative, a hair below a whole minute") << -55.4459999999995 << kPoint << "-55°-45'00.00000";
    QTest::newRow("just below the rounding to 60") << 55.445999994 << kPoint << "55°44'59.99994";
    QTest::newRow("negative: every part negative") << -55.30155 << kPoint << "-55°-30'-15.50000";
    // Before, a negative whole minute came out as 29 minutes and -100 seconds.
    QTest::newRow("negative whole minute held high") << -55.3 << kPoint << "-55°-30'00.00000";
}

void TestNumberFormat::packedDmsToText()
{
    QFETCH(double, packed);
    QFETCH(QChar, decimal);
    QFETCH(QString, text);
    QCOMPARE(PackedDmsToText(packed, decimal), text);
}

void TestNumberFormat::packedDmsToDeg_data()
{
    QTest::addColumn<double>("packed");
    QTest::addColumn<double>("degrees");

    QTest::newRow("whole minute held low") << 55.3 << 55.5;
    QTest::newRow("seconds") << 55.30155 << 55.0 + 30.0 / 60 + 15.5 / 3600;
    // Before, -37.15 was read as -37°15'40": the whole-minute carry missed
    // negative angles.
    QTest::newRow("negative whole minute") << -37.15 << -37.25;
    QTest::newRow("zero") << 0.0 << 0.0;
}

void TestNumberFormat::packedDmsToDeg()
{
    QFETCH(double, packed);
    QFETCH(double, degrees);
    QVERIFY2(std::abs(PackedDmsToDeg(packed) - degrees) < 1e-12,
             qPrintable(QString::number(PackedDmsToDeg(packed), 'g', 17)));
}

void TestNumberFormat::degToPackedDms_data()
{
    QTest::addColumn<double>("degrees");
    QTest::addColumn<double>("packed");

    QTest::newRow("55.5") << 55.5 << 55.3;
    QTest::newRow("37.25") << 37.25 << 37.15;
    QTest::newRow("seconds") << 55.0 + 30.0 / 60 + 15.5 / 3600 << 55.30155;
    QTest::newRow("negative") << -37.25 << -37.15;
}

void TestNumberFormat::degToPackedDms()
{
    QFETCH(double, degrees);
    QFETCH(double, packed);
    // Rounded to 15 digits, the packed value is the nearest double of its text.
    QCOMPARE(DegToPackedDms(degrees), packed);
}

QTEST_APPLESS_MAIN(TestNumberFormat)
#include "tst_number_format.moc"
