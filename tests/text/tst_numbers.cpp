#include "text/numbers.h"

#include <QLocale>
#include <QTest>

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <optional>
#include <random>

using namespace kvadrel;

namespace {

// The reader as it was before it returned its value in registers, kept here
// only to show that every text reads as it did, to the bit.
namespace before {

constexpr qsizetype kMaxNumberLength = 400;

std::optional<double> ReadNumberEitherBefore(QStringView text, QChar decimal, QChar alsoDecimal)
{
    if (text.isEmpty() || text.size() > kMaxNumberLength)
        return std::nullopt;

    const bool negative = text[0] == u'-';
    qsizetype separatorAt = -1;
    bool seenDigit = false;
    int digitCount = 0;     // significant digits, leading zeros not counted
    int fractionDigits = 0; // digits after the separator
    std::uint64_t digitsValue = 0;
    for (qsizetype i = negative ? 1 : 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            seenDigit = true;
            if (digitCount > 0 || c != u'0')
                ++digitCount;
            if (digitCount <= 15)
                digitsValue = digitsValue * 10 + (c - u'0');
            if (separatorAt >= 0)
                ++fractionDigits;
        } else if ((c == decimal || c == alsoDecimal) && separatorAt < 0) {
            separatorAt = i;
        } else {
            return std::nullopt;
        }
    }
    if (!seenDigit)
        return std::nullopt;

    // Up to 15 digits and 22 decimals: digits and power of ten are both exact
    // doubles, so one correctly rounded division gives the correctly rounded
    // value. Anything longer goes to the library's reader.
    if (digitCount <= 15 && fractionDigits <= 22) {
        static constexpr double kPowers10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        const double v = double(digitsValue) / kPowers10[fractionDigits];
        return negative ? -v : v;
    }

    // The text in the form from_chars reads: "." as separator, "0" before a
    // leading one.
    std::array<char, kMaxNumberLength + 2> buf; // filled up to n below
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i == separatorAt) {
            if (i == (negative ? 1 : 0))
                buf[n++] = '0';
            buf[n++] = '.';
        } else {
            buf[n++] = static_cast<char>(text[i].unicode());
        }
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(buf.data(), buf.data() + n, value);
    if (ec != std::errc() || end != buf.data() + n)
        return std::nullopt;
    return value;
}

} // namespace before

// How many texts the comparison with the reader before tries: a modest number
// in the suite; KVADREL_DIFFERENTIAL_SCALE=100 tries a hundred times as many,
// for a run by hand.
qint64 Tries(qint64 n)
{
    static const int scale = qEnvironmentVariableIntValue("KVADREL_DIFFERENTIAL_SCALE");
    return n * std::max(scale, 1);
}

// A text of number characters: numbers as lists have them (leading and
// trailing zeros, up to 30 digits on either side of the separator), and
// anything made of digits, separators, signs and slashes.
QString NumberLike(std::mt19937_64 &rng, bool anything)
{
    static constexpr char16_t kChars[] = u"0123456789000.,-/ +e";
    QString text;
    if (anything) {
        for (int n = int(rng() % 12); n > 0; --n)
            text += QChar(kChars[rng() % (std::size(kChars) - 1)]);
        return text;
    }
    if (rng() % 3 == 0)
        text += u'-';
    const auto digits = [&](int most) {
        for (int n = int(rng() % std::uint64_t(most + 1)); n > 0; --n)
            text += QChar(u'0' + int(rng() % 10));
    };
    if (rng() % 4 == 0)
        text += QString(int(rng() % 4), u'0');
    digits(rng() % 4 == 0 ? 30 : 8);
    if (rng() % 4 != 0) {
        text += rng() % 2 ? u'.' : u',';
        if (rng() % 4 == 0)
            text += QString(int(rng() % 25), u'0');
        digits(rng() % 4 == 0 ? 30 : 6);
    }
    if (rng() % 50 == 0) // past the longest text read
        text += QString(400, u'7');
    return text;
}

} // namespace

class TestNumbers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readNumber_data();
    void readNumber();
    void agreesWithLibraryReader();
    void readsAsBefore_data();
    void readsAsBefore();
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

void TestNumbers::readsAsBefore_data()
{
    QTest::addColumn<bool>("anything");
    QTest::addColumn<qint64>("count");

    QTest::newRow("numbers as lists have them") << false << Tries(200000);
    QTest::newRow("any number characters") << true << Tries(200000);
}

void TestNumbers::readsAsBefore()
{
    QFETCH(bool, anything);
    QFETCH(qint64, count);
    std::mt19937_64 rng(anything ? 4 : 3);
    for (qint64 i = 0; i < count; ++i) {
        const QString text = NumberLike(rng, anything);
        const QChar decimal = i % 2 ? kComma : kPoint;
        const QChar also = i % 4 < 2 ? OtherSeparator(decimal) : decimal;
        const std::optional<double> expected = before::ReadNumberEitherBefore(text, decimal, also);
        const std::optional<double> read = ReadNumberEither(text, decimal, also);
        double value = 0;
        const bool ok = ReadNumberEither(text, decimal, also, value);
        // To the bit: a negative zero stays one.
        const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
        QVERIFY2(read.has_value() == expected.has_value() && ok == expected.has_value()
                     && (!expected || (bits(*read) == bits(*expected) && bits(value) == bits(*expected))),
                 qPrintable(QStringLiteral("«%1» with %2 and %3: %4, before %5")
                                .arg(text, decimal, also)
                                .arg(read ? QString::number(*read, 'g', 17) : QStringLiteral("none"),
                                     expected ? QString::number(*expected, 'g', 17) : QStringLiteral("none"))));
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
