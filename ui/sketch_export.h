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
// up. The map scale stated is the view's at the screen's resolution (Qt's
// logical DPI), and the image is marked with that resolution times `factor`,
// so that the scale holds where the image is printed or shown at it.
struct SketchPictureText
{
    QString title;  // "Схема точек"
    QString counts; // "Точек: 3." and the like
    QChar decimal = u'.';
};
QImage SketchPicture(const SketchView &view, const SketchPictureText &text, int factor);

} // namespace kvadrel::ui
