#pragma once
// A rectangle (left, top, right, bottom; right and bottom excluded) with virtual operations, so that
// classes that are areas can derive from it.

#include "platform/wintypes.h"

class CLRect : public RECT {
public:
    CLRect() : RECT{0, 0, 0, 0} {}
    CLRect(LONG left, LONG top, LONG right, LONG bottom) : RECT{left, top, right, bottom} {}
    explicit CLRect(const RECT& rect) : RECT(rect) {}
    CLRect(const CLRect&) = default;
    CLRect& operator=(const CLRect&) = default;
    virtual ~CLRect() = default;

    LONG Width() const { return right - left; }
    LONG Height() const { return bottom - top; }
    const RECT& Rect() const { return *this; }
    void SetRect(const RECT& rect) { static_cast<RECT&>(*this) = rect; }
};
