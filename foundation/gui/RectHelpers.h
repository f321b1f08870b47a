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

inline RECT InflatedRect(const RECT& rect, LONG dx, LONG dy) {
    return RECT{rect.left - dx, rect.top - dy, rect.right + dx, rect.bottom + dy};
}

inline RECT OffsetRect(const RECT& rect, LONG dx, LONG dy) {
    return RECT{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

inline POINT CenterPoint(const RECT& rect) {
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

inline LONG Width(const RECT& rect) {
    return rect.right - rect.left;
}

inline LONG Height(const RECT& rect) {
    return rect.bottom - rect.top;
}
