#include "formats/file_writer.h"

#include "engine/number_format.h"
#include "engine/writers.h"
#include "text/numbers.h"

namespace kvadrel {

namespace {

bool UnfitForFile(QChar c) noexcept
{
    return c.isSurrogate() || c.unicode() < 0x20 || c.unicode() >= 0xFFFE;
}

} // namespace

// Without it, Qt's XML writer drops such a character and flags an error.
QString FileSafeName(QStringView name)
{
    QString safe;
    safe.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            safe += c;
            safe += name[++i];
        } else {
            safe += UnfitForFile(c) ? QChar(QChar::ReplacementCharacter) : c;
        }
    }
    return safe;
}

QString FileMetres(double value) { return FormatByPattern(value, kFileMetres, kPoint); }
QString FileDegrees(double value) { return FormatByPattern(value, kFileDegrees, kPoint); }

void AppendPosition(TextBuffer &out, double a, double b, const NumberPattern &pattern, double height)
{
    AppendByPattern(out, a, pattern, kPoint);
    out += u',';
    AppendByPattern(out, b, pattern, kPoint);
    out += u',';
    AppendByPattern(out, height, kFileMetres, kPoint);
}

FileWriter::FileWriter(bool grid, FileRun run) : grid_(grid), run_(std::move(run)) {}

void FileWriter::appendGrid(TextBuffer &, QStringView, double, double, double) {}

void FileWriter::appendFooter(TextBuffer &out)
{
    appendClosing(out);
    out += kFileLineEnd;
}

WriterProblem FileWriter::problem() const { return {run_.problem, false}; }

void FileWriter::header(TextBuffer &out) { appendHeader(out); }

QString FileWriter::point(TextBuffer &out, const WrittenPoint &p)
{
    // A file takes no empty lines, but a count that is no number still stops the run.
    if (!run_.extraLines.ok())
        return run_.extraLines.error();
    if (!grid_) {
        appendGeodetic(out, p.number == 0, p.name, PackedDmsToDeg(p.x), PackedDmsToDeg(p.y), p.height);
    } else {
        const ShownXY shown = ShownGridXY(p.x, p.y, run_.target, run_.xy);
        appendGrid(out, p.name, shown.x, shown.y, p.height);
    }
    return {};
}

void FileWriter::footer(TextBuffer &out) { appendFooter(out); }

} // namespace kvadrel
