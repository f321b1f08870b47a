#pragma once
// Rubber-band zoom of a chart with a history of the ranges zoomed from.

#include "foundation/gui/GrObject.h"

#include <vector>

struct SZoomRange {
    double xMin = 0;
    double xMax = 0;
    double yMin = 0;
    double yMax = 0;
};

class CLZoomIn : public CLGrObject {
public:
    CLZoomIn() = default;

    // The current range becomes the transform's and starts the history.
    void SetTransform(CLScaleTransform* transform) override;
    void Paint(CDC& dc) override;
    int GetDrawOrder() const override { return kDrawOrderMark; }

    void HandleMouse(int32_t x, int32_t y, int event);
    void SetDragging(bool dragging) { m_dragging = dragging; }
    bool IsDragging() const { return m_dragging; }
    // One step back in the history, or back to where the zoom started.
    void ZoomBack(bool oneStep);
    bool GetCurrentRange(SZoomRange& range) const;
    const std::vector<SZoomRange>& GetHistory() const { return m_history; }
    RECT GetBand() const { return m_band; }

    double PixelToX(double pixelX) const;
    double PixelToY(double pixelY) const;

private:
    void ApplyZoom();

    RECT m_band{0, 0, 0, 0};
    RECT m_selection{0, 0, 0, 0};
    POINT m_start{0, 0};
    SZoomRange m_current;
    std::vector<SZoomRange> m_history;
    bool m_dragging = false;
};
