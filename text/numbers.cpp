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
    double value = 0;
    if (!ReadNumberEither(text, decimal, alsoDecimal, value))
        return std::nullopt;
    return value;
}

bool ReadNumberEither(QStringView text, QChar decimal, QChar alsoDecimal, double &value) noexcept
{
    if (text.isEmpty() || text.size() > kMaxNumberLength)
        return false;

    const char16_t *const begin = text.utf16();
    const char16_t *const end = begin + text.size();
    const bool negative = *begin == u'-';
    const char16_t *const digits = negative ? begin + 1 : begin;
    // All the digits as one integer, leading zeros adding nothing; it is
    // used only when it has at most 15 significant digits, so that it is
    // exact (longer ones may wrap around and are read again below).
    std::uint64_t digitsValue = 0;
    const char16_t *p = digits;
    for (; p < end; ++p) {
        const unsigned digit = unsigned(*p) - u'0';
        if (digit > 9)
            break;
        digitsValue = digitsValue * 10 + digit;
    }
    const qsizetype wholeDigits = p - digits;
    const char16_t *separator = nullptr;
    qsizetype fractionDigits = 0; // digits after the separator
    if (p < end) {
        if (*p != decimal.unicode() && *p != alsoDecimal.unicode())
            return false;
        separator = p++;
        for (; p < end; ++p) {
            const unsigned digit = unsigned(*p) - u'0';
            if (digit > 9)
                return false; // a second separator, a sign, anything else
            digitsValue = digitsValue * 10 + digit;
        }
        fractionDigits = end - separator - 1;
    }
    if (wholeDigits + fractionDigits == 0)
        return false;

    // Anything longer than an exact decimal goes to the library's reader.
    qsizetype significant = wholeDigits + fractionDigits;
    if (significant > kExactDigits) {
        // Leading zeros, of the whole part and then of the fraction, do not count.
        for (const char16_t *z = digits; z < end && (*z == u'0' || z == separator); ++z) {
            if (z != separator)
                --significant;
        }
    }
    if (significant <= kExactDigits && fractionDigits <= kExactDecimals) {
        const double v = ExactDecimal(digitsValue, int(fractionDigits));
        value = negative ? -v : v;
        return true;
    }

    // The text in the form from_chars reads: "." as separator, "0" before a
    // leading one.
    std::array<char, kMaxNumberLength + 2> buf; // filled up to n below
    qsizetype n = 0;
    for (const char16_t *c = begin; c < end; ++c) {
        if (c == separator) {
            if (c == begin + (negative ? 1 : 0))
                buf[n++] = '0';
            buf[n++] = '.';
        } else {
            buf[n++] = static_cast<char>(*c);
        }
    }
    double read = 0;
    const auto [last, ec] = std::from_chars(buf.data(), buf.data() + n, read);
    if (ec != std::errc() || last != buf.data() + n)
        return false;
    value = read;
    return true;
}

std::optional<int> ToInt16(double value) noexcept
{
    // Far outside the range (and NaN) first; within it, adding and taking
    // away 2^52 rounds to the nearest whole number, ties to even, as
    // nearbyint does, without its call into the library.
    constexpr double kOutside = 65536;
    constexpr double kTwoTo52 = 4503599627370496.0;
    if (!(std::abs(value) < kOutside))
        return std::nullopt;
    const double rounded = value >= 0 ? (value + kTwoTo52) - kTwoTo52 : -((-value + kTwoTo52) - kTwoTo52);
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
