#include "engine/number_format.h"

#include "text/numbers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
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

// |value| times 10^decimals as an integer; `fits` is false when the value is
// not finite, the decimals are too many or the integer needs more than 64 bits
// (the caller then takes the general path). A plain pair rather than an
// optional: it comes back in two registers, not through memory.
struct Scaled
{
    std::uint64_t digits = 0;
    bool fits = false;
};

// Rounded from the exact binary value, exact ties to even.
inline Scaled ScaledRound(double value, int decimals) noexcept
{
    if (decimals < 0 || decimals > kMaxFastDecimals || !std::isfinite(value))
        return {};
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int biased = int((bits >> 52) & 0x7ff);
    std::uint64_t mantissa = bits & ((std::uint64_t(1) << 52) - 1);
    if (biased == 0 && mantissa == 0)
        return {0, true};
    if (biased != 0)
        mantissa |= std::uint64_t(1) << 52;
    // |value| = mantissa * 2^e, so |value| * 10^d = mantissa * 5^d * 2^(e + d).
    const int e = (biased == 0 ? 1 : biased) - 1075;
    static constexpr auto kPowers5 = Powers5();
    Uint128 n = static_cast<Uint128>(mantissa) * kPowers5[std::size_t(decimals)];
    const int shift = e + decimals;
    if (shift >= 0) {
        if (shift >= 64 || (n >> (64 - shift)) != 0)
            return {};
        n <<= shift;
    } else {
        const int k = -shift;
        if (k >= 127)
            return {0, true}; // far below half a unit
        const Uint128 q = n >> k;
        const Uint128 rem = n - (q << k);
        const Uint128 half = static_cast<Uint128>(1) << (k - 1);
        n = q + ((rem > half || (rem == half && (q & 1) != 0)) ? 1 : 0);
    }
    if ((n >> 64) != 0)
        return {};
    return {static_cast<std::uint64_t>(n), true};
}

// ScaledRound(value, 0) for a value known to be whole (degrees and minutes
// cut with trunc): below 2^63 the conversion is exact.
inline Scaled WholeScaled(double value) noexcept
{
    constexpr double kExactBelow = 9223372036854775808.0; // 2^63
    const double magnitude = std::abs(value);
    if (magnitude < kExactBelow)
        return {std::uint64_t(magnitude), true};
    return ScaledRound(value, 0);
}

constexpr int kMaxUint64Digits = 20;

// Decimal digits of n, 1 for 0.
inline int DigitCount(std::uint64_t n) noexcept
{
    static constexpr std::array<std::uint64_t, kMaxUint64Digits> kWholePowers10 = [] {
        std::array<std::uint64_t, kMaxUint64Digits> p{};
        p[0] = 1;
        for (std::size_t i = 1; i < p.size(); ++i)
            p[i] = p[i - 1] * 10;
        return p;
    }();
    // bit_width * log10(2), then one comparison to correct the guess. n | 1
    // has as many digits as n (powers of ten are even) and makes 0 one digit.
    const std::uint64_t odd = n | 1;
    const int guess = (int(std::bit_width(odd)) * 1233) >> 12;
    return guess + (odd >= kWholePowers10[std::size_t(guess)] ? 1 : 0);
}

// Writes the `count` lowest decimal digits of n backwards, ending before
// `end`, with leading zeros when n has fewer; returns n without them.
inline std::uint64_t TakeDigits(char16_t *&end, std::uint64_t n, int count) noexcept
{
    static constexpr std::array<char16_t, 200> kPairs = [] {
        std::array<char16_t, 200> p{};
        for (int i = 0; i < 100; ++i) {
            p[std::size_t(2 * i)] = char16_t(u'0' + i / 10);
            p[std::size_t(2 * i + 1)] = char16_t(u'0' + i % 10);
        }
        return p;
    }();
    for (; count >= 2; count -= 2) {
        const auto pair = std::size_t(n % 100) * 2;
        n /= 100;
        end -= 2;
        end[0] = kPairs[pair];
        end[1] = kPairs[pair + 1];
    }
    if (count > 0) {
        *--end = char16_t(u'0' + n % 10);
        n /= 10;
    }
    return n;
}

// Characters the text of a taken value can need at most: sign, the integer
// part (padded or the 20 digits of the scaled integer), point, fraction and
// suffix.
inline qsizetype MaxScaledLength(const NumberPattern &pattern) noexcept
{
    return 2 + std::max(pattern.minIntegerDigits, kMaxUint64Digits) + pattern.decimals
        + qsizetype(pattern.suffix.size());
}

// The pattern's text of a value taken by ScaledRound, written from `at`, where
// MaxScaledLength characters are free; returns the end of the text.
inline char16_t *WriteScaled(char16_t *at, bool negative, std::uint64_t scaled,
                             const NumberPattern &pattern, char16_t decimal) noexcept
{
    const int decimals = pattern.decimals;
    const int digits = DigitCount(scaled);
    // Digits of the integer part, none when it is zero. The pattern's "0"
    // placeholders pad it; a pattern without them writes no lone zero.
    const int wholeDigits = scaled == 0 || digits <= decimals ? 0 : digits - decimals;
    const int integerChars = std::max(wholeDigits, pattern.minIntegerDigits);

    // Digits of the fraction that are written: the fixed ones, then the
    // optional ones while they are not trailing zeros.
    int shown = decimals;
    while (shown > pattern.fixedDecimals && scaled % 10 == 0) {
        scaled /= 10;
        --shown;
    }

    char16_t *end = at + (negative ? 1 : 0) + integerChars + (shown > 0 ? 1 + shown : 0);
    char16_t *p = end;
    if (shown > 0) {
        scaled = TakeDigits(p, scaled, shown);
        *--p = decimal;
    }
    TakeDigits(p, scaled, integerChars);
    if (negative)
        *--p = u'-';
    for (const char16_t c : pattern.suffix)
        *end++ = c;
    return end;
}

// The same for the general path: the digits as text, the first
// `integerDigits` of them the integer part, then `decimals` of fraction.
void AppendDigitText(TextBuffer &out, bool negative, const char *digits, qsizetype integerDigits,
                     const NumberPattern &pattern, QChar decimal)
{
    const char *fraction = digits + integerDigits;
    qsizetype shown = pattern.decimals;
    while (shown > pattern.fixedDecimals && fraction[shown - 1] == '0')
        --shown;

    char16_t *const begin = out.room(2 + std::max<qsizetype>(pattern.minIntegerDigits, integerDigits)
                                     + shown + qsizetype(pattern.suffix.size()));
    char16_t *p = begin;
    if (negative)
        *p++ = u'-';
    for (qsizetype pad = integerDigits; pad < pattern.minIntegerDigits; ++pad)
        *p++ = u'0';
    // A pattern without a "0" in its integer part writes no lone zero.
    if (!(pattern.minIntegerDigits == 0 && integerDigits == 1 && digits[0] == '0')) {
        for (qsizetype i = 0; i < integerDigits; ++i)
            *p++ = char16_t(digits[i]);
    }
    if (shown > 0) {
        *p++ = decimal.unicode();
        for (qsizetype i = 0; i < shown; ++i)
            *p++ = char16_t(fraction[i]);
    }
    for (const char16_t c : pattern.suffix)
        *p++ = c;
    out.commit(p);
}

// Large or non-finite values, or more decimals than the fast path takes: the
// library's exact fixed notation.
void AppendGeneral(TextBuffer &out, double value, const NumberPattern &pattern, QChar decimal)
{
    std::array<char, 400> buf;
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), std::abs(value),
                                   std::chars_format::fixed, pattern.decimals);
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
    AppendDigitText(out, std::signbit(value) && nonZero, buf.data(), integerDigits, pattern, decimal);
}

} // namespace

void AppendByPattern(TextBuffer &out, double value, const NumberPattern &pattern, QChar decimal)
{
    const Scaled scaled = ScaledRound(value, pattern.decimals);
    if (!scaled.fits) {
        AppendGeneral(out, value, pattern, decimal);
        return;
    }
    char16_t *const at = out.room(MaxScaledLength(pattern));
    out.commit(WriteScaled(at, std::signbit(value) && scaled.digits != 0, scaled.digits, pattern,
                           decimal.unicode()));
}

void AppendInteger(TextBuffer &out, qint64 value)
{
    const bool negative = value < 0;
    // The magnitude in unsigned arithmetic: -value overflows for the least qint64.
    const std::uint64_t magnitude = negative ? 0 - std::uint64_t(value) : std::uint64_t(value);
    const int digits = DigitCount(magnitude);
    char16_t *const begin = out.room(digits + 1);
    char16_t *const end = begin + digits + (negative ? 1 : 0);
    char16_t *p = end;
    TakeDigits(p, magnitude, digits);
    if (negative)
        *--p = u'-';
    out.commit(end);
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
    Scaled shownSeconds = ScaledRound(s, patterns::kSeconds.decimals);
    if (shownSeconds.fits
        && shownSeconds.digits >= std::uint64_t(kSecondsPerMinute * kPowers10[patterns::kSeconds.decimals])) {
        const double sign = s < 0 ? -1 : 1;
        s -= sign * kSecondsPerMinute;
        m += sign;
        if (std::abs(m) == kMinutesPerDegree) {
            d += sign;
            m = 0;
        }
        shownSeconds = ScaledRound(s, patterns::kSeconds.decimals);
    }
    static_assert(patterns::kTwoDigits.decimals == 0);
    const Scaled shownDegrees = WholeScaled(d);
    const Scaled shownMinutes = WholeScaled(m);
    // The sign once, in front: each part written negative, as in
    // -33°-54'-54.00000, or 00°-30'00.00000 with the sign on the minutes
    // alone, is no angle a reader takes back.
    const bool negative = std::signbit(packed) && !std::isnan(packed);
    if (!shownDegrees.fits || !shownMinutes.fits || !shownSeconds.fits) {
        if (negative)
            text += u'-';
        AppendByPattern(text, std::abs(d), patterns::kTwoDigits, decimal);
        text += u'°';
        AppendByPattern(text, std::abs(m), patterns::kTwoDigits, decimal);
        text += u'\'';
        AppendByPattern(text, std::abs(s), patterns::kSeconds, decimal);
        return;
    }
    // The three parts in one go, straight into the buffer.
    char16_t *p = text.room(2 * MaxScaledLength(patterns::kTwoDigits) + MaxScaledLength(patterns::kSeconds) + 3);
    if (negative && (shownDegrees.digits != 0 || shownMinutes.digits != 0 || shownSeconds.digits != 0))
        *p++ = u'-';
    p = WriteScaled(p, false, shownDegrees.digits, patterns::kTwoDigits, decimal.unicode());
    *p++ = u'°';
    p = WriteScaled(p, false, shownMinutes.digits, patterns::kTwoDigits, decimal.unicode());
    *p++ = u'\'';
    p = WriteScaled(p, false, shownSeconds.digits, patterns::kSeconds, decimal.unicode());
    text.commit(p);
}

QString PackedDmsToText(double packed, QChar decimal)
{
    TextBuffer text;
    AppendPackedDmsText(text, packed, decimal);
    return text.take();
}

} // namespace kvadrel
