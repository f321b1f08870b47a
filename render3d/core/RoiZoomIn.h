#pragma once
// The rectangle that the operator marks to zoom the scan field into, and the container that holds it.
// The ROI asks the zoom-in, through the face the scan settings give it, what the new scan would cover
// (its preview) and lets it zoom in when applied.

#include "roi/core/ROI.h"
#include "roi/core/ROIContainer.h"

// What the zoom-in ROI needs of the scan settings' zoom-in.
class IZoomInTarget {
public:
    // The image rectangle that zooming into the rectangle would scan; false when it cannot.
    virtual bool GetZoom(const SROIRect& rectangle, SROIRect& result) = 0;
    // Zooms in; the rectangle receives what the new scan covers.
    virtual bool ZoomIn(SROIRect& rectangle) = 0;

protected:
    ~IZoomInTarget() = default;
};

class CROIZoomIn : public CROI {
public:
    // A new region with an empty preview until its first update.
    CROIZoomIn() = default;
    // A copy of the source, its preview worked out at once.
    CROIZoomIn(const CROI& source, IZoomInTarget& target);
    // The preview anew from the ROI's present box.
    void Update(IZoomInTarget& target);
    // Empty while the zoom-in refuses the box.
    const SROIRect& GetPreview() const { return m_preview; }
    void Apply(IZoomInTarget& target);

private:
    SROIRect m_preview;
};

class CRoiZoomInContainer : public CROIContainer {
public:
    // Keeps only a zoom-in ROI, which replaces the one held; any other ROI is deleted.
    void AddROI(CROI* roi) override;
    // Lets the held zoom-in ROI zoom in; false without one.
    bool Apply(IZoomInTarget& target);
};
