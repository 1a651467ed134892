#pragma once

#include "engine/conversion.h"
#include "geodesy/sheets.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

namespace kvadrel::ui {

// The sketch's geometry, apart from any widget so that it can be tested.
//
// The view is a plain equirectangular picture: x = longitude · cos(φ0),
// y = latitude, with φ0 the middle latitude of the points when they were
// fitted. It distorts nothing that matters at the size of a few sheets, and
// keeps sheet cells and zone edges straight.
struct SketchViewport
{
    double centreLatitude = 0;  // degrees
    double centreLongitude = 0; // degrees
    double pixelsPerDegree = 1; // pixels per degree of latitude
    double longitudeScale = 1;  // cos(φ0): pixels of a degree of longitude over those of latitude
};

struct SketchExtent
{
    double south = 0, west = 0, north = 0, east = 0; // degrees
};

// Latitude and longitude (degrees) to pixels of a view of this size, and back.
QPointF SketchToPixels(const SketchViewport &view, QSizeF size, double latitude, double longitude);
struct LatLon
{
    double latitude = 0;  // degrees
    double longitude = 0; // degrees
};
LatLon SketchToDegrees(const SketchViewport &view, QSizeF size, QPointF pixel);
// What a view of this size shows.
SketchExtent SketchVisible(const SketchViewport &view, QSizeF size);

// The view that shows every point with a margin of kSketchMarginShare of the
// size on each side, and at least kSketchLeastExtent degrees of latitude or
// of longitude across, so that points close together (or a single point)
// still show the sheets they lie on; no points: Moscow.
inline constexpr double kSketchMarginShare = 0.08;
inline constexpr double kSketchLeastExtent = 0.5;
SketchViewport FitSketch(const QList<SketchPoint> &points, QSizeF size);
// The view zoomed by `factor` (over 1: nearer) so that what is under `pixel` stays there.
SketchViewport ZoomedAbout(const SketchViewport &view, QSizeF size, QPointF pixel, double factor);
// The view moved with the mouse by `delta` pixels: what was under the mouse follows it.
SketchViewport Panned(const SketchViewport &view, QPointF delta);

// The map-sheet grid of a scale in view: its cell edges (degrees) from the
// equator and from 180° W. Empty when more than `mostCells` cells would show.
struct SheetGridLines
{
    QList<double> latitudes;  // degrees, south to north, within ±90°
    QList<double> longitudes; // degrees, west to east
    double cellHeight = 0;    // degrees
    double cellWidth = 0;     // degrees
};
inline constexpr qint64 kMostGridCells = 4000;
std::optional<SheetGridLines> SheetGrid(geodesy::SheetScale scale, const SketchExtent &visible,
                                        qint64 mostCells = kMostGridCells);

// The 6° zone edges (every 6° from 0°) and central meridians (3°, 9°, ...) in view.
struct ZoneLines
{
    QList<double> edges;     // degrees of longitude
    QList<double> meridians; // degrees of longitude
};
ZoneLines ZoneLinesIn(const SketchExtent &visible);

// The sheet grid of a scale as the view draws it: only when its cells are at
// least kLeastCellPixels across, as SheetGrid gives it otherwise. Nothing
// means the grid is too fine for the view: the user zooms in to see it.
inline constexpr double kLeastCellPixels = 8;
std::optional<SheetGridLines> SketchGridOf(geodesy::SheetScale scale, const SketchViewport &view, QSizeF size);

// The radius of the dots when `shown` points are in a view of this size: the
// full kSketchDotRadius for points far apart, less as they crowd, down to a
// single pixel, so that a dense list stays points and not a blot.
inline constexpr double kSketchDotRadius = 3.5;      // pixels
inline constexpr double kSketchLeastDotRadius = 0.5; // pixels: one pixel
double SketchDotRadius(qsizetype shown, QSizeF size);

// The view kept through a resize from `from` to `to`: the same centre, and
// what showed across the old size still shows across the new one.
SketchViewport Resized(const SketchViewport &view, QSizeF from, QSizeF to);

// The points of the last conversion drawn over the sheet grid and the zones.
// The wheel zooms about the cursor, the left button drags the picture; the
// place under the cursor is read out by cursorText, a point's tooltip names
// it.
class SketchView : public QWidget
{
    Q_OBJECT

public:
    explicit SketchView(QWidget *parent = nullptr);

    // New points: the view fits them, and fits them again at every resize
    // until the user moves it; after that a resize keeps what is in view.
    void setPoints(QList<SketchPoint> points);
    const QList<SketchPoint> &points() const { return points_; }
    void setScale(geodesy::SheetScale scale);
    geodesy::SheetScale scale() const { return scale_; }
    const SketchViewport &viewport() const { return view_; }
    void setViewport(const SketchViewport &view);
    // Every point fitted into the view, which follows resizes again.
    void showAll();

    // The place under the cursor, while it is over the view.
    std::optional<LatLon> cursorPlace() const;
    // Its latitude, longitude, sheet and zone coordinates; empty when the
    // cursor is away or beyond the poles.
    QString cursorText() const;
    // The tooltip at a pixel: the nearest point within reach of it, or empty.
    QString toolTipAt(QPointF pixel) const;
    // Whether the sheet grid is too fine for the view ("Увеличьте масштаб").
    bool gridTooFine() const;
    static QString zoomInText();

    // The picture onto any painter, in the view's pixels, as sharp as the
    // painter's device takes it: the widget's own paint and the PNG.
    void drawSketch(QPainter &painter) const;

    // The colours of the dots and lines, for whoever reads the picture.
    static QColor pointColour();
    static QColor offMeridianColour();
    static QColor zoneEdgeColour();
    static QColor meridianColour();
    static QColor gridColour();

Q_SIGNALS:
    // The cursor moved, left, or the picture moved under it.
    void cursorChanged();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void fit();
    void moveTo(const SketchViewport &view);
    // The points within reach of the view, where they fall.
    struct Shown
    {
        QPointF xy;
        const SketchPoint *point;
        bool off; // far from its meridian
    };
    const std::vector<Shown> &shownPoints() const;
    void drawPoints(QPainter &painter, qreal devicePixelRatio, const std::vector<Shown> &shown) const;
    void drawGridLabels(QPainter &painter, const SheetGridLines &grid) const;
    void drawScaleBar(QPainter &painter) const;

    QList<SketchPoint> points_;
    geodesy::SheetScale scale_ = geodesy::SheetScale::k100000;
    SketchViewport view_;
    bool moved_ = false; // by the user: a resize keeps the view then
    std::optional<QPointF> dragFrom_;
    std::optional<QPointF> cursor_;
    mutable double dotRadius_ = kSketchDotRadius; // as last drawn, for the tooltip's reach
    // The paint's largest buffers, kept from one redraw to the next: the
    // points in view, the device pixels that hold one, the dots' coverage
    // of each pixel (blue, red).
    mutable std::vector<Shown> shown_;
    mutable std::vector<quint8> marks_;
    mutable std::array<std::vector<quint8>, 2> coverage_;
};

} // namespace kvadrel::ui
