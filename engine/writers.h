#pragma once

#include "engine/coord_system.h"
#include "engine/point_writer.h"
#include "engine/settings.h"
#include "engine/text_buffer.h"

#include <QString>
#include <QStringView>

#include <optional>

// The writers of converted points. Fields are separated by TAB; Y and heights
// are followed by one blank.

namespace kvadrel {

struct OutputFormat
{
    bool nameOut = false; // the output layout begins with the name
    XYNotation xy = XYNotation::Full;
    AnglesOut angles = AnglesOut::Dms;
    QChar decimal = kPoint;
};

// X and Y of a grid target as every output shows them: a short X loses
// 6000000, X loses the target's XOffset, and Y gains the zone number in its
// millions in the full notation and in every system with an XOffset.
struct ShownXY
{
    double x = 0;
    double y = 0;
};
ShownXY ShownGridXY(double x, double y, const CoordSystem &target, XYNotation notation) noexcept;

// [name TAB] X TAB Y blank, for a grid target, as ShownGridXY shows them.
void AppendGridPoint(TextBuffer &out, QStringView name, double x, double y,
                     const CoordSystem &target, const OutputFormat &format);

// [name TAB] B TAB L, for a geodetic target; b and l in packed DMS.
void AppendGeodeticPoint(TextBuffer &out, QStringView name, double b, double l,
                         const OutputFormat &format);

// TAB height blank.
void AppendHeight(TextBuffer &out, double h, QChar decimal);

// A point of the list: as AppendGeodeticPoint writes it for a geodetic
// target, else as AppendGridPoint, then its height unless there is none in
// the layout.
void AppendListPoint(TextBuffer &out, QStringView name, double x, double y, const std::optional<double> &height,
                     const CoordSystem &target, const OutputFormat &format);

// The list as a PointWriter: no header or footer, a line of the output for
// every line of the input, each point as AppendListPoint writes it in the
// settings' layout and notations, then the empty lines the settings ask for.
std::unique_ptr<PointWriter> MakeListWriter(const ConversionSettings &settings, const CoordSystem &target);

} // namespace kvadrel
