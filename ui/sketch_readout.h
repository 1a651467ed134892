#pragma once

// What the Схема picture says in words and numbers: the place under the
// cursor, a point's tooltip, the edge labels of the sheet grid and the scale
// bar. Plain functions of their arguments, the decimal separator among them.

#include "engine/conversion.h"
#include "geodesy/sheets.h"

#include <QChar>
#include <QString>

#include <optional>

namespace kvadrel::ui {

struct SketchViewport;

// Decimal degrees as the picture writes them: 55°44'44.45" (two digits of
// minutes and of seconds, hundredths of a second after `decimal`, "-" before
// a negative angle).
QString SketchDmsText(double degrees, QChar decimal);

// A grid line's label: 55°40', or 55°41'15" where the line is not on a whole
// minute (the sheets of 1:10 000 and larger), 39°01'52.5" with `decimal`
// where it is not on a whole second (the meridians of 1:2 000).
QString GridLabelText(double degrees, QChar decimal);

// A longitude taken into [-180°, 180°).
double WithinHalfTurnDegrees(double longitude);

// A place in the 6° zone of the 1942 system that holds its longitude, by
// Krueger's series as the conversions take it: the zone number (1 to 60),
// X and the full Y (the zone's false easting and its number in the millions),
// metres. Nothing for a latitude beyond the poles.
struct ZonePlace
{
    int zone = 0;
    double x = 0; // metres
    double y = 0; // metres, with the zone number in the millions
};
std::optional<ZonePlace> Sk42ZonePlace(double latitude, double longitude);

// The status line's text for the place under the cursor (Krassovsky latitude
// and longitude, degrees): latitude, longitude, the sheet of `scale` and the
// zone's X, Y in whole metres. Empty beyond the poles.
QString SketchCursorText(double latitude, double longitude, geodesy::SheetScale scale, QChar decimal);

// A point's tooltip: its name, its input line and its latitude and
// longitude; `others` more points within reach of the cursor are counted.
QString SketchPointTip(const SketchPoint &point, QChar decimal, qsizetype others = 0);

// Metres on the ground of one pixel of the view, along the parallel through
// its centre (Krassovsky's radius of that parallel).
double SketchMetresPerPixel(const SketchViewport &view);

// The scale bar: the longest round length (1, 2 or 5 × 10^n metres) that
// takes no more than `mostPixels` pixels, and its text ("500 м", "2 км").
// Nothing when not even a centimetre fits.
struct ScaleBar
{
    double metres = 0;
    double pixels = 0;
    QString text;
};
std::optional<ScaleBar> RoundScaleBar(double metresPerPixel, double mostPixels);

// The map scale of the view (its denominator, three significant digits) when
// a pixel is 1/`dotsPerInch` of an inch, as the screen shows it or a PNG
// marked with that resolution prints.
double MapScaleDenominator(const SketchViewport &view, double dotsPerInch);

// "1:254 000": a denominator with its digits in threes.
QString ScaleOfDenominator(double denominator);

} // namespace kvadrel::ui
