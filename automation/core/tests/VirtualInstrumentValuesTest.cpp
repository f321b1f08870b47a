/*
 * Exercises the setters and getters of a settings record that is filled by hand, with no
 * instrument behind it. Channels and filter wheels have to be added first: writes to one the
 * record does not hold are dropped without a change flag. The tests read a value back and then
 * look at the flag of its category, because the flag is what a setter leaves behind besides the
 * value.
 */
#include "automation/core/VirtualScannerSettings.h"

#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

namespace {

using Settings = CVirtualScannerSettings;

class VirtualInstrumentValuesTest : public platform::testing::HermeticTest {
protected:
    void TearDown() override {
        // The record is reference counted: this gives back the reference held since construction,
        // and the record must not be used afterwards.
        record->Release();
        HermeticTest::TearDown();
    }
    Settings* record = new Settings(1);
};

TEST_F(VirtualInstrumentValuesTest, OnlyAChannelTheRecordHoldsIsReadOrWritten) {
    record->SetDetectorGain(3, 100);
    EXPECT_EQ(record->GetDetectorGain(3), 0);
    EXPECT_FALSE(record->IsChanged());
    // The -1.0 presets show whether a failed read touches its output arguments; it must leave them
    // alone.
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

TEST_F(VirtualInstrumentValuesTest, DetectorAndPhaseWritesRaiseTheirFlagsEvenUnchanged) {
    record->AddChannel(1);
    record->AddChannel(1);
    // Nothing has given the channel another offset before this write of 0, yet the detector flag
    // must rise: the setter does not filter out equal values.
    record->SetDetectorOffset(1, 0);
    EXPECT_TRUE(record->IsCategoryChanged(Settings::eDetectors));
    record->SetPhase(0);
    EXPECT_TRUE(record->IsCategoryChanged(Settings::ePhase));
    record->SetPhase(12);
    EXPECT_EQ(record->GetPhase(), 12);
}

TEST_F(VirtualInstrumentValuesTest, ASpectrumPositionStartsTheSpectrumModeAndASlotEndsIt) {
    EXPECT_FALSE(record->HasFilter(20));
    EXPECT_EQ(record->GetFilterName(20), L"");
    // No wheel of kind 20 exists yet, so this write is dropped without a flag.
    record->SetFilterSpectrum(20, 450);
    EXPECT_FALSE(record->HasFilter(20));
    EXPECT_FALSE(record->IsChanged());

    SWheel wheel;
    wheel.Kind = 20;
    wheel.SlotNames = {L"Empty (slot 1)", L"LP 610", L"BP 500"};
    record->AddFilterWheel(wheel);
    record->SetFilterSpectrum(20, 450);
    EXPECT_TRUE(record->IsFilterSpectrumMode(20));
    // Slots count from 0, so position 2 is the third name, "BP 500". Choosing a slot ends the
    // spectrum mode but keeps the stored 450.
    record->SetFilterPosition(20, 2);
    EXPECT_FALSE(record->IsFilterSpectrumMode(20));
    EXPECT_EQ(record->GetFilterName(20), L"BP 500");
    EXPECT_EQ(record->GetFilterSpectrum(20), 450);
    EXPECT_TRUE(record->IsCategoryChanged(Settings::eFilterWheels));
}

TEST_F(VirtualInstrumentValuesTest, ByNameOnlyAnotherSlotsExactNameMovesTheWheel) {
    SWheel wheel;
    wheel.Kind = 20;
    wheel.Position = 1;
    wheel.SlotNames = {L"Empty (slot 1)", L"LP 610", L"BP 500"};
    record->AddFilterWheel(wheel);
    // The current name, one differing in case only, an unknown one.
    for (const wchar_t* unchanged : {L"LP 610", L"lp 610", L"SP 400"}) {
        record->SetFilterByName(20, unchanged);
        EXPECT_EQ(record->GetFilterPosition(20), 1);
        EXPECT_FALSE(record->IsChanged());
    }
    record->SetFilterByName(20, L"BP 500");
    EXPECT_EQ(record->GetFilterPosition(20), 2);
    EXPECT_TRUE(record->IsCategoryChanged(Settings::eFilterWheels));
    // A slot out of range has no name.
    record->SetFilterPosition(20, 7);
    // The wheel has slots 0 to 2. Asking for the name while the position is 7 gives an empty
    // string, not a failure.
    EXPECT_EQ(record->GetFilterName(20), L"");
}

} // namespace
