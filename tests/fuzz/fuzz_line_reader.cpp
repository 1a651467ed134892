// ReadStr and RadStr1 over any text.
#include "fuzz_common.h"
#include "text/line_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace kvadrel;
    fuzz::Bytes b(data, size);
    const bool nameFirst = b.flag();
    const QChar decimal = b.flag() ? kComma : kPoint;
    const int maxNumbers = b.flag() ? 2 : 3;
    const QString text = b.rest();
    qsizetype pos = 0;
    while (pos < text.size()) {
        const LineTaken taken = ReadStr(text, pos);
        if (taken.next <= pos)
            __builtin_trap(); // no progress would hang the callers
        pos = taken.next;
        const Outcome<PointFields> f = RadStr1(taken.line, nameFirst, decimal, maxNumbers);
        if (f.ok() && (f->count < 0 || f->count > maxNumbers))
            __builtin_trap();
    }
    return 0;
}
