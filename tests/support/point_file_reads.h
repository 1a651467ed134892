#pragma once

#include "text/numbers.h"
#include "formats/point_file_reader.h"

#include <QString>

#include <initializer_list>
#include <optional>

// What the point file tests read a file into, and how they say it.
struct Read
{
    QString lines;
    std::optional<kvadrel::PointFileError> error;
    qint64 points = 0;
};

// The file fed in pieces of `piece` bytes (all of it at once when 0).
inline Read ReadFile(kvadrel::PointFileFormat format, QByteArrayView bytes, qsizetype piece = 0,
                     QChar decimal = kvadrel::kPoint)
{
    kvadrel::PointFileReader reader(format, decimal);
    Read read;
    if (piece <= 0)
        piece = qMax<qsizetype>(bytes.size(), 1);
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        reader.feed(bytes.sliced(at, qMin(piece, bytes.size() - at)), read.lines);
    reader.finish(read.lines);
    read.error = reader.error();
    read.points = reader.points();
    return read;
}

inline QString ErrorText(const std::optional<kvadrel::PointFileError> &error)
{
    return error ? QStringLiteral("line %1: %2").arg(error->line).arg(error->reason) : QString();
}

// The lines, each ended by CR LF, as the readers write them.
inline QString Lines(std::initializer_list<const char *> lines)
{
    QString text;
    for (const char *line : lines)
        text += QString::fromUtf8(line) + QStringLiteral("\r\n");
    return text;
}
