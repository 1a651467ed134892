#pragma once

#include "text/numbers.h"
#include "text/outcome.h"

#include <QChar>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <array>
#include <cstdint>

// Every point list is taken apart by two operations: ReadStr takes the next
// line out of a block of text, RadStr1 takes a line apart into an optional
// point name and up to three numbers.

namespace kvadrel {

// A blank is the character 32 only.
constexpr bool IsBlank(QChar c) noexcept { return c == u' '; }

// The text without blanks at either end (tabs and line breaks stay).
QStringView TrimBlanks(QStringView text) noexcept;

// True when the text holds nothing but blanks and tabs.
bool IsBlankOrTabs(QStringView text) noexcept;

struct LineTaken
{
    QStringView line;  // the line, blanks at both ends removed
    qsizetype next = 0; // where the following line starts
};

// Takes the line that starts at `from`. Lines end at CR LF only (LineEnds::CrLf
// of text/line_source.h); a lone CR or LF belongs to the line. A last line without CR LF is taken whole, and `next`
// is then past the end of the text. Callers start at 0 and go on while
// next < text.size(), so a final CR LF opens no further line.
LineTaken ReadStr(QStringView text, qsizetype from) noexcept;

// Number characters: the digits and "," "-" "." "/"; everything else
// separates numbers.
constexpr bool IsNumberChar(QChar c) noexcept
{
    return (c >= u'0' && c <= u'9') || (c >= u',' && c <= u'/');
}

struct PointFields
{
    QStringView name;               // set only when the line begins with a name; a view into the line
    std::array<double, 3> numbers{}; // x, y, h in the order found
    int count = 0;                  // how many of `numbers` were read
    // What follows the last number taken, blanks and ";" trimmed at both
    // ends; a view into the line, so ";" inside it stand as written.
    QStringView rest;
};

// The run of number characters (IsNumberChar) that begins at `start`, and
// the number it reads as, either separator the decimal one: `end` is where
// the run ends, `ok` false when it is no number. Plain numbers are read in
// the same pass as the run is found.
struct NumberRun
{
    qsizetype end = 0;
    bool ok = false;
    double value = 0;
    // For a plain number of at most 15 digits: all its digits as one
    // integer and how many of them follow the separator.
    bool plain = false;
    std::uint64_t digits = 0;
    int decimals = 0;
};

// A plain number of at most 15 digits is read as the number reader reads it;
// any other run goes to the number reader. Always inlined into the readers
// of lines, where passing the record through memory cost more than reading
// the number.
[[gnu::always_inline]] inline NumberRun ReadNumberRun(QStringView line, qsizetype start, QChar decimal, QChar other) noexcept
{
    const char16_t *const s = line.utf16();
    const qsizetype size = line.size();
    qsizetype j = start;
    const bool negative = s[j] == u'-';
    if (negative)
        ++j;
    std::uint64_t digits = 0;
    const auto takeDigits = [&] {
        const qsizetype from = j;
        for (unsigned digit; j < size && (digit = unsigned(s[j]) - u'0') <= 9; ++j)
            digits = digits * 10 + digit;
        return int(std::min<qsizetype>(j - from, kExactDigits + 1));
    };
    const int wholeDigits = takeDigits();
    int decimals = -1; // -1 without a separator
    if (j < size && (s[j] == decimal.unicode() || s[j] == other.unicode())) {
        ++j;
        decimals = takeDigits();
    }
    const int count = wholeDigits + std::max(decimals, 0);
    if ((j < size && IsNumberChar(line[j])) || count == 0 || count > kExactDigits) {
        while (j < size && IsNumberChar(line[j]))
            ++j;
        NumberRun run{j};
        run.ok = ReadNumberEither(line.sliced(start, j - start), decimal, other, run.value);
        return run;
    }
    const double v = ExactDecimal(digits, std::max(decimals, 0));
    return {j, true, negative ? -v : v, true, digits, std::max(decimals, 0)};
}

// A number typed with a letter in place of a digit ("618123О.567", a Cyrillic
// О for 0): the letter at `at`, where a run of number characters ends, stands
// between two digits, or between a digit and a decimal separator ("." or ","),
// of what reads otherwise as two numbers.
bool LetterInsideNumber(QStringView line, qsizetype at) noexcept;

// A letter that looks like a digit (О, O, З, l, I) typed for the last digit
// of a number ("15О" for 150): at `at`, right after a digit, and the last
// character of its word. Read as a separator it would drop that digit.
bool DigitLetterEndsNumber(QStringView line, qsizetype at) noexcept;

// The reason a line stops at such a letter, `letter`, after the run that
// begins at `runStart`: "в числе «618123О.567» буква «О»", the number quoted
// up to the next character that is neither a number character nor a letter.
QString LetterInsideNumberReason(QStringView line, qsizetype runStart, qsizetype letter);

// Splits a line (as ReadStr gives it, tabs already replaced by two blanks)
// into an optional name and up to `maxNumbers` (2 or 3) numbers. ";" counts as
// a blank. With nameFirst the name is the text before the first blank. Inside
// a number either separator is the decimal one. A run of number characters that
// does not read as a number fails, with the run in the reason. So does a
// number with a letter inside it, a letter between two of its digits or
// between a digit and a decimal separator ("618123О.567"), which would
// otherwise read as two numbers; the name is not looked at. Only a failure
// allocates.
Outcome<PointFields> RadStr1(QStringView line, bool nameFirst, QChar decimal, int maxNumbers);

} // namespace kvadrel
