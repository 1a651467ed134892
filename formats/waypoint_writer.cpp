#include "formats/waypoint_writer.h"

#include "engine/number_format.h"
#include "engine/settings.h"
#include "text/line_reader.h"
#include "text/numbers.h"
#include "text/quoted.h"
#include "text/transliteration.h"

#include <cmath>

namespace kvadrel {

namespace {

constexpr quint32 kRandomMultiplier = 1140671485;
constexpr quint32 kRandomIncrement = 12820163;
constexpr quint32 kRandomModulus = 1u << 24;
constexpr int kRandomPlacements = 4;


class WaypointWriter final : public PointWriter
{
public:
    WaypointWriter(const ConversionSettings &s, WaypointSettings waypoints)
        : waypoints_(std::move(waypoints)),
          tail_(OziTail(waypoints_.backgroundColour)),
          target_(s.target),
          problem_(OziDatumProblem(u"путевых точек", s))
    {
        if (s.carry)
            random_.state = quint32(*s.carry);
    }

    WriterProblem problem() const override { return {problem_, true}; }
    bool keepsLines() const noexcept override { return true; }

    void header(TextBuffer &out) override
    {
        AppendWaypointHeader(out, OziDatumOf(target_));
    }

    QString point(TextBuffer &out, const WrittenPoint &p) override
    {
        AppendWaypoint(out, p.number, p.name, p.x, p.y, waypoints_, tail_, random_);
        return {};
    }

    void footer(TextBuffer &) override {}

    WriterCarry carry(const WriterCarry &) const override { return random_.state; }

private:
    const WaypointSettings waypoints_;
    const QString tail_;
    const int target_;
    const QString problem_;
    PlacementRandom random_;
};

} // namespace

std::unique_ptr<PointWriter> MakeWaypointWriter(const ConversionSettings &settings, WaypointSettings waypoints)
{
    return std::make_unique<WaypointWriter>(settings, std::move(waypoints));
}

double PlacementRandom::next() noexcept
{
    state = (state * kRandomMultiplier + kRandomIncrement) % kRandomModulus;
    return double(state) / kRandomModulus;
}

void AppendWaypointHeader(TextBuffer &out, WaypointDatum datum)
{
    out += u"OziExplorer Waypoint File Version 1.1\r\n";
    out += OziDatumLine(datum);
    out += u"\r\n"
           u"Reserved 2\r\n"
           u"garmin16\r\n";
}

QStringView OziDatumLine(WaypointDatum datum) noexcept
{
    return datum == WaypointDatum::Wgs84 ? u"WGS 84" : u"Pulkovo 1942 (1)";
}

WaypointDatum OziDatumOf(int target) noexcept
{
    return target == kKrassovskyPosition ? WaypointDatum::Pulkovo1942 : WaypointDatum::Wgs84;
}

QString OziDatumProblem(QStringView what, const ConversionSettings &s)
{
    if (s.target == kWgs84Position || s.target == kKrassovskyPosition)
        return {};
    return QStringLiteral("файл %1 OziExplorer пишется в %2 или %3, а не в %4")
        .arg(what, Quoted(u"WGS-84"), Quoted(u"BLH(Kras)"), Quoted(TrimBlanks(SystemItemText(s.target, s.users))));
}

void AppendOziText(TextBuffer &out, QStringView text)
{
    char16_t *p = out.room(text.size());
    for (const QChar c : text)
        *p++ = c == u',' ? kOziCommaStandIn.unicode() : c.unicode();
    out.commit(p);
}

QString OziTail(qint32 backgroundColour)
{
    return QStringLiteral(",37861.77282,  0, 1, 3,         0,     %1,           ,").arg(backgroundColour);
}

int LabelPlacement(int mode, qint64 pointCount, PlacementRandom &random)
{
    switch (mode) {
    case int(LabelMode::BelowAbove):
        return int(pointCount % 2);
    case int(LabelMode::RightLeft):
        return 2 + int(pointCount % 2);
    case int(LabelMode::Cycle):
        return int(pointCount % 4);
    case int(LabelMode::Random):
        // Rounded half to even: 0 to 3 each a quarter of the time.
        return int(std::nearbyint(random.next() * kRandomPlacements + 0.5)) - 1;
    default: // the four fixed placements, or a typed text
        return mode;
    }
}

void AppendWaypoint(TextBuffer &out, qint64 pointCount, QStringView name, double latitude,
                    double longitude, const WaypointSettings &settings, QStringView tail,
                    PlacementRandom &random)
{
    const int placement = LabelPlacement(settings.placement, pointCount, random);
    AppendInteger(out, pointCount + 1);
    out += u',';
    if (name.isEmpty())
        AppendInteger(out, pointCount + 1);
    else if (settings.transliterate)
        AppendOziText(out, ReadChar(name));
    else
        AppendOziText(out, name);
    out += u"     ,  ";
    AppendByPattern(out, PackedDmsToDeg(latitude), patterns::kWaypointAngle, kPoint);
    out += u" , ";
    AppendByPattern(out, PackedDmsToDeg(longitude), patterns::kWaypointAngle, kPoint);
    out += u' ';
    out += tail;
    AppendInteger(out, placement);
    out += u", 0,    0,   -777, ";
    AppendOziText(out, settings.fontSize);
    out += u", 0,17";
}

} // namespace kvadrel
