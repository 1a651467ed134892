#pragma once

#include "formats/point_file_reader.h"

#include <QByteArray>
#include <QChar>
#include <QFile>
#include <QString>

#include <optional>

// The points of a file or of standard input, whatever their format, as the
// window's Open and the command line's input both read them.

namespace kvadrel {

// Where a PointSource's bytes come from.
class ByteInput
{
public:
    virtual ~ByteInput() = default;
    // As QIODevice::read: bytes given, 0 at the end, -1 on failure.
    virtual qint64 read(char *data, qint64 size) = 0;
    // Why a read failed.
    virtual QString errorString() const = 0;
};

// An open file: a read that meets an error is a failure even when it gave
// bytes, and the error stays.
class FileInput final : public ByteInput
{
public:
    explicit FileInput(QFile &file) : file_(file) {}
    qint64 read(char *data, qint64 size) override;
    QString errorString() const override { return file_.errorString(); }

private:
    QFile &file_;
};

// The whole input read for a pane of a given capacity (PointSource::readForPane).
struct PaneRead
{
    bool readFailed = false;             // the input could not be read: see errorString()
    std::optional<PointFileError> error; // a file of points that cannot be read
    QByteArray list;                     // a point list: its bytes
    QString lines;                       // a file of points: its point lines, each ended by CR LF
    bool tooLarge = false;               // more than the pane holds: cut after the last whole line that fits
    qint64 points = 0;                   // read from a file of points, those past the cut too
    qint64 skipped = 0;                  // features or CSV rows that are not points, passed over
    bool grid = false;                   // a CSV of x and y
    std::optional<int> system;           // the system the file names itself
    std::optional<CsvHeaderNote> csv;    // what a CSV's header left open
};

// An input read from its head: what it is, judged by its first bytes, and
// then its bytes (a point list) or its point lines (a GPX, KML, GeoJSON or
// CSV file, PointFileReader's), either a stream for a conversion or the
// whole of it for a pane.
class PointSource
{
public:
    // Read `block` bytes at a time; the point lines with `decimal`; a CSV
    // as `csv` says.
    PointSource(ByteInput &input, qint64 block, QChar decimal, CsvReading csv = {});

    // Reads until the bytes tell what the input is; false when it cannot
    // be read.
    bool readHead();
    // Reads `size` bytes at most (to the end when fewer) and judges them as
    // the whole input; false when it cannot be read.
    bool readHeadAtOnce(qint64 size);
    // What the head says the input is.
    PointFileFormat detected() const noexcept { return detected_; }

    // The input is read as `format` from here on, by read(). A file of
    // points is read on until it has said what its coordinates are
    // (reader()->coordinates()); a read that fails on the way is told by
    // the first read() past the lines read.
    void start(PointFileFormat format);
    // As QIODevice::read: the bytes of a list as they come, or the point
    // lines of a file of points as UTF-8, made a block of the file at a
    // time; 0 at the end (of the points read, when the file has a fault),
    // -1 on failure.
    qint64 read(char *data, qint64 size);
    // The reader of a file of points, once started; empty for a list.
    const PointFileReader *reader() const noexcept { return reader_ ? &*reader_ : nullptr; }

    // The rest of the input, read as `format`, for a pane that holds
    // `capacity` bytes of a list or characters of point lines: reading
    // stops past it, and what is read is cut to the whole lines that fit.
    // A file of points is read to its end, or until its lines pass the
    // capacity, before any line is given, so that one that cannot be read
    // gives none.
    PaneRead readForPane(PointFileFormat format, qint64 capacity);

    QString errorString() const { return input_.errorString(); }

private:
    void listForPane(qint64 capacity, PaneRead &read);
    void pointsForPane(PointFileFormat format, qint64 capacity, PaneRead &read);
    // The point lines made so far become the bytes read() gives.
    void takeLines();
    // The next block of the input through the reader; false when it
    // cannot be read.
    bool feedBlock();

    ByteInput &input_;
    qint64 block_;
    QChar decimal_;
    CsvReading csv_;
    QByteArray head_;
    PointFileFormat detected_ = PointFileFormat::Text;
    bool ended_ = false; // the input has ended, or gives no more
    bool failed_ = false; // a read failed in start()
    std::optional<PointFileReader> reader_;
    QByteArray buffer_; // of the file, read into
    QString lines_;
    QByteArray pending_;
    qsizetype taken_ = 0;
};

} // namespace kvadrel
