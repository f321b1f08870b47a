// The XT profile view over a real image window context: its result collections, their profiles and
// the ratio curve that follows the window's ratio display.

#include "Applications/core/MIVProgressReporter.h"
#include "Applications/quantification/views/MQVXTProfile.h"
#include "Applications/quantification/views/tests/ViewFixtures.h"
#include "imagemodel/NDImageCollection.h"
#include "render3d/core/MIVContext.h"
#include "roi/analyses/tests/AnalysisFixtures.h"
#include "roi/core/ROI.h"

namespace {

using namespace analysis_testing;
using view_testing::CStateWindow;

// Makes the two steps of an analysis public, so that a test can create the result, change
// something and only then compute it.
class CXTView : public CMQVXTProfile {
public:
    using CMQVXTProfile::ComputeResult;
    using CMQVXTProfile::CreateResult;
};

// Owns what its tests make: the images, the window, the view and the result that Create returns.
class XTProfileTest : public AnalysisTest {
protected:
    void TearDown() override {
        // The view's curves and result live in the store, which ends with the fixture.
        m_owned.reset();
        // The stage holds bare pointers to these images, so the fixture has to delete them itself.
        for (auto* image : m_images)
            delete image;
        // Set by Create alone; a result made through Analyse stays with the chart and is not
        // destroyed here.
        if (m_result)
            m_result->Destroy();
        if (m_window)
            m_window->Release();
        AnalysisTest::TearDown();
    }

    // A window whose analysed stage holds that many 8 x 3 XT images; image i has the sample value 10 (i + 1).
    void Analysed(int32_t images) {
        // Three empty stages put the images into stage 3, the one taken as the analysed stage.
        for (int32_t stage = 0; stage < 3; ++stage)
            Context().PushStage(std::make_unique<CMIVContext::SStage>());
        auto analysed = std::make_unique<CMIVContext::SStage>();
        for (int32_t i = 0; i < images; ++i) {
            auto image = RawImage({{NDKind::X, 8}, {NDKind::T, 3, Q(0, L"s"), Q(2, L"s")}}, 1, 8);
            // The same value at every position, so the mean over any line is 10 (i + 1) whatever
            // columns it covers.
            WriteSamples<uint8_t>(*image, [i](size_t) { return uint8_t(10 * (i + 1)); });
            analysed->images.Add(image.get());
            // Ownership passes to the fixture, which deletes the image in TearDown.
            m_images.push_back(image.release());
        }
        Context().PushStage(std::move(analysed));
    }
    // A line is a box one row high from column left up to, but not including, column right.
    void AddLine(int32_t set, double left, double right) {
        Context().GetROISet(set)->GetContainer()->AddROI(Box(left, 0, right, 1).release());
    }
    CMIVContext& Context() { return m_window->context; }
    // Overwrites m_result without destroying the old one, so a test that calls it again destroys
    // the earlier result first. Null means that nothing was made.
    CNDImageCollection* Create() {
        m_result = m_view.CreateResult(Context());
        return m_result ? m_result->AsImageCollection() : nullptr;
    }

    std::vector<CNDMultiDimImage*> m_images;
    CStateWindow* m_window = new CStateWindow;
    std::unique_ptr<CXTView> m_owned = std::make_unique<CXTView>();
    // Must stay declared after m_owned, because members are initialised in that order, and must
    // not be used once TearDown has reset it.
    CXTView& m_view = *m_owned;
    CNDAImage* m_result = nullptr;
};

TEST_F(XTProfileTest, TheViewIsTheLineByLineAnalysisOfTheTimeLapseSet) {
    EXPECT_EQ(m_view.GetTitle(), CString(L"Analysis Line by Line"));
    EXPECT_EQ(m_view.GetROISetIndex(), 8);
}

// Three images and two lines in the time-lapse set. The line in the profile set must not count, so
// every collection has two profiles, not three.
TEST_F(XTProfileTest, EveryImageGetsACollectionOfOneProfilePerROIAndTheRatioDisplayOneMore) {
    Analysed(3);
    AddLine(e_ROISET_QUANTIFY_LIVECELL, 0, 4);
    AddLine(e_ROISET_QUANTIFY_LIVECELL, 4, 8);
    AddLine(e_ROISET_QUANTIFY_PROFILE, 0, 8);
    m_view.SetOwners(m_window, nullptr);
    struct {
        uint32_t flags;
        // The ratio case has to stay last: the checks after the loop use its result and read the
        // fourth collection.
        int32_t curves;
    } cases[] = {{0, 3}, {CMIVState::kFlagOverlay, 3}, {CMIVState::kFlagRatio, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        m_window->state.SetOverlayFlags(c.flags);
        if (m_result)
            m_result->Destroy();
        CNDImageCollection* result = Create();
        ASSERT_NE(result, nullptr);
        ASSERT_EQ(result->GetCount(), c.curves);
        for (int32_t curve = 0; curve < c.curves; ++curve) {
            CNDImageCollection* profiles = CMQVQuantificationChart::CurvesOf(result->GetAt(curve));
            ASSERT_NE(profiles, nullptr);
            ASSERT_EQ(profiles->GetCount(), 2);
            EXPECT_EQ(profiles->GetAt(0)->GetName(), CString(L"XT Profile"));
        }
    }
    // Each image's curve holds the mean of its own samples over each line; the ratio curve stays empty.
    CMIVProgressReporter progress;
    ASSERT_TRUE(m_view.ComputeResult(Context(), *m_result, &progress));
    EXPECT_EQ(progress.GetPosition(), 1.0);
    CNDImageCollection* result = m_result->AsImageCollection();
    for (int32_t image = 0; image < 3; ++image) {
        SCOPED_TRACE(image);
        CNDImageCollection* profiles = result->GetAt(image)->AsImageCollection();
        for (int32_t roi = 0; roi < 2; ++roi) {
            const auto samples = ReadSamples<uint32_t>(*profiles->GetAt(roi)->AsMultiDimImage());
            // Profile values are the mean shifted left by 10 bits: image 1 has samples of 20, so
            // each value is 20 * 1024 = 20480.
            for (uint32_t sample : samples)
                EXPECT_EQ(sample, uint32_t(10 * (image + 1)) << 10);
        }
    }
    // ComputeResult fills the images' profiles only, so the ratio's keep their zeros.
    const auto ratio =
        ReadSamples<uint32_t>(*result->GetAt(3)->AsImageCollection()->GetAt(0)->AsMultiDimImage());
    EXPECT_EQ(ratio, std::vector<uint32_t>(ratio.size(), 0u));
}

// Goes through two ways of having nothing to do, first a line without images and then images
// without a line.
TEST_F(XTProfileTest, WithoutROIsOrAnalysedImagesNothingIsMadeAndTheCalculationFailsButCompletes) {
    // No analysed stage at all: nothing to take a shape from.
    AddLine(e_ROISET_QUANTIFY_LIVECELL, 0, 4);
    EXPECT_EQ(Create(), nullptr);
    // Takes the place of the result, since Create made none to pass on.
    CNDImageCollection empty;
    CMIVProgressReporter progress;
    EXPECT_FALSE(m_view.ComputeResult(Context(), empty, &progress));
    // Progress reaches its end even when the calculation fails, so whoever waits for 1.0 is not
    // left hanging.
    EXPECT_EQ(progress.GetPosition(), 1.0);

    // Analysed images, but the time-lapse set is empty (the profile set's line does not count).
    Context().GetROISet(e_ROISET_QUANTIFY_LIVECELL)->GetContainer()->DeleteAllROIs();
    Analysed(2);
    EXPECT_EQ(Create(), nullptr);
    // A new reporter, because the first already stands at 1.0 and would prove nothing. The last
    // call shows that a null reporter is accepted too.
    CMIVProgressReporter again;
    EXPECT_FALSE(m_view.ComputeResult(Context(), empty, &again));
    EXPECT_EQ(again.GetPosition(), 1.0);
    EXPECT_FALSE(m_view.ComputeResult(Context(), empty, nullptr));
}

// The result has one profile for the single line that existed when it was made. Computing with two
// lines must fill that profile and pass over the second line, which has no place in the
// collection.
TEST_F(XTProfileTest, ROIsAddedAfterTheResultWasMadeAreLeftOut) {
    Analysed(1);
    AddLine(e_ROISET_QUANTIFY_LIVECELL, 0, 4);
    CNDImageCollection* result = Create();
    ASSERT_NE(result, nullptr);
    AddLine(e_ROISET_QUANTIFY_LIVECELL, 4, 8);
    EXPECT_TRUE(m_view.ComputeResult(Context(), *m_result, nullptr));
    const auto samples =
        ReadSamples<uint32_t>(*result->GetAt(0)->AsImageCollection()->GetAt(0)->AsMultiDimImage());
    // The image's samples are 10, so the value is 10 * 1024 = 10240.
    EXPECT_EQ(samples.front(), 10u << 10);
}

TEST_F(XTProfileTest, AFirstAnalysedEntryThatIsNoImageLeavesTheCollectionsEmpty) {
    for (int32_t stage = 0; stage < 3; ++stage)
        Context().PushStage(std::make_unique<CMIVContext::SStage>());
    auto analysed = std::make_unique<CMIVContext::SStage>();
    // Lives on the stack and so stays out of m_images, whose entries TearDown deletes.
    CNDImageCollection nested;
    analysed->images.Add(&nested);
    Context().PushStage(std::move(analysed));
    AddLine(e_ROISET_QUANTIFY_LIVECELL, 0, 4);
    CNDImageCollection* result = Create();
    ASSERT_NE(result, nullptr);
    // The entry still counts as one collection, but offers no image to shape profiles from. The
    // calculation then succeeds with nothing to fill.
    ASSERT_EQ(result->GetCount(), 1);
    EXPECT_EQ(result->GetAt(0)->AsImageCollection()->GetCount(), 0);
    EXPECT_TRUE(m_view.ComputeResult(Context(), *m_result, nullptr));
}

TEST_F(XTProfileTest, TheChartTakesTheCalculatedResult) {
    Analysed(2);
    AddLine(e_ROISET_QUANTIFY_LIVECELL, 0, 8);
    // Creates and computes in one call, and the chart keeps the result, so m_result stays null.
    m_view.Analyse(Context(), nullptr);
    ASSERT_NE(m_view.GetResult(), nullptr);
    EXPECT_EQ(m_view.GetResult()->AsImageCollection()->GetCount(), 2);
    // The display is updated before the panes are counted, one for each of the two images.
    m_view.UpdateDisplay(Context());
    EXPECT_EQ(m_view.GetImagePaneCount(), 2);
}

} // namespace
