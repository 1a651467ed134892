#pragma once

#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace kvadrel {

// The decimal separator in use is "." or ","; the other one of the two is
// turned into it inside numbers by the line parsers.
inline constexpr QChar kPoint = u'.';
inline constexpr QChar kComma = u',';

constexpr QChar OtherSeparator(QChar decimal) noexcept
{
    return decimal == kComma ? kPoint : kComma;
}

// Decimals read exactly: a decimal of at most 15 significant digits and at
// most 22 decimals, given as all its digits in one integer and how many of
// them follow the separator. Digits and power of ten are both exact doubles,
// so one correctly rounded division gives the correctly rounded value; a
// whole number is not divided. Every reader of numbers goes through here, so
// that they all give the same bits for the same digits.
inline constexpr int kExactDigits = 15;
inline constexpr int kExactDecimals = 22;
inline double ExactDecimal(std::uint64_t digits, int decimals) noexcept
{
    static constexpr double kPowers10[kExactDecimals + 1] = {
        1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    return decimals == 0 ? double(digits) : double(digits) / kPowers10[decimals];
}

// Reads a number written as: an optional "-", digits, at most one decimal
// separator, digits (at least one digit in all). Anything else fails: an
// empty text, a lone "-", "1-2", "2/3", "1.2.3", "+1", grouping, exponents,
// blanks. The value is the correctly rounded double of the decimal text.
std::optional<double> ReadNumber(QStringView text, QChar decimal);

// The same, with either of two characters as the decimal separator (still at
// most one of them): how the line parsers read a number, having turned the
// other separator into the one in use.
std::optional<double> ReadNumberEither(QStringView text, QChar decimal, QChar alsoDecimal);

// The same for the line parsers' loops: false when the text is not a number,
// otherwise the value goes to `value`. A flag and a double come back in
// registers, where an optional is built in memory and read back.
bool ReadNumberEither(QStringView text, QChar decimal, QChar alsoDecimal, double &value) noexcept;

// A value as the program's 16-bit whole numbers take it: rounded to the
// nearest, halves to even; nothing outside -32768 to 32767 (or not finite).
std::optional<int> ToInt16(double value) noexcept;

// The default text of a double: at most 15 significant digits, no trailing
// zeros, the given decimal separator; exponent form only for very large or
// very small magnitudes.
QString NumberText(double value, QChar decimal);

// The value read back from NumberText: rounds to 15 significant digits.
double RoundTo15Digits(double value) noexcept;

// The separator the locale's number reader accepts: "." when it reads "4.5"
// as exactly 4.5, "," otherwise.
QChar DecimalFromLocale(const QLocale &locale);

} // namespace kvadrel
