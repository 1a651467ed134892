// The Схема window: the points drawn where the view's projection puts them,
// the wheel and the drag, the points far from their meridian, the PNG, and
// the main window handing it the points of ">>"; the place under the cursor,
// the refit, the keys, a point's tooltip, the scale bar and the grid's
// labels, dense points, and a grid too fine for the view.

#include "modal_answerer.h"
#include "scripted_dialogs.h"
#include "system_positions.h"
#include "geodesy/krueger_series.h"
#include "geodesy/sheets.h"
#include "ui/main_window.h"
#include "ui/sketch_export.h"
#include "ui/sketch_readout.h"
#include "ui/sketch_view.h"
#include "ui/sketch_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

using namespace kvadrel;
using namespace kvadrel::ui;

namespace {

// init pins the view to this size by setting its minimum and maximum alike, so pixel positions and
// the size of the saved picture can be checked against fixed numbers.
constexpr QSize kViewSize(480, 360);

// A point made without `off` carries no distance from a meridian and is expected in the ordinary
// colour; one made with it is expected in the off-meridian colour and in the status text.
SketchPoint Point(const QString &name, double latitude, double longitude, qint64 line = 1,
                  std::optional<double> off = std::nullopt)
{
    return {name, latitude, longitude, line, off};
}

// The image has the view's own size, so a position from PixelOf can be used as a pixel of it
// without conversion.
QImage Rendered(SketchView *view)
{
    QImage image(view->size(), QImage::Format_RGB32);
    view->render(&image);
    return image;
}

// Works from the viewport as it is at the call. After a wheel turn, a drag or setPoints, call it
// again: an earlier result tells where the point was.
QPointF PixelOf(const SketchView *view, const SketchPoint &p)
{
    return SketchToPixels(view->viewport(), view->size(), p.latitude, p.longitude);
}

// A number as the window writes it under the locale of the run: "." to its decimal separator.
QString Localised(QString text)
{
    return text.replace(u'.', QLocale().decimalPoint());
}

void SendMove(SketchView *view, QPointF at)
{
    QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
}

void SendWheel(SketchView *view, QPointF at, int notches)
{
    QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
}

// Pixels of one colour exactly, in a part of an image.
qsizetype CountColour(const QImage &image, const QColor &colour, QRect part = {})
{
    if (part.isNull())
        part = image.rect();
    qsizetype count = 0;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x)
            count += image.pixelColor(x, y) == colour;
    }
    return count;
}

// Grey pixels between `darkest` and `lightest`: text of the sheets' names and the grid's labels.
qsizetype CountGreys(const QImage &image, int darkest, int lightest, QRect part = {})
{
    if (part.isNull())
        part = image.rect();
    qsizetype count = 0;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() == c.green() && c.green() == c.blue() && c.red() >= darkest && c.red() <= lightest;
        }
    }
    return count;
}

bool SameView(const SketchViewport &a, const SketchViewport &b)
{
    return std::abs(a.centreLatitude - b.centreLatitude) < 1e-12 && std::abs(a.centreLongitude - b.centreLongitude) < 1e-12
           && std::abs(a.pixelsPerDegree / b.pixelsPerDegree - 1) < 1e-12 && a.longitudeScale == b.longitudeScale;
}

} // namespace

using Points = QList<SketchPoint>;
// Lets QTest carry `Points` as a data column: Qt handles a QList of a declared type as a metatype
// too.
Q_DECLARE_METATYPE(SketchPoint)

class TestSketch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init before and cleanup after each test function and each data row, so no view
    // or zoom passes from one to the next.
    void init();
    void cleanup();

    void pointsLandOnTheirPixels_data();
    void pointsLandOnTheirPixels();
    void farFromTheMeridianIsRedAndListed();
    void wheelZoomsAboutTheCursor();
    void dragPansByItsDistance();
    void gridFollowsTheScale();
    void savesThePng();
    void failedPngIsReported();
    void mainWindowHandsOverItsPoints();

    void dmsTexts_data();
    void dmsTexts();
    void cursorReadOut_data();
    void cursorReadOut();
    void refitsOnResizeAndHome();
    void escapeCloses();
    void tooltipNamesThePoint();
    void scaleBarIsRound_data();
    void scaleBarIsRound();
    void gridLabelsAndScaleBarAreDrawn();
    void densePointsStaySmallUnderTheNames_data();
    void densePointsStaySmallUnderTheNames();
    void tooFineAGridAsksToZoomIn_data();
    void tooFineAGridAsksToZoomIn();
    void pngHasTitleLegendAndSize_data();
    void pngHasTitleLegendAndSize();

private:
    // The tests add answers after the window is made and expect it to use them, so the window
    // works with this very object. It must outlive the window.
    ScriptedDialogs dialogs;
    SketchWindow *window = nullptr;
    // One folder serves the whole run, so tests that write here need different file names.
    QTemporaryDir dir;
};

void TestSketch::init()
{
    // Drops the answers and records of the test before; savesThePng counts the dialogs asked for
    // and would be wrong with leftovers.
    dialogs = ScriptedDialogs();
    window = new SketchWindow(dialogs);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->view->setMinimumSize(kViewSize);
    window->view->setMaximumSize(kViewSize);
    // The layout applies the new limits through events, so the comparison is repeated until the
    // size arrives.
    QTRY_COMPARE(window->view->size(), kViewSize);
}

void TestSketch::cleanup()
{
    delete window;
    window = nullptr;
}

void TestSketch::pointsLandOnTheirPixels_data()
{
    // The single point and the two in one place have no extent to derive a scale from, and the row
    // of one latitude has width but no height. The first view must still come out finite and hold
    // them.
    QTest::addColumn<Points>("points");
    QTest::newRow("one point") << Points{Point("A", 55.75, 37.62)};
    QTest::newRow("two points in one place") << Points{Point("A", 55.75, 37.62), Point("B", 55.75, 37.62)};
    QTest::newRow("a town's points")
        << Points{Point("A", 55.70, 37.50), Point("B", 55.80, 37.70), Point("C", 55.74, 37.61)};
    // The zone edge at 36° lies between the two points.
    QTest::newRow("across two zones") << Points{Point("W", 54.0, 34.5), Point("E", 57.0, 40.5)};
    QTest::newRow("one row of latitude") << Points{Point("W", 50.0, 30.0), Point("E", 50.0, 31.0)};
}

void TestSketch::pointsLandOnTheirPixels()
{
    QFETCH(Points, points);
    // The second argument is the number of points in the whole input, which may be larger than the
    // list handed over.
    window->setPoints(points, points.size());
    const QImage image = Rendered(window->view);
    QCOMPARE(image.size(), kViewSize);
    // With a view of 480 by 360 this leaves x from 20 to 460 and y from 20 to 340.
    const QRectF inner = QRectF(QPointF(0, 0), QSizeF(kViewSize)).adjusted(20, 20, -20, -20);
    for (const SketchPoint &p : points) {
        const QPointF at = PixelOf(window->view, p);
        QVERIFY2(inner.contains(at), qPrintable(p.name)); // the first view holds every point, off its edges
        QCOMPARE(image.pixelColor(at.toPoint()), SketchView::pointColour());
    }
    // A point of the picture and its degrees map back and forth.
    const LatLon back = SketchToDegrees(window->view->viewport(), kViewSize, PixelOf(window->view, points[0]));
    // 1e-9 of a degree is about 0.1 mm of latitude, so this allows rounding and nothing more.
    QVERIFY(std::abs(back.latitude - points[0].latitude) < 1e-9);
    QVERIFY(std::abs(back.longitude - points[0].longitude) < 1e-9);
}

void TestSketch::farFromTheMeridianIsRedAndListed()
{
    // The zone from 36° to 42° has its meridian at 39°, and 34.8° lies 4.2° west of it. The
    // distance is given with the point, as is the input line, 12, that the status must name.
    const Points points{Point("P1", 55.75, 37.62, 3), Point("P7", 55.5, 34.8, 12, 4.2)};
    window->setPoints(points, 2);
    const QImage image = Rendered(window->view);
    QCOMPARE(image.pixelColor(PixelOf(window->view, points[0]).toPoint()), SketchView::pointColour());
    QCOMPARE(image.pixelColor(PixelOf(window->view, points[1]).toPoint()), SketchView::offMeridianColour());
    const QString status = window->statusText();
    // The number is written in the default locale, so the expected text has the same decimal
    // separator as the window's.
    QVERIFY2(status.contains(QStringLiteral("Строка 12: P7 — %1° от осевого меридиана").arg(QLocale().toString(4.2, 'f', 1))),
             qPrintable(status));
    QVERIFY(!status.contains("Строка 3"));
    QCOMPARE(window->lblStatus->text(), status);

    // One point is handed over out of 200001: the first number of the notice is the length of the
    // list, the second the total given beside it.
    window->setPoints(points.first(1), 200001);
    QVERIFY(window->statusText().contains("Показаны первые 1 точек из 200001"));
}

void TestSketch::wheelZoomsAboutTheCursor()
{
    const Points points{Point("A", 55.70, 37.50), Point("B", 55.80, 37.70), Point("C", 55.76, 37.66)};
    window->setPoints(points, 3);
    const double before = window->view->viewport().pixelsPerDegree;
    const QPointF cursor = PixelOf(window->view, points[2]);
    // The angle is in eighths of a degree and a usual notch is 120, so 240 makes two notches. The
    // pixel distance is left empty, as with a plain wheel.
    QWheelEvent wheel(cursor, window->view->mapToGlobal(cursor), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window->view, &wheel);
    QVERIFY(window->view->viewport().pixelsPerDegree > 1.5 * before); // two notches nearer
    const QPointF after = PixelOf(window->view, points[2]);
    // The cursor stood exactly on C, so C must stay under it while the scale changes.
    QVERIFY2(QLineF(after, cursor).length() < 1e-6, qPrintable(QString("%1 %2").arg(after.x()).arg(after.y())));
    QCOMPARE(Rendered(window->view).pixelColor(cursor.toPoint()), SketchView::pointColour());
    // The other points moved away from the cursor.
    QVERIFY(QLineF(PixelOf(window->view, points[0]), cursor).length() > 1.5 * 10);
}

void TestSketch::dragPansByItsDistance()
{
    const Points points{Point("A", 55.70, 37.50), Point("B", 55.80, 37.70)};
    window->setPoints(points, 2);
    const QPointF from = PixelOf(window->view, points[0]);
    // The whole drag is (60, -35), made in two moves of (30, -20) and (30, -15). Were each move
    // counted from the grab, the picture would shift by (90, -55).
    const QPointF grab(100, 200), drop(160, 165);
    // `buttons` holds the buttons still down after the event, which is why the release passes
    // none.
    const auto send = [this](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, window->view->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(window->view, &event);
    };
    send(QEvent::MouseButtonPress, grab, Qt::LeftButton);
    send(QEvent::MouseMove, QPointF(130, 180), Qt::LeftButton);
    send(QEvent::MouseMove, drop, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, drop, Qt::NoButton);
    const QPointF to = PixelOf(window->view, points[0]);
    // The line runs between the two shifts taken as points, so its length is the difference
    // between the picture's shift and the mouse's.
    QVERIFY(QLineF(to - from, drop - grab).length() < 1e-6);
    QCOMPARE(Rendered(window->view).pixelColor(to.toPoint()), SketchView::pointColour());
    // A move without the button down moves nothing.
    send(QEvent::MouseMove, QPointF(10, 10), Qt::NoButton);
    QCOMPARE(PixelOf(window->view, points[0]), to);
}

void TestSketch::gridFollowsTheScale()
{
    window->setPoints({Point("A", 55.75, 37.62)}, 1);
    QCOMPARE(window->cmbScale->count(), 9);
    QCOMPARE(window->cmbScale->itemText(0), "1:1 000 000");
    QCOMPARE(window->cmbScale->itemText(8), "1:2 000");
    QCOMPARE(window->cmbScale->currentText(), "1:100 000");
    const SketchExtent visible = SketchVisible(window->view->viewport(), kViewSize);
    const std::optional<SheetGridLines> grid = SheetGrid(geodesy::SheetScale::k100000, visible);
    QVERIFY(grid);
    // Edges of 1:100 000 sheets: every 20' of latitude, every 30' from 180° W.
    for (double lat : grid->latitudes)
        QVERIFY(std::abs(lat * 3 - std::round(lat * 3)) < 1e-9);
    // Steps of half a degree become whole numbers when doubled: (37.5 + 180) * 2 = 435. The
    // latitudes above are tripled for the same reason: 55°40' gives 167. The tolerance takes up
    // binary rounding.
    for (double lon : grid->longitudes)
        QVERIFY(std::abs((lon + 180) * 2 - std::round((lon + 180) * 2)) < 1e-9);
    // Too fine a scale for the extent gives no value at all, so callers must test the result
    // before using it.
    QVERIFY(!SheetGrid(geodesy::SheetScale::k2000, {40, 30, 60, 50})); // far too many cells
    // The extent is given as latitude, longitude, latitude, longitude. Edges run outwards in steps
    // of 6° to enclose 31 to 44, giving 30 to 48. A meridian stands 3° after each edge, so the
    // last, 51, lies beyond the extent.
    const ZoneLines zones = ZoneLinesIn({50, 31, 60, 44});
    QCOMPARE(zones.edges, (QList<double>{30, 36, 42, 48}));
    QCOMPARE(zones.meridians, (QList<double>{33, 39, 45, 51}));
    window->cmbScale->setCurrentIndex(0);
    QCOMPARE(window->view->scale(), geodesy::SheetScale::k1000000);

    // Zoomed in far inside N-37, whose middle (54°, 39°) is out of view:
    // the sheet is still named, in the part that shows. Before, a name stood
    // at the middle of its whole sheet and was lost.
    // (The point has no name here: only sheet names are grey text.)
    window->setPoints({Point("", 55.75, 37.62)}, 1);
    SketchViewport inside = window->view->viewport();
    inside.pixelsPerDegree *= 8;
    window->view->setViewport(inside);
    const QImage image = window->view->grab().toImage();
    qsizetype namePixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Counts the pixel when its three channels are equal and between 100 and 160, a middle
            // grey that leaves out black and white; the condition adds 1 or 0.
            namePixels += c.red() == c.green() && c.green() == c.blue() && c.red() >= 100 && c.red() <= 160;
        }
    }
    QVERIFY2(namePixels > 20, qPrintable(QString::number(namePixels)));
}

void TestSketch::savesThePng()
{
    window->setPoints({Point("A", 55.75, 37.62)}, 1);
    const QString path = dir.filePath("sketch");
    dialogs.answers << path;
    QTest::mouseClick(window->cmdSavePng, Qt::LeftButton);
    QCOMPARE(dialogs.suffixes, QStringList{"png"});
    QImage saved(path + ".png");
    // The view whole, with a title band above it and a legend below.
    QCOMPARE(saved.width(), kViewSize.width());
    QVERIFY(saved.height() > kViewSize.height());
    QVERIFY(ReadAll(path + ".png").startsWith("\x89PNG"));
    // Cancelled: nothing more.
    QTest::mouseClick(window->cmdSavePng, Qt::LeftButton);
    QCOMPARE(dialogs.filters.size(), 2);
}

void TestSketch::failedPngIsReported()
{
    const QString path = dir.filePath("no such folder/sketch.png");
    dialogs.answers << path;
    // Must exist before the click: the message box holds the click's call until something closes
    // it.
    ModalAnswerer answerer({QMessageBox::Ok});
    QTest::mouseClick(window->cmdSavePng, Qt::LeftButton);
    QCOMPARE(answerer.shown.size(), 1);
    QVERIFY2(answerer.shown[0].text.contains(QDir::toNativeSeparators(path)), qPrintable(answerer.shown[0].text));
    QCOMPARE(answerer.shown[0].icon, QMessageBox::Warning);
}

void TestSketch::mainWindowHandsOverItsPoints()
{
    // Fixes the decimal separator to a point wherever the default locale is used.
    QLocale::setDefault(QLocale::c());
    Form1 main(std::make_unique<ScriptedDialogs>());
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.Combo1->setCurrentIndex(k42Zone7Position);
    main.Combo2->setCurrentIndex(kWgs84Position);
    main.Combo3->setCurrentIndex(1); // names first
    // The leading 7 of the second coordinate is the zone number; 412345.678 is the easting within
    // it.
    main.Txt1->setPlainText("P1 6181234.567 7412345.678 150\nP2 6182234.567 7413345.678 150");
    QTest::mouseClick(main.CmdStart, Qt::LeftButton);
    // A conversion alone does not make the sketch window; the menu command does.
    QVERIFY(!main.sketchWindow());
    main.mnuSketch->trigger();
    SketchWindow *sketch = main.findChild<SketchWindow *>();
    QVERIFY(sketch);
    QCOMPARE(sketch, main.sketchWindow());
    QVERIFY(sketch->isVisible());
    QCOMPARE(sketch->view->points().size(), 2);
    QCOMPARE(sketch->view->points()[1].name, "P2");
    QCOMPARE(sketch->view->points()[1].inputLine, 2);
    // As the conversion into BLH(Kras) writes it in degrees: 55.7456495.
    QVERIFY2(std::abs(sketch->view->points()[0].latitude - 55.7456495) < 1e-6, qPrintable(QString::number(sketch->view->points()[0].latitude, 'f', 9)));

    // A new conversion refreshes the open window; the toolbar button shows it again.
    main.Txt1->setPlainText("P1 6181234.567 7412345.678 150");
    QTest::mouseClick(main.CmdStart, Qt::LeftButton);
    // The list shrinks from two points to one without the menu being used again: the conversion
    // itself passes the points on.
    QCOMPARE(sketch->view->points().size(), 1);
    sketch->hide();
    QCOMPARE(main.tbSketch->toolTip(), "Схема точек");
    QTest::mouseClick(main.tbSketch, Qt::LeftButton);
    QVERIFY(sketch->isVisible());
    // The hidden window was shown again and no second one made.
    QCOMPARE(main.findChildren<SketchWindow *>().size(), 1);
    // The sheet task's points too.
    main.Txt1->setPlainText("A 6181234.567 7412345.678 150\nB 6182234.567 7413345.678 150\nC 6183234.567 7414345.678 150");
    // Nothing presses CmdStart here: the sheet task passes on its own three points.
    main.tr200->trigger();
    QCOMPARE(sketch->view->points().size(), 3);
}

void TestSketch::dmsTexts_data()
{
    QTest::addColumn<double>("degrees");
    QTest::addColumn<QString>("dms");  // "." for the decimal separator
    QTest::addColumn<QString>("grid"); // the grid's label of the same angle
    QTest::newRow("Moscow's latitude") << 55.7456495 << "55°44'44.34\"" << "55°44'44.3\"";
    QTest::newRow("a sheet's edge") << 55.0 + 40.0 / 60 << "55°40'00.00\"" << "55°40'";
    QTest::newRow("a 1:2 000 edge") << 55.0 + 25.0 / 3600 << "55°00'25.00\"" << "55°00'25\"";
    QTest::newRow("a 1:2 000 meridian") << 39.0 + 112.5 / 3600 << "39°01'52.50\"" << "39°01'52.5\"";
    QTest::newRow("a hair below a whole degree") << 59.99999999 << "60°00'00.00\"" << "60°00'";
    QTest::newRow("west of Greenwich") << -0.5 << "-00°30'00.00\"" << "-0°30'";
    QTest::newRow("three digits") << -175.25 << "-175°15'00.00\"" << "-175°15'";
    QTest::newRow("zero") << -0.000000001 << "00°00'00.00\"" << "0°00'";
}

void TestSketch::dmsTexts()
{
    QFETCH(double, degrees);
    QFETCH(QString, dms);
    QFETCH(QString, grid);
    QCOMPARE(SketchDmsText(degrees, u'.'), dms);
    QCOMPARE(SketchDmsText(degrees, u','), QString(dms).replace(u'.', u','));
    QCOMPARE(GridLabelText(degrees, u'.'), grid);
    QCOMPARE(GridLabelText(degrees, u','), QString(grid).replace(u'.', u','));
}

void TestSketch::cursorReadOut_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QString>("b"); // "." for the decimal separator
    QTest::addColumn<QString>("l");
    QTest::addColumn<int>("zone");
    // 42(zone7) 6181234.567, 7412345.678 as the conversion into BLH(Kras) gives it.
    QTest::newRow("Moscow, zone 7") << 55.7456495 << 37.6042459 << "55°44'44.34\"" << "37°36'15.29\"" << 7;
    QTest::newRow("Kaliningrad, zone 4") << 54.71 << 20.51 << "54°42'36.00\"" << "20°30'36.00\"" << 4;
    QTest::newRow("the Cape, southern, zone 4") << -33.9 << 18.4 << "-33°54'00.00\"" << "18°24'00.00\"" << 4;
    QTest::newRow("Chukotka, west of 180°, zone 31") << 65.5 << -175.25 << "65°30'00.00\"" << "-175°15'00.00\"" << 31;
}

void TestSketch::cursorReadOut()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QString, b);
    QFETCH(QString, l);
    QFETCH(int, zone);
    const SketchPoint p = Point("A", latitude, longitude);
    window->setPoints({p}, 1);
    QCOMPARE(window->lblCursor->text(), QString());
    // The cursor on the point: the view's own pixel of it, a fraction of a pixel as a mouse has it.
    const QPointF at = PixelOf(window->view, p);
    SendMove(window->view, at);
    const QString text = window->lblCursor->text();
    QVERIFY2(text.contains(QStringLiteral("B %1").arg(Localised(b))), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("L %1").arg(Localised(l))), qPrintable(text));
    const QString sheet = QString::fromStdString(geodesy::SheetName(geodesy::SheetScale::k100000, latitude, longitude));
    QVERIFY2(text.contains(QStringLiteral("лист %1 ").arg(sheet)), qPrintable(text));
    // X and the full Y of the zone by the zone's own series.
    const double meridian = zone * 6.0 - 3 > 180 ? zone * 6.0 - 3 - 360 : zone * 6.0 - 3;
    const geodesy::PlanePoint grid = geodesy::KruegerForward(latitude / geodesy::kDegreesPerRadian,
                                                             (longitude - meridian) / geodesy::kDegreesPerRadian);
    QVERIFY2(text.contains(QStringLiteral("зона %1: X %2  Y %3")
                               .arg(zone)
                               .arg(std::llround(grid.northing))
                               .arg(std::llround(grid.easting + 500000 + zone * 1000000.0))),
             qPrintable(text));
    if (zone == 7) // back where the conversion started, to the metre
        QVERIFY2(text.endsWith("лист N-37-4   зона 7: X 6181235  Y 7412346"), qPrintable(text));
    // Another scale names another sheet at once.
    window->cmbScale->setCurrentIndex(int(geodesy::SheetScale::k10000));
    QVERIFY2(window->lblCursor->text().contains(QString::fromStdString(
                 geodesy::SheetName(geodesy::SheetScale::k10000, latitude, longitude))),
             qPrintable(window->lblCursor->text()));
    // The wheel moves the picture under the cursor, not the place: the same text.
    const QString before = window->lblCursor->text();
    SendWheel(window->view, at, 1);
    QCOMPARE(window->lblCursor->text(), before);
    // Elsewhere the read-out follows the cursor: a pixel to the left is west.
    SendMove(window->view, at - QPointF(40, 0));
    QVERIFY(window->lblCursor->text() != before);
    QVERIFY(window->view->cursorPlace()->longitude < longitude);
    // Gone with the cursor.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(window->view, &leave);
    QCOMPARE(window->lblCursor->text(), QString());
}

void TestSketch::refitsOnResizeAndHome()
{
    const Points points{Point("A", 55.70, 37.50), Point("B", 55.80, 37.70), Point("C", 55.74, 37.61)};
    window->setPoints(points, 3);
    const auto resizeView = [this](QSize size) {
        window->view->setMinimumSize(size);
        window->view->setMaximumSize(size);
        QTRY_COMPARE(window->view->size(), size);
    };
    // A click that moves nothing leaves the view following resizes; before,
    // it stopped the refit, and the maximised window showed the points small.
    QTest::mouseClick(window->view, Qt::LeftButton, {}, QPoint(100, 100));
    const QSize large(720, 540);
    resizeView(large);
    QVERIFY(SameView(window->view->viewport(), FitSketch(points, large)));

    // Zoomed in: a resize keeps what is in view, the same centre, as large as the new size holds it.
    SendWheel(window->view, QPointF(300, 200), 3);
    const SketchViewport zoomed = window->view->viewport();
    resizeView(kViewSize);
    SketchViewport kept = zoomed;
    kept.pixelsPerDegree = zoomed.pixelsPerDegree * std::min(480.0 / 720, 360.0 / 540);
    QVERIFY(SameView(window->view->viewport(), kept));

    // Home shows every point again, and the view follows resizes again.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_Home);
    QVERIFY(SameView(window->view->viewport(), FitSketch(points, kViewSize)));
    resizeView(large);
    QVERIFY(SameView(window->view->viewport(), FitSketch(points, large)));
    // So does "Показать все".
    SendWheel(window->view, QPointF(300, 200), -2);
    QVERIFY(!SameView(window->view->viewport(), FitSketch(points, large)));
    QCOMPARE(window->cmdShowAll->text(), "Показать все");
    QTest::mouseClick(window->cmdShowAll, Qt::LeftButton);
    QVERIFY(SameView(window->view->viewport(), FitSketch(points, large)));
}

void TestSketch::escapeCloses()
{
    window->setPoints({Point("A", 55.75, 37.62)}, 1);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    window->view->setFocus();
    QTest::keyClick(window->view, Qt::Key_Escape);
    QVERIFY(!window->isVisible());
}

void TestSketch::tooltipNamesThePoint()
{
    const Points points{Point("P1", 55.75, 37.62, 3), Point("P7", 55.5, 34.8, 12, 4.2), Point("", 55.6, 36.0, 20)};
    window->setPoints(points, 3);
    const auto tipAt = [this](QPointF at) {
        QHelpEvent help(QEvent::ToolTip, at.toPoint(), window->view->mapToGlobal(at.toPoint()));
        QApplication::sendEvent(window->view, &help);
        return QToolTip::text();
    };
    QCOMPARE(tipAt(PixelOf(window->view, points[0])),
             Localised("P1\nстрока 3\nB 55°45'00.00\"  L 37°37'12.00\""));
    // A pixel or two off the point still finds it.
    QCOMPARE(tipAt(PixelOf(window->view, points[1]) + QPointF(2, -1)),
             Localised("P7\nстрока 12\nB 55°30'00.00\"  L 34°48'00.00\"\n4.2° от осевого меридиана"));
    QCOMPARE(window->view->toolTipAt(PixelOf(window->view, points[2])),
             Localised("точка без имени\nстрока 20\nB 55°36'00.00\"  L 36°00'00.00\""));
    // Away from every point: none.
    QCOMPARE(window->view->toolTipAt(PixelOf(window->view, points[0]) + QPointF(30, 30)), QString());
    tipAt(PixelOf(window->view, points[0]) + QPointF(30, 30));
    QTRY_VERIFY(!QToolTip::isVisible());
    // Two points in one place: the first, and the other counted.
    window->setPoints({Point("A", 55.75, 37.62, 1), Point("B", 55.75, 37.62, 2)}, 2);
    const QString tip = window->view->toolTipAt(PixelOf(window->view, window->view->points()[0]));
    QVERIFY2(tip.startsWith("A\nстрока 1\n") && tip.endsWith("\nрядом ещё точек: 1"), qPrintable(tip));
}

void TestSketch::scaleBarIsRound_data()
{
    QTest::addColumn<double>("metresPerPixel");
    QTest::addColumn<double>("mostPixels");
    QTest::addColumn<double>("metres");
    QTest::addColumn<QString>("text");
    QTest::newRow("a kilometre just fits") << 10.0 << 100.0 << 1000.0 << "1 км";
    QTest::newRow("a kilometre does not") << 10.0 << 99.0 << 500.0 << "500 м";
    QTest::newRow("two of a kind") << 3.3 << 150.0 << 200.0 << "200 м";
    QTest::newRow("a country") << 1000.0 << 250.0 << 200000.0 << "200 км";
    QTest::newRow("five metres") << 0.05 << 120.0 << 5.0 << "5 м";
    QTest::newRow("centimetres") << 0.001 << 100.0 << 0.1 << "10 см";
}

void TestSketch::scaleBarIsRound()
{
    QFETCH(double, metresPerPixel);
    QFETCH(double, mostPixels);
    QFETCH(double, metres);
    QFETCH(QString, text);
    const std::optional<ScaleBar> bar = RoundScaleBar(metresPerPixel, mostPixels);
    QVERIFY(bar);
    QVERIFY(std::abs(bar->metres / metres - 1) < 1e-12);
    QVERIFY(std::abs(bar->pixels - metres / metresPerPixel) < 1e-9);
    QVERIFY(bar->pixels <= mostPixels);
    QCOMPARE(bar->text, text);
}

void TestSketch::gridLabelsAndScaleBarAreDrawn()
{
    // A pixel of the view on the equator, one pixel a degree: a degree of
    // Krassovsky's equator, a·π/180.
    SketchViewport equator;
    QVERIFY(std::abs(SketchMetresPerPixel(equator) - 6378245 * M_PI / 180) < 1e-6);
    window->setPoints({Point("", 55.75, 37.62)}, 1);
    const SketchViewport v = window->view->viewport();
    // At 55.75° the parallel is about cos φ of the equator's length.
    QVERIFY(std::abs(SketchMetresPerPixel(v) * v.pixelsPerDegree * v.longitudeScale / 111321.4
                     / std::cos(55.75 * M_PI / 180) - 1) < 0.004);

    const QImage image = Rendered(window->view);
    // The scale bar: black in the lower right corner, where nothing else is black.
    const QRect corner(kViewSize.width() * 3 / 4 - 20, kViewSize.height() - 40, kViewSize.width() / 4 + 20, 40);
    QVERIFY(CountColour(image, Qt::black, corner) > 30);
    // The labels of the parallels at the left edge: dark grey text on the line of each.
    const std::optional<SheetGridLines> grid = SketchGridOf(window->view->scale(), v, kViewSize);
    QVERIFY(grid);
    int labelled = 0;
    for (const double lat : grid->latitudes) {
        const int y = int(SketchToPixels(v, kViewSize, lat, 0).y());
        if (y < 40 || y > kViewSize.height() - 20)
            continue;
        labelled += CountGreys(image, 0, 99, QRect(0, y - 6, 50, 13)) > 10;
    }
    QVERIFY2(labelled >= 1, qPrintable(QString::number(labelled)));
    // The meridians' along the top edge.
    QVERIFY(CountGreys(image, 0, 99, QRect(0, 0, kViewSize.width(), 18)) > 20);
}

void TestSketch::densePointsStaySmallUnderTheNames_data()
{
    QTest::addColumn<int>("side"); // points along each side of a square over N-37-4 and beyond
    QTest::newRow("40 000 points, put in pixel by pixel") << 200;
    QTest::newRow("1 600 points, drawn one by one") << 40;
}

void TestSketch::densePointsStaySmallUnderTheNames()
{
    QFETCH(int, side);
    // A square of points over one sheet of 1:100 000 and beyond, and one far
    // from its meridian among them, where another lies too.
    Points points;
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            const int k = i * side + j;
            points.append(Point(QStringLiteral("P%1").arg(k), 55.6 + i * 0.5 / side, 37.4 + j * 0.8 / side, k + 1));
        }
    }
    const SketchPoint red = Point("R", 55.8, 37.8, side * side + 1, 4.0);
    points.append(red);
    points.append(Point("under R", 55.8, 37.8, side * side + 2));
    window->setPoints(points, points.size());
    QVERIFY(SketchDotRadius(40000, kViewSize) < 1);
    QVERIFY(SketchDotRadius(1600, kViewSize) < kSketchDotRadius);
    QCOMPARE(SketchDotRadius(3, kViewSize), kSketchDotRadius);
    const QImage image = Rendered(window->view);
    // The red one shows over the blue ones in its place.
    const QPointF at = PixelOf(window->view, red);
    QCOMPARE(image.pixelColor(int(std::floor(at.x())), int(std::floor(at.y()))), SketchView::offMeridianColour());
    // The points do not fill the view: most of it between them is still white.
    QVERIFY(CountColour(image, SketchView::pointColour()) < kViewSize.width() * kViewSize.height() / 2);
    // The sheet's name stands over the points: its grey text shows. Before,
    // the points were drawn over it, and a dense list hid it.
    const std::optional<SheetGridLines> grid = SketchGridOf(window->view->scale(), window->view->viewport(), kViewSize);
    QVERIFY(grid);
    const QPointF middle = SketchToPixels(window->view->viewport(), kViewSize, 55.0 + 50.0 / 60, 37.75); // N-37-4's
    QVERIFY2(CountGreys(image, 100, 160, QRect((middle - QPointF(40, 12)).toPoint(), QSize(80, 24))) > 20,
             qPrintable(QString("%1 %2").arg(middle.x()).arg(middle.y())));
}

void TestSketch::tooFineAGridAsksToZoomIn_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<double>("across"); // degrees of latitude between the two points
    QTest::newRow("1:2 000, a town") << int(geodesy::SheetScale::k2000) << 0.1;
    QTest::newRow("1:5 000, a district") << int(geodesy::SheetScale::k5000) << 1.0;
}

void TestSketch::tooFineAGridAsksToZoomIn()
{
    QFETCH(int, scale);
    QFETCH(double, across);
    // Too wide a view for sheets of a few hundred metres. Before, the grid
    // was a grey wash of lines a few pixels apart, or nothing, and no word.
    window->setPoints({Point("", 55.70, 37.50), Point("", 55.70 + across, 37.50 + 2 * across)}, 2);
    window->cmbScale->setCurrentIndex(scale);
    QVERIFY(window->view->gridTooFine());
    const QImage wide = Rendered(window->view);
    // The words in bold dark grey across the top middle, and no grid lines.
    const QRect top(kViewSize.width() / 4, 0, kViewSize.width() / 2, 50);
    QVERIFY(CountGreys(wide, 0, 99, top) > 50);
    QVERIFY(CountColour(wide, SketchView::gridColour()) < kViewSize.height()); // not one grid line
    QCOMPARE(SketchView::zoomInText(), "Увеличьте масштаб");

    // Zoomed in step by step: the grid shows, and the words go.
    for (int i = 0; i < 30 && window->view->gridTooFine(); ++i)
        SendWheel(window->view, QPointF(240, 180), 1);
    QVERIFY(!window->view->gridTooFine());
    const std::optional<SheetGridLines> grid =
        SketchGridOf(window->view->scale(), window->view->viewport(), kViewSize);
    QVERIFY(grid);
    QVERIFY(grid->latitudes.size() > 2);
    const QImage near = Rendered(window->view);
    QVERIFY(CountColour(near, SketchView::gridColour()) > kViewSize.width());
    // Every cell is at least kLeastCellPixels high on the screen.
    const double high = grid->cellHeight * window->view->viewport().pixelsPerDegree;
    QVERIFY2(high >= kLeastCellPixels, qPrintable(QString::number(high)));
}

void TestSketch::pngHasTitleLegendAndSize_data()
{
    QTest::addColumn<bool>("doubled");
    QTest::newRow("1x") << false;
    QTest::newRow("2x") << true;
}

void TestSketch::pngHasTitleLegendAndSize()
{
    QFETCH(bool, doubled);
    const int factor = doubled ? 2 : 1;
    window->setPoints({Point("A", 55.75, 37.62)}, 1);
    window->chkPngDouble->setChecked(doubled);
    const QString path = dir.filePath(QStringLiteral("sketch-%1.png").arg(factor));
    dialogs.answers << path;
    QTest::mouseClick(window->cmdSavePng, Qt::LeftButton);
    QImage saved(path);
    QVERIFY(!saved.isNull());
    saved = saved.convertToFormat(QImage::Format_RGB32);
    QCOMPARE(saved.width(), kViewSize.width() * factor);
    QVERIFY(saved.height() > kViewSize.height() * factor + 40 * factor);
    // Its resolution makes the stated map scale true: the screen's at 1x, twice it at 2x.
    QCOMPARE(saved.dotsPerMeterX(), int(std::lround(window->view->logicalDpiX() * factor / 0.0254)));

    // The view as drawn anew at that size, whole, between the bands.
    QImage view(kViewSize * factor, QImage::Format_RGB32);
    view.setDevicePixelRatio(factor);
    {
        QPainter painter(&view);
        window->view->drawSketch(painter);
    }
    view.setDevicePixelRatio(1);
    int found = -1;
    for (int top = 1; top + view.height() < saved.height() && found < 0; ++top) {
        if (saved.copy(0, top, view.width(), view.height()) == view)
            found = top;
    }
    QVERIFY(found > 10 * factor);
    // Only the legend has a red dot: the one point is not far from its meridian.
    const QRect legend(0, found + view.height(), saved.width(), saved.height() - found - view.height());
    QVERIFY(CountColour(saved, SketchView::offMeridianColour(), legend) >= 9 * factor * factor);
    QVERIFY(CountColour(saved, SketchView::pointColour(), legend) >= 9 * factor * factor);
    QCOMPARE(CountColour(saved, SketchView::offMeridianColour(), QRect(0, found, saved.width(), view.height())), 0);
    // The title: black text in the top band.
    QVERIFY(CountColour(saved, Qt::black, QRect(0, 0, saved.width(), found)) > 20 * factor);
    QCOMPARE(window->chkPngDouble->text(), "2×");
}

// The class with Q_OBJECT is defined in a .cpp, so the code moc makes for it has to be included
// after it.
QTEST_MAIN(TestSketch)
#include "tst_sketch.moc"
