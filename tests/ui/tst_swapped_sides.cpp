/*
 * Checks that SwappedSides exchanges the source and target choices of a WindowMemory and carries
 * the rest over. Each test fills a WindowMemory, passes it through SwappedSides and compares the
 * returned value with what was set. The angle notations run from a table of rows, because input
 * and output have separate enums whose values do not all have a counterpart.
 */
#include "ui/window_memory.h"

#include <QTest>

using namespace kvadrel;
using namespace kvadrel::ui;

// The window's choices with the source and the target side swapped.
class TestSwappedSides : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this with anglesGoAcross by the _data suffix, so the two must be renamed
    // together.
    void anglesGoAcross_data();
    void anglesGoAcross();
    void systemsLayoutsAndGridsSwap();
    void whatOnlyTheWindowKeepsStays();
};

void TestSwappedSides::anglesGoAcross_data()
{
    // QFETCH looks columns up by these names and types; a change here must be repeated in
    // anglesGoAcross.
    QTest::addColumn<AnglesIn>("in");
    QTest::addColumn<AnglesOut>("out");
    QTest::addColumn<AnglesIn>("swappedIn");
    QTest::addColumn<AnglesOut>("swappedOut");
    QTest::newRow("degrees, DMS") << AnglesIn::Degrees << AnglesOut::Dms << AnglesIn::Dms << AnglesOut::Degrees;
    QTest::newRow("packed, degrees") << AnglesIn::PackedDms << AnglesOut::Degrees << AnglesIn::Degrees
                                     << AnglesOut::PackedDms;
    QTest::newRow("DMS, packed") << AnglesIn::Dms << AnglesOut::PackedDms << AnglesIn::PackedDms << AnglesOut::Dms;
    // Receivers' reports are read only, OziExplorer's waypoints written
    // only: each becomes its side's default.
    QTest::newRow("Ashtech, Ozi") << AnglesIn::Ashtech << AnglesOut::Ozi << AnglesIn::Dms << AnglesOut::Dms;
    // Only one side falls back here: Degrees still crosses to the input, while Trimble leaves the
    // output at Dms.
    QTest::newRow("Trimble, degrees") << AnglesIn::Trimble << AnglesOut::Degrees << AnglesIn::Degrees
                                      << AnglesOut::Dms;
}

void TestSwappedSides::anglesGoAcross()
{
    QFETCH(AnglesIn, in);
    QFETCH(AnglesOut, out);
    QFETCH(AnglesIn, swappedIn);
    QFETCH(AnglesOut, swappedOut);
    WindowMemory now;
    now.anglesIn = in;
    now.anglesOut = out;
    const WindowMemory swapped = SwappedSides(now);
    QCOMPARE(swapped.anglesIn, swappedIn);
    QCOMPARE(swapped.anglesOut, swappedOut);
}

void TestSwappedSides::systemsLayoutsAndGridsSwap()
{
    WindowMemory now;
    // Each pair holds two different values, so a side left unswapped fails its comparison.
    now.source = 3;
    now.target = 11;
    now.layoutIn = Layout::NameXYH;
    now.layoutOut = Layout::XY;
    now.xyIn = XYNotation::Short;
    now.xyOut = XYNotation::Full;
    const WindowMemory swapped = SwappedSides(now);
    QCOMPARE(swapped.source, 11);
    QCOMPARE(swapped.target, 3);
    QCOMPARE(swapped.layoutIn, Layout::XY);
    QCOMPARE(swapped.layoutOut, Layout::NameXYH);
    QCOMPARE(swapped.xyIn, XYNotation::Full);
    QCOMPARE(swapped.xyOut, XYNotation::Short);
    // Twice is where it began, for what both sides have.
    const WindowMemory back = SwappedSides(swapped);
    // Angles are left out of the round trip: Ashtech, for one, is already Dms after the first
    // swap.
    QCOMPARE(back.source, now.source);
    QCOMPARE(back.layoutIn, now.layoutIn);
    QCOMPARE(back.xyOut, now.xyOut);
}

void TestSwappedSides::whatOnlyTheWindowKeepsStays()
{
    WindowMemory now;
    // Non-empty values make a result with these fields cleared fail.
    now.extraLinesShown = true;
    now.extraLines = QStringLiteral("7");
    now.userSystemList = QStringLiteral("/tmp/list.ini");
    now.recentFiles = {QStringLiteral("/tmp/a.txt")};
    now.geometry = QByteArray("geometry");
    const WindowMemory swapped = SwappedSides(now);
    QCOMPARE(swapped.extraLinesShown, true);
    QCOMPARE(swapped.extraLines, now.extraLines);
    QCOMPARE(swapped.userSystemList, now.userSystemList);
    QCOMPARE(swapped.recentFiles, now.recentFiles);
    QCOMPARE(swapped.geometry, now.geometry);
}

// No application object is created, so tests added here cannot use widgets.
QTEST_APPLESS_MAIN(TestSwappedSides)
#include "tst_swapped_sides.moc"
