/*
 * Runs the Z drive of an SDK stand against a simulated stand library and checks moves, range
 * checks, published messages, polling and shutdown. The tests choose a stand model and whether it
 * sends events, start the drive, and attach a Received collector before the action whose messages
 * they want. ServerReceived shows what reached the stand, WaitFor what the drive published, and
 * ThreadsNamed which background threads are alive. Those threads run beside the test, so their
 * effects are awaited, except where a call must have ended them before it returns.
 */
#include "devices/logical/ZDriveMessages.h"
#include "drivers/stand/core/ZDrivePositionMessage.h"
#include "drivers/stand/tests/SDKFixture.h"

#include "libs/standlib/Pelmora.h"
#include "platform/com/Bstr.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/ThreadNames.h"

#include <gtest/gtest.h>

namespace {

using platform::testing::ThreadsNamed;

// The kernel keeps 15 characters of "ZWideMovesPanelBox".
constexpr const char* kMoverThread = "ZWideMovesPanel";
constexpr const char* kNotifyThread = "ZWideNotify";

class DrvSDKZDriveTest : public SDKFixture {
protected:
    // The stand and the drive opened; the old firmware of this stand has the mover follow every move.
    void Open(LONG index = kJastrovel, bool events = false) {
        Configure(index, events);
        InitializeZDrive();
    }
    // Builds the predicate that WaitFor applies to the received messages. It compares the reached
    // position in device steps, so a test can wait for one particular target. The position is
    // captured by value and stays valid after this call returns.
    static auto ReachedAt(LONG position) {
        return [position](const TM_HW_ZDrivePosition& message) {
            return message.GetReachedPosition() == position;
        };
    }
};

TEST_F(DrvSDKZDriveTest, KnobStepsWhileTheMoverRunsBecomeOneMovement) {
    Open();
    // A known start at 0 makes the three steps of 10 add up to 30.
    ASSERT_EQ(zdrive->SetPosition(0, true, true), 0);
    Received<TM_HW_ZDrivePosition> positions;
    for (int step = 0; step < 3; ++step)
        EXPECT_EQ(zdrive->MoveRelative(10), 10);
    // MoveRelative returned the distance 10 each time, not the running target 10, 20, 30. The sum
    // shows only in the message and in the command to the stand.
    const auto seen = positions.WaitFor(ReachedAt(30));
    // This must stop the test when nothing came, because back() on an empty list is undefined.
    ASSERT_FALSE(seen.empty());
    const TM_HW_ZDrivePosition& last = seen.back();
    EXPECT_EQ(last.GetReachedPosition(), 30);
    // One device step is 1e-7 in the converted position, so 30 steps give 30e-7.
    EXPECT_DOUBLE_EQ(last.GetPosition(), 30e-7);
    EXPECT_TRUE(last.IsReached());
    EXPECT_EQ(last.GetMode(), 1);
    // The command carries the summed target 30, not a single step of 10.
    EXPECT_EQ(ServerReceived("SetZDrivePos"), "30 2 id 2");
    // The test's clock stands still: the one mover lingers for the next step.
    EXPECT_EQ(ThreadsNamed(kMoverThread), 1);

    // A waiting move ends the lingering mover and drives its own target.
    EXPECT_EQ(zdrive->SetPosition(500, true, true), 500);
    EXPECT_EQ(ServerReceived("SetZDrivePos"), "500 2 id 2");
    EXPECT_FALSE(positions.WaitFor(ReachedAt(500)).empty());
    // The mover ends on its own thread, perhaps shortly after the move has returned, so the count
    // is retried until it drops to 0.
    EXPECT_TRUE(Eventually([] { return ThreadsNamed(kMoverThread) == 0; }));
}

TEST_F(DrvSDKZDriveTest, ADriveThatStopsShortMakesThatItsTarget) {
    Open();
    // The upper end of travel, 25, lies below the target 30. The waiting move returns where the
    // drive stopped, not what was asked for.
    SetFocusTravel(INT32_MIN, 25);
    Received<TM_HW_ZDrivePosition> positions;
    EXPECT_EQ(zdrive->SetPosition(30, true, true), 25);
    EXPECT_FALSE(positions.WaitFor(ReachedAt(25)).empty());
    // The next knob step starts from where the drive is.
    zdrive->MoveRelative(-5);
    // 25 - 5 = 20. Counting from the requested 30 would have given 25 instead.
    EXPECT_FALSE(positions.WaitFor(ReachedAt(20)).empty());
}

TEST_F(DrvSDKZDriveTest, AStandThatFinishesTheMoveWaitsInTheMoveCall) {
    Open(kKolmi2);
    EXPECT_EQ(zdrive->GetDeviceType(), L"Simulated focus Z-Dev");
    EXPECT_EQ(zdrive->GetDescription(), L"Tovaro Kolmi2 (SDK) Z Drive");
    // Position 0 read at the start in absolute mode is left for 2.
    EXPECT_EQ(ServerReceived("SetZDrivePos"), "2 2 id 2");
    EXPECT_EQ(zdrive->GetPosition(), 2);
    SetFocusTravel(INT32_MIN, 700);
    EXPECT_EQ(zdrive->SetPosition(800, true, true), 700);
    EXPECT_EQ(ServerReceived("IsZDriveMoving"), "id 2");
    // On this stand the call itself asks whether the drive still moves, so no mover thread may
    // exist afterwards.
    EXPECT_EQ(ThreadsNamed(kMoverThread), 0);
}

TEST_F(DrvSDKZDriveTest, FailedReadsKeepTheLastPositionUnlessTheTopIsMissing) {
    SetFocusModes(1);
    Open();
    ASSERT_FALSE(zdrive->IsZWideMode());
    zdrive->SetPosition(40, true, true);
    InjectError("GetZDrivePos", 509, 1);
    // The failed read is answered with the last known position, 40, and raises no error.
    EXPECT_EQ(zdrive->GetPosition(), 40);
    SetAnswer("GetZdriveErr", 809);
    // Once GetZdriveErr answers 809 the fallback no longer applies and the same call throws.
    const auto error = ErrorOf([&] { zdrive->GetPosition(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_PHD_TOVARO_UPPERTHRESHOLDISNOTSET);
}

TEST_F(DrvSDKZDriveTest, MovesOutsideTheDeviceRangeAreRefused) {
    Open();
    // 72001 is refused as a position, although twice 72000 is accepted below as a distance.
    const auto error = ErrorOf([&] { zdrive->SetPosition(72001, true, true); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_VAL_OUTOFRANGE);
    // A distance may span the whole range.
    EXPECT_DOUBLE_EQ(zdrive->ControlToMicrons(144000, false), 144000e-7);
    // With true the value counts as a position, so the range check refuses the same number that
    // passed as a distance.
    EXPECT_EQ(ErrorOf([&] { zdrive->ControlToMicrons(144000, true); })->code, E_VAL_OUTOFRANGE);
}

TEST_F(DrvSDKZDriveTest, TheStandsEventsArePublishedByTheNotificationThread) {
    Open(kKolmi2, true);
    EXPECT_TRUE(zdrive->PublishesPositions());
    Received<TM_HW_ZDrivePosition> positions;
    Received<TM_HW_MicThresholdChanged> thresholds;
    Raise(1, 1000);
    const auto seen = positions.WaitFor(ReachedAt(1000));
    ASSERT_FALSE(seen.empty());
    // 1000 steps of 1e-7 each make 1e-4.
    EXPECT_DOUBLE_EQ(seen.back().GetPosition(), 1e-4);
    EXPECT_TRUE(seen.back().IsReached());
    EXPECT_EQ(seen.back().GetMode(), 1);

    // No data and an unknown id publish nothing.
    Raise(2, -9999);
    Raise(4, 7);
    Raise(3, 500);
    // The valid event is raised last, so once its message is here the two before it have been
    // handled. Exactly one message then shows that they published nothing.
    const auto changed = thresholds.WaitFor(
        [](const TM_HW_MicThresholdChanged& message) { return message.info.positions[2] == 500; });
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].info.positions[3], -1);
    EXPECT_EQ(changed[0].info.kind, 1);
    // The knob starts from the position the stand reported.
    zdrive->MoveRelative(10);
    // 1000 + 10 = 1010, although no move of this driver ever went to 1000.
    EXPECT_FALSE(positions.WaitFor(ReachedAt(1010)).empty());
}

TEST_F(DrvSDKZDriveTest, ATurretMoverInvertsThePhysicalScale) {
    Open();
    const double bottom = zdrive->GetMinMicrons();
    const double top = zdrive->GetMaxMicrons();
    ASSERT_GT(top, 0.0);
    controller->put_IsTurretMover(1);
    EXPECT_DOUBLE_EQ(zdrive->GetMinMicrons(), -bottom);
    EXPECT_DOUBLE_EQ(zdrive->GetMaxMicrons(), -top);
    EXPECT_DOUBLE_EQ(zdrive->ControlToMicrons(1000, true), -1e-4);
    // The conversion back must undo the changed sign as well, or a position would not survive the
    // round trip.
    EXPECT_EQ(zdrive->MicronsToControl(-1e-4, true), 1000);
    // The direction is a state and not a toggle: setting it again leaves the inverted scale as it
    // is.
    zdrive->SetDirection(true);
    EXPECT_DOUBLE_EQ(zdrive->GetMinMicrons(), -bottom);
}

TEST_F(DrvSDKZDriveTest, PollPublishesEachChangedPositionOnce) {
    Open();
    Received<TM_HW_MicZPosChanged> polled;
    // -1 means no move in that round. The first poll publishes the start position 2, the second
    // finds it unchanged and stays silent, the third publishes 300.
    for (const LONG target : {LONG(-1), LONG(-1), LONG(300)}) {
        if (target >= 0)
            zdrive->SetPosition(target, true, true);
        // The test's clock does not run by itself and has to be moved on between polls.
        clock.Advance(1.0);
        zdrive->Poll(0);
    }
    const auto messages = polled.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].info.positions[4], 2);
    EXPECT_EQ(messages[1].info.positions[4], 300);
    EXPECT_EQ(messages[1].info.flags[0], 1);
    EXPECT_DOUBLE_EQ(messages[1].info.lengths[4], 300e-7);
}

TEST_F(DrvSDKZDriveTest, PollPeriodsCountInTenthsOfASecond) {
    // 3 in units of 100 ms is a period of 0.3 s; the property holds the count, not the time.
    zdrive->put_PollPositionFreq(3);
    LONG value = 0;
    zdrive->get_PollPositionFreq(&value);
    EXPECT_EQ(value, 3);
    BSTR unit = nullptr;
    zdrive->get_PollPositionFreq_Unit(&unit);
    EXPECT_EQ(platform::BstrToWide(unit), L"100ms");
    // The getter hands the string over to the caller, who has to free it.
    SysFreeString(unit);
}

TEST_F(DrvSDKZDriveTest, DeInitializeLeavesNoThreadAndNoSubscription) {
    Open(kKolmi2, true);
    zdrive->MoveRelative(10);
    // The thread must be seen running first, otherwise the count of 0 after DeInitialize would
    // prove nothing.
    ASSERT_TRUE(Eventually([] { return ThreadsNamed(kNotifyThread) == 1; }));
    // The subscriptions carry the driver: they go also while the stand may not be commanded.
    controller->SetComponentsOffline(true);
    zdrive->DeInitialize();
    EXPECT_FALSE(zdrive->IsInitialized());
    EXPECT_EQ(ThreadsNamed(kNotifyThread), 0);
    EXPECT_EQ(ThreadsNamed(kMoverThread), 0);
    void* hub = nullptr;
    ASSERT_TRUE(controller->GetStandEventHandle(hub));
    int32_t flag = 0;
    // Unsubscribing by hand must fail for the three event ids, which shows that DeInitialize has
    // already removed them.
    for (const int32_t id : {1, 2, 3})
        EXPECT_EQ(PelmoraEvtUnsubscribe(hub, id, &flag), -1) << id;
    EXPECT_EQ(ErrorOf([&] { zdrive->GetPosition(); })->code, E_HW_PERFORMACTIONERROR);
}

TEST_F(DrvSDKZDriveTest, ClosingTheStandEndsTheDriveFirst) {
    Open(kKolmi2, true);
    controller->DeInitialize();
    EXPECT_FALSE(zdrive->IsInitialized());
    EXPECT_EQ(ThreadsNamed(kNotifyThread), 0);
    // Without the stand's handle nothing reaches the stand library.
    EXPECT_EQ(ErrorOf([&] { zdrive->ControlToMicrons(10, true); })->code, E_HW_PERFORMACTIONERROR);
    EXPECT_EQ(ErrorOf([&] { zdrive->MoveRelative(10); })->code, E_HW_PERFORMACTIONERROR);
}

TEST_F(DrvSDKZDriveTest, DeInitializeOnTheGuiThreadDeliversWhatTheThreadsWaitFor) {
    auto queue = std::make_shared<platform::GuiQueue>();
    // Makes this test's thread the GUI thread, whose queue takes the decoupled messages.
    platform::GuiQueue::SetMain(queue);
    {
        Open(kKolmi2, true);
        Received<TM_HW_ZDrivePosition> positions(kSubscribeDecoupled);
        Raise(1, 1000);
        // The notification thread now waits for this thread to deliver its message.
        ASSERT_TRUE(queue->WaitForMessage(std::chrono::seconds(20)));
        // DeInitialize waits for the notification thread, which itself waits for this thread. It
        // must therefore deliver queued messages while waiting, or both would hang.
        zdrive->DeInitialize();
        EXPECT_EQ(ThreadsNamed(kNotifyThread), 0);
        const auto messages = positions.Messages();
        // The message was delivered during the shutdown, neither lost nor doubled.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].GetReachedPosition(), 1000);
    }
    // The queue is local to this test, so it is withdrawn before the next test runs, and only
    // after the collector that uses it is gone.
    platform::GuiQueue::SetMain(nullptr);
}

} // namespace
