#include "text/numbers.h"

#include <QLocale>
#include <QTest>

#include <charconv>
#include <random>

using namespace kvadrel;

class TestNumbers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readNumber_data();
    void readNumber();
    void agreesWithLibraryReader();
    void numberText_data();
    void numberText();
    void decimalFromLocale();
};

void TestNumbers::readNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");

    QTest::newRow("integer") << "6543210" << kPoint << true << 6543210.0;
    QTest::newRow("fraction with point") << "123.45" << kPoint << true << 123.45;
    QTest::newRow("fraction with comma") << "123,45" << kComma << true << 123.45;
    QTest::newRow("negative") << "-12.5" << kPoint << true << -12.5;
    QTest::newRow("leading separator") << ".5" << kPoint << true << 0.5;
    QTest::newRow("negative leading separator") << "-.5" << kPoint << true << -0.5;
    QTest::newRow("trailing separator") << "5." << kPoint << true << 5.0;
    QTest::newRow("leading zeros") << "007" << kPoint << true << 7.0;
    QTest::newRow("correctly rounded") << "0.1" << kPoint << true << 0.1;
    QTest::newRow("empty") << "" << kPoint << false << 0.0;
    QTest::newRow("lone minus") << "-" << kPoint << false << 0.0;
    QTest::newRow("lone separator") << "." << kPoint << false << 0.0;
    QTest::newRow("minus between") << "1-2" << kPoint << false << 0.0;
    QTest::newRow("slash") << "2/3" << kPoint << false << 0.0;
    QTest::newRow("two separators") << "1.2.3" << kPoint << false << 0.0;
    QTest::newRow("other separator") << "1,5" << kPoint << false << 0.0;
    QTest::newRow("grouping") << "1 000" << kPoint << false << 0.0;
    QTest::newRow("exponent") << "1e5" << kPoint << false << 0.0;
    QTest::newRow("plus sign") << "+1" << kPoint << false << 0.0;
    QTest::newRow("double minus") << "--1" << kPoint << false << 0.0;
}

void TestNumbers::readNumber()
{
    QFETCH(QString, text);
    QFETCH(QChar, decimal);
    QFETCH(bool, ok);
    QFETCH(double, value);

    const std::optional<double> read = ReadNumber(text, decimal);
    QCOMPARE(read.has_value(), ok);
    if (ok)
        QCOMPARE(*read, value);
}

// Every value is the correctly rounded double of its text, short or long.
void TestNumbers::agreesWithLibraryReader()
{
    std::mt19937_64 rng(11);
    std::uniform_int_distribution<int> length(1, 24);
    std::uniform_int_distribution<int> digit(0, 9);
    for (int i = 0; i < 100000; ++i) {
        std::string text = i % 2 ? "-" : "";
        const int integerDigits = length(rng) % 12;
        // Mostly short enough for the exact fast path, sometimes not.
        const int fractionDigits = i % 4 == 0 ? length(rng) : 1 + length(rng) % 8;
        for (int d = 0; d < integerDigits; ++d)
            text += char('0' + digit(rng));
        if (integerDigits == 0)
            text += '0';
        text += '.';
        for (int d = 0; d < fractionDigits; ++d)
            text += char('0' + digit(rng));

        double expected = 0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        const std::optional<double> read = ReadNumber(QString::fromStdString(text), kPoint);
        QVERIFY(read.has_value());
        if (*read != expected)
            QFAIL(text.c_str());
    }
}

void TestNumbers::numberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<QString>("text");

    QTest::newRow("integer") << 4.0 << kPoint << "4";
    QTest::newRow("zero") << 0.0 << kPoint << "0";
    QTest::newRow("negative") << -2.0 << kPoint << "-2";
    QTest::newRow("fraction") << 12.25 << kPoint << "12.25";
    QTest::newRow("comma") << 12.25 << kComma << "12,25";
    QTest::newRow("fifteen digits") << 55.49999999999999 << kPoint << "55.5";
    QTest::newRow("one third") << 1.0 / 3 << kPoint << "0.333333333333333";
}

void TestNumbers::numberText()
{
    QFETCH(double, value);
    QFETCH(QChar, decimal);
    QFETCH(QString, text);
    QCOMPARE(NumberText(value, decimal), text);
}

void TestNumbers::decimalFromLocale()
{
    QCOMPARE(DecimalFromLocale(QLocale(QLocale::English, QLocale::UnitedStates)), kPoint);
    QCOMPARE(DecimalFromLocale(QLocale(QLocale::Russian, QLocale::Russia)), kComma);
    QCOMPARE(DecimalFromLocale(QLocale(QLocale::German, QLocale::Germany)), kComma);
    QCOMPARE(OtherSeparator(kPoint), kComma);
    QCOMPARE(OtherSeparator(kComma), kPoint);
}

QTEST_APPLESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
