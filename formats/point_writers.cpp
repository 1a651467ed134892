#include "formats/point_writers.h"

#include "engine/writers.h"
#include "formats/csv_writer.h"
#include "formats/geojson_writer.h"
#include "formats/gpx_writer.h"
#include "formats/kml_writer.h"
#include "formats/ozi_track_writer.h"
#include "text/quoted.h"

namespace kvadrel {

namespace {

std::optional<OziLineKind> OziLineKindOf(PointFileFormat format)
{
    if (format == PointFileFormat::OziTrack)
        return OziLineKind::Track;
    if (format == PointFileFormat::OziRoute)
        return OziLineKind::Route;
    return std::nullopt;
}

QString ProblemOf(PointFileFormat format, int target)
{
    if (!HoldsWgs84Only(format) || target == kWgs84Position)
        return {};
    return QStringLiteral("файл %1 хранит только широту и долготу WGS-84: выберите систему результата %2")
        .arg(FormatName(format), Quoted(u"WGS-84"));
}

class FormatWriters final : public PointWriterFactory
{
public:
    FormatWriters(PointFileFormat format, WaypointSettings waypoints, FileWriting files)
        : format_(format), waypoints_(std::move(waypoints)), files_(files)
    {
    }

    std::unique_ptr<PointWriter> make(const ConversionSettings &s, const CoordSystem &target) const override
    {
        const bool geodetic = target.ProjType == ProjType::Geodetic;
        if (const std::optional<OziLineKind> kind = OziLineKindOf(format_))
            return MakeOziLineWriter(*kind, s, waypoints_);
        if (format_ == PointFileFormat::OziWaypoints)
            return MakeWaypointWriter(s, waypoints_);
        if (format_ != PointFileFormat::Text)
            return MakeFileWriter(format_, !geodetic, {ProblemOf(format_, s.target), s.extraLines, target, s.xyOut},
                                  files_);
        if (geodetic && s.anglesOut == AnglesOut::Ozi)
            return MakeWaypointWriter(s, waypoints_);
        return MakeListWriter(s, target);
    }

    QStringView recordSeparator() const noexcept override
    {
        return format_ == PointFileFormat::GeoJson ? GeoJsonWriter::kSeparator : QStringView();
    }

    PointFileFormat format() const noexcept { return format_; }
    const WaypointSettings &waypoints() const noexcept { return waypoints_; }

private:
    const PointFileFormat format_;
    const WaypointSettings waypoints_;
    const FileWriting files_;
};

const FormatWriters *WritersOf(const ConversionSettings &settings)
{
    return dynamic_cast<const FormatWriters *>(settings.writers.get());
}

} // namespace

bool HoldsWgs84Only(PointFileFormat format) noexcept
{
    return format == PointFileFormat::Gpx || format == PointFileFormat::Kml || format == PointFileFormat::GeoJson;
}

QString FormatName(PointFileFormat format)
{
    switch (format) {
    case PointFileFormat::Gpx: return QStringLiteral("GPX");
    case PointFileFormat::Kml: return QStringLiteral("KML");
    case PointFileFormat::GeoJson: return QStringLiteral("GeoJSON");
    case PointFileFormat::Csv: return QStringLiteral("CSV");
    case PointFileFormat::OziWaypoints:
    case PointFileFormat::OziTrack:
    case PointFileFormat::OziRoute: return QStringLiteral("OziExplorer");
    case PointFileFormat::Text: break;
    }
    return QStringLiteral("text");
}

std::shared_ptr<const PointWriterFactory> PointWriters(PointFileFormat format, WaypointSettings waypoints,
                                                       FileWriting files)
{
    return std::make_shared<const FormatWriters>(format, std::move(waypoints), files);
}

PointFileFormat FormatOf(const ConversionSettings &settings)
{
    const FormatWriters *writers = WritersOf(settings);
    return writers ? writers->format() : PointFileFormat::Text;
}

WaypointSettings WaypointsOf(const ConversionSettings &settings)
{
    const FormatWriters *writers = WritersOf(settings);
    return writers ? writers->waypoints() : WaypointSettings{};
}

QString FileFormatProblem(const ConversionSettings &settings)
{
    const PointFileFormat format = FormatOf(settings);
    if (const std::optional<OziLineKind> kind = OziLineKindOf(format))
        return OziLineProblem(*kind, settings);
    if (format == PointFileFormat::OziWaypoints)
        return OziDatumProblem(u"путевых точек", settings);
    return ProblemOf(format, settings.target);
}

bool IsOziFile(PointFileFormat format) noexcept
{
    return format == PointFileFormat::OziWaypoints || format == PointFileFormat::OziTrack
        || format == PointFileFormat::OziRoute;
}

std::unique_ptr<FileWriter> MakeFileWriter(PointFileFormat format, bool grid, FileRun run, FileWriting files)
{
    switch (format) {
    case PointFileFormat::Gpx: return std::make_unique<GpxWriter>(std::move(run));
    case PointFileFormat::Kml: return std::make_unique<KmlWriter>(std::move(run));
    case PointFileFormat::GeoJson: return std::make_unique<GeoJsonWriter>(std::move(run));
    case PointFileFormat::Csv: return std::make_unique<CsvWriter>(grid, std::move(run), files.csvGrid);
    case PointFileFormat::OziWaypoints:
    case PointFileFormat::OziTrack:
    case PointFileFormat::OziRoute: // the writers of PointWriters
    case PointFileFormat::Text: break;
    }
    return nullptr;
}

} // namespace kvadrel
