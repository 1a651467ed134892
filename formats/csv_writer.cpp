#include "formats/csv_writer.h"

namespace kvadrel {

namespace {

// A CSV field, in double quotes (those inside doubled) when it holds the
// separator, a quote or a line end, or begins or ends with a blank.
void AppendCsvField(TextBuffer &out, QStringView text)
{
    const bool quoted = text.contains(u',') || text.contains(u'"') || text.contains(u'\r') || text.contains(u'\n')
        || text.startsWith(u' ') || text.endsWith(u' ');
    if (!quoted) {
        out += text;
        return;
    }
    out += u'"';
    for (const QChar c : text) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
}

// Whether `text` is a number as a spreadsheet reads one: digits with at most
// one decimal separator, "." or ",", and a digit on at least one side of it.
bool IsPlainNumber(QStringView text)
{
    qsizetype digits = 0;
    qsizetype separators = 0;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            ++digits;
        else if (c == u'.' || c == u',')
            ++separators;
        else
            return false;
    }
    return digits > 0 && separators <= 1;
}

// Whether a spreadsheet opening the CSV would run the name as a formula: it
// begins with "=" or "@", or with "+" or "-" that is not the sign of a number
// ("-12" and "+5.5" are numbers). A leading TAB or CR, which spreadsheets
// take for one too, cannot occur: FileSafeName has replaced them.
bool RunsAsFormula(QStringView name)
{
    if (name.startsWith(u'=') || name.startsWith(u'@'))
        return true;
    return (name.startsWith(u'+') || name.startsWith(u'-')) && !IsPlainNumber(name.sliced(1));
}

// A CSV record on a line of its own: name, the two coordinates by the
// pattern, the height. A name a spreadsheet would run is written after a
// "'", which makes it text there.
void AppendCsvRecord(TextBuffer &out, QStringView name, double a, double b, const NumberPattern &pattern,
                     double height)
{
    out += kFileLineEnd;
    if (RunsAsFormula(name))
        AppendCsvField(out, u'\'' + name.toString());
    else
        AppendCsvField(out, name);
    out += u',';
    AppendPosition(out, a, b, pattern, height);
}

} // namespace

CsvWriter::CsvWriter(bool grid, FileRun run, CsvGridColumns columns)
    : FileWriter(grid, std::move(run)), columns_(columns)
{
}

void CsvWriter::appendHeader(TextBuffer &out)
{
    if (!grid())
        out += u"name,lat,lon,h";
    else if (columns_ == CsvGridColumns::XY)
        out += u"name,x,y,h";
    else
        out += u"name,northing,easting,h";
}

void CsvWriter::appendGeodetic(TextBuffer &out, bool, QStringView name, double latitude, double longitude,
                               double height)
{
    AppendCsvRecord(out, FileSafeName(name), latitude, longitude, kFileDegrees, height);
}

void CsvWriter::appendGrid(TextBuffer &out, QStringView name, double x, double y, double height)
{
    AppendCsvRecord(out, FileSafeName(name), x, y, kFileMetres, height);
}

void CsvWriter::appendClosing(TextBuffer &) {}

} // namespace kvadrel
