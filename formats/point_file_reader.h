#pragma once

#include "formats/point_file_format.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>

// The files today's receivers and map programs exchange points in: GPX,
// KML, GeoJSON, a CSV with a header line and OziExplorer's waypoint, track
// and route files. Read, they become the point
// lines this program reads everywhere else, one a point, so that a file of
// any of them converts as a typed list does.

namespace kvadrel {

// Where and why a file cannot be read.
struct PointFileError
{
    qint64 line = 0; // of the file, from 1; 0 for the file as a whole
    QString reason;
};

// What a file of points says of the coordinates its lines hold.
struct FileCoordinates
{
    bool grid = false;         // X and Y, metres, rather than latitude and longitude
    std::optional<int> system; // the system the file names itself, by its position
};

// The columns of a CSV a role is read from, chosen by their titles (letter
// case aside); an empty title leaves the role to the header's own names. X
// is the easting or the longitude and Y the northing or the latitude, as GIS
// tools name them: GDAL's X,Y columns read that way.
enum class CsvRole { X, Y, H, Name };
struct CsvColumns
{
    QString x, y, h, name;

    QString &operator[](CsvRole role);
    const QString &operator[](CsvRole role) const;
    bool chosen() const noexcept { return !x.isEmpty() || !y.isEmpty() || !h.isEmpty() || !name.isEmpty(); }
};

// How a CSV is read: its columns, and what X and Y mean where its titles do
// not say (X,Y columns, a WKT column, columns chosen by titles other than
// lat and lon or northing and easting): easting and northing of a grid
// system (`gridXY`), or else longitude and latitude.
struct CsvReading
{
    CsvColumns columns;
    bool gridXY = false;
};

// What a CSV's header left open: its titles as written; `unclear` when it
// names no columns to read, or could be read more than one way (then it was
// read by the first of lat and lon, northing and easting, X and Y, WKT); a
// role chosen by a title it lacks; the titles of the columns it was read by
// (none for WKT).
struct CsvHeaderNote
{
    QStringList titles;
    bool unclear = false;
    std::optional<CsvRole> missing;
    CsvColumns read;
    // The coordinates are a grid's, or latitude and longitude, by the system
    // of the reading (CsvReading::gridXY) rather than by their titles.
    bool bySystem = false;
};

// A file of the formats above fed in pieces of any size, its points written
// as lines "Name;A;B;H", each ended by CR LF: A and B latitude and longitude
// in decimal degrees (or X and Y, metres, for a CSV of grid coordinates),
// the numbers with `decimal` as their separator, each the shortest decimal
// that reads back as the value the file gives, H 0 when the file has none.
// A name is the point's own, with every blank, TAB, ";" and control
// character in it turned into "_" (a point line's name ends at the first
// blank); a point without one is named by its number in the file, from 1.
// A GeoJSON FeatureCollection is read a feature at a time; a single Feature
// or geometry is held whole until finish(). A point list (Text) is passed on
// as its decoded text, line ends made CR LF, each line counted as a point.
// An OziExplorer file names its system on its second line (WGS-84 or the
// Krassovsky ellipsoid); its heights, in feet, become metres, and a height
// of -777 ("none") is 0.
// A CSV's row that holds no point (a WKT of another geometry, or GDAL's
// empty X and Y of one) is passed over and counted.
// A GPX, KML, GeoJSON, CSV or OziExplorer file of no points is a fault of the file as a
// whole (line 0); nesting past 1,000 levels and a name, value or field past
// 1,048,576 characters are faults at their lines, and so is a file that
// cannot be held in memory.
class PointFileReader
{
public:
    PointFileReader(PointFileFormat format, QChar decimal, CsvReading csv = {});
    ~PointFileReader();
    PointFileReader(const PointFileReader &) = delete;
    PointFileReader &operator=(const PointFileReader &) = delete;

    // The next bytes; the lines of the points they complete go to `lines`.
    void feed(QByteArrayView bytes, QString &lines);
    // The file has ended: the last points' lines, or an error if it ended
    // early.
    void finish(QString &lines);

    // Set at the first fault; from then on nothing more is read.
    const std::optional<PointFileError> &error() const noexcept;
    // The points written so far.
    qint64 points() const noexcept;
    // The features passed over so far as not points: a GeoJSON LineString,
    // Polygon or feature of no geometry, a KML placemark of no Point, a
    // CSV's row whose WKT is no point.
    qint64 skipped() const noexcept;
    // For a CSV whose header has been read: whether its columns are x and y
    // rather than latitude and longitude.
    bool grid() const noexcept;
    // What the file says of its coordinates, once systemSettled().
    FileCoordinates coordinates() const noexcept;
    // Whether the bytes fed so far settle coordinates(): a file that names
    // its system does so before its first point, or not at all; a file
    // finished or at fault is settled.
    bool systemSettled() const noexcept;
    // For a CSV whose first line has been read: what its header left open.
    const CsvHeaderNote *csvHeader() const noexcept;

private:
    struct State;
    std::unique_ptr<State> s_;
};

} // namespace kvadrel
