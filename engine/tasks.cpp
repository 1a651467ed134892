#include "engine/tasks.h"

#include "engine/chain.h"
#include "engine/number_format.h"
#include "engine/writers.h"
#include "engine/text_buffer.h"
#include "geodesy/angles.h"
#include "geodesy/inverse_problem.h"
#include "geodesy/sheets.h"
#include "text/line_reader.h"
#include "text/line_source.h"
#include "text/quoted.h"

#include <array>
#include <cmath>
#include <iterator>

namespace kvadrel {

namespace {

using geodesy::kFullTurn;
using geodesy::kMinutesPerDegree;
using geodesy::kSecondsPerMinute;

constexpr QStringView kCrLf = u"\r\n";

// The lines of a pane as the tasks read them, tabs as two blanks.
class PaneLines
{
public:
    explicit PaneLines(QStringView text) : lines_(text) {}

    bool atEnd() const { return lines_.atEnd(); }
    qint64 lineNo() const { return lines_.lineNo(); }

    // The next line as it stands.
    QStringView nextRaw() { return lines_.next(); }

    // The next line, tabs as two blanks; empty when blank.
    QStringView next()
    {
        const QStringView line = lines_.next();
        if (!line.contains(u'\t'))
            return line;
        // The view returned here points into buffer_, so the next line with a tab overwrites it.
        // Anything kept longer, such as a point's name, must be copied first. Trimming comes after
        // the replacement because tabs at either end have only now become blanks.
        buffer_ = line.toString().replace(u'\t', QStringLiteral("  "));
        return TrimBlanks(buffer_);
    }

private:
    TextLines lines_;
    QString buffer_;
};

struct PlanePoint
{
    double x = 0;
    double y = 0;
    QString name;
};

constexpr NumberPattern kMinutes = ParsePattern(u"00");
constexpr NumberPattern kAngleSeconds = ParsePattern(u"0#.0");
constexpr NumberPattern kDistance = ParsePattern(u"0##.000");

// A direction angle as 53°07'48.4. Seconds that round to 60.0 are the next
// whole minute (and 360° is 0°), so no angle is written with 60 seconds.
void AppendDirection(TextBuffer &out, double angle, QChar decimal)
{
    // For 53.1301 the degrees are 53, the remainder 7.806 minutes gives 7, and its remainder is
    // 48.36 seconds, written as 48.4.
    int d = int(std::trunc(angle));
    const double f = (angle - d) * kMinutesPerDegree;
    int m = int(std::trunc(f));
    const double s = (f - m) * kSecondsPerMinute;
    QString seconds = FormatByPattern(s, kAngleSeconds, decimal);
    // The test is on the formatted text because rounding happens only there. 359.99999 splits into
    // 359, 59 and 59.964, whose seconds round to 60.0; the carry then turns minute 60 into 0 and
    // degree 360 into 0.
    if (seconds.startsWith(u"60")) {
        seconds = FormatByPattern(s - kSecondsPerMinute, kAngleSeconds, decimal);
        if (++m == int(kMinutesPerDegree)) {
            m = 0;
            if (++d == int(kFullTurn))
                d = 0;
        }
    }
    out += QString::number(d);
    out += u'°';
    AppendByPattern(out, m, kMinutes, decimal);
    out += u'\'';
    out += seconds;
}

// A packed DMS number of the list (55.4544545432: 55°45'44.545432") in
// microseconds of arc, exactly as its digits say. The list writes at most
// ten decimals and an angle below 1000°, which reads into a double within
// 1e-13 of the decimal: times 1e10, and rounded, that is within 0.01 of the
// digits' whole number, which rounding to the nearest therefore gives back.
geodesy::MicroArcSeconds ExactPackedAngle(double value)
{
    constexpr double kPackedUnitsPerDegree = 1e10;          // ten decimals
    constexpr std::int64_t kMinuteUnits = 100'000'000;      // 1e-10 packed
    constexpr std::int64_t kDegreeUnits = 100 * kMinuteUnits;
    // 55.4544545432 becomes 554544545432, which whole-number division splits without rounding into
    // 55 degrees, 45 minutes and 44545432 microseconds.
    const std::int64_t packed = std::llround(std::abs(value) * kPackedUnitsPerDegree);
    const std::int64_t degrees = packed / kDegreeUnits;
    const std::int64_t minutes = packed % kDegreeUnits / kMinuteUnits;
    const std::int64_t microseconds = packed % kMinuteUnits; // seconds with six decimals
    const geodesy::MicroArcSeconds angle =
        (degrees * std::int64_t(kMinutesPerDegree) + minutes) * std::int64_t(kSecondsPerMinute) * 1'000'000 + microseconds;
    // The sign goes back on the whole angle, since an angle such as -0.3 has zero degrees that
    // could not carry it.
    return value < 0 ? -angle : angle;
}

// The southern mark as sheet names end in it, and as a corner's name holds
// it, without the blank.
constexpr QStringView kSouthMark = u" (Ю.П.)";
constexpr QStringView kSouthMarkInName = u"(Ю.П.)";

// Why a typed text is no sheet name: the text, then which part is wrong.
QString SheetNameProblem(const QString &typed, const geodesy::SheetNameReading &r)
{
    using geodesy::SheetNameFault;
    const QString part = Quoted(QString::fromStdString(r.part));
    const QString within = QString::fromStdString(r.within);
    const QString expected = QString::fromStdString(r.expected);
    QString why;
    switch (r.fault) {
    case SheetNameFault::None:
    case SheetNameFault::Empty:
        why = QStringLiteral("нет названия");
        break;
    case SheetNameFault::Row:
        why = QStringLiteral("нет ряда %1 (ряды %2)").arg(part, expected);
        break;
    case SheetNameFault::Column:
        why = r.part.empty() ? QStringLiteral("нет номера колонны (%1)").arg(expected)
                             : QStringLiteral("нет колонны %1 (колонны %2)").arg(part, expected);
        break;
    case SheetNameFault::Part:
        why = r.part.empty() ? QStringLiteral("нет номера листа в листе %1 (%2)").arg(within, expected)
                             : QStringLiteral("нет листа %1 в листе %2 (%3)").arg(part, within, expected);
        break;
    case SheetNameFault::Ambiguous:
        why = QStringLiteral("буква %1 может означать %2").arg(part, expected);
        break;
    case SheetNameFault::Extra:
        why = QStringLiteral("лишнее %1 после %2").arg(part, within);
        break;
    case SheetNameFault::Bracket:
        why = QStringLiteral("нет «)»");
        break;
    case SheetNameFault::PastPole:
        why = QStringLiteral("лист %1 за полюсом").arg(within);
        break;
    }
    return Quoted(typed) + QStringLiteral(" не является названием листа: ") + why;
}

} // namespace

SheetsResult RunSheetTask(QStringView input, ConversionSettings settings, SheetScale scale, Prompter &prompter)
{
    // The settings came by value, so these overrides stay within the task. The fixed system and
    // notation are what ExactPackedAngle and SheetName need below.
    settings.target = kKrassovskyPosition;
    settings.anglesOut = AnglesOut::PackedDms;
    settings.recordPointLines = true;
    SheetsResult result;
    result.conversion = RunConversion(input, settings, prompter);
    // Lines converted before a stop are still read back and named. If one of them fails, its own
    // stop replaces this one, though result.conversion keeps the original.
    result.stop = result.conversion.stop;

    // Every point gives one line that is not empty, in the order of
    // pointLines; a name, when written, stands before the first TAB.
    const bool names = settings.layoutOut == Layout::NameXYH;
    TextBuffer sheets;
    PaneLines lines(result.conversion.output);
    qsizetype point = 0;
    while (!lines.atEnd()) {
        const QStringView raw = lines.nextRaw();
        if (!TrimBlanks(raw).isEmpty()) {
            // Only lines with text advance the index, as blank ones have no entry in pointLines. A
            // stop therefore names the line of the user's input, not that of the converted output.
            const qint64 inputLine = result.conversion.pointLines.value(point++);
            // With no name, tab is -1, so the slice from tab + 1 is the whole line. In "A1", TAB,
            // numbers, tab is 2 and the slice starts at 3.
            const qsizetype tab = names ? raw.indexOf(u'\t') : -1;
            const QStringView name = tab >= 0 ? raw.first(tab) : QStringView();
            // A TAB separates numbers like a blank.
            const QStringView numbers = raw.sliced(tab + 1);
            const Outcome<PointFields> f = RadStr1(numbers, false, settings.decimal, 3);
            if (!f.ok()) {
                result.stop = ConversionStop{inputLine, f.error()};
                break;
            }
            // RadStr1 can succeed with fewer than two numbers, and the two reads below need both.
            if (f->count < 2) {
                result.stop = ConversionStop{inputLine, QStringLiteral("в строке результата нет широты и долготы")};
                break;
            }
            const geodesy::MicroArcSeconds b = ExactPackedAngle(f->numbers[0]);
            const geodesy::MicroArcSeconds l = ExactPackedAngle(f->numbers[1]);
            const std::string sheet = geodesy::SheetName(scale, b, l);
            if (sheet.empty()) {
                result.stop = ConversionStop{inputLine, QStringLiteral("широта за полюсом: листа нет")};
                break;
            }
            if (names) {
                sheets += name;
                sheets += u"; ";
            }
            sheets += QString::fromStdString(sheet);
        }
        // Blank lines get their line end too, which keeps the sheet names level with the lines of
        // the converted output.
        sheets += kCrLf;
    }
    result.sheets = sheets.take();
    return result;
}

ConversionResult RunCornersTask(QStringView input, const ConversionSettings &settings)
{
    const ChainSystems systems = ChainBetween(kKrassovskyPosition, settings.target, settings.users, true, settings.datum,
                                              settings.gostDatum);
    const OutputFormat format{settings.layoutOut == Layout::NameXYH, settings.xyOut, settings.anglesOut,
                              settings.decimal};
    ConversionResult result;
    TextBuffer out;
    TextLines lines(input);
    bool first = true;
    const auto newLine = [&] {
        if (!first)
            out += kCrLf;
        first = false;
    };
    while (!lines.atEnd()) {
        const QStringView line = lines.next();
        if (IsBlankOrTabs(line)) {
            newLine();
            continue;
        }
        const QString typed = TrimBlanks(line).toString();
        const geodesy::SheetNameReading reading = geodesy::ReadSheetName(typed.toStdString());
        if (!reading.sheet) {
            result.stop = ConversionStop{lines.lineNo(), SheetNameProblem(typed, reading)};
            break;
        }
        // The name as the sheet's own, in one word, so that a corner's name
        // reads back as one point name.
        const QString name = QString::fromStdString(reading.name).replace(kSouthMark.toString(), kSouthMarkInName.toString());
        const geodesy::SheetBounds &s = reading.sheet->bounds;
        const struct
        {
            const char16_t *corner;
            geodesy::MicroArcSeconds b, l;
        } corners[] = {{u":NW", s.north, s.west}, {u":NE", s.north, s.east}, {u":SE", s.south, s.east},
                       {u":SW", s.south, s.west}};
        // All four converted before any is written: a sheet is given whole or not at all.
        std::array<ChainPoint, std::size(corners)> converted;
        for (std::size_t i = 0; i < std::size(corners) && !result.stop; ++i) {
            const double b = geodesy::ToDegrees(corners[i].b), l = geodesy::ToDegrees(corners[i].l);
            const Outcome<ChainPoint> to = ConvertPoint({b, l, 0}, systems);
            const QString corner = QStringLiteral("угол ") + name + QString::fromUtf16(corners[i].corner);
            if (!to.ok())
                result.stop = ConversionStop{lines.lineNo(), corner + QStringLiteral(": ") + to.error()};
            else if (!std::isfinite(to->x) || !std::isfinite(to->y) || !std::isfinite(to->h))
                // Far from the target's zone the series give no number.
                result.stop = ConversionStop{lines.lineNo(), corner + QStringLiteral(" вне области пересчёта: результат не является конечным числом")};
            else
                converted[i] = to.value();
        }
        if (result.stop)
            break;
        for (std::size_t i = 0; i < std::size(corners); ++i) {
            const ChainPoint &to = converted[i];
            newLine();
            const QString cornerName = name + QString::fromUtf16(corners[i].corner);
            // A corner is at height 0 on the Krassovsky ellipsoid.
            const std::optional<double> height =
                settings.layoutOut != Layout::XY ? std::optional(systems.heightFromChain ? to.h : 0) : std::nullopt;
            AppendListPoint(out, cornerName, to.x, to.y, height, systems.target, format);
            if (settings.recordSketch && result.sketch.size() < kSketchCapacity)
                result.sketch.append({cornerName, geodesy::ToDegrees(corners[i].b), geodesy::ToDegrees(corners[i].l),
                                      lines.lineNo(), {}});
            ++result.points;
        }
        if (result.stop)
            break;
    }
    result.output = out.take();
    return result;
}

ConversionResult RunInverseProblem(QStringView input, const ConversionSettings &settings)
{
    const bool namesIn = settings.layoutIn == Layout::NameXYH;
    const bool namesOut = settings.layoutOut == Layout::NameXYH;
    ConversionResult result;
    TextBuffer out;
    PaneLines lines(input);

    // A line that is not empty: its point; or nothing, with `skipped` set,
    // for a line without numbers (a header such as "Пункт X Y H"), which a
    // conversion passes over too; or nothing with the stop set.
    bool skipped = false;
    const auto read = [&](QStringView line) -> std::optional<PlanePoint> {
        skipped = false;
        const Outcome<PointFields> f = RadStr1(line, namesIn, settings.decimal, 3);
        if (!f.ok()) {
            result.stop = ConversionStop{lines.lineNo(), f.error()};
            return std::nullopt;
        }
        if (f->count == 0) {
            skipped = true;
            return std::nullopt;
        }
        return PlanePoint{f->numbers[0], f->count >= 2 ? f->numbers[1] : 0, f->name.toString()};
    };

    while (!lines.atEnd()) {
        // The start of a traverse: its first point.
        QStringView line = lines.next();
        if (line.isEmpty()) {
            out += kCrLf;
            continue;
        }
        std::optional<PlanePoint> p1 = read(line);
        if (skipped)
            continue;
        if (!p1)
            break;
        const PlanePoint first = *p1;
        bool closing = false;
        while (!closing && !lines.atEnd()) {
            line = lines.next();
            std::optional<PlanePoint> p2 = line.isEmpty() ? std::optional(first) : read(line);
            if (!line.isEmpty() && skipped)
                continue;
            if (!p2)
                break;
            closing = line.isEmpty();

            const geodesy::Bearing bearing = geodesy::InverseProblem(p1->x, p1->y, p2->x, p2->y);
            if (!std::isfinite(bearing.angle) || !std::isfinite(bearing.distance)) {
                result.stop = ConversionStop{lines.lineNo(), QStringLiteral("расстояние не является конечным числом")};
                break;
            }
            if (namesOut) {
                out += p1->name;
                out += u'-';
                out += p2->name;
                out += u'\t';
            }
            AppendDirection(out, bearing.angle, settings.decimal);
            out += u'\t';
            AppendByPattern(out, bearing.distance, kDistance, settings.decimal);
            out += kCrLf;
            ++result.points;
            p1 = p2;
        }
        if (result.stop)
            break;
        if (closing)
            out += kCrLf;
    }
    result.output = out.take();
    return result;
}

} // namespace kvadrel
