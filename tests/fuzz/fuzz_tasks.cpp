// The trapezoid task, the corners of sheets and the inverse problem.
#include "engine/tasks.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace kvadrel;
    fuzz::Bytes b(data, size);
    const ConversionSettings settings = fuzz::AnySettings(b);
    const SheetScale scale = b.flag() ? SheetScale::k200000 : SheetScale::k100000;
    const QString input = b.rest();
    fuzz::BytePrompter prompter(b);
    const SheetsResult sheets = RunSheetTask(input, settings, scale, prompter);
    fuzz::CheckNoNonsense(sheets.conversion.output, settings.layoutOut == Layout::NameXYH ? fuzz::Names::FirstField
                                                                                   : fuzz::Names::None);
    fuzz::CheckNoNonsense(sheets.sheets, settings.layoutOut == Layout::NameXYH ? fuzz::Names::BeforeSheet
                                                                           : fuzz::Names::None);
    RunCornersTask(input, settings);
    const ConversionResult ogz = RunInverseProblem(input, settings);
    fuzz::CheckNoNonsense(ogz.output, settings.layoutOut == Layout::NameXYH ? fuzz::Names::FirstField
                                                                       : fuzz::Names::None);
    return 0;
}
