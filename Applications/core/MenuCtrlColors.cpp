#include "Applications/core/MenuCtrlColors.h"

#include "foundation/gui/DrawHelpers.h"

namespace {

COLORREF Darkened(COLORREF color) {
    const auto channel = [](BYTE value) { return BYTE(MulDiv(value, 127, 255)); };
    return RGB(channel(GetRValue(color)), channel(GetGValue(color)), channel(GetBValue(color)));
}

// 70 % of the first colour and 30 % of the second, channel by channel.
COLORREF Blend(COLORREF first, COLORREF second) {
    const auto channel = [](BYTE a, BYTE b) { return BYTE(MulDiv(a, 70, 100) + MulDiv(b, 30, 100)); };
    return RGB(channel(GetRValue(first), GetRValue(second)), channel(GetGValue(first), GetGValue(second)),
               channel(GetBValue(first), GetBValue(second)));
}

} // namespace

// The flat menu bar colour belongs to one old system version only; here the band is the menu colour.
CLMenuCtrlColors::CLMenuCtrlColors()
    : background(GetSysColor(COLOR_WINDOW)), leftBand(GetSysColor(COLOR_MENU)), border(Darkened(leftBand)),
      hotFill(Blend(background, GetSysColor(COLOR_HIGHLIGHT))), hotFrame(border), checkFill(hotFill),
      checkFillHot(hotFill), text(GetSysColor(COLOR_BTNTEXT)), hotText(text) {}
