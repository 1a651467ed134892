#include "text/numbers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kvadrel {

namespace {

// Long enough for any double in fixed notation with a short fraction; longer
// texts cannot be a coordinate and are refused.
constexpr qsizetype kMaxNumberLength = 400;

} // namespace

std::optional<double> ReadNumber(QStringView text, QChar decimal)
{
    return ReadNumberEither(text, decimal, decimal);
}

std::optional<double> ReadNumberEither(QStringView text, QChar decimal, QChar alsoDecimal)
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

std::optional<int> ToInt16(double value) noexcept
{
    const double rounded = std::nearbyint(value);
    if (!(rounded >= std::numeric_limits<qint16>::min() && rounded <= std::numeric_limits<qint16>::max()))
        return std::nullopt;
    return int(rounded);
}

QString NumberText(double value, QChar decimal)
{
    if (value == 0)
        return QStringLiteral("0");
    // to_chars, unlike printf, does not follow the C locale.
    std::array<char, 64> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value,
                                   std::chars_format::general, 15);
    QString text = QString::fromLatin1(buf.data(), res.ptr - buf.data());
    if (decimal != kPoint)
        text.replace(kPoint, decimal);
    return text;
}

double RoundTo15Digits(double value) noexcept
{
    if (!std::isfinite(value))
        return value;
    std::array<char, 64> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value,
                                   std::chars_format::general, 15);
    double result = value;
    std::from_chars(buf.data(), res.ptr, result);
    return result;
}

QChar DecimalFromLocale(const QLocale &locale)
{
    bool ok = false;
    const double v = locale.toDouble(u"4.5", &ok);
    return ok && v == 4.5 ? kPoint : kComma;
}

} // namespace kvadrel
