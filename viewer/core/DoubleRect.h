#pragma once
// A rectangle of doubles, as the viewer's overlays compute them before they reach integer pixels.

#include "platform/wintypes.h"

class CDoubleRect {
public:
    CDoubleRect() = default;
    CDoubleRect(double l, double t, double r, double b) : left(l), top(t), right(r), bottom(b) {}

    // Each coordinate truncated toward zero, as an integer conversion does.
    RECT ToRect() const { return RECT{LONG(left), LONG(top), LONG(right), LONG(bottom)}; }
    // Widens the rectangle by dx and dy on every side.
    void Inflate(double dx, double dy) {
        left -= dx;
        top -= dy;
        right += dx;
        bottom += dy;
    }

    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};
