/*
 * Checks the questions a record passes on to the instrument, such as which formats and speeds are
 * possible. The record sends its own scan values along with each question, and the recording
 * instrument keeps them in a list for comparison. Without an instrument the answers are zero,
 * false or an empty list.
 */
#include "automation/core/VirtualScannerSettings.h"

#include "automation/core/testing/RecordingVirtualInstrument.h"
#include "foundation/LSubscriptionRouter.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class VirtualScannerQueriesTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        CLSubscriptionRouter::CreateInstance();
        // The instrument is optional so that a test can remove it while the record lives on.
        instrument.emplace();
        instrument->detectors = {SDetectorCondition{.Channel = 1, .Active = 1},
                                 SDetectorCondition{.Channel = 2, .Active = 0},
                                 SDetectorCondition{.Channel = 3, .Active = 1}};
        record = new CVirtualScannerSettings(7);
        record->CaptureFromHardware(true);
    }
    void TearDown() override {
        record->Release();
        instrument.reset();
        CLSubscriptionRouter::DestroyInstance();
        HermeticTest::TearDown();
    }

    std::optional<CRecordingVirtualInstrument> instrument;
    CVirtualScannerSettings* record = nullptr;
};

TEST_F(VirtualScannerQueriesTest, TheDerivedScanQueriesAskWithTheRecordsOwnValues) {
    record->SetFormat(256, 128);
    record->SetScanSpeed(200);
    record->SetScanDirection(2);
    record->SetDetectorActive(2, true);
    // These answers are set up in advance, so the expectations below show that the record hands
    // them on unchanged.
    instrument->maxChannels = 3;
    instrument->formatPossible = false;

    EXPECT_EQ(record->GetMaxChannels(), 3);
    EXPECT_TRUE(record->IsBidirectionalPossible());
    EXPECT_FALSE(record->IsFormatPossible());
    std::vector<std::pair<LONG, LONG>> formats{{1, 1}};
    record->GetPossibleFormats(formats);
    EXPECT_EQ(formats, (std::vector<std::pair<LONG, LONG>>{{256, 128}})) << "the list is emptied first";
    std::vector<LONG> speeds{1};
    record->GetPossibleSpeeds(speeds);
    EXPECT_EQ(speeds, std::vector<LONG>{200});

    // Three detectors are active: 1 and 3 from the captured conditions and 2 switched on above.
    const SVirtualScanValues expected{
        .formatX = 256, .formatY = 128, .speed = 200, .direction = 2, .activeDetectors = 3};
    // Five questions were asked, and each must have reached the instrument exactly once with the
    // same values.
    EXPECT_EQ(instrument->asked, std::vector<SVirtualScanValues>(5, expected));
}

TEST_F(VirtualScannerQueriesTest, WithTheRoiScanOnABidirectionalScanAlsoNeedsTheRoiScanCapability) {
    struct Case {
        bool roiScan;
        bool controllerAllows;
        bool roiScanPossible;
        bool expected;
    };
    // In the first case the ROI scan is off, so its missing capability does not count. In the last
    // the controller refuses, and the ROI scan capability cannot make up for it.
    for (const Case& c : {Case{false, true, false, true}, Case{true, true, false, false},
                          Case{true, true, true, true}, Case{true, false, true, false}}) {
        record->EnableRoiScan(c.roiScan);
        instrument->bidirectionalPossible = c.controllerAllows;
        instrument->roiScanPossible = c.roiScanPossible;
        EXPECT_EQ(record->IsBidirectionalPossible(), c.expected)
            << c.roiScan << c.controllerAllows << c.roiScanPossible;
    }
}

TEST_F(VirtualScannerQueriesTest, WithoutAnInstrumentTheQueriesAnswerNothing) {
    instrument.reset();
    EXPECT_EQ(record->GetMaxChannels(), 0);
    EXPECT_FALSE(record->IsBidirectionalPossible());
    EXPECT_FALSE(record->IsFormatPossible());
    // The list starts filled to show that it is emptied even when nobody is there to fill it.
    std::vector<std::pair<LONG, LONG>> formats{{1, 1}};
    record->GetPossibleFormats(formats);
    EXPECT_TRUE(formats.empty());
}

TEST_F(VirtualScannerQueriesTest, CaptureCopiesTheDetectionListsCountsWhateverChannelsTheRecordHolds) {
    EXPECT_EQ(record->GetTransmissionChannelCount(), 0);
    // The second number is the transmission count and the third the external one. The captured
    // conditions hold only channels 1 to 3, so the new counts cannot have been derived from them.
    instrument->detectorListCounts = {3, 1, 2};
    record->CaptureFromHardware(true);
    EXPECT_EQ(record->GetTransmissionChannelCount(), 1);
    EXPECT_EQ(record->GetExternalChannelCount(), 2);
    EXPECT_FALSE(record->HasChannel(100)) << "the counts come from the list, not from the conditions";
    EXPECT_FALSE(record->IsChanged());
}

} // namespace
