/*
 * Runs the channel operations against a tree of test detectors and a virtual settings store.
 * TestSignalModel supplies the mode, the store and a count of GUI updates, and GoVirtual turns it
 * from the units to the store. The tests compare the calls the driver recorded with the record's
 * content, since a change must land on one side only. A missing unit is tried in both modes, a
 * missing record in virtual mode.
 */
#include "automation/support/SignalChannelAccess.h"

#include "automation/core/VirtualScannerSettings.h"
#include "automation/core/VirtualScannerSettingsStore.h"
#include "devices/logical/tests/ProgramTreeFixture.h"
#include "devices/logical/tests/TestDetectors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// The signal model's side: its mode, its store and its GUI updates.
class TestSignalModel : public CSignalChannelAccess {
public:
    bool virtualMode = false;
    CVirtualScannerSettingsStore* store = nullptr;
    int guiUpdates = 0;

protected:
    bool IsVirtualMode() const override { return virtualMode; }
    CVirtualScannerSettingsStore* GetVirtualSettingsStore() const override { return store; }
    void UpdateGUI() override { ++guiUpdates; }
};

class SignalChannelAccessTest : public ProgramTreeFixture {
protected:
    CTestDetectorDriver* DriverOf(CDetectionUnit* unit) {
        // Gives null when the physical device is no test driver; callers use the result unchecked
        // and rely on AddUnit fitting one.
        return dynamic_cast<CTestDetectorDriver*>(unit->GetPhysicalDevice());
    }
    // An initialised unit on the channel whose driver has forgotten what initialising sent.
    CDetectionUnit* ReadyUnit(LONG channel) {
        CDetectionUnit* unit = AddUnit(channel);
        unit->Initialize();
        DriverOf(unit)->m_calls.clear();
        return unit;
    }
    // Virtual mode on the store, with a current record of channel 1 when asked.
    CVirtualScannerSettings* GoVirtual(bool withRecord) {
        model.virtualMode = true;
        model.store = &store;
        if (!withRecord)
            return nullptr;
        auto* record = new CVirtualScannerSettings;
        // One transmission channel (100) and two external ones (1000 and 1002), a mix the tests'
        // trees do not have, so counts show which side answered.
        for (LONG channel : {1, 100, 1000, 1002})
            record->AddChannel(channel);
        // The tests never release the record; the returned pointer is for looking at it while the
        // store keeps it.
        store.SetCurrent(store.Add(record));
        return record;
    }

    // Declared before the model, so it is destroyed after the model that points to it.
    CVirtualScannerSettingsStore store;
    TestSignalModel model;
};

TEST_F(SignalChannelAccessTest, OnTheHardwareTheUnitsAreSwitchedAndSetWithPublishing) {
    CDetectionUnit* unit = ReadyUnit(1);
    EXPECT_TRUE(model.SetDetectionUnitActive(true, 1));
    EXPECT_TRUE(model.IsDetectionUnitActive(1));
    EXPECT_TRUE(model.SetDetectionUnitHighVoltage(200, 1));
    EXPECT_TRUE(model.SetDetectionUnitVideoOffset(20, 1));
    EXPECT_FALSE(model.IsAnyExtendedDynamicActive());
    EXPECT_TRUE(model.SetDetectionUnitActiveExtended(true, 1));
    EXPECT_TRUE(model.IsAnyExtendedDynamicActive());
    // There is one "Activate" only: the unit was already active when the extended call switched it
    // on again, so just the extended dynamics reached the driver.
    EXPECT_EQ(DriverOf(unit)->m_calls, (Calls{"Activate", "HighVoltage 200", "VideoOffset 20", "ExtDyn on"}));
    // One update for each of the two switching calls; high voltage and video offset add none.
    EXPECT_EQ(model.guiUpdates, 2);

    // Errors of the unit pass to the caller.
    unit->DeInitialize();
    EXPECT_EQ(ErrorOf([&] { model.SetDetectionUnitHighVoltage(200, 1); })->code, E_HW_PERFORMACTIONERROR);
}

TEST_F(SignalChannelAccessTest, UnitsOnOneTwoHundredAndThousandOneCountOneTransmissionAndOneExternal) {
    // The units are not initialised: counting and listing need only their channel numbers.
    for (LONG channel : {1, 2, 100, 1001})
        AddUnit(channel);
    EXPECT_EQ(model.GetTransmissionChannelCount(), 1);
    EXPECT_EQ(model.GetExternalChannelCount(), 1);
    // The 99 must vanish, which shows that the list is replaced and not added to.
    std::vector<LONG> channels{99};
    model.GetDetectionUnitChannels(channels);
    EXPECT_EQ(channels, (std::vector<LONG>{1, 2, 100, 1001}));
}

TEST_F(SignalChannelAccessTest, VirtualModeChangesTheRecordAndNeverTheHardware) {
    CDetectionUnit* unit = ReadyUnit(1);
    CVirtualScannerSettings* record = GoVirtual(true);
    EXPECT_TRUE(model.SetDetectionUnitActive(true, 1));
    EXPECT_TRUE(model.SetDetectionUnitHighVoltage(300, 1));
    EXPECT_TRUE(model.SetDetectionUnitVideoOffset(30, 1));
    EXPECT_TRUE(model.SetDetectionUnitActiveExtended(true, 1));

    // The driver saw nothing and the unit is still off, while the record below holds every change.
    EXPECT_TRUE(DriverOf(unit)->m_calls.empty());
    EXPECT_FALSE(unit->IsActive());
    EXPECT_TRUE(record->IsDetectorActive(1));
    EXPECT_TRUE(model.IsDetectionUnitActive(1));
    EXPECT_EQ(record->GetDetectorGain(1), 300);
    EXPECT_EQ(record->GetDetectorOffset(1), 30);
    EXPECT_TRUE(record->IsExtDynActive(1));
    // The tree has only a unit on channel 1, so 1 and 2 can come only from the record's channels
    // 100, 1000 and 1002.
    EXPECT_EQ(model.GetTransmissionChannelCount(), 1);
    EXPECT_EQ(model.GetExternalChannelCount(), 2);
    EXPECT_EQ(model.guiUpdates, 2);
}

TEST_F(SignalChannelAccessTest, VirtualModeWithoutACurrentRecordChangesNothingButUpdatesTheGUI) {
    CDetectionUnit* unit = ReadyUnit(1);
    GoVirtual(false);
    // True although nothing is changed, because the channel has a unit.
    EXPECT_TRUE(model.SetDetectionUnitActive(true, 1));
    EXPECT_EQ(model.guiUpdates, 1);
    EXPECT_TRUE(model.SetDetectionUnitHighVoltage(300, 1));
    // Without a record the readers answer with their type's zero: false here, 0 for the count
    // below.
    EXPECT_FALSE(model.IsDetectionUnitActive(1));
    EXPECT_EQ(model.GetTransmissionChannelCount(), 0);
    EXPECT_TRUE(DriverOf(unit)->m_calls.empty());
    EXPECT_FALSE(unit->IsActive());
}

TEST_F(SignalChannelAccessTest, AChannelWithoutAUnitChangesNothingInEitherMode) {
    CDetectionUnit* unit = ReadyUnit(1);
    // Hardware mode comes first, because GoVirtual is not undone within the test.
    for (bool virtualMode : {false, true}) {
        SCOPED_TRACE(virtualMode ? "virtual" : "hardware");
        CVirtualScannerSettings* record = virtualMode ? GoVirtual(true) : nullptr;
        // Clears any flags left from building the record, so that IsChanged speaks only for the
        // calls below.
        if (record)
            record->ClearChangeFlags();
        // Channel 2 has neither a unit nor an entry in the record, and the failed switch must not
        // update the GUI either.
        EXPECT_FALSE(model.SetDetectionUnitActive(true, 2));
        EXPECT_FALSE(model.SetDetectionUnitActiveExtended(true, 2));
        EXPECT_FALSE(model.SetDetectionUnitHighVoltage(300, 2));
        EXPECT_FALSE(model.SetDetectionUnitVideoOffset(30, 2));
        EXPECT_FALSE(model.IsDetectionUnitActive(2));
        EXPECT_EQ(model.guiUpdates, 0);
        EXPECT_TRUE(DriverOf(unit)->m_calls.empty());
        // In the hardware round there is no record, so this check says something only in the
        // virtual round.
        EXPECT_FALSE(record && record->IsChanged());
    }
}

} // namespace
