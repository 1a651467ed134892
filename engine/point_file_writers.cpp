#include "engine/point_file_writers.h"

#include "engine/number_format.h"
#include "text/numbers.h"
#include "text/quoted.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace kvadrel {

namespace {

constexpr NumberPattern kFileDegrees = ParsePattern(u"0.000000000"); // a tenth of a millimetre
constexpr NumberPattern kFileMetres = ParsePattern(u"0.000");

constexpr QStringView kXmlDeclaration = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
constexpr QStringView kCrLf = u"\r\n";

// Indentation by depth: two blanks a level.
constexpr QStringView kLine1 = u"\r\n  ";
constexpr QStringView kLine2 = u"\r\n    ";
constexpr QStringView kLine3 = u"\r\n      ";
constexpr QStringView kLine4 = u"\r\n        ";

bool IsXmlChar(char32_t c) noexcept
{
    return c == u'\t' || c == u'\n' || c == u'\r' || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

QString Metres(double value) { return FormatByPattern(value, kFileMetres, kPoint); }
QString Degrees(double value) { return FormatByPattern(value, kFileDegrees, kPoint); }

// A CSV field, in double quotes (those inside doubled) when it holds the
// separator, a quote or a line end, or begins or ends with a blank.
void AppendCsvField(TextBuffer &out, QStringView text)
{
    const bool quoted = text.contains(u',') || text.contains(u'"') || text.contains(u'\r') || text.contains(u'\n')
        || text.startsWith(u' ') || text.endsWith(u' ');
    if (!quoted) {
        out += text;
        return;
    }
    out += u'"';
    for (const QChar c : text) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
}

// A CSV record on a line of its own: name, the two coordinates by the
// pattern, the height.
void AppendCsvRecord(TextBuffer &out, QStringView name, double a, double b, const NumberPattern &pattern,
                     double height)
{
    out += kCrLf;
    AppendCsvField(out, name);
    out += u',';
    AppendByPattern(out, a, pattern, kPoint);
    out += u',';
    AppendByPattern(out, b, pattern, kPoint);
    out += u',';
    AppendByPattern(out, height, kFileMetres, kPoint);
}

} // namespace

QString FileSafeName(QStringView name)
{
    QString safe;
    safe.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            safe += c;
            safe += name[++i];
        } else if (c.isSurrogate() || !IsXmlChar(c.unicode()) || c == u'\t' || c == u'\r' || c == u'\n') {
            safe += QChar(QChar::ReplacementCharacter);
        } else {
            safe += c;
        }
    }
    return safe;
}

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
    case PointFileFormat::Text: break;
    }
    return QStringLiteral("text");
}

QString FileFormatProblem(const ConversionSettings &settings)
{
    if (!HoldsWgs84Only(settings.fileFormat) || settings.target == kWgs84Position)
        return {};
    return QStringLiteral("файл %1 хранит только широту и долготу WGS-84: выберите систему результата %2")
        .arg(FormatName(settings.fileFormat), Quoted(u"WGS-84"));
}

PointFileWriter::PointFileWriter(PointFileFormat format, bool grid) : format_(format), grid_(grid)
{
    xml_.setAutoFormatting(false);
}

void PointFileWriter::takeXml(TextBuffer &out)
{
    out += xmlText_;
    xmlText_.truncate(0);
}

QStringView PointFileWriter::recordSeparator(PointFileFormat format) noexcept
{
    return format == PointFileFormat::GeoJson ? QStringView(u",") : QStringView();
}

void PointFileWriter::appendHeader(TextBuffer &out)
{
    switch (format_) {
    case PointFileFormat::Gpx:
        out += kXmlDeclaration;
        out += kCrLf;
        xml_.writeStartElement(QStringLiteral("gpx"));
        xml_.writeDefaultNamespace(QStringLiteral("http://www.topografix.com/GPX/1/1"));
        xml_.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("xsi"));
        xml_.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
        xml_.writeAttribute(QStringLiteral("creator"), QStringLiteral("Kvadrel"));
        xml_.writeAttribute(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("schemaLocation"),
                            QStringLiteral("http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd"));
        xml_.writeCharacters(QString()); // closes the start tag
        takeXml(out);
        break;
    case PointFileFormat::Kml:
        out += kXmlDeclaration;
        out += kCrLf;
        xml_.writeStartElement(QStringLiteral("kml"));
        xml_.writeDefaultNamespace(QStringLiteral("http://www.opengis.net/kml/2.2"));
        xml_.writeCharacters(QString());
        takeXml(out);
        openElement(out, kLine1, QStringLiteral("Document"));
        break;
    case PointFileFormat::GeoJson:
        out += u"{\"type\":\"FeatureCollection\",\"features\":[";
        break;
    case PointFileFormat::Csv:
        out += grid_ ? u"name,x,y,h" : u"name,lat,lon,h";
        break;
    case PointFileFormat::Text:
        break;
    }
}

void PointFileWriter::openElement(TextBuffer &out, QStringView line, const QString &tag,
                                  std::initializer_list<std::pair<QString, QString>> attributes)
{
    out += line;
    xml_.writeStartElement(tag);
    for (const auto &[attribute, value] : attributes)
        xml_.writeAttribute(attribute, value);
    xml_.writeCharacters(QString()); // closes the start tag
    takeXml(out);
}

void PointFileWriter::textElement(TextBuffer &out, QStringView line, const QString &tag, const QString &text)
{
    out += line;
    xml_.writeTextElement(tag, text);
    takeXml(out);
}

void PointFileWriter::closeElement(TextBuffer &out, QStringView line)
{
    out += line;
    xml_.writeEndElement();
    takeXml(out);
}

void PointFileWriter::appendGeodetic(TextBuffer &out, bool first, QStringView name, double latitude,
                                     double longitude, double height)
{
    const QString safeName = FileSafeName(name);
    switch (format_) {
    case PointFileFormat::Gpx:
        // The order of the schema: ele before name.
        openElement(out, kLine1, QStringLiteral("wpt"),
                    {{QStringLiteral("lat"), Degrees(latitude)}, {QStringLiteral("lon"), Degrees(longitude)}});
        textElement(out, kLine2, QStringLiteral("ele"), Metres(height));
        if (!safeName.isEmpty())
            textElement(out, kLine2, QStringLiteral("name"), safeName);
        closeElement(out, kLine1);
        break;
    case PointFileFormat::Kml:
        openElement(out, kLine2, QStringLiteral("Placemark"));
        if (!safeName.isEmpty())
            textElement(out, kLine3, QStringLiteral("name"), safeName);
        openElement(out, kLine3, QStringLiteral("Point"));
        textElement(out, kLine4, QStringLiteral("coordinates"),
                    Degrees(longitude) + u',' + Degrees(latitude) + u',' + Metres(height));
        closeElement(out, kLine3); // Point
        closeElement(out, kLine2); // Placemark
        break;
    case PointFileFormat::GeoJson: {
        // The name through Qt's writer, which escapes what JSON asks.
        const QJsonObject properties{
            {QStringLiteral("name"), safeName.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(safeName)}};
        if (!first)
            out += recordSeparator(format_);
        out += kCrLf;
        out += u"{\"type\":\"Feature\",\"properties\":";
        out += QString::fromUtf8(QJsonDocument(properties).toJson(QJsonDocument::Compact));
        out += u",\"geometry\":{\"type\":\"Point\",\"coordinates\":[";
        AppendByPattern(out, longitude, kFileDegrees, kPoint);
        out += u',';
        AppendByPattern(out, latitude, kFileDegrees, kPoint);
        out += u',';
        AppendByPattern(out, height, kFileMetres, kPoint);
        out += u"]}}";
        break;
    }
    case PointFileFormat::Csv:
        AppendCsvRecord(out, safeName, latitude, longitude, kFileDegrees, height);
        break;
    case PointFileFormat::Text:
        break;
    }
}

void PointFileWriter::appendGrid(TextBuffer &out, bool, QStringView name, double x, double y, double height)
{
    if (format_ == PointFileFormat::Csv)
        AppendCsvRecord(out, FileSafeName(name), x, y, kFileMetres, height);
}

void PointFileWriter::appendFooter(TextBuffer &out)
{
    switch (format_) {
    case PointFileFormat::Gpx:
        closeElement(out, kCrLf); // gpx
        break;
    case PointFileFormat::Kml:
        closeElement(out, kLine1); // Document
        closeElement(out, kCrLf);  // kml
        break;
    case PointFileFormat::GeoJson:
        out += u"\r\n]}";
        break;
    case PointFileFormat::Csv:
    case PointFileFormat::Text:
        break;
    }
    out += kCrLf;
}

} // namespace kvadrel
