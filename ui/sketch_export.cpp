#include "ui/sketch_export.h"

#include "engine/conversion.h"
#include "ui/sketch_readout.h"
#include "ui/sketch_view.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <optional>

namespace kvadrel::ui {

namespace {

constexpr double kInchesPerMetre = 1 / 0.0254;
constexpr double kPadding = 6;      // pixels about the bands' texts
constexpr double kSwatchWidth = 18; // pixels of a legend's line
constexpr double kLegendGap = 16;   // pixels between two legend items

QString SketchScaleText(geodesy::SheetScale scale)
{
    return ScaleOfDenominator(geodesy::ScaleDenominator(scale));
}

} // namespace

QImage SketchPicture(const SketchView &view, const SketchPictureText &text, int factor)
{
    const QFont font = view.font();
    QFont bold = font;
    bold.setBold(true);
    const QFontMetricsF metrics(font), boldMetrics(bold);
    const double width = view.width();

    // The legend's items, in rows as wide as the view.
    struct Item
    {
        std::optional<QColor> dot;
        QPen line;
        QString what;
        QPointF at; // the swatch's left end, on the row's middle
    };
    QList<Item> items{
        {SketchView::pointColour(), {}, QStringLiteral("точка"), {}},
        {SketchView::offMeridianColour(), {},
         QStringLiteral("дальше %1° от осевого меридиана")
             .arg(QString::number(kSketchMeridianReach, 'f', 1).replace(u'.', text.decimal)),
         {}},
        {{}, QPen(SketchView::zoneEdgeColour(), 2), QStringLiteral("граница зоны"), {}},
        {{}, QPen(SketchView::meridianColour(), 1, Qt::DashLine), QStringLiteral("осевой меридиан"), {}},
        {{}, QPen(QColor(170, 170, 170), 1), QStringLiteral("листы %1").arg(SketchScaleText(view.scale())), {}},
    };
    const double rowHeight = metrics.height() + kPadding;
    double x = kPadding, y = kPadding + rowHeight / 2;
    for (Item &item : items) {
        const double swatch = item.dot ? 2 * kSketchDotRadius : kSwatchWidth;
        const double w = swatch + kPadding + metrics.horizontalAdvance(item.what);
        if (x > kPadding && x + w > width - kPadding) {
            x = kPadding;
            y += rowHeight;
        }
        item.at = QPointF(x, y);
        x += w + kLegendGap;
    }
    const double titleHeight = boldMetrics.height() + metrics.height() + 3 * kPadding;
    const double legendHeight = y + rowHeight / 2 + kPadding;
    const QSizeF whole(width, titleHeight + view.height() + legendHeight);

    QImage image((whole * factor).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(factor);
    const int dotsPerMetre = int(std::lround(kSketchDotsPerInch * factor * kInchesPerMetre));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);

    QPainter painter(&image);
    // The title band.
    painter.setPen(Qt::black);
    painter.setFont(bold);
    painter.drawText(QRectF(kPadding, kPadding, width - 2 * kPadding, boldMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text.title);
    painter.setFont(font);
    const double denominator = MapScaleDenominator(view.viewport(), kSketchDotsPerInch);
    QString scales = QStringLiteral("Разграфка листов %1").arg(SketchScaleText(view.scale()));
    if (denominator > 0) {
        scales += QStringLiteral(", масштаб схемы %1 при %2 точках на дюйм")
                      .arg(ScaleOfDenominator(denominator))
                      .arg(kSketchDotsPerInch * factor);
    }
    if (!text.counts.isEmpty())
        scales += QStringLiteral(". ") + text.counts;
    painter.drawText(QRectF(kPadding, 2 * kPadding + boldMetrics.height(), width - 2 * kPadding, metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, scales);

    // The view, its scale bar in its corner.
    painter.save();
    painter.translate(0, titleHeight);
    view.drawSketch(painter, factor);
    painter.restore();
    painter.setPen(QColor(170, 170, 170));
    painter.drawLine(QPointF(0, titleHeight - 0.5), QPointF(width, titleHeight - 0.5));
    const double legendTop = titleHeight + view.height();
    painter.drawLine(QPointF(0, legendTop + 0.5), QPointF(width, legendTop + 0.5));

    // The legend band.
    for (const Item &item : items) {
        const QPointF at = item.at + QPointF(0, legendTop);
        double textLeft = at.x() + kSwatchWidth + kPadding;
        if (item.dot) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(*item.dot);
            painter.drawEllipse(at + QPointF(kSketchDotRadius, 0), kSketchDotRadius, kSketchDotRadius);
            painter.setRenderHint(QPainter::Antialiasing, false);
            textLeft = at.x() + 2 * kSketchDotRadius + kPadding;
        } else {
            painter.setPen(item.line);
            painter.drawLine(at, at + QPointF(kSwatchWidth, 0));
        }
        painter.setPen(Qt::black);
        painter.drawText(QRectF(textLeft, at.y() - metrics.height() / 2, metrics.horizontalAdvance(item.what) + 1,
                                metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, item.what);
    }
    painter.end();
    return image;
}

} // namespace kvadrel::ui
