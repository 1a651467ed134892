#include "formats/point_file_reader.h"

#include "formats/csv_reader.h"
#include "formats/geojson_reader.h"
#include "formats/gpx_reader.h"
#include "formats/kml_reader.h"
#include "formats/ozi_reader.h"
#include "formats/reader_parts.h"
#include "text/line_source.h"

#include <algorithm>
#include <new>
#include <utility>

namespace kvadrel {

namespace {

using namespace reader_parts;

// A point list: its text as it is, line ends made CR LF.

class PassThrough final : public FormatReader
{
public:
    using FormatReader::FormatReader;

    void feed(QByteArrayView bytes, QString &out) override
    {
        text_.resize(0);
        fileText_.feed(bytes, text_);
        hand(out);
    }

    void finish(QString &out) override
    {
        text_.resize(0);
        fileText_.finish(text_);
        hand(out);
        if (!lineOpen_)
            return;
        out += u"\r\n";
        lineOpen_ = false;
        sink_.countLine();
    }

private:
    void hand(QString &out)
    {
        for (const QChar c : std::as_const(text_)) {
            if (afterCr_ && c == u'\n') {
                afterCr_ = false;
                continue;
            }
            afterCr_ = c == u'\r';
            if (c == u'\r' || c == u'\n') {
                out += u"\r\n";
                lineOpen_ = false;
                sink_.countLine();
            } else {
                out += c;
                lineOpen_ = true;
            }
        }
    }

    FileText fileText_;
    QString text_;
    bool afterCr_ = false;
    bool lineOpen_ = false;
};

} // namespace

struct PointFileReader::State
{
    State(PointFileFormat fileFormat, QChar decimal, CsvReading csv) : format(fileFormat), sink(decimal)
    {
        switch (format) {
        case PointFileFormat::Gpx:
            reader = MakeGpxReader(sink);
            break;
        case PointFileFormat::Kml:
            reader = MakeKmlReader(sink);
            break;
        case PointFileFormat::GeoJson:
            reader = MakeGeoJsonReader(sink);
            break;
        case PointFileFormat::Csv:
            reader = MakeCsvReader(sink, std::move(csv));
            break;
        case PointFileFormat::OziWaypoints:
        case PointFileFormat::OziTrack:
        case PointFileFormat::OziRoute:
            reader = MakeOziReader(format, sink);
            break;
        case PointFileFormat::Text:
            reader = std::make_unique<PassThrough>(sink);
            break;
        }
    }

    // Where the lines stood before a call.
    struct Mark
    {
        qsizetype size = 0;
        qint64 points = 0;
    };
    Mark mark(const QString &lines) const noexcept { return {lines.size(), sink.points()}; }

    // A file too large to be held stops the reading, not the program: what
    // it holds is let go, the lines of the call that failed too.
    void outOfMemory(const Mark &before, QString &lines)
    {
        const qint64 line = std::max<qint64>(reader->currentLine(), 1);
        reader = std::make_unique<PassThrough>(sink);
        lines.truncate(before.size);
        lines.squeeze();
        sink.forget(before.points);
        sink.fail(line, QStringLiteral("не хватает памяти, чтобы прочитать файл"));
    }

    PointFileFormat format;
    PointSink sink;
    std::unique_ptr<FormatReader> reader;
    bool finished = false;
};

QString &CsvColumns::operator[](CsvRole role)
{
    switch (role) {
    case CsvRole::X: return x;
    case CsvRole::Y: return y;
    case CsvRole::H: return h;
    case CsvRole::Name: break;
    }
    return name;
}

const QString &CsvColumns::operator[](CsvRole role) const
{
    return const_cast<CsvColumns &>(*this)[role];
}

PointFileReader::PointFileReader(PointFileFormat format, QChar decimal, CsvReading csv)
    : s_(std::make_unique<State>(format, decimal, std::move(csv)))
{
}

PointFileReader::~PointFileReader() = default;

void PointFileReader::feed(QByteArrayView bytes, QString &lines)
{
    if (s_->sink.failed() || s_->finished)
        return;
    const State::Mark mark = s_->mark(lines);
    try {
        s_->reader->feed(bytes, lines);
    } catch (const std::bad_alloc &) {
        s_->outOfMemory(mark, lines);
    }
}

void PointFileReader::finish(QString &lines)
{
    if (s_->sink.failed() || s_->finished)
        return;
    s_->finished = true;
    const State::Mark mark = s_->mark(lines);
    try {
        s_->reader->finish(lines);
    } catch (const std::bad_alloc &) {
        s_->outOfMemory(mark, lines);
        return;
    }
    // A file of lines, tracks and areas only gives nothing to convert.
    if (!s_->sink.failed() && s_->sink.points() == 0 && s_->format != PointFileFormat::Text)
        s_->sink.fail(0, QStringLiteral("в файле нет точек"));
}

const std::optional<PointFileError> &PointFileReader::error() const noexcept { return s_->sink.error(); }

qint64 PointFileReader::points() const noexcept { return s_->sink.points(); }

qint64 PointFileReader::skipped() const noexcept { return s_->sink.skipped(); }

bool PointFileReader::grid() const noexcept { return s_->reader->grid(); }

FileCoordinates PointFileReader::coordinates() const noexcept
{
    return {s_->reader->grid(), s_->reader->namedSystem()};
}

bool PointFileReader::systemSettled() const noexcept
{
    return s_->finished || s_->sink.failed() || s_->reader->systemSettled();
}

const CsvHeaderNote *PointFileReader::csvHeader() const noexcept { return s_->reader->csvHeader(); }

} // namespace kvadrel
