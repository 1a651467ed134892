#pragma once

#include "engine/conversion.h"
#include "geodesy/sheets.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <optional>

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

// The points of the last conversion drawn over the sheet grid and the zones.
// The wheel zooms about the cursor, the left button drags the picture.
class SketchView : public QWidget
{
    Q_OBJECT

public:
    explicit SketchView(QWidget *parent = nullptr);

    // New points: the view fits them (again at every resize until the
    // user moves it).
    void setPoints(QList<SketchPoint> points);
    const QList<SketchPoint> &points() const { return points_; }
    void setScale(geodesy::SheetScale scale);
    geodesy::SheetScale scale() const { return scale_; }
    const SketchViewport &viewport() const { return view_; }
    void setViewport(const SketchViewport &view);

    // The colours of the dots, for whoever reads the picture.
    static QColor pointColour();
    static QColor offMeridianColour();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void fit();

    QList<SketchPoint> points_;
    geodesy::SheetScale scale_ = geodesy::SheetScale::k100000;
    SketchViewport view_;
    bool moved_ = false; // by the user: a resize keeps the view then
    std::optional<QPointF> dragFrom_;
};

} // namespace kvadrel::ui
