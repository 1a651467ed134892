#pragma once

#include "engine/coord_system.h"
#include "engine/text_buffer.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

// What a conversion writes its points through: a file's header, one record a
// point, its footer. The list is the engine's own (writers.h); the waypoint
// file and the point files are written by the formats above the engine,
// which the settings name by a PointWriterFactory.

namespace kvadrel {

struct ConversionSettings;

// Where a writer goes on from in the next run of the same window or command
// (the waypoint file's random label placements go on run after run). What it
// holds is the writer's own; empty is the writer's start.
using WriterCarry = std::optional<quint64>;

// A converted point as the target system gives it.
struct WrittenPoint
{
    qint64 number = 0; // the points written before it, those of earlier pieces of the input included
    QStringView name;  // empty when the point has none
    double x = 0;      // latitude in packed DMS for a geodetic target, else X, metres
    double y = 0;      // longitude in packed DMS, or Y, metres
    double height = 0; // metres
};

// Why a writer cannot take the run's points; the run then stops at its first
// line. A file that names its datum limits the target systems, and says so
// before the run's own checks of the input's layout (`beforeInput`).
struct WriterProblem
{
    QString reason; // empty: none
    bool beforeInput = false;
};

class PointWriter
{
public:
    virtual ~PointWriter() = default;

    virtual WriterProblem problem() const { return {}; }
    // Whether the output keeps the input's lines: a line end before every
    // line read after the first, a point's record or not. Otherwise each
    // record begins with its own line end.
    virtual bool keepsLines() const noexcept { return false; }
    // At the start of the whole output (not of a piece converted apart).
    virtual void header(TextBuffer &out) = 0;
    // Why the run stops at this point, or empty; what was written stays.
    virtual QString point(TextBuffer &out, const WrittenPoint &point) = 0;
    // At the end of an output whose header was written.
    virtual void footer(TextBuffer &out) = 0;
    // Where the next run goes on from, this one having started at `started`.
    virtual WriterCarry carry(const WriterCarry &started) const { return started; }
};

// Makes the writer of each run: the settings hold one, shared by the runs of
// every thread.
class PointWriterFactory
{
public:
    virtual ~PointWriterFactory() = default;

    virtual std::unique_ptr<PointWriter> make(const ConversionSettings &settings, const CoordSystem &target) const = 0;
    // What goes between the last record of one piece and the first of the
    // next: the separator that a record written first leaves out.
    virtual QStringView recordSeparator() const noexcept { return {}; }
};

// The writer of a run with these settings: the factory's, or the list.
std::unique_ptr<PointWriter> MakePointWriter(const ConversionSettings &settings, const CoordSystem &target);

// The record separator of the settings' writers (none for the list).
QStringView RecordSeparator(const ConversionSettings &settings) noexcept;

} // namespace kvadrel
