#pragma once

// Where the main window's toolbar puts its buttons, lists and boxes, and the
// smallest window in which they all fit: pure functions of the layout the
// rules gave, the widths the controls need in their font, and the screen's
// resolution. The window measures its controls and applies what these give.

#include "ui/layout.h"

#include <QSize>

namespace kvadrel::ui {

// The toolbar as designed (twips).
inline constexpr int kToolbarHeight = 405;
inline constexpr int kToolButtonWidth = 345;

// The layout rules were made for the outer size of the designed window. The
// client area below the menu plus the design's frame (borders, title bar,
// menu) stands for it, so the controls fit the same way whatever the
// desktop's decorations are.
inline constexpr int kFrameWidth = 120;  // twips: two borders
inline constexpr int kFrameHeight = 705; // twips: title bar, menu and borders

// A stretch of the toolbar, in pixels.
struct Span
{
    int left = 0;
    int width = 0;
    int end() const { return left + width; }
    friend bool operator==(const Span &, const Span &) = default;
};

// The widths of the toolbar's lists and boxes, in pixels.
struct ToolbarWidths
{
    int Combo1 = 0, Combo2 = 0, Combo3 = 0, Combo4 = 0, Combo5 = 0, Combo6 = 0, txtCount = 0, Text1 = 0;
    friend bool operator==(const ToolbarWidths &, const ToolbarWidths &) = default;
};

// Where the toolbar's lists and boxes go for a layout, in pixels.
struct ToolbarPlaces
{
    Span Combo1, Combo2, Combo3, Combo4, Combo5, Combo6, txtCount, Text1;
    int saveRezLeft = 0;
    int sketchLeft = 0; // the Схема button, just before tbSaveRez
    int swapLeft = 0;   // the swap button, just before the Схема button
};

// Which of the toolbar's controls are shown: each side shows its grid or
// its geodetic layout list, and the count of extra lines with its label
// only when asked for.
struct ToolbarShown
{
    bool sourceGrid = true;  // Combo3, else Combo5
    bool targetGrid = true;  // Combo4, else Combo6
    bool extraLines = false; // txtCount and Text1
};

// Each control as wide as the design made it at `dpi`, or as `needed` says
// its longest text needs in its font.
ToolbarWidths WidthsAtLeastDesigned(const ToolbarWidths &needed, double dpi);

// A control made wider moves the ones to its right along, so the
// arrangement stays.
ToolbarPlaces PlaceToolbar(const MainLayout &layout, const ToolbarWidths &widths, double dpi);

// Whether every control shown lies within a client area `clientWidth`
// pixels wide, the left side's lists before the swap button.
bool ToolbarFits(const ToolbarPlaces &places, const ToolbarShown &shown, int clientWidth);

// The narrowest and lowest client area (in pixels) in which the rules place
// every control shown, none over another, and the panes show
// `paneMinimumHeight` pixels and ">>" its `startHeight`.
QSize MinimumClientSize(const ToolbarWidths &widths, const ToolbarShown &shown, int paneMinimumHeight,
                        int startHeight, double dpi);

} // namespace kvadrel::ui
