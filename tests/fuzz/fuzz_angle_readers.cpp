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
    const Rewritten r3 = RadStr3(line, nameFirst, decimal, trimble);
    if (r3.invalidValue && r3.line != kInvalidLine)
        __builtin_trap();
    const Rewritten ash = ReadAsh(line, decimal);
    if (ash.invalidValue && ash.line != kInvalidLine)
        __builtin_trap();
    return 0;
}
