/*
 * Holds a display state and a context that tests fill directly and the views read through the
 * interaction interface. The calls that would paint, mark or edit do nothing, and those with a
 * result return null or false. ROIs therefore have to be put into the context's sets, because
 * adding them through the window has no effect.
 */
#pragma once
// An image window as far as the quantification views read it: its display state and context.

#include "automation/core/Model.h"
#include "render3d/core/MIVContext.h"
#include "render3d/core/MIVState.h"
#include "viewer/miv/MIVInteractionModel.h"

namespace view_testing {

// Fixtures create it with new and end it with Release(), not delete.
class CStateWindow : public CModel, public CMIVInteractionModel {
public:
    CMIVState& GetState() override { return state; }
    CMIVContext& GetContext() override { return context; }
    CNDMultiDimImage* GetShownImage() override { return nullptr; }
    int32_t GetEnabledChannelNumber(int32_t n) override {
        // Searches all channel slots of the state, as there is no shown image to limit them.
        return state.GetEnabledChannelNumber(n, CMIVState::kChannelSlots);
    }
    CMIVPane* GetPaneAt(int32_t, int32_t) override { return nullptr; }
    void MakePaneCurrent(int32_t) override {}
    void UpdateGUI() override {}
    void RefreshWindow() override {}
    void AssignROISets() override {}
    bool PaintOnView(const std::function<RECT(CDC&, const RECT&)>&) override { return false; }
    void SetInteractionMode(int32_t) override {}
    bool IsScaleBarMode() const override { return false; }
    bool IsXYZCalibrationMode() const override { return false; }
    bool IsZoomInEnabled() const override { return false; }
    void TellHowToMarkTheZoomInField() override {}
    void AddROIToSet(int32_t, CROI*) override {}
    void DeleteROIOfSet(int32_t, CROI*) override {}
    void SelectROIsOfSet(int32_t, const CROIs&, bool) override {}
    void DeleteAllROIsOfSet(int32_t) override {}
    void DeleteSelectedROIsOfSet(int32_t) override {}
    void InsertROIsIntoSet(int32_t, const CROIs&) override {}
    std::unique_ptr<CROI> NewRegionForScannerMode() override { return nullptr; }

    CMIVState state;
    CMIVContext context;
};

} // namespace view_testing
