// Speed of the chain "42(zone7)" to "WGS-84": the computation of one point,
// and a whole list from input text to output text, on one core.

#include "engine/chain.h"
#include "engine/conversion.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace kvadrel;

namespace {

constexpr int kZone7 = 10;
constexpr int kWgs84 = 13;

struct NoQuestions final : Prompter
{
    bool askYesNo(const QString &, const QString &) override { return true; }
    void warn(const QString &, const QString &) override {}
};

// Points spread over zone 7 around Moscow.
std::vector<ChainPoint> Points(std::size_t count)
{
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> north(6100000, 6300000);
    std::uniform_real_distribution<double> east(300000, 700000);
    std::uniform_real_distribution<double> height(0, 300);
    std::vector<ChainPoint> points(count);
    for (ChainPoint &p : points)
        p = {north(rng), east(rng), height(rng)};
    return points;
}

QString PointList(std::size_t count)
{
    QString text;
    int i = 0;
    for (const ChainPoint &p : Points(count)) {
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
    const ChainSystems systems{SystemAt(kZone7, {}), SystemAt(kWgs84, {}), kZone7, kWgs84, true, false};
    const std::vector<ChainPoint> points = Points(4096);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ConvertPoint(points[i++ & 4095], systems));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChainComputation);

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
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListTextToText)->Arg(1000000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
