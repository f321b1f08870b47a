/*
 * Checks the detector channels of a record that never captures an instrument, so it holds just the
 * channels a test adds. Switches for other channels are dropped without a flag, and the channel
 * counts are derived from the numbers added.
 */
#include "automation/core/VirtualScannerSettings.h"

#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

namespace {

class VirtualScannerDetectorsTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        record = new CVirtualScannerSettings(3);
    }
    void TearDown() override {
        record->Release();
        HermeticTest::TearDown();
    }

    CVirtualScannerSettings* record = nullptr;
};

TEST_F(VirtualScannerDetectorsTest, ChannelsAreSwitchedOnlyWhenTheRecordHoldsThem) {
    record->AddChannel(1);
    record->SetDetectorActive(2, true);
    record->SetExtDynActive(2, true);
    EXPECT_FALSE(record->IsDetectorActive(2));
    EXPECT_FALSE(record->IsExtDynActive(2));
    EXPECT_FALSE(record->IsChanged());

    // The two switches of a channel are independent: activating the detector leaves the other one
    // off until it is set itself.
    record->SetDetectorActive(1, true);
    EXPECT_TRUE(record->IsDetectorActive(1));
    EXPECT_FALSE(record->IsExtDynActive(1));
    EXPECT_TRUE(record->IsCategoryChanged(CVirtualScannerSettings::eDetectors));
    record->SetExtDynActive(1, true);
    EXPECT_TRUE(record->IsExtDynActive(1));
}

TEST_F(VirtualScannerDetectorsTest, TransmissionAndExternalChannelsAreCounted) {
    EXPECT_EQ(record->GetTransmissionChannelCount(), 0);
    EXPECT_EQ(record->GetExternalChannelCount(), 0);
    // Seven channels are added but only three appear in the two counts, so four of them must fall
    // in neither.
    for (LONG channel : {1, 2, 100, 999, 1000, 1003, 1004})
        record->AddChannel(channel);
    EXPECT_EQ(record->GetTransmissionChannelCount(), 1);
    EXPECT_EQ(record->GetExternalChannelCount(), 2);
}

} // namespace
