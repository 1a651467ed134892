#include "engine/writers.h"

#include "engine/number_format.h"

namespace kvadrel {

namespace {

constexpr QStringView kCrLf = u"\r\n";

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

class ListWriter final : public PointWriter
{
public:
    ListWriter(const ConversionSettings &s, const CoordSystem &target)
        : target_(target),
          format_{s.layoutOut == Layout::NameXYH, s.xyOut, s.anglesOut, s.decimal},
          heightOut_(s.layoutOut != Layout::XY),
          extraLines_(s.extraLines)
    {
    }

    bool keepsLines() const noexcept override { return true; }
    void header(TextBuffer &) override {}
    void footer(TextBuffer &) override {}

    QString point(TextBuffer &out, const WrittenPoint &p) override
    {
        AppendListPoint(out, p.name, p.x, p.y, heightOut_ ? std::optional(p.height) : std::nullopt, target_, format_);
        // A count that is no number stops the run after its first point.
        if (!extraLines_.ok())
            return extraLines_.error();
        for (qint64 i = 0; i < qint64(extraLines_.value()); ++i)
            out += kCrLf;
        return {};
    }

private:
    const CoordSystem target_;
    const OutputFormat format_;
    const bool heightOut_;
    const Outcome<double> extraLines_;
};

} // namespace

std::unique_ptr<PointWriter> MakeListWriter(const ConversionSettings &settings, const CoordSystem &target)
{
    return std::make_unique<ListWriter>(settings, target);
}

std::unique_ptr<PointWriter> MakePointWriter(const ConversionSettings &settings, const CoordSystem &target)
{
    return settings.writers ? settings.writers->make(settings, target) : MakeListWriter(settings, target);
}

QStringView RecordSeparator(const ConversionSettings &settings) noexcept
{
    return settings.writers ? settings.writers->recordSeparator() : QStringView();
}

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
