/*
 * Tests a multi-axis stage controller against a peer that plays one axis per channel, records the
 * commands it gets, such as "#1?Z" with the channel after the number sign, and answers with its
 * own positions and queued statuses. Axes are child devices with their own settings and must be
 * added before Initialize, which checks them and sets their speeds. Waiting goes through a
 * recording clock, so polls and timeouts are checked as counts of pauses of a given length. The
 * fixture's Initialize drops the start-up commands and pauses, so later checks see just the action
 * under test.
 */
#include "drivers/peripherals/DrvLNStageController.h"

#include "drivers/peripherals/tests/FramedStagePeer.h"
#include "drivers/peripherals/tests/SerialStageFixture.h"
#include "platform/com/testing/Automation.h"

#include <gmock/gmock.h>

#include <limits>

namespace peripherals::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The travel of one motor turn. A turn has 5000 device units, so one unit is 0.001 * 0.0002 =
// 2e-07.
constexpr double kPitch = 0.001;

class LNStageTest : public SerialStageTest {
protected:
    void SetUp() override {
        SerialStageTest::SetUp();
        stage = AddStage<CDrvLNStageController>();
    }
    CDrvAxis& AddAxis(LONG type, LONG channel, bool active = true, double pitch = kPitch) {
        auto* axis = Add<CDrvAxis>(stage);
        SAxisSettings settings;
        settings.Type = type;
        settings.Active = active;
        settings.ThreadPitch = pitch;
        settings.SpeedMin = 0.001;
        settings.SpeedMax = 0.01;
        settings.PosDevMin = -100 * channel;
        settings.PosDevMax = 100 * channel;
        axis->SetAxisSettings(settings);
        axis->SetChannel(channel);
        return *axis;
    }
    void AddXYZ() {
        AddAxis(kStageAxisX, 1);
        AddAxis(kStageAxisY, 2);
        AddAxis(kStageAxisZ, 3);
    }
    void Initialize() {
        stage->Initialize();
        controller.ClearCommands();
        clock->Clear();
    }

    FramedStagePeer controller{peer};
    CDrvLNStageController* stage = nullptr;
};

TEST_F(LNStageTest, InitialisationChecksEveryActiveAxisAndSetsItsSpeed) {
    AddXYZ();
    AddAxis(4, 4, false);
    // Status H makes the stage start a reference run on this axis with HRF. M then means it is
    // still moving, and the plain status ends the wait after one pause of 1000. The speed is set
    // after the run.
    controller.QueueStatus(2, {"#2H"});
    controller.QueueStatus(2, {"#2M", "#2"});
    stage->Initialize();
    EXPECT_THAT(controller.Commands(),
                ElementsAre("#1?Z", "#1!O5", "#2?Z", "#2!HRF", "#2?Z", "#2!O5", "#3?Z", "#3!O5"));
    // Two status polls after the reference run began.
    EXPECT_THAT(clock->Pauses(), ElementsAre(1000));
    EXPECT_EQ(stage->GetName(), CString(L"L&N Stage(XYZ)"));
    EXPECT_TRUE(stage->HasZAxis());
    EXPECT_EQ(Property(*stage, u"ActiveAxes").lVal, 3);
    EXPECT_DOUBLE_EQ(stage->GetSpeed(kStageAxisY), 0.005);
    EXPECT_DOUBLE_EQ(stage->GetStepSize(kStageAxisY), kPitch * 0.0002);
    SAxisSettings saved;
    stage->GetProperties(kStageAxisY, &saved);
    EXPECT_DOUBLE_EQ(saved.Speed, 0.005);
}

TEST_F(LNStageTest, AnInvalidAxisConfigurationIsRefused) {
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"twelve children",
         [&] {
             for (LONG type = 1; type <= 8; ++type)
                 AddAxis(type, type, false);
             AddXYZ();
             AddAxis(kStageAxisX, 12, false);
         }},
        {"a tenth active axis",
         [&] {
             for (LONG type = 1; type <= 7; ++type)
                 AddAxis(type, type);
             AddXYZ();
         }},
        {"no active axis", [&] { AddAxis(kStageAxisX, 1, false); }},
        {"two axes on one channel",
         [&] {
             AddAxis(kStageAxisX, 1);
             AddAxis(kStageAxisY, 1);
         }},
        {"a status without the channel",
         [&] {
             AddAxis(kStageAxisX, 1);
             controller.QueueStatus(1, {"#7"});
         }},
        {"a pitch of 0", [&] { AddAxis(kStageAxisX, 1, true, 0.0); }},
        {"a pitch that is no number",
         [&] { AddAxis(kStageAxisX, 1, true, std::numeric_limits<double>::quiet_NaN()); }},
    };
    for (const auto& [name, arrange] : cases) {
        container.DeleteAllDevices();
        // SetUp runs by itself once per test, so each case deletes the devices and calls it again.
        // The cases reach the stage through the fixture's member, which now points to the new one.
        SetUp();
        arrange();
        const auto error = ErrorOf([&] { stage->Initialize(); });
        ASSERT_TRUE(error) << name;
        EXPECT_EQ(error->code, E_PHD_STAGE_CONFIGERROR) << name;
        EXPECT_FALSE(stage->IsInitialized()) << name;
        EXPECT_TRUE(stage->HasError()) << name;
    }
}

TEST_F(LNStageTest, MovesSendPositionTextsAndWaitForArrival) {
    AddXYZ();
    Initialize();
    // A position is written as whole fifties and a two-digit rest, with the whole part rounded
    // down: 75 is 1 * 50 + 25, so 1.25, while -75 is -2 * 50 + 25, so -2.25. The replies below are
    // read back the same way.
    for (const LONG target : {75, -75, -100, 0})
        stage->SetPosition(kStageAxisX, target);
    EXPECT_THAT(controller.Commands(), ElementsAre("#1!A", "#1?Z", "#1!GF+00001.25", "#1?P", "#1!A", "#1?Z",
                                                   "#1!GF-00002.25", "#1?P", "#1!A", "#1?Z", "#1!GF-00002.00",
                                                   "#1?P", "#1!A", "#1?Z", "#1!GF+00000.00", "#1?P"));
    EXPECT_EQ(clock->Count(10), 8u);
    EXPECT_TRUE(peer.Received().find("#1?P7=\x10\x03") != std::string::npos);

    for (const auto& [reply, position] : {std::pair{"P+00001.25", 75}, {"P-00002.25", -75}, {"#1", 0}}) {
        controller.SetPositionReply(1, reply);
        EXPECT_EQ(stage->GetPosition(kStageAxisX), position) << reply;
    }
}

TEST_F(LNStageTest, TheArrivalPollsOfOneCallAreSharedByItsAxes) {
    AddXYZ();
    Initialize();
    // The lags add up: 15 + 6 needs 21 polls and the call has 20, so Y runs out although X has
    // arrived. Below, 15 + 5 = 20 just fits.
    controller.Lag(1, 15);
    controller.Lag(2, 6);
    const auto error = ErrorOf([&] { stage->SetPositionXY(10, 20); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_PHD_STAGE_TIMEOUT);
    EXPECT_THAT(error->text, HasSubstr(L"Axis-Y"));
    EXPECT_EQ(clock->Count(500), 20u);
    EXPECT_EQ(controller.Commands().back(), "#2!A");

    // The next call has its own 20.
    clock->Clear();
    controller.Lag(1, 15);
    controller.Lag(2, 5);
    stage->SetPositionXY(10, 20);
    EXPECT_EQ(clock->Count(500), 20u);
}

TEST_F(LNStageTest, AnAxisStillMovingAfterTwentyStatusPollsTimesOut) {
    AddXYZ();
    Initialize();
    // 21 statuses of M outlast the 20 polls allowed, so the axis does not get to report that it
    // has stopped.
    controller.QueueStatus(1, std::vector<std::string>(21, "#1M"));
    const auto error = ErrorOf([&] { stage->SetPosition(kStageAxisX, 5); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_PHD_STAGE_TIMEOUT);
    EXPECT_EQ(clock->Count(1000), 20u);
}

TEST_F(LNStageTest, SpeedsBecomeTurnsPerSecondAndChooseTheMoveLetter) {
    AddXYZ();
    Initialize();
    // Divided by the pitch these are 5, 1.5 and 1 turns per second. 1.5 is rounded to 2; the speed
    // of 1 goes out with U instead of O, and the move after it uses GS where the moves at 5 turns
    // use GF.
    for (const double speed : {0.005, 0.0015, 0.001})
        stage->SetSpeed(kStageAxisX, speed);
    stage->SetPosition(kStageAxisX, 1);
    EXPECT_THAT(controller.Commands(),
                ElementsAre("#1!O5", "#1!O2", "#1!U1", "#1!A", "#1?Z", "#1!GS+00000.01", "#1?P"));
    EXPECT_EQ(stage->ToDevice(0.001, kStageAxisX), 5000);
    EXPECT_DOUBLE_EQ(stage->ToPhysical(5000, kStageAxisX), 0.001);

    controller.ClearCommands();
    // 1.0 is above the axis maximum of 0.01 and is cut to it, which is 10 turns per second on the
    // three axes.
    stage->SetJoystickSpeed(1.0);
    EXPECT_THAT(controller.Commands(), ElementsAre("#1!O10", "#2!O10", "#3!O10"));
    EXPECT_DOUBLE_EQ(stage->GetJoystickSpeed(), 0.01);
}

TEST_F(LNStageTest, APitchOfMinusOneConvertsToNothing) {
    // Unlike 0 or NaN, a pitch of -1 passes Initialize; both conversions then give 0.
    AddAxis(kStageAxisX, 1, true, -1.0);
    stage->Initialize();
    EXPECT_EQ(stage->ToDevice(0.001, kStageAxisX), 0);
    EXPECT_DOUBLE_EQ(stage->ToPhysical(5000, kStageAxisX), 0.0);
}

TEST_F(LNStageTest, AxisTypesOutsideTheListOrWithoutAChildAreRefusedOneByOne) {
    AddAxis(kStageAxisX, 1);
    AddAxis(kStageAxisY, 2);
    Initialize();
    // 150 is no known axis type, Z is a known one without a child; both get the same error before
    // a command is sent.
    for (const LONG type : {LONG(150), kStageAxisZ}) {
        for (const auto& call : std::vector<std::function<void()>>{
                 [&] { stage->GetPosition(type); }, [&] { stage->SetPosition(type, 1); },
                 [&] { stage->SetSpeed(type, 0.002); }, [&] { stage->SetZero(type); }}) {
            const auto error = ErrorOf(call);
            ASSERT_TRUE(error) << type;
            EXPECT_EQ(error->code, E_PHD_STAGE_AXISNOTVALID) << type;
        }
    }
    EXPECT_EQ(ErrorOf([&] { stage->ToDevice(0.001, 150); })->code, E_PHD_STAGE_AXISNOTVALID);
    EXPECT_THAT(ErrorOf([&] { stage->GetPosition(); })->text, HasSubstr(L"Axis-Z"));
    stage->SelectAxis(150);
    stage->SelectAxis(kStageAxisZ);
    EXPECT_TRUE(controller.Commands().empty());

    // The stage as a whole leaves the missing Z alone.
    LONG x = 0, y = 0, z = 9;
    stage->SetPositionXYZ(10, 20, 30);
    stage->GetPositionXYZ(x, y, z);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(z, 0);
    for (const std::string& command : controller.Commands())
        EXPECT_EQ(command.find("#0"), std::string::npos) << command;
}

TEST_F(LNStageTest, TheJoystickSwitchesOffEveryAxisAndOnTheActiveOnes) {
    AddAxis(kStageAxisX, 1);
    AddAxis(kStageAxisY, 2, false);
    Initialize();
    // Off goes to the inactive axis too, as "#2!L+" shows, while on goes to the active one alone.
    // The state 5 sends nothing but is remembered.
    stage->EnableJoystick(0);
    stage->EnableJoystick(1);
    stage->EnableJoystick(5);
    EXPECT_THAT(controller.Commands(), ElementsAre("#1!L+", "#2!L+", "#1!L-"));
    EXPECT_EQ(stage->GetJoystickState(), 5);
    EXPECT_EQ(PutProperty(*stage, u"Joystick", COleVariant(LONG(2))), S_OK);
    EXPECT_EQ(Property(*stage, u"Joystick").lVal, 2);
    EXPECT_EQ(stage->GetJoystickState(), -1);
    // An axis that exists but is inactive makes SelectAxis throw, whereas a missing one is
    // ignored.
    EXPECT_THROW(stage->SelectAxis(kStageAxisY), CLErrorPtr);
}

TEST_F(LNStageTest, TheZAxisIsTheFocusDrive) {
    AddXYZ();
    Initialize();
    EXPECT_EQ(stage->SetPosition(1000, true, true), 1000);
    controller.SetPosition(3, 5);
    // The move starts from the position the controller reports, 5, not from the 1000 sent before:
    // 5 - 10 = -5.
    EXPECT_EQ(stage->MoveRelative(-10), -5);
    EXPECT_EQ(controller.Position(3), -5);
    EXPECT_EQ(controller.Commands()[2], "#3!GF+00020.00");
    EXPECT_EQ(stage->GetMinPosition(), -300);
    EXPECT_DOUBLE_EQ(stage->GetMaxMicrons(), 300 * kPitch * 0.0002);
    EXPECT_EQ(stage->GetTravelTime(1, 2, 3), 0.5);
}

// Builds a record for loading. Version 0 has no fields of its own after the serial part; version 1
// adds a timeout of 3000, the axis letters used in the name and two zeros, which load as no
// automatic waiting and joystick state 0.
std::vector<BYTE> Version(DWORD version, const std::vector<BYTE>& serialPart) {
    ArchiveBytes fields;
    if (version >= 1)
        fields.Dword(3000).Dword(0).Text(u"XY").Dword(0);
    return SerialRecord(version, serialPart, fields.Get());
}

TEST_F(LNStageTest, EveryRecordVersionLoadsAndTheNextIsRefused) {
    const std::vector<BYTE> serialPart = StoreAs<CDrvV24Device>(*stage);
    for (DWORD version = 0; version <= 1; ++version) {
        CDrvLNStageController loaded;
        Load(loaded, Version(version, serialPart));
        // What version 0 lacks comes from defaults: the axes read as a question mark, the timeout
        // is 10000, automatic waiting is on and the joystick state is 1.
        EXPECT_EQ(loaded.GetName(), CString(version == 1 ? L"L&N Stage(XY)" : L"L&N Stage(?)"));
        EXPECT_EQ(loaded.GetTimeout(), version == 1 ? 3000 : 10000);
        EXPECT_EQ(loaded.GetAutoWait(), version == 0);
        EXPECT_EQ(loaded.GetJoystickState(), version == 1 ? 0 : 1);
    }
    CDrvLNStageController loaded;
    Load(loaded, Version(1, serialPart));
    // The serial part holds the name, which the load has set.
    EXPECT_EQ(Store(loaded), Version(1, StoreAs<CDrvV24Device>(loaded)));
    std::vector<BYTE> newer = Version(1, serialPart);
    newer[0] = 2;
    const auto error = ErrorOf([&] { Load(loaded, newer); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_INVALIDMACHINEDAT);
}

} // namespace
} // namespace peripherals::testing
