#include "ui/sketch_view.h"

#include "geodesy/angles.h"
#include "geodesy/zones.h"
#include "ui/sketch_readout.h"

#include <QFontMetrics>
#include <QHash>
#include <QHelpEvent>
#include <QImage>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QWheelEvent>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace kvadrel::ui {

namespace {

using geodesy::kZoneHalfWidth;
using geodesy::kZoneWidth;

constexpr double kMostZoneLines = 120; // beyond that the zones are a grey wash, not lines
constexpr double kWheelStep = 1.25;  // zoom of one notch of the wheel
constexpr double kMostPixelsPerDegree = 1e7; // a few centimetres a pixel
constexpr double kLeastPixelsPerDegree = 0.5;

// Dots: their radius a share of the spacing of points spread evenly over
// the view. Up to kMostDotsOneByOne in view are drawn one by one, smoothly,
// and named while no more than kMostNamedPoints; more are put into an image
// pixel by pixel, many points in one pixel drawn once.
constexpr double kDotShareOfSpacing = 0.3;
constexpr qsizetype kMostDotsOneByOne = 3000;
constexpr qsizetype kMostPointsOverNames = 200;
constexpr qsizetype kMostNamedPoints = 1000;
constexpr double kLabelMargin = 50; // pixels: points this far out of view still have their names written
constexpr int kLabelBucket = 64;   // pixels: the side of a square of the names' collision index
constexpr int kCoverageSamples = 4; // per pixel side, for the smooth edges of a stamped dot
constexpr double kTipReach = 3;     // pixels beyond a dot where its tooltip still shows

// Texts over the picture stand on a white halo that lets the picture show through a little.
constexpr int kHaloAlpha = 200;
QColor LabelColour() { return {60, 60, 60}; } // the grid's labels and the request to zoom in
QColor SheetNameColour() { return {120, 120, 120}; }
QColor HaloColour() { return {255, 255, 255, kHaloAlpha}; }
constexpr double kHaloPadding = 2; // pixels
constexpr double kEdgeGap = 3;     // pixels between a label and the view's edge
constexpr double kScaleBarShare = 0.25; // of the view's width: the longest scale bar
constexpr double kScaleBarTick = 5;     // pixels
constexpr double kLabelSpacing = 1.5;   // label heights between two labelled parallels

double Clamped(double pixelsPerDegree)
{
    return std::clamp(pixelsPerDegree, kLeastPixelsPerDegree, kMostPixelsPerDegree);
}

void DrawHaloText(QPainter &painter, const QRectF &box, const QString &text)
{
    painter.fillRect(box.adjusted(-kHaloPadding, 0, kHaloPadding, 0), HaloColour());
    painter.drawText(box, Qt::AlignCenter, text);
}

// A dot as coverage of the pixels about the one its point falls in: the
// share of each pixel inside a circle of `radius` device pixels about the
// middle of that one.
struct Stamp
{
    int dx = 0, dy = 0;
    quint32 alpha = 0; // 0 to 255
};

std::vector<Stamp> DotStamp(double radius)
{
    std::vector<Stamp> stamp;
    if (radius < 1) {
        stamp.push_back({0, 0, 255});
        return stamp;
    }
    constexpr int kSamples = kCoverageSamples * kCoverageSamples;
    const int reach = int(std::ceil(radius));
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            int inside = 0;
            for (int sy = 0; sy < kCoverageSamples; ++sy) {
                for (int sx = 0; sx < kCoverageSamples; ++sx) {
                    const double x = dx + (sx + 0.5) / kCoverageSamples - 0.5;
                    const double y = dy + (sy + 0.5) / kCoverageSamples - 0.5;
                    inside += x * x + y * y <= radius * radius;
                }
            }
            if (inside > 0)
                stamp.push_back({dx, dy, quint32(inside * 255 / kSamples)});
        }
    }
    return stamp;
}

// `colour` (opaque) over a premultiplied pixel by `alpha`.
quint32 Blended(quint32 under, QRgb colour, quint32 alpha)
{
    if (alpha >= 255)
        return colour | 0xff000000u;
    const quint32 rest = 255 - alpha;
    const auto channel = [&](int shift) {
        return ((((colour >> shift) & 0xffu) * alpha + ((under >> shift) & 0xffu) * rest + 127) / 255) << shift;
    };
    return channel(24) | channel(16) | channel(8) | channel(0);
}

} // namespace

QPointF SketchToPixels(const SketchViewport &v, QSizeF size, double latitude, double longitude)
{
    // Pixel rows count downwards, so latitude is subtracted. In a 200 by 100 view centred on 55° N
    // 37° E, with 100 pixels a degree and a longitude scale of 0.5, the point 56° N 38° E gives x
    // = 100 + 50 = 150 and y = 50 - 100 = -50, above the top edge.
    return {size.width() / 2 + (longitude - v.centreLongitude) * v.longitudeScale * v.pixelsPerDegree,
            size.height() / 2 - (latitude - v.centreLatitude) * v.pixelsPerDegree};
}

LatLon SketchToDegrees(const SketchViewport &v, QSizeF size, QPointF pixel)
{
    // Nothing is clamped: a view zoomed far out yields latitudes beyond the poles, which
    // SheetGrid() and paintEvent() cut off.
    return {v.centreLatitude - (pixel.y() - size.height() / 2) / v.pixelsPerDegree,
            v.centreLongitude + (pixel.x() - size.width() / 2) / (v.longitudeScale * v.pixelsPerDegree)};
}

SketchExtent SketchVisible(const SketchViewport &v, QSizeF size)
{
    const LatLon nw = SketchToDegrees(v, size, {0, 0});
    const LatLon se = SketchToDegrees(v, size, {size.width(), size.height()});
    return {se.latitude, nw.longitude, nw.latitude, se.longitude};
}

SketchViewport FitSketch(const QList<SketchPoint> &points, QSizeF size)
{
    constexpr double kMoscowLatitude = 55.75, kMoscowLongitude = 37.62;
    double south = kMoscowLatitude, north = kMoscowLatitude, west = kMoscowLongitude, east = kMoscowLongitude;
    if (!points.isEmpty()) {
        // Infinite starting bounds let the first point set all four sides; the Moscow values stay
        // only when the list is empty.
        south = west = std::numeric_limits<double>::infinity();
        north = east = -std::numeric_limits<double>::infinity();
        for (const SketchPoint &p : points) {
            south = std::min(south, p.latitude);
            north = std::max(north, p.latitude);
            west = std::min(west, p.longitude);
            east = std::max(east, p.longitude);
        }
    }
    SketchViewport v;
    v.centreLatitude = (south + north) / 2;
    v.centreLongitude = (west + east) / 2;
    // Far north the scale is kept from vanishing.
    v.longitudeScale = std::max(std::cos(qDegreesToRadians(v.centreLatitude)), 0.05);
    const double usable = 1 - 2 * kSketchMarginShare;
    const double w = std::max(size.width(), 1.0) * usable, h = std::max(size.height(), 1.0) * usable;
    // The smaller scale fits both spans. A single point has no span: the tiny floors prevent a
    // division by zero and make this scale huge, so that byLeast decides below.
    const double byPoints = std::min(w / std::max((east - west) * v.longitudeScale, 1e-12), h / std::max(north - south, 1e-12));
    const double byLeast = std::max(w, h) / kSketchLeastExtent;
    v.pixelsPerDegree = Clamped(std::min(byPoints, byLeast));
    return v;
}

SketchViewport ZoomedAbout(const SketchViewport &v, QSizeF size, QPointF pixel, double factor)
{
    const LatLon under = SketchToDegrees(v, size, pixel);
    SketchViewport z = v;
    z.pixelsPerDegree = Clamped(v.pixelsPerDegree * factor);
    // The point under the cursor is put back under it.
    const LatLon moved = SketchToDegrees(z, size, pixel);
    // Moving the centre moves what lies under a pixel by the same number of degrees, so adding the
    // difference is enough. With the centre at 50°, 100 pixels a degree and the cursor 100 pixels
    // above the middle, the cursor is at 51°; at twice the scale it would be at 50.5°, so the
    // centre goes to 50.5° and the cursor is at 51° again.
    z.centreLatitude += under.latitude - moved.latitude;
    z.centreLongitude += under.longitude - moved.longitude;
    return z;
}

SketchViewport Panned(const SketchViewport &v, QPointF delta)
{
    SketchViewport p = v;
    // A drag to the right brings western ground in, so the centre goes west; a drag down takes it
    // north.
    p.centreLongitude -= delta.x() / (v.longitudeScale * v.pixelsPerDegree);
    p.centreLatitude += delta.y() / v.pixelsPerDegree;
    return p;
}

std::optional<SheetGridLines> SheetGrid(geodesy::SheetScale scale, const SketchExtent &visible, qint64 mostCells)
{
    const geodesy::SheetSize cell = geodesy::SheetSizeOf(scale);
    SheetGridLines grid;
    grid.cellHeight = geodesy::ToDegrees(cell.height);
    grid.cellWidth = geodesy::ToDegrees(cell.width);
    const double south = std::max(visible.south, -geodesy::kMaxLatitude);
    const double north = std::min(visible.north, geodesy::kMaxLatitude);
    // An empty view, or one wholly beyond a pole, gives a grid with cell sizes but no lines,
    // unlike nullopt, which means too many cells.
    if (!(south < north) || !(visible.west < visible.east))
        return grid;
    // Edges counted from the equator and from 180° W, so they fall where the names change.
    const double firstRow = std::floor(south / grid.cellHeight), lastRow = std::ceil(north / grid.cellHeight);
    // Rounding outwards takes in the cells that the view's edges cut. With cells 0.5° wide, a west
    // edge at 37.2° gives floor(217.2 / 0.5) = 434, the line at 37°.
    const double firstColumn = std::floor((visible.west + geodesy::kHalfTurn) / grid.cellWidth);
    const double lastColumn = std::ceil((visible.east + geodesy::kHalfTurn) / grid.cellWidth);
    // Counted before a line is stored, and in floating point, so that a view zoomed far out
    // neither overflows an integer nor builds long lists.
    if ((lastRow - firstRow) * (lastColumn - firstColumn) > double(mostCells))
        return std::nullopt;
    // Both end lines are included. The last row may reach past a pole and is cut there: 4° rows
    // would end at 92°, which becomes 90°.
    for (double r = firstRow; r <= lastRow; ++r)
        grid.latitudes.append(std::clamp(r * grid.cellHeight, -geodesy::kMaxLatitude, geodesy::kMaxLatitude));
    for (double c = firstColumn; c <= lastColumn; ++c)
        grid.longitudes.append(c * grid.cellWidth - geodesy::kHalfTurn);
    return grid;
}

ZoneLines ZoneLinesIn(const SketchExtent &visible)
{
    ZoneLines lines;
    // Both ends round outwards: a view from 37° to 40° gives k = 6 and 7, so edges at 36° and 42°
    // and meridians at 39° and 45°, the last of which falls outside the picture.
    const double first = std::floor(visible.west / kZoneWidth), last = std::ceil(visible.east / kZoneWidth);
    // At the least zoom and the smallest longitude scale a pixel spans 1 / (0.5 · 0.05) = 40° of
    // longitude, so without this limit the lists could run to thousands of lines.
    if (!(last - first < kMostZoneLines))
        return lines;
    for (double k = first; k <= last; ++k) {
        lines.edges.append(k * kZoneWidth);
        lines.meridians.append(k * kZoneWidth + kZoneHalfWidth);
    }
    return lines;
}

std::optional<SheetGridLines> SketchGridOf(geodesy::SheetScale scale, const SketchViewport &view, QSizeF size)
{
    const geodesy::SheetSize cell = geodesy::SheetSizeOf(scale);
    const double high = geodesy::ToDegrees(cell.height) * view.pixelsPerDegree;
    const double wide = geodesy::ToDegrees(cell.width) * view.pixelsPerDegree * view.longitudeScale;
    if (!(std::min(high, wide) >= kLeastCellPixels))
        return std::nullopt;
    return SheetGrid(scale, SketchVisible(view, size));
}

double SketchDotRadius(qsizetype shown, QSizeF size)
{
    if (shown <= 0)
        return kSketchDotRadius;
    const double spacing = std::sqrt(std::max(size.width() * size.height(), 1.0) / double(shown));
    return std::clamp(spacing * kDotShareOfSpacing, kSketchLeastDotRadius, kSketchDotRadius);
}

SketchViewport Resized(const SketchViewport &view, QSizeF from, QSizeF to)
{
    SketchViewport v = view;
    if (from.width() > 0 && from.height() > 0 && to.width() > 0 && to.height() > 0)
        v.pixelsPerDegree = Clamped(view.pixelsPerDegree * std::min(to.width() / from.width(), to.height() / from.height()));
    return v;
}

SketchView::SketchView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sketchView"));
    setMinimumSize(200, 150);
    setCursor(Qt::OpenHandCursor);
    setFocusPolicy(Qt::WheelFocus);
    setMouseTracking(true);
}

QColor SketchView::pointColour() { return QColor(0, 70, 200); }
QColor SketchView::offMeridianColour() { return QColor(220, 0, 0); }
QColor SketchView::zoneEdgeColour() { return QColor(0, 130, 0); }
QColor SketchView::meridianColour() { return QColor(200, 120, 0); }
QColor SketchView::gridColour() { return QColor(170, 170, 170); }

QString SketchView::zoomInText() { return QStringLiteral("Увеличьте масштаб"); }

void SketchView::setPoints(QList<SketchPoint> points)
{
    points_ = std::move(points);
    showAll();
}

void SketchView::setScale(geodesy::SheetScale scale)
{
    scale_ = scale;
    update();
    if (cursor_)
        Q_EMIT cursorChanged();
}

void SketchView::setViewport(const SketchViewport &view)
{
    moved_ = true;
    moveTo(view);
}

void SketchView::showAll()
{
    moved_ = false;
    fit();
}

void SketchView::moveTo(const SketchViewport &view)
{
    view_ = view;
    update();
    if (cursor_)
        Q_EMIT cursorChanged();
}

void SketchView::fit() { moveTo(FitSketch(points_, size())); }

std::optional<LatLon> SketchView::cursorPlace() const
{
    if (!cursor_)
        return std::nullopt;
    return SketchToDegrees(view_, size(), *cursor_);
}

QString SketchView::cursorText() const
{
    const std::optional<LatLon> place = cursorPlace();
    if (!place)
        return {};
    return SketchCursorText(place->latitude, place->longitude, scale_, QLocale().decimalPoint().front());
}

QString SketchView::toolTipAt(QPointF pixel) const
{
    const double reach = std::max(dotRadius_, 1.0) + kTipReach;
    const QSizeF area = size();
    qsizetype nearest = -1, within = 0;
    double best = reach * reach;
    for (qsizetype i = 0; i < points_.size(); ++i) {
        const QPointF d = SketchToPixels(view_, area, points_[i].latitude, points_[i].longitude) - pixel;
        const double distance = d.x() * d.x() + d.y() * d.y();
        if (distance > reach * reach)
            continue;
        ++within;
        if (distance <= best) {
            // Of points in one place, the first in the list.
            if (nearest < 0 || distance < best)
                nearest = i;
            best = distance;
        }
    }
    if (nearest < 0)
        return {};
    return SketchPointTip(points_[nearest], QLocale().decimalPoint().front(), within - 1);
}

bool SketchView::gridTooFine() const { return !SketchGridOf(scale_, view_, size()); }

bool SketchView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = toolTipAt(help->pos());
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, this);
        }
        return true;
    }
    return QWidget::event(event);
}

void SketchView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Not yet moved (maximised at once, say): every point again. Moved: the
    // part the user chose, as large as the new size holds it.
    if (!moved_ || !event->oldSize().isValid())
        fit();
    else
        moveTo(Resized(view_, event->oldSize(), event->size()));
}

void SketchView::wheelEvent(QWheelEvent *event)
{
    // A usual wheel notch is 120 units; finer wheels send parts of one. Half a notch zooms by
    // about 1.118, so two halves make one whole step.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0)
        return;
    setViewport(ZoomedAbout(view_, size(), event->position(), std::pow(kWheelStep, notches)));
    event->accept();
}

void SketchView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // While it holds a value a drag is under way; it is the cursor position up to which the view
    // has already been panned.
    dragFrom_ = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void SketchView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF now = event->position();
    cursor_ = now;
    if (!dragFrom_ || !(event->buttons() & Qt::LeftButton)) {
        Q_EMIT cursorChanged();
        return QWidget::mouseMoveEvent(event);
    }
    // A click that does not move is no move of the view: it still follows
    // resizes. Before, any click on the picture kept it from refitting.
    if (now != *dragFrom_)
        setViewport(Panned(view_, now - *dragFrom_));
    dragFrom_ = now;
    Q_EMIT cursorChanged();
}

void SketchView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !dragFrom_)
        return QWidget::mouseReleaseEvent(event);
    if (event->position() != *dragFrom_)
        setViewport(Panned(view_, event->position() - *dragFrom_));
    dragFrom_.reset();
    setCursor(Qt::OpenHandCursor);
}

void SketchView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    cursor_.reset();
    Q_EMIT cursorChanged();
}

void SketchView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawSketch(painter);
}

void SketchView::drawSketch(QPainter &painter) const
{
    // Device pixels in a pixel of the view, as the painter maps them: the
    // screen's at 200 %, 1 when the view is rendered into a plain image.
    const QTransform toDevice = painter.deviceTransform();
    const qreal devicePixelRatio = std::max(std::hypot(toDevice.m11(), toDevice.m12()), 1e-3);
    const QSizeF area = size();
    painter.save();
    painter.setClipRect(QRectF(QPointF(0, 0), area));
    painter.fillRect(QRectF(QPointF(0, 0), area), Qt::white);
    const SketchExtent visible = SketchVisible(view_, area);
    // The part of the view on the globe.
    const double south = std::max(visible.south, -geodesy::kMaxLatitude);
    const double north = std::min(visible.north, geodesy::kMaxLatitude);
    const auto at = [&](double lat, double lon) { return SketchToPixels(view_, area, lat, lon); };
    const QFontMetricsF metrics(font());
    painter.setFont(font());

    // The sheets: thin grey edges; their names come over the points.
    const std::optional<SheetGridLines> grid = SketchGridOf(scale_, view_, area);
    if (grid) {
        painter.setPen(QPen(gridColour(), 0));
        const double top = at(north, 0).y(), bottom = at(south, 0).y();
        for (double lat : grid->latitudes)
            painter.drawLine(QPointF(0, at(lat, 0).y()), QPointF(area.width(), at(lat, 0).y()));
        for (double lon : grid->longitudes)
            painter.drawLine(QPointF(at(0, lon).x(), top), QPointF(at(0, lon).x(), bottom));
    }

    // The zones: their edges solid, their central meridians dashed.
    const ZoneLines zones = ZoneLinesIn(visible);
    painter.setPen(QPen(zoneEdgeColour(), 2));
    for (double lon : zones.edges)
        painter.drawLine(QPointF(at(0, lon).x(), 0), QPointF(at(0, lon).x(), area.height()));
    painter.setPen(QPen(meridianColour(), 1, Qt::DashLine));
    for (double lon : zones.meridians)
        painter.drawLine(QPointF(at(0, lon).x(), 0), QPointF(at(0, lon).x(), area.height()));

    // A few points are drawn over the sheets' names and the grid's labels,
    // which hide none of them; more under them, so that a crowd of dots
    // does not hide where it lies.
    const std::vector<Shown> &shown = shownPoints();
    const bool under = qsizetype(shown.size()) > kMostPointsOverNames;
    if (under)
        drawPoints(painter, devicePixelRatio, shown);
    const auto words = [&] {
        if (grid) {
            // Every sheet in view is named in the part of it that shows, the
            // sheets cut by the window's edges too, on a halo.
            // The grid's lines reach past the view: the cells are cut to it.
            const auto cut = [](const QList<double> &lines, double from, double to) {
                QList<double> edges{from};
                for (const double line : lines) {
                    if (line > from && line < to)
                        edges.append(line);
                }
                edges.append(to);
                return edges;
            };
            const QList<double> rows = cut(grid->latitudes, south, north);
            const QList<double> columns = cut(grid->longitudes, visible.west, visible.east);
            painter.setPen(SheetNameColour());
            for (qsizetype r = 0; r + 1 < rows.size(); ++r) {
                const double cellSouth = rows[r], cellNorth = rows[r + 1];
                if (!(cellSouth < cellNorth))
                    continue;
                for (qsizetype c = 0; c + 1 < columns.size(); ++c) {
                    const double west = columns[c], east = columns[c + 1];
                    if (!(west < east))
                        continue;
                    const QRectF cell = QRectF(at(cellNorth, west), at(cellSouth, east)).normalized();
                    if (cell.height() < 2 * metrics.height())
                        continue;
                    const QString name = QString::fromStdString(
                        geodesy::SheetName(scale_, (cellSouth + cellNorth) / 2, (west + east) / 2));
                    const double width = metrics.horizontalAdvance(name);
                    if (width + 8 > cell.width())
                        continue;
                    const QRectF box(cell.center() - QPointF(width / 2, metrics.height() / 2), QSizeF(width, metrics.height()));
                    DrawHaloText(painter, box, name);
                }
            }
            drawGridLabels(painter, *grid);
        } else if (south < north) {
            // Too fine a grid for this view: say how to see it.
            QFont bold = font();
            bold.setBold(true);
            painter.setFont(bold);
            const QFontMetricsF boldMetrics(bold);
            const QString text = zoomInText();
            const double width = boldMetrics.horizontalAdvance(text);
            const QRectF box(QPointF((area.width() - width) / 2, kEdgeGap + metrics.height() + kEdgeGap),
                             QSizeF(width, boldMetrics.height()));
            painter.setPen(LabelColour());
            DrawHaloText(painter, box.adjusted(-kHaloPadding, -kHaloPadding, kHaloPadding, kHaloPadding), text);
            painter.setFont(font());
        }
    };
    words();
    if (!under)
        drawPoints(painter, devicePixelRatio, shown);
    drawScaleBar(painter);
    painter.restore();
}

const std::vector<SketchView::Shown> &SketchView::shownPoints() const
{
    // SketchToPixels written out for the hot loop: a scale and an offset each way.
    const QSizeF area = size();
    const double xScale = view_.longitudeScale * view_.pixelsPerDegree, yScale = -view_.pixelsPerDegree;
    const double xOffset = area.width() / 2 - view_.centreLongitude * xScale;
    const double yOffset = area.height() / 2 - view_.centreLatitude * yScale;
    const double least = -kLabelMargin, rightmost = area.width() + kLabelMargin, lowest = area.height() + kLabelMargin;
    shown_.clear();
    for (const SketchPoint &p : points_) {
        const double x = p.longitude * xScale + xOffset, y = p.latitude * yScale + yOffset;
        if (x >= least && x <= rightmost && y >= least && y <= lowest)
            shown_.push_back({QPointF(x, y), &p, p.offMeridian.has_value()});
    }
    return shown_;
}

void SketchView::drawPoints(QPainter &painter, qreal devicePixelRatio, const std::vector<Shown> &shown) const
{
    const QSizeF area = size();
    const double radius = SketchDotRadius(qsizetype(shown.size()), area);
    dotRadius_ = radius;
    const QFontMetricsF metrics(font());

    if (qsizetype(shown.size()) <= kMostDotsOneByOne) {
        painter.setRenderHint(QPainter::Antialiasing);
        // The names first, the dots over them. A name that would cover one
        // already written is left out: points a few metres apart are read
        // one by one when zoomed in. The names written are looked up by the
        // squares they cover, so that a thousand names cost a thousand looks.
        if (qsizetype(shown.size()) <= kMostNamedPoints) {
            painter.setPen(Qt::black);
            QHash<QPoint, QList<QRectF>> written;
            const auto squares = [](const QRectF &box, auto &&each) {
                const int left = int(std::floor(box.left() / kLabelBucket)), right = int(std::floor(box.right() / kLabelBucket));
                const int top = int(std::floor(box.top() / kLabelBucket)), bottom = int(std::floor(box.bottom() / kLabelBucket));
                for (int y = top; y <= bottom; ++y) {
                    for (int x = left; x <= right; ++x) {
                        if (!each(QPoint(x, y)))
                            return false;
                    }
                }
                return true;
            };
            for (const Shown &s : shown) {
                if (s.point->name.isEmpty())
                    continue;
                const QPointF origin = s.xy + QPointF(radius + 3, -radius - 2);
                const QRectF box = metrics.boundingRect(s.point->name).translated(origin);
                const bool free = squares(box, [&](QPoint square) {
                    const auto it = written.constFind(square);
                    return it == written.cend()
                           || std::none_of(it->cbegin(), it->cend(), [&box](const QRectF &l) { return l.intersects(box); });
                });
                if (!free)
                    continue;
                squares(box, [&](QPoint square) {
                    written[square].append(box);
                    return true;
                });
                painter.drawText(origin, s.point->name);
            }
        }
        painter.setPen(Qt::NoPen);
        // The points far from their meridian over the others, never hidden by them.
        for (const bool off : {false, true}) {
            painter.setBrush(off ? offMeridianColour() : pointColour());
            for (const Shown &s : shown) {
                if (s.off == off)
                    painter.drawEllipse(s.xy, radius, radius);
            }
        }
        painter.setRenderHint(QPainter::Antialiasing, false);
        return;
    }

    // Many points: each device pixel that holds one is marked once, then the
    // dot about every pixel marked is stamped as coverage, the largest
    // coverage of a pixel kept, one layer for each colour; the two layers
    // become the picture's pixels at the end, red over blue.
    const int width = int(std::ceil(area.width() * devicePixelRatio));
    const int height = int(std::ceil(area.height() * devicePixelRatio));
    if (width <= 0 || height <= 0)
        return;
    enum : quint8 { kNone, kOrdinary, kOff };
    const std::size_t pixels = std::size_t(width) * std::size_t(height);
    // Kept from one paint to the next, all zero between them.
    marks_.resize(pixels, kNone);
    int left = width, right = -1, top = height, bottom = -1;
    for (const Shown &s : shown) {
        const double x = std::floor(s.xy.x() * devicePixelRatio), y = std::floor(s.xy.y() * devicePixelRatio);
        if (x < 0 || y < 0 || x >= width || y >= height)
            continue;
        quint8 &mark = marks_[std::size_t(y) * std::size_t(width) + std::size_t(x)];
        mark = std::max<quint8>(mark, s.off ? kOff : kOrdinary);
        left = std::min(left, int(x));
        right = std::max(right, int(x));
        top = std::min(top, int(y));
        bottom = std::max(bottom, int(y));
    }
    if (right < 0)
        return;
    const std::vector<Stamp> stamp = DotStamp(radius * devicePixelRatio);
    const int reach = std::max(std::abs(stamp.front().dx), std::abs(stamp.front().dy));
    const QRect dots = QRect(QPoint(left, top), QPoint(right, bottom)).adjusted(-reach, -reach, reach, reach)
                       & QRect(0, 0, width, height);
    coverage_[0].resize(pixels, 0);
    coverage_[1].resize(pixels, 0);
    // Row by row, so that the stamps fall on pixels near those just stamped.
    for (int y = top; y <= bottom; ++y) {
        quint8 *marks = marks_.data() + std::size_t(y) * std::size_t(width);
        for (int x = left; x <= right; ++x) {
            if (marks[x] == kNone)
                continue;
            quint8 *layer = coverage_[marks[x] == kOff ? 1 : 0].data();
            marks[x] = kNone;
            const bool inside = x >= reach && y >= reach && x < width - reach && y < height - reach;
            for (const Stamp &s : stamp) {
                const int px = x + s.dx, py = y + s.dy;
                if (!inside && (px < 0 || py < 0 || px >= width || py >= height))
                    continue;
                quint8 &cover = layer[std::size_t(py) * std::size_t(width) + std::size_t(px)];
                cover = std::max<quint8>(cover, quint8(s.alpha));
            }
        }
    }
    // The part that holds dots, premultiplied: red by its coverage over blue by its.
    QImage image(dots.size(), QImage::Format_ARGB32_Premultiplied);
    const QRgb blue = pointColour().rgb(), red = offMeridianColour().rgb();
    for (int y = dots.top(); y <= dots.bottom(); ++y) {
        auto *row = reinterpret_cast<quint32 *>(image.scanLine(y - dots.top()));
        quint8 *ordinary = coverage_[0].data() + std::size_t(y) * std::size_t(width);
        quint8 *off = coverage_[1].data() + std::size_t(y) * std::size_t(width);
        for (int x = dots.left(); x <= dots.right(); ++x) {
            const quint32 a = ordinary[x], b = off[x];
            ordinary[x] = off[x] = 0;
            quint32 pixel = 0;
            if (a != 0)
                pixel = Blended(pixel, blue, a);
            if (b != 0)
                pixel = Blended(pixel, red, b);
            row[x - dots.left()] = pixel;
        }
    }
    painter.drawImage(QRectF(QPointF(dots.topLeft()) / devicePixelRatio, QSizeF(dots.size()) / devicePixelRatio), image);
}

void SketchView::drawGridLabels(QPainter &painter, const SheetGridLines &grid) const
{
    const QSizeF area = size();
    const QFontMetricsF metrics(font());
    const double lineHeight = metrics.height();
    painter.setPen(LabelColour());
    // Labels of every k-th line, counted from the equator and from 180° W,
    // so that they stay on their lines as the picture moves.
    const auto every = [](double spacing, double needed) {
        return spacing > 0 ? std::max<qint64>(1, qint64(std::ceil(needed / spacing))) : 0;
    };
    // The meridians along the top edge.
    const QChar decimal = QLocale().decimalPoint().front();
    // The widest label there is: -179°59'59.9".
    const double widest = metrics.horizontalAdvance(GridLabelText(-179.99997, decimal)) + 2 * kEdgeGap;
    const qint64 columnStep = every(grid.cellWidth * view_.pixelsPerDegree * view_.longitudeScale, widest);
    for (const double lon : grid.longitudes) {
        const qint64 column = std::llround((lon + geodesy::kHalfTurn) / grid.cellWidth);
        if (columnStep == 0 || column % columnStep != 0)
            continue;
        const double x = SketchToPixels(view_, area, 0, lon).x();
        const QString text = GridLabelText(WithinHalfTurnDegrees(lon), decimal);
        const double width = metrics.horizontalAdvance(text);
        if (x - width / 2 < 0 || x + width / 2 > area.width())
            continue;
        DrawHaloText(painter, QRectF(x - width / 2, kEdgeGap, width, lineHeight), text);
    }
    // The parallels along the left edge, under the row of meridians.
    const qint64 rowStep = every(grid.cellHeight * view_.pixelsPerDegree, kLabelSpacing * lineHeight);
    for (const double lat : grid.latitudes) {
        const qint64 row = std::llround(lat / grid.cellHeight);
        if (rowStep == 0 || row % rowStep != 0)
            continue;
        const double y = SketchToPixels(view_, area, lat, 0).y();
        if (y - lineHeight / 2 < kEdgeGap + kLabelSpacing * lineHeight || y + lineHeight / 2 > area.height())
            continue;
        const QString text = GridLabelText(lat, decimal);
        DrawHaloText(painter, QRectF(kEdgeGap, y - lineHeight / 2, metrics.horizontalAdvance(text), lineHeight), text);
    }
}

void SketchView::drawScaleBar(QPainter &painter) const
{
    const QSizeF area = size();
    const std::optional<ScaleBar> bar = RoundScaleBar(SketchMetresPerPixel(view_), area.width() * kScaleBarShare);
    if (!bar)
        return;
    const QFontMetricsF metrics(font());
    // In the lower right corner: the grid's labels stand at the top and the left.
    const double textWidth = metrics.horizontalAdvance(bar->text);
    const double boxWidth = std::max(bar->pixels, textWidth) + 4 * kEdgeGap;
    const double boxHeight = metrics.height() + kScaleBarTick + 3 * kEdgeGap;
    const QRectF box(area.width() - boxWidth - kEdgeGap, area.height() - boxHeight - kEdgeGap, boxWidth, boxHeight);
    painter.fillRect(box, HaloColour());
    const double left = box.right() - 2 * kEdgeGap - bar->pixels, right = box.right() - 2 * kEdgeGap;
    const double base = box.bottom() - kEdgeGap;
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(left, base), QPointF(right, base));
    painter.drawLine(QPointF(left, base), QPointF(left, base - kScaleBarTick));
    painter.drawLine(QPointF(right, base), QPointF(right, base - kScaleBarTick));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(left - textWidth, box.top() + kEdgeGap, bar->pixels + 2 * textWidth, metrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop, bar->text);
}

} // namespace kvadrel::ui
