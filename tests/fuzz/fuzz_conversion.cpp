// The whole conversion, with settings taken from the fuzzer's bytes.
#include "engine/conversion.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace kvadrel;
    fuzz::Bytes b(data, size);
    const ConversionSettings settings = fuzz::AnySettings(b);
    const QString input = b.rest();
    fuzz::BytePrompter prompter(b);
    const ConversionResult r = RunConversion(input, settings, prompter);
    fuzz::CheckNoNonsense(r.output, fuzz::OutputNames(settings));
    return 0;
}
