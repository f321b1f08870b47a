// The evaluation step on images of the real store: the recovery fitted by the real FRAP calculation, the
// series of a measurement found by their tags, and the fit settings exchanged with the page.

#include "Applications/bleachwizards/FrapMeasurementTags.h"
#include "Applications/bleachwizards/tests/FrapTestSupport.h"
#include "Applications/core/App_GraphParams.h"
#include "Applications/quantification/App_QuantiCalculation_FRAP.h"

#include "Applications/core/QuantificationManager.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/reports/App_QuantTable.h"
#include "automation/reports/App_ROISet.h"
#include "imagemodel/NDTimeInfo.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/ROIs.h"
#include "roi/core/tests/ROIFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using E = SFrapParamIds;
using C = SWizardCommonIds;
namespace Tags = FrapMeasurementTags;

// 10 pre-bleach frames at 1000, 2 bleach frames, then 1000 - 400 e^(-t/5) - 200 a frame a second.
double Recovery(uint32_t frame) {
    // Frames 0 to 9 are the level before the bleach and frames 10 and 11 the bleach itself; the
    // recovery starts its own time at frame 12.
    if (frame < 10)
        return 1000;
    if (frame < 12)
        return 300;
    // Frame 12 gives 400, frame 17 about 653, and the curve levels off at 800. The fit has to find
    // the time constant 5 and the amplitude 400 again.
    return 1000 - 400 * std::exp(-(frame - 12.0) / 5) - 200;
}

class FrapEvaluationTest : public FrapTest {
protected:
    // The managers the program makes at start-up, before the wizard that registers with them.
    void SetUp() override {
        FrapTest::SetUp();
        CApp_ImageManager::CreateInstance();
        CreateQuantificationManager();
        CApp_TableManager::CreateInstance();
        OpenWizard();
        // One region is added, which is why the tests that count the evaluated regions expect 1.
        scanner->AddBleachRegion(roi_testing::PolygonROI(roi_testing::Square(2, 2, 6, 6)));
    }
    // The wizard closes first because it is registered with the managers, which are then released
    // in the reverse order of their creation.
    void TearDown() override {
        CloseWizard();
        CApp_TableManager::ReleaseInstance();
        DestroyQuantificationManager();
        CApp_ImageManager::DestroyInstance();
        // The images go before the store does.
        scanner->shownImage = nullptr;
        scanner->images.clear();
        FrapTest::TearDown();
    }
    // A 16-bit series of 8 x 8 pixels whose frame f holds value(f), stamped a second apart.
    CNDMultiDimImage* AddSeries(const CString& name, uint32_t frames,
                                const std::function<double(uint32_t)>& value, uint32_t channels = 1) {
        // The time axis runs from 0 to frames - 1 seconds, so neighbouring frames are one second
        // apart, in step with the stamps set below.
        auto image = StoredImage({{NDKind::X, 8},
                                  {NDKind::Y, 8},
                                  {NDKind::T, frames, Q(0, L"s"), Q(frames - 1.0, L"s")},
                                  {NDKind::Channel, channels}},
                                 2, 16);
        CNDSampleDescription& samples = image->GetDescription()->GetSampleDescription();
        // The sample range is the full 16 bits. The scale test below finds its upper end, 65535,
        // in the scale parameter.
        samples.SetMinimumValue(0, L"");
        samples.SetMaximumValue(65535, L"");
        // A frame holds 64 pixels times the number of channels. Sample 130 belongs to frame 2 with
        // one channel (130 / 64) and to frame 1 with two (130 / 64 / 2).
        WriteIntegerSamples(
            *image, 2, [&](size_t i) { return uint16_t(std::lround(value(uint32_t(i / 64 / channels)))); });
        std::vector<SYSTEMTIME> stamps;
        // Seconds carry over into minutes, so frame 61 is stamped one minute and one second after
        // frame 0.
        for (uint32_t f = 0; f < frames; ++f)
            stamps.push_back(SYSTEMTIME{2024, 3, 0, 5, 6, WORD(f / 60), WORD(f % 60), 0});
        image->GetDescription()->SetTimeInfo(
            std::make_unique<CNDTimeInfo>(image->GetDescription()->GetDimensionArray(), stamps));
        image->SetNameAndComment(name, CString());
        // The scanner's list owns the image from here on. The returned pointer is good until the
        // image is taken out of that list.
        scanner->images.push_back(std::move(image));
        return scanner->images.back().get();
    }
    // Changes which image counts as shown and nothing else. A test that wants the page to notice
    // has to change a parameter afterwards.
    void Show(CNDMultiDimImage* image) { scanner->shownImage = image; }
    // As after a scan, or offline on images already acquired.
    void Evaluate(bool offline = false) {
        // The mode is set before the step number, so it is already known when the evaluation step
        // is entered. Steps are looked up from 0 but numbered from 1, hence index 3 and step 4.
        Set(E::eIsOfflineMode, offline);
        SetCommon(C::eStepID, validator->GetStepNumber(3));
        ASSERT_EQ(Step(), 4u);
    }
    CApp_WizSubValidator_FRAP_Eval& Step4() const {
        return *dynamic_cast<CApp_WizSubValidator_FRAP_Eval*>(
            validator->GetStepValidator(validator->GetStepNumber(3)));
    }
    // Without a calculation the test is marked as failed and gets default settings, so the
    // comparisons that follow can still run.
    SFRAPSettings Settings() const {
        const CApp_QuantiCalculation_FRAP* calculation = Step4().GetCalculation();
        EXPECT_NE(calculation, nullptr);
        return calculation ? calculation->GetSettings() : SFRAPSettings{};
    }
};

TEST_F(FrapEvaluationTest, ASingleSeriesIsFittedWithTheCountsItCarries) {
    CNDMultiDimImage* series = AddSeries(L"FRAP Series_00", 50, Recovery);
    // The tagged counts add up to the length of the series: 10 + 2 + 38 = 50 frames. The last two
    // phases are empty, which leaves one post-bleach series.
    Tags::Tag(series, L"m1", Tags::eSingle, {10, 2, 38, 0, 0});
    Show(series);
    Set(E::eComponentExpoIndex, int32_t(0));
    Set(E::eShowFittedGraphView, true);
    Evaluate();
    ASSERT_NE(Step4().GetCalculation(), nullptr);
    EXPECT_EQ(Get<CString>(E::eCurrentMeasurementID), L"m1");
    EXPECT_EQ(Step4().GetEvaluatedLabels(), std::vector<CString>{L"All"});
    EXPECT_EQ(Settings().preBleachFrames, 10);
    EXPECT_EQ(Settings().bleachFrames, 2);
    EXPECT_EQ(Settings().postBleachSeriesCount, 1);
    // Both tolerances are one percent of the values Recovery was built with.
    EXPECT_NEAR(Get<double>(E::eComponentExpoTau1), 5.0, 0.05);
    EXPECT_NEAR(Get<double>(E::eComponentExpoAmplit1), 400.0, 4.0);
    // The bleach regions are the ones evaluated, none of them left selected.
    EXPECT_EQ(Step4().GetROISet().GetROIContainer().GetROICount(), 1);
    EXPECT_EQ(scanner->selectionClears, 1);
    EXPECT_TRUE(GetCommon<bool>(C::eNextAllowed) == false);
}

// The image windows show the evaluated regions over the images of the measurement the page evaluates,
// the one whose series is shown: over none while another experiment's image is shown, as when the
// measurement's experiment was closed, nor after the wizard went back to its first page.
TEST_F(FrapEvaluationTest, TheWindowsShowTheEvaluatedRegionsOverTheImagesOfTheEvaluatedMeasurement) {
    CNDMultiDimImage* series = AddSeries(L"FRAP Series_00", 20, Recovery);
    Tags::Tag(series, L"m1", Tags::eSingle, {10, 2, 8, 0, 0});
    CNDMultiDimImage* later = AddSeries(L"FRAP Series_01", 20, Recovery);
    Tags::Tag(later, L"m2", Tags::eSingle, {10, 2, 8, 0, 0});
    // Carries no FRAP tag, so it stands for an image from outside the measurement.
    CNDMultiDimImage* other = AddSeries(L"Preview004", 1, [](uint32_t) { return 500.0; });
    Show(series);
    EXPECT_EQ(scanner->regionsShownOn, CString());
    Evaluate();
    EXPECT_EQ(scanner->regionsShownOn, CString(L"FRAP m1"));
    Show(other);
    // The value itself does not matter. The change makes the step look at the shown image again,
    // and 2.0 and later 3.0 differ so that both count as changes.
    Set(E::eComponentExpoTau2, 2.0);
    EXPECT_EQ(scanner->regionsShownOn, CString());
    Show(later);
    Set(E::eComponentExpoTau2, 3.0);
    EXPECT_EQ(scanner->regionsShownOn, CString(L"FRAP m2"));
    SetCommon(C::eStepID, validator->GetStepNumber(0));
    ASSERT_EQ(Step(), 1u);
    EXPECT_EQ(scanner->regionsShownOn, CString());
}

TEST_F(FrapEvaluationTest, WithoutItsBleachCountTheSeriesTakesThePageCounts) {
    CNDMultiDimImage* series = AddSeries(L"FRAP Series_00", 50, Recovery);
    // The information is written by hand instead of through Tags::Tag, because the bleach count
    // has to be absent while the pre-bleach count is there.
    series->GetDescription()->SetExperimentInformation(L"FRAP", L"m2", Tags::eSingle);
    Tags::SetCount(series, Tags::kPreBleachFrames, 10);
    Show(series);
    Set(E::eFramesPreBleach, int32_t(7));
    Set(E::eFramesPreBleach + 1, int32_t(3));
    Evaluate();
    // The tagged 10 is not mixed with the page's bleach count: as one of the two is absent, both
    // come from the page, 7 and 3.
    EXPECT_EQ(Settings().preBleachFrames, 7);
    EXPECT_EQ(Settings().bleachFrames, 3);
}

TEST_F(FrapEvaluationTest, TheShownPostBleachImageDecidesHowManySeriesAreEvaluated) {
    // Indexed by the record number of the sub-series, 2 to 6, so places 0 and 1 stay null.
    CNDMultiDimImage* images[7] = {};
    for (DWORD record : {2u, 3u, 4u, 5u, 6u}) {
        images[record] = AddSeries(L"Sub", record == 2 ? 10 : 8, [](uint32_t) { return 500.0; });
        images[record]->GetDescription()->SetExperimentInformation(L"FRAP", L"m3", record);
    }
    // Showing record 6 takes in the post-bleach records 4, 5 and 6, showing 5 takes in two of them
    // and showing 4 just one. The bleach record 3 gets no label in any case.
    const struct {
        DWORD shown;
        std::vector<CString> labels;
        int32_t postBleachSeries;
    } cases[] = {{6, {L"Pre Bleach", L"Post Bleach", L"Post Bleach1", L"Post Bleach3"}, 3},
                 {5, {L"Pre Bleach", L"Post Bleach", L"Post Bleach1"}, 2},
                 {4, {L"Pre Bleach", L"Post Bleach"}, 1}};
    Evaluate();
    for (const auto& c : cases) {
        Show(images[c.shown]);
        // The record number doubles as a value that differs from case to case, so each round
        // triggers a new evaluation.
        Set(E::eComponentExpoTau2, double(c.shown));
        EXPECT_EQ(Step4().GetEvaluatedLabels(), c.labels) << c.shown;
        EXPECT_EQ(Settings().postBleachSeriesCount, c.postBleachSeries) << c.shown;
        // The 10 is the frame count given to record 2. The bleach frames are 0 because no bleach
        // lies inside an evaluated series.
        EXPECT_EQ(Settings().preBleachFrames, 10) << c.shown;
        EXPECT_EQ(Settings().bleachFrames, 0) << c.shown;
    }
}

TEST_F(FrapEvaluationTest, LettingTheOffsetGoRaisesItOnceAndTheScaleFollowsEachMeasurementOnce) {
    CNDMultiDimImage* untagged = AddSeries(L"Other", 4, [](uint32_t) { return 10.0; });
    Show(untagged);
    Evaluate();
    // The third of the consecutive fix flags belongs to the offset.
    Set(E::eComponentExpoFix1ID + 2, true);
    Set(E::eComponentExpoOffset, 10.0);
    EXPECT_DOUBLE_EQ(Get<double>(E::eComponentExpoOffset), 10.0);
    // Going from fixed to free adds 1 to the offset, 10 to 11. The change of another parameter
    // below leaves it at 11, and a second round of fixing and freeing gives 12.
    Set(E::eComponentExpoFix1ID + 2, false);
    EXPECT_DOUBLE_EQ(Get<double>(E::eComponentExpoOffset), 11.0);
    Set(E::eComponentExpoTau2, 1.0);
    EXPECT_DOUBLE_EQ(Get<double>(E::eComponentExpoOffset), 11.0);
    Set(E::eComponentExpoFix1ID + 2, true);
    Set(E::eComponentExpoFix1ID + 2, false);
    EXPECT_DOUBLE_EQ(Get<double>(E::eComponentExpoOffset), 12.0);

    CNDMultiDimImage* series = AddSeries(L"FRAP Series_00", 50, Recovery);
    Tags::Tag(series, L"m4", Tags::eSingle, {10, 2, 38, 0, 0});
    Show(series);
    // Makes the step notice the new measurement, whose scale is then taken over once.
    Set(E::eComponentExpoTau2, 2.0);
    EXPECT_DOUBLE_EQ(Get<SApp_ScaleParams>(E::eScaleParam).m_xHigh, 65535.0);
    SApp_ScaleParams edited = Get<SApp_ScaleParams>(E::eScaleParam);
    edited.m_xHigh = 2000.0;
    // The measurement stays the same, so the edited upper end of 2000 is kept and not set back to
    // 65535.
    Set(E::eScaleParam, edited);
    EXPECT_DOUBLE_EQ(Get<SApp_ScaleParams>(E::eScaleParam).m_xHigh, 2000.0);
}

TEST_F(FrapEvaluationTest, OfflineTheViewerTakesTheRegionsLastDrawn) {
    // Empties the stored regions first, so that region 4 is the one the viewer can get.
    Record().savedRois->DeleteAll();
    auto drawn = roi_testing::PolygonROI(roi_testing::Square(1, 1, 3, 3));
    drawn->SetNumber(4, true);
    Record().savedRois->AddTail(drawn.release());
    Evaluate(true);
    EXPECT_EQ(scanner->selectionClears, 1);
    EXPECT_EQ(scanner->shownRegions, std::vector<LONG>{4});
    EXPECT_EQ(Step4().GetROISet().GetROIContainer().GetROICount(), 1);
}

TEST_F(FrapEvaluationTest, SeparatingTheBleachChannelsKeepsTheFirstChannelInThePlaceOfTheSeries) {
    auto& scanning = *dynamic_cast<CApp_WizSubValidator_FRAP_ScanBleach*>(
        validator->GetStepValidator(validator->GetStepNumber(2)));
    CNDMultiDimImage* single = AddSeries(L"Series", 3, [](uint32_t) { return 100.0; });
    // The function takes the pointer by reference and may replace it. With a single channel it
    // returns false and leaves the pointer and the image list as they were.
    CNDMultiDimImage* kept = single;
    EXPECT_FALSE(scanning.SeparateBleachChannels(kept, L"Series"));
    EXPECT_EQ(kept, single);
    EXPECT_EQ(scanner->images.size(), 1u);

    CNDMultiDimImage* both = AddSeries(
        L"Series", 3, [](uint32_t) { return 100.0; }, 2);
    Show(both);
    CNDMultiDimImage* separated = both;
    ASSERT_TRUE(scanning.SeparateBleachChannels(separated, L"FRAP Pb2 Series"));
    // After the separation the source is no longer in the list, so its old pointer serves for
    // comparison and is not read.
    ASSERT_NE(separated, both);
    EXPECT_EQ(scanner->shownImage, separated);
    EXPECT_EQ(separated->GetName(), L"FRAP Pb2 Series");
    std::pair<uint32_t, uint32_t> channels{};
    ASSERT_TRUE(CImageAnalyser(separated).GetDimensionRange(NDKind::Channel, channels));
    EXPECT_EQ(channels.second, 1u);
    // The single-channel series from the first part and the separated one remain.
    EXPECT_EQ(scanner->images.size(), 2u) << "the two-channel source has left the experiment";
}

} // namespace
