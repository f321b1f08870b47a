/*
 * Plain functions that take rectangles by their edges and hand back new values without changing
 * their arguments. Only UnionRect treats empty rectangles specially; the rest do bare edge
 * arithmetic, so an inverted rectangle has a negative width or height and contains no point.
 */
#pragma once
// Small operations on GDI rectangles and points (right and bottom edges excluded).

#include "platform/wintypes.h"

inline bool operator==(const POINT& a, const POINT& b) {
    return a.x == b.x && a.y == b.y;
}

inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline bool PtInRect(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// Negative amounts shrink the rectangle: 0 to 100 inflated by -5 gives 5 to 95.
inline RECT InflatedRect(const RECT& rect, LONG dx, LONG dy) {
    return RECT{rect.left - dx, rect.top - dy, rect.right + dx, rect.bottom + dy};
}

inline RECT OffsetRect(const RECT& rect, LONG dx, LONG dy) {
    return RECT{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

// Integer division rounds toward zero, so edges 0 and 5 give 2, and -5 and 0 give -2.
inline POINT CenterPoint(const RECT& rect) {
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

inline LONG Width(const RECT& rect) {
    return rect.right - rect.left;
}

inline LONG Height(const RECT& rect) {
    return rect.bottom - rect.top;
}

// The smallest rectangle holding both; an empty one counts as nothing.
inline RECT UnionRect(const RECT& a, const RECT& b) {
    // Without these tests an empty rectangle at the origin would stretch the union to 0, 0.
    const bool aEmpty = a.right <= a.left || a.bottom <= a.top;
    const bool bEmpty = b.right <= b.left || b.bottom <= b.top;
    if (aEmpty)
        return bEmpty ? RECT{0, 0, 0, 0} : b;
    if (bEmpty)
        return a;
    return RECT{a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
                a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}

// Whether the two share a pixel.
inline bool RectsIntersect(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
