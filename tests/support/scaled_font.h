#pragma once

#include <QApplication>
#include <QFont>

// The application's font at `scale` times its size while the object lives,
// as a display set to `scale` times 100 % makes it: the windows made
// meanwhile take it.
class ScaledFont
{
public:
    explicit ScaledFont(qreal scale) : saved_(QApplication::font())
    {
        QFont font = saved_;
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * scale);
        else
            font.setPixelSize(qRound(font.pixelSize() * scale));
        QApplication::setFont(font);
    }
    ~ScaledFont() { QApplication::setFont(saved_); }
    ScaledFont(const ScaledFont &) = delete;
    ScaledFont &operator=(const ScaledFont &) = delete;

private:
    QFont saved_;
};
