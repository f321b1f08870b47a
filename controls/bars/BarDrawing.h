#pragma once
// Small drawing and geometry helpers shared by the bar, list and selector controls.

#include "platform/dc/DC.h"

#include <QPoint>

// A GDI rectangle: a 1-pixel outline in the frame colour around the fill.
inline void FramedFill(CDC& dc, const RECT& rect, COLORREF fill, COLORREF frame) {
    dc.SelectPen(LogPen{PS_SOLID, 1, frame});
    dc.SelectBrush(LogBrush{false, fill});
    dc.Rectangle(rect);
}

// Right and bottom edges excluded, as GDI has it.
inline bool Inside(const RECT& rect, const QPoint& point) {
    return point.x() >= rect.left && point.x() < rect.right && point.y() >= rect.top &&
           point.y() < rect.bottom;
}
