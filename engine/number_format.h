#pragma once

#include "engine/text_buffer.h"
#include "geodesy/angles.h"

#include <QChar>
#include <QString>
#include <QStringView>

#include <string_view>

namespace kvadrel {

// A number pattern of the digit placeholders "0" and "#": an integer part, an
// optional "." and fraction part, then literal characters copied as they are.
struct NumberPattern
{
    int minIntegerDigits = 0; // placeholders from the leftmost "0" of the integer part to its end
    int decimals = 0;         // fraction placeholders: the value is rounded to this many decimals
    int fixedDecimals = 0;    // fraction placeholders up to the rightmost "0": always written
    std::u16string_view suffix;
};

constexpr NumberPattern ParsePattern(std::u16string_view pattern) noexcept
{
    NumberPattern p;
    std::size_t i = 0;
    int integerPlaceholders = 0;
    for (; i < pattern.size() && (pattern[i] == u'0' || pattern[i] == u'#'); ++i) {
        ++integerPlaceholders;
        if (pattern[i] == u'0' && p.minIntegerDigits == 0)
            p.minIntegerDigits = integerPlaceholders;
    }
    if (p.minIntegerDigits > 0)
        p.minIntegerDigits = integerPlaceholders - p.minIntegerDigits + 1;
    if (i < pattern.size() && pattern[i] == u'.') {
        for (++i; i < pattern.size() && (pattern[i] == u'0' || pattern[i] == u'#'); ++i) {
            ++p.decimals;
            if (pattern[i] == u'0')
                p.fixedDecimals = p.decimals;
        }
    }
    p.suffix = pattern.substr(i);
    return p;
}

// The patterns in use.
namespace patterns {
inline constexpr NumberPattern kX = ParsePattern(u"0.##0");             // output X
inline constexpr NumberPattern kYOrHeight = ParsePattern(u"0.##0 ");    // output Y and height
inline constexpr NumberPattern kDegrees = ParsePattern(u"00.######0");  // decimal degrees
// Packed DMS with ten decimals (55°30' as 55.3000000000): two digits of
// minutes, two of seconds and six of their fraction.
inline constexpr NumberPattern kPackedDms = ParsePattern(u"00.0000#####0");
// Degrees and minutes of a DMS text, and of a user system's central meridian.
inline constexpr NumberPattern kTwoDigits = ParsePattern(u"0#");
inline constexpr NumberPattern kSeconds = ParsePattern(u"0#.####0");    // seconds of a DMS text
inline constexpr NumberPattern kWaypointAngle = ParsePattern(u"00.#####0");
// The fields of a user system as the New-system dialog writes them: the
// seconds of the central meridian, and the false easting and northing
// (metres).
inline constexpr NumberPattern kFieldSeconds = ParsePattern(u"00.###0");
inline constexpr NumberPattern kFieldMetres = ParsePattern(u"00.##0");
// The same fields of a stored user system shown in the dialog again: one
// digit before the point at least, where the dialog writes two.
inline constexpr NumberPattern kRecordSeconds = ParsePattern(u"0.##00");
inline constexpr NumberPattern kRecordMetres = ParsePattern(u"0.##0");
} // namespace patterns

// Writes `value` by the pattern: rounded to the pattern's decimals (exact
// binary ties to even), all digits of the integer part padded with zeros to
// the pattern's minimum, `decimal` as the decimal separator, "-" before a
// negative value unless it rounds to zero, then the literal suffix.
void AppendByPattern(TextBuffer &out, double value, const NumberPattern &pattern, QChar decimal);
QString FormatByPattern(double value, const NumberPattern &pattern, QChar decimal);
QString FormatByPattern(double value, QStringView pattern, QChar decimal);

// Writes a whole number as QString::number writes it: "-" before a negative
// one, no leading zeros.
void AppendInteger(TextBuffer &out, qint64 value);

// Packed DMS: an angle held as dd.mmssss, whole degrees, two digits of minutes
// after the point and the seconds scaled by 1/10000; every part of a negative
// angle is negative. As text, the sign of a negative angle stands once in
// front of its degrees: -33°54'54.00000, -00°30'00.00000.
using geodesy::PackedDmsToDeg;                   // packed DMS -> decimal degrees
using geodesy::kSecondsPerDegree;                // the angle units, for the layers above
using geodesy::kSecondsPerMinute;
double DegToPackedDms(double degrees) noexcept;     // decimal degrees -> packed DMS
QString PackedDmsToText(double packed, QChar decimal); // e.g. 55°30'15.50000
void AppendPackedDmsText(TextBuffer &out, double packed, QChar decimal);

} // namespace kvadrel
