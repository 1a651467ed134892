#include "engine/coord_system.h"
#include "engine/number_format.h"
#include "engine/writers.h"
#include "system_positions.h"
#include "text/numbers.h"

#include "../text/allocation_count.h"

#include <QTest>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>

using namespace kvadrel;

namespace {

// The formatter as it was before it wrote its digits straight into the
// buffer, kept here only to show that not one character of output changed.
namespace before {

using namespace geodesy;

__extension__ using Uint128 = unsigned __int128;

constexpr int kMaxFastDecimals = 22; // 5^22 < 2^52, so mantissa times 5^d stays below 2^105

constexpr double kPowers10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};

constexpr std::array<std::uint64_t, kMaxFastDecimals + 1> Powers5()
{
    std::array<std::uint64_t, kMaxFastDecimals + 1> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i)
        p[i] = p[i - 1] * 5;
    return p;
}

// |value| times 10^decimals rounded to an integer, exact ties to even, from the
// exact binary value; nullopt when it does not fit 64 bits (the caller then
// takes the general path).
std::optional<std::uint64_t> ScaledRound(double value, int decimals) noexcept
{
    if (decimals < 0 || decimals > kMaxFastDecimals || !std::isfinite(value))
        return std::nullopt;
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int biased = int((bits >> 52) & 0x7ff);
    std::uint64_t mantissa = bits & ((std::uint64_t(1) << 52) - 1);
    if (biased == 0 && mantissa == 0)
        return 0;
    if (biased != 0)
        mantissa |= std::uint64_t(1) << 52;
    // |value| = mantissa * 2^e, so |value| * 10^d = mantissa * 5^d * 2^(e + d).
    const int e = (biased == 0 ? 1 : biased) - 1075;
    static constexpr auto kPowers5 = Powers5();
    Uint128 n = static_cast<Uint128>(mantissa) * kPowers5[std::size_t(decimals)];
    const int shift = e + decimals;
    if (shift >= 0) {
        if (shift >= 64 || (n >> (64 - shift)) != 0)
            return std::nullopt;
        n <<= shift;
    } else {
        const int k = -shift;
        if (k >= 127)
            return 0; // far below half a unit
        const Uint128 q = n >> k;
        const Uint128 rem = n - (q << k);
        const Uint128 half = static_cast<Uint128>(1) << (k - 1);
        n = q + ((rem > half || (rem == half && (q & 1) != 0)) ? 1 : 0);
    }
    if ((n >> 64) != 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(n);
}

// Writes the pattern's text for a value given by its sign and its digits: the
// integer part, then `decimals` digits of fraction.
void AppendDigits(TextBuffer &out, bool negative, const char *digits, qsizetype integerDigits,
                  const NumberPattern &pattern, QChar decimal)
{
    // Digits of the fraction that are written: the fixed ones, then the
    // optional ones while they are not trailing zeros.
    const char *fraction = digits + integerDigits;
    qsizetype shown = pattern.decimals;
    while (shown > pattern.fixedDecimals && fraction[shown - 1] == '0')
        --shown;

    std::array<char16_t, 448> text; // built here and appended once
    std::size_t n = 0;
    if (negative)
        text[n++] = u'-';
    for (qsizetype pad = integerDigits; pad < pattern.minIntegerDigits; ++pad)
        text[n++] = u'0';
    // A pattern without a "0" in its integer part writes no lone zero.
    if (!(pattern.minIntegerDigits == 0 && integerDigits == 1 && digits[0] == '0')) {
        for (qsizetype i = 0; i < integerDigits; ++i)
            text[n++] = char16_t(digits[i]);
    }
    if (shown > 0) {
        text[n++] = decimal.unicode();
        for (qsizetype i = 0; i < shown; ++i)
            text[n++] = char16_t(fraction[i]);
    }
    for (const char16_t c : pattern.suffix)
        text[n++] = c;
    out += QStringView(text.data(), qsizetype(n));
}


void AppendByPatternBefore(TextBuffer &out, double value, const NumberPattern &pattern, QChar decimal)
{
    const int decimals = pattern.decimals;
    if (const auto scaled = ScaledRound(value, decimals)) {
        // The digits of the scaled integer, with leading zeros so that one
        // stands before the point.
        std::array<char, 48> digits;
        const int pad = decimals + 1;
        std::fill_n(digits.begin(), pad, '0');
        char *end = std::to_chars(digits.data() + pad, digits.data() + digits.size(), *scaled).ptr;
        const qsizetype written = end - (digits.data() + pad);
        const qsizetype missing = std::max<qsizetype>(0, pad - written);
        const char *first = digits.data() + pad - missing;
        const qsizetype total = end - first;
        AppendDigits(out, std::signbit(value) && *scaled != 0, first, total - decimals, pattern, decimal);
        return;
    }

    // Large or non-finite values: the library's exact fixed notation.
    std::array<char, 400> buf;
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), std::abs(value),
                                   std::chars_format::fixed, decimals);
    if (res.ec != std::errc() || !std::isfinite(value)) {
        if (std::isinf(value) && value < 0)
            out += u'-';
        for (const char *c = buf.data(); res.ec == std::errc() && c < res.ptr; ++c)
            out += char16_t(*c);
        return;
    }
    // Drop the point: the digits then split at the integer part.
    char *point = std::find(buf.data(), res.ptr, '.');
    const qsizetype integerDigits = point - buf.data();
    if (point != res.ptr)
        std::copy(point + 1, res.ptr, point);
    const char *end = point != res.ptr ? res.ptr - 1 : res.ptr;
    const bool nonZero = std::any_of(buf.data(), const_cast<char *>(end), [](char c) { return c != '0'; });
    AppendDigits(out, std::signbit(value) && nonZero, buf.data(), integerDigits, pattern, decimal);
}

QString FormatByPatternBefore(double value, const NumberPattern &pattern, QChar decimal)
{
    TextBuffer out;
    AppendByPatternBefore(out, value, pattern, decimal);
    return out.take();
}


void AppendPackedDmsTextBefore(TextBuffer &text, double packed, QChar decimal)
{
    double d = std::trunc(packed);
    const double minutes = (packed - d) * kPackedMinutesScale;
    double m = std::trunc(minutes);
    double s = (minutes - m) / kPackedMinutesScale * kPackedSecondsScale;
    if (std::abs(m) == kMinutesPerDegree) {
        d += m < 0 ? -1 : 1;
        m = 0;
    }
    CarryWholeMinute(m, s);
    // Seconds that round to 60 at the written precision are the next whole
    // minute: an angle a hair below one (the projections truncate) would
    // otherwise read 44'60.00000.
    const auto shownSeconds = ScaledRound(s, patterns::kSeconds.decimals);
    if (shownSeconds && *shownSeconds >= std::uint64_t(kSecondsPerMinute * kPowers10[patterns::kSeconds.decimals])) {
        const double sign = s < 0 ? -1 : 1;
        s -= sign * kSecondsPerMinute;
        m += sign;
        if (std::abs(m) == kMinutesPerDegree) {
            d += sign;
            m = 0;
        }
    }
    // The parts without their signs, and the sign once in front when the
    // text shows anything but zeros.
    TextBuffer parts;
    AppendByPatternBefore(parts, std::abs(d), patterns::kTwoDigits, decimal);
    parts += u'°';
    AppendByPatternBefore(parts, std::abs(m), patterns::kTwoDigits, decimal);
    parts += u'\'';
    AppendByPatternBefore(parts, std::abs(s), patterns::kSeconds, decimal);
    const QString shown = parts.take();
    const bool notZero = std::any_of(shown.begin(), shown.end(), [](QChar c) { return (c >= u'1' && c <= u'9') || c == u'i'; });
    if (std::signbit(packed) && !std::isnan(packed) && notZero)
        text += u'-';
    text += shown;
}


QString PackedDmsToTextBefore(double packed, QChar decimal)
{
    TextBuffer text;
    AppendPackedDmsTextBefore(text, packed, decimal);
    return text.take();
}

} // namespace before

// How many values each comparison with the formatter before tries: a modest
// number in the suite; KVADREL_DIFFERENTIAL_SCALE=100 tries a hundred times
// as many, for a run by hand.
qint64 Tries(qint64 n)
{
    static const int scale = qEnvironmentVariableIntValue("KVADREL_DIFFERENTIAL_SCALE");
    return n * std::max(scale, 1);
}

// Kinds of values that take the formatter's every path.
enum class Values {
    Random,       // any magnitude from 1e-25 to 1e25
    DecimalTies,  // the double nearest a decimal x.xxx5 (a hair above or below it)
    NearTies,     // a few units in the last place from such a decimal
    BinaryTies,   // exact binary fractions: exact ties at the last place
    Whole,        // whole numbers up to 2^62
    Seconds,      // seconds a hair below 60, 10 and whole ones
    Huge,         // 1e15 to 1e308: past the 64 bits of the fast path
    Tiny,         // 1e-323 to 1e-5, denormals included
    FitBoundary,  // |value| * 10^decimals near 2^64, where the fast path ends
    Bits,         // any 64 bits: NaN, infinities, everything
};

double PowerOf10(double exponent) { return std::pow(10.0, exponent); }

double DecimalTie(std::mt19937_64 &rng)
{
    static constexpr int kDecimals[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 12};
    std::uniform_int_distribution<int> pick(0, int(std::size(kDecimals)) - 1);
    std::uniform_int_distribution<int> wholeDigits(1, 12);
    std::uniform_int_distribution<int> digit(0, 9);
    std::string text = rng() % 2 ? "-" : "";
    for (int i = wholeDigits(rng); i > 0; --i)
        text += char('0' + digit(rng));
    text += '.';
    for (int i = kDecimals[std::size_t(pick(rng))]; i > 0; --i)
        text += char('0' + digit(rng));
    text += '5';
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

double ValueOf(Values kind, std::mt19937_64 &rng)
{
    std::uniform_real_distribution<double> unit(-1, 1);
    const double sign = rng() % 2 ? -1 : 1;
    switch (kind) {
    case Values::Random:
        return unit(rng) * PowerOf10(double(std::uniform_int_distribution<int>(-25, 25)(rng)));
    case Values::DecimalTies:
        return DecimalTie(rng);
    case Values::NearTies: {
        double v = DecimalTie(rng);
        for (int steps = std::uniform_int_distribution<int>(1, 3)(rng); steps > 0; --steps)
            v = std::nextafter(v, sign > 0 ? std::numeric_limits<double>::infinity() : 0.0);
        return v;
    }
    case Values::BinaryTies:
        return double(std::uniform_int_distribution<long>(-100000000, 100000000)(rng))
            / double(1 << std::uniform_int_distribution<int>(1, 30)(rng));
    case Values::Whole:
        return rng() % 2 ? double(std::uniform_int_distribution<long>(-1000000, 1000000)(rng))
                         : double(std::int64_t(rng() >> 2) * (sign > 0 ? 1 : -1));
    case Values::Seconds: {
        static constexpr double kTargets[] = {60, 10, 1, 30, 59};
        const double target = kTargets[rng() % std::size(kTargets)];
        return sign * (target - std::abs(unit(rng)) * PowerOf10(-double(std::uniform_int_distribution<int>(3, 16)(rng))));
    }
    case Values::Huge:
        return sign * PowerOf10(std::uniform_real_distribution<double>(15, 308.25)(rng));
    case Values::Tiny:
        if (rng() % 4 == 0) // a denormal
            return sign * std::bit_cast<double>(rng() & ((std::uint64_t(1) << 52) - 1));
        return sign * PowerOf10(std::uniform_real_distribution<double>(-323, -5)(rng));
    case Values::FitBoundary: {
        const int decimals = std::uniform_int_distribution<int>(0, 23)(rng);
        double v = 18446744073709551616.0 / PowerOf10(decimals); // 2^64 / 10^decimals
        for (int steps = std::uniform_int_distribution<int>(-4, 4)(rng); steps != 0; steps += steps > 0 ? -1 : 1)
            v = std::nextafter(v, steps > 0 ? std::numeric_limits<double>::infinity() : 0.0);
        return sign * v;
    }
    case Values::Bits:
        return std::bit_cast<double>(std::uint64_t(rng()));
    }
    return 0;
}

// Values every run tries, whatever the kind.
constexpr double kSpecialValues[] = {
    0.0, -0.0, 1, -1, 0.5, -0.5, 0.0005, -0.0005, 0.125, 2.5, 9.9996, 59.999995, 59.99999499999999,
    9.999995, 55.4459999999995, 55.5959999999995, 6543210.1235, 412345.6785, 1e15, 1e16, 1e19,
    1.8446744073709552e19, 9.223372036854775807e18, 4294967296.0,
    std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
    std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
    std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
    std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN()};

// A pattern of a hundred decimals: past the general path's 400 characters for
// the largest values, which then write nothing.
const std::u16string kHundredDecimals = u"0." + std::u16string(100, u'0');

// The patterns the program uses, those typed in its windows, and the edges of
// the pattern language.
const std::array<NumberPattern, 22> kPatternsTried = {
    patterns::kX, patterns::kYOrHeight, patterns::kDegrees, patterns::kPackedDms,
    patterns::kTwoDigits, patterns::kSeconds, patterns::kWaypointAngle,
    ParsePattern(u"0.######"), ParsePattern(u"00"), ParsePattern(u"0#.0"), ParsePattern(u"0##.000"),
    ParsePattern(u"0.##00"), ParsePattern(u"00.0000"), ParsePattern(u"#.##"), ParsePattern(u"#"),
    ParsePattern(u"0"), ParsePattern(u"0000000.0#0 m"),
    ParsePattern(u"0.0000000000000000000000"),    // 22 decimals, the fast path's last
    ParsePattern(u"0.00000000000000000000000"),   // 23: the general path
    ParsePattern(u"0.#####################0"),
    ParsePattern(u"#.#######################"),
    ParsePattern(kHundredDecimals)};

QString Describe(double value, int pattern, QChar decimal, const QString &expected, const QString &actual)
{
    return QStringLiteral("%1 (bits %2), pattern %3, decimal %4: \"%5\", before \"%6\"")
        .arg(value, 0, 'g', 17)
        .arg(std::bit_cast<std::uint64_t>(value), 16, 16, QLatin1Char('0'))
        .arg(pattern)
        .arg(decimal)
        .arg(actual, expected);
}

// The empty text when the formatter writes `value` as it did before, by
// itself and after text already in a buffer; otherwise what differs.
QString DifferenceFromBefore(double value, TextBuffer &reused)
{
    for (int i = 0; i < int(kPatternsTried.size()); ++i) {
        const NumberPattern &pattern = kPatternsTried[std::size_t(i)];
        const QChar decimal = i % 2 ? kComma : kPoint;
        const QString expected = before::FormatByPatternBefore(value, pattern, decimal);
        const QString actual = FormatByPattern(value, pattern, decimal);
        if (actual != expected)
            return Describe(value, i, decimal, expected, actual);
        reused.clear();
        reused += u'|';
        AppendByPattern(reused, value, pattern, decimal);
        if (reused.view().sliced(1) != expected)
            return Describe(value, i, decimal, expected, reused.view().sliced(1).toString());
    }
    return {};
}

} // namespace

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
    void sameTextAsBefore_data();
    void sameTextAsBefore();
    void packedDmsTextAsBefore_data();
    void packedDmsTextAsBefore();
    void appendInteger_data();
    void appendInteger();
    void appendIntegerAsQString();
    void writersAllocateNothing_data();
    void writersAllocateNothing();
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
    QTest::newRow("negative, a hair below a whole minute") << -55.4459999999995 << kPoint << "-55°45'00.00000";
    QTest::newRow("just below the rounding to 60") << 55.445999994 << kPoint << "55°44'59.99994";
    // Before, every part was negative: -55°-30'-15.50000, which reads back as no angle.
    QTest::newRow("negative: the sign once, in front") << -55.30155 << kPoint << "-55°30'15.50000";
    QTest::newRow("negative under a degree: the sign kept") << -0.3 << kComma << "-00°30'00,00000";
    // Before, a negative whole minute came out as 29 minutes and -100 seconds.
    QTest::newRow("negative whole minute held high") << -55.3 << kPoint << "-55°30'00.00000";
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

// The formatter writes its digits straight into the buffer now; every value
// of every kind must come out as it did when it staged them.
void TestNumberFormat::sameTextAsBefore_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("count");

    QTest::newRow("random magnitudes") << int(Values::Random) << Tries(20000);
    QTest::newRow("decimal ties x.xxx5") << int(Values::DecimalTies) << Tries(20000);
    QTest::newRow("near decimal ties") << int(Values::NearTies) << Tries(10000);
    QTest::newRow("exact binary ties") << int(Values::BinaryTies) << Tries(10000);
    QTest::newRow("whole numbers") << int(Values::Whole) << Tries(5000);
    QTest::newRow("a hair below 60, 10, 1") << int(Values::Seconds) << Tries(10000);
    QTest::newRow("huge") << int(Values::Huge) << Tries(2000);
    QTest::newRow("tiny and denormal") << int(Values::Tiny) << Tries(5000);
    QTest::newRow("where 64 bits end") << int(Values::FitBoundary) << Tries(10000);
    QTest::newRow("any bits") << int(Values::Bits) << Tries(5000);
}

void TestNumberFormat::sameTextAsBefore()
{
    QFETCH(int, kind);
    QFETCH(qint64, count);
    std::mt19937_64 rng(std::uint64_t(kind) + 1);
    TextBuffer reused;
    for (const double v : kSpecialValues) {
        const QString difference = DifferenceFromBefore(v, reused);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
    for (qint64 i = 0; i < count; ++i) {
        const double v = ValueOf(Values(kind), rng);
        const QString difference = DifferenceFromBefore(v, reused);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
}

void TestNumberFormat::packedDmsTextAsBefore_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("count");

    // Angles as the projections give them: cut, not rounded.
    QTest::newRow("converted angles") << -1 << Tries(50000);
    QTest::newRow("seconds a hair below 60") << -2 << Tries(50000);
    QTest::newRow("whole minutes a hair off") << -3 << Tries(20000);
    QTest::newRow("any bits") << int(Values::Bits) << Tries(5000);
    QTest::newRow("huge") << int(Values::Huge) << Tries(2000);
}

void TestNumberFormat::packedDmsTextAsBefore()
{
    QFETCH(int, kind);
    QFETCH(qint64, count);
    std::mt19937_64 rng(std::uint64_t(kind + 100));
    std::uniform_real_distribution<double> degrees(-400, 400);
    std::uniform_int_distribution<int> whole(-400, 400), minute(0, 59);
    std::uniform_real_distribution<double> hair(0, 1e-9);
    TextBuffer reused;
    for (qint64 i = -qint64(std::size(kSpecialValues)); i < count; ++i) {
        double packed = 0;
        if (i < 0)
            packed = kSpecialValues[std::size_t(i + qint64(std::size(kSpecialValues)))];
        else if (kind == -1)
            packed = geodesy::RadToPackedDms(degrees(rng) / geodesy::kDegreesPerRadian);
        else if (kind == -2)
            packed = whole(rng) + minute(rng) / 100.0 + (60 - hair(rng) * 1e4) / 10000;
        else if (kind == -3)
            packed = whole(rng) + minute(rng) / 100.0 + (rng() % 2 ? hair(rng) : -hair(rng));
        else
            packed = ValueOf(Values(kind), rng);
        const QChar decimal = i % 2 ? kComma : kPoint;
        const QString expected = before::PackedDmsToTextBefore(packed, decimal);
        reused.clear();
        reused += u'|';
        AppendPackedDmsText(reused, packed, decimal);
        QVERIFY2(PackedDmsToText(packed, decimal) == expected && reused.view().sliced(1) == expected,
                 qPrintable(QStringLiteral("%1: \"%2\", before \"%3\"")
                                .arg(packed, 0, 'g', 17)
                                .arg(PackedDmsToText(packed, decimal), expected)));
    }
}

void TestNumberFormat::appendInteger_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << qint64(0) << "0";
    QTest::newRow("one digit") << qint64(7) << "7";
    QTest::newRow("ten") << qint64(10) << "10";
    QTest::newRow("99 and 100") << qint64(100) << "100";
    QTest::newRow("negative") << qint64(-1) << "-1";
    QTest::newRow("typed placement") << qint64(-1) << "-1";
    QTest::newRow("a million points") << qint64(1000000) << "1000000";
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "9223372036854775807";
    QTest::newRow("least, not negatable") << std::numeric_limits<qint64>::min() << "-9223372036854775808";
}

void TestNumberFormat::appendInteger()
{
    QFETCH(qint64, value);
    QFETCH(QString, text);
    TextBuffer out;
    out += u"n=";
    AppendInteger(out, value);
    QCOMPARE(out.take(), "n=" + text);
}

// The record numbers of waypoint files were written by QString::number.
void TestNumberFormat::appendIntegerAsQString()
{
    std::mt19937_64 rng(5);
    TextBuffer out;
    for (qint64 i = 0; i < Tries(200000); ++i) {
        // Every length of number, each sign.
        const qint64 value = qint64(rng() >> (rng() % 64)) * (rng() % 2 ? 1 : -1);
        out.clear();
        AppendInteger(out, value);
        QVERIFY2(out.view() == QString::number(value), qPrintable(QString::number(value)));
    }
}

// Writing a point, in every notation, takes no memory from the heap once
// the output buffer has room: a million points are written in one buffer.
void TestNumberFormat::writersAllocateNothing_data()
{
    QTest::addColumn<int>("angles"); // an AnglesOut, or -1 for a grid target
    QTest::addColumn<int>("xy");
    QTest::addColumn<bool>("nameOut");
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");

    QTest::newRow("grid, full") << -1 << int(XYNotation::Full) << true << kPoint << 6181234.567 << 412345.678;
    QTest::newRow("grid, short, comma") << -1 << int(XYNotation::Short) << false << kComma << 6181234.567 << 412345.678;
    QTest::newRow("grid, huge numbers") << -1 << int(XYNotation::Standard) << true << kPoint << 1e300 << -1e300;
    QTest::newRow("DMS") << int(AnglesOut::Dms) << 0 << true << kPoint << 55.4444543 << 37.3608633;
    QTest::newRow("DMS, a hair below a minute") << int(AnglesOut::Dms) << 0 << true << kComma << 55.4459999999995 << -37.5959999999995;
    QTest::newRow("DMS, huge") << int(AnglesOut::Dms) << 0 << true << kPoint << 1e300 << 5e20;
    QTest::newRow("degrees") << int(AnglesOut::Degrees) << 0 << true << kPoint << 55.4444543 << 37.3608633;
    QTest::newRow("packed DMS") << int(AnglesOut::PackedDms) << 0 << false << kComma << 55.4444543 << 37.3608633;
}

void TestNumberFormat::writersAllocateNothing()
{
    if (!allocation_count::kCountsAllocations)
        QSKIP("allocations are not counted under the sanitizers");
    QFETCH(int, angles);
    QFETCH(int, xy);
    QFETCH(bool, nameOut);
    QFETCH(QChar, decimal);
    QFETCH(double, x);
    QFETCH(double, y);
    const OutputFormat format{nameOut, XYNotation(xy), AnglesOut(angles < 0 ? 0 : angles), decimal};
    const CoordSystem target = SystemAt(k42Zone7Position, {});
    const QString name = QStringLiteral("Пункт 12");

    TextBuffer out;
    out.reserve(1 << 16);
    const auto writePoints = [&] {
        for (int i = 0; i < 100; ++i) {
            if (angles < 0)
                AppendGridPoint(out, name, x, y, target, format);
            else
                AppendGeodeticPoint(out, name, x, y, format);
            AppendHeight(out, 150.25, decimal);
            AppendInteger(out, i);
        }
    };
    writePoints();
    const QString written = out.view().toString();
    out.clear();
    const long before = allocation_count::Allocations();
    writePoints();
    const long allocations = allocation_count::Allocations() - before;
    QCOMPARE(allocations, 0);
    QCOMPARE(out.view(), written);
}

QTEST_APPLESS_MAIN(TestNumberFormat)
#include "tst_number_format.moc"
