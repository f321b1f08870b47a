/*
 * Checks the motor drivers of the line heads, and that the scan head driver classes can be created
 * by name and reject archives of an unknown version. The motor tests put a driver under a linked
 * controller, act on it directly or through its automation interface, and compare the lines the
 * simulated head received. Korvath motors address slots by number, while Gorvan4 motors look up a
 * raw position in a table read from a flash block at start-up. That block must therefore be stored
 * before Initialize.
 */
#include "drivers/scanhead/DrvGorvan4MotorV1.h"
#include "drivers/scanhead/DrvKorvathMotorV1.h"

#include "devices/framework/DeviceClassRegistry.h"
#include "devices/framework/PropertyChoices.h"
#include "drivers/scanhead/DrvGorvan4Controller.h"
#include "drivers/scanhead/DrvKorvathController.h"
#include "drivers/scanhead/Gorvan4FlashFile.h"
#include "drivers/scanhead/tests/LineHeadControllerTest.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/com/OleVariant.h"
#include "platform/com/testing/Automation.h"

#include <filesystem>

namespace {

using platform::com::testing::CallByName;
using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;
using Lines = std::vector<std::string>;
using Choices = std::vector<std::pair<std::wstring, LONG>>;

CComPtr<IDispatch> DispatchOf(CDevice& device) {
    CComPtr<IDispatch> dispatch;
    EXPECT_EQ(device.QueryDispatch(dispatch.Put()), S_OK);
    return dispatch;
}

// Reads the list through automation, as a client would, and turns it into plain text and value
// pairs that EXPECT_EQ can compare.
Choices ChoicesOf(CDevice& device, const std::u16string& property) {
    auto outcome = GetProperty(DispatchOf(device).Get(), property);
    EXPECT_EQ(outcome.hr, S_OK);
    CPropertyChoices choices;
    choices.SetFromVariant(outcome.result);
    Choices pairs;
    for (LONG i = 0; i < choices.GetSize(); ++i)
        pairs.emplace_back(choices.GetAt(i).GetText().Str(), choices.GetAt(i).GetValue());
    return pairs;
}

// Warnings and errors of the drivers are collected in the "general" list; the last entry is the
// newest one.
const CLMessageBase* LastMessage() {
    return CLMessageManager::GetInstance()->GetList(L"general")->GetLast();
}

using ScanHeadDriverClassesTest = DeviceTest;

TEST_F(ScanHeadDriverClassesTest, EachIsCreatedByNameAndReadsBackOnlyItsOwnArchiveVersions) {
    for (const wchar_t* name :
         {L"CDrvHadrel2MotorV2", L"CDrvKorvathMotorV1", L"CDrvGorvan4MotorV1", L"CDrvKorvathPinholeV1",
          L"CDrvHadrel2PinholeV2", L"CDrvGorvan4PinholeV1", L"CDrvKorvathStepperV1", L"CDrvHadrel2StepperV2",
          L"CDrvGorvan4StepperV1", L"CDrvHadrel2Stepper", L"CDrvKorvathShutterV1", L"CDrvGorvan4ShutterV1",
          L"CDrvHadrel2ShutterV2", L"CDrvHadrel2Shutter"}) {
        const std::string label = CString(name).ToUtf8();
        const CDeviceOwner device = CreateDeviceByClassName(name);
        ASSERT_TRUE(device) << label;
        EXPECT_EQ(device->GetClassName(), CString(name));
        const std::vector<BYTE> stored = Store(*device);
        const CDeviceOwner loaded = CreateDeviceByClassName(name);
        Load(*loaded, stored);
        // Storing the loaded device again must give the same bytes, which covers all stored fields
        // without a getter for each.
        EXPECT_EQ(Store(*loaded), stored) << label;
        // The version word comes first: the next version is unknown.
        std::vector<BYTE> later = stored;
        // Raising the first byte raises the version by one, as it is the low byte of the version
        // word.
        ++later[0];
        const auto error = ErrorOf([&] { Load(*loaded, later); });
        ASSERT_TRUE(error) << label;
        EXPECT_EQ(error->code, E_HW_INVALIDMACHINEDAT) << label;
    }
}

using KorvathMotorTest = LineHeadControllerTest<CDrvKorvathControllerV1>;

TEST_F(KorvathMotorTest, StartsWithoutReferencingAndTurnsToSlots) {
    auto* motor = Add<CDrvKorvathMotorV1>();
    // The type, here 11, is also the number that stands in the motor's commands.
    motor->SetDeviceType(11);
    motor->SetController(controller);
    motor->Initialize();
    EXPECT_EQ(head.Count("mhome 11"), 0u);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(motor->GetState(), 94);
    EXPECT_TRUE(motor->IsReady(0));
    // Drops the start-up lines, so that the list below holds just the calls that follow.
    NewLines();

    motor->MoveTo(7);
    // This type has the slots 0 to 7, so 8 is the first one refused. It leaves no line in the list
    // below.
    EXPECT_EQ(ErrorOf([&] { motor->MoveTo(8); })->code, E_VAL_OUTOFRANGE);
    // The position stays -1 even though the move to slot 7 was sent.
    EXPECT_EQ(motor->GetPosition(), -1);
    EXPECT_TRUE(motor->RunHome());
    EXPECT_TRUE(motor->IsReady(1));
    head.Answer("FLASHSAVE", "0");
    EXPECT_TRUE(motor->SaveCalibration());
    EXPECT_EQ(NewLines(), (Lines{"MSetSlot 11,7", "mhome 11", "mbusy", "FLASHSAVE"}));
    CString line;
    EXPECT_TRUE(motor->GetMotorInitCommand(line));
    EXPECT_EQ(line, L"MINIT 11,1,2");
}

TEST_F(KorvathMotorTest, OffersItsFiveTypesAndKeepsVersionZero) {
    CDrvKorvathMotorV1 motor;
    EXPECT_EQ(ChoicesOf(motor, u"DeviceType_Choices"), (Choices{{L"Excitation Beam Splitter FW", 0},
                                                                {L"UV Lens FW", 1},
                                                                {L"Excitation FW UV", 11},
                                                                {L"Excitation FW MP", 12},
                                                                {L"Beam Expander", 22}}));
    // Setting the type is enough to change the name, the kind and the motor number. The type 22
    // and its motor number 13 are separate numbers.
    ASSERT_EQ(PutProperty(DispatchOf(motor).Get(), u"DeviceType", COleVariant(LONG(22))).hr, S_OK);
    EXPECT_EQ(motor.GetName(), L"Beam Expander (Korvath-V1)");
    EXPECT_EQ(motor.GetDeviceKind(), 120);
    EXPECT_EQ(GetProperty(DispatchOf(motor).Get(), u"MotorNumber").result.lVal, 13);
    // A Hadrel2-only type is unknown here.
    motor.SetDeviceType(23);
    EXPECT_EQ(motor.GetName(), L"unknown motor number (Korvath-V1)");
    // An unknown type has no limits: both maxima fall to 0, and reading the spectrum position
    // fails instead of giving a value.
    EXPECT_EQ(motor.GetDevMax(), 0);
    EXPECT_EQ(motor.GetCalPosDevMax(), 0);
    EXPECT_NE(GetProperty(DispatchOf(motor).Get(), u"SpectrumPosMin").hr, S_OK);

    motor.SetDeviceType(1);
    const std::vector<BYTE> stored = Store(motor);
    CDrvKorvathMotorV1 loaded;
    Load(loaded, stored);
    EXPECT_EQ(loaded.GetDeviceNumber(), 1);
    EXPECT_EQ(loaded.GetCalPosDevMax(), 7678);
    EXPECT_EQ(loaded.GetCalPosDevMin(), 0);
    EXPECT_EQ(Store(loaded), stored);
    std::vector<BYTE> later = stored;
    // The Korvath motor's record has version 0, so 1 is already unknown.
    later[0] = 1;
    EXPECT_EQ(ErrorOf([&] { Load(loaded, later); })->code, E_HW_INVALIDMACHINEDAT);
}

class Gorvan4MotorTest : public LineHeadControllerTest<CDrvGorvan4ControllerV1> {
protected:
    void SetUp() override {
        LineHeadControllerTest::SetUp();
        // The folder of the flash file must exist before the controller starts, or StoreSlots
        // could not write its block.
        std::filesystem::create_directories(CGorvan4FlashFile::DefaultPath().parent_path());
        controller->Initialize();
        // The motor is configured but not initialised, so that a test can first decide whether the
        // flash block exists.
        motor = Add<CDrvGorvan4MotorV1>();
        motor->SetDeviceType(31);
        motor->SetFunctionCode(40);
        motor->SetFlashId(6);
        motor->SetController(controller);
    }

    // The galvo slider's two slots at raw 120 and 3400.
    void StoreSlots() {
        // A slot takes two items, first the raw position as an integer and then its value as a
        // float. Four items thus give (120, 0.5) and (3400, 1.5). The identity 6 must match the
        // motor's flash id.
        const UDT_FLASHDATASTRUCT_VARIABLE items[] = {
            {120, 0.0f, 0}, {0, 0.5f, 1}, {3400, 0.0f, 0}, {0, 1.5f, 1}};
        ASSERT_TRUE(controller->FlashFile().WriteBlock(6, 4, 1, items));
    }

    CDrvGorvan4MotorV1* motor = nullptr;
};

TEST_F(Gorvan4MotorTest, SlotsMoveToTheRawPositionsOfTheFlashBlock) {
    StoreSlots();
    motor->Initialize();
    ASSERT_EQ(motor->GetSlotTable().GetSize(), 2);
    EXPECT_EQ(motor->GetSlotTable()[1], (CCalibrationPoint{3400, 1.5}));
    NewLines();
    motor->MoveTo(1);
    // Slot 1 is looked up in the table and goes out as its raw position 3400, addressed by the
    // function code 40.
    EXPECT_EQ(NewLines(), Lines{"StepperSPos 40,-1,3400"});
    EXPECT_EQ(motor->GetPosition(), 1);

    // A second start reads one table afresh.
    motor->DeInitialize();
    motor->Initialize();
    // Still 2 and not 4: the second start replaces the table instead of adding to it.
    EXPECT_EQ(motor->GetSlotTable().GetSize(), 2);

    // The -5 values can come neither from the block nor from a default, so a call that fills
    // nothing would show.
    LONG raw = -5;
    double value = -5.0;
    motor->GetCalibrationPoint(0, raw, value);
    EXPECT_EQ(raw, 120);
    EXPECT_EQ(value, 0.5);
    // Index 2 is past the end of the table. The call does not throw and leaves the arguments as
    // they were, so raw is still the 120 of slot 0.
    motor->GetCalibrationPoint(2, raw, value);
    EXPECT_EQ(raw, 120);

    motor->SetMotorPosition(777);
    EXPECT_EQ(motor->GetMotorPosition(), 777);
    EXPECT_TRUE(motor->RunHome());
    EXPECT_TRUE(motor->IsReady(0));
    // IsReady adds no line of its own here.
    EXPECT_EQ(NewLines(), (Lines{"StepperSPos 40,-1,777", "StepperHome 40,-1"}));
}

TEST_F(Gorvan4MotorTest, WithoutAFlashBlockTheSlotsAreRefused) {
    motor->Initialize();
    // A missing block does not stop the start-up; it leaves an empty table and a warning in the
    // message list.
    EXPECT_TRUE(motor->IsInitialized());
    EXPECT_EQ(motor->GetSlotTable().GetSize(), 0);
    ASSERT_TRUE(LastMessage());
    EXPECT_EQ(LastMessage()->GetTypeTag(), L"MeWar");
    EXPECT_EQ(LastMessage()->GetCode(), E_HW_WARNING);
    NewLines();
    // With an empty table even slot 0 is out of range, and the refusal comes before anything is
    // sent.
    EXPECT_EQ(ErrorOf([&] { motor->MoveTo(0); })->code, E_VAL_OUTOFRANGE);
    EXPECT_TRUE(NewLines().empty());
    EXPECT_EQ(motor->GetPosition(), -1);
}

TEST_F(Gorvan4MotorTest, AutomationMembersAndChoices) {
    StoreSlots();
    IDispatch* dispatch = DispatchOf(*motor).Get();
    EXPECT_EQ(motor->GetName(), L"Galvo Slider (Gorvan4-V1)");
    EXPECT_EQ(motor->GetDeviceKind(), 160);
    EXPECT_EQ(GetProperty(dispatch, u"NumberOfCalPoints").result.lVal, 2);
    // A highest position of -1 means that there are no slots, so the count of calibration points
    // drops to 0.
    ASSERT_EQ(PutProperty(dispatch, u"PositionMax", COleVariant(LONG(-1))).hr, S_OK);
    EXPECT_EQ(GetProperty(dispatch, u"NumberOfCalPoints").result.lVal, 0);
    EXPECT_EQ(ChoicesOf(*motor, u"FlashID_Choices").back(),
              (std::pair<std::wstring, LONG>{L"Galvo Slider", 6}));
    // This list holds function codes, so the text that stands for type 0 in the Korvath motor's
    // type list has the value 50 here.
    EXPECT_EQ(ChoicesOf(*motor, u"FunctionCode_Choices").front(),
              (std::pair<std::wstring, LONG>{L"Excitation Beam Splitter FW", 50}));
    EXPECT_EQ(ChoicesOf(*motor, u"DeviceType_Choices").size(), 8u);
    // A closed device refuses the raw move; the value only arrives once it is open.
    EXPECT_NE(PutProperty(dispatch, u"PositionDevPhys", COleVariant(LONG(12))).hr, S_OK);
    motor->Initialize();
    NewLines();
    EXPECT_EQ(PutProperty(dispatch, u"PositionDevPhys", COleVariant(LONG(12))).hr, S_OK);
    EXPECT_EQ(GetProperty(dispatch, u"PositionDevPhys").result.lVal, 12);
    EXPECT_EQ(CallByName(dispatch, u"RunHome", DISPATCH_METHOD, {}).hr, S_OK);
    EXPECT_EQ(GetProperty(dispatch, u"CurrentState").result.lVal, 0);
    // Reading the position and the state back sends nothing; just the raw move and the reference
    // run reach the head.
    EXPECT_EQ(NewLines(), (Lines{"StepperSPos 40,-1,12", "StepperHome 40,-1"}));
}

TEST_F(Gorvan4MotorTest, BothArchiveVersionsAreRead) {
    // The type differs from the 31 of the fixture, so that the loaded value must come from the
    // archive.
    motor->SetDeviceType(12);
    const std::vector<BYTE> stored = Store(*motor);
    CDrvGorvan4MotorV1 loaded;
    Load(loaded, stored);
    EXPECT_EQ(loaded.GetFunctionCode(), 40);
    EXPECT_EQ(loaded.GetFlashId(), 6);
    EXPECT_EQ(loaded.GetDeviceType(), 12);
    EXPECT_EQ(Store(loaded), stored);

    // Version 0 holds the Korvath motor's fields; the Gorvan4 numbers stay unset.
    const std::vector<BYTE> base = StoreAs<CDrvGorvan4ControllerV1Device>(*motor);
    ArchiveBytes old;
    old.Dword(0);
    std::vector<BYTE> bytes = old.Get();
    bytes.insert(bytes.end(), base.begin(), base.end());
    ArchiveBytes fields;
    // Six numbers follow the base part. The third, 7, comes back as the highest slot and the
    // fifth, 15999, as the highest calibration position.
    for (const LONG field : {11, 0, 7, 2, 15999, 0})
        fields.Dword(DWORD(field));
    bytes.insert(bytes.end(), fields.Get().begin(), fields.Get().end());
    CDrvGorvan4MotorV1 older;
    Load(older, bytes);
    EXPECT_EQ(older.GetDevMax(), 7);
    EXPECT_EQ(older.GetCalPosDevMax(), 15999);
    // The 11 at the start of the old fields is not taken over as a device type: the type stays -1,
    // and the function code 0.
    EXPECT_EQ(older.GetDeviceType(), -1);
    EXPECT_EQ(older.GetFunctionCode(), 0);
    // Versions 0 and 1 are known, so 2 is the first to be refused.
    bytes[0] = 2;
    EXPECT_EQ(ErrorOf([&] { Load(older, bytes); })->code, E_HW_INVALIDMACHINEDAT);
}

} // namespace
