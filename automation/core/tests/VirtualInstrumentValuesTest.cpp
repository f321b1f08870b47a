#include "automation/core/VirtualScannerSettings.h"

#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

namespace {

using Settings = CVirtualScannerSettings;

class VirtualInstrumentValuesTest : public platform::testing::HermeticTest {
protected:
    void TearDown() override {
        record->Release();
        HermeticTest::TearDown();
    }
    Settings* record = new Settings(1);
};

TEST_F(VirtualInstrumentValuesTest, OnlyAChannelTheRecordHoldsIsReadOrWritten) {
    record->SetDetectorGain(3, 100);
    EXPECT_EQ(record->GetDetectorGain(3), 0);
    EXPECT_FALSE(record->IsChanged());
    double left = -1.0, right = -1.0;
    record->SetSpectralBand(3, 500.0, 550.0);
    EXPECT_FALSE(record->GetSpectralBand(3, left, right));
    EXPECT_EQ(left, -1.0);

    record->AddChannel(3);
    record->SetDetectorGain(3, 100);
    record->SetReferenceCorrection(3, true);
    record->SetSpectralBand(3, 500.0, 550.0);
    EXPECT_EQ(record->GetDetectorGain(3), 100);
    EXPECT_TRUE(record->GetReferenceCorrection(3));
    EXPECT_TRUE(record->GetSpectralBand(3, left, right));
    EXPECT_EQ(right, 550.0);
    EXPECT_TRUE(record->IsCategoryChanged(Settings::eDetectors));
    EXPECT_TRUE(record->IsCategoryChanged(Settings::eMultiBands));
}

TEST_F(VirtualInstrumentValuesTest, AWriteOfTheSameValueRaisesNoFlag) {
    record->AddChannel(1);
    record->AddChannel(1);
    record->SetDetectorOffset(1, 0);
    record->SetPhase(0);
    EXPECT_FALSE(record->IsChanged());
    record->SetPhase(12);
    EXPECT_EQ(record->GetPhase(), 12);
    EXPECT_TRUE(record->IsCategoryChanged(Settings::ePhase));
    EXPECT_FALSE(record->IsCategoryChanged(Settings::eDetectors));
}

TEST_F(VirtualInstrumentValuesTest, ASpectrumPositionForcesTheNextSlotMove) {
    EXPECT_FALSE(record->HasFilter(20));
    EXPECT_EQ(record->GetFilterName(20), L"");
    record->SetSpectrumPosition(20, 450);
    EXPECT_TRUE(record->HasFilter(20));
    EXPECT_TRUE(record->IsForcedMovePending(20));
    record->SetFilterIndex(20, 2);
    EXPECT_FALSE(record->IsForcedMovePending(20));
    record->SetFilterName(20, L"BP 500");
    EXPECT_EQ(record->GetFilterName(20), L"BP 500");
    EXPECT_EQ(record->GetSpectrumPosition(20), 450);
    EXPECT_TRUE(record->IsCategoryChanged(Settings::eFilterWheels));
}

} // namespace
