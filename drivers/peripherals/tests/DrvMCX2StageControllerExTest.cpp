/*
 * Checks how the extended MCX2 stage driver talks to a simulated controller: which commands it
 * sends, how it waits and how it reads its saved records. The fixture puts a stage on the serial
 * peer, and tests that need axes add them before initialising. Initialize then drops the start-up
 * commands and pauses, so later expectations cover the tested calls alone. Positions passed to the
 * stage are whole hundredths of a micrometre, while the controller's text carries micrometres.
 * Waiting is measured by counting recorded pauses of a given length.
 */
#include "drivers/peripherals/DrvMCX2StageControllerEx.h"

#include "drivers/peripherals/tests/MCX2StagePeer.h"
#include "drivers/peripherals/tests/SerialStageFixture.h"
#include "platform/com/testing/Automation.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace peripherals::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

class MCX2ExStageTest : public SerialStageTest {
protected:
    void SetUp() override {
        SerialStageTest::SetUp();
        stage = AddStage<CDrvMCX2StageControllerEx>();
        // Reads that are meant to time out do so at once.
        Put(u"PosTimeout", COleVariant(LONG(300)));
        Put(u"Timeout", COleVariant(LONG(300)));
    }
    // The settings are in metres and seconds, and the tests rely on the converted values: the
    // pitch of 0.001 is sent as 1.000000, the top speed of 0.01 becomes 10000 micrometres per
    // second and the accuracy of 1e-06 becomes 100 position units.
    void AddAxis(LONG type, LONG channel, bool active = true) {
        auto* axis = Add<CDrvAxis>(stage);
        SAxisSettings settings;
        settings.Type = type;
        settings.Active = active;
        settings.ThreadPitch = 0.001;
        settings.SpeedMin = 0.001;
        settings.SpeedMax = 0.01;
        settings.PositionAccuracy = 1e-06;
        axis->SetAxisSettings(settings);
        axis->SetChannel(channel);
    }
    void AddXY() {
        AddAxis(kStageAxisX, 1);
        AddAxis(kStageAxisY, 2);
    }
    void Initialize() {
        stage->Initialize();
        controller.ClearCommands();
        clock->Clear();
    }
    HRESULT Put(const char16_t* property, const COleVariant& value) {
        return PutProperty(*stage, property, value);
    }
    COleVariant Get(const char16_t* property) { return Property(*stage, property); }
    // The commands between the first one equal to from and the first one equal to to after it.
    std::vector<std::string> Between(const std::string& from, const std::string& to) const {
        // Both ends are kept: the + 1 steps past the closing command, so a range that ends at "rm"
        // includes "rm" itself.
        const std::vector<std::string> commands = controller.CommandsFrom(from);
        return std::vector<std::string>(commands.begin(),
                                        std::find(commands.begin(), commands.end(), to) + 1);
    }

    MCX2StagePeer controller{peer};
    CDrvMCX2StageControllerEx* stage = nullptr;
};

TEST_F(MCX2ExStageTest, InitialisationSetsUpCalibratesAndReturnsTheStage) {
    AddXY();
    // 0.0005 m/s is 500 micrometres per second, half the lower bound, so the 1000 expected below
    // is the raised value and not the one set here.
    ASSERT_EQ(Put(u"Speed", COleVariant(0.0005)), S_OK);
    controller.SetReply("identify", "MCX2 v1");
    stage->Initialize();
    EXPECT_EQ(peer.Received().rfind("0 mode\r", 0), 0u);
    EXPECT_EQ(stage->GetName(), CString(L"MCX2 Stage(XY)"));
    EXPECT_EQ(std::u16string_view(Get(u"VersionInfo").bstrVal), u"MCX2 v1");
    // Before the initialising flag no-wait commands are only written; after it each is checked.
    EXPECT_THAT(Between("3 setdim", "1 1 setaxis"),
                ElementsAre("3 setdim", "-1 getaxis", "ge", "1 1 setunit", "1 2 setunit", "1 3 setunit",
                            "1 0 setunit", "1 1 setaxis"));
    // The driver waits for setpitch to finish, so a status query stands between it and the error
    // query, unlike the setunit commands above.
    EXPECT_THAT(Between("1.0 0 setpitch", "ge"), ElementsAre("1.0 0 setpitch", "st", "ge"));
    EXPECT_THAT(controller.Commands(), Contains("1.000000 1 setpitch"));
    // The travel speed is at least 1 mm/s.
    EXPECT_THAT(controller.Commands(), Contains("1000.000000 setvel"));
    EXPECT_THAT(controller.Commands(), Contains("50000.000 setaccel"));
    // A stage that stood at 0 on a travel from 0 returns to the middle.
    EXPECT_THAT(controller.Commands(), Contains("50000.000000 25000.000000 0 move"));
    EXPECT_THAT(Between("0 0 0 setpos", "rm"), ElementsAre("0 0 0 setpos", "st", "ge", "rm"));
    EXPECT_EQ(controller.Commands().back(), "ge");
    EXPECT_THAT(controller.Commands(), Contains("10000 setjoyspeed"));
    // 5000000 units are 50000 micrometres of Y travel, which is why the return move above goes to
    // 25000.
    EXPECT_EQ(stage->GetPositionMax(kStageAxisY), 5000000);
    // One step is 1/40000 of the thread pitch: 0.001 m times 0.000025 gives 25 nanometres.
    EXPECT_DOUBLE_EQ(stage->GetStepSize(kStageAxisX), 0.001 * 0.000025);
    EXPECT_EQ(stage->GetJoystickState(), 1);
}

TEST_F(MCX2ExStageTest, TooManyActiveAxesFailBeforeOrAfterTheControllerIsAsked) {
    // Five active axes are refused from the settings alone, before a command goes out.
    for (LONG type = 1; type <= 5; ++type)
        AddAxis(type, type);
    auto error = ErrorOf([&] { stage->Initialize(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_PHD_STAGE_CONFIGERROR);
    EXPECT_THAT(controller.Commands(), IsEmpty());

    container.DeleteAllDevices();
    // This is the base SetUp, not the fixture's own, so the new stage does not get the two 300 ms
    // timeouts. The stage pointer has to be set again because the old stage went with the deleted
    // devices.
    SerialStageTest::SetUp();
    stage = AddStage<CDrvMCX2StageControllerEx>();
    for (LONG type = 1; type <= 4; ++type)
        AddAxis(type, type);
    // Four axes get past the check that stopped five, so this time the controller is asked and the
    // failure follows "1 0 setunit".
    controller.SetReply("getaxis", "1 1 1");
    error = ErrorOf([&] { stage->Initialize(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_PHD_STAGE_CONFIGERROR);
    // The last setunit is written without a reply being read, so Initialize can fail before the
    // peer has taken it in. Without this wait the check of the last command could run too early.
    ASSERT_TRUE(peer.WaitForReceived("1 0 setunit "));
    EXPECT_EQ(controller.Commands().back(), "1 0 setunit");
    EXPECT_TRUE(stage->HasError());
}

TEST_F(MCX2ExStageTest, AFirstIdentificationThatTimesOutIsRepeatedAfterAClear) {
    AddXY();
    // The silent first reply makes the read time out. A second clear goes out before the question
    // is repeated, and the answer to the repeat becomes the version text.
    controller.QueueReplies("identify", {MCX2StagePeer::kSilent, "MCX2 second"});
    stage->Initialize();
    EXPECT_THAT(Between("0 mode", "3 setdim"),
                ElementsAre("0 mode", "clear", "identify", "clear", "identify", "ge", "3 setdim"));
    EXPECT_EQ(std::u16string_view(Get(u"VersionInfo").bstrVal), u"MCX2 second");
}

TEST_F(MCX2ExStageTest, AControllerWithoutTheNameIsGivenTimeBeforeEveryRead) {
    AddXY();
    // Each round starts the stage afresh so that identify is asked again. Two reads follow, so the
    // 80 ms pause is counted 2 * 1 = 2 times for the other name and not at all for MCX2.
    for (const auto& [identity, pauses] : {std::pair{"OTHER 1", 1u}, {"MCX2 v1", 0u}}) {
        controller.SetReply("identify", identity);
        Initialize();
        LONG x = 0, y = 0;
        stage->GetPositionXY(x, y);
        stage->GetAcceleration();
        EXPECT_EQ(clock->Count(80), 2 * pauses) << identity;
        stage->DeInitialize();
    }
}

TEST_F(MCX2ExStageTest, OutsideInitialisationANoWaitCommandIsOnlyWritten) {
    AddXY();
    Initialize();
    // The three calls scale differently: the LONG goes out as it is, 1.0 on the X axis gives
    // 10000, which is its SpeedMax of 0.01 m/s in micrometres per second, and 1.0 for all axes
    // gives 1000000, not held to that maximum.
    stage->SetSpeed(LONG(5000));
    stage->SetSpeed(kStageAxisX, 1.0);
    stage->SetSpeedAll(1.0);
    // Nothing is read back, so the peer is waited for.
    ASSERT_TRUE(peer.WaitForReceived("1000000 setvel "));
    EXPECT_THAT(controller.Commands(), ElementsAre("5000 setvel", "10000 setvel", "1000000 setvel"));
}

TEST_F(MCX2ExStageTest, TheReturnTargetsKeepClearOfTheEndsOfTheTravel) {
    // A target of 2500000 is kept, while 500000 and 9950000 lie close to an end of the 10000000
    // travel and give way to the middle. In the last case 3500000 equals 1000000 + 500000 +
    // 2000000, where 2000000 units match a shift of 20000 micrometres.
    EXPECT_EQ(mcx2::ReturnTarget(0, 2500000, 0, 0, 10000000, 0.0), 2500000);
    EXPECT_EQ(mcx2::ReturnTarget(0, 500000, 0, 0, 10000000, 0.0), 5000000);
    EXPECT_EQ(mcx2::ReturnTarget(0, 9950000, 0, 0, 10000000, 0.0), 5000000);
    EXPECT_EQ(mcx2::ReturnTarget(-2000000, 1000000, 500000, 0, 10000000, -20000.0), 3500000);
}

TEST_F(MCX2ExStageTest, AMoveThatStaysBusyGivesUpAndStillSwitchesTheJoystickOn) {
    AddXY();
    Initialize();
    // A limit of 150 ms in pauses of 15 ms gives the 10 pauses counted below.
    ASSERT_EQ(Put(u"PosTimeout", COleVariant(LONG(150))), S_OK);
    controller.SetReply("st", "1");
    const auto error = ErrorOf([&] { stage->SetPositionXY(100, 200); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_PHD_STAGE_TIMEOUT);
    EXPECT_EQ(clock->Count(15), 10u);
    EXPECT_THAT(controller.Commands(), Contains("1 j"));

    // Below one poll's time there is still one poll.
    clock->Clear();
    ASSERT_EQ(Put(u"PosTimeout", COleVariant(LONG(10))), S_OK);
    controller.SetReply("st", "0");
    // The queued busy replies are used before the standing "0", so the move stays busy through its
    // single poll and later status queries find the controller idle.
    controller.QueueReplies("st", {"1", "1"});
    EXPECT_EQ(ErrorOf([&] { stage->SetPositionXY(100, 200); })->code, E_PHD_STAGE_TIMEOUT);
    EXPECT_EQ(clock->Count(15), 1u);
}

TEST_F(MCX2ExStageTest, EveryMovedAxisIsCheckedAgainstTwiceItsAccuracy) {
    AddXY();
    Initialize();
    EXPECT_EQ(stage->ToDevice(1e-06, kStageAxisX), 100);
    controller.QueueReplies("pos", {"1002.00 0.00 0.00"});
    stage->SetPosition(kStageAxisX, 100000);
    // The first queued position answers the read before the move, the second the check after it.
    // 1002.01 micrometres are 100201 units, 201 away from the target and just over twice the
    // accuracy of 100.
    controller.QueueReplies("pos", {"0.00 0.00 0.00", "1002.01 0.00 0.00"});
    const auto error = ErrorOf([&] { stage->SetPosition(kStageAxisX, 100000); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_PHD_STAGE_TIMEOUT);
    EXPECT_THAT(error->text, HasSubstr(L"Axis-X"));
    EXPECT_THAT(controller.CommandsFrom("getlimit"), Contains("-1 getsw"));

    // An XY stage has no Z to check.
    controller.ClearCommands();
    // All three targets are given, so no position is read first and the move leads the list. Z is
    // still sent, as 3.000000, though this stage has no such axis.
    stage->SetPositionXYZ(100, 200, 300);
    EXPECT_EQ(controller.Commands().front(), "1.000000 2.000000 3.000000 move");
    EXPECT_EQ(ErrorOf([&] { stage->GetPosition(kStageAxisZ); })->code, E_PHD_STAGE_AXISNOTVALID);
}

TEST_F(MCX2ExStageTest, ASingleAxisMoveKeepsTheOtherAxesWhereTheyAre) {
    AddXY();
    AddAxis(kStageAxisZ, 3);
    controller.SetReply("getaxis", "1 1 1");
    Initialize();
    controller.SetPosition(0.1, 0.2, 0.3);
    ASSERT_EQ(Put(u"AutoWait", COleVariant(LONG(0))), S_OK);
    // The move command carries all three coordinates, so the position is read first and X and Y
    // are sent back unchanged; 5000 units become 50 micrometres. With AutoWait at 0 no position is
    // read after the move.
    stage->SetPosition(kStageAxisZ, 5000);
    EXPECT_THAT(controller.Commands(),
                ElementsAre("pos", "ge", "0.100000 0.200000 50.000000 move", "st", "ge", "1 j", "st", "ge"));
}

TEST_F(MCX2ExStageTest, TheMoveTimeFollowsTheSpeedAndAcceleration) {
    ASSERT_EQ(Put(u"TestTimeout3", COleVariant(LONG(0))), S_OK);
    LONG from = 0, to = 100000, axis = kStageAxisX;
    // 100000 units are 0.001 m. Speeding up over half the way and braking over the rest at 0.05
    // m/s² takes about 0.283 s, added to a fixed 0.36 s.
    EXPECT_NEAR(stage->GetTravelTime(from, to, axis), 0.36 + 2.0 * std::sqrt(0.001 / 0.05), 1e-12);
    EXPECT_DOUBLE_EQ(stage->GetTravelTime(from, from, axis), 0.36);
    ASSERT_EQ(Put(u"TestTimeout3", COleVariant(LONG(80))), S_OK);
    // TestTimeout3 is in milliseconds and counts three times: 3 * 0.08 s = 0.24 s, even for a move
    // of no length.
    EXPECT_DOUBLE_EQ(stage->GetTravelTime(from, from, axis), 0.36 + 0.24);
}

// Fields pile up from version to version. Version 5 adds none, so it differs from version 4 in its
// number alone, yet it loads differently.
std::vector<BYTE> Version(DWORD version, const std::vector<BYTE>& serialPart) {
    ArchiveBytes fields;
    if (version >= 1)
        fields.Double(3.0).Double(0.02).Dword(4000).Dword(0).Text(u"XY").Dword(0);
    if (version >= 2)
        fields.Dword(1).Dword(2).Dword(3);
    if (version >= 3)
        fields.Double(70000.0);
    if (version >= 4)
        fields.Double(0.05);
    return SerialRecord(version, serialPart, fields.Get());
}

TEST_F(MCX2ExStageTest, EveryRecordVersionLoadsWithItsCorrections) {
    const std::vector<BYTE> serialPart = StoreAs<CDrvV24Device>(*stage);
    for (DWORD version = 0; version <= 5; ++version) {
        CDrvMCX2StageControllerEx loaded;
        Load(loaded, Version(version, serialPart));
        const auto get = [&](const char16_t* name) { return Property(loaded, name); };
        EXPECT_EQ(get(u"PosTimeout").lVal, version >= 1 ? 4000 : 10000) << version;
        EXPECT_EQ(get(u"AutoWait").lVal, version >= 1 ? 0 : 1) << version;
        EXPECT_EQ(get(u"TestTimeout1").lVal, version >= 2 ? 1 : 0) << version;
        // Versions 2 to 4 hold a 3 here that is replaced by 80 on loading. In the same way the
        // 70000 stored by version 3 gives way to 50000 in the next check.
        EXPECT_EQ(get(u"TestTimeout3").lVal, version >= 5 ? 3 : 80) << version;
        EXPECT_DOUBLE_EQ(get(u"Acceleration").dblVal, version >= 4 ? 70000.0 : 50000.0) << version;
        EXPECT_DOUBLE_EQ(get(u"JoystickSpeed").dblVal, version >= 4 ? 0.05 : 0.01) << version;
        EXPECT_EQ(loaded.GetName(), CString(version >= 1 ? L"MCX2 Stage(XY)" : L"MCX2 Stage(?)")) << version;
    }
    CDrvMCX2StageControllerEx loaded;
    Load(loaded, Version(5, serialPart));
    // Storing writes version 5, so that is the record that can come back byte for byte.
    EXPECT_EQ(Store(loaded), Version(5, StoreAs<CDrvV24Device>(loaded)));
    std::vector<BYTE> newer = Version(5, serialPart);
    // The record begins with its version, low byte first, so this turns 5 into 6, one above the
    // newest known.
    newer[0] = 6;
    EXPECT_EQ(ErrorOf([&] { Load(loaded, newer); })->code, E_HW_INVALIDMACHINEDAT);
}

} // namespace
} // namespace peripherals::testing
