#include "formats/geojson_writer.h"

namespace kvadrel {

namespace {

// A JSON string. A file-safe name holds no control character, so only the
// quote and the backslash are escaped, as Qt's JSON writer escapes them.
void AppendJsonString(TextBuffer &out, QStringView text)
{
    out += u'"';
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\')
            out += u'\\';
        out += c;
    }
    out += u'"';
}

} // namespace

GeoJsonWriter::GeoJsonWriter(FileRun run) : FileWriter(false, std::move(run)) {}

void GeoJsonWriter::appendHeader(TextBuffer &out)
{
    out += u"{\"type\":\"FeatureCollection\",\"features\":[";
}

void GeoJsonWriter::appendGeodetic(TextBuffer &out, bool first, QStringView name, double latitude,
                                   double longitude, double height)
{
    const QString safeName = FileSafeName(name);
    if (!first)
        out += kSeparator;
    out += kFileLineEnd;
    out += u"{\"type\":\"Feature\",\"properties\":{\"name\":";
    if (safeName.isEmpty())
        out += u"null";
    else
        AppendJsonString(out, safeName);
    out += u"},\"geometry\":{\"type\":\"Point\",\"coordinates\":[";
    AppendPosition(out, longitude, latitude, kFileDegrees, height);
    out += u"]}}";
}

void GeoJsonWriter::appendClosing(TextBuffer &out)
{
    out += u"\r\n]}";
}

} // namespace kvadrel
