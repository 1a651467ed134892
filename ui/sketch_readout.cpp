/*
 * Works out the numbers and texts that the sketch shows for a cursor place, a point and a
 * viewport, and keeps no state between calls. Angles are rounded once to a whole count of small
 * units and then split by integer division, so that no part can read 60. SketchCursorText asks
 * Sk42ZonePlace first and is empty when that finds no place. MapScaleDenominator builds on
 * SketchMetresPerPixel, which also supplies the ground size of a pixel that RoundScaleBar needs.
 */
#include "ui/sketch_readout.h"

#include "geodesy/angles.h"
#include "geodesy/ellipsoids.h"
#include "geodesy/krueger_series.h"
#include "geodesy/zones.h"
#include "ui/sketch_view.h"

#include <QStringList>

#include <array>
#include <cmath>

namespace kvadrel::ui {

namespace {

constexpr double kHundredthsPerSecond = 100;
constexpr double kTenthsPerSecond = 10;
constexpr double kMetresPerKilometre = 1000;
constexpr double kCentimetresPerMetre = 100;
constexpr double kMetresPerInch = 0.0254;
constexpr double kLeastBarMetres = 0.01;     // a centimetre: the shortest bar
constexpr int kZones = 60;                   // 6° zones round the globe
constexpr int kScaleDigits = 3;              // significant digits of a map scale's denominator

// The width is a minimum: 5 gives 05, while 125 whole degrees stay 125.
QString TwoDigits(qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QChar(u'0')); }

} // namespace

QString SketchDmsText(double degrees, QChar decimal)
{
    // Rounded once, in hundredths of a second, so that 59.999" carries into the minute.
    const qint64 total = std::llround(std::abs(degrees) * geodesy::kSecondsPerDegree * kHundredthsPerSecond);
    const qint64 perMinute = qint64(geodesy::kSecondsPerMinute * kHundredthsPerSecond);
    const qint64 perDegree = qint64(geodesy::kSecondsPerDegree * kHundredthsPerSecond);
    // For 55°44'44.45" the total is 20 068 445: 45 hundredths, then 4445 / 100 = 44 seconds, 268
    // 445 / 6000 = 44 minutes and 55 whole degrees.
    const qint64 hundredths = total % qint64(kHundredthsPerSecond);
    const qint64 seconds = total % perMinute / qint64(kHundredthsPerSecond);
    const qint64 minutes = total % perDegree / perMinute;
    const qint64 whole = total / perDegree;
    // The sign is taken after rounding, so that a tiny negative angle such as -0.000001° reads as
    // zero without a minus.
    return QStringLiteral("%1%2°%3'%4%5%6\"")
        .arg(total == 0 || degrees >= 0 ? QString() : QStringLiteral("-"))
        .arg(TwoDigits(whole), TwoDigits(minutes), TwoDigits(seconds), QString(decimal), TwoDigits(hundredths));
}

QString GridLabelText(double degrees, QChar decimal)
{
    // In tenths of a second: the meridians of 1:2 000 sheets stand 37.5" apart.
    const qint64 total = std::llround(std::abs(degrees) * geodesy::kSecondsPerDegree * kTenthsPerSecond);
    const qint64 perMinute = qint64(geodesy::kSecondsPerMinute * kTenthsPerSecond);
    const qint64 perDegree = qint64(geodesy::kSecondsPerDegree * kTenthsPerSecond);
    // Seconds and their tenths together: 39°01'52.5" leaves 525, written as 52 and then 5 after
    // the separator.
    const qint64 tenths = total % perMinute;
    QString text = QStringLiteral("%1%2°%3'")
                       .arg(total == 0 || degrees >= 0 ? QString() : QStringLiteral("-"))
                       .arg(total / perDegree)
                       .arg(TwoDigits(total % perDegree / perMinute));
    if (tenths != 0) {
        text += TwoDigits(tenths / qint64(kTenthsPerSecond));
        if (tenths % qint64(kTenthsPerSecond) != 0)
            text += decimal + QString::number(tenths % qint64(kTenthsPerSecond));
        text += u'"';
    }
    return text;
}

double WithinHalfTurnDegrees(double longitude)
{
    // 190° becomes -170°. Exactly 180° becomes -180°, so the half-turn meridian has one form only.
    return longitude - geodesy::kFullTurn * std::floor((longitude + geodesy::kHalfTurn) / geodesy::kFullTurn);
}

std::optional<ZonePlace> Sk42ZonePlace(double latitude, double longitude)
{
    // The comparison is negated so that a NaN latitude is refused too.
    if (!(std::abs(latitude) <= geodesy::kMaxLatitude) || !std::isfinite(longitude))
        return std::nullopt;
    const double l = WithinHalfTurnDegrees(longitude);
    // Zone 1 begins at Greenwich; west of it the zones go on from 31 (180° W) to 60.
    const int east = int(std::floor(l / geodesy::kZoneWidth));
    // The remainder of a negative number is negative in C++, hence the second 60: -180° gives east
    // -30, then 30, zone 31; -3° gives -1, then 59, zone 60.
    const int zone = (east % kZones + kZones) % kZones + 1;
    // Wrapped again because the meridian may be counted in another turn: from -180°, a meridian of
    // 183° or of -177° gives -3° either way.
    const double fromMeridian = WithinHalfTurnDegrees(l - geodesy::ZoneMeridian(zone));
    const geodesy::PlanePoint p =
        geodesy::KruegerForward(latitude / geodesy::kDegreesPerRadian, fromMeridian / geodesy::kDegreesPerRadian);
    if (!std::isfinite(p.northing) || !std::isfinite(p.easting))
        return std::nullopt;
    return ZonePlace{zone, p.northing, p.easting + geodesy::kZoneFalseEasting + zone * geodesy::kZoneMillions};
}

QString SketchCursorText(double latitude, double longitude, geodesy::SheetScale scale, QChar decimal)
{
    const std::optional<ZonePlace> place = Sk42ZonePlace(latitude, longitude);
    if (!place)
        return {};
    // The same wrapped longitude goes to the text and to the sheet's name, as a panned view can
    // reach past 180°.
    const double l = WithinHalfTurnDegrees(longitude);
    return QStringLiteral("B %1  L %2 (СК-42)   лист %3   зона %4: X %5  Y %6")
        .arg(SketchDmsText(latitude, decimal), SketchDmsText(l, decimal),
             QString::fromStdString(geodesy::SheetName(scale, latitude, l)), QString::number(place->zone),
             QString::number(std::llround(place->x)), QString::number(std::llround(place->y)));
}

QString SketchPointTip(const SketchPoint &point, QChar decimal, qsizetype others)
{
    QStringList lines;
    lines << (point.name.isEmpty() ? QStringLiteral("точка без имени") : point.name);
    lines << QStringLiteral("строка %1").arg(point.inputLine);
    lines << QStringLiteral("B %1  L %2")
                 .arg(SketchDmsText(point.latitude, decimal),
                      SketchDmsText(WithinHalfTurnDegrees(point.longitude), decimal));
    if (point.offMeridian) {
        // QString::number writes a full stop in every locale, so the separator is exchanged
        // afterwards.
        lines << QStringLiteral("%1° от осевого меридиана")
                     .arg(QString::number(*point.offMeridian, 'f', 1).replace(u'.', decimal));
    }
    if (others > 0)
        lines << QStringLiteral("рядом ещё точек: %1").arg(others);
    return lines.join(u'\n');
}

double SketchMetresPerPixel(const SketchViewport &view)
{
    const double phi = view.centreLatitude / geodesy::kDegreesPerRadian;
    const double sine = std::sin(phi);
    const geodesy::Ellipsoid &e = geodesy::kKrassovsky;
    // The radius of the parallel: N cos φ, N the radius of curvature in the prime vertical.
    const double parallelRadius = e.a / std::sqrt(1 - e.e2 * sine * sine) * std::cos(phi);
    const double metresPerDegree = parallelRadius / geodesy::kDegreesPerRadian;
    // Panning and zooming move the centre but keep longitudeScale, so the ground length comes from
    // the present centre latitude and only the pixels of a degree from the viewport.
    return metresPerDegree / (view.pixelsPerDegree * view.longitudeScale);
}

std::optional<ScaleBar> RoundScaleBar(double metresPerPixel, double mostPixels)
{
    if (!(metresPerPixel > 0) || !(mostPixels > 0) || !std::isfinite(metresPerPixel))
        return std::nullopt;
    const double most = metresPerPixel * mostPixels; // metres
    if (most < kLeastBarMetres)
        return std::nullopt;
    // With 1.5 m a pixel and 200 pixels, most is 300 m and power 100: 500 is too long, 200 fits,
    // and the bar takes 133.3 pixels.
    const double power = std::pow(10.0, std::floor(std::log10(most)));
    constexpr std::array<double, 3> kSteps{5, 2, 1};
    // Starts at the power itself, so that a length remains even if rounding in log10 or pow leaves
    // each step just above most.
    double metres = power;
    for (const double step : kSteps) {
        if (step * power <= most) {
            metres = step * power;
            break;
        }
    }
    ScaleBar bar;
    bar.metres = metres;
    bar.pixels = metres / metresPerPixel;
    bar.text = metres >= kMetresPerKilometre ? QStringLiteral("%1 км").arg(QString::number(metres / kMetresPerKilometre, 'f', 0))
               : metres >= 1                 ? QStringLiteral("%1 м").arg(QString::number(metres, 'f', 0))
                                             : QStringLiteral("%1 см").arg(std::llround(metres * kCentimetresPerMetre));
    return bar;
}

double MapScaleDenominator(const SketchViewport &view, double dotsPerInch)
{
    // Ground metres of a pixel over its metres on the screen: 67.2 m at 96 dots per inch gives
    // about 253 984, which the unit of 1000 below rounds to 254 000.
    const double denominator = SketchMetresPerPixel(view) / (kMetresPerInch / dotsPerInch);
    // Zero stands for no usable scale; SketchPicture then leaves the map scale out of its title.
    if (!(denominator > 0) || !std::isfinite(denominator))
        return 0;
    const double unit = std::pow(10.0, std::floor(std::log10(denominator)) - (kScaleDigits - 1));
    return std::max(1.0, std::round(denominator / unit) * unit);
}

QString ScaleOfDenominator(double denominator)
{
    QString digits = QString::number(qint64(std::llround(denominator)));
    // Goes from the right, so an inserted space does not shift the places still to come. Stopping
    // at 0 keeps 254000 from getting a leading space.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u' ');
    return QStringLiteral("1:") + digits;
}

} // namespace kvadrel::ui
