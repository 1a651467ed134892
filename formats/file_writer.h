#pragma once

#include "engine/coord_system.h"
#include "engine/number_format.h"
#include "engine/point_writer.h"
#include "engine/settings.h"
#include "engine/text_buffer.h"
#include "text/outcome.h"

#include <QString>
#include <QStringView>

// What the writers of GPX, KML, GeoJSON and CSV files share. A file is its
// header, one record a point and its footer; every record begins with its
// own line end (and, in GeoJSON, the comma after the record before it), so
// that the records of a list converted in pieces join as one run writes
// them. Lines end with CR LF, as every output of a run does; numbers are
// written with "." whatever the decimal separator in use: latitude and
// longitude in degrees with 9 decimals (a tenth of a millimetre), metres
// with 3.

namespace kvadrel {

inline constexpr NumberPattern kFileDegrees = ParsePattern(u"0.000000000"); // a tenth of a millimetre
inline constexpr NumberPattern kFileMetres = ParsePattern(u"0.000");
inline constexpr QStringView kFileLineEnd = u"\r\n";

// The name with what a file's name may not hold as U+FFFD: the control
// characters (TAB and the line ends too, since a name is one field of one
// line), a surrogate that is not half of a pair, U+FFFE and U+FFFF.
QString FileSafeName(QStringView name);

QString FileMetres(double value);
QString FileDegrees(double value);

// "a,b,h": two coordinates by the pattern and the height in metres, as CSV,
// GeoJSON and KML write a position.
void AppendPosition(TextBuffer &out, double a, double b, const NumberPattern &pattern, double height);

// What a run gives the file's writer beside its points.
struct FileRun
{
    QString problem;                  // why the settings cannot write the file (FileFormatProblem)
    Outcome<double> extraLines = 0.0; // a count that is no number stops the run at its first point
    CoordSystem target;               // of a grid target: X and Y as the list shows them
    XYNotation xy = XYNotation::Full;
};

class FileWriter : public PointWriter
{
public:
    // `grid`: the target is a grid system, whose X and Y only a CSV takes.
    explicit FileWriter(bool grid, FileRun run = {});

    virtual void appendHeader(TextBuffer &out) = 0;
    // A point of a geodetic target, latitude and longitude in decimal
    // degrees, height in metres; `first`: no record precedes it in the file.
    virtual void appendGeodetic(TextBuffer &out, bool first, QStringView name, double latitude, double longitude,
                                double height) = 0;
    // A point of a grid target (CSV only): X and Y as the list would show them.
    virtual void appendGrid(TextBuffer &out, QStringView name, double x, double y, double height);
    // What closes the file, and the last line end.
    void appendFooter(TextBuffer &out);

    WriterProblem problem() const final;
    void header(TextBuffer &out) final;
    QString point(TextBuffer &out, const WrittenPoint &point) final;
    void footer(TextBuffer &out) final;

protected:
    bool grid() const noexcept { return grid_; }
    // What closes the file before its last line end.
    virtual void appendClosing(TextBuffer &out) = 0;

private:
    bool grid_;
    FileRun run_;
};

} // namespace kvadrel
