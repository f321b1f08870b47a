// The image window's quantification view making its views by class name, as the program does: method 1
// over an x-t image is the line-by-line time lapse with its ratio curve; method 6 the table of the mask
// that the window's own cytofluorogram made.

#include "Applications/core/QuantificationViews.h"
#include "automation/windows/ModelQuantificationViewer.h"
#include "automation/windows/tests/WindowModelFixture.h"
#include "controls/lists/GXGridTable.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/VeskReleasing.h"
#include "render3d/core/MIVROISets.h"
#include "roi/analyses/tests/AnalysisFixtures.h"
#include "roi/core/ROIContainer.h"
#include "shell/views/ViewerView.h"

namespace {

using namespace window_testing;

class QuantificationWindowViewsTest : public WindowModelTest {};

// Sets up image, display flags and method first, then adds a region and recalculates, and reads
// the curves from the chart that the quantification view made.
TEST_F(QuantificationWindowViewsTest, MethodOneOverAnXTImageIsTheLineByLineTimeLapseWithItsRatioCurve) {
    // A channel has 8 * 3 = 24 samples, so indices below 24 belong to channel 1.
    constexpr uint32_t kPixels = 8, kLines = 3;
    CModelExperiment& experiment = AddExperiment();
    // Channel 1 reads 20 and channel 2 reads 40 in every line.
    AddImage(experiment, L"Shown", {{NDKind::X, kPixels}, {NDKind::T, kLines}, {NDKind::Channel, 2}}, 1,
             [](uint64_t i) { return BYTE(i < kPixels * kLines ? 20 : 40); });
    CModelImageViewer& viewer = *dynamic_cast<CModelViews*>(experiment.GetWindows())->GetWindow(0);
    viewer.SelectImage(L"Shown");
    // This flag is what adds the third pane to the two of the channels.
    viewer.GetState().SetOverlayFlags(CMIVState::kFlagRatio);
    viewer.SetQuantificationMethod(1);
    auto* quantification = dynamic_cast<CModelQuantificationViewer*>(viewer.GetQuantificationView());
    ASSERT_NE(quantification, nullptr);
    // One row high, since the analysis takes the region's columns and gives a value for each line.
    // release() hands the region over to the container that it is added to.
    CROI* region = analysis_testing::Box(0, 0, 4, 1).release();
    region->SetName(L"a");
    viewer.GetContext().GetROISet(e_ROISET_QUANTIFY_LIVECELL)->GetContainer()->AddROI(region);
    // The region came after the view was made, so the result has to be calculated anew.
    quantification->Recalculate();

    EXPECT_EQ(quantification->GetTitle(), CString(L"Time Lapse Analysis Line by Line "));
    const CMQVQuantificationChart* chart = quantification->GetCurrentChart();
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(chart->GetResult(), nullptr);
    EXPECT_EQ(chart->GetPaneCount(), 3) << "a pane per channel and the ratio's";
    CNDImageCollection* panes = chart->GetResult()->AsImageCollection();
    ASSERT_NE(panes, nullptr);
    ASSERT_EQ(panes->GetCount(), 3);
    // Panes 0 and 1 belong to the channels, so index 2 is the ratio's.
    CNDImageCollection* ratio = panes->GetAt(2)->AsImageCollection();
    ASSERT_NE(ratio, nullptr);
    ASSERT_GE(ratio->GetCount(), 1);
    const std::vector<uint32_t> curve =
        analysis_testing::ReadSamples<uint32_t>(*ratio->GetAt(0)->AsMultiDimImage());
    ASSERT_EQ(curve.size(), size_t(kLines)) << "a value per line";
    // The scale of the ratio is left open: the curve must be above 0 and agree in the first and
    // last line, as the image is the same in every line.
    EXPECT_GT(curve.front(), 0u) << "20 over 40 in every line";
    EXPECT_EQ(curve.front(), curve.back());
}

// Control runs from the region on the diagram, through drawing the view, which makes the mask, to
// the table that measures the pixels under it. Each step needs the one before.
TEST_F(QuantificationWindowViewsTest, MethodSixMeasuresTheMaskThatARegionOnTheWindowsCytofluorogramSelects) {
    constexpr uint32_t kSide = 8;
    CModelExperiment& experiment = AddExperiment();
    // Channel 1 bright (200) in its left half and 10 in its right; channel 2 everywhere 50.
    AddImage(experiment, L"Shown", {{NDKind::X, kSide}, {NDKind::Y, kSide}, {NDKind::Channel, 2}}, 1,
             [](uint64_t i) { return BYTE(i < kSide * kSide ? (i % kSide < kSide / 2 ? 200 : 10) : 50); });
    CModelImageViewer& viewer = *dynamic_cast<CModelViews*>(experiment.GetWindows())->GetWindow(0);
    viewer.SelectImage(L"Shown");
    // The diagram of the two channels with the mask on, and a region on it over channel 1 from 100.
    viewer.GetState().SetOverlayFlags(CMIVState::kFlagCyto2D);
    // This is a toggle, so it relies on the mask being off in a new viewer.
    viewer.ToggleCytoMaskEnabled();
    // Positions on the diagram are sample values, channel 1 across and channel 2 down. Pixels of
    // the left half fall at (200, 50), inside the region, and those of the right half at (10, 50),
    // outside it. The region's context is 256 x 256 to match the range of 8-bit samples.
    CROI* region = analysis_testing::Box(100, 0, 256, 256).release();
    region->SetContext(roi_testing::Context(256, 256), true);
    viewer.GetContext().GetROISet(2)->GetContainer()->AddROI(region);
    // Drawing creates the mask image, so the view gets a size and is redrawn before method 6 is
    // chosen.
    CViewerView view(viewer);
    view.resize(600, 400);
    view.Redraw();
    ASSERT_NE(viewer.GetContext().GetBLOBCache().GetMaskImage(), nullptr);

    viewer.SetQuantificationMethod(6);
    auto* quantification = dynamic_cast<CModelQuantificationViewer*>(viewer.GetQuantificationView());
    ASSERT_NE(quantification, nullptr);
    EXPECT_EQ(quantification->GetTitle(), CString(L"Analysis of masked Cytofluorogram"));
    CGXGridTable grid;
    quantification->FillTable(&grid);
    ASSERT_EQ(grid.GetColCount(), 2u) << "the whole image";
    ASSERT_EQ(grid.GetRowCount(), 26u);
    const auto number = [&](uint32_t row) {
        // Starts at -1, which no count or sum here can be, so a cell without a number also fails
        // the comparison that follows.
        double value = -1;
        EXPECT_TRUE(grid.GetNumberRowCol(row, 2, value)) << row;
        return value;
    };
    // Row 5 counts all 8 * 8 pixels and row 6 those under the mask.
    EXPECT_EQ(number(5), 64.0);
    EXPECT_EQ(number(6), 32.0) << "the bright half";
    // Sums over the mask alone: 6400 for channel 1 and 1600 for channel 2. With the dark half
    // included, channel 1 would give 6720.
    EXPECT_EQ(number(15), 32 * 200.0);
    EXPECT_EQ(number(22), 32 * 50.0);
}

} // namespace
