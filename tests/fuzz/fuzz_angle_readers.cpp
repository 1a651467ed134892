// RadStr3 and ReadAsh over any line.
#include "engine/number_format.h"
#include "fuzz_common.h"
#include "text/angle_readers.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace kvadrel;
    fuzz::Bytes b(data, size);
    const bool nameFirst = b.flag();
    const bool trimble = b.flag();
    const QChar decimal = b.flag() ? kComma : kPoint;
    const QString line = b.rest();
    // A failure always says why; a line read views nothing but its buffer.
    const Rewritten r3 = RadStr3(line, nameFirst, decimal, trimble);
    if (!r3.ok() && r3.error().reason.isEmpty())
        __builtin_trap();
    QString buffer;
    const RewrittenView v3 = RadStr3(line, nameFirst, decimal, trimble, buffer);
    if (v3.ok() != r3.ok() || (v3.ok() && v3.value() != r3.value()))
        __builtin_trap();
    const Rewritten ash = ReadAsh(line, decimal);
    if (!ash.ok() && ash.error().reason.isEmpty())
        __builtin_trap();

    // The fast reading of a plain line takes only what the rewriting and the
    // field splitter read, to the bit: a slip it let through (a letter inside
    // a number) would go on as a point where the rewriting stops the line.
    constexpr int kMaxNumbers = 3;
    if (const std::optional<PointFields> direct = ReadDmsPoint(line, nameFirst, decimal, kMaxNumbers)) {
        const QString expanded = QString(line).replace(u'\t', QStringLiteral("  "));
        const Rewritten rewritten = RadStr3(expanded, nameFirst, decimal, false);
        if (!rewritten.ok())
            __builtin_trap();
        const Outcome<PointFields> read = RadStr1(rewritten.value(), nameFirst, decimal, kMaxNumbers);
        if (!read.ok() || read->count != direct->count || read->name != direct->name)
            __builtin_trap();
        for (int k = 0; k < direct->count; ++k) {
            if (std::bit_cast<std::uint64_t>(read->numbers[std::size_t(k)])
                != std::bit_cast<std::uint64_t>(direct->numbers[std::size_t(k)]))
                __builtin_trap();
        }
    }

    // The angles read, written as DMS text and read again: the same angles,
    // the sign included, to the seconds' last written decimal.
    if (!r3.ok())
        return 0;
    const Outcome<PointFields> f = RadStr1(r3.value(), nameFirst, decimal, 2);
    if (!f.ok() || f->count < 2)
        return 0;
    const double lat = f->numbers[0], lon = f->numbers[1];
    if (!std::isfinite(lat) || !std::isfinite(lon) || std::abs(lat) > 1e4 || std::abs(lon) > 1e4)
        return 0;
    const QString written = PackedDmsToText(lat, decimal) + QStringLiteral("  ") + PackedDmsToText(lon, decimal);
    const Rewritten again = RadStr3(written, false, decimal, false);
    if (!again.ok())
        __builtin_trap();
    const Outcome<PointFields> g = RadStr1(again.value(), false, decimal, 2);
    if (!g.ok() || g->count != 2)
        __builtin_trap();
    constexpr double kWritten = 1e-5 / kSecondsPerDegree; // five decimals of seconds
    for (int k = 0; k < 2; ++k) {
        const double was = PackedDmsToDeg(f->numbers[std::size_t(k)]);
        const double is = PackedDmsToDeg(g->numbers[std::size_t(k)]);
        if (!(std::abs(is - was) <= kWritten + 1e-12 * std::abs(was)))
            __builtin_trap();
    }
    return 0;
}
