/*
 * Lets the ROI tools work on one ROI set of the image window. The view option for the ROI mode
 * picks the tool and the shape of a new region; the set is looked up anew on each access and given
 * the current context. Adding, inserting, selecting and deleting go through the model, while
 * moving, scaling, rotating and the clipboard go straight to the set's container. Without a model
 * or a set these edits do nothing.
 */
#include "viewer/miv/InteractionTranslatorCmdROI.h"

#include "foundation/LPublisher.h"
#include "platform/dc/WindowHandles.h"
#include "render3d/core/MIVContext.h"
#include "roi/core/PSRepContour.h"
#include "roi/core/PSRepParametric.h"
#include "roi/core/ROIs.h"
#include "roi/interaction/ROIInteractionToolSet.h"
#include "viewer/core/DoubleRect.h"
#include "viewer/miv/MIVInteractionModel.h"

#include <QWidget>

namespace {

// The multi-image viewer's ROI interaction modes.
enum EMIVROIMode : int32_t {
    kSelectMove = 0,
    kSelectRotate = 1,
    kXTSquare = 2,
    kRectangle = 3,
    kEllipse = 4,
    kLine = 5,
    kPolygon = 6,
    kPolyline = 7,
    kScaleBar = 8,
    kPoint = 9,
};

// Null for the two select modes, which create nothing. Line and scale bar share a shape and are
// told apart by a flag on the region; polygon and polyline share one too and differ in the tool
// that draws them.
TPSRepPtr<CPSRepresentation> ShapeOfMode(int32_t mode) {
    switch (mode) {
    case kXTSquare:
        return MakeRepresentation<CPSRepXTSquare>();
    case kRectangle:
        return MakeRepresentation<CPSRepSquare>();
    case kEllipse:
        return MakeRepresentation<CPSRepCircle>();
    case kLine:
    case kScaleBar:
        return MakeRepresentation<CPSRepLine>();
    case kPolygon:
    case kPolyline:
        return MakeRepresentation<CPSRepContour2D>(false);
    case kPoint:
        return MakeRepresentation<CPSRepPoint>();
    default:
        return nullptr;
    }
}

bool IsYellowSet(int32_t set) {
    return set == e_ROISET_CF1D || set == e_ROISET_CF2D || set == e_ROISET_CF3D ||
           set == e_ROISET_QUANTIFY_PROFILE || set == e_ROISET_QUANTIFY_HISTOGRAMM || set == e_ROISET_ZOOMIN;
}

} // namespace

// In the yellow sets the number plays no part, so all their new regions look alike. In the other
// sets the number chooses the colour.
COLORREF CInteractionTranslatorCmdROI::ColourOfNewROI(int32_t set, int32_t number) {
    return IsYellowSet(set) ? RGB(255, 255, 0) : ROIColourOfNumber(number);
}

// Without a model this falls back to selecting, a mode that can't create a region.
int32_t CInteractionTranslatorCmdROI::Mode() const {
    return m_model ? m_model->GetState().GetViewOptions().roiInteractionMode : kSelectMove;
}

CROIContainer* CInteractionTranslatorCmdROI::GetContainer() {
    CMIVROISet* set = m_model ? m_model->GetContext().GetROISet(m_set) : nullptr;
    if (!set)
        return nullptr;
    CROIContainer* container = set->GetContainer();
    // Done on each access, so that the container works with the present context and not with that
    // of an earlier call.
    container->SetContext(GetContext(), true);
    return container;
}

CROIs* CInteractionTranslatorCmdROI::GetROIs() {
    CROIContainer* container = GetContainer();
    return container ? container->GetROIs() : nullptr;
}

CROISelection* CInteractionTranslatorCmdROI::GetSelection() {
    CROIContainer* container = GetContainer();
    return container ? container->GetSelection() : nullptr;
}

// One tool set serves all translators, so whatever a tool keeps, such as its drag handle, carries
// over from one window to the next.
CROIInteractionToolSet& CInteractionTranslatorCmdROI::Tools() {
    static CROIInteractionToolSet tools;
    return tools;
}

// Only the two select modes work on the present selection; the drawing modes pass none. An unknown
// mode has no tool, so callers must expect null.
CROIInteractionTool* CInteractionTranslatorCmdROI::GetTool() {
    CROIInteractionToolSet& tools = Tools();
    switch (Mode()) {
    case kSelectMove:
        return tools.ToolForShapeMode(kShapeSelect, GetSelection());
    case kSelectRotate:
        return tools.ToolForShapeMode(kShapeSelectRotate, GetSelection());
    case kXTSquare:
        return tools.ToolForShapeMode(kShapeXTSquare, nullptr);
    case kRectangle:
    case kEllipse:
        return tools.ToolForShapeMode(kShapeSquare, nullptr);
    case kLine:
    case kScaleBar:
        // The drag handle stays as the last shape left it.
        return &tools.GetCreateTool();
    case kPolygon:
        return tools.ToolForShapeMode(kShapePolygon, nullptr);
    case kPolyline:
        return tools.ToolForShapeMode(kShapePolyline, nullptr);
    case kPoint:
        // Set each time, as the shared create tool may still have the handle of another shape.
        tools.GetCreateTool().SetDragHandle(6);
        return tools.ToolForShapeMode(kShapePoint, nullptr);
    default:
        return nullptr;
    }
}

void CInteractionTranslatorCmdROI::ResetShapeMode() {
    if (!m_model)
        return;
    m_model->GetState().SetROIWizard(false);
    m_model->SetInteractionMode(kSelectMove);
}

// The caller owns the region returned, which is not yet in the set; AddROI puts it there. Null if
// there is no model, the mode draws no shape or the model gives no region.
CROI* CInteractionTranslatorCmdROI::CreateNewROI() {
    if (!m_model)
        return nullptr;
    const int32_t mode = Mode();
    // The shape is made first, so that a select mode ends here before the model is asked for a
    // region.
    TPSRepPtr<CPSRepresentation> shape = ShapeOfMode(mode);
    if (!shape)
        return nullptr;
    std::unique_ptr<CROI> roi = m_model->NewRegionForScannerMode();
    if (!roi)
        return nullptr;
    roi->SetPointSet(std::make_unique<CPointSet>(std::move(shape)));
    roi->SetContext(GetContext(), true);
    CROIs* rois = GetROIs();
    // Without a set there are no numbers to avoid, so counting starts at 1. The number must be
    // known before the colour, which may depend on it.
    const LONG number = rois ? rois->GetFreeNumber() : 1;
    roi->m_xEditable = true;
    // An x-t square spans the whole time axis.
    roi->m_yEditable = mode != kXTSquare;
    roi->m_lineWidth = 2;
    roi->SetNumber(number, true);
    roi->SetColour(ColourOfNewROI(m_set, number));
    roi->m_scaleBar = mode == kScaleBar;
    // Up to here the smart pointer would free the region on an early exit; from now on the caller
    // has to.
    return roi.release();
}

// Without a rectangle the whole display area is painted. The repaint happens at once and not in a
// later event, so the shape keeps up with the mouse.
void CInteractionTranslatorCmdROI::Invalidate(const RECT* rect) {
    auto* window = qobject_cast<QWidget*>(platform::WindowOf(GetContext().window));
    if (!window)
        return;
    const SROIRect& display = GetContext().displayRect;
    const RECT area =
        rect ? *rect : CDoubleRect(display.left, display.top, display.right, display.bottom).ToRect();
    // Right and bottom lie just outside the area, so a left of 10 and a right of 110 give a width
    // of 100.
    window->repaint(QRect(area.left, area.top, area.right - area.left, area.bottom - area.top));
}

// The message goes out only in scale bar mode; in other modes a changed selection is not announced
// from here.
void CInteractionTranslatorCmdROI::PublishSelectionChange() {
    if (m_model && m_model->IsScaleBarMode())
        CLPublisher::PublishNew(new TM_App_ROISelectionChanged);
}

// Takes over the region in either case, so the caller must not use it afterwards unless it knows
// that a set has it.
void CInteractionTranslatorCmdROI::AddROI(CROI* roi) {
    // A region no set takes is not kept.
    if (!m_model || !GetContainer()) {
        delete roi;
        return;
    }
    m_model->AddROIToSet(m_set, roi);
}

// Unlike AddROI, this leaves the region alone when there is no model or set.
void CInteractionTranslatorCmdROI::DeleteROI(CROI* roi) {
    if (m_model && GetContainer())
        m_model->DeleteROIOfSet(m_set, roi);
}

void CInteractionTranslatorCmdROI::SelectROIs(CROIs* rois, bool add) {
    if (!m_model || !rois || !GetContainer())
        return;
    m_model->SelectROIsOfSet(m_set, *rois, add);
    // Published after the selection has changed, so that receivers find the new one.
    PublishSelectionChange();
}

// Goes to the container directly and publishes nothing, unlike selecting.
void CInteractionTranslatorCmdROI::DeselectROIs(CROIs* rois) {
    if (CROIContainer* container = GetContainer())
        container->DeselectROIs(rois);
}

void CInteractionTranslatorCmdROI::DeleteAll() {
    if (!m_model || !GetContainer())
        return;
    m_model->DeleteAllROIsOfSet(m_set);
    PublishSelectionChange();
}

void CInteractionTranslatorCmdROI::DeleteSelected() {
    if (!m_model || !GetContainer())
        return;
    // The regions of the profile set are kept, yet the notification below is still sent for it.
    if (m_set != e_ROISET_QUANTIFY_PROFILE)
        m_model->DeleteSelectedROIsOfSet(m_set);
    PublishSelectionChange();
}

void CInteractionTranslatorCmdROI::MoveSelection(double dx, double dy) {
    const double delta[2] = {dx, dy};
    if (CROIContainer* container = GetContainer())
        container->TranslateSelection(delta);
}

void CInteractionTranslatorCmdROI::ScaleSelection(const double* scale, int handle) {
    if (CROIContainer* container = GetContainer())
        container->ScaleSelection(scale, handle);
}

void CInteractionTranslatorCmdROI::RotateSelection(double angle) {
    // The container takes three angles; a turn in the image plane uses the first and leaves the
    // others 0.
    const double delta[3] = {angle, 0, 0};
    if (CROIContainer* container = GetContainer())
        container->RotateSelection(delta);
}

void CInteractionTranslatorCmdROI::MoveVertex(int index, SROIPoint point) {
    if (CROIContainer* container = GetContainer())
        container->SetVertexOfSelection(index, point);
}

void CInteractionTranslatorCmdROI::CutToClipboard() {
    if (CROIContainer* container = GetContainer())
        container->CutSelection();
}

void CInteractionTranslatorCmdROI::CopyToClipboard() {
    if (CROIContainer* container = GetContainer())
        container->CopySelection();
}

void CInteractionTranslatorCmdROI::PasteFromClipboard(const double* offset) {
    if (CROIContainer* container = GetContainer())
        container->Paste(offset);
}

void CInteractionTranslatorCmdROI::DuplicateSelection(double dx, double dy) {
    const double offset[2] = {dx, dy};
    if (CROIContainer* container = GetContainer())
        container->DuplicateSelection(offset);
}

// Sets the same flag in the display state that marks an interaction under way.
void CInteractionTranslatorCmdROI::SetModifying(bool modifying) {
    if (m_model)
        m_model->GetState().SetInteracting(modifying);
}

void CInteractionTranslatorCmdROI::InsertROIs(CROIs* rois) {
    if (m_model && rois && GetContainer())
        m_model->InsertROIsIntoSet(m_set, *rois);
}

// Ends a change to the regions. It is counted before the GUI is updated, so that the update finds
// the new count, and the GUI is updated even if there is no set.
void CInteractionTranslatorCmdROI::CommitChange() {
    if (CROIContainer* container = GetContainer())
        container->IncrementChangeCount();
    if (m_model)
        m_model->UpdateGUI();
}
