#pragma once

#include "engine/conversion.h"
#include "text/output_encoding.h"

#include <QByteArray>

#include <functional>
#include <optional>

// A conversion from a file's bytes to the output's bytes as they come, in
// flat memory whatever the size of the list: read in blocks, decoded, cut
// into lines, converted, encoded and written batch by batch.

namespace kvadrel {

struct StreamSettings
{
    int threads = 1;     // how many batches' pieces are converted at once
    bool crlf = false;   // CR LF line ends out, else LF
    bool cp1251 = false; // Windows-1251 out, else UTF-8
    // Decoded characters converted at a time at the most (some 50,000
    // lines; fewer for a format that writes much a point), and the least
    // worth a thread (some 450 lines). Two batches are in memory at once.
    qsizetype batchChars = qsizetype(1) << 21;
    qsizetype pieceChars = 16 * 1024;
    // Asked after every batch, and while waiting for input: true ends the run
    // after the batch in hand, its file closed as at the end (the user
    // interrupted it, or its output can no longer be written). The lines
    // after that batch are not read.
    std::function<bool()> stopRequested;
};

// The output text as the bytes these settings write.
inline EncodedOutput EncodeOutput(QStringView text, const StreamSettings &stream)
{
    return EncodeOutput(text, stream.crlf, stream.cp1251);
}

struct StreamResult
{
    qint64 points = 0;
    std::optional<ConversionStop> stop;
    std::optional<Unencodable> unencodable;
    bool readFailed = false; // the input could not be read to its end
    bool stopRequested = false; // ended by StreamSettings::stopRequested
    qint64 lines = 0;          // input lines converted
};

// Bytes read into `data` (at most `size`): 0 at the end, -1 on failure. Once
// a stop is requested, 0 ends the reading without ending the input's last line.
using ReadBytes = std::function<qint64(char *data, qint64 size)>;
using WriteBytes = std::function<void(QByteArrayView bytes)>;

// Whether pieces of a list can be converted apart with these settings and
// put together, byte for byte as one run gives them. Ashtech blocks and the
// names-first switch they make, waypoint numbers and random label placements
// and the point lines a task reads back all depend on earlier lines. (The
// questions of the grid checks do too: a piece that would ask is converted
// again in order, by the run that knows the answers.)
bool ConvertsInPieces(const ConversionSettings &settings);

StreamResult ConvertStream(const ReadBytes &read, const WriteBytes &write, const ConversionSettings &settings,
                           Prompter &prompter, const StreamSettings &stream);

} // namespace kvadrel
