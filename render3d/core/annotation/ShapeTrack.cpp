#include "render3d/core/annotation/ShapeTrack.h"

#include "foundation/gui/RectHelpers.h"
#include "platform/dc/DC.h"

#include <QImage>

namespace {

// The feedback of a drag without a band context, and the release, which leaves the erasing to the
// view's fresh paint, draw here.
template <class Use> void WithScratch(Use&& use) {
    QImage scratch(1, 1, QImage::Format_RGB32);
    CDC dc(scratch);
    use(dc);
}

} // namespace

CAnnotationTracker CShapeTrack::OnDevice(const RECT& rect, const CPageMapping& mapping) const {
    return CAnnotationTracker(NormalizedRect(mapping.ToDevice(rect)), m_style);
}

int CShapeTrack::HitTestHandle(const RECT& rect, POINT point, const CPageMapping& mapping) const {
    const int handle = OnDevice(rect, mapping).HitTest(mapping.ToDevice(point));
    return handle >= CRectTracker::hitTopLeft && handle <= CRectTracker::hitLeft ? handle
                                                                                 : CRectTracker::hitNothing;
}

void CShapeTrack::Draw(CDC& dc, const RECT& rect, const CPageMapping& mapping) const {
    OnDevice(rect, mapping).Draw(dc);
}

void CShapeTrack::Begin(const RECT& rect, POINT point, const CPageMapping& mapping) {
    m_tracker = OnDevice(rect, mapping);
    const RECT normal = NormalizedRect(rect);
    m_startRect = normal;
    m_startDevice = m_tracker.m_rect;
    m_tracker.m_keepAspect = m_keepAspect;
    m_tracker.m_aspectRatio =
        normal.bottom > normal.top ? double(normal.right - normal.left) / (normal.bottom - normal.top) : 1.0;
    m_mapping = mapping;
    m_point = mapping.ToDevice(point);
    m_handle = CRectTracker::hitNothing;
    m_tracker.BeginTrack(m_point);
}

void CShapeTrack::Move(CDC* band, POINT point, int handle, const CPageMapping& mapping) {
    m_handle = handle;
    m_mapping = mapping;
    m_point = mapping.ToDevice(point);
    if (band)
        m_tracker.TrackTo(*band, m_point);
    else
        WithScratch([this](CDC& dc) { m_tracker.TrackTo(dc, m_point); });
}

bool CShapeTrack::End(RECT& rect) {
    bool changed = false;
    WithScratch([this, &changed](CDC& dc) { changed = m_tracker.EndTrack(dc, m_point); });
    if (!changed)
        return false;
    const RECT& device = m_tracker.m_rect;
    // The edges the handle left where they were keep their logical place, which whole pixels would
    // move by up to one pixel's worth.
    const auto edge = [](int32_t now, int32_t was, int32_t logical, int32_t toLogical) {
        return now == was ? logical : toLogical;
    };
    rect = RECT{
        edge(device.left, m_startDevice.left, m_startRect.left, m_mapping.XToLogical(device.left)),
        edge(device.top, m_startDevice.top, m_startRect.top, m_mapping.YToLogical(device.top)),
        edge(device.right, m_startDevice.right, m_startRect.right, m_mapping.XToLogical(device.right)),
        edge(device.bottom, m_startDevice.bottom, m_startRect.bottom, m_mapping.YToLogical(device.bottom))};
    // Whole pixels cost the ratio more than whole logical units do: fitted again on the page.
    m_tracker.AdjustRect(m_handle, rect);
    return true;
}
