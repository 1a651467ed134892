// Point files of every kind: their kind told from their first bytes, and
// read whole and in two pieces alike, into lines the line reader takes.
#include "fuzz_common.h"
#include "text/line_reader.h"
#include "formats/detect.h"
#include "formats/point_file_reader.h"

namespace {

using namespace kvadrel;

struct Read
{
    QString lines;
    std::optional<PointFileError> error;
    qint64 points = 0;
};

Read ReadPoints(PointFileFormat format, QChar decimal, const CsvReading &csv, QByteArrayView bytes, qsizetype cut)
{
    PointFileReader reader(format, decimal, csv);
    Read read;
    reader.feed(bytes.first(cut), read.lines);
    reader.feed(bytes.sliced(cut), read.lines);
    reader.finish(read.lines);
    read.error = reader.error();
    read.points = reader.points();
    return read;
}

bool Same(const Read &a, const Read &b)
{
    return a.lines == b.lines && a.points == b.points && a.error.has_value() == b.error.has_value()
           && (!a.error || (a.error->line == b.error->line && a.error->reason == b.error->reason));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Where to cut and which separator, from the bytes themselves, so that
    // the seeds stay plain files.
    const qsizetype cut = size == 0 ? 0 : qsizetype(data[size - 1]) * qsizetype(size) / 256;
    const QChar decimal = size % 2 == 0 ? kPoint : kComma;
    // A CSV's X, Y and WKT as a grid's easting and northing, or longitude and latitude.
    const CsvReading csv{{}, size % 3 == 0};

    // A kind told from the first bytes is the kind of the whole file.
    const std::optional<PointFileFormat> whole = DetectPointFileFormat(bytes, true);
    if (!whole)
        __builtin_trap();
    const std::optional<PointFileFormat> early = DetectPointFileFormat(bytes.first(cut), false);
    if (early && *early != *whole)
        __builtin_trap();

    for (const PointFileFormat format :
         {PointFileFormat::Text, PointFileFormat::Gpx, PointFileFormat::Kml, PointFileFormat::GeoJson,
          PointFileFormat::Csv, PointFileFormat::OziWaypoints, PointFileFormat::OziTrack, PointFileFormat::OziRoute}) {
        const Read one = ReadPoints(format, decimal, csv, bytes, size);
        if (!Same(one, ReadPoints(format, decimal, csv, bytes, cut)))
            __builtin_trap();
        // Line 0, the file as a whole, only for a file of no points.
        if (one.error && (one.error->line < (one.points == 0 ? 0 : 1) || one.error->reason.isEmpty()))
            __builtin_trap();
        if (format == PointFileFormat::Text)
            continue;
        // One line a point, a name and three numbers to the line reader.
        qsizetype pos = 0;
        qint64 lines = 0;
        while (pos < one.lines.size()) {
            const LineTaken taken = ReadStr(one.lines, pos);
            pos = taken.next;
            ++lines;
            const Outcome<PointFields> f = RadStr1(taken.line, true, decimal, 3);
            if (!f.ok() || f->count != 3 || f->name.isEmpty() || !f->rest.isEmpty())
                __builtin_trap();
        }
        if (lines != one.points)
            __builtin_trap();
    }
    return 0;
}
