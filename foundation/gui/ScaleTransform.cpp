/*
 * Derives a chart's scales from its value ranges and plot rectangle. Both setters end in
 * Recompute, so they may come in either order; code that writes the fields directly has to call it
 * itself.
 */
#include "foundation/gui/ScaleTransform.h"

#include "platform/dc/DC.h"

void CLScaleTransform::SetRanges(double xMin, double xMax, double yMin, double yMax) {
    m_xMin = xMin;
    m_xMax = xMax;
    m_yMin = yMin;
    m_yMax = yMax;
    Recompute();
}

void CLScaleTransform::SetRect(const RECT& rect, bool margins) {
    m_deviceRect = NormalizedRect(rect);
    m_plotRect = m_deviceRect;
    if (margins) {
        m_plotRect.left += kMarginLeft;
        m_plotRect.top += kMarginTop;
        m_plotRect.right -= kMarginRight;
        m_plotRect.bottom -= kMarginBottom;
    }
    Recompute();
}

void CLScaleTransform::Recompute() {
    m_deviceRect = NormalizedRect(m_deviceRect);
    const double xRange = m_xMax - m_xMin;
    const double yRange = m_yMax - m_yMin;
    // A zero range would divide by zero, so the earlier offsets and scales stay.
    if (xRange * yRange == 0)
        return;
    m_xOffset = m_xMin / xRange + m_plotRect.left;
    m_yOffset = m_yMin / yRange + m_plotRect.top;
    const int32_t width = m_plotRect.right - m_plotRect.left;
    const int32_t height = m_plotRect.bottom - m_plotRect.top;
    // A range of 10 over 200 pixels gives 0.05 units per pixel.
    if (width > 0)
        m_xScale = xRange / width;
    if (height > 0)
        m_yScale = yRange / height;
}
