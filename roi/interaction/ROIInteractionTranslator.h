#pragma once
// What a view supplies to its ROI interactor: the container, the tool of the current shape mode, the
// view's geometry and the way an edit is carried out (directly on the container, or through commands).
// Reference-counted; it deletes itself with its last reference.

#include "foundation/RefCount.h"
#include "roi/core/ROIContainer.h"

class CROIInteractionTool;

class CROIInteractionTranslator : public CSelfDestruct, public CLValidObject<0> {
public:
    CROIInteractionTranslator() = default;
    ~CROIInteractionTranslator() override = default;

    void SetContext(const CROIContext& context) { m_context = context; }
    CROIContext GetContext() const { return m_context; }

    virtual CROIContainer* GetContainer() = 0;
    virtual CROIs* GetROIs() = 0;
    virtual CROISelection* GetSelection() = 0;
    // The tool of the current shape mode; asked again for every event.
    virtual CROIInteractionTool* GetTool() = 0;
    // Back to shape mode 0, select.
    virtual void ResetShapeMode() = 0;
    // A new ROI of the current shape kind, not yet in the container; the caller owns it.
    virtual CROI* CreateNewROI() = 0;
    // Null: the displayed image area.
    virtual void Invalidate(const RECT* rect) = 0;
    virtual void InvalidateAll() = 0;
    // The container takes the ROI over.
    virtual void AddROI(CROI* roi) = 0;
    virtual void DeleteROI(CROI* roi) = 0;
    virtual void SelectROIs(CROIs* rois, bool add) = 0;
    // Null clears the selection.
    virtual void DeselectROIs(CROIs* rois) = 0;
    virtual void DeleteAll() = 0;
    virtual void DeleteSelected() = 0;
    virtual void MoveSelection(double dx, double dy) = 0;
    virtual void ScaleSelection(const double* scale, int handle) = 0;
    virtual void RotateSelection(double angle) = 0;
    virtual void MoveVertex(int index, SROIPoint point) = 0;
    virtual void CutToClipboard() = 0;
    virtual void CopyToClipboard() = 0;
    virtual void PasteFromClipboard(const double* offset) = 0;
    virtual void DuplicateSelection(double dx, double dy) = 0;
    virtual void SetModifying(bool modifying) = 0;
    // Copies of the listed ROIs join the container.
    virtual void InsertROIs(CROIs* /*rois*/) {}
    virtual void CommitChange() = 0;

private:
    CROIContext m_context;
};
