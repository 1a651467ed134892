#include "formats/detect.h"

#include "formats/csv_reader.h"
#include "formats/ozi_reader.h"
#include "formats/xml_reading.h"
#include "text/text_decoding.h"

#include <QString>
#include <QXmlStreamReader>

namespace kvadrel {

using namespace reader_parts;

namespace {

// How far into a file its kind is looked for: past this much, what is there
// decides, so that a file with no line end is never held whole.
constexpr qsizetype kDecisiveHead = 64 * 1024;

} // namespace

std::optional<PointFileFormat> DetectPointFileFormat(QByteArrayView head, bool complete, const CsvReading &csv)
{
    if (!complete && head.size() < kUtf8Bom.size() && kUtf8Bom.startsWith(head))
        return std::nullopt;
    qsizetype start = head.startsWith(kUtf8Bom) ? kUtf8Bom.size() : 0;
    while (start < head.size() && IsAsciiSpace(head[start]))
        ++start;
    const bool decisive = complete || head.size() > kDecisiveHead;
    if (start == head.size())
        return decisive ? std::optional(PointFileFormat::Text) : std::nullopt;
    const QByteArrayView rest = head.sliced(start);
    // RS leads each record of a GeoJSON text sequence.
    if (rest[0] == '{' || rest[0] == '\x1E')
        return PointFileFormat::GeoJson;
    if (rest[0] == '<' || head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        XmlDecoding decoding;
        QString text;
        decoding.take(head, complete, text);
        QXmlStreamReader xml;
        xml.addData(text);
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement) {
                const QStringView root = xml.name();
                return root == u"gpx" ? PointFileFormat::Gpx : root == u"kml" ? PointFileFormat::Kml : PointFileFormat::Text;
            }
        }
        // More bytes may bring the root, unless the text stops for good.
        const bool stops = decoding.fault() || decoding.wrongByte();
        if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && !decisive && !stops)
            return std::nullopt;
        return PointFileFormat::Text;
    }
    qsizetype end = 0;
    while (end < rest.size() && rest[end] != '\n' && rest[end] != '\r')
        ++end;
    if (end == rest.size() && !decisive)
        return std::nullopt;
    // Only "," says CSV by itself: a list's own header line ("Имя<TAB>X<TAB>Y<TAB>H",
    // "Name;Lat;Long;H") names the same columns, and ";" and TAB separate the
    // fields of a list as well (a CSV of them is read as one with --format-in csv).
    const QString firstLine = DecodeTextFile(rest.first(end));
    if (const std::optional<PointFileFormat> ozi = OziFormatOfFirstLine(firstLine))
        return ozi;
    // A column chosen by a title the header lacks makes it no list: the
    // reader tells which.
    const Outcome<CsvTitles> titles = ReadCsvTitles(firstLine);
    if (!titles.ok() || titles->separator != u',')
        return PointFileFormat::Text;
    CsvHeaderNote note;
    const bool columns = ChooseCsvColumns(titles.value(), csv, note).ok() || note.missing;
    return columns ? PointFileFormat::Csv : PointFileFormat::Text;
}

} // namespace kvadrel
