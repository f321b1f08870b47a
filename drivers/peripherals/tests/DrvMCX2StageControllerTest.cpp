/*
 * Runs the basic MCX2 stage driver against a simulated controller and compares the exact commands,
 * replies and pauses. After the opening "0 mode", start-up commands are followed by the error
 * query "ge", with the status query "st" before it where the driver waits for completion. Those
 * two replies steer many of the tests: "st" decides whether a wait goes on, "ge" whether a call
 * passes, warns or fails. Initialize drops the start-up traffic so that a test sees just its own.
 * The last test loads the saved record versions.
 */
#include "drivers/peripherals/DrvMCX2StageController.h"

#include "drivers/peripherals/tests/MCX2StagePeer.h"
#include "drivers/peripherals/tests/SerialStageFixture.h"
#include "platform/com/testing/Automation.h"

#include <gmock/gmock.h>

namespace peripherals::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class MCX2StageTest : public SerialStageTest {
protected:
    void SetUp() override {
        SerialStageTest::SetUp();
        // No axes are added for this driver; the travel it works with comes from the controller's
        // getlimit reply.
        stage = AddStage<CDrvMCX2StageController>();
    }
    void Initialize() {
        stage->Initialize();
        controller.ClearCommands();
        clock->Clear();
    }
    COleVariant Get(const char16_t* property) { return Property(*stage, property); }

    MCX2StagePeer controller{peer};
    CDrvMCX2StageController* stage = nullptr;
};

TEST_F(MCX2StageTest, InitialisationRunsItsSequenceAndMovesToTheMiddle) {
    stage->Initialize();
    // The raw text is checked too, because the command list does not show the separators: the
    // first command ends with a carriage return, the following ones with a space.
    EXPECT_EQ(peer.Received().rfind("0 mode\rclear ge 3 setdim ge -1 getaxis ge ", 0), 0u) << peer.Received();
    // The limits are asked for after cal and rm have finished, and the move goes to the middle of
    // them: 50000 of 100000 on X and 25000 of 50000 on Y.
    EXPECT_THAT(controller.Commands(),
                ElementsAreArray(std::vector<std::string>{"0 mode",
                                                          "clear",
                                                          "ge",
                                                          "3 setdim",
                                                          "ge",
                                                          "-1 getaxis",
                                                          "ge",
                                                          "1 1 setunit",
                                                          "ge",
                                                          "1 2 setunit",
                                                          "ge",
                                                          "1 3 setunit",
                                                          "ge",
                                                          "5.000000 1 setrmvel",
                                                          "st",
                                                          "ge",
                                                          "5.000000 1 setcalvel",
                                                          "st",
                                                          "ge",
                                                          "160000.000000 setvel",
                                                          "ge",
                                                          "cal",
                                                          "st",
                                                          "ge",
                                                          "rm",
                                                          "st",
                                                          "ge",
                                                          "1 j",
                                                          "ge",
                                                          "st",
                                                          "ge",
                                                          "getlimit",
                                                          "ge",
                                                          "50000.000000 25000.000000 0 move",
                                                          "st",
                                                          "ge",
                                                          "1 j",
                                                          "ge"}));
    EXPECT_EQ(clock->Count(1000), 1u);
    // "1 j" was sent twice, yet the state stays at -1 because no status reply carried the joystick
    // bit. The next test covers the other case.
    EXPECT_EQ(stage->GetJoystickState(), -1);
    // z starts at 1 so that the 0 expected below proves it was written.
    LONG x = 0, y = 0, z = 1;
    stage->GetMaxPositionXYZ(x, y, z);
    EXPECT_EQ(x, 10000000);
    EXPECT_EQ(y, 5000000);
    EXPECT_EQ(z, 0);
    // The Dev properties are in micrometres, so 10000000 units read as 100000.
    EXPECT_DOUBLE_EQ(Get(u"XPosMaxDev").dblVal, 100000.0);
    EXPECT_DOUBLE_EQ(Get(u"ZPosMinDev").dblVal, 0.0);
    EXPECT_EQ(std::u16string_view(Get(u"VersionInfo").bstrVal), u"MCX2 simulator");
}

TEST_F(MCX2StageTest, AStatusWithTheJoystickBitSwitchesTheJoystickOn) {
    // The first four status queries belong to setrmvel, setcalvel, cal and rm. The fifth is the
    // one made on its own after "1 j", and there the value 2 sets the joystick bit without the
    // busy bit.
    controller.QueueReplies("st", {"0", "0", "0", "0", "2"});
    stage->Initialize();
    EXPECT_EQ(stage->GetJoystickState(), 1);
    EXPECT_THAT(controller.CommandsFrom("getjoysticktype"), ::testing::Contains("1 j"));
}

TEST_F(MCX2StageTest, NothingIsSentWhileNotInitialised) {
    // A move fails before anything is written, while reading the version merely gives an empty
    // text.
    EXPECT_EQ(ErrorOf([&] { stage->SetPositionXY(1, 2); })->code, E_HW_PERFORMACTIONERROR);
    EXPECT_EQ(std::u16string_view(Get(u"VersionInfo").bstrVal), u"");
    EXPECT_THAT(controller.Commands(), IsEmpty());
}

TEST_F(MCX2StageTest, AWaitingCommandPollsTheStatusUntilTheBusyBitClears) {
    Initialize();
    // Bit 1 means busy and bit 2 the joystick. 1 and 3 both keep the wait going, with a 200 ms
    // pause after each, and 2 ends it because the busy bit is clear.
    controller.QueueReplies("st", {"1", "3", "2"});
    stage->SetPositionXYZ(100, 200, 300);
    // The Z target of 300 is not passed on: the third coordinate goes out as a plain 0.
    EXPECT_THAT(controller.Commands(), ElementsAre("1.000000 2.000000 0 move", "st", "st", "st", "ge"));
    EXPECT_THAT(clock->Pauses(), ElementsAre(200, 200));
    EXPECT_NE(peer.Received().find("1.000000 2.000000 0 move st "), std::string::npos);
}

TEST_F(MCX2StageTest, AControllerStuckBusyEndsTheWaitAfterTwoMinutes) {
    Initialize();
    controller.SetReply("st", "1");
    const auto error = ErrorOf([&] { stage->SetPositionXY(1, 2); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_PHD_STAGE_TIMEOUT);
    EXPECT_THAT(error->text, HasSubstr(L"MCX2 Stage Controller"));
    // 600 pauses of 200 ms make the 120 seconds.
    EXPECT_EQ(clock->Count(200), 600u);
}

TEST_F(MCX2StageTest, TheErrorQueryWarnsOrFails) {
    Initialize();
    const size_t before = GeneralMessageCount();
    // Error 5 is a warning: the call returns normally and one message is added.
    controller.QueueReplies("ge", {"5"});
    stage->SetPositionXY(1, 2);
    EXPECT_EQ(GeneralMessageCount(), before + 1);

    // Error 12 makes the call fail. The blank and the carriage return around the number must not
    // get into the text, which is checked for "error 12".
    controller.QueueReplies("ge", {" 12\r"});
    const auto error = ErrorOf([&] { stage->SetPositionXY(1, 2); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_PHD_STAGESTATUSERROR);
    EXPECT_THAT(error->text, HasSubstr(L"MCX2 Stage Controller reported the error 12"));
}

TEST_F(MCX2StageTest, PositionsAreReadInHundredthsOfAMicrometre) {
    Initialize();
    // The value is scaled by 100, half a unit is added and the fraction is cut off towards zero.
    // 12.344 gives 1234.9 and so 1234, while -0.5 gives -49.5 and so -49, not -50. Z is set to 0
    // although it started at 5.
    controller.QueueReplies("pos", {"12.344 -0.5"});
    LONG x = 0, y = 0, z = 5;
    stage->GetPositionXYZ(x, y, z);
    EXPECT_EQ(x, 1234);
    EXPECT_EQ(y, -49);
    EXPECT_EQ(z, 0);
    // One number is too few for X and Y, so the read fails as a communication error.
    controller.QueueReplies("pos", {"12.344"});
    const auto error = ErrorOf([&] { stage->GetPositionXY(x, y); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_V24_COMMUNICATION);
    EXPECT_EQ(stage->ToDevice(0.001, kStageAxisX), 100000);
}

TEST_F(MCX2StageTest, TheJoystickIsSwitchedOnlyToItsTwoStates) {
    Initialize();
    // 2 is neither on nor off, so nothing is sent for it and the list below starts with "0 j".
    stage->EnableJoystick(2);
    stage->EnableJoystick(0);
    // The fraction is cut off, not rounded: 1234.9 goes out as 1234. The speed read back
    // afterwards is 500, not the value just sent.
    stage->SetJoystickSpeed(1234.9);
    EXPECT_THAT(controller.Commands(), ElementsAre("0 j", "ge", "1234 setjoyspeed", "ge"));
    EXPECT_DOUBLE_EQ(stage->GetJoystickSpeed(), 500.0);
}

TEST_F(MCX2StageTest, AnIncompleteLimitReplyFailsTheInitialisation) {
    // The reply stops after the X pair, so the Y limits are missing. The start fails at this
    // point, after cal and rm have already run, and leaves the error flag set.
    controller.SetReply("getlimit", "0.0 100.0\r\n\r\n");
    const auto error = ErrorOf([&] { stage->Initialize(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_V24_COMMUNICATION);
    EXPECT_FALSE(stage->IsInitialized());
    EXPECT_TRUE(stage->HasError());
}

TEST_F(MCX2StageTest, EveryRecordVersionLoadsAndTheNextIsRefused) {
    const std::vector<BYTE> serialPart = StoreAs<CDrvV24Device>(*stage);
    // Version 0 has no fields of its own after the serial part, so loading it must leave the
    // defaults of 5.0 and 160000; version 1 adds the two speeds.
    const auto version = [&](DWORD number) {
        return SerialRecord(number, serialPart,
                            number >= 1 ? ArchiveBytes().Double(2.5).Double(1000.0).Get()
                                        : std::vector<BYTE>{});
    };
    for (DWORD number = 0; number <= 1; ++number) {
        CDrvMCX2StageController loaded;
        Load(loaded, version(number));
        EXPECT_DOUBLE_EQ(Property(loaded, u"CalibrationSpeed").dblVal, number ? 2.5 : 5.0);
        EXPECT_DOUBLE_EQ(Property(loaded, u"Speed").dblVal, number ? 1000.0 : 160000.0);
        // Storing writes version 1, so a version 0 record would not come back unchanged.
        if (number == 1) {
            EXPECT_EQ(Store(loaded), version(1));
        }
    }
    std::vector<BYTE> newer = version(1);
    // Byte 0 is the low byte of the version, so this makes it 2, one above the newest known.
    newer[0] = 2;
    CDrvMCX2StageController loaded;
    EXPECT_EQ(ErrorOf([&] { Load(loaded, newer); })->code, E_HW_INVALIDMACHINEDAT);
}

} // namespace
} // namespace peripherals::testing
