#pragma once
// The nine colours of the program's drawn pop-up lists: background, the band on the left, the border,
// the row under the mouse (fill and frame), the check box (frame shared with the hot row, fill, fill on
// the hot row) and the texts. The defaults follow the system's menu look.

#include "platform/wintypes.h"

class CLMenuCtrlColors {
public:
    CLMenuCtrlColors();
    virtual ~CLMenuCtrlColors() = default;
    CLMenuCtrlColors(const CLMenuCtrlColors&) = default;
    CLMenuCtrlColors& operator=(const CLMenuCtrlColors&) = default;

    COLORREF background;
    COLORREF leftBand;
    COLORREF border;
    COLORREF hotFill;
    COLORREF hotFrame; // also the check box's frame
    COLORREF checkFill;
    COLORREF checkFillHot;
    COLORREF text;
    COLORREF hotText;
};
