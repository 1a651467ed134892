#include "cli/options.h"

#include "engine/coord_system.h"
#include "engine/crs_text.h"
#include "engine/datum_sets.h"
#include "formats/point_writers.h"
#include "formats/prj_sidecar.h"
#include "text/line_reader.h"
#include "text/numbers.h"
#include "text/quoted.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <array>
#include <utility>

namespace kvadrel::cli {

namespace {

template <typename T>
struct Choice
{
    const char16_t *word;
    T value;
};

constexpr std::array<Choice<Layout>, 3> kLayouts{{
    {u"xyh", Layout::XYH}, {u"nxyh", Layout::NameXYH}, {u"xy", Layout::XY}}};
constexpr std::array<Choice<XYNotation>, 3> kXYNotations{{
    {u"standard", XYNotation::Standard}, {u"full", XYNotation::Full}, {u"short", XYNotation::Short}}};
constexpr std::array<Choice<AnglesIn>, 5> kAnglesIn{{{u"deg", AnglesIn::Degrees},
                                                     {u"packed", AnglesIn::PackedDms},
                                                     {u"dms", AnglesIn::Dms},
                                                     {u"ashtech", AnglesIn::Ashtech},
                                                     {u"trimble", AnglesIn::Trimble}}};
constexpr std::array<Choice<AnglesOut>, 4> kAnglesOut{{{u"deg", AnglesOut::Degrees},
                                                       {u"packed", AnglesOut::PackedDms},
                                                       {u"dms", AnglesOut::Dms},
                                                       {u"ozi", AnglesOut::Ozi}}};

template <typename T, std::size_t N>
QString Words(const std::array<Choice<T>, N> &choices)
{
    QStringList words;
    for (const auto &c : choices)
        words << QString::fromUtf16(c.word);
    return words.join(QStringLiteral(", "));
}

template <typename T, std::size_t N>
QString WordOf(const std::array<Choice<T>, N> &choices, T value)
{
    for (const auto &c : choices) {
        if (c.value == value)
            return QString::fromUtf16(c.word);
    }
    return {};
}

template <typename T, std::size_t N>
std::optional<T> Pick(const std::array<Choice<T>, N> &choices, const QString &word)
{
    for (const auto &c : choices) {
        if (word == QStringView(c.word))
            return c.value;
    }
    return std::nullopt;
}

QString BadValue(const QString &option, const QString &value, const QString &accepted)
{
    return QStringLiteral("%1: unknown value %2 (accepted: %3)").arg(option, InQuotes(value), accepted);
}

// The user positions count only once a system stands there.
bool HoldsSystem(int position, const UserSystems &users)
{
    if ((position >= 0 && position < kBuiltinSystemCount) || IsCataloguePosition(position))
        return true;
    return position >= kBuiltinSystemCount && position < SystemItemCount(users)
        && SystemAt(position, users) != CoordSystem{};
}

std::optional<int> PickSystem(const QString &text, const UserSystems &users)
{
    bool isNumber = false;
    const int position = text.trimmed().toInt(&isNumber);
    if (isNumber)
        return HoldsSystem(position, users) ? std::optional(position) : std::nullopt;
    const std::optional<int> found = FindSystem(text, users);
    return found && HoldsSystem(*found, users) ? found : std::nullopt;
}

QString SystemText(int position, const UserSystems &users)
{
    return TrimBlanks(SystemItemText(position, users)).toString();
}

QString SystemNames(const UserSystems &users)
{
    QStringList names;
    int last = 0;
    for (int p = 0; p < SystemItemCount(users); ++p) {
        if (HoldsSystem(p, users)) {
            names << QStringLiteral("\"%1\"").arg(SystemText(p, users));
            last = p;
        }
    }
    return names.join(QStringLiteral(", ")) + QStringLiteral(" or a position 0 to %1").arg(last);
}

QString UnknownSystem(const QString &option, const QString &text, const UserSystems &users)
{
    return QStringLiteral("%1: unknown system %2 (accepted: %3); the systems of today by name, position or "
                          "EPSG:code: see --list-systems")
        .arg(option, InQuotes(text), SystemNames(users));
}

// M64, the 1947 and 1953 systems (and, read, the user systems) have no short
// or full notation in the window: the engine would take the millions of X or
// Y wrongly and write plausible nonsense.
QString CheckNotation(const QString &option, const std::optional<XYNotation> &given, int position, bool offered,
                      const QString &verb, const UserSystems &users)
{
    if (!given || *given == XYNotation::Standard || offered)
        return {};
    return QStringLiteral("%1 %2: %3 (position %4) is %5 in the standard notation only (accepted: standard)")
        .arg(option, WordOf(kXYNotations, *given), InQuotes(SystemText(position, users)), QString::number(position),
             verb);
}

struct TaskChoice
{
    Options::Task task;
    SheetScale scale;
};
constexpr std::array<Choice<TaskChoice>, 11> kTasks{{
    {u"sheets1000", {Options::Task::Sheets, SheetScale::k1000000}},
    {u"sheets500", {Options::Task::Sheets, SheetScale::k500000}},
    {u"sheets200", {Options::Task::Sheets, SheetScale::k200000}},
    {u"sheets100", {Options::Task::Sheets, SheetScale::k100000}},
    {u"sheets50", {Options::Task::Sheets, SheetScale::k50000}},
    {u"sheets25", {Options::Task::Sheets, SheetScale::k25000}},
    {u"sheets10", {Options::Task::Sheets, SheetScale::k10000}},
    {u"sheets5", {Options::Task::Sheets, SheetScale::k5000}},
    {u"sheets2", {Options::Task::Sheets, SheetScale::k2000}},
    {u"corners", {Options::Task::Corners, SheetScale::k1000000}},
    {u"ogz", {Options::Task::InverseProblem, SheetScale::k1000000}},
}};

// The output formats: the list, the waypoint file (the Ozi notation) and the files.
struct FormatOut
{
    PointFileFormat file;
    bool waypoints;
};
constexpr std::array<Choice<FormatOut>, 8> kFormatsOut{{{u"text", {PointFileFormat::Text, false}},
                                                        {u"ozi", {PointFileFormat::Text, true}},
                                                        {u"gpx", {PointFileFormat::Gpx, false}},
                                                        {u"kml", {PointFileFormat::Kml, false}},
                                                        {u"geojson", {PointFileFormat::GeoJson, false}},
                                                        {u"csv", {PointFileFormat::Csv, false}},
                                                        {u"plt", {PointFileFormat::OziTrack, false}},
                                                        {u"rte", {PointFileFormat::OziRoute, false}}}};
constexpr std::array<Choice<CsvGridColumns>, 2> kCsvGridColumns{{{u"ne", CsvGridColumns::NorthingEasting},
                                                                 {u"xy", CsvGridColumns::XY}}};
// The options that choose a CSV's columns, by the role they choose.
constexpr std::array<std::pair<CsvRole, QStringView>, 4> kColumnOptions{{{CsvRole::X, u"--x-column"},
                                                                          {CsvRole::Y, u"--y-column"},
                                                                          {CsvRole::H, u"--h-column"},
                                                                          {CsvRole::Name, u"--name-column"}}};
constexpr std::array<Choice<std::optional<PointFileFormat>>, 9> kFormatsIn{{{u"auto", std::nullopt},
                                                                            {u"text", PointFileFormat::Text},
                                                                            {u"gpx", PointFileFormat::Gpx},
                                                                            {u"kml", PointFileFormat::Kml},
                                                                            {u"geojson", PointFileFormat::GeoJson},
                                                                            {u"csv", PointFileFormat::Csv},
                                                                            {u"wpt", PointFileFormat::OziWaypoints},
                                                                            {u"plt", PointFileFormat::OziTrack},
                                                                            {u"rte", PointFileFormat::OziRoute}}};

QString FormatWord(PointFileFormat format)
{
    for (const auto &c : kFormatsOut) {
        if (c.value.file == format && !c.value.waypoints)
            return QString::fromUtf16(c.word);
    }
    return {};
}

// The datum shift's published sets: the word, the set, where it comes from.
struct DatumEntry
{
    DatumSet set;
    const char16_t *source;
};
constexpr std::array<Choice<DatumEntry>, 4> kDatums{{
    {u"builtin", {DatumSet::Builtin, u"the program's own set (default)"}},
    {u"epsg5044",
     {DatumSet::Epsg5044, u"EPSG:5044 \"Pulkovo 1942 to WGS 84 (20)\", GOST R 51794-2008; Russia, 3 m"}},
    {u"epsg15865",
     {DatumSet::Epsg15865, u"EPSG:15865 \"Pulkovo 1942 to WGS 84 (16)\", via PZ-90; former USSR, 4.5 m"}},
    {u"gost",
     {DatumSet::Gost, u"GOST 32453-2017: through PZ-90.11 by the set of each datum (shown: their sum, SK-42 to WGS-84)"}},
}};

// The seven numbers as --datum takes them and --list-datums writes them.
QString DatumNumbersText(const geodesy::Similarity &s)
{
    QStringList texts;
    for (const double n : NumbersOf(s))
        texts << NumberText(n, kPoint);
    return texts.join(u',');
}

QString SetDatum(ConversionSettings &s, const QString &value)
{
    if (const auto picked = Pick(kDatums, value)) {
        s.datum = DatumParameters({picked->set});
        s.gostDatum = picked->set == DatumSet::Gost;
        return {};
    }
    const QString accepted =
        Words(kDatums) + QStringLiteral(" or seven numbers DX,DY,DZ,RX,RY,RZ,M (metres, arc seconds, ppm)");
    const QList<QStringView> fields = QStringView(value).split(u',');
    DatumNumbers numbers{};
    if (fields.size() == 1)
        return BadValue(QStringLiteral("--datum"), value, accepted);
    // Numbers with no "." but a "," between digits were likely typed with
    // decimal commas ("26,3,-132,6,..."), which split them: said with the
    // refusal they lead to.
    const auto separatorHint = [&value] {
        bool commaInNumber = false;
        for (qsizetype i = 1; i + 1 < value.size(); ++i)
            commaInNumber = commaInNumber || (value[i] == u',' && value[i - 1].isDigit() && value[i + 1].isDigit());
        return commaInNumber && !value.contains(u'.') ? QStringLiteral("; decimal separator is '.'") : QString();
    };
    if (fields.size() != qsizetype(numbers.size()))
        return QStringLiteral("--datum %1: %2 numbers where seven are needed%3 (accepted: %4)")
            .arg(InQuotes(value), QString::number(fields.size()), separatorHint(), accepted);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const QStringView field = TrimBlanks(fields[qsizetype(i)]);
        const std::optional<double> n = ReadNumber(field, kPoint);
        if (!n || !std::isfinite(*n))
            return QStringLiteral("--datum %1: number %2, %3, is not a number with \".\" (accepted: %4)")
                .arg(InQuotes(value), QString::number(i + 1), InQuotes(field), accepted);
        numbers[i] = *n;
    }
    if (const int out = DatumNumberOutOfBounds(numbers); out >= 0) {
        static constexpr std::array<const char16_t *, 3> kParts{u"metres, the most a translation",
                                                                u"arc seconds, the most a rotation",
                                                                u"ppm, the most a scale"};
        const std::size_t i = std::size_t(out);
        return QStringLiteral("--datum %1: number %2, %3, is beyond %4 %5 may be%6 (accepted: %7)")
            .arg(InQuotes(value), QString::number(i + 1), InQuotes(TrimBlanks(fields[qsizetype(i)])),
                 NumberText(DatumNumberBound(i), kPoint), QString::fromUtf16(kParts[i < 3 ? 0 : i < 6 ? 1 : 2]),
                 separatorHint(), accepted);
    }
    s.datum = SimilarityOf(numbers);
    return {};
}

constexpr int kMaxThreads = 256;

// `field` is a T or an optional T.
template <typename T, std::size_t N, typename Field>
QString SetChoice(const std::array<Choice<T>, N> &choices, const QString &option,
                  const QString &word, Field &field)
{
    const auto picked = Pick(choices, word);
    if (!picked)
        return BadValue(option, word, Words(choices));
    field = *picked;
    return {};
}

// What the options set, each as its row of the table calls it.

template <bool Options::*Flag>
QString SetSwitch(Options &o, const QString &, const QString &)
{
    o.*Flag = true;
    return {};
}

template <QString Options::*Field>
QString SetText(Options &o, const QString &, const QString &value)
{
    o.*Field = value;
    return {};
}

QString SetTranslit(Options &o, const QString &, const QString &)
{
    o.waypoints.transliterate = true;
    return {};
}

QString SetTask(Options &o, const QString &name, const QString &value)
{
    const auto picked = Pick(kTasks, value);
    if (!picked)
        return BadValue(name, value, Words(kTasks));
    o.task = picked->task;
    o.sheetScale = picked->scale;
    return {};
}

QString SetFormatIn(Options &o, const QString &name, const QString &value)
{
    return SetChoice(kFormatsIn, name, value, o.formatIn);
}

QString SetDatumOption(Options &o, const QString &, const QString &value)
{
    return SetDatum(o.settings, value);
}

// The waypoint file is the list in the Ozi notation.
QString SetFormat(Options &o, const QString &name, const QString &value)
{
    ConversionSettings &s = o.settings;
    const auto picked = Pick(kFormatsOut, value);
    if (!picked)
        return BadValue(name, value, Words(kFormatsOut));
    o.formatOut = picked->file;
    if (picked->waypoints)
        s.anglesOut = AnglesOut::Ozi;
    return {};
}

QString SetCsvColumnsOut(Options &o, const QString &name, const QString &value)
{
    return SetChoice(kCsvGridColumns, name, value, o.files.csvGrid);
}

QString SetCsvColumn(Options &o, const QString &name, const QString &value)
{
    const QString title = value.trimmed();
    if (title.isEmpty())
        return QStringLiteral("%1: an empty title names no column").arg(name);
    for (const auto &[role, option] : kColumnOptions) {
        if (option == name)
            o.csvColumns[role] = title;
    }
    return {};
}

QString SetLayoutIn(Options &o, const QString &name, const QString &value)
{
    return SetChoice(kLayouts, name, value, o.settings.layoutIn);
}

QString SetLayoutOut(Options &o, const QString &name, const QString &value)
{
    return SetChoice(kLayouts, name, value, o.settings.layoutOut);
}

QString SetXYIn(Options &o, const QString &name, const QString &value)
{
    return SetChoice(kXYNotations, name, value, o.xyIn);
}

QString SetXYOut(Options &o, const QString &name, const QString &value)
{
    return SetChoice(kXYNotations, name, value, o.xyOut);
}

QString SetAnglesIn(Options &o, const QString &name, const QString &value)
{
    return SetChoice(kAnglesIn, name, value, o.settings.anglesIn);
}

QString SetAnglesOut(Options &o, const QString &name, const QString &value)
{
    return SetChoice(kAnglesOut, name, value, o.settings.anglesOut);
}

QString SetDecimal(Options &o, const QString &name, const QString &value)
{
    if (value != u"." && value != u",")
        return BadValue(name, value, QStringLiteral(". or ,"));
    o.settings.decimal = value.at(0);
    return {};
}

QString SetExtraLines(Options &o, const QString &name, const QString &value)
{
    const std::optional<double> n = ReadNumber(value, kPoint);
    if (!n || *n < 0 || *n > 99 || *n != int(*n))
        return BadValue(name, value, QStringLiteral("a whole number 0 to 99"));
    o.settings.extraLines = double(int(*n));
    return {};
}

// A whole number from `least` to `most`, or none.
std::optional<int> WholeNumber(const QString &value, int least, int most)
{
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok || n < least || n > most)
        return std::nullopt;
    return n;
}

QString SetOziPlacement(Options &o, const QString &name, const QString &value)
{
    const std::optional<int> n = WholeNumber(value, 0, 7);
    if (!n)
        return BadValue(name, value, QStringLiteral("0 to 7"));
    o.waypoints.placement = *n;
    return {};
}

QString SetOziFont(Options &o, const QString &, const QString &value)
{
    o.waypoints.fontSize = value;
    return {};
}

QString SetOziColor(Options &o, const QString &name, const QString &value)
{
    const std::optional<int> n = WholeNumber(value, 0, 0xFFFFFF);
    if (!n)
        return BadValue(name, value, QStringLiteral("0 to 16777215 (0xBBGGRR as a number)"));
    o.waypoints.backgroundColour = *n;
    return {};
}

QString SetThreads(Options &o, const QString &name, const QString &value)
{
    const std::optional<int> n = WholeNumber(value, 1, kMaxThreads);
    if (!n)
        return BadValue(name, value, QStringLiteral("1 to %1").arg(kMaxThreads));
    o.threads = *n;
    return {};
}

QString SetEncoding(Options &o, const QString &name, const QString &value)
{
    if (value != u"utf-8" && value != u"cp1251")
        return BadValue(name, value, QStringLiteral("utf-8, cp1251"));
    o.cp1251 = value == u"cp1251";
    o.encodingGiven = true;
    return {};
}

// The options in the order of the usage text. A help that begins with a
// blank has three blanks after its long names instead of two, as the text
// has always been laid out.
constexpr std::array<OptionRow, 35> kOptions{{
    {u"--from", {}, u"SYSTEM", SetText<&Options::from>,
     u"an item of the system list (\"63 (C2)\", \"M64\",\n"
     u"\"42(zone7)\", \"BLH(Kras)\", \"WGS-84\", \"47(1)\", ...) or its\n"
     u"position: 0 to 19, and 20 and 21 for the user\n"
     u"systems once loaded; or a system of today by its\n"
     u"name (\"42(zone14)\", \"95(zone14)\", \"ГСК(zone14)\" or\n"
     u"\"GSK(zone14)\", \"GSK3(zone20)\", \"BLH(GSK-2011)\",\n"
     u"\"BLH(PZ-90.11)\", \"XYZ(WGS-84)\", ...), its position, or\n"
     u"its EPSG code (EPSG:28414, EPSG:20914, EPSG:7683,\n"
     u"EPSG:4326, ...); see --list-systems"},
    {u"--to", {}, u"SYSTEM", SetText<&Options::to>, {}},
    {u"--layout-in", {}, u"L", SetLayoutIn,
     u" xyh (X; Y; H), nxyh (Name; X;Y;H), xy (X; Y);\n"
     u"default xyh"},
    {u"--layout-out", {}, u"L", SetLayoutOut, {}},
    {u"--xy-in", {}, u"N", SetXYIn,
     u"standard, full or short (default standard); M64,\n"
     u"1947, 1953 and the user systems are read in\n"
     u"standard only"},
    {u"--xy-out", {}, u"N", SetXYOut,
     u"standard, full or short (default full); M64, 1947\n"
     u"and 1953 are written in standard only (and by default)"},
    {u"--angles-in", {}, u"A", SetAnglesIn,
     u"deg (gg.ggggggggg), packed (gg.mmssssss), dms\n"
     u"(gg°mm'ss.ssss), ashtech or trimble (receiver\n"
     u"reports); default dms"},
    {u"--angles-out", {}, u"A", SetAnglesOut,
     u"deg, packed, dms or ozi (default dms); ozi writes an\n"
     u"OziExplorer waypoint file for a geodetic target"},
    {u"--format", {}, u"F", SetFormat,
     u"what is written: text (the list, default), ozi (as\n"
     u"--angles-out ozi), gpx (GPX 1.1 waypoints), kml\n"
     u"(KML 2.2 placemarks), geojson (a FeatureCollection of\n"
     u"points), csv (a header line name,lat,lon,h, or\n"
     u"name,northing,easting,h for a grid target, X and Y\n"
     u"in the --xy-out notation; see --csv-columns), plt (an\n"
     u"OziExplorer track, heights in feet) or rte (an\n"
     u"OziExplorer route, without heights). GPX, KML and\n"
     u"GeoJSON hold WGS-84 only: --to must be WGS-84; plt\n"
     u"and rte, as ozi, WGS-84 or BLH(Kras) (\"Pulkovo\n"
     u"1942\"), and their track or route is named after FILE\n"
     u"(\"Kvadrel\" for standard input). The files are UTF-8\n"
     u"(plt and rte: see --encoding), numbers with \".\",\n"
     u"degrees with 9 decimals and metres with 3; every\n"
     u"point but a route's has its height, and\n"
     u"--layout-out, --angles-out and --extra-lines do not\n"
     u"apply"},
    {u"--format-in", {}, u"F", SetFormatIn,
     u"what is read: auto (by the content, default; a CSV\n"
     u"by itself only with \",\" between its fields), text,\n"
     u"gpx (waypoints, route and track points), kml\n"
     u"(placemark points), geojson (Point and MultiPoint;\n"
     u"also a GeoJSON sequence, RFC 8142, with or without\n"
     u"RS; the name from name, Name or NAME), csv (a header\n"
     u"line naming name, h and lat and lon; or northing and\n"
     u"easting, or x and y (and X and Y with \";\" or TAB),\n"
     u"the program's X and Y; or X and Y with \",\" as GIS\n"
     u"tools write them: the easting and the northing, or\n"
     u"the longitude and the latitude; or WKT,\n"
     u"POINT and POINT Z geometries; lat and lon first where\n"
     u"it names more; \",\" \";\" or TAB between fields), or\n"
     u"wpt, plt or rte (OziExplorer waypoints, track points\n"
     u"and route points, known by their first line; the\n"
     u"datum line \"WGS 84\" gives --from WGS-84, \"Pulkovo\n"
     u"1942\" BLH(Kras); heights from feet, -777 as 0).\n"
     u"Their points are read as \"Name;Lat;Long;H\" in\n"
     u"degrees (X and Y from a CSV of a grid), whatever\n"
     u"--layout-in and --angles-in say; --from is WGS-84\n"
     u"unless given (GPX, KML, GeoJSON: WGS-84 only; a CSV\n"
     u"of northing and easting needs it; X, Y and WKT are\n"
     u"the easting and the northing with a --from of a grid\n"
     u"system, else the longitude and the latitude, as GDAL\n"
     u"writes them for EPSG:4326), or the system that a\n"
     u"CSV's NAME.prj beside it names (as --prj writes it)\n"
     u"or a GeoJSON \"crs\" names by its EPSG code ([easting,\n"
     u"northing] of a grid system read as X, the northing,\n"
     u"and Y). A point without a name is named by its\n"
     u"number in the file; blanks and \";\" in a name become\n"
     u"\"_\". Lines, areas, KML tracks and CSV rows of other\n"
     u"geometries are skipped, and standard error says how\n"
     u"many"},
    {u"--prj", {}, u"FILE", SetText<&Options::prj>,
     u"with --format csv: write the target's ESRI WKT (a\n"
     u"shapefile's .prj, UTF-8, no line end) to FILE, the\n"
     u"sidecar GDAL and QGIS read beside NAME.csv as NAME.prj;\n"
     u"the target needs an EPSG code (not geocentric), a\n"
     u"grid --xy-out full"},
    {u"--csv-columns", {}, u"WORD", SetCsvColumnsOut,
     u"the titles of a grid CSV written: ne (default,\n"
     u"name,northing,easting,h: X the northing as the list\n"
     u"writes it) or xy (name,x,y,h, as before, read back\n"
     u"the same way: x and y in lower case are the\n"
     u"program's X and Y; X and Y in upper case with \",\"\n"
     u"are GIS tools' easting and northing)"},
    {u"--x-column", {}, u"TITLE", SetCsvColumn,
     u"X of a CSV read from the column of this title\n"
     u"(letter case aside), in place of the header's own\n"
     u"names. X is the easting or the longitude, as GIS\n"
     u"tools name it: not the program's own X, which is\n"
     u"the northing"},
    {u"--y-column", {}, u"TITLE", SetCsvColumn,
     u"Y of a CSV read from the column of this title: the\n"
     u"northing or the latitude. X and Y chosen are the\n"
     u"easting and the northing with a --from of a grid\n"
     u"system, else the longitude and the latitude (lon and\n"
     u"lat, easting and northing say so themselves)"},
    {u"--h-column", {}, u"TITLE", SetCsvColumn, u"the height of a CSV read, from this column"},
    {u"--name-column", {}, u"TITLE", SetCsvColumn,
     u"the name of a CSV read, from this column; a title\n"
     u"the header lacks is a usage error"},
    {u"--datum", {}, u"D", SetDatumOption,
     u"the datum shift between the Krassovsky ellipsoid and\n"
     u"WGS-84, for every conversion to or from \"WGS-84\":\n"
     u"builtin (the program's own set, default), epsg5044\n"
     u"(EPSG:5044, GOST R 51794-2008), epsg15865 (EPSG:15865),\n"
     u"or seven numbers DX,DY,DZ,RX,RY,RZ,M with \".\":\n"
     u"translations in metres, rotations in arc seconds\n"
     u"(coordinate-frame convention, EPSG method 9607; a\n"
     u"position-vector set takes the rotations negated),\n"
     u"scale in ppm, Krassovsky to WGS-84; the way back\n"
     u"takes them negated. Translations beyond 1000 m,\n"
     u"rotations beyond 60 arc seconds and a scale beyond\n"
     u"1000 ppm are a usage error. gost (GOST 32453-2017)\n"
     u"sends these pairs through PZ-90.11 too. Every other\n"
     u"pair of two datums (SK-42, SK-95, GSK-2011, PZ-90.11,\n"
     u"WGS-84) always goes up to PZ-90.11 and down again by\n"
     u"the seven parameters of GOST 32453-2017 for each\n"
     u"datum (coordinate-frame rotations); the 1942 zones\n"
     u"4 to 8, the 1963, 1947 and 1953 systems, M64,\n"
     u"\"BLH(Kras)\" and the user systems with \"WGS-84\" take\n"
     u"the set --datum names"},
    {u"--list-datums", {}, {}, SetSwitch<&Options::listDatums>,
     u"print the word, the seven numbers, the source and\n"
     u"the +towgs84= (rotations negated) of every set\n"
     u"--datum names"},
    {u"--ozi-placement", {}, u"N", SetOziPlacement,
     u"waypoint labels: 0 above, 1 below, 2 right, 3 left,\n"
     u"4 below-above, 5 right-left, 6 cycling, 7 random\n"
     u"(default 0)"},
    {u"--ozi-font", {}, u"TEXT", SetOziFont, u"waypoint font size field (default \"  8\")"},
    {u"--ozi-color", {}, u"N", SetOziColor, u"label background, 0xBBGGRR as a number (default 65535)"},
    {u"--translit", {}, {}, SetTranslit, u"spell waypoint names in Latin letters"},
    {u"--encoding", {}, u"E", SetEncoding,
     u"utf-8 or cp1251 (Windows-1251); default cp1251 for\n"
     u"an OziExplorer waypoint, track or route file, as\n"
     u"OziExplorer writes them, else utf-8. A character\n"
     u"that Windows-1251 lacks ends the output before its\n"
     u"line, and standard error names the line and the\n"
     u"character"},
    {u"--decimal", {}, u"C", SetDecimal,
     u"the decimal separator written, . or , (default .,\n"
     u"whatever the locale)"},
    {u"--extra-lines", {}, u"N", SetExtraLines, u"empty lines after every point, 0 to 99 (default 0)"},
    {u"--yes", {}, {}, SetSwitch<&Options::yes>,
     u"answer Yes to every question about the input\n"
     u"(without it a question ends the run)"},
    {u"--crlf", {}, {}, SetSwitch<&Options::crlf>, u"end output lines with CR LF instead of LF"},
    {u"--threads", {}, u"N", SetThreads,
     u"convert pieces of the list on N cores at once\n"
     u"(default: every core), the output byte for byte as\n"
     u"on one; Ashtech reports, waypoint output (--angles-out\n"
     u"ozi: numbers and random placements go on from point\n"
     u"to point) and the tasks run on one thread, and a\n"
     u"piece that asks a question is converted again in\n"
     u"order, so the question comes once, as on one thread"},
    {u"--task", {}, u"T", SetTask,
     u"sheets1000, sheets500, sheets200, sheets100, sheets50,\n"
     u"sheets25, sheets10, sheets5 or sheets2: the map sheet\n"
     u"(1:1 000 000 to 1:2 000) of every point, one a line,\n"
     u"anywhere on the Earth (N-37-4-А-а-1; \" (Ю.П.)\" after\n"
     u"a name in the southern hemisphere); corners: the four\n"
     u"corners of every sheet named in the input, one name a\n"
     u"line, as points of --to (NAME:NW, NAME:NE, NAME:SE,\n"
     u"NAME:SW); ogz: the inverse problem (direction angle and\n"
     u"distance between consecutive points; an empty line\n"
     u"closes a traverse)"},
    {u"--list-systems", {}, {}, SetSwitch<&Options::listSystems>,
     u"print position, item text, EPSG code, kind and PROJ\n"
     u"string of every system, TAB-separated; the PROJ\n"
     u"string in PROJ's order (easting, northing; longitude,\n"
     u"latitude: cs2cs -r -s takes and gives the program's),\n"
     u"its datum by +towgs84= of the set it takes to WGS-84"},
    {u"--systems-file", {}, u"FILE", SetText<&Options::systemsFile>,
     u"a coordinate-system list file (TAB-separated entries)"},
    {u"--user1", {}, u"NAME", SetText<&Options::user1>,
     u" its entries as user systems 1 and 2 (list\n"
     u"positions 20 and 21; their names or positions work\n"
     u"for --from/--to); a name of a built-in system is a\n"
     u"usage error"},
    {u"--user2", {}, u"NAME", SetText<&Options::user2>, {}},
    {u"--help", u"-h", {}, SetSwitch<&Options::help>, u"print this text"},
    {u"--version", u"-V", {}, SetSwitch<&Options::version>, u"print the version"},
}};

const OptionRow *FindOption(QStringView name)
{
    const auto row = std::find_if(kOptions.begin(), kOptions.end(), [name](const OptionRow &r) { return r.name == name; });
    return row != kOptions.end() ? &*row : nullptr;
}

const OptionRow *FindShortOption(QStringView arg)
{
    const auto row = std::find_if(kOptions.begin(), kOptions.end(),
                                  [arg](const OptionRow &r) { return !r.shortName.isEmpty() && r.shortName == arg; });
    return row != kOptions.end() ? &*row : nullptr;
}

// Reads the option args[i], and its value from the next argument when it
// takes one without "="; returns a usage error, or empty.
QString ReadOption(Options &o, const QStringList &args, qsizetype &i)
{
    const QString &arg = args[i];
    if (const OptionRow *row = FindShortOption(arg))
        return row->set(o, arg, {});
    // As with every other tool, a file whose name begins with "-" comes after "--".
    if (!arg.startsWith(u"--"))
        return QStringLiteral("unknown option %1 (see --help)").arg(Shortened(arg));
    const qsizetype eq = arg.indexOf(u'=');
    const QString name = eq < 0 ? arg : arg.first(eq);
    const OptionRow *row = FindOption(name);
    if (!row)
        return QStringLiteral("unknown option %1 (see --help)").arg(Shortened(name));
    if (!row->takesValue()) {
        if (eq >= 0)
            return QStringLiteral("%1 takes no value").arg(name);
        return row->set(o, name, {});
    }
    QString value;
    if (eq >= 0)
        value = arg.mid(eq + 1);
    else if (i + 1 < args.size())
        value = args[++i];
    else
        return QStringLiteral("%1 needs a value (see --help)").arg(name);
    return row->set(o, name, value);
}

// The options against each other, and what the tasks imply, once all are
// read; a usage error, or empty.
QString CompleteOptions(Options &o)
{
    // A track or route is named for the file its points come from.
    if (!o.readsStandardInput())
        o.waypoints.trackName = QFileInfo(o.file).completeBaseName();
    o.settings.writers = PointWriters(o.formatOut, o.waypoints, o.files);
    if (o.help || o.version || o.listSystems || o.listDatums)
        return {};
    const PointFileFormat out = o.formatOut;
    if (!o.prj.isEmpty() && out != PointFileFormat::Csv)
        return QStringLiteral("--prj %1: the .prj goes beside a CSV (accepted with it: --format csv)").arg(InQuotes(o.prj));
    if (out != PointFileFormat::Text) {
        if (o.task != Options::Task::Convert)
            return QStringLiteral("--format %1: the tasks write lists only (accepted with --task: text)")
                .arg(FormatWord(out));
        if (o.settings.anglesOut == AnglesOut::Ozi)
            return QStringLiteral("--format %1: --angles-out ozi writes a waypoint file instead").arg(FormatWord(out));
        if (o.cp1251 && !IsOziFile(out))
            return QStringLiteral("--format %1: the file is UTF-8 (accepted with it: --encoding utf-8)")
                .arg(FormatWord(out));
    }
    // The inverse problem works on the plane coordinates as they stand, and
    // the sheet tasks always go to "BLH(Kras)".
    if (o.task == Options::Task::InverseProblem && o.from.isNull())
        o.from = QStringLiteral("0");
    // The corners are those of sheets on the Krassovsky ellipsoid.
    if (o.task == Options::Task::Corners)
        o.from = QString::number(kKrassovskyPosition);
    if (o.task != Options::Task::Convert && o.to.isNull())
        o.to = QStringLiteral("BLH(Kras)");
    // A file of points may say its source itself (ApplyInputFormat); a list never does.
    if (o.from.isNull() && o.formatIn == PointFileFormat::Text)
        return QStringLiteral("--from SYSTEM is required (see --list-systems)");
    if (o.to.isNull())
        return QStringLiteral("--to SYSTEM is required (see --list-systems)");
    if ((!o.user1.isEmpty() || !o.user2.isEmpty()) && o.systemsFile.isEmpty())
        return QStringLiteral("--user1 and --user2 need --systems-file FILE");
    if (!o.user2.isEmpty() && o.user1.isEmpty())
        return QStringLiteral("--user2 needs --user1: the second user system comes after the first");
    return {};
}

} // namespace

std::span<const OptionRow> OptionTable()
{
    return kOptions;
}

QString InQuotes(QStringView text)
{
    return u'"' + Shortened(text) + u'"';
}

ParsedOptions ParseOptions(const QStringList &args)
{
    Options o;
    o.settings.decimal = kPoint;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (!optionsEnded && arg == u"--") {
            optionsEnded = true;
            continue;
        }
        QString error;
        if (optionsEnded || arg == u"-" || !arg.startsWith(u'-')) {
            if (!o.file.isEmpty())
                error = QStringLiteral("only one input file may be given (%1)").arg(InQuotes(arg));
            o.file = arg;
        } else {
            error = ReadOption(o, args, i);
        }
        if (!error.isEmpty())
            return ParsedOptions::failure(std::move(error));
    }
    if (QString error = CompleteOptions(o); !error.isEmpty())
        return ParsedOptions::failure(std::move(error));
    return o;
}

QString CheckUserSystemNames(const UserSystems &users)
{
    for (const int position : {kFirstUserPosition, kSecondUserPosition}) {
        if (!HoldsSystem(position, users))
            continue;
        const QString name = SystemText(position, users);
        const std::optional<int> builtin = FindSystem(name, users); // the first item of that name
        if (!builtin || *builtin >= kBuiltinSystemCount)
            continue;
        const int number = position - kFirstUserPosition + 1;
        return QStringLiteral("--user%1 %2: user system %1 at position %3 has the same name as position %4, "
                              "which --from and --to would take for it")
            .arg(QString::number(number), InQuotes(name), QString::number(position), QString::number(*builtin));
    }
    return {};
}

namespace {

// An OziExplorer waypoint, track or route file: the waypoint file is the
// list of a geodetic target in the Ozi notation.
bool WritesOziFile(const Options &o)
{
    if (o.task != Options::Task::Convert)
        return false;
    if (IsOziFile(o.formatOut))
        return true;
    return o.formatOut == PointFileFormat::Text && o.settings.anglesOut == AnglesOut::Ozi
        && SystemAt(o.settings.target, o.settings.users).ProjType == ProjType::Geodetic;
}

} // namespace

QString ResolveSystems(Options &o)
{
    const UserSystems &users = o.settings.users;
    const auto source = PickSystem(o.from, users);
    if (!source)
        return UnknownSystem(QStringLiteral("--from"), o.from, users);
    const auto target = PickSystem(o.to, users);
    if (!target)
        return UnknownSystem(QStringLiteral("--to"), o.to, users);
    if (QString error = CheckNotation(QStringLiteral("--xy-in"), o.xyIn, *source, ShortAndFullIn(*source),
                                      QStringLiteral("read"), users);
        !error.isEmpty())
        return error;
    if (QString error = CheckNotation(QStringLiteral("--xy-out"), o.xyOut, *target, ShortAndFullOut(*target),
                                      QStringLiteral("written"), users);
        !error.isEmpty())
        return error;
    o.settings.source = *source;
    o.settings.target = *target;
    // The notations the window shows for these systems, unless given.
    o.settings.xyIn = o.xyIn.value_or(XYNotation::Standard);
    o.settings.xyOut = o.xyOut.value_or(ShortAndFullOut(*target) ? XYNotation::Full : XYNotation::Standard);
    if (!o.encodingGiven)
        o.cp1251 = WritesOziFile(o);
    return {};
}

QString ApplyInputFormat(Options &o, PointFileFormat format, FileCoordinates file)
{
    const bool grid = file.grid;
    if (format == PointFileFormat::Text) {
        if (o.from.isNull())
            return QStringLiteral("--from SYSTEM is required (see --list-systems)");
        return {};
    }
    o.settings.layoutIn = Layout::NameXYH;
    o.settings.pointFileLines = true;
    if (!grid)
        o.settings.anglesIn = AnglesIn::Degrees;
    if (o.from.isNull() && file.system) {
        o.from = QString::number(*file.system);
    } else if (o.from.isNull()) {
        if (grid)
            return QStringLiteral("--from SYSTEM is required for a CSV of x and y (see --list-systems)");
        o.from = QString::number(kWgs84Position);
    }
    return {};
}

CsvReading CsvReadingOf(const Options &o)
{
    CsvReading reading;
    reading.columns = o.csvColumns;
    const std::optional<int> source = o.from.isNull() ? o.sidecar : PickSystem(o.from, o.settings.users);
    reading.gridXY = source && SystemAt(*source, o.settings.users).ProjType != ProjType::Geodetic;
    return reading;
}

FileCoordinates ApplySidecar(const Options &o, PointFileFormat format, FileCoordinates file)
{
    if (format == PointFileFormat::Csv && !file.system)
        file.system = SidecarOfKind(o.sidecar, file.grid);
    return file;
}

QString MissingColumn(const CsvHeaderNote &note, const CsvColumns &columns)
{
    if (!note.missing)
        return {};
    QStringList titles;
    for (const QString &title : note.titles)
        titles << InQuotes(title);
    const auto option = std::find_if(kColumnOptions.begin(), kColumnOptions.end(),
                                     [&note](const auto &entry) { return entry.first == *note.missing; });
    return QStringLiteral("%1 %2: the CSV has no column of that title (its titles: %3)")
        .arg(option->second.toString(), InQuotes(columns[*note.missing]), titles.join(QStringLiteral(", ")));
}

QString CheckFormats(const Options &o, PointFileFormat formatIn, FileCoordinates file)
{
    const ConversionSettings &s = o.settings;
    const UserSystems &users = s.users;
    const bool grid = file.grid;
    const bool geodeticSource = SystemAt(s.source, users).ProjType == ProjType::Geodetic;
    if (file.system && s.source != *file.system)
        return QStringLiteral("--from %1: the %2 file says its points are in %3")
            .arg(InQuotes(o.from), FormatName(formatIn), InQuotes(SystemText(*file.system, users)));
    if (HoldsWgs84Only(formatIn) && !file.system && s.source != kWgs84Position)
        return QStringLiteral("--from %1: a %2 file holds WGS-84 latitude and longitude (accepted: \"WGS-84\")")
            .arg(InQuotes(o.from), FormatName(formatIn));
    if (formatIn == PointFileFormat::Csv && grid && geodeticSource)
        return QStringLiteral("--from %1: the CSV holds x and y, and %1 is a system of latitude and longitude")
            .arg(InQuotes(SystemText(s.source, users)));
    if (formatIn == PointFileFormat::Csv && !grid && !geodeticSource)
        return QStringLiteral("--from %1: the CSV holds latitude and longitude, and %1 is a grid system")
            .arg(InQuotes(SystemText(s.source, users)));
    if (HoldsWgs84Only(o.formatOut) && s.target != kWgs84Position)
        return QStringLiteral("--format %1: a %2 file holds WGS-84 latitude and longitude (accepted with it: --to \"WGS-84\")")
            .arg(FormatWord(o.formatOut), FormatName(o.formatOut));
    return {};
}

QString CheckPrj(const Options &o)
{
    if (o.prj.isEmpty())
        return {};
    const int target = o.settings.target;
    const CoordSystem system = SystemAt(target, o.settings.users);
    const QString named = InQuotes(SystemText(target, o.settings.users));
    if (SystemEpsgCode(target) == 0)
        return QStringLiteral("--prj %1: --to %2 has no EPSG code, which the .prj would name (see --list-systems)")
            .arg(InQuotes(o.prj), named);
    if (EsriWkt(target).isEmpty())
        return QStringLiteral("--prj %1: --to %2 is geocentric, and ESRI WKT has no geocentric systems")
            .arg(InQuotes(o.prj), named);
    if (!InEpsgNotation(system, o.settings.xyOut))
        return QStringLiteral("--prj %1: EPSG:%2, %3, has the zone number in Y (accepted with it: --xy-out full)")
            .arg(InQuotes(o.prj), QString::number(SystemEpsgCode(target)), named);
    return {};
}

QString DatumListText()
{
    QString text;
    for (const auto &c : kDatums)
        text += QStringLiteral("%1\t%2\t%3\t%4\n")
                    .arg(QString::fromUtf16(c.word), DatumNumbersText(DatumParameters({c.value.set})),
                         QString::fromUtf16(c.value.source), TowgsText(DatumParameters({c.value.set})));
    return text;
}

namespace {

constexpr qsizetype kHelpIndent = 2;  // characters before an option's names
constexpr qsizetype kHelpColumn = 23; // where its help begins, on every line
constexpr qsizetype kHelpGap = 2;     // the least blanks between the names and the help

// How the usage text names a row: "--from SYSTEM", "-h, --help".
QString RowHeading(const OptionRow &row)
{
    QString heading;
    if (!row.shortName.isEmpty()) {
        heading += row.shortName;
        heading += QStringLiteral(", ");
    }
    heading += row.name;
    if (row.takesValue()) {
        heading += u' ';
        heading += row.value;
    }
    return heading;
}

// An entry of the usage text: the names, then the help, its lines one
// under another at kHelpColumn.
QString HelpEntry(const QString &heading, QStringView help)
{
    QString text = QString(kHelpIndent, u' ') + heading;
    text += QString(std::max(kHelpGap, kHelpColumn - text.size()), u' ');
    const QString indent(kHelpColumn, u' ');
    bool first = true;
    for (const QStringView line : help.split(u'\n')) {
        if (!first)
            text += indent;
        text += line;
        text += u'\n';
        first = false;
    }
    return text;
}

// The options, each row with its help after the names of the rows it covers.
QString OptionsHelp()
{
    QString text;
    for (std::size_t i = 0; i < kOptions.size();) {
        QString heading = RowHeading(kOptions[i]);
        const QStringView help = kOptions[i].help;
        for (++i; i < kOptions.size() && kOptions[i].help.isEmpty(); ++i)
            heading += QStringLiteral(", ") + RowHeading(kOptions[i]);
        text += HelpEntry(heading, help);
    }
    return text;
}

QString UsageLead()
{
    return QStringLiteral(
        "Usage: kvadrel-convert --from SYSTEM --to SYSTEM [options] [FILE]\n"
        "       kvadrel-convert --task sheets1000|...|sheets2 --from SYSTEM [options] [FILE]\n"
        "       kvadrel-convert --task corners [--to SYSTEM] [options] [FILE]\n"
        "       kvadrel-convert --task ogz [options] [FILE]\n"
        "       kvadrel-convert --to SYSTEM [options] FILE.gpx|FILE.kml|FILE.geojson|FILE.csv\n"
        "       kvadrel-convert --list-systems | --list-datums | -h | --help | -V | --version\n"
        "\n"
        "Converts a list of points, one a line, from FILE (standard input when FILE\n"
        "is missing or \"-\"; a FILE whose name begins with \"-\" goes after \"--\")\n"
        "and writes the converted list to standard output. Input may be UTF-8 or\n"
        "Windows-1251, and its numbers may have \".\" or \",\" as decimal separator.\n"
        "A GPX, KML, GeoJSON, CSV or OziExplorer file is read as such, whatever\n"
        "its name (see --format-in), and its points converted as a list of them\n"
        "would be.\n"
        "\n");
}

QString UsageEnd()
{
    return QStringLiteral(
        "\n"
        "Every message on standard error begins with \"kvadrel-convert: \": the\n"
        "questions and warnings about the input, and, when a run stops early,\n"
        "\"kvadrel-convert: FILE:N: reason\" (FILE as given, \"-\" for standard input;\n"
        "N the line of the input; \"FILE: point N: reason\" for the Nth point of a\n"
        "GPX, KML, GeoJSON or CSV file). The output written before a stop stays,\n"
        "and a GPX, KML or GeoJSON written is closed after its last point. A\n"
        "message quotes at most 40 characters of the text it complains about.\n"
        "\n"
        "Exit status:\n"
        "  0  the whole input was converted and written\n"
        "  1  the run stopped early, a GPX, KML, GeoJSON or CSV file could not be\n"
        "     read to its end, or the output could not be written (a full disk, a\n"
        "     closed standard output) or encoded\n"
        "  2  a usage error (an unknown option, value or system, a notation the\n"
        "     system does not offer, a list-file entry that cannot be read, a\n"
        "     file that cannot be read)\n"
        "  130  interrupted (SIGINT, SIGTERM): the conversion ends after the batch\n"
        "     in hand, and a GPX, KML, GeoJSON or CSV written is closed\n"
        "\n"
        "Examples:\n"
        "  kvadrel-convert --from \"42(zone7)\" --to WGS-84 --layout-in nxyh \\\n"
        "                  --layout-out nxyh examples/points-42zone7.txt\n"
        "  kvadrel-convert --from \"42(zone7)\" --to WGS-84 --layout-in nxyh \\\n"
        "                  --angles-out ozi --translit --encoding cp1251 \\\n"
        "                  examples/points-42zone7.txt > points.wpt\n"
        "  kvadrel-convert --from \"42(zone7)\" --to WGS-84 --layout-in nxyh \\\n"
        "                  --format gpx examples/points-42zone7.txt > points.gpx\n"
        "  kvadrel-convert --to \"42(zone7)\" --layout-out nxyh track.gpx\n");
}

} // namespace

QString UsageText()
{
    return UsageLead() + OptionsHelp() + UsageEnd();
}

} // namespace kvadrel::cli
