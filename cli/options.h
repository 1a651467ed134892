#pragma once

#include "engine/settings.h"
#include "formats/point_file_format.h"
#include "formats/point_file_reader.h"
#include "formats/point_writers.h"
#include "formats/waypoint_writer.h"
#include "geodesy/sheets.h"
#include "text/outcome.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace kvadrel::cli {

using geodesy::SheetScale;

struct Options
{
    ConversionSettings settings;
    // The X,Y notations as given; ResolveSystems checks them against the
    // systems and puts them, or the window's defaults, into the settings.
    std::optional<XYNotation> xyIn, xyOut;
    int threads = 0;          // pieces converted at once; 0: one a core
    bool yes = false;         // answer Yes to every question
    bool crlf = false;        // write CR LF line ends
    bool cp1251 = false;      // write Windows-1251 instead of UTF-8
    bool encodingGiven = false; // --encoding given; else OziExplorer's files are Windows-1251
    bool listSystems = false;
    bool listDatums = false;
    bool help = false;
    bool version = false;
    enum class Task { Convert, Sheets, Corners, InverseProblem };
    Task task = Task::Convert;
    SheetScale sheetScale = SheetScale::k200000; // of the sheet task
    QString file;             // empty or "-": standard input
    bool readsStandardInput() const { return file.isEmpty() || file == u"-"; }
    QString from, to;         // the systems as given
    QString systemsFile;      // a list file the user systems come from
    QString user1, user2;     // its entries taken as user systems 1 and 2
    // The input's format; empty: judged by its content. The output's, with
    // the waypoint file an Ozi notation, and the Ozi properties: ParseOptions
    // makes the settings' writers of them.
    std::optional<PointFileFormat> formatIn;
    PointFileFormat formatOut = PointFileFormat::Text;
    QString prj;              // --prj: the file the target's ESRI WKT goes to; empty: none
    WaypointSettings waypoints;
    FileWriting files;      // the column names of a grid CSV written
    CsvColumns csvColumns;  // the columns of a CSV read, chosen by title
    // The system the .prj beside the input file names, where --from names
    // none (a CSV's: see ApplySidecar).
    std::optional<int> sidecar;
};

// An option of the command line: what it is called, what it sets and how
// --help describes it. The table of them drives the parsing, the usage text
// and the list of options that take a value.
struct OptionRow
{
    // Sets the option from its value (a switch's is empty); `name` is the
    // option's own, for the messages. A usage error, or empty.
    using Setter = QString (*)(Options &o, const QString &name, const QString &value);

    QStringView name;      // "--from"
    QStringView shortName; // "-h"; empty: none
    QStringView value;     // the value's word in the usage text ("SYSTEM"); empty: a switch
    Setter set;
    // Its lines in the usage text, after the names; empty: the row before
    // describes this one too ("--from SYSTEM, --to SYSTEM").
    QStringView help;

    constexpr bool takesValue() const { return !value.isEmpty(); }
};

// Every option, in the order of the usage text.
std::span<const OptionRow> OptionTable();

// The options, or a usage error naming the argument.
using ParsedOptions = Outcome<Options>;

// Reads the command line (without the program name). The output's decimal
// separator is "." unless --decimal says otherwise, whatever the locale: a
// script's output must not depend on who runs it.
ParsedOptions ParseOptions(const QStringList &args);

// A usage error when a user system has the name of a built-in item (blanks at
// the ends aside): --from and --to could not reach it by name. Empty when not.
QString CheckUserSystemNames(const UserSystems &users);

// Sets the source and target positions from --from and --to, once the user
// systems are known, and the X,Y notations, refusing those that the window
// does not offer for the systems; returns a usage error, or empty. Without
// --encoding, an OziExplorer waypoint, track or route file is written in
// Windows-1251, anything else in UTF-8.
QString ResolveSystems(Options &options);

// What an input file of `format` sets: a GPX, KML, GeoJSON or CSV gives
// point lines "Name;Lat;Long;H" in degrees (X and Y for a CSV of grid
// coordinates, `file.grid`), and a source of "WGS-84" unless --from names
// one or the file names its own. Returns a usage error (no --from for a
// list), or empty. Before ResolveSystems.
QString ApplyInputFormat(Options &options, PointFileFormat format, FileCoordinates file);

// How a CSV is read: the columns chosen, and X and Y as easting and northing
// when --from (or else the .prj beside it) names a grid system (longitude
// and latitude otherwise). Once the user systems are loaded.
CsvReading CsvReadingOf(const Options &options);

// A CSV's system, where the file itself names none: the one its .prj
// names, when that is of the CSV's kind (a grid for X and Y, a geodetic
// system for latitude and longitude).
FileCoordinates ApplySidecar(const Options &options, PointFileFormat format, FileCoordinates file);

// The usage error of a CSV whose header lacks a column chosen by title,
// naming the option and the header's titles.
QString MissingColumn(const CsvHeaderNote &note, const CsvColumns &columns);

// The formats against the systems resolved: a GPX, KML or GeoJSON holds
// WGS-84 only, in and out, unless the file names a system of its own, which
// --from must then be; a CSV's columns say whether its source is a grid or a
// geodetic system. A usage error, or empty.
QString CheckFormats(const Options &options, PointFileFormat formatIn, FileCoordinates file);

// --prj against the target resolved: a system of an EPSG code whose ESRI
// WKT exists, its numbers written as EPSG defines them. A usage error, or
// empty.
QString CheckPrj(const Options &options);

// A text as the command line's messages quote it: in double quotes,
// shortened as every message shortens what it quotes.
QString InQuotes(QStringView text);

// What --list-datums prints: a line for each set of the datum shift, its
// --datum word, its seven numbers as --datum takes them, its source, and
// the set as PROJ's +towgs84= (rotations negated).
QString DatumListText();

QString UsageText();

} // namespace kvadrel::cli
