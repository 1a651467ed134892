#pragma once

// The layout rules of the main window, in twips (1/1440 inch), as a pure
// function of the window's outer size. The window applies them through the
// screen's resolution, so the relations hold at any size and DPI.

namespace kvadrel::ui {

struct TwipRect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const TwipRect &, const TwipRect &) = default;
};

// Everything the rules place. Combo2, Combo6 and the toolbar placeholder keep
// what the last window wider than 8000 twips gave them.
struct MainLayout
{
    TwipRect Txt1{0, 480, 5055, 2955};
    TwipRect Txt2{5760, 480, 5055, 2925};
    TwipRect Txt_Trap{5760, 480, 5055, 2925};
    TwipRect CmdStart{5160, 720, 495, 2535};
    TwipRect CmdExit{9000, 3480, 1815, 375};
    int placeholderWidth = 4740;
    int combo2Left = 6300;
    int combo4Left = 7560;
    int combo6Left = 7560;
    int txtCountLeft = 9600;
    int text1Left = 9960;

    friend bool operator==(const MainLayout &, const MainLayout &) = default;
};

// Twips are 1/1440 inch; the window applies them through the screen's
// logical resolution (dots per inch).
inline constexpr int kTwipsPerInch = 1440;
int TwipsToPixels(int twips, double dpi);
int PixelsToTwips(int pixels, double dpi);

// Widths that the rules read but do not set.
inline constexpr int kCombo6Width = 1935;
inline constexpr int kTxtCountWidth = 315;

// The outer size of the window as designed.
inline constexpr int kDesignWidth = 10930;
inline constexpr int kDesignHeight = 4570;

// Applies the rules in order to `previous` for a window of outer size w × h.
// A step that would give a negative size stops the rules there: the controls
// keep what the earlier steps gave them.
MainLayout LayOut(int w, int h, MainLayout previous);

} // namespace kvadrel::ui
