#include "formats/gpx_reader.h"

#include "formats/xml_reading.h"
#include "text/quoted.h"

#include <utility>

namespace kvadrel::reader_parts {

namespace {

// GPX: wpt, rtept and trkpt, each its attributes lat and lon and its own
// name and ele (not those of its extensions).
class GpxPoints final : public XmlPoints
{
public:
    using XmlPoints::XmlPoints;

private:
    static bool isPoint(QStringView name)
    {
        return name == u"wpt" || name == u"rtept" || name == u"trkpt";
    }

    void startElement(QString &) override
    {
        const QStringView name = xml_.name();
        if (pointDepth_ == 0) {
            if (isPoint(name))
                startPoint(name);
            return;
        }
        if (depth_ != pointDepth_ + 1 || xml_.namespaceUri() != pointNamespace_)
            return;
        bool *seen = nullptr;
        if (name == u"name") {
            field_ = &name_;
            seen = &hasName_;
        } else if (name == u"ele") {
            field_ = &ele_;
            seen = &hasEle_;
        }
        if (!seen || *seen) {
            field_ = nullptr; // a second one is not read
            return;
        }
        *seen = true;
        field_->start(line(), depth_, xml_.name());
    }

    void startPoint(QStringView element)
    {
        pointDepth_ = depth_;
        pointLine_ = line();
        pointNamespace_ = xml_.namespaceUri().toString();
        hasName_ = hasEle_ = false;
        name_.text.resize(0);
        const QXmlStreamAttributes attributes = xml_.attributes();
        for (const auto &[attribute, value] : {std::pair{QLatin1StringView("lat"), &lat_}, std::pair{QLatin1StringView("lon"), &lon_}}) {
            if (!attributes.hasAttribute(attribute)) {
                sink_.fail(pointLine_, QStringLiteral("нет атрибута %1 у точки %2").arg(attribute, element));
                return;
            }
            const QStringView text = attributes.value(attribute);
            const std::optional<double> read = ReadFileNumber(text, false);
            if (!read) {
                sink_.fail(pointLine_, QStringLiteral("%1 в атрибуте %2 не является числом").arg(Quoted(text), attribute));
                return;
            }
            *value = *read;
        }
    }

    void endElement(QString &out) override
    {
        if (endField())
            return;
        if (pointDepth_ == 0 || depth_ != pointDepth_)
            return;
        pointDepth_ = 0;
        double h = 0;
        if (hasEle_ && !ele_.text.trimmed().isEmpty()) {
            const std::optional<double> read = ReadFileNumber(ele_.text, false);
            if (!read) {
                sink_.fail(ele_.textLine(), QStringLiteral("%1 в элементе ele не является числом").arg(Quoted(ele_.text.trimmed())));
                return;
            }
            h = *read;
        }
        sink_.addGeodetic(name_.text, lat_, lon_, h, pointLine_, out);
    }

    qint64 pointDepth_ = 0; // 0 outside a point
    qint64 pointLine_ = 0;
    QString pointNamespace_;
    double lat_ = 0;
    double lon_ = 0;
    ElementText name_;
    ElementText ele_;
    bool hasName_ = false;
    bool hasEle_ = false;
};

} // namespace

std::unique_ptr<FormatReader> MakeGpxReader(PointSink &sink)
{
    return std::make_unique<GpxPoints>(sink);
}

} // namespace kvadrel::reader_parts
