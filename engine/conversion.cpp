#include "engine/conversion.h"

#include "engine/chain.h"
#include "engine/grid_input.h"
#include "engine/number_format.h"
#include "engine/text_buffer.h"
#include "geodesy/angles.h"
#include "geodesy/zones.h"
#include "text/angle_readers.h"
#include "text/line_reader.h"
#include "text/line_source.h"
#include "text/quoted.h"

#include <algorithm>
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

// The central meridian of a grid system, degrees; empty for a geodetic or
// empty record. A 1942 zone's meridian is its number's, as the chain takes it.
std::optional<double> CentralMeridian(const CoordSystem &system)
{
    switch (system.ProjType) {
    case ProjType::Sk42Zone:
        return geodesy::ZoneMeridian(system.Zone);
    case ProjType::LocalZone:
    case ProjType::TmZone:
        return system.CMeridian / geodesy::kSecondsPerDegree;
    default:
        return std::nullopt;
    }
}

// Why a run cannot start with these systems and layout, or empty: the
// writer's problems that outrank the input's come first; geocentric points
// need all three numbers.
QString SystemsProblem(const ConversionSettings &s, const ChainSystems &systems, const WriterProblem &writer)
{
    if (writer.beforeInput && !writer.reason.isEmpty())
        return writer.reason;
    if (systems.source.ProjType == ProjType::Geocentric && s.layoutIn == Layout::XY)
        return QStringLiteral("у геоцентрических координат %1 три числа: X, Y и Z, а выбрано расположение без Z")
            .arg(Quoted(TrimBlanks(SystemItemText(s.source, s.users))));
    return writer.reason;
}

} // namespace

struct ConversionRun::State
{
    State(const ConversionSettings &s, Prompter &p, qint64 linesBefore, qint64 pointsBefore, bool piece);

    void startLine(QStringView line);
    void ashtechBlock();
    void refuse(const AngleFailure &failure); // a line of angles that cannot be rewritten
    void point(QStringView line);
    void take(const PointFields &fields); // the point of a line read
    void sketch(QStringView name, const ChainPoint &point, const ChainPoint &converted); // with recordSketch
    void stop(QString reason);

    const ConversionSettings settings;
    Prompter &prompter;
    ConversionResult result;
    TextBuffer out;

    const int maxNumbers;
    const ChainSystems systems;
    const ChainSystems toKrassovsky;            // for the sketch
    const std::optional<double> sourceMeridian; // degrees, of a grid source
    const bool geodeticIn;
    GridInputCheck gridCheck;
    // A header (unless the run converts a piece), one record a point, a
    // footer at the end.
    const std::unique_ptr<PointWriter> writer;
    const bool keepsLines;
    QString fileProblem; // why the points cannot be written: the run stops at once
    bool wroteHeader = false;

    bool nameFirst;    // a report block sets it for the rest of the run
    QString expanded;  // a line whose tabs were turned into blanks
    QString rewritten; // a line of angles rewritten into packed DMS, the buffer of the rewrites
    qint64 lineNo;     // lines read
    qint64 pointLine = 0; // where the current point begins
    QStringView pointText; // that line as read, for the questions about its point; valid while it is read
    bool stopped = false;

    // An Ashtech block of four lines: the point line and the longitude line
    // up to their closing quotes, the height line whole, one line dropped.
    enum class Block { None, Longitude, Height, Dropped };
    Block block = Block::None;
    QString record;
};

ConversionRun::State::State(const ConversionSettings &s, Prompter &p, qint64 linesBefore, qint64 pointsBefore,
                            bool piece)
    : settings(s),
      prompter(p),
      maxNumbers(s.layoutIn == Layout::XY ? 2 : 3),
      systems(ChainBetween(s.source, s.target, s.users, s.anglesIn == AnglesIn::Degrees, s.datum, s.gostDatum)),
      toKrassovsky(ChainBetween(s.source, kKrassovskyPosition, s.users, s.anglesIn == AnglesIn::Degrees, s.datum,
                                s.gostDatum)),
      sourceMeridian(CentralMeridian(systems.source)),
      geodeticIn(IsGeodetic(systems.source)),
      gridCheck({systems.source, s.source, SystemItemText(s.source, s.users), SystemItemCount(s.users),
                 s.xyIn == XYNotation::Short}),
      writer(MakePointWriter(s, systems.target)),
      keepsLines(writer->keepsLines()),
      nameFirst(s.layoutIn == Layout::NameXYH),
      lineNo(linesBefore)
{
    result.points = pointsBefore;
    fileProblem = SystemsProblem(s, systems, writer->problem());
    if (fileProblem.isEmpty() && !piece) {
        writer->header(out);
        wroteHeader = true;
    }
}

void ConversionRun::State::stop(QString reason)
{
    result.stop = ConversionStop{pointLine, std::move(reason)};
    stopped = true;
}

void ConversionRun::State::startLine(QStringView line)
{
    pointLine = lineNo;
    pointText = line;
    if (!fileProblem.isEmpty())
        return stop(fileProblem);
    if (keepsLines && lineNo >= 2) // a file takes records only, not a line for every line read
        out += kCrLf;
    if (IsBlankOrTabs(line))
        return;
    if (geodeticIn && settings.anglesIn == AnglesIn::Dms) {
        // Most lines read at once, TABs and all; the rest are rewritten, below.
        if (const std::optional<PointFields> fields = ReadDmsPoint(line, nameFirst, settings.decimal, maxNumbers))
            return take(*fields);
    }
    // A TAB is two blanks: written straight into a buffer the run keeps,
    // with room for every character from the first TAB on being one.
    if (const qsizetype tab = std::find(line.begin(), line.end(), u'\t') - line.begin(); tab < line.size()) {
        expanded.resize(tab + 2 * (line.size() - tab));
        QChar *to = std::copy(line.begin(), line.begin() + tab, expanded.data());
        for (const QChar c : line.sliced(tab)) {
            *to++ = c == u'\t' ? QChar(u' ') : c;
            if (c == u'\t')
                *to++ = u' ';
        }
        expanded.resize(to - expanded.constData());
        line = expanded;
    }
    if (geodeticIn && (settings.anglesIn == AnglesIn::Dms || settings.anglesIn == AnglesIn::Trimble)) {
        // Into a buffer the run keeps: no allocation per line.
        const RewrittenView r = RadStr3(line, nameFirst, settings.decimal, settings.anglesIn == AnglesIn::Trimble, rewritten);
        if (!r.ok())
            return refuse(r.error());
        point(r.value());
    } else if (geodeticIn && settings.anglesIn == AnglesIn::Ashtech) {
        record.resize(0);
        record += UpToQuote(line);
        block = Block::Longitude;
    } else {
        point(line);
    }
}

void ConversionRun::State::ashtechBlock()
{
    const RewrittenView r = ReadAsh(record, settings.decimal, rewritten);
    if (!r.ok())
        return refuse(r.error());
    nameFirst = true;
    point(r.value());
}

void ConversionRun::State::refuse(const AngleFailure &failure)
{
    if (!failure.invalidValue)
        return stop(failure.reason);
    prompter.warn(kWarningTitle.toString(), kInvalidValue.toString());
    stop(kInvalidValue.toString() + QStringLiteral(": ") + failure.reason);
}

void ConversionRun::State::point(QStringView line)
{
    const Outcome<PointFields> fields = RadStr1(line, nameFirst, settings.decimal, maxNumbers);
    if (!fields.ok())
        return stop(fields.error());
    take(fields.value());
}

void ConversionRun::State::take(const PointFields &fields)
{
    // A line without a name gives a point without one: once names come
    // first they do so to the end of the run.
    const QStringView name = nameFirst ? fields.name : QStringView();
    ChainPoint point;
    if (fields.count >= 1)
        point.x = fields.numbers[0];
    if (fields.count >= 2)
        point.y = fields.numbers[1];
    if (fields.count >= 3)
        point.h = fields.numbers[2];
    if (point.x == 0 && point.y == 0 && !settings.pointFileLines)
        return;
    // Z of geocentric coordinates is no height to leave out.
    if (systems.source.ProjType == ProjType::Geocentric && fields.count < 3)
        return stop(QStringLiteral("у точки нет Z: геоцентрические координаты — три числа X, Y и Z"));
    if (geodeticIn) {
        if (const QString off = OffTheGlobe(point, settings); !off.isEmpty())
            return stop(off);
    } else {
        const GridInputResult checked = gridCheck.check(point.x, point.y, prompter, {pointLine, pointText});
        if (!checked.ok())
            return stop(checked.error());
        point.x = checked->x;
        point.y = checked->y;
    }

    const Outcome<ChainPoint> converted = ConvertPoint(point, systems);
    if (!converted.ok())
        return stop(converted.error());
    const ChainPoint &to = converted.value();
    const double height = systems.heightFromChain ? to.h : point.h;
    // Numbers outside every method's domain (X = 1e300, a latitude of
    // 90° into a projection) give no point at all rather than "nan".
    if (!std::isfinite(to.x) || !std::isfinite(to.y) || !std::isfinite(height))
        return stop(QStringLiteral("точка вне области пересчёта: результат не является конечным числом"));

    if (settings.recordPointLines)
        result.pointLines.append(pointLine);
    if (settings.recordSketch)
        sketch(name, point, to);
    if (const QString why = writer->point(out, {result.points, name, to.x, to.y, height}); !why.isEmpty())
        return stop(why);
    ++result.points;
}

void ConversionRun::State::sketch(QStringView name, const ChainPoint &point, const ChainPoint &converted)
{
    if (result.sketch.size() >= kSketchCapacity)
        return;
    // The same chain into "BLH(Kras)", which gives packed DMS, unless the
    // run went there already; a point the run converted but this chain
    // cannot place is left out of the sketch.
    const Outcome<ChainPoint> k = systems.targetPosition == kKrassovskyPosition
        ? Outcome<ChainPoint>(converted)
        : ConvertPoint(point, toKrassovsky);
    if (!k.ok())
        return;
    SketchPoint p{name.toString(), PackedDmsToDeg(k->x), PackedDmsToDeg(k->y), pointLine, std::nullopt};
    if (!std::isfinite(p.latitude) || !std::isfinite(p.longitude))
        return;
    if (sourceMeridian) {
        const double off = std::abs(std::remainder(p.longitude - *sourceMeridian, 360.0));
        if (off > kSketchMeridianReach)
            p.offMeridian = off;
    }
    result.sketch.append(std::move(p));
}

DatumShifts ShiftsOfRun(const ConversionSettings &s)
{
    const ChainSystems chain =
        ChainBetween(s.source, s.target, s.users, s.anglesIn == AnglesIn::Degrees, s.datum, s.gostDatum);
    if (chain.source.Datum == chain.target.Datum)
        return DatumShifts::None;
    return chain.throughPz90 ? DatumShifts::Gost : DatumShifts::Chosen;
}

ConversionRun::ConversionRun(const ConversionSettings &settings, Prompter &prompter, qint64 linesBefore,
                             qint64 pointsBefore, bool piece)
    : s_(std::make_unique<State>(settings, prompter, linesBefore, pointsBefore, piece))
{
}

ConversionRun::~ConversionRun() = default;

void ConversionRun::addLine(QStringView line)
{
    State &s = *s_;
    if (s.stopped)
        return;
    line = TrimBlanks(line);
    ++s.lineNo;
    switch (s.block) {
    case State::Block::None:
        s.startLine(line);
        break;
    case State::Block::Longitude:
        s.record += UpToQuote(line);
        s.block = State::Block::Height;
        break;
    case State::Block::Height:
        s.record += line;
        s.record += u"  ";
        s.block = State::Block::Dropped;
        s.ashtechBlock();
        break;
    case State::Block::Dropped:
        s.block = State::Block::None;
        break;
    }
}

void ConversionRun::takeOver(qint64 lines, const ConversionResult &piece)
{
    State &s = *s_;
    s.lineNo += lines;
    s.result.points += piece.points;
    for (qsizetype i = 0; i < piece.sketch.size() && s.result.sketch.size() < kSketchCapacity; ++i)
        s.result.sketch.append(piece.sketch[i]);
    if (piece.stop) {
        s.result.stop = piece.stop;
        s.stopped = true;
    }
}

void ConversionRun::finish()
{
    State &s = *s_;
    // One line past the end reads as empty: only the dropped line may be missing.
    if (!s.stopped && (s.block == State::Block::Longitude || s.block == State::Block::Height))
        s.stop(QStringLiteral("блок Ashtech оборван в конце текста"));
    s.block = State::Block::None;
    // A run that stopped early still closes its file: the points before the
    // stop make a file every reader takes.
    if (s.wroteHeader) {
        s.writer->footer(s.out);
        s.wroteHeader = false;
    }
}

bool ConversionRun::stopped() const noexcept { return s_->stopped; }

qint64 ConversionRun::points() const noexcept { return s_->result.points; }

qint64 ConversionRun::linesRead() const noexcept { return s_->lineNo; }

void ConversionRun::reserveOutput(qsizetype characters) { s_->out.reserve(s_->out.size() + characters); }

QString ConversionRun::takeOutput() { return s_->out.take(); }

void ConversionRun::clearOutput() { s_->out.clear(); }

QStringView ConversionRun::output() const noexcept { return s_->out.view(); }

ConversionResult ConversionRun::result()
{
    State &s = *s_;
    s.result.output = s.out.take();
    s.result.carry = s.writer->carry(s.settings.carry);
    return std::move(s.result);
}

ConversionResult RunConversion(QStringView input, const ConversionSettings &settings, Prompter &prompter)
{
    ConversionRun run(settings, prompter);
    run.reserveOutput(input.size() + input.size() / 4);
    for (TextLines lines(input); !lines.atEnd() && !run.stopped();)
        run.addLine(lines.next());
    run.finish();
    return run.result();
}

} // namespace kvadrel
