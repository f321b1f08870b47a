#pragma once
// The image context of a region of interest: the real-world extent of the image along x and y, its
// size in pixels, the image's area in ROI coordinates, the same area on the display, the bounds that
// points are kept in, and the option flags (the first two mirror x and y). A plain value type.

#include "foundation/QuantityRange.h"

#include <array>
#include <cstdint>

struct SROIRect {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    bool operator==(const SROIRect&) const = default;
};

class CROIContext {
public:
    static constexpr int kFlagCount = 10;

    CQuantityRange xRange;
    CQuantityRange yRange;
    uint32_t width = 0;
    uint32_t height = 0;
    SROIRect imageRect;
    SROIRect displayRect;
    SROIRect boundsRect;
    bool keepInBounds = false;
    std::array<bool, kFlagCount> flags{};

    // Valid unless the image rectangle is empty in both directions.
    bool IsValid() const { return imageRect.left != imageRect.right || imageRect.top != imageRect.bottom; }
    bool operator==(const CROIContext&) const = default;
};
