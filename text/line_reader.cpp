#include "text/line_reader.h"

#include "text/numbers.h"
#include "text/quoted.h"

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
    qsizetype cr = text.indexOf(u'\r', from);
    while (cr >= 0 && (cr + 1 >= text.size() || text[cr + 1] != u'\n'))
        cr = text.indexOf(u'\r', cr + 1);
    if (cr < 0)
        return {TrimBlanks(text.sliced(from)), text.size() + 1};
    return {TrimBlanks(text.sliced(from, cr - from)), cr + 2};
}

namespace {

// The line as RadStr1 sees it: ";" is a blank, and two blanks follow its end,
// so that a number at the very end is ended and stored like any other.
struct ScanLine
{
    QStringView text;
    qsizetype size() const noexcept { return text.size() + 2; }
    QChar at(qsizetype i) const noexcept
    {
        if (i >= text.size())
            return u' ';
        const QChar c = text[i];
        return c == u';' ? QChar(u' ') : c;
    }
};

QString NotANumber(QStringView run)
{
    return Quoted(run) + QStringLiteral(" не является числом");
}

} // namespace

Outcome<PointFields> RadStr1(QStringView line, bool nameFirst, QChar decimal, int maxNumbers)
{
    const ScanLine scan{line};
    PointFields fields;

    qsizetype j = 0;
    if (nameFirst) {
        while (!IsBlank(scan.at(j)))
            ++j;
        fields.name = line.first(j);
        ++j;
    }

    const QChar other = OtherSeparator(decimal);
    qsizetype runStart = -1; // start of the number text, -1 when empty
    qsizetype runEnd = 0;
    bool ended = false;
    qsizetype stoppedAt = -1;
    for (; j < scan.size(); ++j) {
        if (runStart >= 0 && ended) {
            const QStringView run = line.sliced(runStart, runEnd - runStart);
            const auto value = ReadNumberEither(run, decimal, other);
            if (!value)
                return Outcome<PointFields>::failure(NotANumber(run));
            fields.numbers[fields.count - 1] = *value;
            runStart = -1;
            if (fields.count >= maxNumbers) {
                stoppedAt = j;
                break;
            }
        }
        const QChar c = scan.at(j);
        if (IsNumberChar(c)) {
            if (runStart < 0)
                runStart = j;
            runEnd = j + 1;
            ended = false;
        } else if (runStart >= 0 && !ended) {
            ended = true;
            ++fields.count;
        }
    }
    if (stoppedAt >= 0 && stoppedAt - 1 < line.size()) {
        QString tail = line.sliced(stoppedAt - 1).toString();
        tail.replace(u';', u' ');
        const qsizetype blank = tail.indexOf(u' ');
        if (blank >= 0)
            fields.rest = TrimBlanks(QStringView(tail).sliced(blank)).toString();
    }
    return fields;
}

} // namespace kvadrel
