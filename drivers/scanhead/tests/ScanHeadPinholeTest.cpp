/*
 * Runs the pinhole drivers of three scan head generations against a scripted head and compares the
 * command lines they send, the ranges they report and the bytes they archive. A driver needs its
 * controller and then Initialize before it has a range. Where that range comes from differs: fixed
 * values for Korvath, calibration points queried from the head for Hadrel2, and a block in the
 * flash file for Gorvan4. NewLines hands out the lines sent since its last call, so tests call it
 * once beforehand to drop the start-up traffic.
 */
#include "drivers/scanhead/DrvScanHeadPinhole.h"

#include "devices/logical/Pinhole.h"

#include "drivers/scanhead/DrvGorvan4Controller.h"
#include "drivers/scanhead/DrvHadrel2ControllerV2.h"
#include "drivers/scanhead/DrvKorvathController.h"
#include "drivers/scanhead/Gorvan4FlashFile.h"
#include "drivers/scanhead/testing/ManualHadrel2Clock.h"
#include "drivers/scanhead/tests/Hadrel2ControllerTest.h"
#include "drivers/scanhead/tests/LineHeadControllerTest.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/com/OleVariant.h"
#include "platform/com/testing/Automation.h"

#include <filesystem>

namespace {

using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;
using Lines = std::vector<std::string>;

CComPtr<IDispatch> DispatchOf(CDevice& device) {
    CComPtr<IDispatch> dispatch;
    EXPECT_EQ(device.QueryDispatch(dispatch.Put()), S_OK);
    return dispatch;
}

struct SRange {
    LONG min;
    LONG max;
    double sizeMin;
    double sizeMax;
};

void ExpectRange(IDrvLinearDevice& pinhole, const SRange& range) {
    EXPECT_EQ(pinhole.GetDevMin(), range.min);
    EXPECT_EQ(pinhole.GetDevMax(), range.max);
    EXPECT_DOUBLE_EQ(pinhole.GetPhysicalMin(), range.sizeMin);
    EXPECT_DOUBLE_EQ(pinhole.GetPhysicalMax(), range.sizeMax);
}

// What a pinhole reports before Initialize and again after DeInitialize: -1 for both positions and
// both sizes.
constexpr SRange kClosed = {-1, -1, -1.0, -1.0};
// Used when no usable calibration exists. 3199 steps of 3.75e-10 m lie between positions 1 and
// 3200, so the largest size is about 2.12e-05 m.
constexpr SRange kDefaults = {1, 3200, 2e-05, 2e-05 + 3199 * 3.75e-10};

using KorvathPinholeTest = LineHeadControllerTest<CDrvKorvathControllerV1>;

TEST_F(KorvathPinholeTest, AClosedPinholeAnswersMinusOneAndRefusesMoves) {
    auto* pinhole = Add<CDrvKorvathPinholeV1>();
    EXPECT_EQ(pinhole->GetName(), L"Pinhole (Korvath-V1)");
    ExpectRange(*pinhole, kClosed);
    // Without a started driver both moving and asking for the position throw, whereas the range
    // getters answer -1.
    EXPECT_EQ(ErrorOf([&] { pinhole->MoveTo(10); })->code, E_HW_PERFORMACTIONERROR);
    EXPECT_EQ(ErrorOf([&] { pinhole->GetPosition(); })->code, E_HW_PERFORMACTIONERROR);
    EXPECT_EQ(GetProperty(DispatchOf(*pinhole).Get(), u"PositionDevMax").result.lVal, -1);
    EXPECT_EQ(pinhole->GetState(), 27);
}

TEST_F(KorvathPinholeTest, TakesItsFixedCalibrationAndSendsUncheckedMoves) {
    auto* pinhole = Add<CDrvKorvathPinholeV1>();
    pinhole->SetController(controller);
    pinhole->Initialize();
    ExpectRange(*pinhole, {0, 3199, 0.0006, 0.0006 + 3199 * 3.75e-10});
    EXPECT_EQ(pinhole->GetState(), 28);
    EXPECT_TRUE(pinhole->IsReady(0));
    NewLines();
    // 5000 lies above the device maximum of 3199 and is still sent. Both position getters then
    // repeat the commanded value without a query, as the single line below shows.
    pinhole->MoveTo(5000);
    EXPECT_EQ(pinhole->GetPosition(), 5000);
    EXPECT_EQ(pinhole->GetMotorPosition(), 5000);
    EXPECT_EQ(NewLines(), Lines{"MSETPOS 15,5000"});
    EXPECT_EQ(GetProperty(DispatchOf(*pinhole).Get(), u"DeviceNumber").result.lVal, 15);
    EXPECT_EQ(std::u16string(GetProperty(DispatchOf(*pinhole).Get(), u"PositionMin_Unit").result.bstrVal),
              u"m");

    pinhole->DeInitialize();
    ExpectRange(*pinhole, kClosed);
}

TEST_F(KorvathPinholeTest, TheLogicalPinholeSetsTheSizeThroughTheDriver) {
    auto* driver = Add<CDrvKorvathPinholeV1>();
    driver->SetController(controller);
    auto* pinhole = Add<CPinhole>();
    pinhole->SetPhysicalDevice(driver);
    // Only the logical device is started. It brings up the driver behind it and takes over the
    // driver's range.
    pinhole->Initialize();
    EXPECT_EQ(pinhole->GetDevRange(), 3199);
    EXPECT_DOUBLE_EQ(pinhole->GetPhysicalMin(), 0.0006);
    NewLines();
    // The smallest size, 0.0006 m, converts to device position 0, the low end of the fixed range.
    pinhole->SetPosition(pinhole->PhysicalToDev(pinhole->GetPhysicalMin()), false);
    EXPECT_EQ(NewLines(), Lines{"MSETPOS 15,0"});
    EXPECT_EQ(pinhole->GetPosition(), 0);
}

TEST_F(KorvathPinholeTest, TheInitLineNamesTheMotorChannel) {
    CDrvKorvathPinholeV1 pinhole;
    CString line;
    // With no motor number set the result is false, yet the line is still filled in, with -1 in
    // the last place. No controller is needed to build it.
    EXPECT_FALSE(pinhole.GetMotorInitCommand(line));
    EXPECT_EQ(line, L"MINIT 15,2,-1");
    ASSERT_EQ(PutProperty(DispatchOf(pinhole).Get(), u"MotorNumber", COleVariant(LONG(4))).hr, S_OK);
    EXPECT_TRUE(pinhole.GetMotorInitCommand(line));
    EXPECT_EQ(line, L"MINIT 15,2,4");

    const std::vector<BYTE> stored = Store(pinhole);
    CDrvKorvathPinholeV1 loaded;
    Load(loaded, stored);
    EXPECT_EQ(loaded.GetMotorNumber(), 4);
    EXPECT_EQ(Store(loaded), stored);
    std::vector<BYTE> later = stored;
    // The archive starts with its version, low byte first. This class writes version 0, so 1
    // already counts as too new and is refused.
    later[0] = 1;
    EXPECT_EQ(ErrorOf([&] { Load(loaded, later); })->code, E_HW_INVALIDMACHINEDAT);
}

class Hadrel2PinholeTest : public Hadrel2ControllerTest<CDrvHadrel2ControllerV2> {
protected:
    void SetUp() override {
        Hadrel2ControllerTest::SetUp();
        AnswerControllerStartUp();
        // State 0 is a motor without error, the same state the mhome answer further down leaves
        // behind. Tests that want a faulty motor override it before Initialize.
        head.SetMotorState(15, 0);
        pinhole = Add<CDrvHadrel2PinholeV2>();
        pinhole->SetController(controller);
        pinhole->SetClock(clock);
    }

    CManualHadrel2Clock clock;
    CDrvHadrel2PinholeV2* pinhole = nullptr;
};

TEST_F(Hadrel2PinholeTest, TheCalibrationPointsGiveTheRanges) {
    struct SCase {
        const char* point0;
        const char* point1;
        SRange range;
        DWORD warning = 0;
    };
    // Each reply is a raw position followed by a size in metres. Point 0 gives the low end of the
    // range and point 1 the high end.
    const SCase cases[] = {
        {"100 2e-05\r", "3100 0.0006\r", {100, 3100, 2e-05, 0.0006}},
        // No calibration stored.
        {"-1 0.0\r", "3100 0.0006\r", kDefaults},
        // Both ends at one position would divide by zero.
        {"100 2e-05\r", "100 0.0006\r", kDefaults, E_DIVBYZERO},
    };
    for (const SCase& test : cases) {
        head.Answer("MGCPLINEAR 15,0", test.point0);
        head.Answer("MGCPLINEAR 15,1", test.point1);
        pinhole->Initialize();
        ExpectRange(*pinhole, test.range);
        // Only the case with equal positions names a code. The driver falls back to the defaults
        // there as well, but also leaves an entry in the general message list.
        if (test.warning) {
            EXPECT_EQ(CLMessageManager::GetInstance()->GetList(L"general")->GetLast()->GetCode(),
                      test.warning);
        }
        // The points are read during Initialize, so the driver has to be closed before the next
        // pair of replies can count.
        pinhole->DeInitialize();
    }
}

TEST_F(Hadrel2PinholeTest, StartsTheMotorAndWritesItsPoints) {
    head.SetMotorState(15, -1);
    // Homing clears the motor's error here, so the start succeeds after one mhome and shows no
    // box.
    head.AnswerPrefix("mhome 15", [this](const std::string&) {
        head.SetMotorState(15, 0);
        return std::string("O.K.\r");
    });
    pinhole->Initialize();
    EXPECT_EQ(head.Count("mhome 15"), 1u);
    EXPECT_TRUE(boxes.Shown().empty());
    NewLines();
    pinhole->SetCalibrationPoint(1, 3000, 0.0005);
    LONG raw = 0;
    double size = 0.0;
    // Reading the point asks the head again, which is why an MGCPLINEAR line follows the
    // MSCPLINEAR one below.
    pinhole->GetCalibrationPoint(1, raw, size);
    EXPECT_EQ(raw, 3000);
    EXPECT_DOUBLE_EQ(size, 0.0005);
    head.Answer("FLASHSAVE", "0\r");
    EXPECT_TRUE(pinhole->SaveCalibration());
    // The size goes out with six decimals, so 0.0005 m is sent as 0.000500.
    EXPECT_EQ(NewLines(), (Lines{"MSCPLINEAR 15,1,3000,0.000500", "MGCPLINEAR 15,1", "FLASHSAVE"}));

    // A motor that stays in error is reported and leaves the error flag.
    pinhole->DeInitialize();
    head.SetMotorState(15, -4);
    pinhole->Initialize();
    // One box in the whole test means the first start, where homing helped, added none. Initialize
    // itself returns normally; the failure shows in the box and in the state.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, L"Critical Quorvel Error");
    EXPECT_EQ(pinhole->GetState(), 29);
}

TEST_F(Hadrel2PinholeTest, BothArchiveVersionsAreRead) {
    pinhole->SetMotorNumber(7);
    const std::vector<BYTE> stored = Store(*pinhole);
    CDrvHadrel2PinholeV2 loaded;
    Load(loaded, stored);
    EXPECT_EQ(loaded.GetMotorNumber(), 7);
    EXPECT_EQ(Store(loaded), stored);
    // The motor number is the last 4 bytes of version 1. Cutting it off and setting the version
    // byte to 0 gives the older layout, which loads with the motor number at -1.
    std::vector<BYTE> old(stored.begin(), stored.end() - 4);
    old[0] = 0;
    CDrvHadrel2PinholeV2 older;
    Load(older, old);
    EXPECT_EQ(older.GetMotorNumber(), -1);
    std::vector<BYTE> later = stored;
    later[0] = 2;
    EXPECT_EQ(ErrorOf([&] { Load(older, later); })->code, E_HW_INVALIDMACHINEDAT);
}

class Gorvan4PinholeTest : public LineHeadControllerTest<CDrvGorvan4ControllerV1> {
protected:
    void SetUp() override {
        LineHeadControllerTest::SetUp();
        // The flash file's directory has to exist before a test writes a block into it.
        std::filesystem::create_directories(CGorvan4FlashFile::DefaultPath().parent_path());
        controller->Initialize();
        pinhole = Add<CDrvGorvan4PinholeV1>();
        pinhole->SetFunctionCode(30);
        pinhole->SetFlashId(4);
        pinhole->SetController(controller);
    }

    void StorePoints(LONG lowest) {
        // Each calibration point takes two items, first the position as an integer marked 0, then
        // the size as a float marked 1. Two points therefore make a block of four items, stored
        // under the flash ID given in SetUp.
        const UDT_FLASHDATASTRUCT_VARIABLE items[] = {
            {lowest, 0.0f, 0}, {0, 2e-05f, 1}, {3100, 0.0f, 0}, {0, 6e-04f, 1}};
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(controller->FlashFile().WriteBlock(4, 4, 1, items));
    }

    CDrvGorvan4PinholeV1* pinhole = nullptr;
};

TEST_F(Gorvan4PinholeTest, ReferencesAtStartAndReadsTheFlashBlock) {
    pinhole->Initialize();
    // No block has been stored yet, so the start homes the stepper once and uses the default
    // range.
    EXPECT_EQ(head.Count("StepperHome 30,-1"), 1u);
    ExpectRange(*pinhole, kDefaults);

    // Position 0 counts as not calibrated.
    StorePoints(0);
    pinhole->DeInitialize();
    pinhole->Initialize();
    ExpectRange(*pinhole, kDefaults);

    StorePoints(100);
    pinhole->DeInitialize();
    pinhole->Initialize();
    EXPECT_EQ(pinhole->GetDevMin(), 100);
    EXPECT_EQ(pinhole->GetDevMax(), 3100);
    // The flash block holds sizes as floats, so 6e-04 comes back with a rounding error too large
    // for an exact comparison of doubles.
    EXPECT_NEAR(pinhole->GetPhysicalMax(), 6e-04, 1e-9);
    NewLines();
    pinhole->MoveTo(250);
    EXPECT_EQ(NewLines(), Lines{"StepperSPos 30,-1,250"});
    EXPECT_TRUE(pinhole->IsReady(0));
}

TEST_F(Gorvan4PinholeTest, AutomationOffersThePinholesNumbersAndKeepsThem) {
    IDispatch* dispatch = DispatchOf(*pinhole).Get();
    EXPECT_EQ(GetProperty(dispatch, u"NumberOfCalPoints").result.lVal, 2);
    EXPECT_EQ(GetProperty(dispatch, u"PositionDevMaxPhys").result.lVal, 3199);
    EXPECT_EQ(GetProperty(dispatch, u"FunctionCode").result.lVal, 30);
    ASSERT_EQ(PutProperty(dispatch, u"FlashID", COleVariant(LONG(9))).hr, S_OK);
    EXPECT_EQ(pinhole->GetFlashId(), 9);

    const std::vector<BYTE> stored = Store(*pinhole);
    CDrvGorvan4PinholeV1 loaded;
    EXPECT_EQ(loaded.GetFunctionCode(), 0);
    Load(loaded, stored);
    EXPECT_EQ(loaded.GetFunctionCode(), 30);
    EXPECT_EQ(loaded.GetFlashId(), 9);
    EXPECT_EQ(Store(loaded), stored);
    // Version 0 held the motor number in their place.
    std::vector<BYTE> old(stored.begin(), stored.end() - 4);
    // Version 1 ends with two 4-byte numbers. Dropping one leaves a single number, which version 0
    // reads as the motor number, so the function code stays 0 and does not become 30.
    old[0] = 0;
    CDrvGorvan4PinholeV1 older;
    Load(older, old);
    EXPECT_EQ(older.GetFunctionCode(), 0);
}

} // namespace
