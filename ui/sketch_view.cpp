/*
 * Draws points given in degrees over map-sheet cells and zone lines, with zooming and dragging.
 * The free functions do the geometry on plain values: they convert between degrees and pixels,
 * derive new views from old ones and list the lines in view. The widget keeps the points, the
 * scale and one view; its mouse and wheel handlers replace that view through setViewport(), which
 * also stops resizes from refitting it until setPoints() brings a new list. paintEvent() works the
 * whole picture out afresh from those three.
 */
#include "ui/sketch_view.h"

#include "geodesy/angles.h"
#include "geodesy/zones.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kvadrel::ui {

namespace {

using geodesy::kZoneHalfWidth;
using geodesy::kZoneWidth;

constexpr double kMostZoneLines = 120; // beyond that the zones are a grey wash, not lines
constexpr double kWheelStep = 1.25;  // zoom of one notch of the wheel
constexpr double kDotRadius = 3.5;   // pixels
constexpr double kMostPixelsPerDegree = 1e7; // a few centimetres a pixel
constexpr double kLeastPixelsPerDegree = 0.5;

double Clamped(double pixelsPerDegree)
{
    return std::clamp(pixelsPerDegree, kLeastPixelsPerDegree, kMostPixelsPerDegree);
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

SketchView::SketchView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sketchView"));
    setMinimumSize(200, 150);
    setCursor(Qt::OpenHandCursor);
    setFocusPolicy(Qt::WheelFocus);
}

QColor SketchView::pointColour() { return QColor(0, 70, 200); }
QColor SketchView::offMeridianColour() { return QColor(220, 0, 0); }

void SketchView::setPoints(QList<SketchPoint> points)
{
    points_ = std::move(points);
    // Cleared so that resizes fit the new points again, whatever was done to the view before.
    moved_ = false;
    fit();
}

void SketchView::setScale(geodesy::SheetScale scale)
{
    scale_ = scale;
    update();
}

void SketchView::setViewport(const SketchViewport &view)
{
    view_ = view;
    moved_ = true;
    update();
}

void SketchView::fit()
{
    // Assigned directly, since setViewport() would mark the view as moved and end the fitting at
    // resizes.
    view_ = FitSketch(points_, size());
    update();
}

void SketchView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!moved_)
        fit();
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
    if (!dragFrom_)
        return QWidget::mouseMoveEvent(event);
    const QPointF now = event->position();
    setViewport(Panned(view_, now - *dragFrom_));
    // Each move pans by the last step only, as view_ already contains the earlier ones.
    dragFrom_ = now;
}

void SketchView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !dragFrom_)
        return QWidget::mouseReleaseEvent(event);
    // Takes in the motion since the last move event, and must come before the reset.
    setViewport(Panned(view_, event->position() - *dragFrom_));
    dragFrom_.reset();
    setCursor(Qt::OpenHandCursor);
}

void SketchView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QSizeF area = size();
    painter.fillRect(rect(), Qt::white);
    const SketchExtent visible = SketchVisible(view_, area);
    // The part of the view on the globe.
    const double south = std::max(visible.south, -geodesy::kMaxLatitude);
    const double north = std::min(visible.north, geodesy::kMaxLatitude);
    const auto at = [&](double lat, double lon) { return SketchToPixels(view_, area, lat, lon); };
    const QFontMetricsF metrics(font());

    // The sheets: thin grey edges, the names where a cell holds them.
    if (const std::optional<SheetGridLines> grid = SheetGrid(scale_, visible)) {
        painter.setPen(QPen(QColor(170, 170, 170), 0));
        const double top = at(north, 0).y(), bottom = at(south, 0).y();
        for (double lat : grid->latitudes)
            painter.drawLine(QPointF(0, at(lat, 0).y()), QPointF(area.width(), at(lat, 0).y()));
        for (double lon : grid->longitudes)
            painter.drawLine(QPointF(at(0, lon).x(), top), QPointF(at(0, lon).x(), bottom));
        // Every sheet in view is named in the part of it that shows, the
        // sheets cut by the window's edges too.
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
        painter.setPen(QColor(120, 120, 120));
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
                // The middle of the visible part lies inside the sheet, away from the edges it
                // shares with its neighbours, so it picks one sheet.
                const QString name = QString::fromStdString(
                    geodesy::SheetName(scale_, (cellSouth + cellNorth) / 2, (west + east) / 2));
                if (metrics.horizontalAdvance(name) + 8 > cell.width())
                    continue;
                painter.drawText(cell, Qt::AlignCenter, name);
            }
        }
    }

    // The zones: their edges solid, their central meridians dashed.
    const ZoneLines zones = ZoneLinesIn(visible);
    painter.setPen(QPen(QColor(0, 130, 0), 2));
    for (double lon : zones.edges)
        painter.drawLine(QPointF(at(0, lon).x(), 0), QPointF(at(0, lon).x(), area.height()));
    painter.setPen(QPen(QColor(200, 120, 0), 1, Qt::DashLine));
    for (double lon : zones.meridians)
        painter.drawLine(QPointF(at(0, lon).x(), 0), QPointF(at(0, lon).x(), area.height()));

    // The points: labels first, the dots over them.
    painter.setRenderHint(QPainter::Antialiasing);
    // The 50 pixels around the view let in points just outside it whose dot or label may still
    // reach into the picture.
    const QRectF shown = QRectF(QPointF(0, 0), area).adjusted(-50, -50, 50, 50);
    painter.setPen(Qt::black);
    // A label that would cover one already written is left out: points a
    // few metres apart are read one by one when zoomed in.
    QList<QRectF> labels;
    for (const SketchPoint &p : points_) {
        const QPointF xy = at(p.latitude, p.longitude);
        if (!shown.contains(xy) || p.name.isEmpty())
            continue;
        const QPointF origin = xy + QPointF(kDotRadius + 3, -kDotRadius - 2);
        const QRectF box = metrics.boundingRect(p.name).translated(origin);
        // Earlier points win: the order of the list decides which label stays.
        if (std::any_of(labels.cbegin(), labels.cend(), [&box](const QRectF &l) { return l.intersects(box); }))
            continue;
        labels.append(box);
        painter.drawText(origin, p.name);
    }
    painter.setPen(Qt::NoPen);
    // This pass also draws the points that have no name or whose label was left out.
    for (const SketchPoint &p : points_) {
        const QPointF xy = at(p.latitude, p.longitude);
        if (!shown.contains(xy))
            continue;
        painter.setBrush(p.offMeridian ? offMeridianColour() : pointColour());
        painter.drawEllipse(xy, kDotRadius, kDotRadius);
    }
}

} // namespace kvadrel::ui
