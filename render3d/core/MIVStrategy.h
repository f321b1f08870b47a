#pragma once
// How an image window's panes are computed and painted: the strategy the viewer model hands its
// drawing to.

#include "platform/wintypes.h"

class CDC;
class CNDGenericRange;

class CMIVStrategy {
public:
    virtual ~CMIVStrategy() = default;

    // Paints the panes into the area of the context.
    virtual bool Draw(HWND window, CDC& dc, const RECT& area, int flags) = 0;
    // Draws the region of the shown image straight into the window, as a scan writes it.
    virtual void DrawUpdate(const CNDGenericRange& range, HWND window) = 0;
    // Drops the rendering objects kept for the image shown so far.
    virtual void ClearCache() = 0;
};
