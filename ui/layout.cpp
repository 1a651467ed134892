#include "ui/layout.h"

#include <cmath>

namespace kvadrel::ui {

int TwipsToPixels(int twips, double dpi)
{
    return int(std::lround(twips * dpi / kTwipsPerInch));
}

int PixelsToTwips(int pixels, double dpi)
{
    return int(std::lround(pixels * kTwipsPerInch / dpi));
}

MainLayout LayOut(int w, int h, MainLayout l)
{
    const int paneHeight = h - 1615;
    if (paneHeight < 0)
        return l;
    l.Txt1.height = paneHeight;
    const int paneWidth = int(std::nearbyint((w - 820) * 0.5));
    if (paneWidth < 0)
        return l;
    l.Txt1.width = paneWidth;
    l.Txt2.height = l.Txt1.height;
    l.Txt2.width = l.Txt1.width;
    l.CmdStart.left = l.Txt1.width + 95;
    l.CmdStart.top = 580;
    const int startHeight = l.Txt1.height - 200;
    if (startHeight < 0)
        return l;
    l.CmdStart.height = startHeight;
    l.CmdExit.left = w - 1980;
    l.CmdExit.top = h - 1080;
    l.Txt2.left = l.CmdStart.left + 570;
    l.Txt_Trap = l.Txt2;
    if (w > 8000) {
        l.placeholderWidth = w / 2 - 780;
        l.combo2Left = l.Txt2.left + 500;
        l.combo6Left = l.Txt2.left + 1700;
    }
    l.combo4Left = l.combo6Left;
    l.txtCountLeft = kCombo6Width + l.combo6Left + 10;
    l.text1Left = kTxtCountWidth + l.txtCountLeft + 10;
    return l;
}

} // namespace kvadrel::ui
