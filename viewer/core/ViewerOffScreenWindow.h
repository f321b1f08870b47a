#pragma once
// What a viewer window offers the drawing above it: an off-screen image of its client area that a
// painter draws on between two paint events, after which the window shows the area again. The model
// finds it behind the window's handle, so it needs no link to the widgets.

#include "platform/wintypes.h"

#include <functional>

class CDC;

class CViewerOffScreenWindow {
public:
    using Painter = std::function<void(CDC& dc, const RECT& client)>;
    // Runs the painter on the off-screen image and shows the client area; false while the window
    // has no client area to draw on.
    virtual bool PaintOffScreen(const Painter& painter) = 0;

protected:
    ~CViewerOffScreenWindow() = default;
};
