#pragma once
// How an annotation page in logical units (tenths of a millimetre, y downwards) lands on a device: an
// anisotropic mapping of the window (origin and extent in logical units) onto the viewport (origin and
// extent in device pixels).

#include "platform/wintypes.h"

struct CPageMapping {
    POINT windowOrigin{0, 0};
    SIZE windowExtent{1, 1};
    POINT viewportOrigin{0, 0};
    SIZE viewportExtent{1, 1};

    int32_t XToDevice(int32_t x) const {
        return Scale(x - windowOrigin.x, viewportExtent.cx, windowExtent.cx) + viewportOrigin.x;
    }
    int32_t YToDevice(int32_t y) const {
        return Scale(y - windowOrigin.y, viewportExtent.cy, windowExtent.cy) + viewportOrigin.y;
    }
    int32_t XToLogical(int32_t x) const {
        return Scale(x - viewportOrigin.x, windowExtent.cx, viewportExtent.cx) + windowOrigin.x;
    }
    int32_t YToLogical(int32_t y) const {
        return Scale(y - viewportOrigin.y, windowExtent.cy, viewportExtent.cy) + windowOrigin.y;
    }
    POINT ToDevice(POINT point) const { return POINT{XToDevice(point.x), YToDevice(point.y)}; }
    POINT ToLogical(POINT point) const { return POINT{XToLogical(point.x), YToLogical(point.y)}; }
    RECT ToDevice(const RECT& rect) const {
        return RECT{XToDevice(rect.left), YToDevice(rect.top), XToDevice(rect.right), YToDevice(rect.bottom)};
    }
    // A length along y in device pixels, unaffected by the origins.
    int32_t HeightToDevice(int32_t height) const { return Scale(height, viewportExtent.cy, windowExtent.cy); }
    SIZE SizeToDevice(SIZE size) const {
        return SIZE{Scale(size.cx, viewportExtent.cx, windowExtent.cx),
                    Scale(size.cy, viewportExtent.cy, windowExtent.cy)};
    }

private:
    // Rounded as the device mapping rounds; a zero extent maps everything to 0.
    static int32_t Scale(int32_t value, int32_t numerator, int32_t denominator) {
        return denominator == 0 ? 0 : MulDiv(value, numerator, denominator);
    }
};
