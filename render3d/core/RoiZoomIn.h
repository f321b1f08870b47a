#pragma once
// The rectangle that the operator marks to zoom the scan field into, and the container that holds it.
// The ROI asks the zoom-in, through the face the scan settings give it, what the new scan would cover
// (its zoom rectangle), shows that as a dotted frame and lets the zoom-in apply it.

#include "platform/wintypes.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIContainer.h"

// The scan field of the image a zoom-in rectangle was drawn on, as the image records it: its format in
// pixels, its zoom and where its x and y ranges begin in the sample. A field not known stands for the
// present settings.
struct SZoomInField {
    bool known = false;
    double width = 0.0;
    double height = 0.0;
    double zoom = 0.0;
    double beginX = 0.0;
    double beginY = 0.0;
};

// What the zoom-in ROI needs of the scan settings' zoom-in. Rectangles are in pixels of the field.
class IZoomInTarget {
public:
    // The rectangle of the field that zooming into the rectangle would scan, written into the result;
    // false when it cannot, the result then as the zoom-in left it.
    virtual bool GetZoom(const SROIRect& rectangle, const SZoomInField& field, SROIRect& result) = 0;
    // Zooms in; the rectangle receives what the new scan covers.
    virtual bool ZoomIn(SROIRect& rectangle, const SZoomInField& field) = 0;

protected:
    ~IZoomInTarget() = default;
};

// What the zoom-in container needs of the scan side that owns it.
class IZoomInScan {
public:
    // 1 while a continuous scan runs.
    virtual LONG GetScanState() = 0;
    virtual IZoomInTarget& GetZoomInTarget() = 0;

protected:
    ~IZoomInScan() = default;
};

class CROIZoomIn : public CROI {
public:
    // An empty region with a zero zoom rectangle and no zoom-in until a container of a scan takes it.
    CROIZoomIn() = default;
    // A copy of the source with its zoom rectangle worked out at once.
    CROIZoomIn(const CROI& source, IZoomInTarget& target);

    void SetZoomInTarget(IZoomInTarget* target) { m_target = target; }
    // The field of the image the ROI is drawn on, which its box is measured against.
    void SetField(const SZoomInField& field) { m_field = field; }
    // The zoom rectangle anew from the ROI's present box; the zoom-in's answer, false without one.
    bool UpdateZoomRect();
    // In image pixels.
    const SROIRect& GetZoomRect() const { return m_zoomRect; }
    // Lets the zoom-in zoom into the ROI's box; the zoom rectangle receives what was reached. Always
    // true.
    bool ApplyZoom();
    // The zoom rectangle as a dotted frame, then the outline, both inverting what is below: drawing
    // twice at the same place removes the ROI again. Shows no label and white fill and hatch.
    void Draw(CDC& dc) override;

private:
    IZoomInTarget* m_target = nullptr;
    SZoomInField m_field;
    SROIRect m_zoomRect;
};

class CRoiZoomInContainer : public CROIContainer {
public:
    // The scan whose zoom-in the held ROI uses, and whose continuous scan takes each change at once.
    void SetScan(IZoomInScan* scan) { m_scan = scan; }
    // Deletes the ROIs held; a zoom-in ROI then becomes the only one, any other is deleted too (every
    // caller hands its ROI over).
    void AddROI(CROI* roi) override;
    // During a continuous scan every change zooms in at once; changes are never counted.
    void IncrementChangeCount() override;
    // The held zoom-in ROI zooms in and the container empties; nothing when it holds none.
    void ApplyFirstZoom();
    // Fixed answers, whatever the container holds.
    bool HasQualifiedROIs() const { return true; }
    bool AllROIsQualify() const { return false; }

private:
    IZoomInScan* m_scan = nullptr;
};
