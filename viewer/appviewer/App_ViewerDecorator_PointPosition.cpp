/*
 * Keeps one picked point of a slice as two fractions of the picture, trades it with the
 * application's parameters and shows it as regions and a cursor cross. A click or drag goes
 * through MovePoint to OnMouseAt, which stores and publishes the point; a change by the
 * application comes in through OnUpdate. Both routes call PlaceROIs, whose base version has to run
 * first because it sets the m_pixel by which the derived kinds place their regions. The kinds hold
 * plain pointers to regions handed to the ROI set, null until a first SetGeometry has called
 * CreateROIs.
 */
#include "viewer/appviewer/App_ViewerDecorator_PointPosition.h"

#include "automation/reports/App_ROISet.h"
#include "foundation/gui/RectHelpers.h"
#include "platform/dc/DC.h"
#include "platform/dc/MouseKeys.h"
#include "roi/core/PSRepParametric.h"
#include "roi/core/PointSet.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/ROIs.h"
#include "viewer/appviewer/App_ViewerWnd.h"
#include "viewer/sectioning/SectioningPaneCross.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using SROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;

// A COLORREF holds red in its lowest byte, so 0x00FFFF is full red and full green, which is
// yellow.
constexpr COLORREF kYellow = 0x00FFFF;
constexpr COLORREF kWhite = 0xFFFFFF;

// The shape type picks the representation; it is handed to the point set, and the point set to the
// region, so the caller has a single object to pass on.
template <class Shape> std::unique_ptr<CROI> MakeRegion() {
    auto roi = std::make_unique<CROI>();
    roi->SetPointSet(std::make_unique<CPointSet>(MakeRepresentation<Shape>()));
    return roi;
}

} // namespace

CApp_ViewerDecorator_PointPosition::CApp_ViewerDecorator_PointPosition()
    : m_roiSet(std::make_unique<CApp_ROISet>(L"Hasendraht", kROISetNumber)),
      m_cross(std::make_unique<CSectioningPaneCross>()) {
    // The index is given a plain pointer while m_roiSet keeps the ownership; the id returned here
    // is what WriteDataAtMouse publishes to the application.
    m_resourceId = GetROISetManager().RegisterName(L"CApp_ViewerDecorator");
    GetROISetManager().SetObject(m_resourceId, m_roiSet.get());
}

CApp_ViewerDecorator_PointPosition::~CApp_ViewerDecorator_PointPosition() {
    // m_roiSet is deleted only after this body has run, so the pointer is taken out of the index
    // while the set still exists, and the name is given up after that.
    GetROISetManager().SetObject(m_resourceId, nullptr);
    GetROISetManager().Unregister(m_resourceId);
}

void CApp_ViewerDecorator_PointPosition::SetParameterIds(uint32_t dataAtMouse, uint32_t x, uint32_t y,
                                                         uint32_t roiSet, uint32_t slicePositions) {
    SetDataAtMouseId(dataAtMouse);
    m_xId = x;
    m_yId = y;
    m_roiSetId = roiSet;
    m_slicePositionsId = slicePositions;
    // The ROI-set parameter is not observed because this class only writes it. An id of 0 means
    // the parameter is not linked, and the other methods test for it before each read or write.
    for (const uint32_t id : {x, y, slicePositions})
        if (id != 0)
            AddObservedID(id);
}

// The order matters: the base stores the geometry that SetContext reads, and SetContext fills the
// m_context that AddRegion gives to the regions CreateROIs makes.
void CApp_ViewerDecorator_PointPosition::SetGeometry(const CApp_ViewerGeometry& geometry) {
    CApp_ViewerDecorator_OneSlice::SetGeometry(geometry);
    SetContext();
    CreateROIs();
}

// Translates the viewer's geometry into the context of the ROIs: the picture in slice pixels, its
// place in the window and the physical ranges. For 512 pixels the pixel rectangle runs from 0 to
// 511, the index of the last pixel, while m_context.width is 512.
void CApp_ViewerDecorator_PointPosition::SetContext() {
    const CApp_ViewerGeometry& geometry = GetGeometry();
    const double width = geometry.m_pixelSize.cx;
    const double height = geometry.m_pixelSize.cy;
    const SROIRect pixels{0.0, 0.0, width - 1, height - 1};
    const RECT& image = geometry.m_imageRect;
    m_context.imageRect = pixels;
    m_context.displayRect =
        SROIRect{double(image.left), double(image.top), double(image.right), double(image.bottom)};
    // The bounds are the pixel rectangle grown by half its width and height, so they reach beyond
    // the picture itself.
    m_context.boundsRect = pixels.Inflated(pixels.Width() / 2, pixels.Height() / 2);
    const BYTE noOptions[2] = {0, 0};
    m_context.SetFlagPair(noOptions);
    // Clamped before the cast, since a negative size would turn into a huge unsigned one: -1 would
    // become 4294967295.
    m_context.width = uint32_t(std::max<LONG>(geometry.m_pixelSize.cx, 0));
    m_context.height = uint32_t(std::max<LONG>(geometry.m_pixelSize.cy, 0));
    m_context.xRange = geometry.m_xRange;
    m_context.yRange = geometry.m_yRange;
    m_roiSet->GetROIContainer().SetContext(m_context, false);
}

// Truncates to the pixel the point falls in: on a slice 512 pixels wide, a relative x of 0.3 gives
// 153.6 and so pixel 153. The overrides call this first and then move their own regions to
// m_pixel.
void CApp_ViewerDecorator_PointPosition::PlaceROIs() {
    const SIZE& size = GetGeometry().m_pixelSize;
    m_pixel = {std::trunc(size.cx * m_relativeX), std::trunc(size.cy * m_relativeY), 0.0};
}

CROI* CApp_ViewerDecorator_PointPosition::AddRegion(std::unique_ptr<CROI> roi, COLORREF colour) {
    roi->SetVisible(true);
    roi->SetColour(colour);
    // With both real-world modes off, the translations and sizes set by Place count in slice
    // pixels.
    roi->EnableRealWorldSize(false);
    roi->EnableRealWorldPosition(false);
    roi->SetContext(m_context, false);
    // Released before it is added: from here the region belongs with the set, and the pointer
    // returned is only for placing it later.
    CROI* added = roi.release();
    m_roiSet->GetROIContainer().AddROI(added);
    return added;
}

// A copy of the list, so that a caller can take regions out of the set while it walks through the
// result.
std::vector<CROI*> CApp_ViewerDecorator_PointPosition::Regions() const {
    CROIs* rois = m_roiSet->GetROIContainer().GetROIs();
    return std::vector<CROI*>(rois->begin(), rois->end());
}

void CApp_ViewerDecorator_PointPosition::Place(CROI* roi, const std::array<double, 3>& centre,
                                               const std::array<double, 3>& extent) {
    roi->SetTranslation(centre.data());
    roi->SetSize(extent.data());
}

// Does nothing for a null circle, since PlaceROIs can run from OnUpdate before CreateROIs has made
// one. The radius is passed as the extent in x and in y, in slice pixels.
void CApp_ViewerDecorator_PointPosition::PlaceCircle(CROI* circle, int32_t radius) const {
    if (circle)
        Place(circle, {m_pixel[0], m_pixel[1], 0}, {double(radius), double(radius), 0});
}

// Reads the linked parameters into the members, publishes the data at the point again if needed,
// then places the regions. Derived kinds read their own parameters before calling this, because
// the placing at the end already uses them.
void CApp_ViewerDecorator_PointPosition::OnUpdate(const std::vector<uint32_t>& changedIds) {
    // Kept for telling a move by the application from an echo: after a click OnMouseAt has already
    // stored the new fractions, so reading the same values back counts as no move.
    const double lastX = m_relativeX, lastY = m_relativeY;
    CLSubjectAccess access(GetChangeManager());
    if (const CLSubject* subject = access.GetSubject()) {
        if (m_xId)
            subject->GetValue(m_xId, m_relativeX);
        if (m_yId)
            subject->GetValue(m_yId, m_relativeY);
        if (m_slicePositionsId)
            subject->GetValue(m_slicePositionsId, m_slicePositions);
    }
    // A point the application moved shows the data at its new place, not at the one it left.
    const bool moved = m_relativeX != lastX || m_relativeY != lastY;
    // The data is fetched again when the point has moved or when the data parameter itself is
    // among the changed ids. It needs a target, as only the viewer served now can look up values.
    const uint32_t dataId = GetDataAtMouseId();
    CApp_ViewerDecoratorInterface* target = GetTarget();
    if (dataId && target &&
        (moved || std::find(changedIds.begin(), changedIds.end(), dataId) != changedIds.end())) {
        CApp_StatusBarWnd::SPositionalData data;
        target->GetValueAt(data, m_relativeX, m_relativeY, true);
        SetDataAtMouse(data);
        WriteDataAtMouse();
    }
    // Without a window no viewer has handed over a picture yet, so there is nothing to place or
    // repaint.
    if (GetGeometry().m_window) {
        SetContext();
        PlaceROIs();
        NotifyChanged();
    }
}

void CApp_ViewerDecorator_PointPosition::OnMouseAt(CDC& dc, POINT point) {
    const RECT& image = GetGeometry().m_imageRect;
    const LONG width = image.right - image.left;
    const LONG height = image.bottom - image.top;
    // An empty picture would make the divisions below divide by zero. A point outside is ignored,
    // so a drag past the edge leaves the point at its last place inside.
    if (width < 1 || height < 1 || !PtInRect(image, point))
        return;
    // With the picture from 100 to 612 in the window, a click at 228 gives 128 / 512 = 0.25; on a
    // slice 1024 pixels wide PlaceROIs then finds pixel 256.
    m_relativeX = double(point.x - image.left) / width;
    m_relativeY = double(point.y - image.top) / height;
    m_cross->SetRect(image);
    m_cross->Move(dc, point.x, point.y);
    // The values are looked up before WriteDataAtMouse, so that the position and the data
    // published with it belong to the same point.
    if (CApp_ViewerDecoratorInterface* target = GetTarget()) {
        CApp_StatusBarWnd::SPositionalData data;
        target->GetValueAt(data, m_relativeX, m_relativeY, true);
        SetDataAtMouse(data);
    }
    WriteDataAtMouse();
    PlaceROIs();
    NotifyChanged();
}

// Publishes the set's description and the point here, and leaves the data values to the base
// class. The inner block ends the write access before the base class is called.
void CApp_ViewerDecorator_PointPosition::WriteDataAtMouse() {
    {
        CLSubjectFullAccess access = CLObserver::GetFullAccess();
        if (CLSubject* subject = access.GetSubject()) {
            // The description pairs the set's id with its change stamp, so the parameter's value
            // differs once the stamp does.
            if (m_roiSetId)
                subject->SetValue(m_roiSetId, SROISetDescription{m_resourceId, m_roiSet->GetChangeStamp()});
            if (m_xId)
                subject->SetValue(m_xId, m_relativeX);
            if (m_yId)
                subject->SetValue(m_yId, m_relativeY);
        }
    }
    CApp_ViewerDecorator_OneSlice::WriteDataAtMouse();
}

void CApp_ViewerDecorator_PointPosition::Draw(CDC& dc) {
    SetContext();
    const RECT& image = GetGeometry().m_imageRect;
    m_cross->SetRect(image);
    // The reverse of the sum in OnMouseAt: 100 + 512 * 0.25 is 228, where the click was. The cross
    // is drawn before the validity test, so it appears even when the regions cannot.
    m_cross->Draw(dc, image.left + int32_t((image.right - image.left) * m_relativeX),
                  image.top + int32_t((image.bottom - image.top) * m_relativeY));
    if (!CApp_ROISet::IsValid(m_roiSet.get()))
        return;
    PlaceROIs();
    // Saved so that the clipping to the picture is undone by RestoreDC at the end and does not
    // stay on the caller's device context.
    dc.SaveDC();
    dc.IntersectClipRect(image);
    if (m_slicePositionsId)
        for (CROI* roi : Regions()) {
            // A region without slice positions of its own shows on every slice. One that carries
            // them shows only where they equal those of the shown slice, compared exactly, value
            // by value.
            CROIAttachmentSlicePositions own;
            roi->SetVisible(!roi->GetAttachment(own) ||
                            static_cast<const std::vector<double>&>(own) == m_slicePositions);
        }
    m_roiSet->GetROIContainer().Draw(dc);
    // Comes after the visibility changes and the drawing, so that the description carries the
    // stamp the set has by then.
    WriteDataAtMouse();
    dc.RestoreDC(-1);
}

// Refresh comes first, so that the point is measured against the current picture. OnMouseAt needs
// a device context to move the cross, which the viewer window lends for the call; for another kind
// of widget nothing moves.
void CApp_ViewerDecorator_PointPosition::MovePoint(QWidget* window, POINT point) {
    Refresh();
    if (auto* viewerWindow = dynamic_cast<CApp_ViewerWnd*>(window))
        viewerWindow->DrawOnWindow([&](CDC& dc) { OnMouseAt(dc, point); });
}

bool CApp_ViewerDecorator_PointPosition::OnLButtonDown(QWidget* window, const RECT&, UINT, POINT point) {
    MovePoint(window, point);
    return true;
}

bool CApp_ViewerDecorator_PointPosition::OnMouseMove(QWidget* window, const RECT&, UINT flags, POINT point) {
    // Hovering leaves the point, and with it the data published, where it is.
    if (flags & MK_LBUTTON)
        MovePoint(window, point);
    return true;
}

bool CApp_ViewerDecorator_PointPosition::OnLButtonDblClk(QWidget*, const RECT&, UINT, POINT) {
    OnDoubleClick();
    return true;
}

// Leaves a mark at the present point. PlaceROIs moves only the regions a kind keeps pointers to,
// so the copy is not carried along when the point moves later. Before CreateROIs there is no
// template and nothing is added.
void CApp_ViewerDecorator_PointPosition::AddNamedPoint(const CString& name) {
    CROI* region = GetTemplateRegion();
    if (!region)
        return;
    std::unique_ptr<CROI> copy = region->Clone();
    copy->SetName(name);
    AddRegion(std::move(copy), region->GetColour());
    PlaceROIs();
}

void CApp_ViewerDecorator_PointPosition::RemoveExtraROIs() {
    CROIs* rois = m_roiSet->GetROIContainer().GetROIs();
    const std::vector<CROI*> regions = Regions();
    // Starts at 1 to keep the first region; with one region or none the loop does not run.
    for (size_t i = 1; i < regions.size(); ++i)
        rois->RemoveROI(regions[i]);
}

// The two directions are not mirror images: true shows the first region and hides the others,
// false hides the first and leaves the others as they are.
void CApp_ViewerDecorator_PointPosition::ShowFirstOnly(bool visible) {
    const std::vector<CROI*> regions = Regions();
    if (regions.empty())
        return;
    regions.front()->SetVisible(visible);
    if (visible)
        for (size_t i = 1; i < regions.size(); ++i)
            regions[i]->SetVisible(false);
    PlaceROIs();
}

CApp_ViewerDecorator_PointPosition_Position::CApp_ViewerDecorator_PointPosition_Position(bool showHorizontal,
                                                                                         bool showVertical)
    : m_showHorizontal(showHorizontal), m_showVertical(showVertical) {}

// Called at each new geometry, so the lines are made only while neither exists; later calls just
// place them.
void CApp_ViewerDecorator_PointPosition_Position::CreateROIs() {
    if (!m_horizontal && !m_vertical) {
        // The unit line runs corner to corner: turned by an eighth it lies along one axis.
        const auto line = [this](const wchar_t* name, LONG number, double turn) {
            CROI* roi = AddRegion(MakeRegion<CPSRepLine>(), kYellow);
            roi->SetNumber(number, false);
            roi->SetName(name);
            const double rotation[3] = {turn, 0.0, 0.0};
            roi->SetRotation(rotation);
            return roi;
        };
        // The diagonal lies at 45 degrees: a turn by -45 brings it to 0, along x, and a turn by
        // +45 to 90, along y.
        if (m_showHorizontal)
            m_horizontal = line(L"Hor", 0, -std::numbers::pi / 4);
        if (m_showVertical)
            m_vertical = line(L"Ver", 1, std::numbers::pi / 4);
    }
    PlaceROIs();
}

void CApp_ViewerDecorator_PointPosition_Position::PlaceROIs() {
    CApp_ViewerDecorator_PointPosition::PlaceROIs();
    const SIZE& size = GetGeometry().m_pixelSize;
    // The turned diagonal of a square of side s is s * sqrt(2) long.
    const double across = size.cx / std::numbers::sqrt2, down = size.cy / std::numbers::sqrt2;
    // Each line takes one coordinate from the point and is centred on the picture in the other. On
    // a slice 512 pixels wide the side is about 362, whose diagonal of 512 spans the full width
    // around pixel 256.
    if (m_horizontal)
        Place(m_horizontal, {std::trunc(size.cx / 2.0), m_pixel[1], 0}, {across, across, 0});
    if (m_vertical)
        Place(m_vertical, {m_pixel[0], std::trunc(size.cy / 2.0), 0}, {down, down, 0});
}

// Hides the five-id form of the base rather than overriding it, so it has to be called on the
// circle type itself for the radius to be linked.
void CApp_ViewerDecorator_PointPosition_Circle::SetParameterIds(uint32_t dataAtMouse, uint32_t x, uint32_t y,
                                                                uint32_t roiSet, uint32_t slicePositions,
                                                                uint32_t radius) {
    CApp_ViewerDecorator_PointPosition::SetParameterIds(dataAtMouse, x, y, roiSet, slicePositions);
    m_radiusId = radius;
    if (radius)
        AddObservedID(radius);
}

// The radius is read before the base's update, which ends by placing the circle with it.
void CApp_ViewerDecorator_PointPosition_Circle::OnUpdate(const std::vector<uint32_t>& changedIds) {
    CLSubjectAccess access(GetChangeManager());
    if (const CLSubject* subject = access.GetSubject(); subject && m_radiusId)
        subject->GetValue(m_radiusId, m_radius);
    CApp_ViewerDecorator_PointPosition::OnUpdate(changedIds);
}

void CApp_ViewerDecorator_PointPosition_Circle::CreateROIs() {
    if (!m_circle)
        m_circle = AddRegion(MakeRegion<CPSRepCircle>(), kWhite);
    PlaceROIs();
}

void CApp_ViewerDecorator_PointPosition_Circle::PlaceROIs() {
    CApp_ViewerDecorator_PointPosition::PlaceROIs();
    PlaceCircle(m_circle, m_radius);
}

void CApp_ViewerDecorator_PointPosition_BleachPoint::CreateROIs() {
    if (!m_point) {
        m_point = AddRegion(MakeRegion<CPSRepPoint>(), kWhite);
        m_point->SetName(L"Laser");
    }
    PlaceROIs();
}

void CApp_ViewerDecorator_PointPosition_BleachPoint::PlaceROIs() {
    CApp_ViewerDecorator_PointPosition::PlaceROIs();
    // A point has no extent, so only its translation is set; it is null until CreateROIs has run.
    if (m_point) {
        const std::array<double, 3> position{m_pixel[0], m_pixel[1], 0};
        m_point->SetTranslation(position.data());
    }
}

void CApp_ViewerDecorator_PointPosition_Points::SetParameterIds(uint32_t dataAtMouse, uint32_t x, uint32_t y,
                                                                uint32_t roiSet, uint32_t slicePositions,
                                                                uint32_t command, uint32_t count,
                                                                uint32_t radius) {
    CApp_ViewerDecorator_PointPosition::SetParameterIds(dataAtMouse, x, y, roiSet, slicePositions);
    m_commandId = command;
    m_countId = count;
    m_radiusId = radius;
    for (const uint32_t id : {command, count, radius})
        if (id)
            AddObservedID(id);
}

// Count and radius are taken first, since the base's update already places the circle.
void CApp_ViewerDecorator_PointPosition_Points::OnUpdate(const std::vector<uint32_t>& changedIds) {
    CLSubjectAccess access(GetChangeManager());
    if (const CLSubject* subject = access.GetSubject()) {
        if (m_countId)
            subject->GetValue(m_countId, m_count);
        if (m_radiusId)
            subject->GetValue(m_radiusId, m_radius);
    }
    CApp_ViewerDecorator_PointPosition::OnUpdate(changedIds);
}

void CApp_ViewerDecorator_PointPosition_Points::CreateROIs() {
    if (!m_circle)
        m_circle = AddRegion(MakeRegion<CPSRepCircle>(), kWhite);
    PlaceROIs();
}

void CApp_ViewerDecorator_PointPosition_Points::PlaceROIs() {
    CApp_ViewerDecorator_PointPosition::PlaceROIs();
    PlaceCircle(m_circle, m_radius);
}

// Reached from the base's OnLButtonDblClk. The first press of the double click has already moved
// the point, so the command goes out with x and y at the clicked place.
void CApp_ViewerDecorator_PointPosition_Points::OnDoubleClick() {
    if (!m_commandId)
        return;
    CLSubjectFullAccess access = CLObserver::GetFullAccess();
    if (CLSubject* subject = access.GetSubject())
        subject->SetValue(m_commandId, m_commandValue);
}
