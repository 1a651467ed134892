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
        {{}, QPen(SketchView::gridColour(), 1), QStringLiteral("листы %1").arg(SketchScaleText(view.scale())), {}},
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
    // The title band's second line is built first: its words wrap to the view's width.
    const double dotsPerInch = view.logicalDpiX(); // of the screen, in pixels of the view
    const double denominator = MapScaleDenominator(view.viewport(), dotsPerInch);
    QString scales = QStringLiteral("Разграфка листов %1").arg(SketchScaleText(view.scale()));
    if (denominator > 0) {
        scales += QStringLiteral(", масштаб схемы %1 при %2 точках на дюйм")
                      .arg(ScaleOfDenominator(denominator))
                      .arg(dotsPerInch * factor);
    }
    if (!text.counts.isEmpty())
        scales += QStringLiteral(". ") + text.counts;
    const QRectF scalesBox =
        metrics.boundingRect(QRectF(kPadding, 0, width - 2 * kPadding, 1e6), Qt::AlignLeft | Qt::TextWordWrap, scales);
    // Whole pixels: the view lands on the image's pixels as on the screen's.
    const double titleHeight = std::ceil(boldMetrics.height() + scalesBox.height() + 3 * kPadding);
    const double legendHeight = std::ceil(y + rowHeight / 2 + kPadding);
    const QSizeF whole(width, titleHeight + view.height() + legendHeight);

    QImage image((whole * factor).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(factor);
    // Painted at the view's resolution, so that its texts come out the size they are on the screen.
    const auto mark = [&image](double dpi) {
        const int dotsPerMetre = int(std::lround(dpi * kInchesPerMetre));
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
    };
    mark(dotsPerInch);
    image.fill(Qt::white);

    QPainter painter(&image);
    // The title band.
    painter.setPen(Qt::black);
    painter.setFont(bold);
    painter.drawText(QRectF(kPadding, kPadding, width - 2 * kPadding, boldMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text.title);
    painter.setFont(font);
    painter.drawText(scalesBox.translated(0, 2 * kPadding + boldMetrics.height()), Qt::AlignLeft | Qt::TextWordWrap, scales);

    // The view, its scale bar in its corner.
    painter.save();
    painter.translate(0, titleHeight);
    view.drawSketch(painter);
    painter.restore();
    // Thin grey rules between the bands and the view, outside the view.
    const double rule = 1.0 / factor;
    const double legendTop = titleHeight + view.height();
    painter.fillRect(QRectF(0, titleHeight - rule, width, rule), SketchView::gridColour());
    painter.fillRect(QRectF(0, legendTop, width, rule), SketchView::gridColour());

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
    // Marked with the resolution at which the stated map scale holds.
    mark(dotsPerInch * factor);
    return image;
}

} // namespace kvadrel::ui
