#include "formats/ozi_reader.h"

#include "engine/coord_system.h"
#include "formats/waypoint_writer.h"
#include "text/line_source.h"
#include "text/quoted.h"

#include <array>
#include <cmath>

namespace kvadrel::reader_parts {

namespace {

// Parts of a metre a height read in feet is kept to: a thousandth of a foot
// (the most a file gives) is 0.3 mm, and the product's last digits
// (492.126 ft is 150.0000048 m) would only claim what the file never held.
constexpr double kFootHeightSteps = 1e4; // per metre, tenths of a millimetre

// A height in metres from the file's unit (`scale` metres each).
double InMetres(double value, double scale)
{
    if (scale == 1)
        return value;
    return std::round(value * scale * kFootHeightSteps) / kFootHeightSteps;
}

// Where a file's points are: the lines before them, and the fields of a
// point's record (from 0; -1: the format has none).
struct OziLayout
{
    QStringView lead;    // the first line up to its version
    int headerLines = 0; // from the first line on
    int name = -1;
    int lat = 0;
    int lon = 0;
    int height = -1;     // feet, unless the track's header says metres
    bool route = false;  // route records "R,…" begin each route, "W,…" are its points
    bool heightUnit = false; // the third line may say "Altitude is in Meters"
};

// Waypoints: number, name, latitude, longitude, …, altitude (15th field).
constexpr OziLayout kWaypoints{kOziWaypointsLead, 4, 1, 2, 3, 14, false, false};
// Track points: latitude, longitude, segment flag, altitude, dates.
constexpr OziLayout kTrack{kOziTrackLead, 6, -1, 0, 1, 3, false, true};
// Route points: "W", route, place, number, name, latitude, longitude, ….
constexpr OziLayout kRoute{kOziRouteLead, 4, 4, 5, 6, -1, true, false};

const OziLayout &LayoutOf(PointFileFormat format)
{
    return format == PointFileFormat::OziTrack ? kTrack : format == PointFileFormat::OziRoute ? kRoute : kWaypoints;
}

// The fields of a record up to the last a point needs; `count` all of them.
constexpr int kFieldsLookedAt = 16;
struct Fields
{
    std::array<QStringView, kFieldsLookedAt> at;
    qsizetype count = 0;
};

Fields SplitFields(QStringView line)
{
    Fields fields;
    qsizetype from = 0;
    for (;;) {
        const qsizetype comma = line.indexOf(u',', from);
        const qsizetype end = comma < 0 ? line.size() : comma;
        if (fields.count < kFieldsLookedAt)
            fields.at[std::size_t(fields.count)] = line.sliced(from, end - from);
        ++fields.count;
        if (comma < 0)
            return fields;
        from = comma + 1;
    }
}

// The factor a track's heights take to metres, from its third line, or
// empty when the line names a unit unknown.
std::optional<double> HeightScale(QStringView line)
{
    constexpr QStringView lead = u"Altitude is in ";
    const QStringView text = line.trimmed();
    if (!text.startsWith(lead, Qt::CaseInsensitive))
        return kMetresPerFoot; // the format's own unit
    const QStringView unit = text.sliced(lead.size());
    if (unit.startsWith(u"Feet", Qt::CaseInsensitive))
        return kMetresPerFoot;
    if (unit.startsWith(u"Meter", Qt::CaseInsensitive) || unit.startsWith(u"Metre", Qt::CaseInsensitive))
        return 1.0;
    return std::nullopt;
}

class OziPoints final : public FormatReader
{
public:
    OziPoints(PointFileFormat format, PointSink &sink) : FormatReader(sink), layout_(LayoutOf(format)) {}

    void feed(QByteArrayView bytes, QString &out) override
    {
        text_.resize(0);
        fileText_.feed(bytes, text_);
        take(text_, out);
    }

    void finish(QString &out) override
    {
        text_.resize(0);
        fileText_.finish(text_);
        take(text_, out);
        if (!sink_.failed() && !lineOpen_.isEmpty())
            line(lineOpen_, out);
        if (sink_.failed())
            return;
        if (firstLine_ == 0)
            sink_.fail(lineNo_, NotTheFile());
        else if (!system_)
            sink_.fail(firstLine_ + 1, QStringLiteral("нет строки датума"));
    }

    std::optional<int> namedSystem() const noexcept override { return system_; }
    bool systemSettled() const noexcept override { return system_.has_value(); }
    qint64 currentLine() const noexcept override { return lineNo_; }

private:
    QString NotTheFile() const
    {
        return QStringLiteral("первая строка не начинается с %1").arg(Quoted(layout_.lead));
    }

    // The whole lines of the text, and the start of the next one kept.
    void take(QStringView text, QString &out)
    {
        qsizetype pos = 0;
        while (!sink_.failed() && pos < text.size()) {
            if (afterCr_) {
                afterCr_ = false;
                if (text[pos] == u'\n') {
                    ++pos;
                    continue;
                }
            }
            const qsizetype end = FindLineEnd(text, pos);
            const QStringView part = text.sliced(pos, (end < 0 ? text.size() : end) - pos);
            if (lineOpen_.size() + part.size() > kLongestPart) {
                sink_.fail(lineNo_, QStringLiteral("строка длиннее %1 знаков").arg(kLongestPart));
                return;
            }
            if (end < 0) {
                lineOpen_ += part;
                return;
            }
            afterCr_ = text[end] == u'\r';
            pos = end + 1;
            if (lineOpen_.isEmpty()) {
                line(part, out);
            } else {
                lineOpen_ += part;
                line(lineOpen_, out);
                lineOpen_.resize(0);
            }
            ++lineNo_;
        }
    }

    void line(QStringView text, QString &out)
    {
        if (firstLine_ == 0) {
            if (text.trimmed().isEmpty()) // blank lines before the file's first
                return;
            if (!text.trimmed().startsWith(layout_.lead)) {
                sink_.fail(lineNo_, NotTheFile());
                return;
            }
            firstLine_ = lineNo_;
            return;
        }
        const qint64 at = lineNo_ - firstLine_; // 1: the datum line
        if (at == 1)
            datum(text);
        else if (at == 2 && layout_.heightUnit)
            heightUnit(text);
        else if (at >= layout_.headerLines && !text.trimmed().isEmpty())
            record(text, out);
    }

    void datum(QStringView text)
    {
        system_ = OziDatumSystem(text);
        if (!system_)
            sink_.fail(lineNo_, QStringLiteral("датум %1 не читается: только %2 и %3")
                                    .arg(Quoted(text.trimmed()), Quoted(u"WGS 84"), Quoted(u"Pulkovo 1942")));
    }

    void heightUnit(QStringView text)
    {
        if (const std::optional<double> scale = HeightScale(text))
            heightScale_ = *scale;
        else
            sink_.fail(lineNo_, QStringLiteral("высота в неизвестных единицах: %1").arg(Quoted(text.trimmed())));
    }

    // A number of the record, or the fault at its line.
    std::optional<double> number(QStringView field, QStringView what)
    {
        const QStringView text = field.trimmed();
        if (text.isEmpty()) {
            sink_.fail(lineNo_, QStringLiteral("нет числа в поле %1").arg(what));
            return std::nullopt;
        }
        const std::optional<double> read = ReadFileNumber(text, false);
        if (!read)
            sink_.fail(lineNo_, QStringLiteral("%1 в поле %2 не является числом").arg(Quoted(text), what));
        return read;
    }

    void record(QStringView text, QString &out)
    {
        const Fields fields = SplitFields(text);
        if (layout_.route) {
            const QStringView kind = fields.at[0].trimmed();
            if (kind == u"R")
                return; // a route's own record: its name, description and colour
            if (kind != u"W") {
                sink_.fail(lineNo_, QStringLiteral("запись маршрута начинается не с R или W: %1").arg(Quoted(text.trimmed())));
                return;
            }
        }
        const int needed = std::max(layout_.lat, layout_.lon) + 1;
        if (fields.count < needed) {
            sink_.fail(lineNo_, QStringLiteral("в записи меньше %1 полей").arg(needed));
            return;
        }
        const std::optional<double> lat = number(fields.at[std::size_t(layout_.lat)], u"широты");
        if (!lat)
            return;
        const std::optional<double> lon = number(fields.at[std::size_t(layout_.lon)], u"долготы");
        if (!lon)
            return;
        double height = 0; // none given
        if (layout_.height >= 0 && fields.count > layout_.height
            && !fields.at[std::size_t(layout_.height)].trimmed().isEmpty()) {
            const std::optional<double> feet = number(fields.at[std::size_t(layout_.height)], u"высоты");
            if (!feet)
                return;
            height = *feet == kOziNoAltitude ? 0 : InMetres(*feet, heightScale_);
        }
        const QString name = layout_.name >= 0 ? OziName(fields.at[std::size_t(layout_.name)]) : QString();
        sink_.addGeodetic(name, *lat, *lon, height, lineNo_, out);
    }

    const OziLayout &layout_;
    FileText fileText_;
    QString text_;     // decoded, reused from piece to piece
    QString lineOpen_; // the start of a line that has not ended yet
    bool afterCr_ = false;
    qint64 lineNo_ = 1;
    qint64 firstLine_ = 0; // where the file's first line is; 0: not yet read
    std::optional<int> system_;
    double heightScale_ = kMetresPerFoot;
};

} // namespace

std::optional<PointFileFormat> OziFormatOfFirstLine(QStringView line)
{
    const QStringView text = line.trimmed();
    if (text.startsWith(kOziWaypointsLead))
        return PointFileFormat::OziWaypoints;
    if (text.startsWith(kOziTrackLead))
        return PointFileFormat::OziTrack;
    if (text.startsWith(kOziRouteLead))
        return PointFileFormat::OziRoute;
    return std::nullopt;
}

std::optional<int> OziDatumSystem(QStringView line)
{
    const QStringView datum = line.trimmed();
    if (datum == u"WGS 84")
        return kWgs84Position;
    if (datum == u"Pulkovo 1942" || datum == u"Pulkovo 1942 (1)" || datum == u"Pulkovo 1942 (2)")
        return kKrassovskyPosition;
    return std::nullopt;
}

QString OziName(QStringView field)
{
    QString name = field.trimmed().toString();
    for (qsizetype i = 1; i < name.size(); ++i) {
        const QChar before = name[i - 1];
        if (name[i] == kOziCommaStandIn && (before.isLower() || before.isDigit()))
            name[i] = u',';
    }
    return name;
}

std::unique_ptr<FormatReader> MakeOziReader(PointFileFormat format, PointSink &sink)
{
    return std::make_unique<OziPoints>(format, sink);
}

} // namespace kvadrel::reader_parts
