/*
 * Routes the input of the main image window: a press or a digit key may first change the current
 * pane, then the event goes on to one pane interactor that this object owns for its whole life.
 * SetModel hands the same model pointer to both, and without a model no pane is chosen and
 * opening, saving and the Can queries answer false. The left press leaves its position behind so
 * that the release can tell a drag from a click. Copy, paste, open and save go the same way to the
 * pane interactor.
 */
#include "viewer/miv/MIVInteractor.h"

#include "automation/core/Model.h"
#include "render3d/core/MIVContext.h"
#include "render3d/core/MIVPane.h"
#include "roi/core/ROIs.h"
#include "viewer/miv/MIVInteractionModel.h"
#include "viewer/miv/MIVPaneInteractor.h"
#include "viewer/miv/MIVROIInteractor2.h"

#include <QCursor>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

namespace {

constexpr UINT kHitClient = 1;
// The digit keys' codes equal the ASCII codes of '0' to '9'.
constexpr UINT kKey0 = 0x30;
constexpr UINT kKey9 = 0x39;
constexpr int32_t kHistogramQuantification = 4;
constexpr int32_t kNoQuantificationMethod = 0;
// A COLORREF holds blue, green and red from the high byte down, so 0x0000FFFF is full red and full
// green without blue.
constexpr COLORREF kYellow = 0x0000FFFF;

} // namespace

CMIVInteractor::CMIVInteractor() : CInteractor(L""), m_pane(std::make_unique<CMIVPaneInteractor>()) {}

// Defined here because the header only declares CMIVPaneInteractor, and the unique_ptr needs the
// complete type to delete it.
CMIVInteractor::~CMIVInteractor() = default;

void CMIVInteractor::SetModel(CModel* model) {
    // A cast across to the interface that the window's model also implements; any other model, or
    // null, gives null. The pointer's type then selects the other overload, so this is no
    // recursion.
    SetModel(dynamic_cast<CMIVInteractionModel*>(model));
}

void CMIVInteractor::SetModel(CMIVInteractionModel* model) {
    m_model = model;
    m_pane->SetModel(model);
}

// Compares panes rather than indices, so a point outside every pane while no valid pane is current
// counts as no change. A point outside every pane while pane 2 is current leaves index at -1, and
// no pane is current afterwards.
bool CMIVInteractor::ChoosePaneAt(POINT point) {
    if (!m_model)
        return false;
    CMIVContext& context = m_model->GetContext();
    CMIVPane* pane = m_model->GetPaneAt(point.x, point.y);
    const int32_t current = m_model->GetState().GetCurrentPane();
    CMIVPane* currentPane = context.IsValidPaneIndex(current) ? &context.GetPane(current) : nullptr;
    if (pane == currentPane)
        return false;
    int32_t index = -1;
    // The model answers a pane but MakePaneCurrent takes an index, hence the search; a null pane
    // skips the loop.
    for (int32_t p = 0; pane && p < context.GetPaneCount(); ++p)
        if (&context.GetPane(p) == pane)
            index = p;
    m_model->MakePaneCurrent(index);
    m_model->UpdateGUI();
    return true;
}

bool CMIVInteractor::OnLButtonDown(QWidget* window, const RECT& rect, UINT flags, POINT point) {
    // The press that makes a pane current also starts what it does there, so that a region drawn
    // in a pane not yet current is not lost.
    ChoosePaneAt(point);
    // Kept for DragLeftTheZoomInFieldUnmarked, which measures the drag from here on release.
    m_pressedAt = point;
    return m_pane->OnLButtonDown(window, rect, flags, point);
}

bool CMIVInteractor::OnRButtonDown(QWidget* window, const RECT& rect, UINT flags, POINT point) {
    ChoosePaneAt(point);
    return m_pane->OnRButtonDown(window, rect, flags, point);
}

bool CMIVInteractor::OnLButtonDblClk(QWidget* window, const RECT& rect, UINT flags, POINT point) {
    return m_pane->OnLButtonDblClk(window, rect, flags, point);
}

bool CMIVInteractor::OnLButtonUp(QWidget* window, const RECT& rect, UINT flags, POINT point) {
    // The pane takes the release first, so a region that it completes is already in the set when
    // the test below looks for regions. Tested earlier, a successful drawing could bring up the
    // hint. The test is false without a model, so the call after it needs no check.
    const bool handled = m_pane->OnLButtonUp(window, rect, flags, point);
    if (DragLeftTheZoomInFieldUnmarked(point))
        m_model->TellHowToMarkTheZoomInField();
    return handled;
}

// The longer of the two axis distances decides: a press at (10, 10) released at (13, 12) gives 3
// and is a click, released at (14, 10) it gives 4 and is a drag.
bool CMIVInteractor::DragLeftTheZoomInFieldUnmarked(POINT released) const {
    constexpr LONG kLeastDrag = 4;
    constexpr int32_t kSelectMove = 0, kSelectRotate = 1;
    if (!m_model || !m_model->IsZoomInEnabled() ||
        std::max(std::abs(released.x - m_pressedAt.x), std::abs(released.y - m_pressedAt.y)) < kLeastDrag)
        return false;
    // A pane that edits another tool's regions (the scale bars) gave the drag to that tool.
    CMIVContext& context = m_model->GetContext();
    const int32_t current = m_model->GetState().GetCurrentPane();
    if (!context.IsValidPaneIndex(current) ||
        context.GetPane(current).GetAuxiliaryViewKind() != e_ROISET_ZOOMIN)
        return false;
    const int32_t mode = m_model->GetState().GetViewOptions().roiInteractionMode;
    CMIVROISet* zoomIn = context.GetROISet(e_ROISET_ZOOMIN);
    // Only the two selecting modes count, since in the others a region tool is chosen. A missing
    // set or container gives no hint.
    return (mode == kSelectMove || mode == kSelectRotate) && zoomIn && zoomIn->GetContainer() &&
           !zoomIn->GetContainer()->HasROIs();
}

bool CMIVInteractor::OnRButtonUp(QWidget* window, const RECT& rect, UINT flags, POINT point) {
    return m_pane->OnRButtonUp(window, rect, flags, point);
}

bool CMIVInteractor::OnMouseMove(QWidget* window, const RECT& rect, UINT flags, POINT point) {
    return m_pane->OnMouseMove(window, rect, flags, point);
}

bool CMIVInteractor::OnMouseWheel(QWidget* window, const RECT& rect, UINT flags, DWORD delta, POINT point) {
    // The turn is the signed low word: 0xFF88 is -120 and goes on to the pane.
    if (int16_t(delta & 0xFFFF) == 0)
        return false;
    return m_pane->OnMouseWheel(window, rect, flags, delta, point);
}

bool CMIVInteractor::OnKeyDown(QWidget* window, const RECT& rect, UINT key, UINT repeat, UINT flags) {
    if (m_model && key >= kKey0 && key <= kKey9) {
        const CMIVContext& context = m_model->GetContext();
        // Key '3' (0x33) gives index 2 and '0' gives -1. A digit without a valid pane becomes -1
        // as well, and so does an invalid current pane, so that "none" equals "none" below and
        // such a key goes on to the pane interactor.
        int32_t index = int32_t(key) - int32_t(kKey0 + 1);
        if (!context.IsValidPaneIndex(index))
            index = -1;
        int32_t current = m_model->GetState().GetCurrentPane();
        if (!context.IsValidPaneIndex(current))
            current = -1;
        if (index != current) {
            m_model->MakePaneCurrent(index);
            // The new current pane is shown at once; the key is then used up and does not reach
            // the pane.
            if (window)
                window->repaint();
            return true;
        }
    }
    return m_pane->OnKeyDown(window, rect, key, repeat, flags);
}

bool CMIVInteractor::HandleSetCursor(QWidget* window, const RECT& client, UINT hitTest, UINT message) {
    if (hitTest != kHitClient)
        return false;
    // The cursor's position is global and must be mapped into the window, since the pane
    // interactor works in window coordinates.
    const QPoint cursor = window ? window->mapFromGlobal(QCursor::pos()) : QCursor::pos();
    return m_pane->OnSetCursor(window, client, kHitClient, message, POINT{cursor.x(), cursor.y()});
}

const CString& CMIVInteractor::GetName() const {
    return m_pane->GetName();
}

bool CMIVInteractor::OnCopy() {
    return m_pane->OnCopy();
}

bool CMIVInteractor::OnPaste() {
    const bool pasted = m_pane->OnPaste();
    // The loop colours every region of the histogram's set, not just the pasted ones, whatever the
    // paste answered.
    if (m_model && m_model->GetState().GetQuantificationMethod() == kHistogramQuantification)
        if (CMIVROISet* set = m_model->GetContext().GetROISet(e_ROISET_QUANTIFY_HISTOGRAMM))
            for (CROI* roi : *set->GetContainer()->GetROIs())
                roi->SetColour(kYellow);
    return pasted;
}

bool CMIVInteractor::OnOpen(const CString& path) {
    return m_model && m_model->GetShownImage() && m_pane->OnOpen(path);
}

bool CMIVInteractor::SaveROIs(const CString& path, bool selectedOnly) {
    if (!m_model || !m_model->GetShownImage())
        return false;
    // Only the image pane's interactor can save a selection. When none exists, selectedOnly has no
    // effect and the interactor chosen last saves.
    if (CMIVROIInteractor2* rois = m_pane->GetImagePaneROIInteractor(); selectedOnly && rois)
        return rois->SaveSelectedROIs(path);
    return m_pane->OnSave(path);
}

// The common condition of the four Can queries, tested before the pane interactor is asked.
bool CMIVInteractor::RegionsAreOperators() const {
    return m_model && !m_model->IsXYZCalibrationMode() && !m_model->IsScaleBarMode() &&
           !m_model->IsZoomInEnabled() &&
           m_model->GetState().GetQuantificationMethod() != kNoQuantificationMethod;
}

bool CMIVInteractor::CanCopy() {
    return RegionsAreOperators() && m_pane->CanCopy();
}

bool CMIVInteractor::CanPaste() {
    return RegionsAreOperators() && m_pane->CanPaste();
}

bool CMIVInteractor::CanOpen() {
    return RegionsAreOperators() && m_pane->CanOpen();
}

bool CMIVInteractor::CanSave() {
    return RegionsAreOperators() && m_pane->CanSave();
}
