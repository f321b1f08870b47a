/*
 * Converts points, rectangles and sizes between ROI coordinates and the display, and holds them
 * inside the bounds. A point is taken relative to one rectangle, scaled by the ratio of the two,
 * mirrored if flagged, and shifted to the other rectangle. ToDisplay and FromDisplay are inverses,
 * and the rectangle versions map two corners through them. Bounds take effect only while
 * keepInBounds is set.
 */
#include "roi/core/ROIContext.h"

#include <algorithm>
#include <utility>

namespace {

// A span of 0.0001 over 500 pixels gives 0.2.
double PixelSize(const CQuantityRange& range, uint32_t pixels) {
    return pixels == 0 ? 0.0 : range.GetSpan().GetValue() / pixels * 1000000.0;
}

// Moves [low, high] into [lower, upper] without changing its length.
void KeepInside(double& low, double& high, double lower, double upper) {
    if (low < lower) {
        // The far end is worked out before the near end is overwritten, or the length would be
        // lost: [-3, 5] in [0, 10] becomes [0, 8].
        high = high - low + lower;
        low = lower;
    }
    // Tested after the lower end, so the upper bound wins for an interval longer than the bounds:
    // [-2, 12] in [0, 10] becomes [0, 14] and then [-4, 10].
    if (high > upper) {
        low = upper - (high - low);
        high = upper;
    }
}

} // namespace

SROIRect SROIRect::Ordered() const {
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

double CROIContext::GetPixelSizeX() const {
    return PixelSize(xRange, width);
}

double CROIContext::GetPixelSizeY() const {
    return PixelSize(yRange, height);
}

SROIPoint CROIContext::GetSpanPerPixel() const {
    // One missing size sets both axes to 1, so they never mix a real span with a placeholder.
    if (width == 0 || height == 0)
        return {1.0, 1.0};
    return {xRange.GetSpan().GetValue() / width, yRange.GetSpan().GetValue() / height};
}

// Copies the image rectangle as it is now; a later change to it does not move the bounds.
void CROIContext::KeepOnImage() {
    boundsRect = imageRect;
    keepInBounds = true;
}

// With the image from 0 to 100 and the display from 10 to 210, x = 25 scales to 50, mirrors to 150
// and lands at 160.
SROIPoint CROIContext::ToDisplay(SROIPoint point) const {
    const double dw = displayRect.Width(), dh = displayRect.Height();
    double x = (point.x - imageRect.left) * dw / imageRect.Width();
    if (flags[kMirrorX])
        x = dw - x;
    double y = (point.y - imageRect.top) * dh / imageRect.Height();
    if (flags[kMirrorY])
        y = dh - y;
    return {x + displayRect.left, y + displayRect.top};
}

SROIPoint CROIContext::FromDisplay(SROIPoint point) const {
    const double dw = displayRect.Width(), dh = displayRect.Height();
    if (dw <= 0 || dh <= 0)
        return point;
    const double iw = imageRect.Width(), ih = imageRect.Height();
    // Undoes ToDisplay; here the mirroring is done in image width, after scaling: 160 gives 75,
    // then 100 - 75 = 25.
    double x = (point.x - displayRect.left) * iw / dw;
    if (flags[kMirrorX])
        x = iw - x;
    double y = (point.y - displayRect.top) * ih / dh;
    if (flags[kMirrorY])
        y = ih - y;
    return {x + imageRect.left, y + imageRect.top};
}

// Mirroring swaps the sides, so left may exceed right; Ordered puts them straight.
SROIRect CROIContext::RectToDisplay(const SROIRect& rect) const {
    const SROIPoint a = ToDisplay({rect.left, rect.top}), b = ToDisplay({rect.right, rect.bottom});
    return {a.x, a.y, b.x, b.y};
}

SROIRect CROIContext::RectFromDisplay(const SROIRect& rect) const {
    const SROIPoint a = FromDisplay({rect.left, rect.top}), b = FromDisplay({rect.right, rect.bottom});
    return {a.x, a.y, b.x, b.y};
}

// A size has no position, so neither offset nor mirroring applies.
SROIPoint CROIContext::SizeFromDisplay(SROIPoint size) const {
    return {imageRect.Width() * size.x / displayRect.Width(),
            imageRect.Height() * size.y / displayRect.Height()};
}

SROIRect CROIContext::KeepRectInBounds(const SROIRect& rect) const {
    if (!keepInBounds)
        return rect;
    SROIRect r = rect;
    // KeepInside expects low before high. Reversed sides are swapped for it and swapped back, so
    // each side keeps its role: left 110 and right 90 in bounds 0 to 100 become 100 and 80.
    const bool swapX = r.left > r.right, swapY = r.top > r.bottom;
    if (swapX)
        std::swap(r.left, r.right);
    if (swapY)
        std::swap(r.top, r.bottom);
    KeepInside(r.left, r.right, boundsRect.left, boundsRect.right);
    KeepInside(r.top, r.bottom, boundsRect.top, boundsRect.bottom);
    if (swapX)
        std::swap(r.left, r.right);
    if (swapY)
        std::swap(r.top, r.bottom);
    return r;
}

SROIPoint CROIContext::ClampPoint(SROIPoint point) const {
    if (!keepInBounds)
        return point;
    // Not std::clamp: bounds given the wrong way round must not be undefined behaviour.
    point.x = std::min(std::max(point.x, boundsRect.left), boundsRect.right);
    point.y = std::min(std::max(point.y, boundsRect.top), boundsRect.bottom);
    return point;
}

// Any nonzero byte sets its flag; the flags beyond these two stay as they are.
void CROIContext::SetFlagPair(const BYTE pair[2]) {
    flags[kMirrorX] = pair[0] != 0;
    flags[kMirrorY] = pair[1] != 0;
}
