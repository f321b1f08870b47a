// The scanning step on the recording scanner face: which acquisition starts, the automatic move to the
// evaluation at the scan's end, and a step whose acquisition cannot start.

#include "Applications/bleachwizards/FrapMeasurementTags.h"
#include "Applications/bleachwizards/tests/FrapTestSupport.h"

#include <gtest/gtest.h>

namespace {

using E = SFrapParamIds;
using C = SWizardCommonIds;

namespace Tags = FrapMeasurementTags;

class FrapScanBleachTest : public FrapTest {
protected:
    void SetUp() override {
        FrapTest::SetUp();
        series = scanner->AddImage(L"Series");
    }
    // The sub-series images the FRAP job made, tagged with the current measurement.
    void AddSubSeries(std::initializer_list<DWORD> records) {
        const CString id = Get<CString>(E::eCurrentMeasurementID);
        for (DWORD record : records)
            scanner->AddImage(L"Sub")->GetDescription()->SetExperimentInformation(L"FRAP", id, record);
    }
    CNDMultiDimImage* Image(DWORD record) const {
        return scanner->FindExperimentImage(L"FRAP", Get<CString>(E::eCurrentMeasurementID), record);
    }
    static std::optional<int32_t> Count(const CNDMultiDimImage* image, const wchar_t* name) {
        return Tags::GetCount(image, name);
    }
    // With the post-bleach phases extended, unequal later intervals need the FRAP job.
    void ToScanning(std::array<double, 5> intervals, bool extended = false) {
        for (size_t phase = 0; phase < 5; ++phase)
            Set(E::eTFramesPreBleach + phase, intervals[phase]);
        Set(E::ePostBleachExtended, extended);
        Next();
        ASSERT_EQ(Step(), 2u);
        Next();
    }
    void ScanEnds() { SetCommon(C::eScanEndCount, GetCommon<int32_t>(C::eScanEndCount) + 1); }

    CNDMultiDimImage* series = nullptr;
};

TEST_F(FrapScanBleachTest, EqualIntervalsRunTheSeriesScanAndItsEndMovesOnToTheEvaluation) {
    ToScanning({0.5, 0.5, 0.5, 0.5, 0.5});
    ASSERT_EQ(Step(), 3u);
    scanner->roiMarks.clear();
    EXPECT_EQ(scanner->starts, std::vector<std::string>{"series"});
    EXPECT_FALSE(scanner->timingError) << "timing errors are not reported during the run";
    EXPECT_FALSE(GetCommon<bool>(C::eNextAllowed));
    Next();
    EXPECT_EQ(Step(), 3u);
    ScanEnds();
    EXPECT_EQ(Step(), 4u);
    EXPECT_EQ(scanner->direction, 1);
    EXPECT_FALSE(scanner->fastMode);
    // The bleach page's lasers come back while the scan regions are held.
    EXPECT_EQ(scanner->roiMarks, (std::vector<bool>{true, false}));
    EXPECT_TRUE(TakeBoxes().empty());
    // The series is the first image of a new measurement.
    const CString id = Get<CString>(E::eCurrentMeasurementID);
    EXPECT_FALSE(id.IsEmpty());
    const auto tag = Tags::Read(series);
    ASSERT_TRUE(tag.has_value());
    EXPECT_EQ(tag->first, id);
    EXPECT_EQ(tag->second, 1u);
    EXPECT_EQ(series->GetName(), L"FRAP Series_00");
    const auto& frames = Record().frames;
    EXPECT_EQ(Count(series, L"NumPreBleachFrames"), frames[0]);
    EXPECT_EQ(Count(series, L"NumBleachFrames"), frames[1]);
    EXPECT_EQ(Count(series, L"NumPostBleachFrames"), frames[2]);
    EXPECT_FALSE(Count(series, L"NoBleachChannelsIncluded").has_value());
}

TEST_F(FrapScanBleachTest, AnImageNotCalledSeriesKeepsItsNameAsTheBase) {
    series->SetNameAndComment(L"Cells", CString());
    ToScanning({0.5, 0.5, 0.5, 0.5, 0.5});
    ScanEnds();
    EXPECT_EQ(series->GetName(), L"Cells_00");
}

TEST_F(FrapScanBleachTest, SeparateSeriesTakeTheirCountsUntilTheFirstMissingImage) {
    Set(E::eFramesPreBleach + 3, int32_t(6));
    Set(E::eFramesPreBleach + 4, int32_t(7));
    ToScanning({0.5, 1.0, 1.5, 2.0, 2.5}, true);
    ASSERT_EQ(Step(), 3u);
    AddSubSeries({2, 3, 5});
    ScanEnds();
    ASSERT_EQ(Step(), 4u);
    EXPECT_EQ(Count(Image(2), L"NumPreBleachFrames"), Record().frames[0]);
    EXPECT_EQ(Count(Image(3), L"NumBleachFrames"), Record().frames[1]);
    EXPECT_FALSE(Count(Image(5), L"NumPost2BleachFrames").has_value());
}

TEST_F(FrapScanBleachTest, ACombinedSeriesTagsItsThirdPostBleachImageOnItsOwn) {
    Set(E::eFramesPreBleach + 4, int32_t(7));
    ToScanning({1.0, 1.0, 1.0, 2.5, 3.5}, true);
    ASSERT_EQ(Step(), 3u);
    AddSubSeries({1, 6});
    ScanEnds();
    ASSERT_EQ(Step(), 4u);
    EXPECT_EQ(Count(Image(1), L"NumPostBleachFrames"), Record().frames[2]);
    EXPECT_EQ(Count(Image(1), L"NoBleachChannelsIncluded"), 0);
    EXPECT_EQ(Count(Image(6), L"NumPost3BleachFrames"), 7);
}

TEST_F(FrapScanBleachTest, EachRunIsANewMeasurement) {
    ToScanning({0.5, 0.5, 0.5, 0.5, 0.5});
    ScanEnds();
    const CString first = Get<CString>(E::eCurrentMeasurementID);
    Next();
    ASSERT_EQ(Step(), 1u);
    ToScanning({0.5, 0.5, 0.5, 0.5, 0.5});
    ScanEnds();
    const CString second = Get<CString>(E::eCurrentMeasurementID);
    EXPECT_NE(second, first);
    EXPECT_EQ(Tags::Read(series)->first, second);
}

TEST_F(FrapScanBleachTest, UnequalIntervalsStartTheFrapJobOfTheRecord) {
    ToScanning({1.0, 1.0, 1.0, 2.5, 2.5}, true);
    ASSERT_EQ(Step(), 3u);
    EXPECT_EQ(scanner->starts, std::vector<std::string>{"job 7"});
    ScanEnds();
    EXPECT_EQ(Step(), 4u);
}

TEST_F(FrapScanBleachTest, ASeriesScanThatCannotStartKeepsTheBleachPage) {
    scanner->seriesScanPossible = false;
    ToScanning({0.5, 0.5, 0.5, 0.5, 0.5});
    EXPECT_EQ(Step(), 2u);
    EXPECT_TRUE(scanner->starts.empty());
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{Warning(L"__FRAP_Error_ScanNotStarted")});
}

// Restart is greyed from the series' start to its end, as the other scan commands are; the evaluation
// it brings has Restart again.
TEST_F(FrapScanBleachTest, RestartIsGreyedWhileTheSeriesRuns) {
    ToScanning({0.5, 0.5, 0.5, 0.5, 0.5});
    ASSERT_EQ(Step(), 3u);
    EXPECT_EQ(GetCommon<CString>(C::eBackText), L"Restart");
    EXPECT_FALSE(GetCommon<bool>(C::eBackAllowed));
    ScanEnds();
    ASSERT_EQ(Step(), 4u);
    EXPECT_TRUE(GetCommon<bool>(C::eBackAllowed));
}

TEST_F(FrapScanBleachTest, AJobThatHasGoneStartsNothingAndBackIsFree) {
    scanner->jobHandle = 0;
    ToScanning({1.0, 1.0, 1.0, 2.5, 2.5}, true);
    ASSERT_EQ(Step(), 3u);
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{Warning(L"__FRAP_Error_ScanNotStarted")});
    EXPECT_TRUE(GetCommon<bool>(C::eBackAllowed));
    // No scan end will come: the wizard neither waits nor moves on by itself.
    ScanEnds();
    EXPECT_EQ(Step(), 3u);
    scanner->scanRunning = false;
    scanner->stops.clear();
    Back();
    EXPECT_EQ(Step(), 1u);
}

// Back written into the wizard's command otherwise than by its greyed button still stops the series.
TEST_F(FrapScanBleachTest, BackDuringTheScanStopsIt) {
    ToScanning({0.5, 0.5, 0.5, 0.5, 0.5});
    ASSERT_EQ(Step(), 3u);
    scanner->scanRunning = true;
    scanner->stops.clear();
    const int quantificationEnds = scanner->quantificationEnds;
    Back();
    EXPECT_EQ(Step(), 1u);
    // The set-up shows the live image without a quantification.
    EXPECT_EQ(scanner->quantificationEnds, quantificationEnds + 1);
    ASSERT_FALSE(scanner->stops.empty());
    EXPECT_EQ(scanner->stops.front(), 0);
}

} // namespace
