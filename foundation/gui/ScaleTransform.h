#pragma once
// The linear mapping between a chart's value ranges and its pixels that every chart object shares.
// The chart objects apply the mapping with the public fields, so the fields are the interface.

#include "platform/wintypes.h"

class CLScaleTransform {
public:
    CLScaleTransform() = default;
    virtual ~CLScaleTransform() = default;

    void SetRanges(double xMin, double xMax, double yMin, double yMax);
    // The plot rectangle is the rectangle, or with margins shrunk by 40, 16, 48 and 20 pixels.
    void SetRect(const RECT& rect, bool margins);
    RECT GetPlotRect() const { return m_plotRect; }
    virtual void Recompute();

    double XToPixel(double x) const { return (x - m_xMin) / m_xScale + m_plotRect.left; }
    double YToPixel(double y) const { return m_plotRect.bottom - (y - m_yMin) / m_yScale; }
    double PixelToX(double px) const { return (px - m_plotRect.left) * m_xScale + m_xMin; }
    double PixelToY(double py) const { return (m_plotRect.bottom - py) * m_yScale + m_yMin; }

    static constexpr int32_t kMarginLeft = 40;
    static constexpr int32_t kMarginTop = 16;
    static constexpr int32_t kMarginRight = 48;
    static constexpr int32_t kMarginBottom = 20;

    double m_xMin = 0;
    double m_xMax = 1;
    double m_yMin = -1;
    double m_yMax = 1;
    double m_xOffset = 0; // x minimum / x range + plot left
    double m_yOffset = 0; // y minimum / y range + plot top
    double m_xScale = 1;  // value units per pixel
    double m_yScale = 1;
    RECT m_deviceRect{0, 0, 0, 0};
    RECT m_plotRect{0, 0, 0, 0};
};
