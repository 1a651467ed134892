#include "formats/ozi_track_writer.h"

#include "engine/number_format.h"
#include "formats/file_writer.h"
#include "text/transliteration.h"

#include <cmath>

namespace kvadrel {

namespace {

constexpr NumberPattern kFeet = ParsePattern(u"0.000");
constexpr double kFeetDecimals = 1000; // three decimals
// The next height written when one would read as "no height": a third of
// a millimetre off.
constexpr double kBesideNoAltitude = kOziNoAltitude - 1 / kFeetDecimals;

// A name as one field of one line: the line ends and other control
// characters a file name may hold become blanks.
QString OneLineName(QStringView name)
{
    QString text = name.toString();
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control)
            c = u' ';
    }
    return text;
}

QStringView WhatFile(OziLineKind kind)
{
    return kind == OziLineKind::Track ? u"трека" : u"маршрута";
}

class OziLineWriter final : public PointWriter
{
public:
    OziLineWriter(OziLineKind kind, const ConversionSettings &s, WaypointSettings waypoints)
        : kind_(kind),
          waypoints_(std::move(waypoints)),
          target_(s.target),
          extraLines_(s.extraLines),
          problem_(OziLineProblem(kind, s))
    {
    }

    WriterProblem problem() const override { return {problem_, true}; }

    void header(TextBuffer &out) override
    {
        const QString name = waypoints_.trackName.isEmpty() ? kOziDefaultTrackName.toString() : waypoints_.trackName;
        AppendOziLineHeader(out, kind_, OziDatumOf(target_), OneLineName(name));
    }

    QString point(TextBuffer &out, const WrittenPoint &p) override
    {
        // A file takes no empty lines, but a count that is no number still stops the run.
        if (!extraLines_.ok())
            return extraLines_.error();
        out += kFileLineEnd;
        const double latitude = PackedDmsToDeg(p.x);
        const double longitude = PackedDmsToDeg(p.y);
        if (kind_ == OziLineKind::Track) {
            AppendTrackPoint(out, p.number == 0, latitude, longitude, p.height);
        } else {
            const QString name = waypoints_.transliterate && !p.name.isEmpty() ? ReadChar(p.name) : p.name.toString();
            AppendRoutePoint(out, p.number + 1, name, latitude, longitude);
        }
        return {};
    }

    void footer(TextBuffer &out) override { out += kFileLineEnd; }

private:
    const OziLineKind kind_;
    const WaypointSettings waypoints_;
    const int target_;
    const Outcome<double> extraLines_;
    const QString problem_;
};

} // namespace

void AppendOziLineHeader(TextBuffer &out, OziLineKind kind, WaypointDatum datum, QStringView name)
{
    out += kind == OziLineKind::Track ? u"OziExplorer Track Point File Version 2.1" : u"OziExplorer Route File Version 1.0";
    out += kFileLineEnd;
    out += OziDatumLine(datum);
    out += kFileLineEnd;
    if (kind == OziLineKind::Track) {
        // Line width 2, red, the name, no skipping, a plain line, no fill;
        // then the point count, which readers do not need.
        out += u"Altitude is in Feet\r\n"
               u"Reserved 3\r\n"
               u"0,2,255,";
        AppendOziText(out, name);
        out += u",0,0,2,8421376\r\n"
               u"0";
        return;
    }
    // Route 1, the name, no description, red.
    out += u"Reserved 1\r\n"
           u"Reserved 2\r\n"
           u"R,1,";
    AppendOziText(out, name);
    out += u",,255";
}

void AppendFeet(TextBuffer &out, double metres)
{
    double feet = metres / kMetresPerFoot;
    if (std::nearbyint(feet * kFeetDecimals) == kOziNoAltitude * kFeetDecimals)
        feet = kBesideNoAltitude;
    AppendByPattern(out, feet, kFeet, kPoint);
}

void AppendTrackPoint(TextBuffer &out, bool first, double latitude, double longitude, double height)
{
    AppendByPattern(out, latitude, kFileDegrees, kPoint);
    out += u',';
    AppendByPattern(out, longitude, kFileDegrees, kPoint);
    out += first ? u",1," : u",0,";
    AppendFeet(out, height);
    out += u",,,";
}

void AppendRoutePoint(TextBuffer &out, qint64 number, QStringView name, double latitude, double longitude)
{
    // Route 1; the number twice (its place in the route, its own); no date;
    // the symbol, status, display format and colours waypoints have; no
    // description, pointer direction 0, the name with its symbol.
    out += u"W,1,";
    AppendInteger(out, number);
    out += u',';
    AppendInteger(out, number);
    out += u',';
    if (name.isEmpty())
        AppendInteger(out, number);
    else
        AppendOziText(out, name);
    out += u',';
    AppendByPattern(out, latitude, kFileDegrees, kPoint);
    out += u',';
    AppendByPattern(out, longitude, kFileDegrees, kPoint);
    out += u",,0,1,3,0,65535,,0,0";
}

std::unique_ptr<PointWriter> MakeOziLineWriter(OziLineKind kind, const ConversionSettings &settings,
                                               WaypointSettings waypoints)
{
    return std::make_unique<OziLineWriter>(kind, settings, std::move(waypoints));
}

QString OziLineProblem(OziLineKind kind, const ConversionSettings &settings)
{
    return OziDatumProblem(WhatFile(kind), settings);
}

} // namespace kvadrel
