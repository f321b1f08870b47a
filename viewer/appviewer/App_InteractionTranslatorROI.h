#pragma once
// What the ROI interactor of an application viewer's ROI decorator works on: the container of the
// decorator's ROI set, edited directly, the tool of the decorator's shape mode and the decorator's
// repaint and publication of the set. The decorator is tested for its validity mark before every use.

#include "roi/interaction/ROIInteractionTranslator.h"

class CApp_ViewerDecorator_ROI;

class CApp_InteractionTranslatorROI : public CROIInteractionTranslator {
public:
    // With the publish flag, every repaint request publishes the ROI set as well.
    CApp_InteractionTranslatorROI(CApp_ViewerDecorator_ROI* decorator, bool publishOnUpdate);

    CROIContainer* GetContainer() override;
    CROIs* GetROIs() override;
    CROISelection* GetSelection() override;
    CROIInteractionTool* GetTool() override;
    void ResetShapeMode() override;
    CROI* CreateNewROI() override;
    void Invalidate(const RECT* rect) override;
    void InvalidateAll() override;
    void AddROI(CROI* roi) override;
    void DeleteROI(CROI* roi) override;
    void SelectROIs(CROIs* rois, bool add) override;
    void DeselectROIs(CROIs* rois) override;
    void DeleteAll() override;
    void DeleteSelected() override;
    void MoveSelection(double dx, double dy) override;
    void ScaleSelection(const double* scale, int handle) override;
    void RotateSelection(double angle) override;
    void MoveVertex(int index, SROIPoint point) override;
    void CutToClipboard() override;
    void CopyToClipboard() override;
    void PasteFromClipboard(const double* offset) override;
    void DuplicateSelection(double dx, double dy) override;
    void SetModifying(bool modifying) override;
    void InsertROIs(CROIs* rois) override;
    void CommitChange() override;

private:
    CApp_ViewerDecorator_ROI* Decorator() const;

    CApp_ViewerDecorator_ROI* m_decorator;
    bool m_publishOnUpdate;
};
