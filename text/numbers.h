#pragma once

#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringView>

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
