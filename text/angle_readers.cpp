#include "text/angle_readers.h"

#include "text/line_reader.h"
#include "text/numbers.h"
#include "text/quoted.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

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

// A whole number: its 16-bit integer value equals its value as a real
// (what ToInt16 gives for a whole value in its range, and nothing else).
std::optional<int> WholeNumber(double v) noexcept
{
    constexpr double kLeast = std::numeric_limits<qint16>::min();
    constexpr double kMost = std::numeric_limits<qint16>::max();
    if (!(v >= kLeast && v <= kMost) || double(int(v)) != v)
        return std::nullopt;
    return int(v);
}

// The longest text of a whole number in 16 bits, with the "0" that values
// below ten get: "0-32768".
constexpr qsizetype kMaxWholeLength = 7;
// The longest plain decimal text of a double (a denormal takes 340 characters).
constexpr qsizetype kMaxFixedLength = 400;
// The characters of one angle in packed DMS, blank included.
constexpr qsizetype kMaxAngleLength = 2 * kMaxWholeLength + 3 + kMaxFixedLength;

// Writes a whole number as QString::number does.
char16_t *WriteWhole(char16_t *p, int value) noexcept
{
    std::array<char, 12> buf;
    const char *const end = std::to_chars(buf.data(), buf.data() + buf.size(), value).ptr;
    for (const char *c = buf.data(); c < end; ++c)
        *p++ = char16_t(*c);
    return p;
}

// With a leading "0" below ten.
char16_t *WriteTwoDigits(char16_t *p, int value) noexcept
{
    if (value < kTwoDigits)
        *p++ = u'0';
    return WriteWhole(p, value);
}

// The digits of a seconds value: its plain decimal text (at most 15
// significant digits, never an exponent) without "." and ",".
char16_t *WriteSecondsDigits(char16_t *p, double seconds) noexcept
{
    std::array<char, kMaxFixedLength> buf;
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), RoundTo15Digits(seconds),
                                   std::chars_format::fixed);
    for (const char *c = buf.data(); c < res.ptr; ++c) {
        if (*c != '.' && *c != ',')
            *p++ = char16_t(*c);
    }
    return p;
}

// The same digits for the value read from `token`, taken from the token
// itself when they are its own. A decimal of at most 15 significant digits
// (and no more than 22 decimals, far from the smallest doubles) comes back
// from its nearest double digit for digit, and no shorter decimal does: its
// plain text, rounded to 15 digits or shortest, is the token's without the
// leading zeros of the whole part and the trailing zeros of the fraction.
// Anything else, and zero (whose seconds stand in for it), is printed.
char16_t *WriteSecondsDigits(char16_t *p, double seconds, QStringView token) noexcept
{
    const QChar *c = token.data();
    const QChar *const end = c + token.size();
    const bool negative = c < end && *c == u'-';
    if (negative)
        ++c;
    while (c < end && *c == u'0')
        ++c;
    const QChar *const whole = c;
    while (c < end && *c >= u'0' && *c <= u'9')
        ++c;
    const qsizetype wholeDigits = c - whole;
    const QChar *const fraction = c < end ? c + 1 : end; // after the separator
    const QChar *fractionEnd = end;
    while (fractionEnd > fraction && fractionEnd[-1] == u'0')
        --fractionEnd;
    const qsizetype decimals = fractionEnd - fraction;
    qsizetype significant = wholeDigits + decimals;
    if (wholeDigits == 0) {
        for (const QChar *z = fraction; z < fractionEnd && *z == u'0'; ++z)
            --significant;
    }
    if (significant == 0 || significant > kExactDigits || decimals > kExactDecimals)
        return WriteSecondsDigits(p, seconds);

    if (negative)
        *p++ = u'-';
    if (wholeDigits == 0)
        *p++ = u'0';
    for (const QChar *d = whole; d < whole + wholeDigits; ++d)
        *p++ = d->unicode();
    for (const QChar *d = fraction; d < fractionEnd; ++d)
        *p++ = d->unicode();
    return p;
}

// LetterInsideNumber at the character that ends a run, looked at only when
// it may be a letter: the blanks, marks and signs that mostly end a run of
// angles are below "A" or the degree sign.
bool LetterEndsRun(QStringView text, qsizetype at) noexcept
{
    if (at >= text.size())
        return false;
    const char16_t c = text[at].unicode();
    return c >= u'A' && c != u'°' && LetterInsideNumber(text, at);
}

// The text a scan reads. RadStr3 reads its line as the line reader gives it,
// with two blanks after its end, so that its last number is taken like the
// others, and with "°" and "'" as blanks; ReadAsh reads its prepared record
// as it stands.
struct AngleText
{
    QStringView text;
    bool asLine = false; // RadStr3's reading

    qsizetype size() const noexcept { return asLine ? text.size() + 2 : text.size(); }
    QChar at(qsizetype i) const noexcept
    {
        if (i >= text.size())
            return u' ';
        const QChar c = text[i];
        return asLine && (c == u'°' || c == u'\'') ? QChar(u' ') : c;
    }
};

// The digits of a seconds token that reads as a plain number.
struct SecondsDigits
{
    std::uint64_t digits = 0; // all of them, as one integer
    int decimals = -1;        // those after the separator; -1 for a token that is not plain
};

struct AngleScan
{
    int taken = 0; // parts of the first angle taken: degrees, minutes, seconds
    int degrees1 = 0, minutes1 = 0, degrees2 = 0, minutes2 = 0;
    double seconds1 = 0, seconds2 = 0;
    QStringView secondsText1, secondsText2; // the tokens read as seconds; null until taken
    SecondsDigits secondsDigits1, secondsDigits2; // their digits, as the field reader read them
    // The parts are held without their signs: a minus on the degrees or on
    // a part that is not zero is the sign of the whole angle ("-00°30'00"
    // and the "-33°-54'-54" or "00°-30'00" once written all read as
    // negative), which is written once, in front, unless the angle is zero.
    bool negative1 = false, negative2 = false;
    bool nonZero1 = false, nonZero2 = false;
    bool westOrSouthDegrees1 = false, westOrSouthDegrees2 = false; // the degrees themselves have a minus
    qsizetype restFrom = -1; // where the rest of the line begins; -1 for none
    QString error;
    // A number with a letter inside it stops the line as the field splitter
    // stops it, with no warning of an invalid value.
    bool invalidValue = true;
};

// Puts a number taken for `role` into its place in the scan: the part
// without its sign (`whole` for degrees and minutes), the seconds with their
// token's digits, and what its minus says of the angle's sign.
void StoreField(AngleScan &scan, Field role, const NumberRun &run, QStringView token, int whole)
{
    const bool negative = token.startsWith(u'-');
    const double v = std::abs(run.value);
    const bool first = role == Field::Degrees1 || role == Field::Minutes1 || role == Field::Seconds1;
    const bool degrees = role == Field::Degrees1 || role == Field::Degrees2;
    (first ? scan.negative1 : scan.negative2) |= negative && (degrees || v != 0);
    (first ? scan.nonZero1 : scan.nonZero2) |= v != 0;
    const QStringView digitsText = negative ? token.sliced(1) : token;
    const double seconds = v == 0 ? kZeroSeconds : v;
    switch (role) {
    case Field::Degrees1:
        scan.westOrSouthDegrees1 = negative;
        scan.degrees1 = whole;
        scan.taken = 1;
        break;
    case Field::Minutes1:
        scan.minutes1 = whole;
        scan.taken = 2;
        break;
    case Field::Seconds1:
        scan.seconds1 = seconds;
        scan.secondsText1 = digitsText;
        scan.secondsDigits1 = {run.digits, run.plain ? run.decimals : -1};
        scan.taken = 3;
        break;
    case Field::Degrees2:
        scan.westOrSouthDegrees2 = negative;
        scan.degrees2 = whole;
        break;
    case Field::Minutes2:
        scan.minutes2 = whole;
        break;
    case Field::Seconds2:
        scan.seconds2 = seconds;
        scan.secondsText2 = digitsText;
        scan.secondsDigits2 = {run.digits, run.plain ? run.decimals : -1};
        break;
    default:
        break;
    }
}

// Scans degrees, minutes and seconds of two angles from `start`. A run of
// number characters ends at the next separator and is taken when the
// character after that separator is examined; the rest then begins there.
AngleScan ScanAngles(const AngleText &in, qsizetype start, QChar decimal, QChar alsoDecimal,
                     bool trimbleLayout, bool ashtech)
{
    AngleScan scan;
    const QStringView text = in.text;
    const qsizetype size = in.size();
    int field = 0;
    qsizetype j = start;
    for (;;) {
        // Number characters are never a blank added to the line or a sign
        // read as one, so runs are looked for in the text as it stands.
        while (j < text.size() && !IsNumberChar(text[j]))
            ++j;
        if (j >= text.size())
            return scan;
        const qsizetype tokenStart = j;
        const NumberRun run = ReadNumberRun(text, tokenStart, decimal, alsoDecimal);
        j = run.end;
        if (j + 1 >= size)
            return scan; // not ended, or nothing after its separator
        ++field;
        const QStringView token = text.sliced(tokenStart, j - tokenStart);
        const qsizetype letter = j;
        ++j;

        const Field role = RoleOf(field, ashtech);
        const bool dropped = role == Field::Skip || role == Field::SkipLast || role == Field::None;
        // A letter typed for a digit ("3О.5", "1l") would split the number
        // in two and shift every field after it, the dropped ones too; a
        // number taken that does not read says so first.
        if (LetterEndsRun(text, letter) && (dropped || run.ok)) {
            scan.error = LetterInsideNumberReason(text, tokenStart, letter);
            scan.invalidValue = false;
            return scan;
        }
        if (role == Field::SkipLast) {
            scan.restFrom = j;
            return scan;
        }
        if (dropped)
            continue; // nothing is taken from this token
        if (!run.ok) {
            scan.error = Quoted(token) + QStringLiteral(" не является числом");
            return scan;
        }
        const bool whole = role == Field::Degrees1 || role == Field::Minutes1
            || role == Field::Degrees2 || role == Field::Minutes2;
        std::optional<int> n;
        if (whole && !(n = WholeNumber(run.value))) {
            scan.error = Quoted(token) + QStringLiteral(" не является целым числом");
            return scan;
        }
        StoreField(scan, role, run, token, n ? std::abs(*n) : 0);
        if (role == Field::Seconds1 && !trimbleLayout && !ashtech)
            ++field; // no extra number follows the seconds
        if (role == Field::Seconds2 && (!trimbleLayout || ashtech)) {
            scan.restFrom = j;
            return scan;
        }
    }
}

// Room for the rewritten line: the prefix, both angles, the rest and the tail.
qsizetype RewrittenLength(qsizetype prefix, qsizetype rest, qsizetype tail) noexcept
{
    return prefix + 2 * kMaxAngleLength + rest + tail;
}

// The range check, then the rewritten line from `out` on, after the name the
// caller wrote: the first angle's parts as far as the scan took them, the
// rest of both angles, the rest of the line and the tail. Returns the end of
// the line, or nullptr with the reason in `error` when the line is invalid.
char16_t *Compose(AngleScan &scan, const AngleText &in, QStringView tail, char16_t *out,
                  AngleFailure &failure)
{
    if (!scan.error.isEmpty()) {
        failure = {std::move(scan.error), scan.invalidValue};
        return nullptr;
    }
    QString &error = failure.reason;
    // Degrees beyond 180 with a minus of their own are left to the bounds of
    // the globe, as they always were.
    if ((!scan.westOrSouthDegrees1 && scan.degrees1 > kMaxDegrees)
        || (!scan.westOrSouthDegrees2 && scan.degrees2 > kMaxDegrees)) {
        error = QStringLiteral("градусы больше 180");
        return nullptr;
    }
    if (scan.minutes1 > kMaxMinutes || scan.minutes2 > kMaxMinutes) {
        error = QStringLiteral("минуты больше 59");
        return nullptr;
    }
    if (scan.seconds1 >= kSecondsLimit || scan.seconds2 >= kSecondsLimit) {
        error = QStringLiteral("секунды не меньше 60");
        return nullptr;
    }

    char16_t *p = out;
    if (scan.negative1 && scan.nonZero1)
        *p++ = u'-';
    if (scan.taken >= 1) {
        p = WriteWhole(p, scan.degrees1);
        *p++ = u'.';
    }
    if (scan.taken >= 2)
        p = WriteTwoDigits(p, scan.minutes1);
    if (scan.taken >= 3 && scan.seconds1 < kTwoDigits)
        *p++ = u'0';
    p = scan.taken >= 3 ? WriteSecondsDigits(p, scan.seconds1, scan.secondsText1)
                        : WriteSecondsDigits(p, scan.seconds1);
    *p++ = u' ';
    if (scan.negative2 && scan.nonZero2)
        *p++ = u'-';
    p = WriteWhole(p, scan.degrees2);
    *p++ = u'.';
    p = WriteTwoDigits(p, scan.minutes2);
    if (scan.seconds2 < kTwoDigits)
        *p++ = u'0';
    p = scan.secondsText2.isNull() ? WriteSecondsDigits(p, scan.seconds2)
                                   : WriteSecondsDigits(p, scan.seconds2, scan.secondsText2);
    *p++ = u' ';
    if (scan.restFrom >= 0) {
        for (qsizetype i = scan.restFrom; i < in.size(); ++i)
            *p++ = in.at(i).unicode();
    }
    for (const QChar c : tail)
        *p++ = c.unicode();
    return p;
}

char16_t *Chars(QString &buffer) { return reinterpret_cast<char16_t *>(buffer.data()); }

// Replaces every `what` by `with` (no longer than it), leftmost first and
// without overlaps, as QString::replace and QString::remove do; in place, as
// the text only shrinks. Returns the new length.
qsizetype ReplaceAll(char16_t *text, qsizetype size, std::u16string_view what, std::u16string_view with) noexcept
{
    const auto n = qsizetype(what.size());
    const auto matchesAt = [&](qsizetype i) {
        if (i + n > size)
            return false;
        for (qsizetype k = 1; k < n; ++k) {
            if (text[i + k] != what[std::size_t(k)])
                return false;
        }
        return true;
    };
    qsizetype w = 0;
    for (qsizetype i = 0; i < size;) {
        const char16_t c = text[i];
        if (c == what.front() && matchesAt(i)) {
            for (const char16_t r : with)
                text[w++] = r;
            i += n;
        } else {
            text[w++] = c;
            ++i;
        }
    }
    return w;
}

// The text from `position` on, at most n characters, as QString::mid takes it.
QStringView Mid(QStringView text, qsizetype position, qsizetype n = -1) noexcept
{
    if (position > text.size())
        return {};
    const qsizetype left = text.size() - position;
    return text.sliced(position, n < 0 || n > left ? left : n);
}

// The result of the buffer variant as the result that owns its line.
Rewritten Owned(const RewrittenView &r, QString &buffer)
{
    if (!r.ok())
        return Rewritten::failure(r.error());
    const bool whole = r.value().data() == buffer.constData() && r.value().size() == buffer.size();
    return whole ? std::move(buffer) : r.value().toString();
}

// Where a name that comes first ends: at the first blank of the line as
// RadStr3 reads it ("°" and "'" are blanks there), or at a ";" before it; with
// `tabEnds` also at a TAB, which the conversion would have made two blanks.
qsizetype NameEnd(const AngleText &in, bool tabEnds) noexcept
{
    qsizetype end = 0;
    while (end < in.size() && in.at(end) != u' ' && in.at(end) != u';' && !(tabEnds && in.at(end) == u'\t'))
        ++end;
    return end;
}

// The packed value of an angle as the field splitter reads it from the text
// Compose writes, "D.MM[0]S…", computed from the parts: the digits as one
// integer over the power of ten of its decimals, which is exactly how the
// splitter reads a number of at most 15 digits. The seconds' digits are
// their token's own (as WriteSecondsDigits takes them: no leading zeros of
// the whole part, none trailing in the fraction, "0" for no whole part), or
// those of kZeroSeconds for zero.
// Nothing when the token was not a plain number or the digits are too many.
std::optional<double> PackedValue(int degrees, int minutes, double seconds, const SecondsDigits &token) noexcept
{
    static constexpr std::uint64_t kWhole10[] = {1,         10,         100,         1000,        10000,
                                                 100000,    1000000,    10000000,    100000000,   1000000000,
                                                 10000000000, 100000000000, 1000000000000, 10000000000000,
                                                 100000000000000, 1000000000000000};
    if (token.decimals < 0)
        return std::nullopt;
    std::uint64_t digits = token.digits;
    int decimals = token.decimals;
    while (decimals > 0 && digits % 10 == 0) {
        digits /= 10;
        --decimals;
    }
    if (digits == 0) {
        // Zero seconds are written as kZeroSeconds: a 1 in the 8th decimal.
        constexpr int kZeroSecondsDecimals = 8;
        static_assert(kZeroSeconds == 1e-8);
        digits = 1;
        decimals = kZeroSecondsDecimals;
    }
    int wholeDigits = 0;
    for (std::uint64_t whole = digits / kWhole10[decimals]; whole > 0; whole /= 10)
        ++wholeDigits;
    const int secondsDigits = (wholeDigits == 0 ? 1 : wholeDigits) + decimals;
    // Minutes, the "0" of seconds below ten, the seconds.
    const int packedDecimals = 2 + (seconds < kTwoDigits ? 1 : 0) + secondsDigits;
    const int degreeDigits = degrees >= 100 ? 3 : degrees >= 10 ? 2 : 1;
    if (degreeDigits + packedDecimals > kExactDigits)
        return std::nullopt;
    std::uint64_t packed = std::uint64_t(degrees) * 100 + std::uint64_t(minutes);
    if (seconds < kTwoDigits)
        packed *= 10;
    packed = packed * kWhole10[secondsDigits] + digits;
    return ExactDecimal(packed, packedDecimals);
}

} // namespace

std::optional<PointFields> ReadDmsPoint(QStringView line, bool nameFirst, QChar decimal, int maxNumbers)
{
    constexpr int kAngles = 2;
    if (maxNumbers < kAngles)
        return std::nullopt;
    const AngleText in{line, true};
    PointFields fields;
    qsizetype start = 0;
    if (nameFirst) {
        // As RadStr3 takes it, and RadStr1 then takes it again; a TAB would
        // be two blanks.
        const qsizetype end = NameEnd(in, true);
        fields.name = line.first(end);
        start = end + 1;
    }
    // The six parts in order, each a run of number characters taken with
    // the separator after it: what the angle scanner takes from a line of
    // this layout.
    const QChar other = OtherSeparator(decimal);
    const QChar *const text = line.data();
    const qsizetype size = line.size();
    constexpr int kParts = 6;
    // Plain numbers, not runs: a run copied whole into an array is read back
    // in wider pieces than it was written in, which stalls the processor.
    std::array<double, kParts> values;
    std::array<SecondsDigits, kParts> digits;
    qsizetype j = start;
    for (int k = 0; k < kParts; ++k) {
        while (j < size && !IsNumberChar(text[j]))
            ++j;
        if (j >= size)
            return std::nullopt;
        const NumberRun run = ReadNumberRun(line, j, decimal, other);
        if (!run.ok || LetterEndsRun(line, run.end) || DigitLetterEndsNumber(line, run.end))
            return std::nullopt;
        values[std::size_t(k)] = run.value;
        digits[std::size_t(k)] = {run.digits, run.plain ? run.decimals : -1};
        j = run.end + 1;
    }
    const auto angle = [&](std::size_t first) -> std::optional<double> {
        const std::optional<int> degrees = WholeNumber(values[first]);
        const std::optional<int> minutes = WholeNumber(values[first + 1]);
        const double seconds = values[first + 2];
        // A sign on the degrees, "-0" too, is the rewriting's to take.
        if (std::signbit(values[first]))
            return std::nullopt;
        if (!degrees || !minutes || *degrees < 0 || *degrees > kMaxDegrees || *minutes < 0 || *minutes > kMaxMinutes
            || !(seconds >= 0 && seconds < kSecondsLimit))
            return std::nullopt;
        return PackedValue(*degrees, *minutes, seconds, digits[first + 2]);
    };
    const std::optional<double> latitude = angle(0);
    const std::optional<double> longitude = angle(3);
    if (!latitude || !longitude)
        return std::nullopt;
    fields.numbers[0] = *latitude;
    fields.numbers[1] = *longitude;
    fields.count = kAngles;

    // The numbers of the rest: "°" and "'" there, and the blanks after the
    // line, are no number characters, so the runs are those of the line.
    const int most = std::min(maxNumbers, int(fields.numbers.size()));
    j = std::min(j, size);
    while (fields.count < most) {
        while (j < size && !IsNumberChar(text[j]))
            ++j;
        if (j >= size)
            break;
        const NumberRun run = ReadNumberRun(line, j, decimal, other);
        if (!run.ok || LetterEndsRun(line, run.end) || DigitLetterEndsNumber(line, run.end))
            return std::nullopt;
        j = run.end;
        fields.numbers[std::size_t(fields.count++)] = run.value;
    }
    return fields;
}

RewrittenView RadStr3(QStringView line, bool nameFirst, QChar decimal, bool trimbleLayout,
                      QString &buffer)
{
    const AngleText in{line, true};
    QStringView name;
    qsizetype start = 0;
    if (nameFirst) {
        const qsizetype end = NameEnd(in, false);
        name = line.first(end);
        start = end + 1;
    }
    AngleScan scan = ScanAngles(in, start, decimal, OtherSeparator(decimal), trimbleLayout, false);
    if (!scan.error.isEmpty())
        return RewrittenView::failure({std::move(scan.error), scan.invalidValue});

    const qsizetype rest = scan.restFrom < 0 ? 0 : in.size() - scan.restFrom;
    buffer.resize(RewrittenLength(name.size() + 1, rest, 0));
    char16_t *const out = Chars(buffer);
    char16_t *p = out;
    if (nameFirst) {
        for (const QChar c : name)
            *p++ = c.unicode();
        *p++ = u' ';
    }
    AngleFailure failure;
    char16_t *const end = Compose(scan, in, {}, p, failure);
    if (!end)
        return RewrittenView::failure(std::move(failure));
    buffer.resize(end - out);
    return QStringView(buffer);
}

Rewritten RadStr3(QStringView line, bool nameFirst, QChar decimal, bool trimbleLayout)
{
    QString buffer;
    return Owned(RadStr3(line, nameFirst, decimal, trimbleLayout, buffer), buffer);
}

RewrittenView ReadAsh(QStringView record, QChar decimal, QString &buffer)
{
    // The rewritten line goes to the front of the buffer, the record as
    // prepared for reading after the room for it: the name and the rest are
    // read from the one while the other is written.
    const qsizetype room = RewrittenLength(record.size() + 1, record.size(), 2);
    buffer.resize(room + record.size());
    char16_t *const out = Chars(buffer);
    char16_t *const prepared = out + room;

    qsizetype size = 0;
    for (const QChar c : record) {
        if (c != u'°' && c != u'\'')
            prepared[size++] = c.unicode();
    }
    size = ReplaceAll(prepared, size, u"  ", u" ");
    size = ReplaceAll(prepared, size, u"Lon.", {});
    size = ReplaceAll(prepared, size, u"Elv.", {});
    size = ReplaceAll(prepared, size, u"Lat.", u"!");
    std::replace(prepared, prepared + size, u'\t', u' ');
    const QStringView text(prepared, size);

    // The name is the four characters after the first blank, unless a word
    // stands between them and the latitude mark.
    const qsizetype blank = text.indexOf(u' ');
    QStringView name = Mid(text, blank + 1, 4);
    const QStringView after = TrimBlanks(Mid(text, blank + 6));
    const qsizetype afterBlank = after.indexOf(u' ');
    const qsizetype mark = after.indexOf(u'!');
    if (mark >= 0 && (afterBlank < 0 || afterBlank < mark)) {
        if (afterBlank < 0)
            return RewrittenView::failure({QStringLiteral("в записи Ashtech нет пробела после метки широты"), false});
        name = after.first(afterBlank);
    }

    // Each line of the line reader ends in two blanks; the record gets them
    // back so that a height with nothing after it is read.
    // Receivers write "." whatever the computer's locale: either separator
    // is read as the decimal one.
    const AngleText in{after, false};
    AngleScan scan = ScanAngles(in, afterBlank < 0 ? 0 : afterBlank + 1, decimal,
                                OtherSeparator(decimal), false, true);
    char16_t *p = out;
    for (const QChar c : name)
        *p++ = c.unicode();
    *p++ = u' ';
    AngleFailure failure;
    char16_t *const end = Compose(scan, in, u"  ", p, failure);
    if (!end)
        return RewrittenView::failure(std::move(failure));
    buffer.resize(end - out);
    return QStringView(buffer);
}

Rewritten ReadAsh(QStringView record, QChar decimal)
{
    QString buffer;
    return Owned(ReadAsh(record, decimal, buffer), buffer);
}

} // namespace kvadrel
