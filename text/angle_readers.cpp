#include "text/angle_readers.h"

#include "text/line_reader.h"
#include "text/numbers.h"
#include "text/quoted.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

namespace kvadrel {

namespace {

// Exactly zero seconds are written as this, so that the packed value keeps
// the digits of its minutes (55°45'00" as 55.450000000001).
constexpr double kZeroSeconds = 0.00000001;
constexpr int kMaxDegrees = 180;
constexpr int kMaxMinutes = 59;
constexpr double kSecondsLimit = 60; // seconds must stay below it
constexpr int kTwoDigits = 10;       // values below it get a leading "0"

enum class Field { Degrees1, Minutes1, Seconds1, Skip, Degrees2, Minutes2, Seconds2, SkipLast, None };

// The role of each field number (1-based) in the two layouts.
Field RoleOf(int field, bool ashtech)
{
    static constexpr std::array<Field, 9> kLine = {Field::None,     Field::Degrees1, Field::Minutes1,
                                                   Field::Seconds1, Field::Skip,     Field::Degrees2,
                                                   Field::Minutes2, Field::Seconds2, Field::SkipLast};
    static constexpr std::array<Field, 7> kAshtech = {Field::None,     Field::Degrees1, Field::Minutes1,
                                                      Field::Seconds1, Field::Degrees2, Field::Minutes2,
                                                      Field::Seconds2};
    if (ashtech)
        return field >= 0 && field < int(kAshtech.size()) ? kAshtech[std::size_t(field)] : Field::None;
    return field >= 0 && field < int(kLine.size()) ? kLine[std::size_t(field)] : Field::None;
}

// A whole number: its 16-bit integer value equals its value as a real.
std::optional<int> WholeNumber(double v)
{
    const std::optional<int> n = ToInt16(v);
    return n && *n == v ? n : std::nullopt;
}

// The digits of a seconds value: its plain decimal text (at most 15
// significant digits, never an exponent) without "." and ",".
QString SecondsDigits(double seconds)
{
    std::array<char, 400> buf;
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), RoundTo15Digits(seconds),
                                   std::chars_format::fixed);
    QString digits;
    for (const char *c = buf.data(); c < res.ptr; ++c) {
        if (*c != '.' && *c != ',')
            digits += QLatin1Char(*c);
    }
    return digits;
}

QString TwoDigitText(int value) { return (value < kTwoDigits ? QStringLiteral("0") : QString()) + QString::number(value); }

struct AngleScan
{
    QString output; // the name and the first angle's degrees and minutes so far
    int degrees1 = 0, minutes1 = 0, degrees2 = 0, minutes2 = 0;
    double seconds1 = 0, seconds2 = 0;
    QString rest;
    QString error;
};

// Scans degrees, minutes and seconds of two angles from `text` at `start`.
// A run of number characters ends at the next separator and is taken when
// the character after that separator is examined.
AngleScan ScanAngles(QStringView text, qsizetype start, QString output, QChar decimal,
                     QChar alsoDecimal, bool trimbleLayout, bool ashtech)
{
    AngleScan scan;
    scan.output = std::move(output);
    int field = 0;
    qsizetype tokenStart = -1;
    qsizetype tokenEnd = 0;
    bool ended = false;

    const auto fail = [&](QString why) {
        scan.error = std::move(why);
        return scan;
    };

    for (qsizetype j = start; j < text.size(); ++j) {
        if (tokenStart >= 0 && ended) {
            const QStringView token = text.sliced(tokenStart, tokenEnd - tokenStart);
            tokenStart = -1;
            const Field role = RoleOf(field, ashtech);
            if (role == Field::Skip || role == Field::SkipLast || role == Field::None) {
                if (role == Field::SkipLast) {
                    scan.rest = text.sliced(j).toString();
                    return scan;
                }
                // nothing is taken from this token
            } else {
                const std::optional<double> v = ReadNumberEither(token, decimal, alsoDecimal);
                if (!v)
                    return fail(Quoted(token) + QStringLiteral(" не является числом"));
                const bool whole = role == Field::Degrees1 || role == Field::Minutes1
                    || role == Field::Degrees2 || role == Field::Minutes2;
                std::optional<int> n;
                if (whole && !(n = WholeNumber(*v)))
                    return fail(Quoted(token) + QStringLiteral(" не является целым числом"));
                const double seconds = *v == 0 ? kZeroSeconds : *v;
                switch (role) {
                case Field::Degrees1:
                    scan.degrees1 = *n;
                    scan.output += QString::number(*n) + u'.';
                    break;
                case Field::Minutes1:
                    scan.minutes1 = *n;
                    scan.output += TwoDigitText(*n);
                    break;
                case Field::Seconds1:
                    scan.seconds1 = seconds;
                    if (seconds < kTwoDigits)
                        scan.output += u'0';
                    if (!trimbleLayout && !ashtech)
                        ++field; // no extra number follows the seconds
                    break;
                case Field::Degrees2:
                    scan.degrees2 = *n;
                    break;
                case Field::Minutes2:
                    scan.minutes2 = *n;
                    break;
                case Field::Seconds2:
                    scan.seconds2 = seconds;
                    if (!trimbleLayout || ashtech) {
                        scan.rest = text.sliced(j).toString();
                        return scan;
                    }
                    break;
                default:
                    break;
                }
            }
        }
        const QChar c = text[j];
        if (IsNumberChar(c)) {
            if (tokenStart < 0)
                tokenStart = j;
            tokenEnd = j + 1;
            ended = false;
        } else if (tokenStart >= 0 && !ended) {
            ended = true;
            ++field;
        }
    }
    return scan;
}

// The range check and the second half of the rewritten line.
Rewritten Compose(AngleScan scan, QStringView tail)
{
    if (!scan.error.isEmpty())
        return {kInvalidLine.toString(), scan.error, true};
    if (scan.degrees1 > kMaxDegrees || scan.degrees2 > kMaxDegrees)
        return {kInvalidLine.toString(), QStringLiteral("градусы больше 180"), true};
    if (scan.minutes1 > kMaxMinutes || scan.minutes2 > kMaxMinutes)
        return {kInvalidLine.toString(), QStringLiteral("минуты больше 59"), true};
    if (scan.seconds1 >= kSecondsLimit || scan.seconds2 >= kSecondsLimit)
        return {kInvalidLine.toString(), QStringLiteral("секунды не меньше 60"), true};

    QString line = std::move(scan.output);
    line += SecondsDigits(scan.seconds1);
    line += u' ';
    line += QString::number(scan.degrees2) + u'.';
    line += TwoDigitText(scan.minutes2);
    if (scan.seconds2 < kTwoDigits)
        line += u'0';
    line += SecondsDigits(scan.seconds2);
    line += u' ';
    line += scan.rest;
    line += tail;
    return {std::move(line), {}, false};
}

} // namespace

Rewritten RadStr3(QStringView line, bool nameFirst, QChar decimal, bool trimbleLayout)
{
    // The line as the line reader gives it: two blanks end it, so that its
    // last number is taken like the others.
    QString text = line.toString() + QStringLiteral("  ");
    text.replace(u'°', u' ');
    text.replace(u'\'', u' ');

    QString output;
    qsizetype start = 0;
    if (nameFirst) {
        const qsizetype blank = text.indexOf(u' ');
        const qsizetype semicolon = text.indexOf(u';');
        const qsizetype end = semicolon >= 0 && semicolon < blank ? semicolon : blank;
        output = text.first(end) + u' ';
        start = end + 1;
    }
    return Compose(ScanAngles(text, start, std::move(output), decimal, OtherSeparator(decimal),
                              trimbleLayout, false),
                   {});
}

Rewritten ReadAsh(QStringView record, QChar decimal)
{
    QString text = record.toString();
    text.remove(u'°');
    text.remove(u'\'');
    text.replace(QStringLiteral("  "), QStringLiteral(" "));
    text.remove(QStringLiteral("Lon."));
    text.remove(QStringLiteral("Elv."));
    text.replace(QStringLiteral("Lat."), QStringLiteral("!"));
    text.replace(u'\t', u' ');

    // The name is the four characters after the first blank, unless a word
    // stands between them and the latitude mark.
    const qsizetype blank = text.indexOf(u' ');
    QString name = text.mid(blank + 1, 4);
    const QString after = TrimBlanks(QStringView(text).mid(blank + 6)).toString();
    const qsizetype afterBlank = after.indexOf(u' ');
    const qsizetype mark = after.indexOf(u'!');
    if (mark >= 0 && (afterBlank < 0 || afterBlank < mark)) {
        if (afterBlank < 0)
            return {text, QStringLiteral("в записи Ashtech нет пробела после метки широты"), false};
        name = after.first(afterBlank);
    }

    // Each line of the line reader ends in two blanks; the record gets them
    // back so that a height with nothing after it is read.
    // Receivers write "." whatever the computer's locale: either separator
    // is read as the decimal one.
    return Compose(ScanAngles(after, afterBlank < 0 ? 0 : afterBlank + 1, name + u' ', decimal,
                              OtherSeparator(decimal), false, true),
                   u"  ");
}

} // namespace kvadrel
