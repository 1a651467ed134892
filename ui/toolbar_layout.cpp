#include "ui/toolbar_layout.h"

#include <algorithm>

namespace kvadrel::ui {

namespace {

// The toolbar's lists and boxes as designed (twips).
constexpr int kCombo1Left = 1200;
constexpr int kCombo1Width = 1215; // Combo2 likewise
constexpr int kCombo3Left = 2400;  // Combo5 likewise
constexpr int kCombo3Width = 1695; // Combo4 likewise
constexpr int kText1Width = 855;
// The rules' vertical sums: the panes are the window's height less these.
constexpr int kPaneMargins = 1615;
constexpr int kStartBelowPane = 200; // ">>" is this much shorter than the panes
// Below this outer width (twips) the rules leave the right-hand lists where
// the last wider window had them; the search for the narrowest starts above it.
constexpr int kNarrowestRuled = 8001;
constexpr int kWidestSearched = 10 * kDesignWidth;

} // namespace

ToolbarWidths WidthsAtLeastDesigned(const ToolbarWidths &needed, double dpi)
{
    const auto px = [dpi](int twips) { return TwipsToPixels(twips, dpi); };
    ToolbarWidths w;
    w.Combo1 = std::max(px(kCombo1Width), needed.Combo1);
    w.Combo2 = std::max(px(kCombo1Width), needed.Combo2);
    w.Combo3 = std::max(px(kCombo3Width), needed.Combo3);
    w.Combo4 = std::max(px(kCombo3Width), needed.Combo4);
    w.Combo5 = std::max(px(kCombo6Width), needed.Combo5);
    w.Combo6 = std::max(px(kCombo6Width), needed.Combo6);
    w.txtCount = std::max(px(kTxtCountWidth), needed.txtCount);
    w.Text1 = std::max(px(kText1Width), needed.Text1);
    return w;
}

ToolbarPlaces PlaceToolbar(const MainLayout &l, const ToolbarWidths &widths, double dpi)
{
    const auto px = [dpi](int twips) { return TwipsToPixels(twips, dpi); };
    const int w1 = widths.Combo1, w2 = widths.Combo2, w3 = widths.Combo3, w4 = widths.Combo4,
              w5 = widths.Combo5, w6 = widths.Combo6, wCount = widths.txtCount, wText1 = widths.Text1;

    const int shift1 = w1 - px(kCombo1Width);
    const int shift2 = w2 - px(kCombo1Width);
    const int shift6 = std::max(w4, w6) - px(kCombo6Width);
    const int shiftCount = wCount - px(kTxtCountWidth);
    ToolbarPlaces t;
    t.Combo1 = {px(kCombo1Left), w1};
    t.Combo3 = {px(kCombo3Left) + shift1, w3};
    t.Combo5 = {px(kCombo3Left) + shift1, w5};
    t.Combo2 = {px(l.combo2Left), w2};
    t.Combo4 = {px(l.combo4Left) + shift2, w4};
    t.Combo6 = {px(l.combo6Left) + shift2, w6};
    t.txtCount = {px(l.txtCountLeft) + shift2 + shift6, wCount};
    t.Text1 = {px(l.text1Left) + shift2 + shift6 + shiftCount, wText1};
    t.saveRezLeft = 3 * px(kToolButtonWidth) + px(l.placeholderWidth);
    t.sketchLeft = t.saveRezLeft - px(kToolButtonWidth);
    t.swapLeft = t.sketchLeft - px(kToolButtonWidth);
    return t;
}

bool ToolbarFits(const ToolbarPlaces &t, const ToolbarShown &shown, int clientWidth)
{
    const int leftEnd = std::max(t.Combo1.end(), shown.sourceGrid ? t.Combo3.end() : t.Combo5.end());
    int rightEnd = std::max(t.Combo2.end(), shown.targetGrid ? t.Combo4.end() : t.Combo6.end());
    if (shown.extraLines)
        rightEnd = std::max(rightEnd, t.Text1.end());
    return leftEnd <= t.swapLeft && rightEnd <= clientWidth;
}

QSize MinimumClientSize(const ToolbarWidths &widths, const ToolbarShown &shown, int paneMinimumHeight,
                        int startHeight, double dpi)
{
    const auto px = [dpi](int twips) { return TwipsToPixels(twips, dpi); };
    int w = kNarrowestRuled;
    for (; w < kWidestSearched; ++w) {
        const ToolbarPlaces t = PlaceToolbar(LayOut(w, kDesignHeight, MainLayout{}), widths, dpi);
        if (ToolbarFits(t, shown, px(w - kFrameWidth)))
            break;
    }
    // The panes show a few lines and ">>" its caption.
    const auto tw = [dpi](int pixels) { return PixelsToTwips(pixels, dpi); };
    const int paneHeight = std::max(tw(paneMinimumHeight), tw(startHeight) + kStartBelowPane);
    const int h = kPaneMargins + paneHeight;
    // One pixel more than the rules need absorbs the rounding to twips.
    return {px(w - kFrameWidth) + 1, px(h - kFrameHeight) + 1};
}

} // namespace kvadrel::ui
