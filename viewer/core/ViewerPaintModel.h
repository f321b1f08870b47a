#pragma once
// What an image window's view asks of the model behind it when it paints. The model implements it, so
// the viewer needs no link to the object model above it.

#include "platform/wintypes.h"

class CDC;

class CViewerPaintModel {
public:
    // True while a paint runs; the view's paint handler does not paint again meanwhile.
    virtual bool IsDrawing() const = 0;
    // Paints the area of the window into the context and remembers the window for the scan's blocks.
    virtual bool PaintView(CDC& dc, const RECT& area, HWND window) = 0;
    // The colour tables set since the last paint take effect.
    virtual void CommitChannelLUTs() = 0;

protected:
    ~CViewerPaintModel() = default;
};
