#include "engine/number_format.h"

#include "text/numbers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <charconv>
#include <cmath>

namespace kvadrel {

namespace {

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

} // namespace

void AppendByPattern(TextBuffer &out, double value, const NumberPattern &pattern, QChar decimal)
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

QString FormatByPattern(double value, const NumberPattern &pattern, QChar decimal)
{
    TextBuffer out;
    AppendByPattern(out, value, pattern, decimal);
    return out.take();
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

void AppendPackedDmsText(TextBuffer &text, double packed, QChar decimal)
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
    AppendByPattern(text, d, patterns::kTwoDigits, decimal);
    text += u'°';
    AppendByPattern(text, m, patterns::kTwoDigits, decimal);
    text += u'\'';
    AppendByPattern(text, s, patterns::kSeconds, decimal);
}

QString PackedDmsToText(double packed, QChar decimal)
{
    TextBuffer text;
    AppendPackedDmsText(text, packed, decimal);
    return text.take();
}

} // namespace kvadrel
