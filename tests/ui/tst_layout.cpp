/*
 * Checks the main window's layout arithmetic without making a window. LayOut takes a width, a
 * height and the previous layout and returns new positions in twips. The positions chain: the pane
 * width gives the button's left edge, that gives the right pane's, and that the lists'. Where a
 * rule does not apply, the value is carried over from the previous layout, so two tests first
 * compute a roomier one and pass it on.
 */
#include "ui/layout.h"

#include <QTest>

using namespace kvadrel::ui;

class TestLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void designSize();
    void widerAndTaller();
    void narrowKeepsTheRightHandLists();
    void tooSmallStopsTheRules();
};

void TestLayout::designSize()
{
    const MainLayout l = LayOut(kDesignWidth, kDesignHeight, {});
    QCOMPARE(l.Txt1, (TwipRect{0, 480, 5055, 2955}));
    QCOMPARE(l.Txt2, (TwipRect{5720, 480, 5055, 2955}));
    QCOMPARE(l.Txt_Trap, l.Txt2);
    // The window's own first layout puts the button at 580, not its design top 720.
    QCOMPARE(l.CmdStart, (TwipRect{5150, 580, 495, 2755}));
    QCOMPARE(l.CmdExit, (TwipRect{8950, 3490, 1815, 375}));
    QCOMPARE(l.placeholderWidth, 4685);
    QCOMPARE(l.combo2Left, 6220);
    QCOMPARE(l.combo6Left, 7420);
    QCOMPARE(l.combo4Left, 7420);
    QCOMPARE(l.txtCountLeft, 7420 + 1935 + 10);
    QCOMPARE(l.text1Left, 7420 + 1935 + 10 + 315 + 10);
}

void TestLayout::widerAndTaller()
{
    // Txt1 comes to 9590 by 7385, which puts CmdStart at 9685, Txt2 at 10255 and Combo2 at 10755.
    const MainLayout l = LayOut(20000, 9000, {});
    QCOMPARE(l.Txt1.height, 9000 - 1615);
    QCOMPARE(l.Txt1.width, (20000 - 820) / 2);
    QCOMPARE(l.Txt2.width, l.Txt1.width);
    QCOMPARE(l.Txt2.height, l.Txt1.height);
    QCOMPARE(l.CmdStart.left, l.Txt1.width + 95);
    QCOMPARE(l.CmdStart.height, l.Txt1.height - 200);
    QCOMPARE(l.Txt2.left, l.CmdStart.left + 570);
    QCOMPARE(l.CmdExit.left, 20000 - 1980);
    QCOMPARE(l.CmdExit.top, 9000 - 1080);
    QCOMPARE(l.placeholderWidth, 20000 / 2 - 780);
    QCOMPARE(l.combo2Left, l.Txt2.left + 500);
    QCOMPARE(l.combo6Left, l.Txt2.left + 1700);
}

void TestLayout::narrowKeepsTheRightHandLists()
{
    const MainLayout wide = LayOut(12000, 5000, {});
    MainLayout previous = wide;
    previous.combo4Left = 1; // rule 13 sets it again from Combo6
    const MainLayout narrow = LayOut(7000, 5000, previous);
    // At 12000 Combo2 lands at 6755. The same sum at 7000 would give 4255, so equality here proves
    // the old value was kept.
    QCOMPARE(narrow.combo2Left, wide.combo2Left);
    QCOMPARE(narrow.combo6Left, wide.combo6Left);
    QCOMPARE(narrow.placeholderWidth, wide.placeholderWidth);
    QCOMPARE(narrow.combo4Left, wide.combo6Left);
    QCOMPARE(narrow.Txt1.width, (7000 - 820) / 2);
}

void TestLayout::tooSmallStopsTheRules()
{
    const MainLayout before = LayOut(kDesignWidth, kDesignHeight, {});
    // Height 1700: the panes get 85, the button would get -115 and the rest stays.
    const MainLayout l = LayOut(6000, 1700, before);
    QCOMPARE(l.Txt1.height, 85);
    QCOMPARE(l.Txt1.width, 2590);
    // The new left edge beside the old height shows the order: rules that ran before the stop keep
    // their effect.
    QCOMPARE(l.CmdStart.left, 2590 + 95);
    QCOMPARE(l.CmdStart.height, before.CmdStart.height);
    QCOMPARE(l.CmdExit, before.CmdExit);
    QCOMPARE(l.Txt2.left, before.Txt2.left);
}

QTEST_APPLESS_MAIN(TestLayout)
#include "tst_layout.moc"
