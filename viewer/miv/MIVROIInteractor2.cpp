/*
 * Routes a pane's mouse, key, clipboard and file events to one ROI interactor, after putting the
 * event's window into the translator's context for mouse and key events. When fitting applies, the
 * left press and release are swallowed and the double click starts a region fit instead. The fit
 * turns the click into an image pixel, asks the imaging tools for the boundary of the region
 * there, shapes a new ROI from it and hands that to the translator. Return values tell the window
 * whether the event was used up.
 */
#include "viewer/miv/MIVROIInteractor2.h"

#include "foundation/gui/WindowMessage.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/processing/core/ND2DImagingTools.h"
#include "platform/DialogHook.h"
#include "platform/UiHooks.h"
#include "platform/dc/WindowHandles.h"
#include "roi/core/PSRepContour.h"
#include "roi/core/ROIs.h"
#include "roi/interaction/ROIContextMenu.h"
#include "roi/interaction/ROIInteractionTranslator.h"
#include "viewer/miv/MIVInteractionModel.h"

#include <QWidget>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr UINT kShift = 0x0004;
constexpr UINT kDelete = 46;
constexpr UINT kMessageBeepWarning = 2;

// These numbers are compared with the mode stored by SetROIMode, so they must stay equal to what
// its callers pass. A mode outside the four fits nothing.
enum EFittedMode : int32_t { kXTSquare = 2, kRectangle = 3, kEllipse = 4, kPolygon = 6 };

struct SBox {
    double left, top, right, bottom;
};

// Needs at least one point, since the first one seeds the box; FitROIToRegion returns before this
// on an empty boundary.
SBox BoundingBox(const std::vector<POINT>& points) {
    SBox box{double(points[0].x), double(points[0].y), double(points[0].x), double(points[0].y)};
    for (const POINT p : points) {
        box.left = std::min(box.left, double(p.x));
        box.top = std::min(box.top, double(p.y));
        box.right = std::max(box.right, double(p.x));
        box.bottom = std::max(box.bottom, double(p.y));
    }
    return box;
}

// Callers pass the centre of the box as the translation, not its corner: a box from 10 to 20 goes
// in as x 15, width 10.
void Place(CROI& roi, double x, double y, double width, double height) {
    const double position[2] = {x, y};
    const double size[2] = {width, height};
    roi.SetTranslation(position);
    roi.SetSize(size);
}

// The box of the circle round the points' mean through the farthest of them, truncated to whole pixels.
SBox CircleBox(const std::vector<POINT>& points) {
    // The centre is the mean of the points, not the middle of their box. For the corners (0,0),
    // (10,0), (10,10), (0,10) it is (5,5) with radius 7.07, so the box runs from -2 to 12:
    // truncation goes towards zero, and -2.07 becomes -2, not -3.
    double cx = 0, cy = 0;
    for (const POINT p : points) {
        cx += p.x;
        cy += p.y;
    }
    cx /= double(points.size());
    cy /= double(points.size());
    double radius = 0;
    for (const POINT p : points)
        radius = std::max(radius, std::hypot(p.x - cx, p.y - cy));
    return SBox{std::trunc(cx - radius), std::trunc(cy - radius), std::trunc(cx + radius),
                std::trunc(cy + radius)};
}

void ShapeAsPolygon(CROI& roi, const std::vector<POINT>& points) {
    CPSRepContour* contour = roi.GetPointSet() ? roi.GetPointSet()->GetContour(0) : nullptr;
    if (!contour)
        return;
    for (const POINT p : points) {
        const double vertex[2] = {double(p.x), double(p.y)};
        contour->AddVertexImage(vertex);
    }
    const int32_t count = int32_t(points.size());
    // The last edge wraps round to close the polygon: four points give 0-1, 1-2, 2-3, 3-0. The
    // indices start at 0, so they fit the vertices just added only if the contour was empty
    // before.
    for (int32_t i = 0; i < count; ++i) {
        const int32_t edge[2] = {i, (i + 1) % count};
        contour->AddSegment(edge, 2);
    }
}

} // namespace

void CMIVROIInteractor2::TakeWindow(QWidget* window) {
    CROIInteractionTranslator* translator = m_rois.GetTranslator();
    if (!translator)
        return;
    // The context is read, changed and written back whole, so that its other fields survive the
    // change of window.
    CROIContext context = translator->GetContext();
    context.window = platform::HandleOf(window);
    translator->SetContext(context);
}

// Asked with the flags of each event, so the press, release and double click of one gesture agree
// as long as Shift and the wizard stay as they are.
bool CMIVROIInteractor2::Fits(UINT flags) const {
    return m_wizard || (flags & kShift);
}

bool CMIVROIInteractor2::OnLButtonDown(QWidget* window, const RECT&, UINT flags, POINT point) {
    TakeWindow(window);
    if (!Fits(flags))
        m_rois.OnLButtonDown(flags, point);
    return true;
}

bool CMIVROIInteractor2::OnLButtonUp(QWidget* window, const RECT&, UINT flags, POINT point) {
    TakeWindow(window);
    if (!Fits(flags))
        m_rois.OnLButtonUp(flags, point);
    return true;
}

bool CMIVROIInteractor2::OnLButtonDblClk(QWidget* window, const RECT& rect, UINT flags, POINT point) {
    TakeWindow(window);
    // The fit's own answer is passed on; it is false only when there is no image.
    if (Fits(flags))
        return FitROIToRegion(rect, point);
    m_rois.OnLButtonDblClk(flags, point);
    return true;
}

bool CMIVROIInteractor2::OnRButtonDown(QWidget* window, const RECT&, UINT flags, POINT point) {
    TakeWindow(window);
    m_rois.OnLButtonUp(flags, point);
    m_rois.OnRButtonDown(flags, point);
    // The press selected what it hit; its gesture, and the mouse grab that came with it, end before a
    // menu takes the mouse, the ROI's here or the window's: the release goes to that menu, and a grab
    // left behind would take every later click of the window.
    m_rois.OnLButtonUp(flags, point);
    // WindowToImage converts the point in place; the hit test works in image coordinates, while
    // the calls above take the window point.
    SROIPoint at{double(point.x), double(point.y)};
    m_rois.WindowToImage(at);
    if (!m_rois.HitTestROI(at))
        return false;
    // The menu is placed in screen coordinates; without a window the point is used as it stands.
    const QPoint screen = window ? window->mapToGlobal(QPoint(point.x, point.y)) : QPoint(point.x, point.y);
    const UINT command = platform::TrackPopupMenu(roi_menu::BuildROIContextMenu(m_rois),
                                                  POINT{screen.x(), screen.y()}, platform::HandleOf(window));
    // The window carries out the commands of its ROI menu.
    if (command != 0)
        SendMessage(window, WM_COMMAND, command, 0);
    return true;
}

bool CMIVROIInteractor2::OnSetCursor(QWidget* window, const RECT& rect, UINT hitTest, UINT message,
                                     POINT point) {
    TakeWindow(window);
    return m_rois.OnSetCursor(platform::HandleOf(window), rect, hitTest, message, point.x, point.y);
}

bool CMIVROIInteractor2::OnMouseMove(QWidget* window, const RECT&, UINT flags, POINT point) {
    TakeWindow(window);
    m_rois.OnMouseMove(flags, point);
    return true;
}

bool CMIVROIInteractor2::OnKeyDown(QWidget* window, const RECT&, UINT key, UINT repeat, UINT flags) {
    TakeWindow(window);
    if (key != kDelete || (m_model && m_model->IsXYZCalibrationMode()))
        return true;
    return m_rois.OnKeyDown(kDelete, repeat, flags);
}

bool CMIVROIInteractor2::OnCopy() {
    // The comma expression runs the copy and yields true, so the answer depends on CanCopy alone.
    // OnPaste works the same way.
    return CanCopy() && (m_rois.Copy(), true);
}

bool CMIVROIInteractor2::OnPaste() {
    return CanPaste() && (m_rois.Paste(), true);
}

bool CMIVROIInteractor2::OnOpen(const CString& path) {
    m_rois.LoadROIs(path);
    return true;
}

bool CMIVROIInteractor2::OnSave(const CString& path) {
    return m_rois.SaveROIs(path, false);
}

bool CMIVROIInteractor2::SaveSelectedROIs(const CString& path) {
    return m_rois.SaveROIs(path, true);
}

bool CMIVROIInteractor2::CanCopy() {
    return m_rois.CanCopy();
}

bool CMIVROIInteractor2::CanPaste() {
    return m_rois.CanPaste(true);
}

bool CMIVROIInteractor2::CanOpen() {
    return m_rois.GetROIs() != nullptr;
}

bool CMIVROIInteractor2::CanSave() {
    CROIs* rois = m_rois.GetROIs();
    return rois && !rois->IsEmpty();
}

bool CMIVROIInteractor2::GroupSelectedROIs() {
    return m_rois.Group();
}

bool CMIVROIInteractor2::FitROIToRegion(const RECT& rect, POINT point) {
    if (!m_image) {
        platform::MessageBeep(kMessageBeepWarning);
        return false;
    }
    // A mode without a shape to fit counts as handled, without a beep.
    if (m_roiMode != kXTSquare && m_roiMode != kRectangle && m_roiMode != kEllipse && m_roiMode != kPolygon)
        return true;
    const platform::WaitCursor wait;
    const RECT image = m_image->GetImageRect();
    const int32_t width = image.right - image.left;
    const int32_t height = image.bottom - image.top;
    // A pane without extent holds no pixel to fit to.
    if (rect.right == rect.left || rect.bottom == rect.top)
        return true;
    // Multiplying before dividing matters in whole numbers. With an image 512 wide in a pane from
    // 100 to 356, a click at 228 gives 512 * 128 / 256 = 256; dividing first would give 0.
    const POINT pixel{width * (point.x - rect.left) / (rect.right - rect.left),
                      height * (point.y - rect.top) / (rect.bottom - rect.top)};
    const std::vector<POINT> points = CND2DImagingTools::GetRegionBoundary(*m_image, pixel);
    CROIInteractionTranslator* translator = m_rois.GetTranslator();
    if (points.empty() || !translator)
        return true;
    std::unique_ptr<CROI> roi(translator->CreateNewROI());
    if (!roi)
        return true;
    switch (m_roiMode) {
    case kXTSquare: {
        const SBox box = BoundingBox(points);
        // Only the horizontal extent comes from the region. Vertically the shape covers the full
        // image: for 100 rows the centre is 50 and the size 101.
        Place(*roi, (box.left + box.right) / 2, height * 0.5, box.right - box.left, height + 1.0);
        break;
    }
    case kRectangle: {
        const SBox box = BoundingBox(points);
        Place(*roi, (box.left + box.right) / 2, (box.top + box.bottom) / 2, box.right - box.left,
              box.bottom - box.top);
        break;
    }
    case kEllipse: {
        const SBox box = CircleBox(points);
        Place(*roi, (box.left + box.right) / 2, (box.top + box.bottom) / 2, box.right - box.left,
              box.bottom - box.top);
        break;
    }
    default:
        ShapeAsPolygon(*roi, points);
        break;
    }
    // Reads the shape placed by the switch above, so it has to follow it.
    roi->DerivedRealWorldFromShape();
    // Until here the unique_ptr deletes the ROI on an early exit; release passes it to the
    // translator, so it must not be touched afterwards.
    translator->AddROI(roi.release());
    translator->CommitChange();
    translator->ResetShapeMode();
    return true;
}
