#include "viewer/appviewer/App_ViewerDecorator_ROI.h"

#include "automation/reports/App_ROISet.h"
#include "foundation/LSubjectAccess.h"
#include "foundation/gui/RectHelpers.h"
#include "platform/dc/DC.h"
#include "roi/core/PSRepParametric.h"
#include "roi/core/PointSet.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/ROIs.h"
#include "viewer/appviewer/App_ViewerWnd.h"

#include <algorithm>
#include <cmath>

namespace {

using SROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;

constexpr COLORREF kDragColour = 0x00FFFF;

} // namespace

CApp_ViewerDecorator_ROI::CApp_ViewerDecorator_ROI(bool flag) : m_flag(flag) {}

void CApp_ViewerDecorator_ROI::SetSubjects(uint32_t shapeModeId, uint32_t /*editableId*/,
                                           uint32_t /*canCopyId*/, uint32_t /*canPasteId*/,
                                           uint32_t triggerId, uint32_t roiSetId) {
    m_shapeModeId = shapeModeId;
    m_triggerId = triggerId;
    m_roiSetId = roiSetId;
    for (uint32_t id : {shapeModeId, triggerId, roiSetId})
        if (id != 0)
            AddObservedID(id);
}

CApp_ROISet* CApp_ViewerDecorator_ROI::FindROISet() const {
    CApp_ROISet* set = GetROISetManager().GetObject(m_roiSetResource);
    return CApp_ROISet::IsValid(set) ? set : nullptr;
}

void CApp_ViewerDecorator_ROI::PublishROISet() {
    CApp_ROISet* set = FindROISet();
    if (!set)
        return;
    CLSubjectFullAccess access = CLObserver::GetFullAccess();
    if (CLSubject* subject = access.GetSubject())
        subject->SetValue(m_roiSetId, SROISetDescription{m_roiSetResource, set->GetChangeStamp()});
}

void CApp_ViewerDecorator_ROI::OnUpdate(const std::vector<uint32_t>& changedIds) {
    CLSubjectAccess access(GetChangeManager());
    const CLSubject* subject = access.GetSubject();
    if (!subject)
        return;
    SROISetDescription description;
    if (subject->GetValue(m_roiSetId, description))
        m_roiSetResource = description.id;
    EROIShapeMode shape = eSelectAndMove;
    if (subject->GetValue(m_shapeModeId, shape))
        m_shapeMode = shape;
    ETriggerMode trigger = eTriggerNone;
    subject->GetValue(m_triggerId, trigger);
    const bool triggerChanged =
        trigger != m_trigger && (changedIds.empty() || std::find(changedIds.begin(), changedIds.end(),
                                                                 m_triggerId) != changedIds.end());
    m_trigger = trigger;
    CApp_ROISet* set = FindROISet();
    if (triggerChanged && set && (trigger == eTriggerDeleteSelected || trigger == eTriggerDeleteAll)) {
        if (trigger == eTriggerDeleteAll)
            set->GetROIContainer().DeleteAllROIs();
        else
            set->GetROIContainer().DeleteSelectedROIs();
        PublishROISet();
    }
    if (GetGeometry().m_window)
        NotifyChanged();
}

void CApp_ViewerDecorator_ROI::SetGeometry(const CApp_ViewerGeometry& geometry) {
    CApp_ViewerDecorator_OneSlice::SetGeometry(geometry);
    SetContext();
}

void CApp_ViewerDecorator_ROI::SetContext() {
    const CApp_ViewerGeometry& geometry = GetGeometry();
    const SROIRect pixels{0.0, 0.0, double(geometry.m_pixelSize.cx) - 1, double(geometry.m_pixelSize.cy) - 1};
    const RECT& image = geometry.m_imageRect;
    m_context.imageRect = pixels;
    m_context.displayRect =
        SROIRect{double(image.left), double(image.top), double(image.right), double(image.bottom)};
    m_context.boundsRect = pixels.Inflated(pixels.Width() / 2, pixels.Height() / 2);
    const BYTE noOptions[2] = {0, 0};
    m_context.SetFlagPair(noOptions);
    m_context.width = uint32_t(std::max<LONG>(geometry.m_pixelSize.cx, 0));
    m_context.height = uint32_t(std::max<LONG>(geometry.m_pixelSize.cy, 0));
    m_context.xRange = geometry.m_xRange;
    m_context.yRange = geometry.m_yRange;
    if (CApp_ROISet* set = FindROISet())
        set->GetROIContainer().SetContext(m_context, false);
}

POINT CApp_ViewerDecorator_ROI::WindowToPixel(POINT point) const {
    const CApp_ViewerGeometry& geometry = GetGeometry();
    const RECT& image = geometry.m_imageRect;
    const LONG width = std::max<LONG>(image.right - image.left, 1);
    const LONG height = std::max<LONG>(image.bottom - image.top, 1);
    const LONG x = std::clamp<LONG>(point.x - image.left, 0, width);
    const LONG y = std::clamp<LONG>(point.y - image.top, 0, height);
    return POINT{LONG(std::lround(double(x) * geometry.m_pixelSize.cx / width)),
                 LONG(std::lround(double(y) * geometry.m_pixelSize.cy / height))};
}

void CApp_ViewerDecorator_ROI::AddShape(POINT from, POINT to) {
    CApp_ROISet* set = FindROISet();
    if (!set || (m_shapeMode != eRectangle && m_shapeMode != eEllipse))
        return;
    const POINT a = WindowToPixel(from);
    const POINT b = WindowToPixel(to);
    if (a.x == b.x || a.y == b.y)
        return;
    auto roi = std::make_unique<CROI>();
    if (m_shapeMode == eRectangle)
        roi->SetPointSet(std::make_unique<CPointSet>(MakeRepresentation<CPSRepSquare>()));
    else
        roi->SetPointSet(std::make_unique<CPointSet>(MakeRepresentation<CPSRepCircle>()));
    roi->EnableRealWorldSize(false);
    roi->EnableRealWorldPosition(false);
    roi->SetVisible(true);
    CROIContainer& container = set->GetROIContainer();
    const LONG number = container.GetROIs()->GetFreeNumber();
    roi->SetNumber(number, true);
    roi->SetColour(ROIColourOfNumber(number));
    // Centred on the drag, as wide and high as the drag.
    const double centre[2] = {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
    const double extent[2] = {double(std::abs(b.x - a.x)), double(std::abs(b.y - a.y))};
    roi->SetTranslation(centre);
    roi->SetSize(extent);
    container.AddROI(roi.release());
    PublishROISet();
}

bool CApp_ViewerDecorator_ROI::OnLButtonDown(QWidget* window, const RECT&, UINT, POINT point) {
    Refresh();
    // The picture's coordinates are those of the slice's own window; a press that an enclosing window
    // hands on comes in that window's coordinates.
    if (window != static_cast<QWidget*>(GetGeometry().m_window))
        return true;
    m_dragging =
        PtInRect(GetGeometry().m_imageRect, point) && (m_shapeMode == eRectangle || m_shapeMode == eEllipse);
    m_dragStart = m_dragEnd = point;
    return true;
}

bool CApp_ViewerDecorator_ROI::OnMouseMove(QWidget* window, const RECT& client, UINT flags, POINT point) {
    if (!m_dragging || window != static_cast<QWidget*>(GetGeometry().m_window))
        return CApp_ViewerDecorator_OneSlice::OnMouseMove(window, client, flags, point);
    m_dragEnd = point;
    NotifyChanged();
    return true;
}

bool CApp_ViewerDecorator_ROI::OnLButtonUp(QWidget* window, const RECT&, UINT, POINT point) {
    if (!m_dragging || window != static_cast<QWidget*>(GetGeometry().m_window))
        return true;
    m_dragging = false;
    AddShape(m_dragStart, point);
    NotifyChanged();
    return true;
}

void CApp_ViewerDecorator_ROI::Draw(CDC& dc) {
    CApp_ROISet* set = FindROISet();
    const RECT& image = GetGeometry().m_imageRect;
    dc.SaveDC();
    dc.IntersectClipRect(image);
    if (set) {
        SetContext();
        set->GetROIContainer().Draw(dc);
    }
    if (m_dragging) {
        dc.SelectPen(LogPen{PS_SOLID, 1, kDragColour});
        dc.SelectBrush(LogBrush{true, 0});
        const RECT band{std::min(m_dragStart.x, m_dragEnd.x), std::min(m_dragStart.y, m_dragEnd.y),
                        std::max(m_dragStart.x, m_dragEnd.x), std::max(m_dragStart.y, m_dragEnd.y)};
        if (m_shapeMode == eEllipse)
            dc.Ellipse(band);
        else
            dc.Rectangle(band);
    }
    dc.RestoreDC(-1);
}
