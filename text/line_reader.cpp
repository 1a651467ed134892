#include "text/line_reader.h"

#include "text/line_source.h"
#include "text/numbers.h"
#include "text/quoted.h"

#include <algorithm>
#include <cstdint>

namespace kvadrel {

QStringView TrimBlanks(QStringView text) noexcept
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

bool IsBlankOrTabs(QStringView text) noexcept
{
    for (const QChar c : text) {
        if (c != u' ' && c != u'\t')
            return false;
    }
    return true;
}

LineTaken ReadStr(QStringView text, qsizetype from) noexcept
{
    const LineEnd end = NextLineEnd(text, from, LineEnds::CrLf);
    if (end.at < 0)
        return {TrimBlanks(text.sliced(from)), text.size() + 1};
    return {TrimBlanks(text.sliced(from, end.at - from)), end.at + end.length};
}

namespace {

QString NotANumber(QStringView run)
{
    return Quoted(run) + QStringLiteral(" не является числом");
}

// ";" counts as a blank between the fields of a line.
constexpr bool IsFieldBlank(QChar c) noexcept { return c == u' ' || c == u';'; }

constexpr bool IsDigit(QChar c) noexcept { return c >= u'0' && c <= u'9'; }
constexpr bool IsDigitOrSeparator(QChar c) noexcept { return IsDigit(c) || c == u'.' || c == u','; }

} // namespace

bool LetterInsideNumber(QStringView line, qsizetype at) noexcept
{
    if (at <= 0 || at + 1 >= line.size() || !line[at].isLetter())
        return false;
    const QChar before = line[at - 1];
    const QChar after = line[at + 1];
    return IsDigitOrSeparator(before) && IsDigitOrSeparator(after) && (IsDigit(before) || IsDigit(after));
}

bool DigitLetterEndsNumber(QStringView line, qsizetype at) noexcept
{
    if (at <= 0 || at >= line.size() || !IsDigit(line[at - 1]))
        return false;
    switch (line[at].unicode()) {
    case u'О': case u'о': case u'O': case u'o': // 0
    case u'З': case u'з':                       // 3
    case u'l': case u'I':                       // 1
        return at + 1 == line.size() || !line[at + 1].isLetterOrNumber();
    default:
        return false;
    }
}

QString LetterInsideNumberReason(QStringView line, qsizetype runStart, qsizetype letter)
{
    qsizetype end = letter + 1;
    while (end < line.size() && (IsNumberChar(line[end]) || line[end].isLetter()))
        ++end;
    return QStringLiteral("в числе %1 буква %2").arg(Quoted(line.sliced(runStart, end - runStart)),
                                                      Quoted(line.sliced(letter, 1)));
}

// The line is read as if ";" were a blank and two blanks followed its end: a
// run of number characters is taken at the character after the one that ends
// it, so the blanks make a number at the very end count like any other.
Outcome<PointFields> RadStr1(QStringView line, bool nameFirst, QChar decimal, int maxNumbers)
{
    PointFields fields;
    const qsizetype size = line.size();
    const QChar *const text = line.data();
    // Never more numbers than there is room for.
    const int most = std::min(maxNumbers, int(fields.numbers.size()));

    qsizetype j = 0;
    if (nameFirst) {
        while (j < size && !IsFieldBlank(text[j]))
            ++j;
        fields.name = line.first(j);
        ++j;
    }

    const QChar other = OtherSeparator(decimal);
    for (;;) {
        while (j < size && !IsNumberChar(text[j]))
            ++j;
        if (j >= size)
            return fields;
        const qsizetype runStart = j;
        const NumberRun run = ReadNumberRun(line, runStart, decimal, other);
        j = run.end;
        // j is now the separator that ends the run, a blank past the end at most.
        if (!run.ok)
            return Outcome<PointFields>::failure(NotANumber(line.sliced(runStart, j - runStart)));
        if (j < size && !IsFieldBlank(text[j]) && (LetterInsideNumber(line, j) || DigitLetterEndsNumber(line, j)))
            return Outcome<PointFields>::failure(LetterInsideNumberReason(line, runStart, j));
        fields.numbers[std::size_t(fields.count++)] = run.value;
        if (fields.count >= most)
            break;
    }

    // What follows: from the first blank at or after the separator, blanks
    // and ";" trimmed at both ends.
    while (j < size && !IsFieldBlank(text[j]))
        ++j;
    qsizetype end = size;
    while (j < end && IsFieldBlank(text[j]))
        ++j;
    while (end > j && IsFieldBlank(text[end - 1]))
        --end;
    fields.rest = line.sliced(j, end - j);
    return fields;
}

} // namespace kvadrel
