#pragma once

#include "geodesy/sheets.h"

#include <QChar>
#include <QImage>
#include <QString>

namespace kvadrel::ui {

class SketchView;

// The picture as a PNG shows it: a title band (the title, the sheet scale,
// the picture's own map scale and what it shows), the view as it is, and a
// legend band (the dots' colours and the zone lines). `factor` 1 gives the
// view's own pixels, 2 twice as many each way, drawn afresh and not blown
// up. The image's resolution is set so that the map scale it states holds
// when it is printed or shown at that resolution.
struct SketchPictureText
{
    QString title;  // "Схема точек"
    QString counts; // "Точек: 3." and the like
    QChar decimal = u'.';
};
QImage SketchPicture(const SketchView &view, const SketchPictureText &text, int factor);

// Pixels of the view in an inch, as the screen shows them (Qt's logical DPI).
inline constexpr double kSketchDotsPerInch = 96;

} // namespace kvadrel::ui
