// The curve charts over a real image window context: the line profile with its statistics, ratio pane
// and two-point rows, the line-by-line and frame-by-frame time lapses, and the profile through a stack
// with its reuse of the held result while images and ROIs stay as they were.

#include "Applications/core/MIVProgressReporter.h"
#include "Applications/quantification/views/MQVChartPanes.h"
#include "Applications/quantification/views/MQVOnLineCharting.h"
#include "Applications/quantification/views/MQVProfile.h"
#include "Applications/quantification/views/MQVTimeLapseVol.h"
#include "Applications/quantification/views/MQVTimeLapseXT.h"
#include "Applications/quantification/views/MQVZProfile.h"
#include "Applications/quantification/views/tests/ViewFixtures.h"
#include "automation/core/QuantificationViewerFace.h"
#include "roi/core/ROIs.h"

#include <cmath>

namespace {

using namespace analysis_testing;
using namespace view_testing;

// A quantification window as the views read it: its measurement mode and the markers of every pane.
class CMarkerViewer : public CModel, public CQuantificationViewerFace {
public:
    // The marker rows appear with mode 1 and vanish with mode 0, so a test switches measuring off
    // by writing the field below.
    int32_t GetIdleQuantificationMode() const override { return mode; }
    // The pane is ignored and the markers are reported as shown for whichever pane asks, which
    // leaves the mode and the length of the scale to decide whether marker rows appear.
    void GetMarkers(uint32_t& first, uint32_t& second, uint32_t& low, uint32_t& high, int32_t /*pane*/,
                    uint8_t& shown) const override {
        first = markers.first;
        second = markers.second;
        low = markers.scaleStart;
        high = markers.scaleEnd;
        shown = 1;
    }

    int32_t mode = 1;
    SPaneMarkers markers;
};

// The using-declarations make the steps behind Analyse callable from a test, so that statistics
// can be computed on a hand-made curve without an analysed image.
template <typename View> class CExposed : public View {
public:
    using View::ComputeResult;
    using View::ComputeStatistics;
    using View::CreateResult;
};

// Returns the first parameter of that name, or null when there is none. The pointer leads into the
// pool and is good only while the pool lives unchanged.
const CParameter* Find(const CParameterPool& pool, const CString& name) {
    for (const CParameter& parameter : pool)
        if (parameter.GetName() == name)
            return &parameter;
    return nullptr;
}

// Keeps the order of the pool, so comparing with a list of names checks the order of the rows as
// well as their presence.
std::vector<CString> Names(const CParameterPool& pool) {
    std::vector<CString> names;
    for (const CParameter& parameter : pool)
        names.push_back(parameter.GetName());
    return names;
}

class ChartViewsTest : public ViewTest {
protected:
    // The order matters here: the views go first, then the marker window they were given, and the
    // base fixture last.
    void TearDown() override {
        // The views' results live in the store, which ends with the fixture.
        profile.reset();
        stack.reset();
        // Null in the tests that never call MeasureBetween. Releasing comes after the views are
        // gone because they were handed this pointer through SetOwners.
        if (markers)
            markers->Release();
        ViewTest::TearDown();
    }

    // An 8-bit image of 8 x 8 pixels over 8 x 8 µm, planes along z when asked, whose samples the
    // function of the sample index gives.
    static std::unique_ptr<CNDMultiDimImage> Image(std::function<uint8_t(size_t)> sample,
                                                   uint32_t planes = 1) {
        // Eight pixels over 8 µm make a pixel 1 µm wide and 1 µm high, which the expected areas
        // rely on.
        std::vector<TestAxis> axes = {{NDKind::X, 8, Q(0, L"µm"), Q(8, L"µm")},
                                      {NDKind::Y, 8, Q(0, L"µm"), Q(8, L"µm")}};
        // A single plane gets no z axis at all, not one of length one; the test for a single frame
        // depends on that.
        if (planes > 1)
            axes.push_back({NDKind::Z, planes, Q(0, L"µm"), Q(double(planes), L"µm")});
        auto image = RawImage(axes, 1, 8);
        WriteSamples<uint8_t>(*image, sample);
        return image;
    }
    // Plane z of a stack holds 10 (z + 1) everywhere.
    static std::unique_ptr<CNDMultiDimImage> Stack(uint32_t planes) {
        // A plane has 8 x 8 = 64 samples, so sample 130 lies in plane 130 / 64 = 2 and holds 30.
        // The 8-bit sample bounds the stack at 25 planes (250); a 26th would wrap round to 4.
        return Image([](size_t i) { return uint8_t(10 * (i / 64 + 1)); }, planes);
    }
    // A one-dimensional profile of 32-bit raw samples over 0 to 12.5 µm, its values 0 to 255.
    static std::unique_ptr<CNDMultiDimImage> Curve(const std::vector<uint32_t>& samples) {
        auto curve = RawImage({{NDKind::X, uint32_t(samples.size()), Q(0, L"µm"), Q(12.5, L"µm")}}, 4, 32);
        // With 255 as the maximum, a raw sample reads as 255 * raw / 2^32. A raw value of 49 << 24
        // therefore reads as 255 * 49 / 256, about 48.8.
        curve->GetDescription()->GetSampleDescription().SetMaximumValue(255, L"");
        WriteAll<uint32_t>(*curve, samples);
        return curve;
    }
    // Creates the window on the first call and afterwards just changes its markers, so a view that
    // already has the pointer sees the new values. The first call must come before the SetOwners
    // that passes it on.
    void MeasureBetween(uint32_t first, uint32_t second, uint32_t start, uint32_t end) {
        if (!markers)
            markers = new CMarkerViewer;
        markers->markers = {first, second, start, end};
    }

    // Held by pointer so that TearDown can destroy the views ahead of the base fixture, and so
    // that a test can swap in a fresh one.
    std::unique_ptr<CExposed<CMQVProfile>> profile = std::make_unique<CExposed<CMQVProfile>>();
    std::unique_ptr<CExposed<CMQVZProfile>> stack = std::make_unique<CExposed<CMQVZProfile>>();
    // Holds the reference that comes with new and is given back by Release in TearDown.
    CMarkerViewer* markers = nullptr;
};

TEST_F(ChartViewsTest, TheQuantificationWindowMakesEveryViewByClassNameWithItsTitleAndROISet) {
    const struct {
        const char* className;
        const wchar_t* title;
        int32_t set;
    } views[] = {
        {"CMQVProfile", L"Profile ", e_ROISET_QUANTIFY_PROFILE},
        {"CMQVTimeLapseXT", L"Time Lapse Analysis Line by Line ", e_ROISET_QUANTIFY_LIVECELL},
        {"CMQVTimeLapseVol", L"Time Lapse Analysis Frame by Frame", e_ROISET_QUANTIFY_LIVECELL},
        {"CMQVOnLineCharting", L"Time Lapse Analysis", e_ROISET_QUANTIFY_LIVECELL},
        {"CMQVZProfile", L"Profile through Stack", e_ROISET_QUANTIFY_SUM_PROFILE},
    };
    for (const auto& expected : views) {
        SCOPED_TRACE(expected.className);
        // The object is made from its class name alone. A null object and one that is no CMQVBase
        // both come out of the cast as null, so the assertion below covers either.
        std::unique_ptr<CObject> object(CRuntimeClass::CreateObject(expected.className));
        auto* view = dynamic_cast<CMQVBase*>(object.get());
        ASSERT_NE(view, nullptr);
        // The comparison is exact: the trailing blank in the titles of the profile and the
        // line-by-line view is part of them.
        EXPECT_EQ(view->GetTitle(), CString(expected.title));
        EXPECT_EQ(view->GetROISetIndex(), expected.set);
    }
}

TEST_F(ChartViewsTest, AProfileReportsItsLengthAndAmplitudesInOrder) {
    std::vector<uint32_t> samples(50);
    // Shifting by 24 puts the index into the top byte of the 32-bit sample, so the values rise
    // evenly from 0 to 49 / 256 of the full scale.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = uint32_t(i) << 24;
    const auto curve = Curve(samples);
    std::vector<CParameterPool> pools;
    // No owners have been set, so there are no markers to read and the pool holds just the seven
    // rows of the curve itself.
    profile->ComputeStatistics(pools, *curve, 0, 0);
    ASSERT_EQ(pools.size(), 1u);
    EXPECT_EQ(Names(pools[0]),
              (std::vector<CString>{L"Length", L"Mean Amplitude", L"Max. Amplitude", L"Min. Amplitude",
                                    L"Avg. Deviation", L"Std. Deviation", L"Variance"}));
    EXPECT_EQ(pools[0][0].GetValue().GetValue(), 12.5);
    // Equality of quantities takes the unit into account: 12.5 µm matches and 12.5 s does not,
    // although the bare numbers agree.
    EXPECT_TRUE(pools[0][0].GetValue() == Q(12.5, L"µm"));
    EXPECT_FALSE(pools[0][0].GetValue() == Q(12.5, L"s"));
    EXPECT_NEAR(pools[0][2].GetValue().GetValue(), 255.0 * 49 / 256, 1e-9);
    EXPECT_NEAR(pools[0][3].GetValue().GetValue(), 0.0, 1e-9);
    // Rows 5 and 6 are checked against each other rather than against a number: the variance has
    // to be the square of the standard deviation.
    const double deviation = pools[0][5].GetValue().GetValue();
    EXPECT_NEAR(pools[0][6].GetValue().GetValue(), deviation * deviation, 1e-9);
}

// Position and value use the marker differently. The position is its share of the scale times the
// length, 10 / 100 * 12.5 = 1.25 µm, while the value is read at the sample numbered like the
// marker, here sample 10, capped at the last one, 49.
TEST_F(ChartViewsTest, TwoPointRowsTakeThePositionAtTheMarkerAndTheValueAtTheLastSampleAtMost) {
    std::vector<uint32_t> samples(50);
    // Starting at 1 keeps the first sample off zero: index 10 holds 11 << 24 and reads as 255 * 11
    // / 256.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = uint32_t(i + 1) << 24;
    const auto curve = Curve(samples);
    const struct {
        uint32_t first, second, start, end;
        double x1, x2;
        size_t y1Index, y2Index;
    } cases[] = {
        // The second marker lies past the curve's 50 samples: its x runs on, its value is the last one.
        {10, 80, 0, 100, 1.25, 10.0, 10, 49},
        // Markers in the other order give the same differences.
        {80, 10, 0, 100, 10.0, 1.25, 49, 10},
    };
    profile->SetOwners(window, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        MeasureBetween(c.first, c.second, c.start, c.end);
        // Set again inside the loop because the marker window does not exist until MeasureBetween
        // has run.
        profile->SetOwners(window, markers);
        std::vector<CParameterPool> pools;
        profile->ComputeStatistics(pools, *curve, 0, 0);
        // Four rows follow the seven of the curve: the two values, their difference and dx.
        ASSERT_EQ(pools[0].size(), 11u);
        const double y1 = 255.0 * double(c.y1Index + 1) / 256, y2 = 255.0 * double(c.y2Index + 1) / 256;
        EXPECT_NEAR(pools[0][7].GetValue().GetValue(), y1, 1e-9);
        EXPECT_NEAR(pools[0][8].GetValue().GetValue(), y2, 1e-9);
        // The difference is unsigned, which is why both orders of the markers satisfy the same
        // check.
        EXPECT_NEAR(pools[0][9].GetValue().GetValue(), std::abs(y2 - y1), 1e-9);
        EXPECT_EQ(pools[0][10].GetName(), CString(L"dx"));
        // Both cases span 10.0 - 1.25 = 8.75 µm, although the second marker's value comes from the
        // capped sample.
        EXPECT_NEAR(pools[0][10].GetValue().GetValue(), 8.75, 1e-9);
        EXPECT_TRUE(pools[0][7].GetName().Find(L"(") >= 0) << pools[0][7].GetName().GetString();
    }
    // Off, or on a scale of no length, no marker rows.
    for (const auto& [mode, end] : {std::pair{0, 100u}, std::pair{1, 0u}}) {
        // The first pass has a good scale but mode 0, the second mode 1 but a scale from 0 to 0,
        // on which a marker has no share to compute.
        MeasureBetween(10, 20, 0, end);
        // The view still holds this window from the loop above, so changing the field is enough
        // and SetOwners need not be called again.
        markers->mode = mode;
        std::vector<CParameterPool> pools;
        profile->ComputeStatistics(pools, *curve, 0, 0);
        EXPECT_EQ(pools[0].size(), 7u);
    }
}

// The ratio flag adds a pane even though there is no second channel to divide by, so the result
// has two panes for one image.
TEST_F(ChartViewsTest, WithTheRatioDisplayOneImageGivesTheProfileAndTheRatioPane) {
    std::vector<std::unique_ptr<CNDMultiDimImage>> analysed;
    // The samples are 0 to 63 in order; the line along row 2 drawn below crosses values above
    // zero, so its maximum amplitude has to be positive.
    analysed.push_back(Image([](size_t i) { return uint8_t(i); }));
    Analysed(std::move(analysed));
    Context()
        .GetROISet(e_ROISET_QUANTIFY_PROFILE)
        ->GetContainer()
        ->AddROI(roi_testing::PolygonROI({1, 2, 6, 2}, false).release());
    profile->SetOwners(window, nullptr);
    for (const auto& [flags, panes] : {std::pair{0u, 1}, std::pair{CMIVState::kFlagRatio, 2}}) {
        SCOPED_TRACE(flags);
        // The flag changes between the passes while image and ROI stay, so the second Analyse has
        // to arrive at a result with another number of panes.
        window->state.SetOverlayFlags(flags);
        CMIVProgressReporter progress;
        profile->Analyse(Context(), &progress);
        EXPECT_EQ(progress.GetPosition(), 1.0);
        ASSERT_NE(profile->GetResult(), nullptr);
        ASSERT_EQ(profile->GetResult()->AsImageCollection()->GetCount(), panes);
        // Analyse makes the result; the pane records and the pane count are read after
        // UpdateDisplay has taken it over.
        profile->UpdateDisplay(Context());
        EXPECT_EQ(profile->GetPaneCount(), panes);
        ASSERT_NE(profile->GetPaneRecord(0), nullptr);
        ASSERT_EQ(profile->GetPaneRecord(0)->statistics.size(), 1u);
        EXPECT_GT(Find(profile->GetPaneRecord(0)->statistics[0], L"Max. Amplitude")->GetValue().GetValue(),
                  0);
    }
    // Without a profile ROI there is nothing to show.
    Context().GetROISet(e_ROISET_QUANTIFY_PROFILE)->GetContainer()->DeleteAllROIs();
    // The result of the loop above must not linger: after an analysis without a ROI the view holds
    // none. A null reporter is allowed here.
    profile->Analyse(Context(), nullptr);
    EXPECT_EQ(profile->GetResult(), nullptr);
}

TEST_F(ChartViewsTest, TheLineByLineTimeLapseAddsTheRatioCurveAndCompletesItsProgress) {
    std::vector<std::unique_ptr<CNDMultiDimImage>> analysed;
    // Constant images of 20 and 40 make the ratio the same in each time line, so comparing the
    // first and last sample of the curve is enough.
    for (uint8_t value : {20, 40}) {
        // The image has no y axis: a line of 8 pixels is repeated at three times, and the box
        // below covers its first four pixels.
        auto image = RawImage({{NDKind::X, 8}, {NDKind::T, 3, Q(0, L"s"), Q(2, L"s")}}, 1, 8);
        WriteSamples<uint8_t>(*image, [value](size_t) { return value; });
        analysed.push_back(std::move(image));
    }
    Analysed(std::move(analysed));
    AddBox(e_ROISET_QUANTIFY_LIVECELL, L"a", RGB(255, 0, 0), 0, 0, 4, 1);
    window->state.SetOverlayFlags(CMIVState::kFlagRatio);
    CExposed<CMQVTimeLapseXT> lapse;
    lapse.SetOwners(window, nullptr);
    EXPECT_EQ(lapse.GetExtraPaneCount(), 1);
    // The two halves of an analysis are run by hand: CreateResult makes the collection and
    // ComputeResult fills it, so they have to come in this order.
    CNDAImage* result = lapse.CreateResult(Context());
    ASSERT_NE(result, nullptr);
    CMIVProgressReporter progress;
    EXPECT_TRUE(lapse.ComputeResult(Context(), *result, &progress));
    EXPECT_EQ(progress.GetPosition(), 1.0);
    CNDImageCollection* panes = result->AsImageCollection();
    // Two channels and the extra ratio pane, which comes last at index 2.
    ASSERT_EQ(panes->GetCount(), 3);
    const auto ratio =
        ReadSamples<uint32_t>(*panes->GetAt(2)->AsImageCollection()->GetAt(0)->AsMultiDimImage());
    EXPECT_GT(ratio.front(), 0u) << "20 over 40 in every line";
    EXPECT_EQ(ratio.front(), ratio.back());
    // The view was never given this result to hold, so the test has to destroy it.
    result->Destroy();
}

// Adds stacks to the chart fixture; the live images supply the samples, the analysed ones the
// number of panes.
class StackProfileTest : public ChartViewsTest {
protected:
    // Two channels of stacks of four planes, the analysed images the same; three ROIs of 4, 9 and 16
    // pixels.
    void ThreeROIsOnTwoStacks(int32_t set) {
        std::vector<std::unique_ptr<CNDMultiDimImage>> live, analysed;
        for (int32_t channel = 0; channel < 2; ++channel) {
            live.push_back(Stack(4));
            analysed.push_back(Stack(4));
        }
        Stages(std::move(live), std::move(analysed));
        // The right and lower edges are exclusive: 0 to 2 covers two pixels, so the boxes hold 2 x
        // 2, 3 x 3 and 4 x 4. The first is kept so that a test can move it.
        moved = AddBox(set, L"small", RGB(255, 0, 0), 0, 0, 2, 2);
        AddBox(set, L"middle", RGB(0, 255, 0), 3, 0, 6, 3);
        AddBox(set, L"large", RGB(0, 0, 255), 4, 4, 8, 8);
    }

    // Points to the small ROI inside its set, which is not owned here, and stays null until
    // ThreeROIsOnTwoStacks has run.
    CROI* moved = nullptr;
};

TEST_F(StackProfileTest, EachPaneGetsOneCurveOfPlaneMeansPerROI) {
    ThreeROIsOnTwoStacks(e_ROISET_QUANTIFY_SUM_PROFILE);
    stack->SetOwners(window, nullptr);
    CMIVProgressReporter progress;
    stack->Analyse(Context(), &progress);
    EXPECT_EQ(progress.GetPosition(), 1.0);
    ASSERT_NE(stack->GetResult(), nullptr);
    CNDImageCollection* panes = stack->GetResult()->AsImageCollection();
    ASSERT_EQ(panes->GetCount(), 2);
    for (int32_t pane = 0; pane < 2; ++pane) {
        // The result is nested twice: a collection of panes, one per channel, and in each pane a
        // collection of curves in the order of the ROIs.
        CNDImageCollection* curves = panes->GetAt(pane)->AsImageCollection();
        ASSERT_EQ(curves->GetCount(), 3);
        // The curve stores a plane's mean times 1000 as a raw integer: planes of 10, 20, 30 and 40
        // give 10000 to 40000.
        EXPECT_EQ(ReadSamples<uint32_t>(*curves->GetAt(2)->AsMultiDimImage()),
                  (std::vector<uint32_t>{10000, 20000, 30000, 40000}));
    }
    stack->UpdateDisplay(Context());
    const PaneData* pane = stack->GetPaneRecord(1);
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->statistics.size(), 3u);
    const CParameterPool& large = pane->statistics[2];
    EXPECT_EQ(Names(large),
              (std::vector<CString>{L"# Pixel(ROI)", L"Area", L"Length", L"Mean Amplitude", L"Max. Amplitude",
                                    L"Pos. Max. Ampl.", L"Min. Amplitude", L"Pos. Min. Ampl.",
                                    L"Avg. Deviation", L"Std. Deviation", L"Variance"}));
    // 16 pixels in every one of four planes, each of 1 µm².
    EXPECT_EQ(large[0].GetValue().GetValue(), 64);
    EXPECT_NEAR(large[1].GetValue().GetValue(), 64, 1e-9);
    // The statistics undo that scaling, so the raw 40000 reads as 40 again.
    EXPECT_NEAR(large[4].GetValue().GetValue(), 40, 1e-6);
    EXPECT_NEAR(large[6].GetValue().GetValue(), 10, 1e-6);
}

// The planes are uniform, so a moved box yields the same curve. The identity of the result object
// is therefore what tells reuse from a new computation.
TEST_F(StackProfileTest, TheHeldResultServesWhileImagesAndROIsStayAndANewOneFollowsAMovedROI) {
    ThreeROIsOnTwoStacks(e_ROISET_QUANTIFY_SUM_PROFILE);
    stack->SetOwners(window, nullptr);
    stack->Analyse(Context(), nullptr);
    const CNDAImage* first = stack->GetResult();
    ASSERT_NE(first, nullptr);
    stack->Analyse(Context(), nullptr);
    // The same address means that the held result was kept and no new one was made.
    EXPECT_EQ(stack->GetResult(), first);

    const double delta[2] = {1, 1};
    // The images and the number of ROIs do not change here; the position of one ROI alone has to
    // invalidate the held result.
    moved->Translate(delta);
    stack->Analyse(Context(), nullptr);
    ASSERT_NE(stack->GetResult(), nullptr);
    // The earlier pointer serves as an address to compare with and must not be followed any more.
    EXPECT_NE(stack->GetResult(), first);
    const CNDAImage* second = stack->GetResult();
    // The new result becomes the held one and is in turn reused while nothing changes.
    stack->Analyse(Context(), nullptr);
    EXPECT_EQ(stack->GetResult(), second);
}

TEST_F(StackProfileTest, CurveKTakesTheROIAtKModuloTheROICount) {
    ThreeROIsOnTwoStacks(e_ROISET_QUANTIFY_SUM_PROFILE);
    stack->SetOwners(window, nullptr);
    const auto curve = RawImage({{NDKind::Z, 4, Q(0, L"µm"), Q(4, L"µm")}}, 4, 32);
    std::vector<CParameterPool> pools;
    // Six curve indices run over three ROIs; each call appends one pool, so pool k belongs to
    // curve k.
    for (int32_t k = 0; k < 6; ++k)
        stack->ComputeStatistics(pools, *curve, 0, k);
    // The boxes of 4, 9 and 16 pixels times four planes. Curve 4, for example, takes ROI 4 % 3 = 1
    // and counts 36.
    const double pixels[] = {16, 36, 64};
    ASSERT_EQ(pools.size(), 6u);
    for (int32_t k = 0; k < 6; ++k)
        EXPECT_EQ(pools[size_t(k)][0].GetValue().GetValue(), pixels[k % 3]) << k;
}

// The image window cuts each channel out of an image whose channels come before its frames or sections
// with the channel dimension kept, one element long: the profile runs along the frames or sections.
TEST_F(StackProfileTest, TheProfileOfAChannelCutFromASeriesRunsAlongTheSeriesNotTheChannel) {
    const struct {
        const char* name;
        TestAxis stack;
        std::vector<uint32_t> samples;
    } cases[] = {
        {"time series", {NDKind::T, 3, Q(0, L"s"), Q(40, L"s")}, {10000, 20000, 30000}},
        {"z stack", {NDKind::Z, 4, Q(0, L"µm"), Q(4, L"µm")}, {10000, 20000, 30000, 40000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TestAxis> axes = {{NDKind::X, 8, Q(0, L"µm"), Q(8, L"µm")},
                                            {NDKind::Y, 8, Q(0, L"µm"), Q(8, L"µm")},
                                            {NDKind::Channel, 1, Q(1, L""), Q(2, L"")},
                                            c.stack};
        std::vector<std::unique_ptr<CNDMultiDimImage>> live, analysed;
        live.push_back(RawImage(axes, 1, 8));
        // The channel axis is one element long, so 64 samples still make up one frame and i / 64
        // still numbers the frames.
        WriteSamples<uint8_t>(*live.back(), [](size_t i) { return uint8_t(10 * (i / 64 + 1)); });
        // One plain image is enough to ask for one pane. Its constant 1 appears nowhere in the
        // expected curve, which comes from the live series.
        analysed.push_back(Image([](size_t) { return uint8_t(1); }));
        Context().Reset();
        Stages(std::move(live), std::move(analysed));
        // Leaves the box added next as the sole ROI, so that curve 0 belongs to it in both cases.
        Context().GetROISet(e_ROISET_QUANTIFY_SUM_PROFILE)->GetContainer()->DeleteAllROIs();
        AddBox(e_ROISET_QUANTIFY_SUM_PROFILE, L"a", RGB(255, 0, 0), 0, 0, 2, 2);
        // A new view per case starts without a held result, so nothing from the time series can
        // answer for the z stack.
        stack = std::make_unique<CExposed<CMQVZProfile>>();
        stack->SetOwners(window, nullptr);
        stack->Analyse(Context(), nullptr);
        ASSERT_NE(stack->GetResult(), nullptr);
        CNDMultiDimImage* curve = stack->GetResult()
                                      ->AsImageCollection()
                                      ->GetAt(0)
                                      ->AsImageCollection()
                                      ->GetAt(0)
                                      ->AsMultiDimImage();
        CNDDimensionSingle axis;
        ASSERT_TRUE(curve->GetDimension(0, axis));
        // Had the profile run along the channel, the axis would be of kind Channel and the curve
        // one sample long.
        EXPECT_EQ(axis.GetDegreeOfFreedom().GetKind(), c.stack.kind);
        EXPECT_EQ(ReadSamples<uint32_t>(*curve), c.samples);
    }
}

// Without a plane count Image gives x and y axes only, so there is no dimension for a profile to
// run along, even with a ROI in place.
TEST_F(StackProfileTest, ASingleFrameIsNoStackAndGivesNoResult) {
    std::vector<std::unique_ptr<CNDMultiDimImage>> live, analysed;
    live.push_back(Image([](size_t) { return uint8_t(1); }));
    analysed.push_back(Image([](size_t) { return uint8_t(1); }));
    Stages(std::move(live), std::move(analysed));
    AddBox(e_ROISET_QUANTIFY_SUM_PROFILE, L"a", RGB(255, 0, 0), 0, 0, 2, 2);
    stack->SetOwners(window, nullptr);
    stack->Analyse(Context(), nullptr);
    EXPECT_EQ(stack->GetResult(), nullptr);
}

TEST_F(StackProfileTest, LiveStacksBeyondThePanesAreLeftOutAndWithoutROIsNothingIsMade) {
    // Three live stacks against one analysed image: one pane.
    std::vector<std::unique_ptr<CNDMultiDimImage>> live, analysed;
    for (int32_t channel = 0; channel < 3; ++channel)
        live.push_back(Stack(4));
    analysed.push_back(Stack(4));
    Stages(std::move(live), std::move(analysed));
    AddBox(e_ROISET_QUANTIFY_SUM_PROFILE, L"a", RGB(255, 0, 0), 0, 0, 2, 2);
    stack->SetOwners(window, nullptr);
    stack->Analyse(Context(), nullptr);
    ASSERT_NE(stack->GetResult(), nullptr);
    CNDImageCollection* panes = stack->GetResult()->AsImageCollection();
    ASSERT_EQ(panes->GetCount(), 1);
    // The one pane shows the means of a live stack, scaled by 1000 as before.
    EXPECT_EQ(ReadSamples<uint32_t>(*panes->GetAt(0)->AsImageCollection()->GetAt(0)->AsMultiDimImage()),
              (std::vector<uint32_t>{10000, 20000, 30000, 40000}));

    Context().GetROISet(e_ROISET_QUANTIFY_SUM_PROFILE)->GetContainer()->DeleteAllROIs();
    // Removing the ROIs also ends the reuse: the result held until now is dropped instead of being
    // shown again.
    stack->Analyse(Context(), nullptr);
    EXPECT_EQ(stack->GetResult(), nullptr);
}

TEST_F(StackProfileTest, TheFrameByFrameTimeLapseUsesItsOwnSetAndAddsTheRatioPane) {
    // The boxes go into the live cell set, not the one the stack profile reads, so curves here
    // show that the view looks in its own set.
    ThreeROIsOnTwoStacks(e_ROISET_QUANTIFY_LIVECELL);
    window->state.SetOverlayFlags(CMIVState::kFlagRatio);
    CMQVTimeLapseVol lapse;
    lapse.SetOwners(window, nullptr);
    CMIVProgressReporter progress;
    lapse.Analyse(Context(), &progress);
    EXPECT_EQ(progress.GetPosition(), 1.0);
    ASSERT_NE(lapse.GetResult(), nullptr);
    CNDImageCollection* panes = lapse.GetResult()->AsImageCollection();
    // Two channels and the ratio pane after them.
    ASSERT_EQ(panes->GetCount(), 3);
    // Both channels are equal: the ratio of every plane is the same.
    const auto ratio =
        ReadSamples<uint32_t>(*panes->GetAt(2)->AsImageCollection()->GetAt(0)->AsMultiDimImage());
    ASSERT_EQ(ratio.size(), 4u);
    EXPECT_EQ(ratio.front(), ratio.back());
    // The display follows the result and counts the ratio pane too.
    lapse.UpdateDisplay(Context());
    EXPECT_EQ(lapse.GetPaneCount(), 3);
}

} // namespace
