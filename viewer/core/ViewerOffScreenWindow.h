#pragma once
// What a viewer window offers the drawing above it: an off-screen image of its client area that a
// painter draws on between two paint events, after which the window shows what it changed. The model
// finds it behind the window's handle, so it needs no link to the widgets.

#include "platform/wintypes.h"

#include <functional>

class CDC;

class CViewerOffScreenWindow {
public:
    // Answers the rectangle it changed.
    using Painter = std::function<RECT(CDC& dc, const RECT& client)>;
    // Runs the painter on the off-screen image and shows the rectangle it changed; false while the
    // window has no client area to draw on.
    virtual bool PaintOffScreen(const Painter& painter) = 0;
    // Draws the whole client area afresh through the model and shows it: now, or on the next pass of the
    // event loop.
    virtual void DrawAfresh(bool now) = 0;

protected:
    ~CViewerOffScreenWindow() = default;
};
