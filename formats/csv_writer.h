#pragma once

#include "formats/file_writer.h"

namespace kvadrel {

// How a CSV of a grid target names its X (the northing) and Y (the easting):
// "northing,easting", which GIS tools take for what they are, or today's
// "x,y", which they take for the easting and the northing.
enum class CsvGridColumns { NorthingEasting, XY };

// A CSV with a header line: name and latitude and longitude, or X and Y of
// a grid target titled as `columns` says; whatever the target system gives. A name that a
// spreadsheet would run as a formula ("=…", "@…", "+…" or "-…" other than a
// number) is written after a "'".
class CsvWriter final : public FileWriter
{
public:
    explicit CsvWriter(bool grid, FileRun run = {}, CsvGridColumns columns = CsvGridColumns::NorthingEasting);

    void appendHeader(TextBuffer &out) override;
    void appendGeodetic(TextBuffer &out, bool first, QStringView name, double latitude, double longitude,
                        double height) override;
    void appendGrid(TextBuffer &out, QStringView name, double x, double y, double height) override;

private:
    void appendClosing(TextBuffer &out) override;

    CsvGridColumns columns_;
};

} // namespace kvadrel
