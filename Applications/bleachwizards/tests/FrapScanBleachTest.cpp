// The scanning step on the recording scanner face: which acquisition starts, the automatic move to the
// evaluation at the scan's end, and a step whose acquisition cannot start.

#include "Applications/bleachwizards/tests/FrapTestSupport.h"

#include <gtest/gtest.h>

namespace {

using E = SFrapParamIds;
using C = SWizardCommonIds;

class FrapScanBleachTest : public FrapTest {
protected:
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
};

TEST_F(FrapScanBleachTest, EqualIntervalsRunTheSeriesScanAndItsEndMovesOnToTheEvaluation) {
    ToScanning({0.5, 0.5, 0.5, 0.5, 0.5});
    ASSERT_EQ(Step(), 3u);
    EXPECT_EQ(scanner->starts, std::vector<std::string>{"series"});
    EXPECT_FALSE(scanner->timingError) << "timing errors are not reported during the run";
    EXPECT_FALSE(GetCommon<bool>(C::eNextAllowed));
    Next();
    EXPECT_EQ(Step(), 3u);
    ScanEnds();
    EXPECT_EQ(Step(), 4u);
    EXPECT_EQ(scanner->direction, 1);
    EXPECT_FALSE(scanner->fastMode);
    EXPECT_TRUE(TakeBoxes().empty());
    // The series is the first image of a new measurement.
    const CString id = Get<CString>(E::eCurrentMeasurementID);
    EXPECT_FALSE(id.IsEmpty());
    EXPECT_EQ(scanner->tags, std::vector<std::string>{"FRAP " + id.ToUtf8() + " 1"});
}

TEST_F(FrapScanBleachTest, EachRunIsANewMeasurement) {
    ToScanning({0.5, 0.5, 0.5, 0.5, 0.5});
    ScanEnds();
    const CString first = Get<CString>(E::eCurrentMeasurementID);
    Next();
    ASSERT_EQ(Step(), 1u);
    ToScanning({0.5, 0.5, 0.5, 0.5, 0.5});
    ScanEnds();
    ASSERT_EQ(scanner->tags.size(), 2u);
    EXPECT_NE(Get<CString>(E::eCurrentMeasurementID), first);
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
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"__FRAP_Error_ScanNotStarted"});
}

TEST_F(FrapScanBleachTest, AJobThatHasGoneStartsNothingAndBackIsFree) {
    scanner->jobHandle = 0;
    ToScanning({1.0, 1.0, 1.0, 2.5, 2.5}, true);
    ASSERT_EQ(Step(), 3u);
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"__FRAP_Error_ScanNotStarted"});
    // No scan end will come: the wizard neither waits nor moves on by itself.
    ScanEnds();
    EXPECT_EQ(Step(), 3u);
    scanner->scanRunning = false;
    scanner->stops.clear();
    Back();
    EXPECT_EQ(Step(), 1u);
}

TEST_F(FrapScanBleachTest, BackDuringTheScanStopsIt) {
    ToScanning({0.5, 0.5, 0.5, 0.5, 0.5});
    ASSERT_EQ(Step(), 3u);
    scanner->scanRunning = true;
    scanner->stops.clear();
    Back();
    EXPECT_EQ(Step(), 1u);
    ASSERT_FALSE(scanner->stops.empty());
    EXPECT_EQ(scanner->stops.front(), 0);
}

} // namespace
