/*
 * Exercises a focus drive on the fixture's stand: limits and conversions, moves, events, polling,
 * error handling and the stored record. Calls go to the drive, and the tests check the stand's
 * command log, the published messages or the returned values. Moves by knob steps run on a
 * separate mover thread and events arrive on another, so tests wait or flush before they compare.
 * The drive caches thresholds and position, and several tests tell a cached answer from a fresh
 * reading.
 */
#include "devices/framework/DeviceClassRegistry.h"
#include "devices/framework/Hardware.h"
#include "devices/framework/PollThread.h"
#include "devices/logical/ZDriveMessages.h"
#include "drivers/stand/core/ZDrivePositionMessage.h"
#include "drivers/stand/tests/PrativFixture.h"
#include "platform/com/testing/Automation.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/gui_queue/WindowMessages.h"
#include "platform/testing/ThreadNames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

namespace {

using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;

class DrvPrativZDriveTest : public PrativFixture {
protected:
    // The drive closes first, because its mover, its events and its poll registration depend on
    // the objects removed after it.
    void TearDown() override {
        zdrive.DeInitialize();
        DeleteHardwareObjects();
        PrativFixture::TearDown();
    }

    // Extra stand elements go in through the parameters. Clearing the log at the end leaves each
    // test with the commands it causes itself.
    void InitializeDrive(const std::string& parameters = "") {
        ConfigureZDrive(parameters);
        zdrive.Initialize();
        ClearLog();
    }
    std::vector<PollDeviceProps> Registrations() const { return GetPollThread()->GetRegistrations(); }
    // Filters the log down to move commands, so that position reads in between do not disturb a
    // comparison.
    std::vector<std::string> Moves() const {
        std::vector<std::string> moves;
        for (const std::string& line : Log())
            if (line.starts_with("z moveTo"))
                moves.push_back(line);
        return moves;
    }
    // Delivers messages while it waits, since a plain sleep would hold up anything the mover sends
    // to this thread. Ten seconds is the limit before the test fails.
    void WaitForMover() {
        ASSERT_TRUE(platform::DeliverMessagesUntil([&] { return !zdrive.IsMoverRunning(); },
                                                   std::chrono::seconds(10)));
    }
};

// Puts a record into one comparable line: the positions, each followed by a blank, then the flags
// without separators. "1000 0 100 900 250 150 1111" holds the maximum, the minimum, the two
// thresholds and the position; the sixth number there equals the position less the lower
// threshold, 250 - 100. Lengths, unit and kind are left out and need their own checks.
std::string Describe(const SZPositionerInfo& info) {
    std::string text;
    for (LONG position : info.positions)
        text += std::to_string(position) + " ";
    for (BYTE flag : info.flags)
        text += std::to_string(flag);
    return text;
}

TEST_F(DrvPrativZDriveTest, InitialiseTakesTheLimitsAndTheStepSizeFromTheStand) {
    InitializeDrive();
    EXPECT_TRUE(zdrive.IsInitialized());
    EXPECT_EQ(zdrive.GetMinPosition(), 0);
    EXPECT_EQ(zdrive.GetMaxPosition(), 1000);
    EXPECT_DOUBLE_EQ(zdrive.GetMinMicrons(), 0.0);
    // Despite the names, these values are metres: 1000 steps of 1e-7 m make 1e-4 m.
    EXPECT_DOUBLE_EQ(zdrive.GetMaxMicrons(), 1e-4);
    EXPECT_DOUBLE_EQ(zdrive.GetStepMicrons(), 1e-7);
    EXPECT_DOUBLE_EQ(zdrive.ControlToMicrons(0, true), zdrive.GetMinMicrons());
    // Two pairs of conversions use different units. MicronsToControl takes metres, so 5e-5 / 1e-7
    // gives 500. MicronsToControlUnits takes micrometres, so 30 / 0.1 gives 300. Mixing them up is
    // wrong by a factor of a million.
    EXPECT_EQ(zdrive.MicronsToControl(5e-5, true), 500);
    EXPECT_EQ(zdrive.MicronsToControlUnits(30), 300);
    EXPECT_EQ(zdrive.ControlUnitsToMicrons(300), 30);
    EXPECT_EQ(zdrive.GetPosition(), 100);
    EXPECT_EQ(GetProperty(Dispatch(zdrive).Get(), u"ControlMode").result.lVal, 0);
    EXPECT_EQ(zdrive.GetDescription(), L"Tovaro ??? ZDrive");
    EXPECT_EQ(zdrive.GetDeviceType(), L"Z-Device");
    EXPECT_EQ(zdrive.GetState(), 52);
}

TEST_F(DrvPrativZDriveTest, TheKnobTableOfAStepOfATenthMicrometre) {
    InitializeDrive();
    // This is a reference to the drive's own table, which is why the change of automatic mode
    // further down is visible without fetching it again.
    const CPanelBoxSelectivityArray& table = *zdrive.GetSelectivityArray();
    std::vector<std::pair<std::wstring, LONG>> entries;
    for (LONG i = 0; i < table.GetSize(); ++i)
        entries.emplace_back(table.GetAt(i).text.GetString(), table.GetAt(i).steps);
    // One step is 0.1 µm and the labels count ten increments to a turn: 10 steps * 0.1 µm * 10 =
    // 10.0 µm per turn. The automatic entry names its mode instead and has a step count of its
    // own.
    EXPECT_EQ(entries, (std::vector<std::pair<std::wstring, LONG>>{{L"1.0\u00B5m per turn", 1},
                                                                   {L"10.0\u00B5m per turn", 10},
                                                                   {L"100.0\u00B5m per turn", 100},
                                                                   {L"1000.0\u00B5m per turn", 1000},
                                                                   {L"others (10.0\u00B5m per turn)", 10},
                                                                   {L"Automatic (S2)", 7}}));
    EXPECT_EQ(table.GetDefaultSteps(), 10);
    // Another mode rewrites the last entry in place, both text and steps, from 7 to 150.
    zdrive.SetAutomaticMode(4);
    EXPECT_EQ(table.GetAt(5).text, L"Automatic (SC)");
    EXPECT_EQ(table.GetAt(5).steps, 150);
}

TEST_F(DrvPrativZDriveTest, AStepSizeWithoutWholeStepsPerMetreLeavesTheKnobTable) {
    // Zero, a negative value, not-a-number and infinity give no usable step count, and neither
    // does 1e-9, although it is positive and finite. Initialize must still succeed for each of
    // them.
    for (const char* scale : {"0", "-0.1", "nan", "inf", "1e-9"}) {
        // A new drive in each pass starts with the single "default" entry, so a table built in an
        // earlier pass cannot influence the result.
        CDrvPrativZDrive drive;
        drive.SetController(&controller);
        ConfigureZDrive(std::string(R"(<converter scale=")") + scale + R"("/>)");
        drive.Initialize();
        EXPECT_EQ(drive.GetSelectivityArray()->GetSize(), 1) << scale;
        EXPECT_EQ(drive.GetSelectivityArray()->GetAt(0).text, L"default") << scale;
        drive.DeInitialize();
        controller.DeInitialize();
    }
}

TEST_F(DrvPrativZDriveTest, SetPositionAcceptsBothLimitsAndMovesNothingBeyond) {
    InitializeDrive();
    // Both ends belong to the range, and the call returns the position it was given.
    EXPECT_EQ(zdrive.SetPosition(0, true, true), 0);
    EXPECT_EQ(zdrive.SetPosition(1000, true, true), 1000);
    EXPECT_EQ(Moves(), (std::vector<std::string>{"z moveTo 0", "z moveTo 1000"}));
    ClearLog();
    for (LONG beyond : {-1, 1001}) {
        const auto error = ErrorOf([&] { zdrive.SetPosition(beyond, true, true); });
        ASSERT_TRUE(error) << beyond;
        EXPECT_EQ(error->code, E_VAL_OUTOFRANGE);
        EXPECT_EQ(error->text, L"Z: Position " + std::to_wstring(beyond) + L" outside 0 to 1000");
    }
    // Not even a read was sent, so the range is checked before the stand is involved.
    EXPECT_EQ(Log(), std::vector<std::string>{});
}

TEST_F(DrvPrativZDriveTest, ACodedDriveOnlyRecordsItsTargets) {
    InitializeDrive("<coded/>");
    EXPECT_EQ(GetProperty(Dispatch(zdrive).Get(), u"ControlMode").result.lVal, 1);
    // The target is returned as if reached, although no move command goes out. MoveRelative
    // likewise returns its step without starting the mover.
    EXPECT_EQ(zdrive.SetPosition(700, true, true), 700);
    EXPECT_EQ(zdrive.MoveRelative(50), 50);
    EXPECT_FALSE(zdrive.IsMoverRunning());
    EXPECT_EQ(Moves(), std::vector<std::string>{});
    // Reading still asks the stand, where the hand left the drive.
    Turn("z", 321);
    EXPECT_EQ(zdrive.GetPosition(), 321);
    // A coded drive has no thresholds for the program.
    EXPECT_FALSE(zdrive.IsUpperThresholdSet());
    // The value -5 marks the variables as untouched. GetThresholds returns true for a coded drive
    // and yet leaves them alone, so its result does not mean that they were filled.
    LONG lower = -5;
    LONG upper = -5;
    EXPECT_TRUE(zdrive.GetThresholds(lower, upper));
    EXPECT_EQ(std::pair(lower, upper), std::pair(LONG(-5), LONG(-5)));
}

TEST_F(DrvPrativZDriveTest, KnobStepsDuringAMoveAddUpWithinTheLimits) {
    InitializeDrive();
    const auto started = std::chrono::steady_clock::now();
    // Each step is added to the last target and limited at once: 100, 400, 800, 1000 (not 1300),
    // 900, 850. Limiting just the final sum, 1150, would end at 1000. The return value is the
    // requested step, even where the limit cuts it short.
    for (LONG step : {300, 400, 500, -100, -50})
        EXPECT_EQ(zdrive.MoveRelative(step), step);
    // Taken after the last step and before waiting, so the measured time includes the mover's
    // whole waiting period.
    const auto lastStep = std::chrono::steady_clock::now();
    WaitForMover();
    const auto ended = std::chrono::steady_clock::now();
    // 100 + 300 + 400 reaches the limit 1000 before the two steps back.
    EXPECT_EQ(zdrive.GetPosition(), 850);
    ASSERT_FALSE(Moves().empty());
    // How many moves the thread combines depends on timing, so the test fixes the last one and not
    // the complete list.
    EXPECT_EQ(Moves().back(), "z moveTo 850");
    // The thread waits 0.21 s for further steps after the last target.
    EXPECT_GE(std::chrono::duration<double>(ended - lastStep).count(), 0.21);
    EXPECT_LT(started, ended);
}

TEST_F(DrvPrativZDriveTest, APositionEventPublishesThePositionInMetres) {
    InitializeDrive();
    // Collects a text for each published message. The position is multiplied by the step size: 250
    // * 1e-7 = 2.5e-05 m.
    PublishedTexts<TM_HW_ZDrivePosition> positions([](const TM_HW_ZDrivePosition& message) {
        char text[80];
        std::snprintf(text, sizeof text, "%.6g m %d %d %d", message.GetPosition(),
                      message.GetReachedPosition(), message.IsReached() ? 1 : 0, message.GetMode());
        return std::string(text);
    });
    PublishedTexts<TM_HW_MicThresholdChanged> thresholds(
        [](const TM_HW_MicThresholdChanged& message) { return Describe(message.info); });
    LONG lower = 0;
    LONG upper = 0;
    // This read fills the cached thresholds that the event below reports. Its commands are then
    // cleared, so that the final check covers the events alone.
    zdrive.GetThresholds(lower, upper);
    ClearLog();
    Raise("z", solvik::kPositioningInterface, 250);
    // The event's own value 120 appears nowhere in the expected record, which shows 250 from the
    // position event before it.
    Raise("z", solvik::kThresholdsInterface, 120);
    // Events are handled on another thread; without this wait the lists could still be empty.
    Flush();
    EXPECT_EQ(positions.Take(), std::vector<std::string>{"2.5e-05 m 250 1 1"});
    // Threshold events report the cached state: the thresholds last read, the position last known.
    EXPECT_EQ(thresholds.Take(), std::vector<std::string>{"1000 0 100 900 250 150 1111"});
    // Handling the events sent no query to the stand.
    EXPECT_EQ(Log(), std::vector<std::string>{});
}

TEST_F(DrvPrativZDriveTest, DeInitializeOnTheGuiThreadDeliversWhatAnEventWaitsFor) {
    // Makes the test thread the GUI thread, the one to which decoupled subscribers have their
    // messages delivered.
    auto queue = std::make_shared<platform::GuiQueue>();
    platform::GuiQueue::SetMain(queue);
    {
        InitializeDrive();
        PublishedTexts<TM_HW_ZDrivePosition> positions(
            [](const TM_HW_ZDrivePosition& message) { return std::to_string(message.GetReachedPosition()); },
            kSubscribeDecoupled);
        Raise("z", solvik::kPositioningInterface, 400);
        // The event thread now waits for this thread to deliver its message.
        ASSERT_TRUE(queue->WaitForMessage(std::chrono::seconds(20)));
        // The event thread waits for this thread while this thread waits for the event thread to
        // end. DeInitialize therefore has to deliver messages during its wait, or both would stand
        // still. Afterwards the thread is gone and the message has arrived.
        zdrive.DeInitialize();
        EXPECT_EQ(platform::testing::ThreadsNamed("ZWideNotify"), 0);
        EXPECT_EQ(positions.Take(), std::vector<std::string>{"400"});
    }
    // The subscription ended with the block above, before the queue is withdrawn.
    platform::GuiQueue::SetMain(nullptr);
}

TEST_F(DrvPrativZDriveTest, TheStateRecordReadsTheStandUnlessCachedValuesAreAsked) {
    InitializeDrive();
    SZPositionerInfo fresh;
    // With false the record is read from the stand. The lengths are the positions in metres: index
    // 2 is 100 * 1e-7 = 1e-5, index 3 is 900 * 1e-7 = 9e-5, and index 0 belongs to the maximum.
    zdrive.GetZWideStatus(fresh, false);
    EXPECT_EQ(Describe(fresh), "1000 0 100 900 100 0 1111");
    EXPECT_DOUBLE_EQ(fresh.lengths[2], 1e-5);
    EXPECT_DOUBLE_EQ(fresh.lengths[3], 9e-5);
    EXPECT_DOUBLE_EQ(fresh.lengths[0], 1e-4);
    EXPECT_EQ(fresh.unit, L"m");
    EXPECT_EQ(fresh.kind, 1);
    LONG lower = 200;
    LONG upper = 800;
    // New thresholds and a turn by hand change the stand, but neither updates the cache: the
    // record below still shows 100 and 900 with position 100.
    EXPECT_TRUE(zdrive.SetThresholds(lower, upper));
    Turn("z", 300);
    SZPositionerInfo cached;
    // A marker that no real length would have. It survives, so the cached path leaves the lengths
    // as the caller passed them.
    cached.lengths[2] = -1.0;
    zdrive.GetZWideStatus(cached, true);
    // The cache holds what the last read found, and the last known position.
    EXPECT_EQ(Describe(cached), "1000 0 100 900 100 0 1111");
    EXPECT_EQ(cached.lengths[2], -1.0);
    Flush();
}

TEST_F(DrvPrativZDriveTest, PollPeriodsRegisterWithThePoller) {
    CComPtr<IDispatch> dispatch = Dispatch(zdrive);
    // The frequency is set before the drive is initialised, because registration takes place
    // there. The unit is 100 ms, so 5 is registered as 500.
    EXPECT_EQ(PutProperty(dispatch.Get(), u"PollPositionFreq", COleVariant(LONG(5))).hr, S_OK);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"PollPositionFreq").result.lVal, 5);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"PollPositionFreq_Unit").result.bstrVal, std::u16string(u"100ms"));
    InitializeDrive();
    std::vector<std::pair<int32_t, int32_t>> registered;
    for (const PollDeviceProps& props : Registrations())
        if (props.device == &zdrive)
            registered.emplace_back(props.context, props.period);
    // The threshold poll's period is 0: it is not registered.
    EXPECT_EQ(registered, (std::vector<std::pair<int32_t, int32_t>>{{0, 500}}));
    // Closing must remove the registration, or the poller would go on calling a closed drive.
    zdrive.DeInitialize();
    EXPECT_TRUE(Registrations().empty());
}

TEST_F(DrvPrativZDriveTest, APollPublishesOnlyChangesAndTheFourthFailureReachesThePoller) {
    InitializeDrive();
    double now = 0.0;
    // The drive reads this variable as its clock, so the test moves time forward by assignment
    // instead of sleeping.
    zdrive.SetClock([&] { return now; });
    PublishedTexts<TM_HW_MicZPosChanged> moved(
        [](const TM_HW_MicZPosChanged& message) { return Describe(message.info); });
    PublishedTexts<TM_HW_MicThresholdChanged> thresholds(
        [](const TM_HW_MicThresholdChanged& message) { return Describe(message.info); });
    // Too early after the drive was made: nothing is read.
    now = 0.1;
    zdrive.Poll(0);
    zdrive.Poll(1);
    EXPECT_EQ(Log(), std::vector<std::string>{});
    now = 1.0;
    // Context 0 polls the position and context 1 the thresholds. Of two polls in a row the first
    // publishes and the second, finding the same values, stays silent.
    zdrive.Poll(0);
    zdrive.Poll(0);
    EXPECT_EQ(moved.Take(), std::vector<std::string>{"1000 0 100 900 100 0 1111"});
    zdrive.Poll(1);
    zdrive.Poll(1);
    EXPECT_EQ(thresholds.Take(), std::vector<std::string>{"1000 0 100 900 100 0 1111"});

    // This failure persists over all four polls that follow.
    Fail("z current", 2, 7, "stand busy", -1);
    // Three failures are swallowed so that a short disturbance does not reach the poller; the
    // fourth is passed on with the model's text.
    for (int failure = 1; failure <= 3; ++failure)
        EXPECT_NO_THROW(zdrive.Poll(0)) << failure;
    EXPECT_EQ(ErrorOf([&] { zdrive.Poll(0); })->text, L"Z\nClass: 2\nCode: 7\nText: stand busy");
    EXPECT_EQ(moved.Take(), std::vector<std::string>{});
}

TEST_F(DrvPrativZDriveTest, LoweringTheFocusAndComingBack) {
    InitializeDrive();
    zdrive.SetPosition(600, true, true);
    // Going down remembers the starting position 600, and the call with false returns to it. The
    // result 1 stands for a completed move, 2 for a drive that was already at its lower limit.
    EXPECT_EQ(zdrive.MoveFocusLowering(true), 1);
    EXPECT_EQ(zdrive.GetPosition(), 0);
    EXPECT_EQ(zdrive.MoveFocusLowering(false), 1);
    EXPECT_EQ(zdrive.GetPosition(), 600);
    // At the lower limit already, the drive does not go below.
    zdrive.SetPosition(0, true, true);
    EXPECT_EQ(zdrive.MoveFocusLowering(true), 2);
}

TEST_F(DrvPrativZDriveTest, InvertingFlipsEveryConversionAndTheLimitsOncePerChange) {
    InitializeDrive();
    // The second identical call must change nothing. If it flipped the sign again, the maximum
    // would be back at 1e-4 instead of -1e-4.
    zdrive.SetDirection(true);
    zdrive.SetDirection(true);
    EXPECT_DOUBLE_EQ(zdrive.GetMaxMicrons(), -1e-4);
    // Inversion affects the metre values, while control positions stay positive: 250 * 1e-7 with
    // the sign reversed, and back again.
    EXPECT_DOUBLE_EQ(zdrive.ControlToMicrons(250, true), -2.5e-5);
    EXPECT_EQ(zdrive.MicronsToControl(-2.5e-5, true), 250);
    zdrive.SetDirection(false);
    EXPECT_DOUBLE_EQ(zdrive.GetMaxMicrons(), 1e-4);
}

TEST_F(DrvPrativZDriveTest, WithoutPositioningOrThresholdsTheDriveIsNotInitialised) {
    // Either interface missing on its own is enough to refuse the drive, and no mover may be left
    // running.
    for (const char* omitted : {R"(<omit interface="256"/>)", R"(<omit interface="272"/>)"}) {
        ConfigureZDrive(omitted);
        EXPECT_EQ(CodeOf([&] { zdrive.Initialize(); }), E_HW_PERFORMACTIONERROR) << omitted;
        EXPECT_FALSE(zdrive.IsInitialized());
        EXPECT_TRUE(zdrive.HasError());
        EXPECT_FALSE(zdrive.IsMoverRunning());
        // The controller closes too, so that the next pass opens the newly written stand.
        controller.DeInitialize();
    }
    // A model error while the drive opens leaves it closed, its subscription ended.
    ConfigureZDrive();
    Fail("z current", 1, 9, "no answer", 1);
    EXPECT_EQ(ErrorOf([&] { zdrive.Initialize(); })->text, L"Z\nClass: 1\nCode: 9\nText: no answer");
    EXPECT_TRUE(zdrive.HasError());
    // The subscription had already been made when the position read failed, so it has to be undone
    // before the error leaves Initialize.
    EXPECT_EQ(Log().back(), "z unsubscribe");
}

TEST_F(DrvPrativZDriveTest, TheAutomationAnswersTheModuleMembersToo) {
    CComPtr<IDispatch> dispatch = Dispatch(zdrive);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"DeviceType").result.bstrVal, std::u16string(u"Z-Device"));
    const auto linked = GetProperty(dispatch.Get(), u"Microscope");
    EXPECT_EQ(linked.hr, S_OK);
    // The property returns the controller's own dispatch object, not a second wrapper around it.
    EXPECT_EQ(linked.result.pdispVal, Dispatch(controller).Get());
    // The maximum can be set without initialising; Initialize later replaces such a value with the
    // stand's limits.
    EXPECT_EQ(PutProperty(dispatch.Get(), u"PositionDevMax", COleVariant(LONG(1234))).hr, S_OK);
    EXPECT_EQ(zdrive.GetMaxPosition(), 1234);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"PositionStepSize_Unit").result.bstrVal, std::u16string(u"m"));
    EXPECT_NE(dynamic_cast<CDrvPrativZDrive*>(CreateDeviceByClassName(L"CDrvPrativZDrive").get()), nullptr);
}

TEST_F(DrvPrativZDriveTest, TheRecordRoundTripsAndVersion0KeepsThePollsOff) {
    // The four values differ from each other, so that fields swapped in the record cannot go
    // unnoticed.
    zdrive.put_PositionDevMax(5000);
    zdrive.put_PositionStepSize(2e-7);
    zdrive.put_PollPositionFreq(3);
    zdrive.put_PollThresholdFreq(4);
    const std::vector<BYTE> bytes = Store(zdrive);
    CDrvPrativZDrive loaded;
    Load(loaded, bytes);
    EXPECT_EQ(Store(loaded), bytes);
    EXPECT_EQ(loaded.GetMaxPosition(), 5000);
    EXPECT_EQ(loaded.GetStepMicrons(), 2e-7);

    // Version 0 is the same without the two periods.
    std::vector<BYTE> version0(bytes.begin(), bytes.end() - 8);
    // The version is in the first byte. The 8 bytes cut from the end are the two poll periods of 4
    // bytes each.
    version0[0] = 0;
    CDrvPrativZDrive old;
    Load(old, version0);
    // Starts at -1, so that reading 0 proves the getter wrote the value.
    LONG period = -1;
    EXPECT_EQ(old.get_PollPositionFreq(&period), S_OK);
    EXPECT_EQ(period, 0);
    EXPECT_EQ(old.get_PollThresholdFreq(&period), S_OK);
    EXPECT_EQ(period, 0);
    EXPECT_EQ(old.GetMaxPosition(), 5000);

    std::vector<BYTE> version2 = bytes;
    // Changing just the version byte of a valid record is enough to have it refused.
    version2[0] = 2;
    EXPECT_EQ(CodeOf([&] { Load(old, version2); }), E_HW_INVALIDMACHINEDAT);
}

} // namespace
