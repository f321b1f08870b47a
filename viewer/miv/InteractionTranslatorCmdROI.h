#pragma once
// Binds the ROI interactor to one ROI set of the main image window: the tools of the window's ROI
// interaction mode, new regions of the mode's shape numbered and coloured for the set, and changes of
// the set's list through the set's automation collection. A selection change of a scale-bar window is
// published for the scale-bar dialog.

#include "foundation/LSubscriptive.h"
#include "roi/interaction/ROIInteractionTranslator.h"

#include <cstdint>

class CMIVInteractionModel;
class CROIInteractionToolSet;

// The selection of a scale-bar window changed.
class TM_App_ROISelectionChanged : public CLSubscriptive {};

class CInteractionTranslatorCmdROI : public CROIInteractionTranslator {
public:
    // Both not owned; set by the owner before use.
    void SetModel(CMIVInteractionModel* model) { m_model = model; }
    CMIVInteractionModel* GetModel() const { return m_model; }
    void SetROISet(int32_t set) { m_set = set; }
    int32_t GetROISet() const { return m_set; }

    // The set's container, given the translator's context first; null without the set.
    CROIContainer* GetContainer() override;
    CROIs* GetROIs() override;
    CROISelection* GetSelection() override;
    CROIInteractionTool* GetTool() override;
    // The ROI wizard ends and the window's mode returns to select and move.
    void ResetShapeMode() override;
    CROI* CreateNewROI() override;
    // Null: the image's display rectangle.
    void Invalidate(const RECT* rect) override;
    void InvalidateAll() override { Invalidate(nullptr); }
    void AddROI(CROI* roi) override;
    void DeleteROI(CROI* roi) override;
    void SelectROIs(CROIs* rois, bool add) override;
    void DeselectROIs(CROIs* rois) override;
    void DeleteAll() override;
    // The profile's regions are kept.
    void DeleteSelected() override;
    void MoveSelection(double dx, double dy) override;
    void ScaleSelection(const double* scale, int handle) override;
    void RotateSelection(double angle) override;
    void MoveVertex(int index, SROIPoint point) override;
    void CutToClipboard() override;
    void CopyToClipboard() override;
    void PasteFromClipboard(const double* offset) override;
    void DuplicateSelection(double dx, double dy) override;
    // The display state's flag of an interaction under way.
    void SetModifying(bool modifying) override;
    void InsertROIs(CROIs* rois) override;
    // The container counts a change and the window refreshes.
    void CommitChange() override;

    // The tools every translator of the image windows hands out, made on first use.
    static CROIInteractionToolSet& Tools();
    // The colour of a new region numbered so in the set.
    static COLORREF ColourOfNewROI(int32_t set, int32_t number);

private:
    int32_t Mode() const;
    void PublishSelectionChange();

    CMIVInteractionModel* m_model = nullptr;
    int32_t m_set = 0;
};
