#include "text/numbers.h"

#include <array>
#include <charconv>
#include <cmath>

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

    // The digits in full form for from_chars: "-.5" as "-0.5".
    std::array<char, kMaxNumberLength + 2> buf; // filled up to n below
    qsizetype n = 0;
    qsizetype i = 0;
    if (text[0] == u'-') {
        buf[n++] = '-';
        ++i;
    }
    bool seenSeparator = false;
    bool seenDigit = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            buf[n++] = static_cast<char>(c.unicode());
            seenDigit = true;
        } else if ((c == decimal || c == alsoDecimal) && !seenSeparator) {
            if (!seenDigit)
                buf[n++] = '0';
            buf[n++] = '.';
            seenSeparator = true;
        } else {
            return std::nullopt;
        }
    }
    if (!seenDigit)
        return std::nullopt;

    double value = 0;
    const auto [end, ec] = std::from_chars(buf.data(), buf.data() + n, value);
    if (ec != std::errc() || end != buf.data() + n)
        return std::nullopt;
    return value;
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
