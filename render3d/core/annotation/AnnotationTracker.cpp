/*
 * Holds a rectangle to a fixed width-to-height ratio while a corner is dragged; deviations within
 * the tolerance and other handles leave it unchanged.
 */
#include "render3d/core/annotation/AnnotationTracker.h"

#include <cmath>

namespace {

constexpr double kRatioTolerance = 0.01;

bool IsBottomCorner(int handle) {
    return (handle & 2) != 0;
}

} // namespace

void CAnnotationTracker::AdjustRect(int handle, RECT& rect) {
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    if (!m_keepAspect || handle < hitTopLeft || handle > hitBottomLeft || height == 0 || m_aspectRatio <= 0 ||
        std::abs(m_aspectRatio - double(width) / height) <= kRatioTolerance)
        return;
    // The width leads: 200 at ratio 1.5 gives height 133. Only the dragged corner's horizontal
    // edge moves.
    const auto fitted = int32_t(width / m_aspectRatio + 0.5);
    if (IsBottomCorner(handle))
        rect.bottom = rect.top + fitted;
    else
        rect.top = rect.bottom - fitted;
}
