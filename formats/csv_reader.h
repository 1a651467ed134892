#pragma once

#include "formats/reader_parts.h"
#include "text/outcome.h"

#include <QChar>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

namespace kvadrel::reader_parts {

// What the header of a point CSV says.
struct CsvHeader
{
    QChar separator;
    qsizetype columns = 0;
    // Columns up to the last with a title: the rows GDAL writes leave out
    // the empty one its header ends with ("X,Y,Z,name,").
    qsizetype titled = 0;
    bool grid = false;
    qsizetype name = -1;
    qsizetype a = -1;   // latitude or x (the northing)
    qsizetype b = -1;   // longitude or y (the easting)
    qsizetype h = -1;
    qsizetype wkt = -1; // a WKT geometry in place of a and b
    // X and Y as GDAL writes a geometry: both empty for one that is no point.
    bool geometryColumns = false;
    // Whether the coordinates are a grid's or latitude and longitude by the
    // system of the reading (CsvReading::gridXY) rather than by their titles.
    bool bySystem = false;
    QString aTitle, bTitle, hTitle, wktTitle; // as the header writes them
};

// The titles of a header line, blanks around them trimmed, and the
// separator: the first of "," ";" TAB outside quotes.
struct CsvTitles
{
    QChar separator;
    std::vector<QString> titles;
};
Outcome<CsvTitles> ReadCsvTitles(QStringView line);

// The columns the points are read from, or why the titles give none; what
// they left open goes to `note`. Chosen titles come first; then lat and lon,
// northing and easting (the program's own x and y, a grid), X and Y (easting
// or longitude, northing or latitude: a grid by `reading.gridXY`), WKT.
Outcome<CsvHeader> ChooseCsvColumns(const CsvTitles &titles, const CsvReading &reading, CsvHeaderNote &note);

// Both of the above from the first line.
Outcome<CsvHeader> ReadCsvHeader(QStringView line, const CsvReading &reading = {});

// A geometry of a WKT column: a POINT's first two coordinates (easting or
// longitude, northing or latitude) and a third if it has one; not a point for
// any other geometry, POINT EMPTY or an empty field (GDAL's of no geometry).
struct WktGeometry
{
    bool point = false;
    double first = 0, second = 0;
    std::optional<double> height;
};
Outcome<WktGeometry> ReadWktGeometry(QStringView text);

// A CSV with a header line naming its columns, one point a row.
std::unique_ptr<FormatReader> MakeCsvReader(PointSink &sink, CsvReading reading = {});

} // namespace kvadrel::reader_parts
