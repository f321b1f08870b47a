// The analysis tools of a real image window: which interaction and quantification it allows, and the
// scale bar.

#include "automation/core/HardwareFace.h"
#include "automation/windows/tests/WindowModelFixture.h"
#include "imagemodel/NDImageDescription.h"
#include "render3d/scene/MIVPaneImaging.h"
#include "roi/core/PSRepParametric.h"
#include "roi/core/ROIContainer.h"

#include <cmath>
#include <string>

namespace {

using window_testing::CScannerModes;
using window_testing::WindowModelTest;

// Keeps the panes a test sets up: the window's rules are tested here, not how its panes are computed.
class CFixedPanesStrategy : public CMIVStrategy {
public:
    void UpdateLayout(const RECT*) override {}
    bool Paint(HWND, CDC&, const RECT&, const CNDGenericRange*) override { return true; }
    void UpdateRange(const CNDGenericRange&, HWND) override {}
    std::unique_ptr<CNDGenericRange> GetDisplayRange(CNDGenericRange&) override { return nullptr; }
    void ReleasePanes() override {}
    void ClearCache() override {}
};

class ImageWindowAnalysisTest : public WindowModelTest {
protected:
    void SetUp() override {
        WindowModelTest::SetUp();
        m_previousCreator = CModelImageViewer::SetStrategyCreator([](CMIVViewerModel&, CMIVContext&) {
            return CMIVStrategySelector::SStrategies{nullptr, std::make_unique<CFixedPanesStrategy>(),
                                                     std::make_unique<CFixedPanesStrategy>()};
        });
    }
    void TearDown() override {
        CModelImageViewer::SetStrategyCreator(m_previousCreator);
        WindowModelTest::TearDown();
    }
    // The first window of a new experiment showing a new image of those dimensions, with one pane.
    CModelImageViewer& Show(const std::vector<documents_testing::SDimension>& dimensions,
                            uint32_t channelMask = 0x1) {
        CModelExperiment& experiment = AddExperiment();
        m_image = &AddImage(experiment, L"Shown", dimensions);
        CModelImageViewer& viewer = *dynamic_cast<CModelViews*>(experiment.GetWindows())->GetWindow(0);
        viewer.SelectImage(L"Shown");
        if (viewer.GetPaneCount() == 0)
            viewer.GetContext().SetPaneCount(1);
        viewer.SelectPane(0, false);
        viewer.GetState().SetChannelMask(channelMask);
        return viewer;
    }
    // '1' where the set allows the mode, modes 0 to 9.
    static std::string AllowedModes(CModelImageViewer& viewer, int32_t set) {
        std::string modes;
        for (int32_t mode = 0; mode <= 9; ++mode)
            modes += viewer.IsInteractionAllowed(set, mode) ? '1' : '0';
        return modes;
    }

    CNDMultiDimImage* m_image = nullptr;
    CModelImageViewer::StrategyCreator m_previousCreator;
};

TEST_F(ImageWindowAnalysisTest, WhichInteractionModeEachRoiSetAllows) {
    struct SScene {
        const char* name;
        std::vector<documents_testing::SDimension> dimensions;
        uint32_t channelMask;
        bool cytoMask;
        // By set 0 to 21.
        std::vector<std::string> allowed;
    };
    const std::string none = "0000000000";
    const std::string selecting = "1100000000";
    const std::string drawing = "1101101010";
    const SScene scenes[] = {
        {"x-y image, two channels, mask shown",
         {{NDKind::X, 16}, {NDKind::Y, 16}, {NDKind::Channel, 2}},
         0x3,
         true,
         {none,         drawing, drawing,   drawing,      none,         none,    none,         selecting,
          drawing,      none,    drawing,   drawing,      "1111111111", drawing, "1101101000", drawing,
          "1000000001", drawing, selecting, "1000000000", "0100000000", none}},
        {"x-y image, three channels, mask shown",
         {{NDKind::X, 16}, {NDKind::Y, 16}, {NDKind::Channel, 3}},
         0x7,
         true,
         {none,         selecting, selecting, selecting,    none,         none,    none,         selecting,
          drawing,      none,      drawing,   selecting,    "1111111111", drawing, "1101101000", drawing,
          "1000000001", drawing,   selecting, "1000000000", "0100000000", none}},
        {"x-t image of three extended dimensions, mask not shown",
         {{NDKind::X, 16}, {NDKind::T, 8}, {NDKind::Z, 4}, {NDKind::Channel, 2}},
         0x3,
         false,
         {none,         none,    none,      none,         none,         none,    none,         selecting,
          "1110000000", drawing, drawing,   none,         "1111111111", drawing, "1101101000", selecting,
          "1000000001", drawing, selecting, "1000000000", "0100000000", none}},
    };
    for (const SScene& scene : scenes) {
        CModelImageViewer& viewer = Show(scene.dimensions, scene.channelMask);
        viewer.GetState().SetMaskShown(scene.cytoMask);
        for (int32_t set = 0; set <= 21; ++set)
            EXPECT_EQ(AllowedModes(viewer, set), scene.allowed[size_t(set)]) << scene.name << ", set " << set;
        EXPECT_FALSE(viewer.IsInteractionAllowed(e_ROISET_ROISCAN, 10));
    }
}

TEST_F(ImageWindowAnalysisTest, TheFirstActiveModeDecidesWhichSetAnInteractionActsOn) {
    CModelImageViewer& xy = Show({{NDKind::X, 16}, {NDKind::Y, 16}});
    CScannerModes scanner;
    // Nothing active: no set to act on.
    EXPECT_FALSE(xy.CanSetInteractionMode(0));

    xy.SetScaleBarMode(true);
    EXPECT_TRUE(xy.CanSetInteractionMode(1));
    EXPECT_FALSE(xy.CanSetInteractionMode(0));
    // The ROI scan goes first, and allows every mode.
    scanner.roiScan = true;
    EXPECT_TRUE(xy.CanSetInteractionMode(5));
    scanner.roiScan = false;
    scanner.bleach = true;
    EXPECT_TRUE(xy.CanSetInteractionMode(9));
    EXPECT_FALSE(xy.CanSetInteractionMode(1));
    scanner.bleach = false;
    xy.SetScaleBarMode(false);

    xy.GetState().SetQuantificationMethod(0);
    for (int32_t mode = 0; mode <= 9; ++mode)
        EXPECT_FALSE(xy.CanSetInteractionMode(mode)) << mode;
    xy.GetState().SetQuantificationMethod(1);
    EXPECT_TRUE(xy.CanSetInteractionMode(3));
    EXPECT_FALSE(xy.CanSetInteractionMode(2));
    // A quantification's set needs the single layout.
    xy.GetState().SetLayoutMode(CMIVState::kLayoutGallery);
    EXPECT_FALSE(xy.CanSetInteractionMode(3));

    CModelImageViewer& xt = Show({{NDKind::X, 16}, {NDKind::T, 16}});
    xt.GetState().SetQuantificationMethod(1);
    EXPECT_TRUE(xt.CanSetInteractionMode(2));
    EXPECT_FALSE(xt.CanSetInteractionMode(3));

    // The scan-field line selection goes before everything.
    CModelHardwareFace* hardware = CModelHardwareFace::Get();
    ASSERT_NE(hardware, nullptr);
    hardware->EnableYLineSelection(true);
    EXPECT_TRUE(xt.CanSetInteractionMode(1));
    EXPECT_FALSE(xt.CanSetInteractionMode(2));
    hardware->EnableYLineSelection(false);
}

TEST_F(ImageWindowAnalysisTest, WhichQuantificationTheShownImageAllows) {
    CScannerModes scanner;
    CModelImageViewer& viewer = Show({{NDKind::X, 16}, {NDKind::Y, 16}});
    EXPECT_TRUE(viewer.CanSetQuantificationMethod(0));
    viewer.GetState().SetLayoutMode(CMIVState::kLayoutGallery);
    EXPECT_TRUE(viewer.CanSetQuantificationMethod(4));
    EXPECT_FALSE(viewer.CanSetQuantificationMethod(6));
    EXPECT_FALSE(viewer.CanSetQuantificationMethod(0));

    scanner.bleach = true;
    EXPECT_TRUE(viewer.CanSetQuantificationMethod(-1));
    EXPECT_FALSE(viewer.CanSetQuantificationMethod(4));
    scanner.bleach = false;

    // Materials need heights or a depth map.
    viewer.GetState().SetLayoutMode(CMIVState::kLayoutSingle);
    EXPECT_FALSE(viewer.CanSetQuantificationMethod(5));
    viewer.GetState().SetCalculationMethod(eCalcDepthMap);
    EXPECT_TRUE(viewer.CanSetQuantificationMethod(5));

    // Colour samples take no quantification, and neither does a window without an image.
    m_image->GetDescription()->GetSampleDescription().SetKind(NDSampleKind::Rgb);
    EXPECT_FALSE(viewer.CanSetQuantificationMethod(-1));
    viewer.SelectImage(L"");
    EXPECT_FALSE(viewer.CanSetQuantificationMethod(-1));

    CModelImageViewer& xt = Show({{NDKind::X, 16}, {NDKind::T, 16}});
    EXPECT_FALSE(xt.CanSetQuantificationMethod(0));
    EXPECT_TRUE(xt.CanSetQuantificationMethod(1));
}

TEST_F(ImageWindowAnalysisTest, TheTopoLevelModeClearsTheExclusiveModesFirst) {
    CModelImageViewer& viewer = Show({{NDKind::X, 16}, {NDKind::Y, 16}});
    viewer.SetQuantificationMethod(4);
    viewer.SetTopoLevelMode(1);
    EXPECT_TRUE(viewer.GetState().GetTopoViewFlag());
    EXPECT_EQ(viewer.GetState().GetQuantificationMethod(), CMIVState::kNoQuantification);

    viewer.SetQuantificationMethod(4);
    viewer.SetTopoLevelMode(-5);
    EXPECT_FALSE(viewer.GetState().GetTopoViewFlag());
    EXPECT_EQ(viewer.GetState().GetQuantificationMethod(), CMIVState::kNoQuantification);
}

TEST_F(ImageWindowAnalysisTest, TheProfileLineGoesAcrossTheMiddleOfTheShownImage) {
    CModelImageViewer& viewer = Show({{NDKind::X, 17}, {NDKind::Y, 8}});
    // The viewer's own line, which its context puts into the profile set.
    CROIContainer* profile = viewer.GetROISet(e_ROISET_QUANTIFY_PROFILE)->GetContainer();
    ASSERT_EQ(profile->GetROICount(), 1);
    CROI& placed = **profile->GetROIs()->begin();
    ASSERT_TRUE(placed.m_lineFlag);
    placed.m_yEditable = false;

    viewer.SetQuantificationMethod(0);
    EXPECT_TRUE(placed.m_yEditable);
    EXPECT_DOUBLE_EQ(placed.GetSize()[0], 8);
    EXPECT_DOUBLE_EQ(placed.GetSize()[1], 4);
    EXPECT_DOUBLE_EQ(placed.GetTranslation()[0], 8);
    EXPECT_DOUBLE_EQ(placed.GetTranslation()[1], 4);
    EXPECT_EQ(placed.GetContext().width, 17u);
}

TEST_F(ImageWindowAnalysisTest, TheActiveSetsRegionsAreDeletedAndMovedOnlyWhereAllowed) {
    CModelImageViewer& viewer = Show({{NDKind::X, 16}, {NDKind::Y, 16}});
    EXPECT_FALSE(viewer.CanDeleteROIs());
    // An image's pane, as the window's layout makes it, edits the live-cell set of the quantification.
    std::vector<std::unique_ptr<CMIVPane>> panes;
    panes.push_back(std::make_unique<CMIVPaneImaging>(CMIVPaneDescr{}));
    panes.back()->SetState(&viewer.GetState());
    viewer.GetContext().SetPanes(std::move(panes));
    viewer.GetState().SetQuantificationMethod(1);
    CModelROIs& rois = *viewer.GetActiveROISetModel()->GetROIsModel();
    EXPECT_FALSE(viewer.CanDeleteROIs());
    rois.AddROI(rois.CreateROI(eRect).release());
    EXPECT_TRUE(viewer.CanDeleteROIs());
    viewer.GetState().SetQuantificationMethod(0);
    EXPECT_FALSE(viewer.CanDeleteROIs());
    viewer.GetState().SetQuantificationMethod(1);

    CROI* region = rois.GetROIModel(0)->GetROI();
    const CLVectorD before = region->GetTranslation();
    viewer.MoveSelectedROIs(3.0f, 4.0f);
    EXPECT_DOUBLE_EQ(region->GetTranslation()[0], before[0]);
    CROIs selected;
    selected.AddTail(region);
    rois.SelectROIs(selected, false);
    selected.RemoveAll();
    viewer.MoveSelectedROIs(3.0f, 4.0f);
    EXPECT_DOUBLE_EQ(region->GetTranslation()[0], before[0] + 3);
    EXPECT_DOUBLE_EQ(region->GetTranslation()[1], before[1] + 4);
}

TEST_F(ImageWindowAnalysisTest, TheDefaultScaleBarIsAFifthOfTheImageWideNearTheLowerRightCorner) {
    CModelImageViewer& viewer = Show({{NDKind::X, 512}, {NDKind::Y, 512}});
    // 100 µm wide.
    CNDImageDescription& description = *m_image->GetDescription();
    CQuantityRange width;
    width.Set(0, 100e-6, L"m");
    description.GetDimension(0)->SetRange(width);
    description.GetDimension(1)->SetRange(width);

    ASSERT_TRUE(viewer.EnsureScaleBar());
    CROIContainer& bars = *viewer.GetROISet(e_ROISET_SCALEBAR)->GetContainer();
    ASSERT_EQ(bars.GetROICount(), 1);
    CROI& bar = *bars.GetROIs()->GetHead();
    // The bar measures its length, drawn from the diagonal shape.
    EXPECT_NEAR(bar.GetMeasure().GetValue(), 20e-6, 1e-12);
    EXPECT_TRUE(bar.m_scaleBar);
    EXPECT_TRUE(bar.m_lineFlag);
    EXPECT_TRUE(bar.m_scaleBarTicks);
    EXPECT_EQ(bar.m_lineWidth, 2);
    EXPECT_EQ(bar.GetColour(), COLORREF(0xFFFFFF));
    EXPECT_EQ(bar.GetTranslation()[1], 461);
    EXPECT_EQ(bar.GetTranslation()[0], double(int32_t(461.3 - 0.5 * std::sqrt(2.0) * bar.GetSize()[0])));
    const LOGFONTW font = bar.GetFont();
    EXPECT_EQ(font.lfHeight, -16);
    EXPECT_EQ(font.lfWeight, 100);
    EXPECT_EQ(font.lfCharSet, 1);
    EXPECT_EQ(font.lfPitchAndFamily, 2);
    EXPECT_EQ(std::u16string(font.lfFaceName), u"ARIAL");

    // A bar exists: no second one.
    ASSERT_TRUE(viewer.EnsureScaleBar());
    EXPECT_EQ(bars.GetROICount(), 1);
    // A given font and length are taken as they are.
    LOGFONTW own{};
    own.lfHeight = -30;
    std::copy_n(u"Serif", 6, own.lfFaceName);
    ASSERT_TRUE(viewer.CreateScaleBar(50e-6, 3, 0x0000FF, own, true, false));
    ASSERT_EQ(bars.GetROICount(), 2);
    CROI& second = **std::next(bars.GetROIs()->begin());
    EXPECT_NEAR(second.GetMeasure().GetValue(), 50e-6, 1e-12);
    EXPECT_EQ(second.GetFont().lfHeight, -30);
    EXPECT_FALSE(second.m_scaleBarTicks);
    // It lies a row above the first, where neither it nor its label covers the first one's: at least
    // 8 percent of the image, more where its label is higher. The view here has no size, so a display
    // pixel counts as an image pixel.
    ASSERT_LE(second.GetContext().displayRect.Height(), 0.0);
    const int row = second.DrawnScaleBarHeight();
    EXPECT_GT(row, 41) << "a font of 30 pixels needs more than the least row";
    EXPECT_EQ(second.GetTranslation()[1], 461 - row);

    // Automation counts the bars of set 20 and reaches each of them.
    CModelROIs& models = *viewer.GetROISetsModel()->GetItemByID(e_ROISET_SCALEBAR)->GetROIsModel();
    LONG count = 0;
    ASSERT_EQ(models.get_Count(&count), S_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(models.GetROIModel(1)->GetROI(), &second);
    // A bar deleted through the window goes from automation too.
    CROIs selected;
    selected.AddTail(&second);
    bars.SelectROIs(selected, false);
    viewer.DeleteSelectedROIsOfSet(e_ROISET_SCALEBAR);
    EXPECT_EQ(bars.GetROICount(), 1);
    ASSERT_EQ(models.get_Count(&count), S_OK);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(models.GetROIModel(0)->GetROI(), bars.GetROIs()->GetHead());
}

TEST_F(ImageWindowAnalysisTest, NoScaleBarWithoutAnImage) {
    CModelImageViewer& viewer = NewWindow();
    EXPECT_FALSE(viewer.GetROIContext().IsValid());
    EXPECT_FALSE(viewer.EnsureScaleBar());
    EXPECT_EQ(viewer.GetROISet(e_ROISET_SCALEBAR)->GetContainer()->GetROICount(), 0);
}

} // namespace
