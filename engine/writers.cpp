#include "engine/writers.h"

#include "engine/number_format.h"

namespace kvadrel {

namespace {

void AppendAngle(TextBuffer &out, double packed, const OutputFormat &format)
{
    switch (format.angles) {
    case AnglesOut::Degrees:
        AppendByPattern(out, PackedDmsToDeg(packed), patterns::kDegrees, format.decimal);
        break;
    case AnglesOut::PackedDms:
        AppendByPattern(out, packed, patterns::kPackedDms, format.decimal);
        break;
    case AnglesOut::Dms:
    case AnglesOut::Ozi: // waypoints have a writer of their own
        AppendPackedDmsText(out, packed, format.decimal);
        break;
    }
}

} // namespace

ShownXY ShownGridXY(double x, double y, const CoordSystem &target, XYNotation notation) noexcept
{
    if (notation == XYNotation::Short)
        x -= kShortXMillions;
    x -= target.XOffset;
    if (target.XOffset != 0 || notation == XYNotation::Full)
        y += target.Zone * kZoneMillions;
    return {x, y};
}

void AppendGridPoint(TextBuffer &out, QStringView name, double x, double y,
                     const CoordSystem &target, const OutputFormat &format)
{
    if (format.nameOut) {
        out += name;
        out += u'\t';
    }
    const ShownXY shown = ShownGridXY(x, y, target, format.xy);
    AppendByPattern(out, shown.x, patterns::kX, format.decimal);
    out += u'\t';
    AppendByPattern(out, shown.y, patterns::kYOrHeight, format.decimal);
}

void AppendGeodeticPoint(TextBuffer &out, QStringView name, double b, double l,
                         const OutputFormat &format)
{
    if (format.nameOut) {
        out += name;
        out += u'\t';
    }
    AppendAngle(out, b, format);
    out += u'\t';
    AppendAngle(out, l, format);
}

void AppendHeight(TextBuffer &out, double h, QChar decimal)
{
    out += u'\t';
    AppendByPattern(out, h, patterns::kYOrHeight, decimal);
}

void AppendListPoint(TextBuffer &out, QStringView name, double x, double y, const std::optional<double> &height,
                     const CoordSystem &target, const OutputFormat &format)
{
    if (target.ProjType == ProjType::Geodetic)
        AppendGeodeticPoint(out, name, x, y, format);
    else
        AppendGridPoint(out, name, x, y, target, format);
    if (height)
        AppendHeight(out, *height, format.decimal);
}

} // namespace kvadrel
