// The trapezoid task, the corners of sheets and the inverse problem.
#include "engine/tasks.h"
#include "fuzz_common.h"
#include "geodesy/sheets.h"
#include "text/line_source.h"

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
    const ConversionResult corners = RunCornersTask(input, settings);
    fuzz::CheckNoNonsense(corners.output, settings.layoutOut == Layout::NameXYH ? fuzz::Names::FirstField
                                                                           : fuzz::Names::None);
    // A text read as a sheet name: its name reads as the same sheet, and is
    // the name of the sheet's middle.
    for (TextLines lines(input); !lines.atEnd();) {
        const geodesy::SheetNameReading r = geodesy::ReadSheetName(lines.next().toString().toStdString());
        if (!r.sheet) {
            if (r.fault == geodesy::SheetNameFault::None)
                __builtin_trap();
            continue;
        }
        const std::optional<geodesy::NamedSheet> again = geodesy::SheetOfName(r.name);
        const geodesy::SheetBounds &s = r.sheet->bounds;
        if (!again || again->scale != r.sheet->scale || again->bounds.west != s.west || again->bounds.south != s.south
            || geodesy::SheetName(r.sheet->scale, s.south + (s.north - s.south) / 2, s.west + (s.east - s.west) / 2) != r.name)
            __builtin_trap();
    }
    const ConversionResult ogz = RunInverseProblem(input, settings);
    fuzz::CheckNoNonsense(ogz.output, settings.layoutOut == Layout::NameXYH ? fuzz::Names::FirstField
                                                                       : fuzz::Names::None);
    return 0;
}
