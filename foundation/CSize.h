#pragma once
// The class library's size: a width and a height in 32-bit units, compared member-wise.

#include "platform/wintypes.h"

struct CSize : SIZE {
    CSize() : SIZE{0, 0} {}
    CSize(LONG width, LONG height) : SIZE{width, height} {}

    friend bool operator==(const CSize& a, const CSize& b) { return a.cx == b.cx && a.cy == b.cy; }
};
