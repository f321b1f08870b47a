/*
 * Drives the scan field rotation steppers of four driver classes against a scripted head and
 * checks the commands, position limits, zero offset and archive versions. Angle limits in degrees
 * are converted to device steps, and a move outside them throws before a line is sent. Hadrel2 and
 * Gorvan4 also look up a raw zero position during Initialize, drive there and add it to later
 * moves, so device positions and raw motor positions differ by that offset. The Lurvin stepper
 * instead polls the head until a move has finished. NewLines returns the lines sent since its last
 * call, so calling it once first drops the start-up traffic.
 */
#include "drivers/scanhead/DrvScanHeadStepper.h"

#include "devices/logical/Rotator.h"

#include "drivers/scanhead/DrvGorvan4Controller.h"
#include "drivers/scanhead/DrvHadrel2ControllerV1.h"
#include "drivers/scanhead/DrvHadrel2ControllerV2.h"
#include "drivers/scanhead/DrvKorvathController.h"
#include "drivers/scanhead/Gorvan4FlashFile.h"
#include "drivers/scanhead/testing/ManualHadrel2Clock.h"
#include "drivers/scanhead/tests/Hadrel2ControllerTest.h"
#include "drivers/scanhead/tests/LineHeadControllerTest.h"
#include "foundation/LErrorCodes.h"
#include "platform/com/OleVariant.h"
#include "platform/com/testing/Automation.h"

#include <filesystem>
#include <memory>

namespace {

using namespace std::chrono_literals;
using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;
using Lines = std::vector<std::string>;

CComPtr<IDispatch> DispatchOf(CDevice& device) {
    CComPtr<IDispatch> dispatch;
    EXPECT_EQ(device.QueryDispatch(dispatch.Put()), S_OK);
    return dispatch;
}

using ScanFieldRotatorTest = DeviceTest;

TEST_F(ScanFieldRotatorTest, TheDefaultAnglesGiveEachClassItsDeviceRange) {
    CDrvKorvathStepperV1 korvath;
    CDrvHadrel2StepperV2 hadrel2;
    CDrvGorvan4StepperV1 gorvan4;
    CDrvHadrel2Stepper lurvin;
    // Both references name the same object, because the range and the name are reached through
    // different base classes.
    struct SCase {
        IDrvLinearDevice& rotator;
        CDevice& device;
        LONG min;
        LONG max;
        const wchar_t* name;
    };
    const SCase cases[] = {
        {korvath, korvath, -114, 2181, L"Rotation Stepper (Korvath V1)"},
        {hadrel2, hadrel2, -114, 2181, L"Rotation Stepper (Hadrel2)"},
        {gorvan4, gorvan4, -268, 5108, L"Rotation Stepper (Gorvan4 V1)"},
        {lurvin, lurvin, -107, 4840, L"Rotation Stepper (Lurvin)"},
    };
    for (const SCase& test : cases) {
        EXPECT_EQ(test.rotator.GetDevMin(), test.min);
        EXPECT_EQ(test.rotator.GetDevMax(), test.max);
        EXPECT_EQ(test.device.GetName(), test.name);
        EXPECT_EQ(test.rotator.GetUnit(), L"\u00b0");
        EXPECT_EQ(test.device.GetState(), 93);
    }
    // A new angle limit counts at once.
    ASSERT_EQ(PutProperty(DispatchOf(korvath).Get(), u"PositionMax", COleVariant(90.0)).hr, S_OK);
    // 95 degrees gave 2181 steps and 90 degrees give 2066, about 23 steps per degree. The range
    // follows the property without another Initialize.
    EXPECT_EQ(korvath.GetDevMax(), 2066);
}

using KorvathStepperTest = LineHeadControllerTest<CDrvKorvathControllerV1>;

TEST_F(KorvathStepperTest, MovesInsideTheDeviceRangeOnly) {
    auto* rotator = Add<CDrvKorvathStepperV1>();
    EXPECT_EQ(ErrorOf([&] { rotator->MoveTo(0); })->code, E_HW_PERFORMACTIONERROR);
    rotator->SetController(controller);
    rotator->Initialize();
    NewLines();
    // -115 is one step below the minimum. The check comes before the send, so the head sees no
    // line.
    EXPECT_EQ(ErrorOf([&] { rotator->MoveTo(-115); })->code, E_VAL_OUTOFRANGE);
    EXPECT_TRUE(NewLines().empty());
    rotator->MoveTo(-114);
    EXPECT_EQ(rotator->GetPosition(), -114);
    // Calibration moves are ordinary moves here.
    rotator->SetMotorPosition(50);
    EXPECT_EQ(rotator->GetMotorPosition(), 50);
    EXPECT_FALSE(rotator->SaveCalibration());
    EXPECT_TRUE(rotator->IsReady(0));
    EXPECT_EQ(NewLines(), (Lines{"MSETPOS 21,-114", "MSETPOS 21,50"}));
    // These are the default limits for raw calibration moves, separate from the range that comes
    // from the angles.
    EXPECT_EQ(rotator->GetCalPosDevMin(), -200);
    EXPECT_EQ(rotator->GetCalPosDevMax(), 200);

    CString line;
    rotator->SetMotorNumber(3);
    EXPECT_TRUE(rotator->GetMotorInitCommand(line));
    EXPECT_EQ(line, L"MINIT 21,2,3");
    const std::vector<BYTE> stored = Store(*rotator);
    CDrvKorvathStepperV1 loaded;
    Load(loaded, stored);
    EXPECT_EQ(loaded.GetMotorNumber(), 3);
    EXPECT_EQ(Store(loaded), stored);
}

TEST_F(KorvathStepperTest, TheLogicalRotatorTurnsTheFieldThroughTheStepper) {
    auto* stepper = Add<CDrvKorvathStepperV1>();
    stepper->SetController(controller);
    auto* rotator = Add<CRotator>();
    rotator->SetPhysicalDevice(stepper);
    // Starting the logical rotator also starts the stepper behind it, and its limits are the
    // stepper's own.
    rotator->Initialize();
    EXPECT_TRUE(stepper->IsInitialized());
    EXPECT_EQ(rotator->GetDevMin(), -114);
    EXPECT_EQ(rotator->GetAngleMax(), 95.0);
    NewLines();
    rotator->SetDevPosition(500, false);
    EXPECT_EQ(NewLines(), Lines{"MSETPOS 21,500"});
    EXPECT_EQ(rotator->GetDevPosition(), 500);
    EXPECT_TRUE(rotator->IsMotorReady(0));
}

class Hadrel2StepperTest : public Hadrel2ControllerTest<CDrvHadrel2ControllerV2> {
protected:
    void SetUp() override {
        Hadrel2ControllerTest::SetUp();
        AnswerControllerStartUp();
        // State 0 is a motor without error, so the start needs no homing unless a test sets
        // another state.
        head.SetMotorState(21, 0);
        rotator = Add<CDrvHadrel2StepperV2>();
        rotator->SetController(controller);
        rotator->SetClock(clock);
    }

    CManualHadrel2Clock clock;
    CDrvHadrel2StepperV2* rotator = nullptr;
};

TEST_F(Hadrel2StepperTest, CalibrationPointZeroGivesTheZeroOffset) {
    // The reply says that raw position 37 is angle 0, which makes 37 the zero offset.
    head.Answer("MGCPLINEAR 21,0", "37 0.0\r");
    rotator->Initialize();
    // Initialize drives to device position 0, which is raw position 0 + 37.
    EXPECT_EQ(head.Count("MSETPOS 21,37"), 1u);
    EXPECT_EQ(rotator->GetPosition(), 0);
    NewLines();
    rotator->MoveTo(100);
    // Device position 100 goes out as 100 + 37 = 137.
    EXPECT_EQ(NewLines(), Lines{"MSETPOS 21,137"});

    // Raw calibration moves stay inside the raw limits.
    EXPECT_EQ(ErrorOf([&] { rotator->SetMotorPosition(250); })->code, E_VAL_OUTOFRANGE);
    EXPECT_TRUE(NewLines().empty());
    rotator->SetMotorPosition(150);
    // Raw moves are sent without the offset, and the device position is derived from them: 150 -
    // 37 = 113.
    EXPECT_EQ(rotator->GetPosition(), 113);
    EXPECT_EQ(rotator->GetMotorPosition(), 150);
    EXPECT_EQ(NewLines(), Lines{"MSETPOS 21,150"});
}

TEST_F(Hadrel2StepperTest, APointThatMarksNoZeroOrCannotBeReadMovesNothing) {
    // The first reply can be read, but its angle is 0.5 and not 0, so its position is no zero. The
    // second cannot be parsed. Neither stops the start.
    for (const char* reply : {"37 0.5\r", "no point\r"}) {
        head.Answer("MGCPLINEAR 21,0", reply);
        rotator->Initialize();
        EXPECT_TRUE(rotator->IsInitialized()) << reply;
        EXPECT_EQ(rotator->GetZeroOffset(), 0) << reply;
        // Both possible targets are counted, so neither an unshifted nor a shifted move to zero
        // may have been sent.
        EXPECT_EQ(head.Count("MSETPOS 21,0") + head.Count("MSETPOS 21,37"), 0u) << reply;
        rotator->DeInitialize();
    }
}

TEST_F(Hadrel2StepperTest, AZeroOutsideTheAnglesFailsTheStart) {
    head.Answer("MGCPLINEAR 21,0", "37 0.0\r");
    // With the smallest angle at 1 degree, device position 0 falls outside the range. The drive to
    // zero during Initialize then throws, and the driver stays uninitialized in its error state.
    ASSERT_EQ(PutProperty(DispatchOf(*rotator).Get(), u"PositionMin", COleVariant(1.0)).hr, S_OK);
    EXPECT_EQ(ErrorOf([&] { rotator->Initialize(); })->code, E_VAL_OUTOFRANGE);
    EXPECT_FALSE(rotator->IsInitialized());
    EXPECT_EQ(rotator->GetState(), 95);
}

TEST_F(Hadrel2StepperTest, AMotorStillInErrorIsReportedInABox) {
    // No scripted mhome answer clears this state, so the motor is still in error after the one
    // homing attempt. Initialize reports that in a box and does not throw.
    head.SetMotorState(21, -1);
    rotator->Initialize();
    EXPECT_EQ(head.Count("mhome 21"), 1u);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, L"Critical Quorvel Error");
    EXPECT_EQ(rotator->GetState(), 95);
    head.Answer("FLASHSAVE", "0\r");
    // Saving still works with the motor in error; the head's reply 0 counts as success.
    EXPECT_TRUE(rotator->SaveCalibration());
}

TEST_F(Hadrel2StepperTest, EveryArchiveVersionIsRead) {
    IDispatch* dispatch = DispatchOf(*rotator).Get();
    ASSERT_EQ(PutProperty(dispatch, u"PositionDevMinPhys", COleVariant(LONG(-50))).hr, S_OK);
    ASSERT_EQ(PutProperty(dispatch, u"PositionMax", COleVariant(80.0)).hr, S_OK);
    rotator->SetMotorNumber(6);
    const std::vector<BYTE> stored = Store(*rotator);
    CDrvHadrel2StepperV2 loaded;
    Load(loaded, stored);
    EXPECT_EQ(loaded.GetCalPosDevMin(), -50);
    EXPECT_EQ(Store(loaded), stored);

    // Version 1 ends before the raw limits, version 0 after the motor number.
    std::vector<BYTE> v1(stored.begin(), stored.end() - 8);
    v1[0] = 1;
    CDrvHadrel2StepperV2 older;
    Load(older, v1);
    EXPECT_EQ(older.GetCalPosDevMin(), -200);
    EXPECT_EQ(older.GetCalPosDevMax(), 200);
    EXPECT_EQ(older.GetPhysicalMax(), 80.0);
    // 24 bytes are the 8 of the raw limits plus two angles of 8 bytes each. The motor number is
    // then the last field left, and the angles keep their defaults.
    std::vector<BYTE> v0(stored.begin(), stored.end() - 24);
    v0[0] = 0;
    CDrvHadrel2StepperV2 oldest;
    Load(oldest, v0);
    EXPECT_EQ(oldest.GetMotorNumber(), 6);
    EXPECT_EQ(oldest.GetPhysicalMax(), 95.0);
    std::vector<BYTE> later = stored;
    // Version 2 is the newest one the class reads, so 3 is refused.
    later[0] = 3;
    EXPECT_EQ(ErrorOf([&] { Load(oldest, later); })->code, E_HW_INVALIDMACHINEDAT);
}

class Gorvan4StepperTest : public LineHeadControllerTest<CDrvGorvan4ControllerV1> {
protected:
    void SetUp() override {
        LineHeadControllerTest::SetUp();
        // The flash file needs its directory before a test can write a block.
        std::filesystem::create_directories(CGorvan4FlashFile::DefaultPath().parent_path());
        controller->Initialize();
        rotator = Add<CDrvGorvan4StepperV1>();
        rotator->SetFunctionCode(35);
        rotator->SetFlashId(5);
        rotator->SetController(controller);
    }

    CDrvGorvan4StepperV1* rotator = nullptr;
};

TEST_F(Gorvan4StepperTest, TheZeroComesFromTheFlashBlock) {
    // Without a block nothing moves.
    rotator->Initialize();
    EXPECT_EQ(head.Count("StepperSPos 35,-1,0"), 0u);
    rotator->DeInitialize();

    // One point takes two items, the raw position as an integer marked 0 and the angle as a float
    // marked 1. The angle 0 makes position 37 the zero.
    const UDT_FLASHDATASTRUCT_VARIABLE items[] = {{37, 0.0f, 0}, {0, 0.0f, 1}};
    ASSERT_TRUE(controller->FlashFile().WriteBlock(5, 2, 1, items));
    rotator->Initialize();
    EXPECT_EQ(head.Count("StepperSPos 35,-1,37"), 1u);
    NewLines();
    // The property takes a device position, so 10 is sent as 10 + 37 = 47 and reads back as 10.
    ASSERT_EQ(PutProperty(DispatchOf(*rotator).Get(), u"PositionDevPhys", COleVariant(LONG(10))).hr, S_OK);
    EXPECT_EQ(GetProperty(DispatchOf(*rotator).Get(), u"PositionDevPhys").result.lVal, 10);
    EXPECT_EQ(GetProperty(DispatchOf(*rotator).Get(), u"NumberOfCalPoints").result.lVal, 1);
    EXPECT_EQ(GetProperty(DispatchOf(*rotator).Get(), u"PositionDevMinPhys").result.lVal, -200);
    EXPECT_FALSE(rotator->SaveCalibration());
    EXPECT_EQ(NewLines(), Lines{"StepperSPos 35,-1,47"});

    const std::vector<BYTE> stored = Store(*rotator);
    CDrvGorvan4StepperV1 loaded;
    Load(loaded, stored);
    EXPECT_EQ(loaded.GetFunctionCode(), 35);
    EXPECT_EQ(loaded.GetFlashId(), 5);
    EXPECT_EQ(Store(loaded), stored);

    // Version 0 held the motor number in place of the two numbers.
    ArchiveBytes old;
    old.Dword(0);
    std::vector<BYTE> bytes = old.Get();
    // The old layout is put together by hand because the two numbers sit before the angles, so
    // cutting bytes off the end would not produce it. Only the base class part is taken from the
    // current driver.
    const std::vector<BYTE> base = StoreAs<CDrvGorvan4ControllerV1Device>(*rotator);
    bytes.insert(bytes.end(), base.begin(), base.end());
    ArchiveBytes fields;
    // In order these are the motor number and the smallest and largest angle. The 4 is read past
    // and must not end up as the function code.
    fields.Dword(4).Double(-3.0).Double(80.0);
    bytes.insert(bytes.end(), fields.Get().begin(), fields.Get().end());
    CDrvGorvan4StepperV1 older;
    Load(older, bytes);
    EXPECT_EQ(older.GetFunctionCode(), 0);
    EXPECT_EQ(older.GetPhysicalMin(), -3.0);
    EXPECT_EQ(older.GetPhysicalMax(), 80.0);
}

class LurvinStepperTest : public Hadrel2ControllerTest<CDrvHadrel2ControllerV1> {
protected:
    void SetUp() override {
        Hadrel2ControllerTest::SetUp();
        rotator = Add<CDrvHadrel2Stepper>();
        rotator->SetController(controller);
        rotator->SetClock(clock);
    }

    // "GSTEPPER" answers these in turn; the last one stays.
    void AnswerReady(std::vector<std::string> replies) {
        // The counter is shared because the answer function may be copied, and each copy has to
        // continue the same sequence.
        auto next = std::make_shared<size_t>(0);
        head.AnswerPrefix("GSTEPPER", [replies, next](const std::string&) {
            // With three replies the calls use indexes 0, 1, 2, 2 and so on. At least one reply is
            // required, since size() - 1 wraps around on an empty list.
            return replies[std::min((*next)++, replies.size() - 1)];
        });
    }

    CManualHadrel2Clock clock;
    CDrvHadrel2Stepper* rotator = nullptr;
};

TEST_F(LurvinStepperTest, AMoveWaitsUntilTheStepperReportsReady) {
    rotator->Initialize();
    // The start itself drives the stepper to position 0.
    EXPECT_EQ(head.Count("SETPOS 1, 0, 1"), 1u);
    EXPECT_TRUE(rotator->IsReady(0));
    NewLines();
    AnswerReady({"0\r", "0\r", "1\r"});
    rotator->MoveTo(500);
    EXPECT_EQ(NewLines(), (Lines{"SETPOS 1, 500, 1", "GSTEPPER", "GSTEPPER", "GSTEPPER"}));
    // The driver sleeps 100 ms only after a reply of 0, so three polls make two sleeps. The manual
    // clock records them, and the test does not really wait.
    EXPECT_EQ(clock.Sleeps(), (std::vector<IHadrel2Clock::Clock::duration>{100ms, 100ms}));
    EXPECT_EQ(rotator->GetPosition(), 500);

    // A stepper that never reports ready ends the move after a minute.
    AnswerReady({"0\r"});
    EXPECT_EQ(ErrorOf([&] { rotator->MoveTo(600); })->code, E_HW_TIMEOUT);
    // The position is taken over only once the stepper reports ready, so after the timeout it is
    // still the last completed one.
    EXPECT_EQ(rotator->GetPosition(), 500);
    // 4841 is one step above the default maximum of 4840.
    EXPECT_EQ(ErrorOf([&] { rotator->MoveTo(4841); })->code, E_VAL_OUTOFRANGE);
}

TEST_F(LurvinStepperTest, TheAnglesAreKeptFromVersionOne) {
    ASSERT_EQ(PutProperty(DispatchOf(*rotator).Get(), u"PositionMin", COleVariant(-1.0)).hr, S_OK);
    const std::vector<BYTE> stored = Store(*rotator);
    CDrvHadrel2Stepper loaded;
    Load(loaded, stored);
    EXPECT_EQ(loaded.GetPhysicalMin(), -1.0);
    EXPECT_EQ(Store(loaded), stored);
    // Version 1 adds the two angles, 8 bytes each, at the end. Without them the smallest angle
    // falls back to its default of -2 degrees.
    std::vector<BYTE> old(stored.begin(), stored.end() - 16);
    old[0] = 0;
    CDrvHadrel2Stepper older;
    Load(older, old);
    EXPECT_EQ(older.GetPhysicalMin(), -2.0);
}

} // namespace
