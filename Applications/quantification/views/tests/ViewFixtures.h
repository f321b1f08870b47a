#pragma once
// What the view tests share: an image window as far as the views read it (its display state and
// context), and a fixture whose window's analysed stage holds the images the test gives.

#include "automation/core/Model.h"
#include "imagemodel/NDImageCollection.h"
#include "render3d/core/MIVContext.h"
#include "roi/analyses/tests/AnalysisFixtures.h"
#include "roi/core/ROI.h"
#include "viewer/miv/MIVInteractionModel.h"

namespace view_testing {

class CStateWindow : public CModel, public CMIVInteractionModel {
public:
    CMIVState& GetState() override { return state; }
    CMIVContext& GetContext() override { return context; }
    CNDMultiDimImage* GetShownImage() override { return nullptr; }
    CMIVPane* GetPaneAt(int32_t, int32_t) override { return nullptr; }
    void MakePaneCurrent(int32_t) override {}
    void UpdateGUI() override {}
    void RefreshWindow() override {}
    bool PaintOnView(const std::function<RECT(CDC&, const RECT&)>&) override { return false; }
    void SetInteractionMode(int32_t) override {}
    bool IsScaleBarMode() const override { return false; }
    bool IsXYZCalibrationMode() const override { return false; }
    bool IsZoomInEnabled() const override { return false; }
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

class ViewTest : public analysis_testing::AnalysisTest {
protected:
    void TearDown() override {
        images.clear();
        if (window)
            window->Release();
        AnalysisTest::TearDown();
    }

    CMIVContext& Context() { return window->context; }

    // Stages 0 to 2 empty and the analysed stage 3, the current one, holding the images (owned here).
    void Analysed(std::vector<std::unique_ptr<CNDMultiDimImage>> given) {
        for (int32_t stage = 0; stage < 3; ++stage)
            Context().PushStage(std::make_unique<CMIVContext::SStage>());
        auto analysed = std::make_unique<CMIVContext::SStage>();
        for (auto& image : given) {
            analysed->images.Add(image.get());
            images.push_back(std::move(image));
        }
        Context().PushStage(std::move(analysed));
    }

    // Pane 0 shows the quantification of that ROI set.
    void PaneShows(EROISet set) {
        Context().SetPaneCount(1);
        Context().GetPane(0).SetAuxiliaryViewKind(set);
    }

    // A box ROI of the set, named and coloured.
    CROI* AddBox(int32_t set, const wchar_t* name, COLORREF colour, double left, double top, double right,
                 double bottom) {
        CROI* roi = analysis_testing::Box(left, top, right, bottom).release();
        roi->SetName(name);
        roi->SetColour(colour);
        Context().GetROISet(set)->GetContainer()->AddROI(roi);
        return roi;
    }

    CStateWindow* window = new CStateWindow;
    std::vector<std::unique_ptr<CNDMultiDimImage>> images;
};

} // namespace view_testing
