#include "text/angle_readers.h"
#include "text/line_reader.h"
#include "text/numbers.h"
#include "text/quoted.h"
#include "text/transliteration.h"

#include "allocation_count.h"

#include <QTest>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <optional>
#include <random>

using namespace kvadrel;

namespace {

// The readers as they were before they wrote into a buffer kept by the
// caller, kept here only to show that every line reads as it did; since
// taught that a number with a letter inside it stops the line, as the field
// splitter stops it.
namespace before {

// What the readers gave then: the rewritten line, or on a failure the marker
// that made the field splitter fail next, with the reason.
constexpr QStringView kInvalidLine = u"a-a-a a-a a-a";
struct Rewritten
{
    QString line;
    QString error;
    bool invalidValue = false;
};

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
    // A minus on the degrees or on a part that is not zero is the sign of
    // its whole angle, written once in front of it unless the angle is zero;
    // the parts are held without it.
    qsizetype firstAt = 0; // where the first angle begins in `output`
    bool negative1 = false, negative2 = false, nonZero1 = false, nonZero2 = false;
    bool degreesNegative1 = false, degreesNegative2 = false;
    bool invalidValue = true; // false for a letter inside a number
};

// Scans degrees, minutes and seconds of two angles from `text` at `start`.
// A run of number characters ends at the next separator and is taken when
// the character after that separator is examined.
AngleScan ScanAngles(QStringView text, qsizetype start, QString output, QChar decimal,
                     QChar alsoDecimal, bool trimbleLayout, bool ashtech)
{
    AngleScan scan;
    scan.output = std::move(output);
    scan.firstAt = scan.output.size();
    int field = 0;
    qsizetype tokenStart = -1;
    qsizetype tokenEnd = 0;
    bool ended = false;
    bool letterAfter = false; // a letter inside the number ends the token

    const auto fail = [&](QString why) {
        scan.error = std::move(why);
        return scan;
    };
    const auto failAtLetter = [&](qsizetype from) {
        scan.error = LetterInsideNumberReason(text, from, tokenEnd);
        scan.invalidValue = false;
        return scan;
    };

    for (qsizetype j = start; j < text.size(); ++j) {
        if (tokenStart >= 0 && ended) {
            const QStringView token = text.sliced(tokenStart, tokenEnd - tokenStart);
            const qsizetype from = tokenStart;
            tokenStart = -1;
            const Field role = RoleOf(field, ashtech);
            if (role == Field::Skip || role == Field::SkipLast || role == Field::None) {
                if (letterAfter)
                    return failAtLetter(from);
                if (role == Field::SkipLast) {
                    scan.rest = text.sliced(j).toString();
                    return scan;
                }
                // nothing is taken from this token
            } else {
                const std::optional<double> v = ReadNumberEither(token, decimal, alsoDecimal);
                if (!v)
                    return fail(Quoted(token) + QStringLiteral(" не является числом"));
                if (letterAfter)
                    return failAtLetter(from);
                const bool whole = role == Field::Degrees1 || role == Field::Minutes1
                    || role == Field::Degrees2 || role == Field::Minutes2;
                std::optional<int> n;
                if (whole && !(n = WholeNumber(*v)))
                    return fail(Quoted(token) + QStringLiteral(" не является целым числом"));
                if (n)
                    n = std::abs(*n);
                const bool negative = token.startsWith(u'-');
                const bool first = role == Field::Degrees1 || role == Field::Minutes1 || role == Field::Seconds1;
                const bool degrees = role == Field::Degrees1 || role == Field::Degrees2;
                (first ? scan.negative1 : scan.negative2) |= negative && (degrees || *v != 0);
                (first ? scan.nonZero1 : scan.nonZero2) |= *v != 0;
                const double seconds = *v == 0 ? kZeroSeconds : std::abs(*v);
                switch (role) {
                case Field::Degrees1:
                    scan.degreesNegative1 = negative;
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
                    scan.degreesNegative2 = negative;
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
            letterAfter = LetterInsideNumber(text, j);
            ++field;
        }
    }
    return scan;
}

// The range check and the second half of the rewritten line.
Rewritten Compose(AngleScan scan, QStringView tail)
{
    if (!scan.error.isEmpty())
        return {kInvalidLine.toString(), scan.error, scan.invalidValue};
    if ((!scan.degreesNegative1 && scan.degrees1 > kMaxDegrees) || (!scan.degreesNegative2 && scan.degrees2 > kMaxDegrees))
        return {kInvalidLine.toString(), QStringLiteral("градусы больше 180"), true};
    if (scan.minutes1 > kMaxMinutes || scan.minutes2 > kMaxMinutes)
        return {kInvalidLine.toString(), QStringLiteral("минуты больше 59"), true};
    if (scan.seconds1 >= kSecondsLimit || scan.seconds2 >= kSecondsLimit)
        return {kInvalidLine.toString(), QStringLiteral("секунды не меньше 60"), true};

    QString line = std::move(scan.output);
    if (scan.negative1 && scan.nonZero1)
        line.insert(scan.firstAt, u'-');
    line += SecondsDigits(scan.seconds1);
    line += u' ';
    if (scan.negative2 && scan.nonZero2)
        line += u'-';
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

Rewritten RadStr3Before(QStringView line, bool nameFirst, QChar decimal, bool trimbleLayout)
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

Rewritten ReadAshBefore(QStringView record, QChar decimal)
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

} // namespace before

// How many lines each comparison with the readers before tries: a modest
// number in the suite; KVADREL_DIFFERENTIAL_SCALE=100 tries a hundred times
// as many, for a run by hand.
qint64 Tries(qint64 n)
{
    static const int scale = qEnvironmentVariableIntValue("KVADREL_DIFFERENTIAL_SCALE");
    return n * std::max(scale, 1);
}

int Below(std::mt19937_64 &rng, int n) { return int(rng() % std::uint64_t(n)); }

template <typename T, std::size_t N>
const T &AnyOf(std::mt19937_64 &rng, const T (&items)[N])
{
    return items[rng() % N];
}

// A number as people and receivers write it: leading zeros, a point or a
// comma, fractions short and long, trailing zeros, a sign; now and then one
// that does not read, or a value out of range.
QString NumberText(std::mt19937_64 &rng, int typical)
{
    QString text;
    if (Below(rng, 12) == 0)
        text += u'-';
    const int kind = Below(rng, 10);
    if (kind == 0) { // anything at all
        static const QString kRuns[] = {"1-2", "1.2.3", "/", "-", "2/3", ".", ",5", "5,", "0", "00",
                                        "0.0", "-0", "60", "59.9999999999999999", "181", "40000"};
        return text + AnyOf(rng, kRuns);
    }
    int whole = kind < 6 ? typical : Below(rng, 1000);
    if (kind == 9)
        whole = Below(rng, 60);
    const int zeros = Below(rng, 4) == 0 ? Below(rng, 3) : 0;
    text += QString(zeros, u'0');
    text += QString::number(whole);
    if (Below(rng, 3) != 0) {
        text += Below(rng, 2) ? u'.' : u',';
        // Mostly the 4 to 6 decimals of a survey, sometimes up to 25.
        const int decimals = Below(rng, 4) == 0 ? Below(rng, 26) : 3 + Below(rng, 4);
        for (int i = 0; i < decimals; ++i)
            text += QChar(u'0' + Below(rng, 10));
        if (Below(rng, 4) == 0)
            text += QString(Below(rng, 4), u'0');
    }
    return text;
}

QString Separator(std::mt19937_64 &rng)
{
    static const QString kSeparators[] = {" ", " ", " ", "°", "'", "\"", "° ", "' ", "\" ", ";", "  ",
                                          " N", "E", "° ", ":", "x", "\t"};
    return AnyOf(rng, kSeparators);
}

// A separator of a plain line: a letter stands with a blank after it, as a
// letter between two digits is a slip that stops the line.
QString PlainSeparator(std::mt19937_64 &rng)
{
    const QString separator = Separator(rng);
    return separator.back().isLetter() ? separator + u' ' : separator;
}

// A line of two angles as a list of them mostly holds: whole degrees and
// minutes, seconds with a few decimals, any separators, a height or not.
QString PlainDmsLine(std::mt19937_64 &rng, bool nameFirst)
{
    static const QString kNames[] = {"P1", "Пункт12", "т.5", "A;B", "", "7", "N55", "x°y", "1-2"};
    QString line;
    if (nameFirst)
        line += AnyOf(rng, kNames) + (Below(rng, 4) ? QStringLiteral(" ") : QStringLiteral(";"));
    const auto whole = [&](int below) {
        return (Below(rng, 5) == 0 ? QStringLiteral("0") : QString()) + QString::number(Below(rng, below));
    };
    for (const int degreesBelow : {91, 181}) {
        line += whole(degreesBelow) + PlainSeparator(rng) + whole(60) + PlainSeparator(rng);
        line += QString::number(Below(rng, 60));
        if (Below(rng, 4) != 0) {
            line += Below(rng, 2) ? u'.' : u',';
            for (int i = Below(rng, 12); i >= 0; --i)
                line += QChar(u'0' + Below(rng, 10));
        }
        line += PlainSeparator(rng);
    }
    static const QString kRests[] = {"", "162.184", "150,25 m", "1 2 3", "h=5", " ;", "'", "°", "  ", "-0.5", "1.2.3"};
    line += AnyOf(rng, kRests);
    return TrimBlanks(line).toString();
}

// A line of two angles in degrees, minutes and seconds, with or without a
// name, a Trimble number after each seconds value, and what may follow.
QString DmsLine(std::mt19937_64 &rng, bool nameFirst, bool trimble)
{
    static const QString kNames[] = {"P1", "Пункт12", "т.5", "A;B", "", "7", "N55", "x°y", "1-2"};
    QString line;
    if (nameFirst)
        line += AnyOf(rng, kNames) + (Below(rng, 4) ? QStringLiteral(" ") : QStringLiteral(";"));
    const int parts = Below(rng, 10) == 0 ? Below(rng, 8) : 6;
    static constexpr int kTypical[] = {55, 44, 44, 37, 36, 8};
    for (int i = 0; i < parts; ++i) {
        line += NumberText(rng, kTypical[i % std::size(kTypical)]);
        line += Separator(rng);
        if (trimble && i % 3 == 2) {
            line += NumberText(rng, 0);
            line += Separator(rng);
        }
    }
    static const QString kRests[] = {"", "162.184", "150,25 m", "1 2 3", "h=5", " ;", "'", "°", "  "};
    line += AnyOf(rng, kRests);
    return TrimBlanks(line).toString();
}

// A line whose seconds are so small that only a denormal double holds them,
// with fewer digits than the text has.
QString TinySecondsLine(std::mt19937_64 &rng)
{
    QString seconds = "0." + QString(290 + Below(rng, 36), u'0');
    for (int n = 1 + Below(rng, 17); n > 0; --n)
        seconds += QChar(u'1' + Below(rng, 9));
    return Below(rng, 2) ? "55 44 " + seconds + " 37 36 8.5" : "55 44 44.5 37 36 " + seconds;
}

// Any text made of the characters the readers look at.
QString Scramble(std::mt19937_64 &rng)
{
    static const QString kPieces[] = {"1", "05", "59", "60", "0", ".", ",", "-", "/", " ", "  ", "°", "'",
                                      "\"", ";", "\t", "N", "Lat.", "Lon.", "Elv.", "La", "t.", "Lo",
                                      "n.", "!", "Site", "П", "\U0001F600", "12.5", "0.000", "9,99"};
    QString text;
    for (int n = Below(rng, 30); n > 0; --n)
        text += AnyOf(rng, kPieces);
    return text;
}

// An Ashtech report block as the driver joins it, with the variations
// receivers and users bring.
QString AshtechRecord(std::mt19937_64 &rng)
{
    static const QString kStarts[] = {"Site ", "Site  ", "Site\t", "S ", ""};
    static const QString kNames[] = {"0001", "PNT7", "12", "ABCDEFG", "0001 PNT7", "0001  "};
    static const QString kGaps[] = {" ", "  ", "   ", "\t", ""};
    QString record = AnyOf(rng, kStarts) + AnyOf(rng, kNames) + AnyOf(rng, kGaps) + "Lat." + AnyOf(rng, kGaps);
    record += Below(rng, 2) ? u'N' : u'S';
    const auto angle = [&](int degrees) {
        return AnyOf(rng, kGaps) + NumberText(rng, degrees) + "°" + AnyOf(rng, kGaps) + NumberText(rng, 45)
            + "'" + AnyOf(rng, kGaps) + NumberText(rng, 20) + "\"";
    };
    record += angle(55);
    record += "Lon." + AnyOf(rng, kGaps) + (Below(rng, 2) ? "E" : "W") + angle(37);
    static const QString kHeights[] = {"Elv. 150.123 m", "Elv. 150,123", "Elv.-5 m", "", "Elv. 1e3"};
    record += AnyOf(rng, kHeights) + "  ";
    return record;
}

// The readers' result as the readers before gave it.
template <typename Result>
before::Rewritten AsBefore(const Result &r)
{
    if (r.ok())
        return {QStringView(r.value()).toString(), {}, false};
    const AngleFailure &f = r.error();
    // A record refused whole came back with its prepared text, which the
    // conversion never read: only the reason counts there.
    return {f.invalidValue ? before::kInvalidLine.toString() : QString(), f.reason, f.invalidValue};
}

bool Same(const before::Rewritten &actual, const before::Rewritten &expected)
{
    return actual.error == expected.error && actual.invalidValue == expected.invalidValue
        && (actual.line == expected.line || (!expected.error.isEmpty() && !expected.invalidValue));
}

QString Describe(const QString &input, const before::Rewritten &expected, const before::Rewritten &actual)
{
    return QStringLiteral("«%1»: «%2» (%3, %4), before «%5» (%6, %7)")
        .arg(input, actual.line, actual.error, actual.invalidValue ? "invalid" : "-", expected.line,
             expected.error, expected.invalidValue ? "invalid" : "-");
}

} // namespace

class TestAngleReaders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void radStr3_data();
    void radStr3();
    void radStr3Failures_data();
    void radStr3Failures();
    void readAsh_data();
    void readAsh();
    void readAshFailures_data();
    void readAshFailures();
    void readChar_data();
    void readChar();
    void radStr3AsBefore_data();
    void radStr3AsBefore();
    void readAshAsBefore_data();
    void readAshAsBefore();
    void readDmsPointAsRewritten_data();
    void readDmsPointAsRewritten();
    void radStr3AllocatesNothing_data();
    void radStr3AllocatesNothing();
    void readAshAllocatesNothing();
};

void TestAngleReaders::radStr3_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("nameFirst");
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<bool>("trimble");
    QTest::addColumn<QString>("result");

    QTest::newRow("name before semicolon") << "P12;55°45'20.1234 37°37'5.5 150.3" << true << kPoint << false
                                           << "P12 55.45201234 37.37055 150.3  ";
    QTest::newRow("no name") << "55°45'20.1234 37°37'10.5678 150.3" << false << kPoint << false
                             << "55.45201234 37.37105678 150.3  ";
    QTest::newRow("zero seconds") << "55°45'00 37°37'10 150" << false << kPoint << false
                                  << "55.450000000001 37.3710 150  ";
    QTest::newRow("name before blank") << "P7 a;b 55 45 20 37 37 10" << true << kPoint << false
                                       << "P7 55.4520 37.3710  ";
    QTest::newRow("seconds below ten") << "55 5 9.25 7 37 0" << false << kPoint << false
                                       << "55.050925 7.370000000001  ";
    QTest::newRow("leading zeros of degrees") << "007 05 10 37 37 10" << false << kPoint << false
                                              << "7.0510 37.3710  ";
    QTest::newRow("comma read as decimal") << "55 45 20,5 37 37 10,25" << false << kPoint << false
                                           << "55.45205 37.371025  ";
    QTest::newRow("point read with comma in use") << "55 45 20.5 37 37 10.25" << false << kComma << false
                                                  << "55.45205 37.371025  ";
    QTest::newRow("hemisphere letters") << "N55°45'20\" E37°37'10\" 150" << false << kPoint << false
                                        << "55.4520 37.3710  150  ";
    QTest::newRow("trimble drops a number after each seconds")
        << "PT1 55 45 20.1 0.003 37 37 10.2 0.004 150.25 m" << true << kPoint << true
        << "PT1 55.45201 37.37102 150.25 m  ";
    QTest::newRow("line ends early") << "55 45" << false << kPoint << false << "55.450 0.0000 ";
}

void TestAngleReaders::radStr3()
{
    QFETCH(QString, line);
    QFETCH(bool, nameFirst);
    QFETCH(QChar, decimal);
    QFETCH(bool, trimble);
    QFETCH(QString, result);

    const Rewritten r = RadStr3(line, nameFirst, decimal, trimble);
    QVERIFY2(r.ok(), qPrintable(r.error().reason));
    QCOMPARE(r.value(), result);
}

void TestAngleReaders::radStr3Failures_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("why");

    QTest::newRow("fractional degrees") << "55.5 45 20 37 37 10" << "целым";
    QTest::newRow("minutes 60") << "55 60 20 37 37 10" << "минуты";
    QTest::newRow("seconds 60") << "55 45 20 37 37 60" << "секунды";
    QTest::newRow("degrees 181") << "55 45 20 181 37 10" << "градусы";
    QTest::newRow("unreadable token") << "55 45 1-2 37 37 10" << "«1-2»";
    QTest::newRow("outside 16 bits") << "40000 45 20 37 37 10" << "целым";
}

void TestAngleReaders::radStr3Failures()
{
    QFETCH(QString, line);
    QFETCH(QString, why);
    const Rewritten r = RadStr3(line, false, kPoint, false);
    QVERIFY(!r.ok());
    QVERIFY(r.error().invalidValue);
    QVERIFY2(r.error().reason.contains(why), qPrintable(r.error().reason));
}

void TestAngleReaders::readAsh_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("result");

    const QString point = "Site 0001   Lat. N 55° 45' 20.12345\"";
    const QString longitude = "Lon. E 37° 37' 10.56789\"";
    QTest::newRow("example block") << point + longitude + "Elv. 150.123 m  " << "0001 55.452012345 37.371056789  150.123 m  ";
    // Before, nothing after the height left it unread: the record lost the
    // blanks that end every line.
    QTest::newRow("height without unit") << point + longitude + "Elv. 150.123  " << "0001 55.452012345 37.371056789  150.123  ";
    QTest::newRow("second word names the point")
        << "Site 0001 PNT7 Lat. N 55° 45' 20.12345\"" + longitude + "Elv. 150.123 m  "
        << "PNT7 55.452012345 37.371056789  150.123 m  ";
    QTest::newRow("southern and western angles stay positive")
        << "Site 0002   Lat. S 33° 5' 0\"Lon. W 70° 40' 5.5\"Elv. 520 m  " << "0002 33.050000000001 70.40055  520 m  ";
    QTest::newRow("comma fractions")
        << "Site 0001   Lat. N 55° 45' 20,12345\"Lon. E 37° 37' 10,56789\"Elv. 150,123 m  "
        << "0001 55.452012345 37.371056789  150,123 m  ";
}

// Before, a report (receivers write ".") was refused in every "," locale:
// "«20.12345» не является числом".
void TestAngleReaders::readAsh()
{
    QFETCH(QString, record);
    QFETCH(QString, result);
    for (const QChar decimal : {kPoint, kComma}) {
        const Rewritten r = ReadAsh(record, decimal);
        QVERIFY2(r.ok(), qPrintable(r.error().reason));
        QCOMPARE(r.value(), result);
    }
}

void TestAngleReaders::readAshFailures_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<bool>("invalidValue");

    QTest::newRow("signs without blanks run together")
        << "Site 0001   Lat. N 55°45'20.1\"Lon. E 37° 37' 10.5\"Elv. 150 m  " << kPoint << true;
    QTest::newRow("two separators in a fraction")
        << "Site 0001   Lat. N 55° 45' 20.1,5\"Lon. E 37° 37' 10.5\"Elv. 150 m  " << kComma << true;
    QTest::newRow("mark without a blank after the name")
        << "Site 0001  Lat.55" << kPoint << false;
}

void TestAngleReaders::readAshFailures()
{
    QFETCH(QString, record);
    QFETCH(QChar, decimal);
    QFETCH(bool, invalidValue);
    const Rewritten r = ReadAsh(record, decimal);
    QVERIFY(!r.ok());
    QVERIFY(!r.error().reason.isEmpty());
    QCOMPARE(r.error().invalidValue, invalidValue);
}

void TestAngleReaders::readChar_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("latin");

    QTest::newRow("cut to 8 before spelling") << "Щукино-12" << "SHUKINO-1";
    QTest::newRow("blank becomes dash") << "Гора 5" << "GORA-5";
    QTest::newRow("hard sign deleted") << "Объект" << "OBEKT";
    // Ё and ё were left Cyrillic, and GPSBabel read "Перекрёсток" as "PEREKR¸S".
    QTest::newRow("Ё spelled E") << "ЁЛКА" << "ELKA";
    QTest::newRow("ё spelled E") << "Перекрёсток" << "PEREKRES";
    QTest::newRow("Latin passes") << "pt 7" << "pt-7";
    QTest::newRow("shared spellings") << "жгхчшщья" << "GGCHCHSHSHJJ";
    QTest::newRow("й, ц, ю, ы") << "йцюы" << "IJTCJUY";
    QTest::newRow("capital soft signs pass") << "ЪЫЬ" << "ЪЫЬ";
}

void TestAngleReaders::readChar()
{
    QFETCH(QString, name);
    QFETCH(QString, latin);
    QCOMPARE(ReadChar(name), latin);
}

// The readers write into a buffer the caller keeps now, and take the digits
// of seconds from the text when they are its own; every line must still read
// as it did, to the character, with the same reason for a failure.
void TestAngleReaders::radStr3AsBefore_data()
{
    QTest::addColumn<int>("kind"); // 0 a DMS line, 1 any text, 2 denormal seconds
    QTest::addColumn<bool>("nameFirst");
    QTest::addColumn<bool>("trimble");
    QTest::addColumn<qint64>("count");

    QTest::newRow("DMS lines") << 0 << false << false << Tries(20000);
    QTest::newRow("DMS lines with names") << 0 << true << false << Tries(20000);
    QTest::newRow("Trimble lines") << 0 << true << true << Tries(10000);
    QTest::newRow("any text") << 1 << false << false << Tries(10000);
    QTest::newRow("any text, name first") << 1 << true << false << Tries(10000);
    QTest::newRow("any text, Trimble") << 1 << true << true << Tries(10000);
    QTest::newRow("seconds only a denormal holds") << 2 << false << false << Tries(2000);
}

void TestAngleReaders::radStr3AsBefore()
{
    QFETCH(int, kind);
    QFETCH(bool, nameFirst);
    QFETCH(bool, trimble);
    QFETCH(qint64, count);
    std::mt19937_64 rng(std::uint64_t(kind * 4 + nameFirst * 2 + trimble));
    QString buffer; // kept from line to line, as a conversion keeps it
    for (qint64 i = 0; i < count; ++i) {
        const QString line = kind == 0 ? DmsLine(rng, nameFirst, trimble)
            : kind == 1                ? Scramble(rng)
                                       : TinySecondsLine(rng);
        const QChar decimal = i % 2 ? kComma : kPoint;
        const before::Rewritten expected = before::RadStr3Before(line, nameFirst, decimal, trimble);

        const before::Rewritten owned = AsBefore(RadStr3(line, nameFirst, decimal, trimble));
        QVERIFY2(Same(owned, expected), qPrintable(Describe(line, expected, owned)));
        const RewrittenView view = RadStr3(line, nameFirst, decimal, trimble, buffer);
        const before::Rewritten viewed = AsBefore(view);
        QVERIFY2(Same(viewed, expected), qPrintable(Describe(line, expected, viewed)));
        if (view.ok())
            QCOMPARE(buffer, expected.line);
    }
}

void TestAngleReaders::readAshAsBefore_data()
{
    QTest::addColumn<int>("kind"); // 0 a report block, 1 any text
    QTest::addColumn<qint64>("count");

    QTest::newRow("report blocks") << 0 << Tries(20000);
    QTest::newRow("any text") << 1 << Tries(20000);
}

void TestAngleReaders::readAshAsBefore()
{
    QFETCH(int, kind);
    QFETCH(qint64, count);
    std::mt19937_64 rng(std::uint64_t(kind + 10));
    QString buffer;
    for (qint64 i = 0; i < count; ++i) {
        const QString record = kind == 0 ? AshtechRecord(rng) : Scramble(rng);
        const QChar decimal = i % 2 ? kComma : kPoint;
        const before::Rewritten expected = before::ReadAshBefore(record, decimal);

        const before::Rewritten owned = AsBefore(ReadAsh(record, decimal));
        QVERIFY2(Same(owned, expected), qPrintable(Describe(record, expected, owned)));
        const before::Rewritten viewed = AsBefore(ReadAsh(record, decimal, buffer));
        QVERIFY2(Same(viewed, expected), qPrintable(Describe(record, expected, viewed)));
    }
}

// A conversion of a million DMS lines takes no memory from the heap for
// them once its buffer has grown to the longest line.
// The direct reading of a plain line must give what reading the rewritten
// line gives, to the bit, and must take the lines a list is made of.
void TestAngleReaders::readDmsPointAsRewritten_data()
{
    QTest::addColumn<QStringList>("lines"); // fixed lines, or empty for generated ones
    QTest::addColumn<int>("kind");           // 0 plain DMS lines, 1 DMS lines, 2 any text
    QTest::addColumn<bool>("nameFirst");
    QTest::addColumn<int>("maxNumbers");
    QTest::addColumn<int>("leastTaken");     // lines the direct reading must take, in per cent

    const QStringList plain = {
        "55°44'44.45431 37°36'08.63335 162.184", "0 0 0.5 0 0 9.25", "180°59'59.99999 0°00'00.00001",
        "55 44 09.5 37 36 8", "55 44 44.5 37 36 8 1,5", "55\t44\t44.5\t37 36 8\t\t1,5", "55 44 44.5 37 36 8 h=5 m", "55 44 44.5 37 36 8;7;8",
        "55°44'44.45431\"N 37°36'08.63335\"E 162.184 m", "5 4 4.000 7 6 0.100 0.000"};
    QTest::newRow("plain lines") << plain << 0 << false << 3 << 100;
    QTest::newRow("plain lines, no height") << plain << 0 << false << 2 << 100;
    const QStringList named = {"P1 55°44'44.45431 37°36'08.63335 162.184", "т.5;55 44 44.5 37 36 8.5 1",
                               "x°55 44 44.5 37 36 8.5", "7 0 0 1 0 0 1", "P1\t55°44'44.45431\t37°36'08.63335\t162.184"};
    QTest::newRow("named lines") << named << 0 << true << 3 << 100;
    // Zero seconds, signs, values out of range, too many digits, a number
    // that is none after the angles: the rewriting reads them.
    QTest::newRow("zero seconds") << QStringList{"55 44 0 37 36 8", "55 44 44.5 37 36 00.000", "55°45'00\" 37°37'-0 150",
                                                 "180 0 0 0 0 0.000000001 1"}
                                  << 0 << false << 3 << 100;
    const QStringList others = {"-55 44 44.5 37 36 8",
                                "55 -4 44.5 37 36 8", "55 44 -4.5 37 36 8", "181 44 44.5 37 36 8",
                                "55 60 44.5 37 36 8", "55 44 60 37 36 8", "55 44 44.123456789012 37 36 8",
                                "55 44 44.5 37 36 8 1.2.3", "55 44 44.5 37 36", "55 44 44.5", "",
                                "55 44 4/5 37 36 8", "55.5 44 44.5 37 36 8"};
    QTest::newRow("other lines") << others << 0 << false << 3 << 0;
    QTest::newRow("generated plain lines") << QStringList() << 0 << false << 3 << 40;
    QTest::newRow("generated plain lines, name first") << QStringList() << 0 << true << 3 << 40;
    QTest::newRow("generated plain lines, no height") << QStringList() << 0 << true << 2 << 40;
    QTest::newRow("generated lines") << QStringList() << 1 << false << 3 << 0;
    QTest::newRow("generated lines, name first") << QStringList() << 1 << true << 3 << 0;
    QTest::newRow("any text") << QStringList() << 2 << false << 3 << 0;
    QTest::newRow("any text, name first") << QStringList() << 2 << true << 3 << 0;
}

void TestAngleReaders::readDmsPointAsRewritten()
{
    QFETCH(QStringList, lines);
    QFETCH(int, kind);
    QFETCH(bool, nameFirst);
    QFETCH(int, maxNumbers);
    QFETCH(int, leastTaken);
    std::mt19937_64 rng(std::uint64_t(kind * 8 + nameFirst * 4 + maxNumbers));
    if (lines.isEmpty()) {
        for (qint64 i = Tries(20000); i > 0; --i)
            lines.append(kind == 0 ? PlainDmsLine(rng, nameFirst) : kind == 1 ? DmsLine(rng, nameFirst, false) : Scramble(rng));
    }
    qint64 taken = 0;
    QString buffer;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        const QChar decimal = i % 2 ? kComma : kPoint;
        const std::optional<PointFields> direct = ReadDmsPoint(line, nameFirst, decimal, maxNumbers);
        if (!direct)
            continue;
        ++taken;
        // A conversion makes two blanks of every TAB before it rewrites a line.
        const QString expanded = QString(line).replace(u'\t', QStringLiteral("  "));
        const RewrittenView rewritten = RadStr3(expanded, nameFirst, decimal, false, buffer);
        const QString where = QStringLiteral("«%1» (decimal «%2»)").arg(line, decimal);
        QVERIFY2(rewritten.ok(), qPrintable(where + QStringLiteral(": the rewriting fails")));
        const Outcome<PointFields> read = RadStr1(rewritten.value(), nameFirst, decimal, maxNumbers);
        QVERIFY2(read.ok(), qPrintable(where + QStringLiteral(": the rewritten line does not read")));
        QVERIFY2(direct->name == read->name, qPrintable(where + QStringLiteral(": name «%1»").arg(direct->name)));
        QVERIFY2(direct->count == read->count, qPrintable(where + QStringLiteral(": %1 numbers").arg(direct->count)));
        for (int k = 0; k < direct->count; ++k) {
            QVERIFY2(std::bit_cast<std::uint64_t>(direct->numbers[std::size_t(k)])
                         == std::bit_cast<std::uint64_t>(read->numbers[std::size_t(k)]),
                     qPrintable(where + QStringLiteral(": number %1 is %2, not %3")
                                            .arg(k)
                                            .arg(direct->numbers[std::size_t(k)], 0, 'g', 17)
                                            .arg(read->numbers[std::size_t(k)], 0, 'g', 17)));
        }
    }
    QVERIFY2(taken * 100 >= leastTaken * lines.size(),
             qPrintable(QStringLiteral("%1 of %2 lines read directly").arg(taken).arg(lines.size())));
}

void TestAngleReaders::radStr3AllocatesNothing_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("nameFirst");
    QTest::addColumn<bool>("trimble");

    QTest::newRow("name, two angles, height") << "P1 55°44'44.45431 37°36'08.63335 162.184" << true << false;
    QTest::newRow("no name, comma fractions") << "55 44 44,45431 37 36 8,63335" << false << false;
    QTest::newRow("zero seconds") << "P2;55°45'00 37°37'0 150" << true << false;
    QTest::newRow("seconds past 15 digits") << "55 44 44.454310000000000000001 37 36 8.1234567890123456" << false << false;
    QTest::newRow("Trimble") << "PT1 55 45 20.1 0.003 37 37 10.2 0.004 150.25 m" << true << true;
}

void TestAngleReaders::radStr3AllocatesNothing()
{
    if (!allocation_count::kCountsAllocations)
        QSKIP("allocations are not counted under the sanitizers");
    QFETCH(QString, line);
    QFETCH(bool, nameFirst);
    QFETCH(bool, trimble);
    const QString expected = RadStr3(line, nameFirst, kPoint, trimble).value();
    QString buffer;
    RadStr3(line, nameFirst, kPoint, trimble, buffer); // the buffer grows once
    const long before = allocation_count::Allocations();
    bool same = true;
    for (int i = 0; i < 100; ++i)
        same = same && RadStr3(line, nameFirst, kPoint, trimble, buffer).value() == expected;
    const long allocations = allocation_count::Allocations() - before;
    QCOMPARE(allocations, 0);
    QVERIFY(same);
}

void TestAngleReaders::readAshAllocatesNothing()
{
    if (!allocation_count::kCountsAllocations)
        QSKIP("allocations are not counted under the sanitizers");
    const QString record = "Site 0001   Lat. N 55° 45' 20.12345\"Lon. E 37° 37' 10.56789\"Elv. 150.123 m  ";
    QString buffer;
    ReadAsh(record, kComma, buffer);
    const long before = allocation_count::Allocations();
    bool same = true;
    for (int i = 0; i < 100; ++i)
        same = same && ReadAsh(record, kComma, buffer).value() == u"0001 55.452012345 37.371056789  150.123 m  ";
    const long allocations = allocation_count::Allocations() - before;
    QCOMPARE(allocations, 0);
    QVERIFY(same);
}

QTEST_APPLESS_MAIN(TestAngleReaders)
#include "tst_angle_readers.moc"
