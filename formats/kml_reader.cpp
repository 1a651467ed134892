#include "formats/kml_reader.h"

#include "formats/xml_reading.h"
#include "text/quoted.h"

#include <array>
#include <vector>

namespace kvadrel::reader_parts {

namespace {

// KML: the Point geometries of placemarks, those in a MultiGeometry too, all
// named as their placemark; its name may follow them, so they wait for its
// end. A placemark of no Point is counted as passed over.
class KmlPoints final : public XmlPoints
{
public:
    using XmlPoints::XmlPoints;

private:
    struct Position
    {
        double lon = 0;
        double lat = 0;
        double h = 0;
        qint64 line = 0;
    };

    void startElement(QString &) override
    {
        const QStringView name = xml_.name();
        if (placemarkDepth_ == 0) {
            if (name == u"Placemark") {
                placemarkDepth_ = depth_;
                hasName_ = false;
                name_.text.resize(0);
                positions_.clear();
            }
            return;
        }
        if (name == u"name" && depth_ == placemarkDepth_ + 1 && !hasName_) {
            hasName_ = true;
            field_ = &name_;
            field_->start(line(), depth_, xml_.name());
        } else if (name == u"Point" && pointDepth_ == 0) {
            pointDepth_ = depth_;
            pointLine_ = line();
            hasCoordinates_ = false;
        } else if (name == u"coordinates" && pointDepth_ != 0 && depth_ == pointDepth_ + 1 && !hasCoordinates_) {
            hasCoordinates_ = true;
            field_ = &coordinates_;
            field_->start(line(), depth_, xml_.name());
        }
    }

    void endElement(QString &out) override
    {
        if (const ElementText *ended = endField()) {
            if (ended == &coordinates_)
                takeCoordinates();
        } else if (pointDepth_ != 0 && depth_ == pointDepth_) {
            pointDepth_ = 0;
            if (!hasCoordinates_)
                sink_.fail(pointLine_, QStringLiteral("у точки Point нет элемента coordinates"));
        } else if (placemarkDepth_ != 0 && depth_ == placemarkDepth_) {
            placemarkDepth_ = 0;
            // A line, an area or a track (LineString, LinearRing, Polygon,
            // gx:Track, gx:MultiTrack) is no point to convert.
            if (positions_.empty())
                sink_.skip();
            for (const Position &p : positions_) {
                if (!sink_.addGeodetic(name_.text, p.lat, p.lon, p.h, p.line, out))
                    return;
            }
            positions_.clear();
        }
    }

    // "lon,lat[,alt]", the first of the tuples when there are more.
    void takeCoordinates()
    {
        const qint64 at = coordinates_.textLine();
        QString tuple = coordinates_.text.simplified();
        tuple.replace(QStringLiteral(", "), QStringLiteral(","));
        tuple.replace(QStringLiteral(" ,"), QStringLiteral(","));
        if (const qsizetype space = tuple.indexOf(u' '); space >= 0)
            tuple.truncate(space); // the first tuple
        if (tuple.isEmpty()) {
            sink_.fail(at, QStringLiteral("пустой элемент coordinates"));
            return;
        }
        const QList<QStringView> parts = QStringView(tuple).split(u',');
        if (parts.size() < 2 || parts.size() > 3) {
            sink_.fail(at, QStringLiteral("координаты %1 не в виде «долгота,широта[,высота]»").arg(Quoted(tuple)));
            return;
        }
        std::array<double, 3> v{};
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const std::optional<double> read = ReadFileNumber(parts[i], false);
            if (!read) {
                sink_.fail(at, QStringLiteral("%1 в coordinates не является числом").arg(Quoted(parts[i])));
                return;
            }
            v[i] = *read;
        }
        positions_.push_back({v[0], v[1], v[2], at});
    }

    qint64 placemarkDepth_ = 0; // 0 outside a placemark
    ElementText name_;
    bool hasName_ = false;
    qint64 pointDepth_ = 0;     // 0 outside a Point
    qint64 pointLine_ = 0;
    bool hasCoordinates_ = false;
    ElementText coordinates_;
    std::vector<Position> positions_; // the placemark's, until its end
};

} // namespace

std::unique_ptr<FormatReader> MakeKmlReader(PointSink &sink)
{
    return std::make_unique<KmlPoints>(sink);
}

} // namespace kvadrel::reader_parts
