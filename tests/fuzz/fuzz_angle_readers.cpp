// RadStr3 and ReadAsh over any line.
#include "fuzz_common.h"
#include "text/angle_readers.h"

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
    return 0;
}
