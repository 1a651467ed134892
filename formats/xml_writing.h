#pragma once

#include "engine/text_buffer.h"

#include <QString>
#include <QStringView>
#include <QXmlStreamWriter>

#include <initializer_list>
#include <utility>

// The XML of the GPX and KML writers: Qt's writer escapes the text, while the
// line ends and indentation are the files' own.

namespace kvadrel {

inline constexpr QStringView kXmlDeclaration = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Indentation by depth: two blanks a level.
inline constexpr QStringView kXmlLine1 = u"\r\n  ";
inline constexpr QStringView kXmlLine2 = u"\r\n    ";
inline constexpr QStringView kXmlLine3 = u"\r\n      ";
inline constexpr QStringView kXmlLine4 = u"\r\n        ";

class XmlOut
{
public:
    XmlOut();
    XmlOut(const XmlOut &) = delete;
    XmlOut &operator=(const XmlOut &) = delete;

    // For the root element's namespaces and attributes.
    QXmlStreamWriter &xml() noexcept { return xml_; }
    // The text the writer has written since it was last taken, into out.
    void take(TextBuffer &out);
    // An element's tags and text, each after `line` (its line end and indentation).
    void openElement(TextBuffer &out, QStringView line, const QString &tag,
                     std::initializer_list<std::pair<QString, QString>> attributes = {});
    void textElement(TextBuffer &out, QStringView line, const QString &tag, const QString &text);
    void closeElement(TextBuffer &out, QStringView line);

private:
    QString text_;
    QXmlStreamWriter xml_{&text_};
};

} // namespace kvadrel
