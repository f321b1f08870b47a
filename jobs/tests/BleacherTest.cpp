/*
 * Tests the bleacher's own run sequence with simulated actuators and steps supplied by the test
 * instead of real ROIs. ExecuteRun is given a permission, a ROI count, an announce switch and a
 * step; the steps move actuators, request a stop or throw, and the published messages show in
 * which order the run reacted. Other tests cover the waiter, the singleton's lifetime, the
 * settings mask and the saving of the bleach file. Since the bleacher is a singleton, it is
 * released after each test so that no actuators or flags carry over.
 */
#include "jobs/Bleacher.h"

#include "automation/core/ScannerSetting.h"
#include "automation/support/tests/BleachTestTree.h"
#include "automation/support/tests/WaitInThread.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "platform/com/OleVariant.h"
#include "platform/testing/FileText.h"
#include "scanning/configurators/BleachConfigurator.h"

#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;

class BleacherTest : public BleachTestTree {
protected:
    void TearDown() override {
        // Released before the base class takes down the tree, because an attached bleacher holds
        // references to the actuators.
        CBleacher::ReleaseInstance();
        BleachTestTree::TearDown();
    }

    // The actuators must exist before Initialize, which attaches the bleacher to them and takes a
    // reference to each.
    CBleacher& AttachedBleacher() {
        AddActuators({1, 2, 3});
        CBleacher& bleacher = *CBleacher::GetInstance();
        bleacher.Initialize();
        return bleacher;
    }

    // Two bleach ROIs of 1 ms and 2 ms; the step of each records itself, then holds its bleach time.
    // A step may first do something of the test's.
    std::function<void(int32_t)> TwoRois(CBleacher& bleacher, std::function<void(int32_t)> before = {}) {
        // The returned step captures the fixture and the bleacher by reference, so it may be used
        // only within the test. It notes whether the bleaching state was set at that moment:
        // \"Bleach 0 active\" for the first ROI of a started run.
        return [this, &bleacher, before](int32_t index) {
            steps.push_back("Bleach " + std::to_string(index) + (bleacher.IsBleaching() ? " active" : ""));
            // Runs before the wait, so an abort or an exception from the test takes effect while
            // this ROI is still in progress.
            if (before)
                before(index);
            bleacher.GetWaiter().Set(index + 1, eMillisecond);
            bleacher.GetWaiter().Wait();
        };
    }

    // The actuators were moved during the run and are back at their positions afterwards.
    void ExpectRestored() {
        // The expected starting positions are 1000 plus the axis number, for example 1003 for Z.
        for (LONG axis : {1, 2, 3})
            EXPECT_EQ(actuators[axis]->GetPosition(), 1000 + axis) << axis;
    }

    Calls steps;
};

TEST_F(BleacherTest, StateMessagesCarryTheirValueAndKeepNoReference) {
    BleachMessages messages;
    // Not initialised on purpose: publishing a state works without attached actuators.
    CBleacher& bleacher = *CBleacher::GetInstance();
    bleacher.PublishState();
    bleacher.PublishRoiState(7);
    bleacher.PublishRoiState(-1);
    EXPECT_EQ(messages.Received(), (Calls{"State false", "Roi 7", "Roi -1"}));
    // Once delivered, a message must not be held by the publisher any longer.
    EXPECT_TRUE(messages.HoldsTheOnlyReferences());
    EXPECT_FALSE(bleacher.IsBleaching());
}

TEST_F(BleacherTest, AbortSetsTheFlagAndEndsAWaitAtOnce) {
    CBleacher& bleacher = AttachedBleacher();
    BleachMessages messages;
    // Ten minutes is far longer than the 100 ms allowed below, so the wait cannot have run out by
    // itself.
    bleacher.GetWaiter().Set(10, eMinute);
    std::future<bool> waited = StartWait(bleacher.GetWaiter());
    const auto aborted = std::chrono::steady_clock::now();
    bleacher.Abort();
    EXPECT_LT(EndedAfter(waited, aborted), std::chrono::milliseconds(100));
    EXPECT_TRUE(bleacher.IsStopRequested());
    EXPECT_FALSE(bleacher.IsBleaching());
    // Without a run there is no state to end, so the abort sets its flag and publishes nothing.
    EXPECT_TRUE(messages.Received().empty());
}

TEST_F(BleacherTest, ANewBleacherAfterTheReleaseHasNoActuators) {
    CBleacher& bleacher = AttachedBleacher();
    // A second Initialize must not take a second reference; the counts below stay at 1.
    bleacher.Initialize();
    for (LONG axis : {1, 2, 3})
        EXPECT_EQ(RefCount(actuators[axis]), 1) << axis;
    EXPECT_TRUE(CBleacher::ReleaseInstance());
    // Releasing when there is no instance left also answers true, so TearDown may release once
    // more without harm.
    EXPECT_TRUE(CBleacher::ReleaseInstance());
    for (LONG axis : {1, 2, 3})
        EXPECT_EQ(RefCount(actuators[axis]), 0) << axis;
    CBleacher& fresh = *CBleacher::GetInstance();
    EXPECT_EQ(fresh.GetActuators().GetX(), nullptr);
    EXPECT_EQ(fresh.GetActuators().GetZ(), nullptr);
    EXPECT_EQ(CBleacher::GetInstance(), &fresh);
}

TEST_F(BleacherTest, ARunAnnouncesItselfAndRestoresTheActuators) {
    CBleacher& bleacher = AttachedBleacher();
    for (const bool announce : {false, true}) {
        BleachMessages messages;
        steps.clear();
        activations.clear();
        // A stop request left over from before the run must not end it: ExecuteRun clears the flag
        // at its start, and both ROIs are still bleached.
        bleacher.Abort();
        EXPECT_TRUE(bleacher.ExecuteRun(true, 2, announce, TwoRois(bleacher, [&](int32_t index) {
                                            // Only X and Z are moved, yet three positions are
                                            // published at the end, because the restore covers Y
                                            // as well. The moves of the steps themselves do not
                                            // appear among the messages.
                                            actuators[1]->SetPosition(100 + index, false);
                                            actuators[3]->SetPosition(300 + index, false);
                                        })));
        EXPECT_EQ(steps, (Calls{"Bleach 0 active", "Bleach 1 active"}));
        EXPECT_EQ(activations, (Calls{"Activate 1", "Activate 2", "Activate 3"}));
        const Calls plain{"State true", "Position", "Position", "Position", "State false"};
        // The announcement adds one message per ROI ahead of the restore; the rest of the sequence
        // is the same.
        const Calls announced{"State true", "Roi 0",    "Roi 1",      "Position",
                              "Position",   "Position", "State false"};
        EXPECT_EQ(messages.Received(), announce ? announced : plain);
        EXPECT_TRUE(messages.HoldsTheOnlyReferences());
        EXPECT_FALSE(bleacher.IsBleaching());
        ExpectRestored();
    }
}

TEST_F(BleacherTest, AStopSkipsTheRemainingRoisButNotTheEnd) {
    CBleacher& bleacher = AttachedBleacher();
    BleachMessages messages;
    // The stop comes during ROI 0. That step is finished, ROI 1 is neither announced nor bleached,
    // and the run still restores, ends its state and answers true.
    EXPECT_TRUE(bleacher.ExecuteRun(true, 2, true, TwoRois(bleacher, [&](int32_t index) {
                                        actuators[2]->SetPosition(1, false);
                                        if (index == 0)
                                            bleacher.Abort();
                                    })));
    EXPECT_EQ(steps, (Calls{"Bleach 0 active"}));
    EXPECT_EQ(messages.Received(),
              (Calls{"State true", "Roi 0", "Position", "Position", "Position", "State false"}));
    ExpectRestored();
}

TEST_F(BleacherTest, AThrownStepStillRestoresTheActuatorsAndEndsTheState) {
    CBleacher& bleacher = AttachedBleacher();
    // The failing restore has to come second, since it leaves the Z actuator uninitialised for the
    // rest of the test.
    for (const bool restoreFails : {false, true}) {
        BleachMessages messages;
        steps.clear();
        const auto error = ErrorOf([&] {
            bleacher.ExecuteRun(true, 2, false, TwoRois(bleacher, [&](int32_t index) {
                                    actuators[1]->SetPosition(7, false);
                                    if (index == 1) {
                                        if (restoreFails)
                                            actuators[3]->DeInitialize();
                                        throw CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(
                                            E_VAL_OUTOFRANGE, L"Test", 1));
                                    }
                                }));
        });
        ASSERT_TRUE(error) << restoreFails;
        // The caller must see the step's error even when the restore fails too; the second error
        // may not replace the first.
        EXPECT_EQ(error->code, E_VAL_OUTOFRANGE) << restoreFails;
        EXPECT_EQ(steps, (Calls{"Bleach 0 active", "Bleach 1 active"}));
        // X and Y are set back before Z refuses.
        const Calls restored{"State true", "Position", "Position", "Position", "State false"};
        const Calls partly{"State true", "Position", "Position", "State false"};
        EXPECT_EQ(messages.Received(), restoreFails ? partly : restored);
        EXPECT_FALSE(bleacher.IsBleaching());
        // X is back at 1001 in both cases, although the restore could not be completed in the
        // second.
        EXPECT_EQ(actuators[1]->GetPosition(), 1001);
    }
}

TEST_F(BleacherTest, ARunThatMayNotStartPublishesNothingAndClearsTheStop) {
    CBleacher& bleacher = AttachedBleacher();
    BleachMessages messages;
    bleacher.Abort();
    // A refused start answers false before any state, activation or step, but it still uses up the
    // pending stop request.
    EXPECT_FALSE(bleacher.ExecuteRun(false, 2, true, TwoRois(bleacher)));
    EXPECT_FALSE(bleacher.IsStopRequested());
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(messages.Received().empty());
    EXPECT_TRUE(activations.empty());
}

TEST_F(BleacherTest, AFailedPreparationEndsTheStateWithoutARestore) {
    CBleacher& bleacher = AttachedBleacher();
    // Y can no longer be prepared. This happens after the state was announced, so the state must
    // be ended again, but no position is published because the run had not yet come to the point
    // of moving anything.
    actuators[2]->DeInitialize();
    BleachMessages messages;
    const auto error = ErrorOf([&] { bleacher.ExecuteRun(true, 2, false, TwoRois(bleacher)); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_PERFORMACTIONERROR);
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(messages.Received(), (Calls{"State true", "State false"}));
    EXPECT_FALSE(bleacher.IsBleaching());
}

TEST_F(BleacherTest, SettingRecordsPassUntouchedAndTheConfigurationStartsOff) {
    CBleacher& bleacher = *CBleacher::GetInstance();
    EXPECT_FALSE(bleacher.IsBleachEnabled());
    CScannerSetting setting;
    CScannerSettingRecord record;
    record.Set(L"nChannels", COleVariant(LONG(2)), 0, L"", L"channels");
    setting.emplace(record.m_csIdentifier, record);
    // A copy to compare with, as both calls receive the setting by reference and could change it.
    const CScannerSetting before = setting;
    CInstrumentSettingsMask mask;
    mask.Initialize();
    EXPECT_TRUE(bleacher.WriteSetting(setting));
    EXPECT_TRUE(bleacher.ReadSetting(setting, mask));
    ASSERT_EQ(setting.size(), 1u);
    EXPECT_TRUE(setting.begin()->second == before.begin()->second);

    // A bleach applies a point's own shutters and AOTFs only.
    const CInstrumentSettingsMask& bleachMask = bleacher.GetConfigurator().GetBleachMask();
    // Goes through every group of the mask, so a further group that becomes included makes the
    // test fail as well as one of the two being dropped.
    for (const auto& [id, group] : bleachMask.GetGroups())
        EXPECT_EQ(group.IsIncluded(), id == 9000 || id == 14000) << id;
}

TEST_F(BleacherTest, SavingTheBleachFileAnswersTrueOrRaisesTheWriteError) {
    CBleacher& bleacher = *CBleacher::GetInstance();
    const std::filesystem::path path = Root() / "points.xml";
    EXPECT_TRUE(bleacher.SaveBleachFile(CString(path.c_str())));
    const std::string text = platform::testing::ReadFileText(path);
    EXPECT_EQ(text.find("<?xml version=\"1.0\""), 0u);
    // Checks the order of the two comments in the file's head, not just their presence.
    EXPECT_LT(text.find("<!--Quorvel-->"), text.find("<!--Varnok-->"));
    EXPECT_NE(text.find("<BleachPointList"), std::string::npos);
    // No points were loaded, so the list is empty. The opening bracket in the search text keeps it
    // from matching the name of the list element.
    EXPECT_EQ(text.find("<Point"), std::string::npos);

    try {
        // The parent folders do not exist, so the file cannot be created and the save has to raise
        // an error instead of answering false.
        bleacher.SaveBleachFile(CString((Root() / "no" / "such" / "folder.xml").c_str()));
        ADD_FAILURE() << "a file that cannot be written was reported written";
    } catch (const CLErrorPtr& error) {
        EXPECT_EQ(error->GetCode(), E_CANNOTSAVEFILE);
    }
}

} // namespace
