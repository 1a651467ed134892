#include "engine/point_file_writers.h"

#include "engine/number_format.h"
#include "text/numbers.h"
#include "text/quoted.h"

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

// What a name may not hold in the file: the control characters (TAB and
// the line ends too, since a name is one field of one line), a surrogate
// that is not half of a pair, U+FFFE and U+FFFF.
bool UnfitForFile(QChar c) noexcept
{
    return c.isSurrogate() || c.unicode() < 0x20 || c.unicode() >= 0xFFFE;
}

// The name with what it may not hold as U+FFFD. Without that, Qt's XML
// writer drops such a character and flags an error.
QString FileSafeName(QStringView name)
{
    QString safe;
    safe.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            safe += c;
            safe += name[++i];
        } else {
            safe += UnfitForFile(c) ? QChar(QChar::ReplacementCharacter) : c;
        }
    }
    return safe;
}

QString Metres(double value) { return FormatByPattern(value, kFileMetres, kPoint); }
QString Degrees(double value) { return FormatByPattern(value, kFileDegrees, kPoint); }

// "a,b,h": two coordinates by the pattern and the height in metres, as CSV,
// GeoJSON and KML write a position.
void AppendPosition(TextBuffer &out, double a, double b, const NumberPattern &pattern, double height)
{
    AppendByPattern(out, a, pattern, kPoint);
    out += u',';
    AppendByPattern(out, b, pattern, kPoint);
    out += u',';
    AppendByPattern(out, height, kFileMetres, kPoint);
}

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

// Whether `text` is a number as a spreadsheet reads one: digits with at most
// one decimal separator, "." or ",", and a digit on at least one side of it.
bool IsPlainNumber(QStringView text)
{
    qsizetype digits = 0;
    qsizetype separators = 0;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            ++digits;
        else if (c == u'.' || c == u',')
            ++separators;
        else
            return false;
    }
    return digits > 0 && separators <= 1;
}

// Whether a spreadsheet opening the CSV would run the name as a formula: it
// begins with "=" or "@", or with "+" or "-" that is not the sign of a number
// ("-12" and "+5.5" are numbers). A leading TAB or CR, which spreadsheets
// take for one too, cannot occur: FileSafeName has replaced them.
bool RunsAsFormula(QStringView name)
{
    if (name.startsWith(u'=') || name.startsWith(u'@'))
        return true;
    return (name.startsWith(u'+') || name.startsWith(u'-')) && !IsPlainNumber(name.sliced(1));
}

// A CSV record on a line of its own: name, the two coordinates by the
// pattern, the height. A name a spreadsheet would run is written after a
// "'", which makes it text there.
void AppendCsvRecord(TextBuffer &out, QStringView name, double a, double b, const NumberPattern &pattern,
                     double height)
{
    out += kCrLf;
    if (RunsAsFormula(name))
        AppendCsvField(out, u'\'' + name.toString());
    else
        AppendCsvField(out, name);
    out += u',';
    AppendPosition(out, a, b, pattern, height);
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
    case PointFileFormat::Kml: {
        openElement(out, kLine2, QStringLiteral("Placemark"));
        if (!safeName.isEmpty())
            textElement(out, kLine3, QStringLiteral("name"), safeName);
        openElement(out, kLine3, QStringLiteral("Point"));
        TextBuffer coordinates;
        AppendPosition(coordinates, longitude, latitude, kFileDegrees, height);
        textElement(out, kLine4, QStringLiteral("coordinates"), coordinates.take());
        closeElement(out, kLine3); // Point
        closeElement(out, kLine2); // Placemark
        break;
    }
    case PointFileFormat::GeoJson:
        if (!first)
            out += recordSeparator(format_);
        out += kCrLf;
        out += u"{\"type\":\"Feature\",\"properties\":{\"name\":";
        if (safeName.isEmpty())
            out += u"null";
        else
            AppendJsonString(out, safeName);
        out += u"},\"geometry\":{\"type\":\"Point\",\"coordinates\":[";
        AppendPosition(out, longitude, latitude, kFileDegrees, height);
        out += u"]}}";
        break;
    case PointFileFormat::Csv:
        AppendCsvRecord(out, safeName, latitude, longitude, kFileDegrees, height);
        break;
    case PointFileFormat::Text:
        break;
    }
}

void PointFileWriter::appendGrid(TextBuffer &out, QStringView name, double x, double y, double height)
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
