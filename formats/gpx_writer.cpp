#include "formats/gpx_writer.h"

namespace kvadrel {

GpxWriter::GpxWriter(FileRun run) : FileWriter(false, std::move(run)) {}

void GpxWriter::appendHeader(TextBuffer &out)
{
    const QString schema = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
    out += kXmlDeclaration;
    out += kFileLineEnd;
    QXmlStreamWriter &xml = xml_.xml();
    xml.writeStartElement(QStringLiteral("gpx"));
    xml.writeDefaultNamespace(QStringLiteral("http://www.topografix.com/GPX/1/1"));
    xml.writeNamespace(schema, QStringLiteral("xsi"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
    xml.writeAttribute(QStringLiteral("creator"), QStringLiteral("Kvadrel"));
    xml.writeAttribute(schema, QStringLiteral("schemaLocation"),
                       QStringLiteral("http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd"));
    xml.writeCharacters(QString()); // closes the start tag
    xml_.take(out);
}

void GpxWriter::appendGeodetic(TextBuffer &out, bool, QStringView name, double latitude, double longitude,
                               double height)
{
    const QString safeName = FileSafeName(name);
    // The order of the schema: ele before name.
    xml_.openElement(out, kXmlLine1, QStringLiteral("wpt"),
                     {{QStringLiteral("lat"), FileDegrees(latitude)}, {QStringLiteral("lon"), FileDegrees(longitude)}});
    xml_.textElement(out, kXmlLine2, QStringLiteral("ele"), FileMetres(height));
    if (!safeName.isEmpty())
        xml_.textElement(out, kXmlLine2, QStringLiteral("name"), safeName);
    xml_.closeElement(out, kXmlLine1);
}

void GpxWriter::appendClosing(TextBuffer &out)
{
    xml_.closeElement(out, kFileLineEnd); // gpx
}

} // namespace kvadrel
