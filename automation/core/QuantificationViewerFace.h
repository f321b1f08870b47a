#pragma once
// What the workspace and the quantification views know of an image window's quantification model:
// that it is one, so that it gets a quantification window, the image window it quantifies, its
// measurement mode and the operator's markers of each pane. The model lives above both.

#include <cstdint>

class CModel;

class CQuantificationViewerFace {
public:
    // The image window's model; null when it has none.
    virtual CModel* GetQuantifiedViewer() const { return nullptr; }
    // 1 while the operator measures between two points; 0 off, and while the application is busy.
    virtual int32_t GetIdleQuantificationMode() const { return 0; }
    // The pane's two marker positions on the scale from rangeLow to rangeHigh, and whether the operator
    // placed them.
    virtual void GetMarkers(uint32_t& first, uint32_t& second, uint32_t& rangeLow, uint32_t& rangeHigh,
                            int32_t pane, uint8_t& shown) const {
        first = second = rangeLow = rangeHigh = 0;
        (void)pane;
        shown = 0;
    }

protected:
    ~CQuantificationViewerFace() = default;
};
