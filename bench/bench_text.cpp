// Speed of the per-line text stages of a conversion, on one core: the readers
// that take a line apart and the writers that put a point's numbers into the
// output. Run pinned: taskset -c 0 build/bin/bench_text

#include "engine/coord_system.h"
#include "engine/number_format.h"
#include "engine/text_buffer.h"
#include "formats/waypoint_writer.h"
#include "engine/writers.h"
#include "text/angle_readers.h"
#include "text/line_reader.h"

#include <benchmark/benchmark.h>

#include <array>
#include <random>

using namespace kvadrel;

// Heap allocations, counted by wrapping the C library's allocator; Qt's
// strings allocate through it too. Not under the sanitizers, which bring
// allocators of their own.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define KVADREL_OWN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KVADREL_OWN_ALLOCATOR 1
#endif

#if defined(__GLIBC__) && !defined(KVADREL_OWN_ALLOCATOR)
namespace {
long allocations = 0; // the benchmarks run on one thread
} // namespace

extern "C" {
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *block, std::size_t size);

void *malloc(std::size_t size)
{
    ++allocations;
    return __libc_malloc(size);
}

void *calloc(std::size_t count, std::size_t size)
{
    ++allocations;
    return __libc_calloc(count, size);
}

void *realloc(void *block, std::size_t size)
{
    ++allocations;
    return __libc_realloc(block, size);
}
}
#define KVADREL_COUNTS_ALLOCATIONS 1
#endif

namespace {

// Reports the heap allocations of a benchmark's loop, per iteration, as the
// counter "allocs".
class Allocations
{
public:
    explicit Allocations(benchmark::State &state) : state_(state), start_(count()) {}
    ~Allocations()
    {
        state_.counters["allocs"] = benchmark::Counter(double(count() - start_),
                                                       benchmark::Counter::kAvgIterations);
    }

private:
    static long count()
    {
#ifdef KVADREL_COUNTS_ALLOCATIONS
        return allocations;
#else
        return 0;
#endif
    }

    benchmark::State &state_;
    long start_;
};

constexpr int kZone7 = 10;
constexpr qsizetype kFlushAt = 1 << 20; // characters a writer benchmark lets pile up

const QString kDmsLine = QStringLiteral("P1 55°44'44.45431 37°36'08.63335 162.184");
const QString kGridLine = QStringLiteral("P1 6181234.567 7412345.678 150.00");
const QString kAshtechRecord = QStringLiteral("Site 0001   Lat. N 55° 45' 20.12345\"Lon. E 37° 37' 10.56789\"Elv. 150.123 m  ");
const QString kName = QStringLiteral("P1");

struct Point
{
    double x, y, h;
};

// Points around Moscow: packed DMS for the geodetic writers, metres for the
// grid writer; varied so that every digit and rounding path is taken.
std::array<Point, 256> GeodeticPoints()
{
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> lat(54, 57), lon(35, 40), h(0, 300);
    std::array<Point, 256> points{};
    for (Point &p : points)
        p = {DegToPackedDms(lat(rng)), DegToPackedDms(lon(rng)), h(rng)};
    return points;
}

std::array<Point, 256> GridPoints()
{
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> north(6100000, 6300000), east(300000, 700000), h(0, 300);
    std::array<Point, 256> points{};
    for (Point &p : points)
        p = {north(rng), east(rng), h(rng)};
    return points;
}

// Empties a writer's buffer once in a while, so that it neither grows without
// end nor is measured reallocating.
void Flush(TextBuffer &out)
{
    if (out.size() > kFlushAt)
        out.clear();
}

void BM_RadStr3(benchmark::State &state)
{
    const Allocations counted(state);
    for (auto _ : state) {
        const Rewritten r = RadStr3(kDmsLine, true, kPoint, false);
        benchmark::DoNotOptimize(r.value().constData());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RadStr3);

// With a buffer kept from line to line, as a conversion keeps it.
void BM_RadStr3Buffer(benchmark::State &state)
{
    QString buffer;
    const Allocations counted(state);
    for (auto _ : state) {
        const RewrittenView r = RadStr3(kDmsLine, true, kPoint, false, buffer);
        benchmark::DoNotOptimize(r.value().data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RadStr3Buffer);

// A plain line read straight into its numbers, as a conversion reads most.
void BM_ReadDmsPoint(benchmark::State &state)
{
    const Allocations counted(state);
    for (auto _ : state) {
        const std::optional<PointFields> f = ReadDmsPoint(kDmsLine, true, kPoint, 3);
        benchmark::DoNotOptimize(f->numbers.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadDmsPoint);

void BM_ReadAsh(benchmark::State &state)
{
    const Allocations counted(state);
    for (auto _ : state) {
        const Rewritten r = ReadAsh(kAshtechRecord, kPoint);
        benchmark::DoNotOptimize(r.value().constData());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadAsh);

void BM_ReadAshBuffer(benchmark::State &state)
{
    QString buffer;
    const Allocations counted(state);
    for (auto _ : state) {
        const RewrittenView r = ReadAsh(kAshtechRecord, kPoint, buffer);
        benchmark::DoNotOptimize(r.value().data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadAshBuffer);

void BM_RadStr1(benchmark::State &state)
{
    const Allocations counted(state);
    for (auto _ : state) {
        const Outcome<PointFields> f = RadStr1(kGridLine, true, kPoint, 3);
        benchmark::DoNotOptimize(f->numbers.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RadStr1);

void GeodeticPoint(benchmark::State &state, AnglesOut angles)
{
    const auto points = GeodeticPoints();
    const OutputFormat format{true, XYNotation::Full, angles, kPoint};
    TextBuffer out;
    std::size_t i = 0;
    const Allocations counted(state);
    for (auto _ : state) {
        const Point &p = points[i++ & 255];
        AppendGeodeticPoint(out, kName, p.x, p.y, format);
        AppendHeight(out, p.h, kPoint);
        Flush(out);
    }
    benchmark::DoNotOptimize(out.view().data());
    state.SetItemsProcessed(state.iterations());
}

void BM_AppendGeodeticPointDms(benchmark::State &state) { GeodeticPoint(state, AnglesOut::Dms); }
BENCHMARK(BM_AppendGeodeticPointDms);
void BM_AppendGeodeticPointDegrees(benchmark::State &state) { GeodeticPoint(state, AnglesOut::Degrees); }
BENCHMARK(BM_AppendGeodeticPointDegrees);
void BM_AppendGeodeticPointPacked(benchmark::State &state) { GeodeticPoint(state, AnglesOut::PackedDms); }
BENCHMARK(BM_AppendGeodeticPointPacked);

void BM_AppendGridPoint(benchmark::State &state)
{
    const auto points = GridPoints();
    const CoordSystem target = SystemAt(kZone7, {});
    const OutputFormat format{true, XYNotation::Full, AnglesOut::Dms, kPoint};
    TextBuffer out;
    std::size_t i = 0;
    const Allocations counted(state);
    for (auto _ : state) {
        const Point &p = points[i++ & 255];
        AppendGridPoint(out, kName, p.x, p.y - 7000000, target, format);
        AppendHeight(out, p.h, kPoint);
        Flush(out);
    }
    benchmark::DoNotOptimize(out.view().data());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AppendGridPoint);

void BM_AppendWaypoint(benchmark::State &state)
{
    const auto points = GeodeticPoints();
    const WaypointSettings settings;
    const QString tail = OziTail(settings.backgroundColour);
    PlacementRandom random;
    TextBuffer out;
    qint64 n = 0;
    const Allocations counted(state);
    for (auto _ : state) {
        const Point &p = points[std::size_t(n) & 255];
        AppendWaypoint(out, n++, kName, p.x, p.y, settings, tail, random);
        Flush(out);
    }
    benchmark::DoNotOptimize(out.view().data());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AppendWaypoint);

void BM_FormatByPattern(benchmark::State &state)
{
    const auto points = GridPoints();
    std::size_t i = 0;
    const Allocations counted(state);
    for (auto _ : state) {
        const QString text = FormatByPattern(points[i++ & 255].x, patterns::kX, kPoint);
        benchmark::DoNotOptimize(text.constData());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatByPattern);

} // namespace

BENCHMARK_MAIN();
