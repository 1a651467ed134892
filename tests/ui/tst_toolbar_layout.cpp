#include "ui/layout.h"
#include "ui/toolbar_layout.h"

#include <QTest>

using namespace kvadrel::ui;

// The toolbar's geometry as pure functions: no widget is made.
class TestToolbarLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void designedWidthsAreTheLeast_data();
    void designedWidthsAreTheLeast();
    void swapAndSketchBeforeSaveResults_data();
    void swapAndSketchBeforeSaveResults();
    void widerListsMoveTheOnesToTheirRight();
    void fits_data();
    void fits();
    void minimumIsTheNarrowestThatFits_data();
    void minimumIsTheNarrowestThatFits();
    void minimumHeightFromPanesAndStart_data();
    void minimumHeightFromPanesAndStart();
};

namespace {

int Px(int twips, double dpi) { return TwipsToPixels(twips, dpi); }

// Widths that need no more than the design gives, whatever the font.
ToolbarWidths Designed(double dpi) { return WidthsAtLeastDesigned({}, dpi); }

// Every control's width plus `extra` pixels, as a larger font needs.
ToolbarWidths Widened(ToolbarWidths w, int extra)
{
    for (int *width : {&w.Combo1, &w.Combo2, &w.Combo3, &w.Combo4, &w.Combo5, &w.Combo6, &w.txtCount, &w.Text1})
        *width += extra;
    return w;
}

MainLayout LayoutFor(int outerWidth) { return LayOut(outerWidth, kDesignHeight, MainLayout{}); }

} // namespace

void TestToolbarLayout::designedWidthsAreTheLeast_data()
{
    QTest::addColumn<double>("dpi");
    QTest::newRow("100 %") << 96.0;
    QTest::newRow("200 %") << 192.0;
    QTest::newRow("150 %") << 144.0;
}

void TestToolbarLayout::designedWidthsAreTheLeast()
{
    QFETCH(double, dpi);
    const ToolbarWidths designed = Designed(dpi);
    QCOMPARE(designed.Combo1, Px(1215, dpi));
    QCOMPARE(designed.Combo2, Px(1215, dpi));
    QCOMPARE(designed.Combo3, Px(1695, dpi));
    QCOMPARE(designed.Combo4, Px(1695, dpi));
    QCOMPARE(designed.Combo5, Px(kCombo6Width, dpi));
    QCOMPARE(designed.Combo6, Px(kCombo6Width, dpi));
    QCOMPARE(designed.txtCount, Px(kTxtCountWidth, dpi));
    QCOMPARE(designed.Text1, Px(855, dpi));
    // A text that needs more gets it; one that needs less gets the design.
    ToolbarWidths needed;
    needed.Combo1 = designed.Combo1 + 40;
    needed.Text1 = designed.Text1 - 10;
    const ToolbarWidths w = WidthsAtLeastDesigned(needed, dpi);
    QCOMPARE(w.Combo1, designed.Combo1 + 40);
    QCOMPARE(w.Text1, designed.Text1);
    QCOMPARE(w.Combo2, designed.Combo2);
}

void TestToolbarLayout::swapAndSketchBeforeSaveResults_data()
{
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("outerWidth");
    QTest::newRow("design, 100 %") << 96.0 << kDesignWidth;
    QTest::newRow("design, 200 %") << 192.0 << kDesignWidth;
    QTest::newRow("wide, 100 %") << 96.0 << 20000;
    QTest::newRow("narrow, 200 %") << 192.0 << 8001;
}

void TestToolbarLayout::swapAndSketchBeforeSaveResults()
{
    QFETCH(double, dpi);
    QFETCH(int, outerWidth);
    const MainLayout layout = LayoutFor(outerWidth);
    const ToolbarPlaces t = PlaceToolbar(layout, Designed(dpi), dpi);
    const int button = Px(kToolButtonWidth, dpi);
    // Save results just after New, Open, Save and the placeholder.
    QCOMPARE(t.saveRezLeft, 3 * button + Px(layout.placeholderWidth, dpi));
    QCOMPARE(t.sketchLeft, t.saveRezLeft - button);
    QCOMPARE(t.swapLeft, t.sketchLeft - button);
    // At the design's size the source's lists end before the swap button.
    if (outerWidth >= kDesignWidth)
        QVERIFY(std::max(t.Combo1.end(), t.Combo3.end()) <= t.swapLeft);
}

void TestToolbarLayout::widerListsMoveTheOnesToTheirRight()
{
    constexpr double dpi = 96;
    const MainLayout layout = LayoutFor(kDesignWidth);
    const ToolbarPlaces before = PlaceToolbar(layout, Designed(dpi), dpi);
    // As designed: the rules' twips, unmoved.
    QCOMPARE(before.Combo1, (Span{Px(1200, dpi), Px(1215, dpi)}));
    QCOMPARE(before.Combo3.left, Px(2400, dpi));
    QCOMPARE(before.Combo2.left, Px(layout.combo2Left, dpi));
    QCOMPARE(before.Combo4.left, Px(layout.combo4Left, dpi));
    QCOMPARE(before.txtCount.left, Px(layout.txtCountLeft, dpi));
    QCOMPARE(before.Text1.left, Px(layout.text1Left, dpi));

    // A larger font: every control 30 pixels wider.
    const ToolbarPlaces after = PlaceToolbar(layout, Widened(Designed(dpi), 30), dpi);
    QCOMPARE(after.Combo1.left, before.Combo1.left);
    QCOMPARE(after.Combo3.left, before.Combo3.left + 30); // after the wider Combo1
    QCOMPARE(after.Combo5.left, after.Combo3.left);
    QCOMPARE(after.Combo2.left, before.Combo2.left); // the target side starts where the rules say
    QCOMPARE(after.Combo4.left, before.Combo4.left + 30);
    QCOMPARE(after.Combo6.left, after.Combo4.left);
    QCOMPARE(after.txtCount.left, before.txtCount.left + 60);  // after Combo2 and the wider of Combo4, Combo6
    QCOMPARE(after.Text1.left, before.Text1.left + 90);        // and after the count
    QCOMPARE(after.Text1.width, before.Text1.width + 30);
    // The buttons stay where they are.
    QCOMPARE(after.swapLeft, before.swapLeft);
}

void TestToolbarLayout::fits_data()
{
    QTest::addColumn<int>("outerWidth");
    QTest::addColumn<int>("extra"); // pixels more than the design each control needs
    QTest::addColumn<bool>("targetGrid");
    QTest::addColumn<bool>("extraLines");
    QTest::addColumn<bool>("fits");
    QTest::newRow("design") << kDesignWidth << 0 << true << false << true;
    QTest::newRow("design, extra lines") << kDesignWidth << 0 << true << true << true;
    QTest::newRow("design, geodetic target, extra lines") << kDesignWidth << 0 << false << true << true;
    QTest::newRow("too narrow for the count") << 8500 << 0 << true << true << false;
    QTest::newRow("too narrow for the target") << 8001 << 60 << true << false << false;
    QTest::newRow("scaled font needs a wider window") << kDesignWidth << 100 << true << true << false;
    QTest::newRow("scaled font in a wide window") << 16000 << 100 << true << false << true;
}

void TestToolbarLayout::fits()
{
    QFETCH(int, outerWidth);
    QFETCH(int, extra);
    QFETCH(bool, targetGrid);
    QFETCH(bool, extraLines);
    QFETCH(bool, fits);
    constexpr double dpi = 96;
    const ToolbarPlaces t = PlaceToolbar(LayoutFor(outerWidth), Widened(Designed(dpi), extra), dpi);
    const ToolbarShown shown{true, targetGrid, extraLines};
    QCOMPARE(ToolbarFits(t, shown, Px(outerWidth - kFrameWidth, dpi)), fits);
}

void TestToolbarLayout::minimumIsTheNarrowestThatFits_data()
{
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("extra");
    QTest::addColumn<bool>("sourceGrid");
    QTest::addColumn<bool>("targetGrid");
    QTest::addColumn<bool>("extraLines");
    for (const double dpi : {96.0, 192.0}) {
        const QByteArray scale = dpi > 96 ? "200 %" : "100 %";
        QTest::newRow(scale + ", grid") << dpi << 0 << true << true << false;
        QTest::newRow(scale + ", geodetic") << dpi << 0 << false << false << false;
        QTest::newRow(scale + ", extra lines") << dpi << 0 << true << true << true;
        QTest::newRow(scale + ", scaled font, extra lines") << dpi << 80 << true << false << true;
    }
}

void TestToolbarLayout::minimumIsTheNarrowestThatFits()
{
    QFETCH(double, dpi);
    QFETCH(int, extra);
    QFETCH(bool, sourceGrid);
    QFETCH(bool, targetGrid);
    QFETCH(bool, extraLines);
    const ToolbarWidths widths = Widened(Designed(dpi), extra);
    const ToolbarShown shown{sourceGrid, targetGrid, extraLines};
    const QSize minimum = MinimumClientSize(widths, shown, 0, 0, dpi);
    const auto fitsAt = [&](int w) {
        return ToolbarFits(PlaceToolbar(LayoutFor(w), widths, dpi), shown, Px(w - kFrameWidth, dpi));
    };
    // Every outer width (twips) whose client is narrower leaves a control
    // out or over another; one whose client is the minimum places them all.
    bool fitsAtTheMinimum = false;
    for (int w = 8001; Px(w - kFrameWidth, dpi) + 1 <= minimum.width(); ++w) {
        if (Px(w - kFrameWidth, dpi) + 1 < minimum.width())
            QVERIFY2(!fitsAt(w), qPrintable(QString::number(w)));
        else
            fitsAtTheMinimum = fitsAtTheMinimum || fitsAt(w);
    }
    QVERIFY(fitsAtTheMinimum);
    // Wider controls need a wider window.
    QVERIFY(MinimumClientSize(Widened(widths, 20), shown, 0, 0, dpi).width() > minimum.width());
}

void TestToolbarLayout::minimumHeightFromPanesAndStart_data()
{
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("pane");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("height");
    // 1615 twips of margins plus the taller of the pane and ">>" with its
    // 200 below, less the frame's 705, and a pixel for the rounding.
    QTest::newRow("pane decides, 100 %") << 96.0 << 60 << 20 << Px(1615 + 900 - 705, 96) + 1;
    QTest::newRow("start decides, 100 %") << 96.0 << 30 << 40 << Px(1615 + 600 + 200 - 705, 96) + 1;
    QTest::newRow("pane decides, 200 %") << 192.0 << 120 << 40 << Px(1615 + 900 - 705, 192) + 1;
}

void TestToolbarLayout::minimumHeightFromPanesAndStart()
{
    QFETCH(double, dpi);
    QFETCH(int, pane);
    QFETCH(int, start);
    QFETCH(int, height);
    QCOMPARE(MinimumClientSize(Designed(dpi), {}, pane, start, dpi).height(), height);
}

QTEST_APPLESS_MAIN(TestToolbarLayout)
#include "tst_toolbar_layout.moc"
