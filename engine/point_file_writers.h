#pragma once

#include "engine/settings.h"
#include "engine/text_buffer.h"
#include "formats/point_file_format.h"

#include <QString>
#include <QStringView>
#include <QXmlStreamWriter>

#include <initializer_list>
#include <utility>

// The converted points as the files GPS receivers and map programs read:
// GPX 1.1 waypoints, KML 2.2 placemarks, a GeoJSON FeatureCollection and a
// CSV with a header line. A file is its header, one record a point and its
// footer; every record begins with its own line end (and, in GeoJSON, the
// comma after the record before it), so that the records of a list
// converted in pieces join as one run writes them. Lines end with CR LF, as
// every output of a run does; numbers are written with "." whatever the
// decimal separator in use: latitude and longitude in degrees with 9
// decimals (a tenth of a millimetre), metres with 3. A CSV name that a
// spreadsheet would run as a formula ("=…", "@…", "+…" or "-…" other than a
// number) is written after a "'".

namespace kvadrel {

// GPX, KML and GeoJSON hold WGS-84 latitude and longitude by definition; the
// CSV holds whatever the target system gives.
bool HoldsWgs84Only(PointFileFormat format) noexcept;

// Why the settings cannot write their file format (a GPX of a target other
// than "WGS-84"), or empty when they can.
QString FileFormatProblem(const ConversionSettings &settings);

// The format's name as its users know it: "GPX", "KML", "GeoJSON", "CSV".
QString FormatName(PointFileFormat format);

class PointFileWriter
{
public:
    // `grid`: the target is a grid system, whose X and Y only a CSV takes.
    PointFileWriter(PointFileFormat format, bool grid);

    void appendHeader(TextBuffer &out);
    // A point of a geodetic target, latitude and longitude in decimal
    // degrees, height in metres; `first`: no record precedes it in the file.
    void appendGeodetic(TextBuffer &out, bool first, QStringView name, double latitude, double longitude,
                        double height);
    // A point of a grid target (CSV only): X and Y as the list would show them.
    void appendGrid(TextBuffer &out, QStringView name, double x, double y, double height);
    void appendFooter(TextBuffer &out);

    // What goes between the last record of one piece and the first of the
    // next: the separator that a record written first leaves out.
    static QStringView recordSeparator(PointFileFormat format) noexcept;

private:
    // The text QXmlStreamWriter has written since it was last taken, into out.
    void takeXml(TextBuffer &out);
    // An element's tags and text, each after `line` (its line end and indentation).
    void openElement(TextBuffer &out, QStringView line, const QString &tag,
                     std::initializer_list<std::pair<QString, QString>> attributes = {});
    void textElement(TextBuffer &out, QStringView line, const QString &tag, const QString &text);
    void closeElement(TextBuffer &out, QStringView line);

    PointFileFormat format_;
    bool grid_;
    QString xmlText_;
    QXmlStreamWriter xml_{&xmlText_};
};

} // namespace kvadrel
