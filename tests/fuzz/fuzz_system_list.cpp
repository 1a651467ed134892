// The coordinate-system list file: reading, rewriting, taking entries over.
#include "fuzz_common.h"
#include "systems/system_list.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace kvadrel;
    fuzz::Bytes b(data, size);
    const QChar decimal = b.flag() ? kComma : kPoint;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const SystemList list = LoadSystemList(bytes);
    for (const SystemEntry &e : list.entries) {
        const Outcome<SystemFields> read = ReadSystemParams(e.name, ParameterText(e.parameters), decimal);
        if (read.ok()) {
            // An entry taken over has its angle in range and every value readable.
            const double cm = CentralMeridian(read.value(), decimal);
            const UserRecord r = BuildUserRecord(read.value(), cm, decimal);
            if (!(std::abs(cm) < 181 * 3600.0) || !r.unreadable.isEmpty())
                __builtin_trap();
        }
        LoadUserSystem(bytes, e.name, decimal);
    }
    const QByteArray saved = SaveSystemList(bytes, list.entries.isEmpty() ? QString() : list.entries.first().name);
    // Saving loses no entry.
    if (list.complete && LoadSystemList(saved).entries.size() != list.entries.size())
        __builtin_trap();
    return 0;
}
