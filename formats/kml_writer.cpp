#include "formats/kml_writer.h"

namespace kvadrel {

KmlWriter::KmlWriter(FileRun run) : FileWriter(false, std::move(run)) {}

void KmlWriter::appendHeader(TextBuffer &out)
{
    out += kXmlDeclaration;
    out += kFileLineEnd;
    QXmlStreamWriter &xml = xml_.xml();
    xml.writeStartElement(QStringLiteral("kml"));
    xml.writeDefaultNamespace(QStringLiteral("http://www.opengis.net/kml/2.2"));
    xml.writeCharacters(QString());
    xml_.take(out);
    xml_.openElement(out, kXmlLine1, QStringLiteral("Document"));
}

void KmlWriter::appendGeodetic(TextBuffer &out, bool, QStringView name, double latitude, double longitude,
                               double height)
{
    const QString safeName = FileSafeName(name);
    xml_.openElement(out, kXmlLine2, QStringLiteral("Placemark"));
    if (!safeName.isEmpty())
        xml_.textElement(out, kXmlLine3, QStringLiteral("name"), safeName);
    xml_.openElement(out, kXmlLine3, QStringLiteral("Point"));
    TextBuffer coordinates;
    AppendPosition(coordinates, longitude, latitude, kFileDegrees, height);
    xml_.textElement(out, kXmlLine4, QStringLiteral("coordinates"), coordinates.take());
    xml_.closeElement(out, kXmlLine3); // Point
    xml_.closeElement(out, kXmlLine2); // Placemark
}

void KmlWriter::appendClosing(TextBuffer &out)
{
    xml_.closeElement(out, kXmlLine1);    // Document
    xml_.closeElement(out, kFileLineEnd); // kml
}

} // namespace kvadrel
