#include "engine/conversion.h"

#include "engine/chain.h"
#include "engine/grid_input.h"
#include "engine/number_format.h"
#include "engine/text_buffer.h"
#include "engine/writers.h"
#include "engine/waypoints.h"
#include "geodesy/angles.h"
#include "text/angle_readers.h"
#include "text/line_reader.h"
#include "text/numbers.h"
#include "text/quoted.h"

#include <cmath>

namespace kvadrel {

namespace {

constexpr QStringView kCrLf = u"\r\n";

bool IsGeodetic(const CoordSystem &system) { return system.ProjType == ProjType::Geodetic; }

constexpr QStringView kWarningTitle = u"Ай-ай-ай";
constexpr QStringView kInvalidValue = u"Встречено недопустимое значение";

// The part of a report line that enters an Ashtech record: up to and
// including the first double quote from its 8th character on.
QStringView UpToQuote(QStringView line)
{
    constexpr qsizetype kQuoteFrom = 7; // the 8th character
    const qsizetype quote = line.indexOf(u'"', kQuoteFrom);
    return quote < 0 ? QStringView() : line.first(quote + 1);
}

// Why a geodetic input point is not on the globe, or empty when it is.
QString OffTheGlobe(const ChainPoint &point, const ConversionSettings &settings)
{
    const bool degrees = settings.anglesIn == AnglesIn::Degrees;
    const double b = degrees ? point.x : PackedDmsToDeg(point.x);
    const double l = degrees ? point.y : PackedDmsToDeg(point.y);
    // In degrees whatever the notation: the packed value of 91°00'00" is
    // 91.000000000001, which is not what the user wrote.
    constexpr NumberPattern kDegreesShown = ParsePattern(u"0.######");
    if (!(std::abs(b) <= geodesy::kMaxLatitude))
        return QStringLiteral("широта %1° вне пределов ±90°").arg(Shortened(FormatByPattern(b, kDegreesShown, settings.decimal)));
    if (!(std::abs(l) <= geodesy::kMaxLongitude))
        return QStringLiteral("долгота %1° вне пределов ±360°").arg(Shortened(FormatByPattern(l, kDegreesShown, settings.decimal)));
    return {};
}

} // namespace

ConversionResult RunConversion(QStringView input, const ConversionSettings &settings,
                               Prompter &prompter)
{
    ConversionResult result;
    TextBuffer out;

    const int maxNumbers = settings.layoutIn == Layout::XY ? 2 : 3;
    const bool heightOut = settings.layoutOut != Layout::XY;
    const OutputFormat format{settings.layoutOut == Layout::NameXYH, settings.xyOut,
                              settings.anglesOut, settings.decimal};

    // The pane's text without blanks at its ends. It is read as if a blank
    // and CR LF followed, so that its last line ends like the others; that
    // tail is never written out, only counted.
    const QStringView text = TrimBlanks(input);
    constexpr qsizetype kTail = 3; // " \r\n"
    const qsizetype textEnd = text.size() + kTail;
    out.reserve(text.size() + text.size() / 4);

    const ChainSystems systems{SystemAt(settings.source, settings.users),
                               SystemAt(settings.target, settings.users),
                               settings.source,
                               settings.target,
                               settings.source == kWgs84Position || settings.target == kWgs84Position,
                               settings.anglesIn == AnglesIn::Degrees};
    const bool geodeticIn = IsGeodetic(systems.source);
    const bool geodeticOut = IsGeodetic(systems.target);

    GridInputCheck gridCheck({systems.source, settings.source,
                              SystemItemText(settings.source, settings.users),
                              SystemItemCount(settings.users), settings.xyIn == XYNotation::Short});

    const std::optional<double> extraLines = ReadNumber(settings.extraLines, settings.decimal);

    const bool waypointsOut = geodeticOut && settings.anglesOut == AnglesOut::Ozi;
    QString ozitail;
    PlacementRandom random = settings.random;
    if (waypointsOut) {
        AppendWaypointHeader(out, settings.target == kWgs84Position ? WaypointDatum::Wgs84
                                                                    : WaypointDatum::Pulkovo1942);
        ozitail = OziTail(settings.waypoints.backgroundColour);
    }

    bool nameFirst = settings.layoutIn == Layout::NameXYH; // a report block sets it for the rest of the run
    QString name;
    QString expanded;  // a line whose tabs were turned into blanks
    QString rewritten; // a line of angles rewritten into packed DMS
    qsizetype pos = 0;
    qint64 lineNo = 0;
    qint64 pointLine = 0; // where the current point begins
    bool pastEnd = false;
    const auto stop = [&](QString reason) {
        result.stop = ConversionStop{pointLine, std::move(reason)};
        result.output = out.take();
        result.random = random;
        return std::move(result);
    };
    // The next line, as the line reader gives it. One line past the end reads
    // as empty; a second one is a failure.
    const auto takeLine = [&]() -> std::optional<QStringView> {
        ++lineNo;
        if (pos >= textEnd) {
            if (pastEnd)
                return std::nullopt;
            pastEnd = true;
            return QStringView();
        }
        const LineTaken taken = ReadStr(text, pos);
        pos = taken.next > text.size() ? textEnd : taken.next;
        return taken.line;
    };

    while (pos < textEnd) {
        if (lineNo >= 1)
            out += kCrLf;
        QStringView line = *takeLine();
        pointLine = lineNo;
        if (IsBlankOrTabs(line))
            continue;
        if (line.contains(u'\t')) {
            expanded = line.toString();
            expanded.replace(u'\t', QStringLiteral("  "));
            line = expanded;
        }

        QString rewriteError;
        if (geodeticIn && (settings.anglesIn == AnglesIn::Dms || settings.anglesIn == AnglesIn::Trimble)) {
            Rewritten r = RadStr3(line, nameFirst, settings.decimal,
                                  settings.anglesIn == AnglesIn::Trimble);
            if (r.invalidValue)
                prompter.warn(kWarningTitle.toString(), kInvalidValue.toString());
            rewriteError = std::move(r.error);
            rewritten = std::move(r.line);
            line = rewritten;
        } else if (geodeticIn && settings.anglesIn == AnglesIn::Ashtech) {
            // A block of four lines: the point line and the longitude line up
            // to their closing quotes, the height line whole, one line dropped.
            QString record = UpToQuote(line).toString();
            const std::optional<QStringView> longitude = takeLine();
            const std::optional<QStringView> height = longitude ? takeLine() : std::nullopt;
            if (!height || !takeLine())
                return stop(QStringLiteral("блок Ashtech оборван в конце текста"));
            record += UpToQuote(*longitude);
            record += *height;
            record += u"  ";
            Rewritten r = ReadAsh(record, settings.decimal);
            if (r.invalidValue)
                prompter.warn(kWarningTitle.toString(), kInvalidValue.toString());
            else if (!r.error.isEmpty())
                return stop(r.error);
            rewriteError = std::move(r.error);
            rewritten = std::move(r.line);
            line = rewritten;
            nameFirst = true;
        }

        const Outcome<PointFields> fields = RadStr1(line, nameFirst, settings.decimal, maxNumbers);
        if (!fields.ok()) {
            if (!rewriteError.isEmpty())
                return stop(kInvalidValue.toString() + QStringLiteral(": ") + rewriteError);
            return stop(fields.error());
        }
        if (nameFirst) {
            name.resize(0); // keeps the buffer: no allocation per line
            name += fields->name;
        }
        ChainPoint point;
        if (fields->count >= 1)
            point.x = fields->numbers[0];
        if (fields->count >= 2)
            point.y = fields->numbers[1];
        if (fields->count >= 3)
            point.h = fields->numbers[2];
        if (point.x == 0 && point.y == 0)
            continue;
        if (geodeticIn) {
            if (const QString off = OffTheGlobe(point, settings); !off.isEmpty())
                return stop(off);
        } else {
            const GridInputResult checked = gridCheck.check(point.x, point.y, prompter);
            if (!checked.ok)
                return stop(checked.reason);
            point.x = checked.x;
            point.y = checked.y;
        }

        const Outcome<ChainPoint> converted = ConvertPoint(point, systems);
        if (!converted.ok())
            return stop(converted.error());
        const ChainPoint &to = converted.value();
        const double height = systems.usesWgs ? to.h : point.h;
        // Numbers outside every method's domain (X = 1e300, a latitude of
        // 90° into a projection) give no point at all rather than "nan".
        if (!std::isfinite(to.x) || !std::isfinite(to.y) || !std::isfinite(height))
            return stop(QStringLiteral("точка вне области пересчёта: результат не является конечным числом"));

        if (settings.recordPointLines)
            result.pointLines.append(pointLine);
        if (waypointsOut) {
            AppendWaypoint(out, result.points, name, to.x, to.y, settings.waypoints, ozitail, random);
            ++result.points;
            continue;
        }
        if (geodeticOut)
            AppendGeodeticPoint(out, name, to.x, to.y, format);
        else
            AppendGridPoint(out, name, to.x, to.y, systems.target, format);
        if (heightOut)
            AppendHeight(out, height, settings.decimal);
        if (!extraLines)
            return stop(QStringLiteral("число пустых строк ") + Quoted(settings.extraLines)
                        + QStringLiteral(" не является числом"));
        for (qint64 i = 0; i < qint64(*extraLines); ++i)
            out += kCrLf;
        ++result.points;
    }
    result.output = out.take();
    result.random = random;
    return result;
}

} // namespace kvadrel
