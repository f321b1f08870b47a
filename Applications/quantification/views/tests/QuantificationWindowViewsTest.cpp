// The image window's quantification view making its chart views by class name, as the program does:
// method 1 over an x-t image is the line-by-line time lapse with its ratio curve.

#include "Applications/core/QuantificationViews.h"
#include "automation/windows/ModelQuantificationViewer.h"
#include "automation/windows/tests/WindowModelFixture.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/VeskReleasing.h"
#include "render3d/core/MIVROISets.h"
#include "roi/analyses/tests/AnalysisFixtures.h"
#include "roi/core/ROIContainer.h"

namespace {

using namespace window_testing;

class QuantificationWindowViewsTest : public WindowModelTest {};

TEST_F(QuantificationWindowViewsTest, MethodOneOverAnXTImageIsTheLineByLineTimeLapseWithItsRatioCurve) {
    constexpr uint32_t kPixels = 8, kLines = 3;
    CModelExperiment& experiment = AddExperiment();
    // Channel 1 reads 20 and channel 2 reads 40 in every line.
    AddImage(experiment, L"Shown", {{NDKind::X, kPixels}, {NDKind::T, kLines}, {NDKind::Channel, 2}}, 1,
             [](uint64_t i) { return BYTE(i < kPixels * kLines ? 20 : 40); });
    CModelImageViewer& viewer = *dynamic_cast<CModelViews*>(experiment.GetWindows())->GetWindow(0);
    viewer.SelectImage(L"Shown");
    viewer.GetState().SetOverlayFlags(CMIVState::kFlagRatio);
    viewer.SetQuantificationMethod(1);
    auto* quantification = dynamic_cast<CModelQuantificationViewer*>(viewer.GetQuantificationView());
    ASSERT_NE(quantification, nullptr);
    CROI* region = analysis_testing::Box(0, 0, 4, 1).release();
    region->SetName(L"a");
    viewer.GetContext().GetROISet(e_ROISET_QUANTIFY_LIVECELL)->GetContainer()->AddROI(region);
    quantification->Recalculate();

    EXPECT_EQ(quantification->GetTitle(), CString(L"Time Lapse Analysis Line by Line "));
    const CMQVQuantificationChart* chart = quantification->GetCurrentChart();
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(chart->GetResult(), nullptr);
    EXPECT_EQ(chart->GetPaneCount(), 3) << "a pane per channel and the ratio's";
    CNDImageCollection* panes = chart->GetResult()->AsImageCollection();
    ASSERT_NE(panes, nullptr);
    ASSERT_EQ(panes->GetCount(), 3);
    CNDImageCollection* ratio = panes->GetAt(2)->AsImageCollection();
    ASSERT_NE(ratio, nullptr);
    ASSERT_GE(ratio->GetCount(), 1);
    const std::vector<uint32_t> curve =
        analysis_testing::ReadSamples<uint32_t>(*ratio->GetAt(0)->AsMultiDimImage());
    ASSERT_EQ(curve.size(), size_t(kLines)) << "a value per line";
    EXPECT_GT(curve.front(), 0u) << "20 over 40 in every line";
    EXPECT_EQ(curve.front(), curve.back());
}

} // namespace
