#include "formats/point_source.h"

#include "formats/detect.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kvadrel {

qint64 FileInput::read(char *data, qint64 size)
{
    const qint64 n = file_.read(data, size);
    return file_.error() != QFileDevice::NoError ? -1 : n;
}

PointSource::PointSource(ByteInput &input, qint64 block, QChar decimal, CsvReading csv)
    : input_(input), block_(block), decimal_(decimal), csv_(std::move(csv))
{
}

bool PointSource::readHead()
{
    QByteArray block(block_, Qt::Uninitialized);
    for (;;) {
        if (const std::optional<PointFileFormat> format = DetectPointFileFormat(head_, ended_, csv_)) {
            detected_ = *format;
            return true;
        }
        const qint64 n = input_.read(block.data(), block.size());
        if (n < 0)
            return false;
        if (n == 0)
            ended_ = true;
        head_.append(block.constData(), n);
    }
}

bool PointSource::readHeadAtOnce(qint64 size)
{
    // Read into place, all a file gives in one read.
    while (head_.size() < size) {
        const qsizetype have = head_.size();
        head_.resize(size);
        const qint64 n = input_.read(head_.data() + have, size - have);
        head_.resize(have + std::max<qint64>(n, 0));
        if (n < 0)
            return false;
        if (n == 0) {
            ended_ = true;
            break;
        }
    }
    detected_ = DetectPointFileFormat(head_, true, csv_).value_or(PointFileFormat::Text);
    return true;
}

void PointSource::start(PointFileFormat format)
{
    if (format == PointFileFormat::Text) {
        pending_ = std::exchange(head_, {});
        return;
    }
    reader_.emplace(format, decimal_, csv_);
    reader_->feed(head_, lines_);
    head_ = QByteArray();
    if (ended_)
        reader_->finish(lines_);
    ended_ = ended_ || reader_->error();
    // The system a file names comes before its first point: read on to it,
    // so that the run is set up for it before the first line is given.
    while (!ended_ && !reader_->systemSettled()) {
        if (!feedBlock()) {
            failed_ = true;
            break;
        }
    }
    takeLines();
}

bool PointSource::feedBlock()
{
    buffer_.resize(block_);
    const qint64 n = input_.read(buffer_.data(), buffer_.size());
    if (n < 0)
        return false;
    if (n == 0) {
        reader_->finish(lines_);
        ended_ = true;
    } else {
        reader_->feed(QByteArrayView(buffer_).first(n), lines_);
        ended_ = reader_->error().has_value();
    }
    return true;
}

qint64 PointSource::read(char *data, qint64 size)
{
    while (taken_ == pending_.size()) {
        if (failed_)
            return -1;
        if (ended_)
            return 0;
        if (!reader_) {
            const qint64 n = input_.read(data, size);
            ended_ = n <= 0;
            return n;
        }
        if (!feedBlock())
            return -1;
        takeLines();
    }
    const qint64 n = std::min<qint64>(size, pending_.size() - taken_);
    std::memcpy(data, pending_.constData() + taken_, std::size_t(n));
    taken_ += n;
    return n;
}

void PointSource::takeLines()
{
    pending_ = lines_.toUtf8();
    lines_.clear();
    taken_ = 0;
}

PaneRead PointSource::readForPane(PointFileFormat format, qint64 capacity)
{
    PaneRead read;
    if (format == PointFileFormat::Text)
        listForPane(capacity, read);
    else
        pointsForPane(format, capacity, read);
    return read;
}

void PointSource::listForPane(qint64 capacity, PaneRead &read)
{
    QByteArray block(block_, Qt::Uninitialized);
    while (!ended_ && head_.size() <= capacity) {
        const qint64 n = input_.read(block.data(), std::min<qint64>(block.size(), capacity + 1 - head_.size()));
        if (n < 0) {
            read.readFailed = true;
            return;
        }
        ended_ = n == 0;
        head_.append(block.constData(), n);
    }
    read.list = std::exchange(head_, {});
    read.tooLarge = read.list.size() > capacity;
    if (read.tooLarge) {
        read.list.truncate(capacity);
        read.list.truncate(std::max(read.list.lastIndexOf('\n'), read.list.lastIndexOf('\r')) + 1);
    }
}

void PointSource::pointsForPane(PointFileFormat format, qint64 capacity, PaneRead &read)
{
    PointFileReader reader(format, decimal_, csv_);
    reader.feed(head_, read.lines);
    head_ = QByteArray();
    QByteArray block(block_, Qt::Uninitialized);
    while (!reader.error() && read.lines.size() <= capacity && !ended_) {
        const qint64 n = input_.read(block.data(), block.size());
        if (n < 0) {
            read.readFailed = true;
            return;
        }
        ended_ = n == 0;
        reader.feed(QByteArrayView(block).first(n), read.lines);
    }
    read.tooLarge = read.lines.size() > capacity;
    if (!read.tooLarge && !reader.error())
        reader.finish(read.lines);
    if (const CsvHeaderNote *note = reader.csvHeader())
        read.csv = *note;
    if (reader.error()) {
        read.error = reader.error();
        read.lines.clear();
        return;
    }
    if (read.tooLarge) { // the whole lines that fit
        const qsizetype cut = read.lines.lastIndexOf(u"\r\n", capacity);
        read.lines.truncate(cut < 0 ? 0 : cut + 2);
    }
    read.points = reader.points();
    read.skipped = reader.skipped();
    read.grid = reader.grid();
    read.system = reader.coordinates().system;
}

} // namespace kvadrel
