#include "engine/number_format.h"

#include "text/numbers.h"

#include <array>
#include <charconv>
#include <cmath>

namespace kvadrel {

void AppendByPattern(QString &out, double value, const NumberPattern &pattern, QChar decimal)
{
    // A double written with a few decimals never needs more than this.
    std::array<char, 400> buf; // to_chars fills it
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value,
                                   std::chars_format::fixed, pattern.decimals);
    if (res.ec != std::errc()) {
        out += QLatin1StringView("?");
        return;
    }
    const char *p = buf.data();
    const char *end = res.ptr;

    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    const char *point = p;
    while (point < end && *point != '.')
        ++point;
    if (*p < '0' || *p > '9') { // "nan", "inf"
        out += QLatin1StringView(buf.data(), end - buf.data());
        return;
    }

    // Digits of the fraction that are written: the fixed ones, then the
    // optional ones while they are not trailing zeros.
    const char *fraction = point < end ? point + 1 : end;
    qsizetype shown = end - fraction;
    while (shown > pattern.fixedDecimals && fraction[shown - 1] == '0')
        --shown;

    if (negative) {
        bool allZero = true;
        for (const char *q = p; q < end; ++q)
            allZero = allZero && (*q == '0' || *q == '.');
        if (!allZero)
            out += u'-';
    }
    const qsizetype integerDigits = point - p;
    for (qsizetype pad = integerDigits; pad < pattern.minIntegerDigits; ++pad)
        out += u'0';
    // A pattern without a "0" in its integer part writes no lone zero.
    if (!(pattern.minIntegerDigits == 0 && integerDigits == 1 && *p == '0'))
        out += QLatin1StringView(p, integerDigits);
    if (shown > 0) {
        out += decimal;
        out += QLatin1StringView(fraction, shown);
    }
    out += QStringView(pattern.suffix.data(), qsizetype(pattern.suffix.size()));
}

QString FormatByPattern(double value, const NumberPattern &pattern, QChar decimal)
{
    QString out;
    AppendByPattern(out, value, pattern, decimal);
    return out;
}

QString FormatByPattern(double value, QStringView pattern, QChar decimal)
{
    const std::u16string_view text(pattern.utf16(), std::size_t(pattern.size()));
    return FormatByPattern(value, ParsePattern(text), decimal);
}

using namespace geodesy;

double DegToPackedDms(double degrees) noexcept
{
    double d = std::trunc(degrees);
    const double minutes = (degrees - d) * kMinutesPerDegree;
    double m = std::trunc(minutes);
    double s = (minutes - m) * kSecondsPerMinute;
    if (s >= kSecondsPerMinute) {
        s -= kSecondsPerMinute;
        m += 1;
    }
    if (m >= kMinutesPerDegree) {
        d += 1;
        m -= kMinutesPerDegree;
    }
    return RoundTo15Digits(d + m / kPackedMinutesScale + s / kPackedSecondsScale);
}

QString PackedDmsToText(double packed, QChar decimal)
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
    QString text;
    text.reserve(16);
    AppendByPattern(text, d, patterns::kTwoDigits, decimal);
    text += u'°';
    AppendByPattern(text, m, patterns::kTwoDigits, decimal);
    text += u'\'';
    AppendByPattern(text, s, patterns::kSeconds, decimal);
    return text;
}

} // namespace kvadrel
