// Speed of the chain "42(zone7)" to "WGS-84": the computation of one point,
// and a whole list from input text to output text, on one core.

#include "engine/chain.h"
#include "engine/conversion.h"
#include "engine/stream.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

using namespace kvadrel;

namespace {

// Positions in the system list, given to SystemAt for the one-point benchmark and to the settings
// for the other two, so all three time the same pair of systems.
constexpr int kZone7 = 10;
constexpr int kWgs84 = 13;

struct NoQuestions final : Prompter
{
    bool askYesNo(const QString &, const QString &, const QString &) override { return true; }
    void warn(const QString &, const QString &) override {}
};

// Points spread over zone 7 around Moscow.
std::vector<ChainPoint> Points(std::size_t count)
{
    // The fixed seed gives the same points on every run, so timings from different runs compare
    // like with like.
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> north(6100000, 6300000);
    std::uniform_real_distribution<double> east(300000, 700000);
    std::uniform_real_distribution<double> height(0, 300);
    std::vector<ChainPoint> points(count);
    for (ChainPoint &p : points)
        p = {north(rng), east(rng), height(rng)};
    return points;
}

// Lines are numbered from P1 and end in CR LF, with fields in the order that Layout::NameXYH is
// set to read.
QString PointList(std::size_t count)
{
    QString text;
    int i = 0;
    for (const ChainPoint &p : Points(count)) {
        // The 7000000 puts the zone number in front of the easting: 412345.678 is written as
        // 7412345.678.
        text += QStringLiteral("P%1 %2 %3 %4\r\n")
                    .arg(++i)
                    .arg(p.x, 0, 'f', 3)
                    .arg(p.y + 7000000, 0, 'f', 3)
                    .arg(p.h, 0, 'f', 2);
    }
    return text;
}

void BM_ChainComputation(benchmark::State &state)
{
    // Both systems are looked up before the loop, so the timing covers ConvertPoint alone.
    const ChainSystems systems{SystemAt(kZone7, {}), SystemAt(kWgs84, {}), kZone7, kWgs84, true, false};
    const std::vector<ChainPoint> points = Points(4096);
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask works as a remainder because 4096 is a power of two: when i reaches 4096 the
        // index is 0 again. Changing the number of points means changing the mask with it.
        benchmark::DoNotOptimize(ConvertPoint(points[i++ & 4095], systems));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChainComputation);

// One point through the chains of today's datums, beside the lists' own
// chain above: 0 СК-42 zone 7 to WGS-84 by the GOST sets, 1 to ГСК-2011's
// zone 7, 2 ГСК-2011's zone 7 to WGS-84, 3 to geocentric ГСК-2011, 4 to
// "BLH(Kras)" by the lists' own series.
void BM_ChainOfToday(benchmark::State &state)
{
    const auto named = [](const char16_t *name) { return *FindSystem(name, {}); };
    const std::pair<int, int> pairs[] = {{kZone7, kWgs84},
                                         {kZone7, named(u"ГСК(zone7)")},
                                         {named(u"ГСК(zone7)"), kWgs84},
                                         {kZone7, named(u"XYZ(ГСК-2011)")},
                                         {kZone7, kKrassovskyPosition}};
    const auto [source, target] = pairs[state.range(0)];
    const ChainSystems systems = ChainBetween(source, target, {}, false, geodesy::kKrassovskyToWgs, true);
    const std::vector<ChainPoint> points = Points(4096);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ConvertPoint(points[i++ & 4095], systems));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChainOfToday)->DenseRange(0, 4);

void BM_ListTextToText(benchmark::State &state)
{
    const QString input = PointList(std::size_t(state.range(0)));
    ConversionSettings settings;
    settings.source = kZone7;
    settings.target = kWgs84;
    settings.layoutIn = Layout::NameXYH;
    settings.layoutOut = Layout::NameXYH;
    NoQuestions prompter;
    for (auto _ : state) {
        const ConversionResult r = RunConversion(input, settings, prompter);
        benchmark::DoNotOptimize(r.output.constData());
    }
    // Counts points, not runs: 10 iterations over 20000 points make 200000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListTextToText)->Arg(1000000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Bytes to bytes as kvadrel-convert does it, on range(1) threads: the file's
// bytes read in blocks from memory, the output's bytes counted.
void BM_StreamBytesToBytes(benchmark::State &state)
{
    const QByteArray file = PointList(std::size_t(state.range(0))).toUtf8();
    ConversionSettings settings;
    settings.source = kZone7;
    settings.target = kWgs84;
    settings.layoutIn = Layout::NameXYH;
    settings.layoutOut = Layout::NameXYH;
    StreamSettings stream;
    stream.threads = int(state.range(1));
    NoQuestions prompter;
    for (auto _ : state) {
        // Both start afresh in each iteration; with the position kept, a second run would find the
        // input already at its end.
        qsizetype at = 0;
        qint64 written = 0;
        const StreamResult r = ConvertStream(
            [&](char *data, qint64 size) {
                // The last block is cut to what is left, and then 0 marks the end. Asked for 65536
                // at a time, 100000 bytes go out as 65536, 34464 and 0.
                const qint64 n = std::min<qint64>(size, file.size() - at);
                std::memcpy(data, file.constData() + at, std::size_t(n));
                at += n;
                return n;
            },
            [&written](QByteArrayView bytes) { written += bytes.size(); }, settings, prompter, stream);
        benchmark::DoNotOptimize(written);
        benchmark::DoNotOptimize(r.points);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// The arguments are points, then threads. Rates use wall-clock time, since the CPU time of the
// benchmark's own thread would leave out work done on others.
BENCHMARK(BM_StreamBytesToBytes)
    ->Args({1000000, 1})
    ->Args({1000000, 2})
    ->Args({1000000, 4})
    ->Args({1000000, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
