#pragma once
// What the view tests share: a fixture whose image window's analysed stage holds the images the test
// gives.

#include "Applications/quantification/views/tests/StateWindow.h"
#include "imagemodel/NDImageCollection.h"
#include "render3d/core/MIVContext.h"
#include "roi/analyses/tests/AnalysisFixtures.h"
#include "roi/core/ROI.h"

namespace view_testing {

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
    void Analysed(std::vector<std::unique_ptr<CNDMultiDimImage>> given) { Stages({}, std::move(given)); }

    // The live images in stage 1 and the analysed ones in stage 3, the current one (all owned here).
    void Stages(std::vector<std::unique_ptr<CNDMultiDimImage>> live,
                std::vector<std::unique_ptr<CNDMultiDimImage>> analysed) {
        Context().PushStage(std::make_unique<CMIVContext::SStage>());
        Context().PushStage(StageOf(std::move(live)));
        Context().PushStage(std::make_unique<CMIVContext::SStage>());
        Context().PushStage(StageOf(std::move(analysed)));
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

    std::unique_ptr<CMIVContext::SStage> StageOf(std::vector<std::unique_ptr<CNDMultiDimImage>> given) {
        auto stage = std::make_unique<CMIVContext::SStage>();
        for (auto& image : given) {
            stage->images.Add(image.get());
            images.push_back(std::move(image));
        }
        return stage;
    }

    CStateWindow* window = new CStateWindow;
    std::vector<std::unique_ptr<CNDMultiDimImage>> images;
};

} // namespace view_testing
