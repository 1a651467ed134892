#pragma once

#include "formats/point_source.h"

#include <QFile>
#include <QString>

#include <atomic>

namespace kvadrel::cli {

// The input, read by its descriptor: a read gives what a pipe has rather
// than waiting for a whole block (as QFile's does), and gives up, as if at
// the end, once the run is interrupted, so that a pipe or terminal that gives
// nothing cannot keep an interrupted run from closing its file.
class Input final : public ByteInput
{
public:
    // `interrupted` is set when the run is to stop.
    explicit Input(const std::atomic<bool> &interrupted) : interrupted_(interrupted) {}

    QFile file;

    // As QIODevice::read: bytes given, 0 at the end, -1 on failure.
    qint64 read(char *data, qint64 size) override;
    QString errorString() const override;

private:
    const std::atomic<bool> &interrupted_;
    int error_ = 0;
};

} // namespace kvadrel::cli
