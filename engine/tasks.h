#pragma once

#include "engine/conversion.h"
#include "geodesy/sheets.h"

namespace kvadrel {

using geodesy::SheetScale;

struct SheetsResult
{
    ConversionResult conversion; // the list in "BLH(Kras)", packed DMS, as the output pane shows it
    QString sheets;              // one sheet name a line of it: [name "; "] N-37-II, lines ended by CR LF
    std::optional<ConversionStop> stop; // the conversion's stop, or the line of its output that could not be read
};

// The map sheet of the scale of every point of the list: the list converted
// into "BLH(Kras)" with packed DMS output (the other settings as given), then
// read back line by line, the latitude and longitude judged exactly as
// written there.
SheetsResult RunSheetTask(QStringView input, ConversionSettings settings, SheetScale scale, Prompter &prompter);

// The four corners of every sheet named in the list, one name a line, as
// points of the target system in the output layout and notation: north-west,
// north-east, south-east, south-west, named NAME:NW ... NAME:SW, height 0,
// converted from "BLH(Kras)" as any point is. An empty line gives an empty
// line; a text that is no sheet name stops the task there. With
// recordSketch, the corners' places go into the result's sketch.
ConversionResult RunCornersTask(QStringView input, const ConversionSettings &settings);

// The inverse problem on the plane for consecutive points of the list:
// direction angle and distance a line, a traverse closed back to its first
// point at an empty line. Reads names with layout " Name; X;Y;H" in, writes
// "A-B" and TAB before each line with it out.
ConversionResult RunInverseProblem(QStringView input, const ConversionSettings &settings);

} // namespace kvadrel
