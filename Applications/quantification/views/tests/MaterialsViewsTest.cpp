// The materials views over a real image window context and a quantification window stand-in with its
// markers: the volume-below-height curve and its statistics, and the depth-map profile's heights,
// step, slope, remembered values and levelling.

#include "Applications/quantification/views/MQVAreaTables.h"
#include "Applications/quantification/views/MQVMaterialsProfile.h"
#include "Applications/quantification/views/MQVMaterialsVolumeCurve.h"
#include "Applications/quantification/views/tests/ViewFixtures.h"
#include "automation/core/QuantificationViewerFace.h"
#include "imagemodel/NDImageDescription.h"

#include <cmath>

namespace {

using namespace analysis_testing;
using namespace view_testing;

// Stands in for the window that supplies the mode and the markers. The views ask it whenever they
// compute, so a test changes the fields between two calls to move the markers.
class CQuantificationStandIn : public CModel, public CQuantificationViewerFace {
public:
    int32_t GetIdleQuantificationMode() const override { return mode; }
    // The pane number is ignored: the same four markers answer for whichever pane asks, and they
    // are reported as shown.
    void GetMarkers(uint32_t& first, uint32_t& second, uint32_t& rangeLow, uint32_t& rangeHigh, int32_t,
                    uint8_t& shown) const override {
        first = markers[0];
        second = markers[1];
        rangeLow = markers[2];
        rangeHigh = markers[3];
        shown = 1;
    }
    // Mode 0 takes the marker rows out of the statistics; 1 leaves them in.
    int32_t mode = 1;
    // In order: the first and second marker, then the low and high end of the scale on which they
    // lie.
    std::array<uint32_t, 4> markers{1, 2, 0, 10};
};

// Opens the separate steps of an analysis to the tests, which create and compute results without
// going through Analyse.
template <typename View> class CExposed : public View {
public:
    using View::ComputeResult;
    using View::ComputeStatistics;
    using View::CreateResult;
};

class MaterialsViewsTest : public ViewTest {
protected:
    // The result goes before the window and the base fixture, whose context it was created from.
    void TearDown() override {
        if (result)
            result->Destroy();
        result = nullptr;
        if (quantification)
            quantification->Release();
        ViewTest::TearDown();
    }
    // Runs one full computation and returns the first image of the result, or null when the view
    // makes none. The previous result is destroyed on the way, so an image returned by an earlier
    // call must not be used afterwards.
    template <typename View> CNDMultiDimImage* Computed(View& view) {
        view.SetOwners(window, quantification);
        if (result)
            result->Destroy();
        result = view.CreateResult(Context());
        if (!result)
            return nullptr;
        EXPECT_TRUE(view.ComputeResult(Context(), *result, nullptr));
        return ImageElement(result, 0);
    }
    // Merges the pools into one map by name; where a name occurs twice, the later value wins.
    static std::map<std::wstring, CQuantity> Rows(const std::vector<CParameterPool>& pools) {
        std::map<std::wstring, CQuantity> rows;
        for (const CParameterPool& pool : pools)
            for (const CParameter& parameter : pool)
                rows[parameter.GetName().GetString()] = parameter.GetValue();
        return rows;
    }
    // A profile of 11 samples over 10 µm whose raw sample s stands for s µm.
    std::unique_ptr<CNDMultiDimImage> Profile(const std::vector<uint32_t>& heights) {
        auto profile = RawImage({{NDKind::X, uint32_t(heights.size()), Q(0, L"µm"), Q(10, L"µm")}}, 4, 32);
        // The range ends at 2^32 µm, the number of values of a 32-bit sample, so that one raw step
        // is exactly 1 µm and heights can be written as plain integers.
        profile->GetDescription()->GetSampleDescription().SetRange(
            CQuantityRange(Q(0, L"µm"), Q(std::ldexp(1.0, 32), L"µm")));
        WriteAll<uint32_t>(*profile, heights);
        return profile;
    }

    // Made with the fixture and released in TearDown, so the reference belongs to the fixture
    // throughout the test.
    CQuantificationStandIn* quantification = new CQuantificationStandIn;
    // Owned by the fixture: Computed replaces it and TearDown destroys the last one.
    CNDAImage* result = nullptr;
};

TEST_F(MaterialsViewsTest, TheVolumeCurveCountsThePixelsAtOrBelowEveryOneOf256HeightBins) {
    CExposed<CMQVMaterialsVolumeCurve> view;
    EXPECT_EQ(view.GetTitle(), CString(L"Volume below Height"));
    EXPECT_EQ(view.GetROISetIndex(), 7);
    std::vector<std::unique_ptr<CNDMultiDimImage>> maps;
    maps.push_back(RawImage({{NDKind::X, 4}, {NDKind::Y, 4}}, 1, 8));
    WriteSamples<uint8_t>(*maps.back(), [](size_t) { return uint8_t(0); });
    Analysed(std::move(maps));
    CNDMultiDimImage* curve = Computed(view);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->GetName(), CString(L"Volume below z"));
    EXPECT_EQ(curve->GetDescription()->GetSampleDescription().GetQuantityName(), CString(L"V"));
    const auto flat = ReadSamples<uint32_t>(*curve);
    ASSERT_EQ(flat.size(), 256u);
    // The curve is cumulative: all 16 pixels have height 0, so they count in bin 0 and in each of
    // the 255 bins above it.
    EXPECT_EQ(flat, std::vector<uint32_t>(256, 16u));
    EXPECT_EQ(view.GetImagePaneCount(), 1);
    EXPECT_FALSE(view.ArePanesLinked());
    EXPECT_EQ(view.GetPaneLayout(0), 2);
    EXPECT_EQ(view.GetPaneLayout(1), 1);

    // 16 bits still give 256 bins: 0x1234 counts in bin 0x12, 0xFF00 in the last.
    Context().Reset();
    // Drops the fixture's images of the first part once the context has let go of them.
    images.clear();
    maps.push_back(RawImage({{NDKind::X, 2}, {NDKind::Y, 1}}, 2, 16));
    WriteAll<uint16_t>(*maps.back(), {0x1234, 0xFF00});
    Analysed(std::move(maps));
    curve = Computed(view);
    ASSERT_NE(curve, nullptr);
    const auto deep = ReadSamples<uint32_t>(*curve);
    // The high byte picks the bin, 0x1234 >> 8 = 0x12. The count is 0 below it, 1 from there up to
    // 0xFE, and 2 in 0xFF, where the second pixel joins.
    EXPECT_EQ(deep[0x11], 0u);
    EXPECT_EQ(deep[0x12], 1u);
    EXPECT_EQ(deep[0xFE], 1u);
    EXPECT_EQ(deep[0xFF], 2u);
    // A dimension of one element spans its whole length: the volume stays finite.
    const CQuantityRange& volumes = curve->GetDescription()->GetSampleDescription().GetRange();
    EXPECT_TRUE(std::isfinite(volumes.GetMaximum().GetValue()));
    EXPECT_GT(volumes.GetMaximum().GetValue(), 0.0);
}

TEST_F(MaterialsViewsTest, VolumeMarkersInEitherOrderGiveTheSameDifferencesAndTwoImagesNoPane) {
    CExposed<CMQVMaterialsVolumeCurve> view;
    std::vector<std::unique_ptr<CNDMultiDimImage>> maps;
    maps.push_back(
        RawImage({{NDKind::X, 4, Q(0, L"µm"), Q(4, L"µm")}, {NDKind::Y, 4, Q(0, L"µm"), Q(4, L"µm")}}, 1, 8));
    // The heights are 0, 16, 32 and so on up to 240. Ten of them, 48 to 192, lie between the
    // markers 40 and 200, so the volume between the markers cannot be zero.
    WriteSamples<uint8_t>(*maps.back(), [](size_t i) { return uint8_t(i * 16); });
    Analysed(std::move(maps));
    CNDMultiDimImage* curve = Computed(view);
    ASSERT_NE(curve, nullptr);
    std::map<std::wstring, CQuantity> orders[2];
    const std::array<uint32_t, 4> markers[2] = {{40, 200, 0, 255}, {200, 40, 0, 255}};
    for (int32_t order = 0; order < 2; ++order) {
        // The markers are read when the statistics are computed, so one curve serves both orders.
        quantification->markers = markers[order];
        std::vector<CParameterPool> pools;
        view.ComputeStatistics(pools, *curve, 0, 0);
        ASSERT_EQ(pools.size(), 1u);
        orders[order] = Rows(pools);
    }
    // Checked first because operator[] would insert an empty quantity for a missing name, and two
    // empty ones would compare as equal.
    ASSERT_TRUE(orders[0].count(L"dV"));
    EXPECT_EQ(FormatQuantity(orders[0][L"dV"]), FormatQuantity(orders[1][L"dV"]));
    EXPECT_EQ(FormatQuantity(orders[0][L"dz"]), FormatQuantity(orders[1][L"dz"]));
    EXPECT_GT(orders[0][L"dV"].GetValue(), 0.0);
    // The product carries the unit along: 4 µm by 4 µm is 16 µm², written here as 16 µm times 1
    // µm.
    EXPECT_EQ(FormatQuantity(orders[0][L"Scanned Area: A"]), FormatQuantity(Q(16, L"µm") * Q(1, L"µm")));
    EXPECT_TRUE(orders[0].count(L"Ratio A´/A"));

    // A scale of no length writes no marker rows; another pane nothing at all.
    quantification->markers = {40, 200, 5, 5};
    std::vector<CParameterPool> pools;
    view.ComputeStatistics(pools, *curve, 0, 0);
    EXPECT_FALSE(Rows(pools).count(L"dV"));
    view.ComputeStatistics(pools, *curve, 1, 0);
    // The one pool is that of the call for pane 0; the call for pane 1 appended nothing.
    EXPECT_EQ(pools.size(), 1u);

    maps.push_back(RawImage({{NDKind::X, 4}, {NDKind::Y, 4}}, 1, 8));
    Context().GetCurrentStageInput()->Add(maps.back().get());
    EXPECT_EQ(view.GetImagePaneCount(), 0);
    // The second image is still owned by the local vector, which ends with this test, so the input
    // has to let go of it before that.
    Context().GetCurrentStageInput()->RemoveAll();
}

TEST_F(MaterialsViewsTest, TheDepthMapProfileGivesStepDistanceAndSlopeBetweenTheMarkers) {
    CExposed<CMQVMaterialsProfile> view;
    EXPECT_EQ(view.GetTitle(), CString(L"Profile of Depth Map"));
    view.SetOwners(window, quantification);
    // The step lies between samples 1 and 2. Eleven samples over 10 µm and a scale of 0 to 10 put
    // marker n at n µm, on sample n.
    auto profile = Profile({0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    // Markers on the same spot have no distance to divide by, and the slope then reads 90. The two
    // orders of markers 1 and 2 give the same unsigned step, distance and angle.
    struct {
        std::array<uint32_t, 4> markers;
        double dh, dx, alpha;
    } cases[] = {
        {{3, 3, 0, 10}, 0, 0, 90},
        // A step of 1 over 1: atan(1) in the program's degrees.
        {{1, 2, 0, 10}, 1, 1, 45.00133},
        {{2, 1, 0, 10}, 1, 1, 45.00133},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markers[0]);
        quantification->markers = c.markers;
        std::vector<CParameterPool> pools;
        view.ComputeStatistics(pools, *profile, 0, 0);
        std::map<std::wstring, CQuantity> rows = Rows(pools);
        EXPECT_NEAR(rows[L"Step Height dh"].GetValue(), c.dh, 1e-9);
        EXPECT_NEAR(rows[L"dx"].GetValue(), c.dx, 1e-9);
        // The tolerance is finer than the gap between 45.00133 and 45, so it pins the degree
        // conversion the view uses.
        EXPECT_NEAR(rows[L"alpha"].GetValue(), c.alpha, 1e-5);
        EXPECT_EQ(FormatQuantity(rows[L"alpha"]).Right(1), CString(L"°"));
        // The valley counts as a positive depth, so peak and valley add up to the total height.
        EXPECT_NEAR(rows[L"Max. Peak: Pp"].GetValue() + rows[L"Min. Valley: Pv"].GetValue(),
                    rows[L"Height: Py"].GetValue(), 1e-9);
        EXPECT_EQ(FormatQuantity(rows[L"Evaluation Length: l(P)"]), FormatQuantity(Q(10, L"µm")));
    }

    // Remembered after the reversed markers: the step keeps its sign and follows every later pool.
    view.RememberResult();
    // Remembering stores three values, the height at either marker and then the step.
    ASSERT_EQ(view.GetRememberedResults().size(), 3u);
    const CParameter& step = view.GetRememberedResults()[2];
    EXPECT_EQ(step.GetName().Left(4), CString(L" dh("));
    // The last case had its markers at 2 and 1, so the step is 0 - 1 = -1, where the row in the
    // table showed 1.
    EXPECT_NEAR(step.GetValue().GetValue(), -1.0, 1e-9);
    EXPECT_EQ(view.GetRememberedResults()[0].GetName().Left(4), CString(L"  h("));
    quantification->mode = 0;
    std::vector<CParameterPool> pools;
    view.ComputeStatistics(pools, *profile, 0, 0);
    ASSERT_EQ(pools.size(), 1u);
    // With mode 0 the six rows of the profile itself remain, and the three remembered values are
    // appended to them.
    EXPECT_EQ(pools[0].size(), 6u + 3u);
    EXPECT_FALSE(Rows(pools).count(L"alpha"));
    view.ClearRememberedResults();
    EXPECT_TRUE(view.GetRememberedResults().empty());
}

TEST_F(MaterialsViewsTest, InteractiveLevellingReadsTheMarkersUnlessFrozen) {
    CExposed<CMQVMaterialsProfile> view;
    std::vector<std::unique_ptr<CNDMultiDimImage>> maps;
    maps.push_back(RawImage({{NDKind::X, 16}, {NDKind::Y, 16}}, 1, 8));
    // Column x holds 8x in each row, from 0 to 120, so a line along a row sees an even ramp.
    WriteSamples<uint8_t>(*maps.back(), [](size_t i) { return uint8_t(i % 16 * 8); });
    Analysed(std::move(maps));
    // The profiled line, the first of the set, runs along a row: the ramp rises linearly along it.
    CROIContainer* lines = Context().GetROISet(e_ROISET_QUANTIFY_PROFILE)->GetContainer();
    // The view profiles the first line of the set, so older ones must go before this one is added.
    lines->DeleteAllROIs();
    lines->AddROI(roi_testing::PolygonROI({1, 8, 14, 8}, false).release());
    window->state.SetLevellingMode(CMIVState::kLevelInteractive);
    quantification->markers = {10, 30, 0, 100};
    CNDMultiDimImage* profile = Computed(view);
    ASSERT_NE(profile, nullptr);
    const uint32_t samples = uint32_t(ReadSamples<uint32_t>(*profile).size());
    // A marker's share of the scale is carried over to the samples and rounded down: for 14
    // samples, 10 and 30 of 100 would give 1 and 4.
    EXPECT_EQ(view.GetLevellingIndex(0), samples * 10 / 100);
    EXPECT_EQ(view.GetLevellingIndex(1), samples * 30 / 100);

    window->state.SetLevellingFrozen(true);
    quantification->markers = {50, 90, 0, 100};
    ASSERT_NE(Computed(view), nullptr);
    // Frozen, the index stays at the 10 percent mark although the marker now stands at 50.
    EXPECT_EQ(view.GetLevellingIndex(0), samples * 10 / 100);
    // Unfrozen, a scale of no length keeps the indices too.
    window->state.SetLevellingFrozen(false);
    quantification->markers = {50, 90, 7, 7};
    ASSERT_NE(Computed(view), nullptr);
    EXPECT_EQ(view.GetLevellingIndex(1), samples * 30 / 100);
    quantification->markers = {50, 90, 0, 100};
    ASSERT_NE(Computed(view), nullptr);
    // With a usable scale and no freeze the markers are followed again, so the indices were kept
    // above and not stuck.
    EXPECT_EQ(view.GetLevellingIndex(0), samples * 50 / 100);

    // Automatic levelling leaves a linear ramp flat.
    window->state.SetLevellingMode(CMIVState::kLevelAutomatic);
    // The pointer has to be taken anew, since Computed destroyed the result that held the former
    // profile.
    profile = Computed(view);
    ASSERT_NE(profile, nullptr);
    const auto levelled = ReadSamples<uint32_t>(*profile);
    // The last five samples are left out of the comparison.
    const auto [low, high] = std::minmax_element(levelled.begin(), levelled.end() - 5);
    // A spread below 2^24 is less than 1/256 of the 32-bit range, which counts as flat here.
    EXPECT_LT(double(*high - *low), double(1u << 24));
}

} // namespace
