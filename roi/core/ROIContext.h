#pragma once
// The image context of a region of interest: the real-world extent of the image along x and y, its
// size in pixels, the image's area in ROI coordinates, the same area on the display, the bounds that
// points are kept in, and the option flags (the first two mirror x and y). A plain value type that
// maps ROI coordinates to display pixels and back.

#include "foundation/QuantityRange.h"
#include "platform/wintypes.h"

#include <array>
#include <cstdint>

struct SROIRect {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    bool operator==(const SROIRect&) const = default;
    double Width() const { return right - left; }
    double Height() const { return bottom - top; }
    // left <= right and top <= bottom.
    SROIRect Ordered() const;
    SROIRect Inflated(double dx, double dy) const { return {left - dx, top - dy, right + dx, bottom + dy}; }
};

struct SROIPoint {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const SROIPoint&) const = default;
};

class CROIContext {
public:
    static constexpr int kFlagCount = 10;
    static constexpr int kMirrorX = 0;
    static constexpr int kMirrorY = 1;

    CQuantityRange xRange;
    CQuantityRange yRange;
    uint32_t width = 0;
    uint32_t height = 0;
    SROIRect imageRect;
    SROIRect displayRect;
    SROIRect boundsRect;
    bool keepInBounds = false;
    std::array<bool, kFlagCount> flags{};
    // The view window the display coordinates belong to; a live handle, never stored in files.
    HWND window{};

    // Valid unless the image rectangle is empty in both directions.
    bool IsValid() const { return imageRect.left != imageRect.right || imageRect.top != imageRect.bottom; }
    bool operator==(const CROIContext&) const = default;

    // The span per pixel times 1 000 000; 0 without pixels.
    double GetPixelSizeX() const;
    double GetPixelSizeY() const;
    // The span per pixel along x and y, by which a distance in pixels becomes one in the image's units;
    // 1 along both without a size in pixels.
    SROIPoint GetSpanPerPixel() const;

    SROIPoint ToDisplay(SROIPoint point) const;
    // Unchanged while the display rectangle is empty.
    SROIPoint FromDisplay(SROIPoint point) const;
    // Both corners, not ordered.
    SROIRect RectToDisplay(const SROIRect& rect) const;
    SROIRect RectFromDisplay(const SROIRect& rect) const;
    SROIPoint SizeFromDisplay(SROIPoint size) const;
    // With the bounds flag: moves the rectangle, never resizing it, into the bounds.
    SROIRect KeepRectInBounds(const SROIRect& rect) const;
    SROIPoint ClampPoint(SROIPoint point) const;
    // Makes the image the bounds, kept: the editing tools then keep a dragged point and a moved region on
    // the image, so that a region's outline and label show what is measured of it.
    void KeepOnImage();

    void SetFlagPair(const BYTE pair[2]);
    bool GetFlag(int index) const { return index >= 0 && index < kFlagCount && flags[size_t(index)]; }
};
