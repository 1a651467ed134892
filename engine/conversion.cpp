#include "engine/conversion.h"

#include "engine/chain.h"
#include "engine/grid_input.h"
#include "engine/text_buffer.h"
#include "engine/writers.h"
#include "text/line_reader.h"
#include "text/numbers.h"

namespace kvadrel {

namespace {

constexpr QStringView kCrLf = u"\r\n";

bool IsGeodetic(const CoordSystem &system) { return system.ProjType == ProjType::Geodetic; }

// The geodetic input notations whose readers are still to come.
bool NeedsLineRewrite(AnglesIn notation)
{
    return notation == AnglesIn::Dms || notation == AnglesIn::Trimble
        || notation == AnglesIn::Ashtech;
}

} // namespace

ConversionResult RunConversion(QStringView input, const ConversionSettings &settings,
                               Prompter &prompter)
{
    ConversionResult result;
    TextBuffer out;

    const bool nameFirst = settings.layoutIn == Layout::NameXYH;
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

    QString name;
    QString expanded; // a line whose tabs were turned into blanks
    qsizetype pos = 0;
    qint64 lineNo = 0;
    const auto stop = [&](QString reason) {
        result.stop = ConversionStop{lineNo, std::move(reason)};
        result.output = out.take();
        return std::move(result);
    };

    while (pos < textEnd) {
        if (lineNo >= 1)
            out += kCrLf;
        const LineTaken taken = ReadStr(text, pos);
        pos = taken.next > text.size() ? textEnd : taken.next;
        ++lineNo;

        QStringView line = taken.line;
        if (IsBlankOrTabs(line))
            continue;
        if (line.contains(u'\t')) {
            expanded = line.toString();
            expanded.replace(u'\t', QStringLiteral("  "));
            line = expanded;
        }

        if (geodeticIn && NeedsLineRewrite(settings.anglesIn))
            return stop(QStringLiteral("чтение широты и долготы в этой записи ещё не реализовано"));

        const Outcome<PointFields> fields = RadStr1(line, nameFirst, settings.decimal, maxNumbers);
        if (!fields.ok())
            return stop(fields.error());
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

        if (!geodeticIn) {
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

        if (geodeticOut && settings.anglesOut == AnglesOut::Ozi)
            return stop(QStringLiteral("вывод в формате OziExplorer ещё не реализован"));
        if (geodeticOut)
            AppendGeodeticPoint(out, name, to.x, to.y, format);
        else
            AppendGridPoint(out, name, to.x, to.y, systems.target, format);
        if (heightOut)
            AppendHeight(out, height, settings.decimal);
        if (!extraLines)
            return stop(QStringLiteral("число пустых строк «%1» не является числом")
                            .arg(settings.extraLines));
        for (qint64 i = 0; i < qint64(*extraLines); ++i)
            out += kCrLf;
        ++result.points;
    }
    result.output = out.take();
    return result;
}

} // namespace kvadrel
