#pragma once

#include "engine/conversion.h"

namespace kvadrel {

inline constexpr int kSheetScale200 = 200;
inline constexpr int kSheetScale100 = 100;

struct SheetsResult
{
    ConversionResult conversion; // the list in "BLH(Kras)", packed DMS, as the output pane shows it
    QString sheets;              // one sheet name a line of it: [name "; "] N-37-II, lines ended by CR LF
    std::optional<ConversionStop> stop; // the conversion's stop, or the line of its output that could not be read
};

// The map sheet at scale 200 (1:200 000) or 100 (1:100 000) of every point of
// the list: the list converted into "BLH(Kras)" with packed DMS output (the
// other settings as given), then read back line by line.
SheetsResult RunSheetTask(QStringView input, ConversionSettings settings, int scale, Prompter &prompter);

// The inverse problem on the plane for consecutive points of the list:
// direction angle and distance a line, a traverse closed back to its first
// point at an empty line. Reads names with layout " Name; X;Y;H" in, writes
// "A-B" and TAB before each line with it out.
ConversionResult RunInverseProblem(QStringView input, const ConversionSettings &settings);

} // namespace kvadrel
