#pragma once

// The XML decoding and reading the GPX and KML readers share.

#include "formats/reader_parts.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringView>
#include <QXmlStreamReader>

#include <optional>
#include <utility>

namespace kvadrel::reader_parts {

// The text of an XML file from its bytes as they come, in the encoding its
// byte-order mark or its declaration names, else UTF-8, as XML has it.
// Decoded here, not by the XML reader, which tells a wrong byte at a place
// that depends on how the bytes came. Blank lines before the declaration,
// which the reader would refuse, are dropped.
class XmlDecoding
{
public:
    // The text of the bytes held with these, as far as it is certain (all of
    // it `atEnd`), appended to `text`. The XML reader drops a U+FEFF that
    // begins the text it is given, as if it were a byte-order mark, and keeps
    // the others: the text holds none, so that where the pieces of a file
    // end changes nothing.
    void take(QByteArrayView bytes, bool atEnd, QString &text);

    // The text stops before a byte that is not UTF-8.
    bool wrongByte() const noexcept { return wrongByte_; }
    // Why the file cannot be decoded at all.
    const std::optional<QString> &fault() const noexcept { return fault_; }
    qint64 skippedLines() const noexcept { return skippedLines_; }

private:
    enum class Encoding { Unknown, Utf8, Cp1251, Other };

    void decode(QByteArrayView bytes, bool atEnd, QString &text);
    // False while the bytes held do not tell yet, or at a fault.
    bool chooseEncoding(bool atEnd);
    // The value of encoding="…" in an XML declaration.
    static QByteArray DeclaredEncoding(QByteArrayView declaration);

    QByteArray held_; // bytes not yet decoded
    Encoding encoding_ = Encoding::Unknown;
    QStringDecoder decoder_;
    bool afterMark_ = false;  // past the place of a byte-order mark
    bool afterCr_ = false;    // in the blank lines before the document
    qint64 skippedLines_ = 0; // those lines
    bool wrongByte_ = false;
    std::optional<QString> fault_;
};

// The text handed to the XML reader, made so that the reader never waits
// inside a comment, a CDATA section, a processing instruction or a run of
// text: it scans such a part again from its start each time more text
// comes (a comment of 8 MB took 3 s), and keeps a run of text whole. Where
// a piece of the file ends inside one, the part is closed there and opened
// again ("--><!--", "]]><![CDATA[", "?><?_ ", an empty comment between two
// halves of a text), which changes nothing the points are read from. Every
// character of the file is handed on, so lines are counted on the text
// handed. A name, an attribute value or a declaration longer than
// kLongestPart is refused here, at the line where it begins.
class XmlPacing
{
public:
    // The next decoded text, handed on to `out`; false at a fault.
    bool take(QStringView text, bool atEnd, QString &out);

    const std::optional<PointFileError> &fault() const noexcept { return fault_; }

private:
    enum class State {
        Text,        // between markup
        Open,        // after "<", until it is known what begins
        Tag,         // a start or end tag, outside its values
        TagValue,    // an attribute value, in `quote_`
        Comment,
        Cdata,
        PiTarget,    // the name after "<?"
        PiData,      // what follows it
        Declaration, // "<?xml …?>", handed whole
        Dtd,         // "<!DOCTYPE …>" and the declarations of its subset
        DtdValue,    // a literal in one, in `quote_`
    };

    // Not between CR and LF, nor between the halves of a surrogate pair.
    static bool Splittable(QChar c) { return c != u'\r' && !c.isHighSurrogate(); }

    // No character of XML: the reader refuses it, perhaps only where the
    // part it is in ends.
    static bool IsNotXml(QChar c)
    {
        const char16_t u = c.unicode();
        return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF;
    }

    // A part the reader would refuse is handed as it is, not closed and
    // opened again: the reader tells some faults where a part ends.
    void unsplittable()
    {
        if (splittable_) {
            unsplitLine_ = line_;
            unsplitLength_ = 0;
        }
        splittable_ = false;
        cut_ = -1;
    }

    static bool IsPlainNameStart(QChar c)
    {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u':';
    }
    static bool IsPlainName(QChar c)
    {
        return IsPlainNameStart(c) || (c >= u'0' && c <= u'9') || c == u'.' || c == u'-';
    }

    static bool IsNameEnd(QChar c)
    {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'=' || c == u'/' || c == u'>';
    }

    // What the character does; whether the part it is in may be closed
    // after it.
    bool step(QChar c);
    // The same in each state.
    bool stepText(QChar c);
    void stepTag(QChar c);
    void stepTagValue(QChar c);
    bool stepComment(QChar c);
    bool stepCdata(QChar c);
    bool stepPiTarget(QChar c);
    bool stepPiData(QChar c);
    void stepDeclaration(QChar c);
    void stepDtd(QChar c);
    // After "<": "!--", "![CDATA[", "?", another "!" or a tag.
    void openWith(QChar c);
    void begin(State state);
    void end();
    // At the end of a piece: the part it ends in closed at the last place
    // it may be, and opened again.
    void close(QString &out);
    void fail(qint64 line, QString reason);

    State state_ = State::Text;
    State returnTo_ = State::Text;
    QString opened_;            // after "<", or the start of an instruction's name
    QChar quote_;
    qsizetype partLength_ = 0;  // of the name, value or declaration being read
    qint64 partStart_ = 0;      // its line
    qsizetype dtdLength_ = 0;
    qint64 dtdStart_ = 0;
    int dtdLevels_ = 0;         // "<!" not yet closed by ">"
    int marks_ = 0;             // "-", "]" or "?" just before, which may begin the end of a part
    bool reference_ = false;    // after "&" in text
    bool markupSeen_ = false;
    qsizetype cut_ = -1;        // in the text handed, the last place the part may be closed
    bool splittable_ = true;    // the part may be closed and opened again
    qint64 unsplitLine_ = 0;    // where it could no longer be
    qsizetype unsplitLength_ = 0;
    bool plainTarget_ = true;   // an instruction's name of letters, digits and "_:.-"
    bool afterHighSurrogate_ = false;
    QString held_;              // the end of the text taken, not yet handed on
    int depth_ = 0;             // elements open
    bool endTag_ = false;       // the tag read is an end tag
    bool emptyElement_ = false; // "/" just before, so that ">" closes an empty element
    qint64 line_ = 1;
    bool afterCr_ = false;
    std::optional<PointFileError> fault_;
};

// An XML file read as its bytes come: the reader stops where they end and
// goes on with the next ones; only at the end of the file is that a fault.
class XmlPoints : public FormatReader
{
public:
    using FormatReader::FormatReader;

    void feed(QByteArrayView bytes, QString &out) override { hand(bytes, false, out); }

    qint64 currentLine() const noexcept override { return seenLine_ + decoding_.skippedLines(); }

    void finish(QString &out) override;

protected:
    virtual void startElement(QString &out) = 0;
    virtual void endElement(QString &out) = 0;

    // The line where the reader is: counted here from its offset, as its
    // own count goes wrong when it takes up a declaration again.
    qint64 line() { return lineAt(xml_.characterOffset()); }

    // The text of an element collected from its pieces, and the line it
    // begins on (its first character that is not white space).
    struct ElementText
    {
        QString text;
        qint64 line = 0; // of the start tag
        qint64 depth = 0; // 0 while not collecting
        QString element;  // its name

        void start(qint64 at, qint64 elementDepth, QStringView name)
        {
            text.resize(0);
            line = at;
            depth = elementDepth;
            element = name.toString();
        }
        qint64 textLine() const
        {
            qint64 l = line;
            for (const QChar c : text) {
                if (!c.isSpace())
                    break;
                if (c == u'\n')
                    ++l;
            }
            return l;
        }
    };

    // The field ending with the element that ends now, no longer read; null
    // when the element is no field.
    ElementText *endField()
    {
        if (!field_ || depth_ != field_->depth)
            return nullptr;
        return std::exchange(field_, nullptr);
    }

    QXmlStreamReader xml_;
    qint64 depth_ = 0; // of the element last started
    ElementText *field_ = nullptr; // the child whose text is being read

private:
    void hand(QByteArrayView bytes, bool atEnd, QString &out);
    // The line of a place in the text, at or after the last one asked for.
    qint64 lineAt(qint64 offset);
    void pump(QString &out);

    // The characters handed to the reader.
    qint64 handed() const noexcept { return seenFrom_ + seen_.size(); }

    XmlDecoding decoding_;
    QString decoded_;      // the text of the bytes last handed, reused
    XmlPacing pacing_;
    QString seen_;         // the characters handed to the reader and not yet behind it when it last stopped
    qint64 seenFrom_ = 0;  // where they begin
    qsizetype seenAt_ = 0; // how far into them lines have been counted
    qint64 seenLine_ = 1;  // the line there
    bool seenAfterCr_ = false;
    bool rootClosed_ = false;
};

} // namespace kvadrel::reader_parts
