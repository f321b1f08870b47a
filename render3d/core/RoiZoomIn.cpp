#include "render3d/core/RoiZoomIn.h"

#include "roi/core/ROIs.h"

namespace {

SROIRect Box(const CROI& roi) {
    SROIRect box;
    roi.GetBoundingBox(box);
    return box;
}

} // namespace

CROIZoomIn::CROIZoomIn(const CROI& source, IZoomInTarget& target) {
    source.CopyTo(*this);
    Update(target);
}

void CROIZoomIn::Update(IZoomInTarget& target) {
    SROIRect preview;
    m_preview = target.GetZoom(Box(*this), preview) ? preview : SROIRect();
}

void CROIZoomIn::Apply(IZoomInTarget& target) {
    SROIRect rectangle = Box(*this);
    target.ZoomIn(rectangle);
    m_preview = rectangle;
}

void CRoiZoomInContainer::AddROI(CROI* roi) {
    if (!dynamic_cast<CROIZoomIn*>(roi)) {
        delete roi;
        return;
    }
    GetROIs()->DeleteAll();
    CROIContainer::AddROI(roi);
}

bool CRoiZoomInContainer::Apply(IZoomInTarget& target) {
    if (!HasROIs())
        return false;
    static_cast<CROIZoomIn*>(*GetROIs()->begin())->Apply(target);
    return true;
}
