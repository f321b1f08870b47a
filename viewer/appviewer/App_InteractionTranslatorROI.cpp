/*
 * Carries out what the ROI interaction tools ask for on the ROI container of a viewer's decorator.
 * Calls reach the container through Decorator and GetContainer, which give null once the decorator
 * is no longer valid; a request then does nothing or returns null. Edits change the container
 * directly, Invalidate announces intermediate states, and CommitChange finishes a change by
 * counting and publishing it.
 */
#include "viewer/appviewer/App_InteractionTranslatorROI.h"

#include "roi/core/ROI.h"
#include "roi/core/ROIs.h"
#include "roi/interaction/ROIInteractionToolSet.h"
#include "viewer/appviewer/App_ViewerDecorator_ROI.h"

namespace {

// One tool of every kind for all the application viewers.
CROIInteractionToolSet& Tools() {
    // Because the tools are shared, whatever state a tool keeps is common to the viewers too.
    static CROIInteractionToolSet tools;
    return tools;
}

} // namespace

CApp_InteractionTranslatorROI::CApp_InteractionTranslatorROI(CApp_ViewerDecorator_ROI* decorator,
                                                             bool publishOnUpdate)
    : m_decorator(decorator), m_publishOnUpdate(publishOnUpdate) {}

CApp_ViewerDecorator_ROI* CApp_InteractionTranslatorROI::Decorator() const {
    // The translator holds a plain pointer and doesn't own the decorator, so it asks on each use
    // whether the object is still valid. Callers should test the result for null and not keep it.
    return CLValidObject<0>::IsValid(static_cast<CApp_ViewerInteractor*>(m_decorator)) ? m_decorator
                                                                                       : nullptr;
}

CROIContainer* CApp_InteractionTranslatorROI::GetContainer() {
    CApp_ViewerDecorator_ROI* decorator = Decorator();
    return decorator ? decorator->GetROIContainer() : nullptr;
}

CROIs* CApp_InteractionTranslatorROI::GetROIs() {
    CROIContainer* container = GetContainer();
    return container ? container->GetROIs() : nullptr;
}

CROISelection* CApp_InteractionTranslatorROI::GetSelection() {
    CROIContainer* container = GetContainer();
    return container ? container->GetSelection() : nullptr;
}

CROIInteractionTool* CApp_InteractionTranslatorROI::GetTool() {
    CApp_ViewerDecorator_ROI* decorator = Decorator();
    if (!decorator)
        return nullptr;
    CROISelection* selection = GetSelection();
    // Asking for the tool has a side effect: in the two select modes with something selected, the
    // decorator is told that it changed. Drawing modes and an empty selection cause no such
    // notice.
    const bool editing = decorator->GetShapeMode() == CApp_ViewerDecorator_ROI::eSelectAndMove ||
                         decorator->GetShapeMode() == CApp_ViewerDecorator_ROI::eSelectAndRotate;
    CROIInteractionTool* tool = Tools().ToolForShapeMode(decorator->GetShapeMode(), selection);
    // The edit tools show their own handles on the selection.
    if (editing && selection && selection->GetCount() > 0)
        decorator->NotifyChanged();
    return tool;
}

void CApp_InteractionTranslatorROI::ResetShapeMode() {
    if (CApp_ViewerDecorator_ROI* decorator = Decorator())
        decorator->ResetShapeMode();
}

CROI* CApp_InteractionTranslatorROI::CreateNewROI() {
    CApp_ViewerDecorator_ROI* decorator = Decorator();
    CROIs* rois = GetROIs();
    if (!decorator || !rois)
        return nullptr;
    std::unique_ptr<CROI> roi = CreateROIForShapeMode(decorator->GetShapeMode(), GetContext(), *rois);
    // A dragged line runs from the press to the pointer: the drag places the corners of its unit
    // diagonal, which therefore stays unturned.
    if (roi && decorator->GetShapeMode() == CApp_ViewerDecorator_ROI::eLine) {
        const double unturned[3] = {0.0, 0.0, 0.0};
        roi->SetRotation(unturned);
    }
    // The caller takes over ownership of the raw pointer and normally passes it on to AddROI.
    return roi.release();
}

// The rectangle is ignored and the decorator is notified as a whole. With m_publishOnUpdate the
// ROI set is also published at each step of a drag; otherwise publishing waits for CommitChange.
void CApp_InteractionTranslatorROI::Invalidate(const RECT*) {
    CApp_ViewerDecorator_ROI* decorator = Decorator();
    if (!decorator)
        return;
    decorator->NotifyChanged();
    if (m_publishOnUpdate)
        decorator->PublishROISet();
}

void CApp_InteractionTranslatorROI::InvalidateAll() {
    Invalidate(nullptr);
}

// Takes ownership in either case: without a container the ROI is deleted here, so the caller must
// not touch it afterwards.
void CApp_InteractionTranslatorROI::AddROI(CROI* roi) {
    if (CROIContainer* container = GetContainer())
        container->AddROI(roi);
    else
        delete roi;
}

void CApp_InteractionTranslatorROI::DeleteROI(CROI* roi) {
    CROIContainer* container = GetContainer();
    if (!container)
        return;
    // The selection may refer to the ROI, so it is emptied first, even if other ROIs are selected.
    // Then the ROI leaves the list and only then is it deleted, so neither keeps a dangling
    // pointer.
    container->ClearSelection();
    container->GetROIs()->RemoveROI(roi);
    delete roi;
}

void CApp_InteractionTranslatorROI::SelectROIs(CROIs* rois, bool add) {
    // A null list is ignored here, while DeselectROIs hands its pointer on to the container as it
    // is.
    if (CROIContainer* container = GetContainer(); container && rois)
        container->SelectROIs(*rois, add);
}

void CApp_InteractionTranslatorROI::DeselectROIs(CROIs* rois) {
    if (CROIContainer* container = GetContainer())
        container->DeselectROIs(rois);
}

void CApp_InteractionTranslatorROI::DeleteAll() {
    if (CROIContainer* container = GetContainer())
        container->DeleteAllROIs();
}

void CApp_InteractionTranslatorROI::DeleteSelected() {
    if (CROIContainer* container = GetContainer())
        container->DeleteSelectedROIs();
}

void CApp_InteractionTranslatorROI::MoveSelection(double dx, double dy) {
    const double delta[2] = {dx, dy};
    if (CROIContainer* container = GetContainer())
        container->TranslateSelection(delta);
}

void CApp_InteractionTranslatorROI::ScaleSelection(const double* scale, int handle) {
    if (CROIContainer* container = GetContainer())
        container->ScaleSelection(scale, handle);
}

void CApp_InteractionTranslatorROI::RotateSelection(double angle) {
    // The container takes three rotation components; the tool's angle is the first, and the other
    // two stay 0.
    const double delta[3] = {angle, 0, 0};
    if (CROIContainer* container = GetContainer())
        container->RotateSelection(delta);
}

void CApp_InteractionTranslatorROI::MoveVertex(int index, SROIPoint point) {
    if (CROIContainer* container = GetContainer())
        container->SetVertexOfSelection(index, point);
}

void CApp_InteractionTranslatorROI::CutToClipboard() {
    if (CROIContainer* container = GetContainer())
        container->CutSelection();
}

void CApp_InteractionTranslatorROI::CopyToClipboard() {
    if (CROIContainer* container = GetContainer())
        container->CopySelection();
}

void CApp_InteractionTranslatorROI::PasteFromClipboard(const double* offset) {
    if (CROIContainer* container = GetContainer())
        container->Paste(offset);
}

void CApp_InteractionTranslatorROI::DuplicateSelection(double dx, double dy) {
    const double offset[2] = {dx, dy};
    if (CROIContainer* container = GetContainer())
        container->DuplicateSelection(offset);
}

void CApp_InteractionTranslatorROI::SetModifying(bool modifying) {
    if (CApp_ViewerDecorator_ROI* decorator = Decorator())
        decorator->SetInteractionActive(modifying);
}

void CApp_InteractionTranslatorROI::InsertROIs(CROIs* rois) {
    if (CROIContainer* container = GetContainer(); container && rois)
        container->InsertROIs(*rois, false);
}

void CApp_InteractionTranslatorROI::CommitChange() {
    CApp_ViewerDecorator_ROI* decorator = Decorator();
    CROIContainer* container = GetContainer();
    if (!decorator || !container)
        return;
    // The count is raised first, so anything that reads it during the notice or the publishing
    // finds the new value. Unlike Invalidate, this publishes regardless of m_publishOnUpdate.
    container->IncrementChangeCount();
    decorator->NotifyChanged();
    decorator->PublishROISet();
    decorator->CountROIChange();
}
