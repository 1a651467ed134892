/*
 * Puts the caller's line start straight into the output, then the markup Qt's writer has gathered
 * in `text_`.
 */
#include "formats/xml_writing.h"

namespace kvadrel {

XmlOut::XmlOut() { xml_.setAutoFormatting(false); }

void XmlOut::take(TextBuffer &out)
{
    out += text_;
    text_.truncate(0);
}

void XmlOut::openElement(TextBuffer &out, QStringView line, const QString &tag,
                         std::initializer_list<std::pair<QString, QString>> attributes)
{
    out += line;
    xml_.writeStartElement(tag);
    for (const auto &[attribute, value] : attributes)
        xml_.writeAttribute(attribute, value);
    // Left open, the tag would get its ">" only after the next element's `line` was already in
    // `out`.
    xml_.writeCharacters(QString()); // closes the start tag
    take(out);
}

void XmlOut::textElement(TextBuffer &out, QStringView line, const QString &tag, const QString &text)
{
    out += line;
    xml_.writeTextElement(tag, text);
    take(out);
}

void XmlOut::closeElement(TextBuffer &out, QStringView line)
{
    out += line;
    // Ends the innermost open element, whose name the writer remembers.
    xml_.writeEndElement();
    take(out);
}

} // namespace kvadrel
