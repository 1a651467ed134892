#include "ui/file_formats.h"

#include "ui/dialogs.h"

#include <QFileInfo>

namespace kvadrel::ui {

namespace {

std::optional<PointFileFormat> FormatOfSuffix(const QString &suffix)
{
    const QString s = suffix.toLower();
    if (s == u"gpx")
        return PointFileFormat::Gpx;
    if (s == u"kml")
        return PointFileFormat::Kml;
    if (s == u"geojson" || s == u"json")
        return PointFileFormat::GeoJson;
    if (s == u"csv")
        return PointFileFormat::Csv;
    if (s == u"plt")
        return PointFileFormat::OziTrack;
    if (s == u"rte")
        return PointFileFormat::OziRoute;
    if (s == u"txt" || s == u"wpt")
        return PointFileFormat::Text;
    return std::nullopt;
}

} // namespace

PointFileFormat SavedFileFormat(const QString &path, const QString &filter)
{
    if (const std::optional<PointFileFormat> named = FormatOfSuffix(QFileInfo(path).suffix()))
        return *named;
    return FormatOfSuffix(FilterSuffix(filter)).value_or(PointFileFormat::Text);
}

} // namespace kvadrel::ui
