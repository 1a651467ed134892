// The Схема window: the points drawn where the view's projection puts them,
// the wheel and the drag, the points far from their meridian, the PNG, and
// the main window handing it the points of ">>".

#include "modal_answerer.h"
#include "scripted_dialogs.h"
#include "system_positions.h"
#include "ui/main_window.h"
#include "ui/sketch_view.h"
#include "ui/sketch_window.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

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
    // One answer is queued for two clicks: the second finds none left, which plays the part of a
    // cancelled dialog.
    dialogs.answers << path;
    QTest::mouseClick(window->cmdSavePng, Qt::LeftButton);
    QCOMPARE(dialogs.suffixes, QStringList{"png"});
    QImage saved(path + ".png");
    QCOMPARE(saved.size(), kViewSize);
    // QImage can recognise a format by its content, so loading alone would not show that the file
    // is a PNG; its signature does.
    QVERIFY(ReadAll(path + ".png").startsWith("\x89PNG"));
    QCOMPARE(saved.pixelColor(PixelOf(window->view, window->view->points()[0]).toPoint()), SketchView::pointColour());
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

// The class with Q_OBJECT is defined in a .cpp, so the code moc makes for it has to be included
// after it.
QTEST_MAIN(TestSketch)
#include "tst_sketch.moc"
