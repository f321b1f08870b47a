#include "drivers/peripherals/DrvSM1StageController.h"

#include "drivers/peripherals/DrvLNStageController.h"
#include "drivers/peripherals/DrvMCX2StageController.h"
#include "drivers/peripherals/DrvMCX2StageControllerEx.h"

#include "drivers/peripherals/FramedStageProtocol.h"
#include "drivers/peripherals/tests/FramedStagePeer.h"
#include "drivers/peripherals/tests/SerialStageFixture.h"
#include "platform/com/testing/Automation.h"

#include <gmock/gmock.h>

namespace peripherals::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(FramedStageProtocol, FramesCarryTheirChecksumAsNibbleCharacters) {
    EXPECT_EQ(framedstage::Frame(L"#1?P"), CString(std::wstring(L"#1?P7=\x10\x03")));
}

TEST(FramedStageProtocol, PositionsAreWholeUnitsAndFiftiethsBothWays) {
    for (const auto& [position, text] : {std::pair{75L, L"+00001.25"},
                                         {-75L, L"-00002.25"},
                                         {-100L, L"-00002.00"},
                                         {0L, L"+00000.00"},
                                         {634L, L"+00012.34"},
                                         {-634L, L"-00013.16"},
                                         {-1L, L"-00001.49"},
                                         {29L, L"+00000.29"}}) {
        EXPECT_EQ(framedstage::PositionText(LONG(position)), CString(text)) << position;
        EXPECT_EQ(framedstage::ParsePosition(CString(L"P") + text), LONG(position)) << position;
    }
    EXPECT_EQ(framedstage::ParsePosition(L"#1 Q+00001.25"), std::nullopt);
    EXPECT_EQ(framedstage::ParsePosition(L"P--"), std::nullopt);
}

TEST(SerialStageControllers, AreCreatedByTheirClassNames) {
    const auto made = [](const wchar_t* name) {
        return std::unique_ptr<CObject>(CRuntimeClass::FromName(name)->CreateObject());
    };
    EXPECT_NE(dynamic_cast<CDrvSM1StageController*>(made(L"CDrvSM1StageController").get()), nullptr);
    EXPECT_NE(dynamic_cast<CDrvLNStageController*>(made(L"CDrvLNStageController").get()), nullptr);
    EXPECT_NE(dynamic_cast<CDrvMCX2StageController*>(made(L"CDrvMCX2StageController").get()), nullptr);
    EXPECT_NE(dynamic_cast<CDrvMCX2StageControllerEx*>(made(L"CDrvMCX2StageControllerEx").get()), nullptr);
}

class SM1StageTest : public SerialStageTest {
protected:
    void SetUp() override {
        SerialStageTest::SetUp();
        stage = AddStage<CDrvSM1StageController>();
    }
    void Initialize() {
        stage->Initialize();
        controller.ClearCommands();
        clock->Clear();
    }
    COleVariant Get(const char16_t* property) { return Property(*stage, property); }
    HRESULT Put(const char16_t* property, const COleVariant& value) {
        return PutProperty(*stage, property, value);
    }

    FramedStagePeer controller{peer};
    CDrvSM1StageController* stage = nullptr;
};

TEST_F(SM1StageTest, InitialisationProbesXAloneAndReferencesItWhenAsked) {
    stage->Initialize();
    EXPECT_TRUE(stage->IsInitialized());
    EXPECT_THAT(controller.Commands(), ElementsAre("#1?Z"));
    stage->DeInitialize();

    controller.ClearCommands();
    controller.QueueStatus(1, {"#1H", "#1M", "#1M", "#1"});
    stage->Initialize();
    EXPECT_THAT(controller.Commands(), ElementsAre("#1?Z", "#1!HRF", "#1?Z", "#1?Z"));
    EXPECT_THAT(clock->Pauses(), ElementsAre(750, 750));
}

TEST_F(SM1StageTest, AFailedProbeOrAnEndlessReferenceRunLeavesTheStageWithItsErrorFlag) {
    controller.QueueStatus(1, {"#2"});
    auto error = ErrorOf([&] { stage->Initialize(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_PHD_STAGESTATUSERROR);
    EXPECT_THAT(error->text, HasSubstr(L"Luigs&Neumann Stage Controller"));
    EXPECT_FALSE(stage->IsInitialized());
    EXPECT_TRUE(stage->HasError());

    controller.QueueStatus(1, {"#1H"});
    controller.QueueStatus(1, std::vector<std::string>(21, "#1M"));
    error = ErrorOf([&] { stage->Initialize(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_PHD_STAGE_TIMEOUT);
    EXPECT_EQ(clock->Pauses().size(), 20u);
    EXPECT_TRUE(stage->HasError());
}

TEST_F(SM1StageTest, MovesStopTheAxisThenSendTheTargetAndWaitForIt) {
    Initialize();
    stage->SetPositionXY(634, -634);
    EXPECT_THAT(controller.Commands(),
                ElementsAre("#1!A", "#1!GF+00012.34", "#1?P", "#2!A", "#2!GF-00013.16", "#2?P"));
    LONG x = 0, y = 0, z = 7;
    controller.SetPositionReply(3, "#3");
    stage->GetPositionXYZ(x, y, z);
    EXPECT_EQ(x, 634);
    EXPECT_EQ(y, -634);
    // A reply without a position leaves the caller's value.
    EXPECT_EQ(z, 7);
    controller.SetPositionReply(3, "");

    controller.ClearCommands();
    stage->SetSpeed(LONG(0));
    EXPECT_EQ(stage->SetPosition(-1, true, true), -1);
    stage->SetSpeed(LONG(3));
    stage->SetPosition(0, true, true);
    EXPECT_THAT(controller.Commands(),
                ElementsAre("#3!A", "#3!GS-00001.49", "#3?P", "#3!A", "#3!GF+00000.00", "#3?P"));
    EXPECT_TRUE(clock->Pauses().empty());
}

TEST_F(SM1StageTest, AWaitingMoveWithTheDefaultAccuracyAcceptsOnlyTheExactTarget) {
    Initialize();
    // One unit away is already outside the tolerance: 0.1 µm over 0.5 mm pitch truncates to 0 steps.
    controller.Lag(1, 3, 1);
    stage->SetPositionXY(100, 200);
    EXPECT_EQ(clock->Count(750), 3u);

    clock->Clear();
    controller.Lag(2, 25, 1);
    const auto error = ErrorOf([&] { stage->SetPositionXY(100, 200); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_PHD_STAGE_TIMEOUT);
    EXPECT_THAT(error->text, HasSubstr(L"Y did not reach"));
    EXPECT_EQ(clock->Count(750), 20u);

    // With the AutoWait property off nothing is read back.
    ASSERT_EQ(Put(u"AutoWait", COleVariant(LONG(0))), S_OK);
    controller.ClearCommands();
    stage->SetPositionXY(5, 6);
    EXPECT_THAT(controller.Commands(), ElementsAre("#1!A", "#1!GF+00000.05", "#2!A", "#2!GF+00000.06"));
}

TEST_F(SM1StageTest, AWaitingMoveThatGetsNoPositionFailsNamingTheDevice) {
    Initialize();
    controller.SetPositionReply(1, "P?");
    const auto error = ErrorOf([&] { stage->SetPositionXY(100, 200); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_V24_COMMUNICATION);
    EXPECT_THAT(error->text, HasSubstr(L"Luigs&Neumann Stage Controller"));
}

TEST_F(SM1StageTest, PropertiesConvertTheAccuracyAndTheStageAnswersFromThem) {
    EXPECT_NEAR(Get(u"MotorPosAccuracy").dblVal, 0.1, 1e-12);
    ASSERT_EQ(Put(u"MotorPosAccuracy", COleVariant(2.0)), S_OK);
    ASSERT_EQ(Put(u"XMotorThreadPitch", COleVariant(1.0)), S_OK);
    // 2 µm over a 1 mm pitch is 10 steps.
    EXPECT_EQ(stage->ToDevice(2e-06, kStageAxisX), 10);
    EXPECT_EQ(stage->ToDevice(0.001, 150), 10000);
    EXPECT_DOUBLE_EQ(stage->ToPhysical(5000, kStageAxisZ), 0.0005);
    ASSERT_EQ(Put(u"ZPosMinDev", COleVariant(LONG(-20))), S_OK);
    EXPECT_EQ(stage->GetMinPosition(), -20);
    EXPECT_DOUBLE_EQ(stage->GetMinMicrons(), -0.000002);
    EXPECT_EQ(std::u16string_view(Get(u"MotorPosAccuracy_Unit").bstrVal), u"\u00B1\u00B5m");
    LONG min = 0, max = 0;
    stage->Initialize();
    stage->GetSpeedRange(min, max);
    EXPECT_EQ(min, 1);
    EXPECT_EQ(max, 2000000);
    EXPECT_EQ(controller.Commands().back(), "?F");
}

TEST_F(SM1StageTest, TheDispatchIdentifiersRunInTheirOrder) {
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(stage->QueryDispatch(dispatch.Put()), S_OK);
    for (const auto& [name, id] : {std::pair{u"XPosMaxDev", 0x190},
                                   {u"AutoWait_Choices", 0x197},
                                   {u"MotorPosAccuracy", 0x19a},
                                   {u"ZMotorThreadPitch_Unit", 0x1a1}}) {
        const OLECHAR* names[] = {name};
        DISPID found = 0;
        ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &found), S_OK);
        EXPECT_EQ(found, id) << std::u16string_view(name).size();
    }
}

std::vector<BYTE> Version(DWORD version, const std::vector<BYTE>& serialPart, LONG firstXMin = -11) {
    ArchiveBytes fields;
    if (version >= 1)
        fields.Dword(10)
            .Dword(20)
            .Dword(30)
            .Dword(DWORD(firstXMin))
            .Dword(DWORD(-12))
            .Dword(DWORD(-21))
            .Dword(DWORD(-31));
    if (version >= 2)
        fields.Dword(0).Dword(4000).Double(2e-07).Double(1.0).Double(2.0).Double(3.0);
    return SerialRecord(version, serialPart, fields.Get());
}

TEST_F(SM1StageTest, EveryRecordVersionLoadsItsItemsAndTheNextIsRefused) {
    const std::vector<BYTE> serialPart = StoreAs<CDrvV24Device>(*stage);
    for (DWORD version = 0; version <= 2; ++version) {
        CDrvSM1StageController loaded;
        Load(loaded, Version(version, serialPart));
        LONG x = 0, y = 0, z = 0;
        loaded.GetMinPositionXYZ(x, y, z);
        // X's lower limit comes twice; the second wins.
        EXPECT_EQ(x, version >= 1 ? -12 : -1500000) << version;
        EXPECT_EQ(z, version >= 1 ? -31 : -1500000) << version;
        loaded.GetMaxPositionXY(x, y);
        EXPECT_EQ(y, version >= 1 ? 20 : 1500000) << version;
        EXPECT_EQ(loaded.ToDevice(0.001, kStageAxisZ), version >= 2 ? 1666 : 10000) << version;
        EXPECT_EQ(Property(loaded, u"AutoWait").lVal, version >= 2 ? 0 : 1) << version;
        EXPECT_EQ(Property(loaded, u"MotorTimeOut").lVal, version >= 2 ? 4000 : 15000);
    }
    CDrvSM1StageController loaded;
    Load(loaded, Version(2, serialPart));
    // Both words of X's lower limit go out with the value kept.
    EXPECT_EQ(Store(loaded), Version(2, serialPart, -12));

    std::vector<BYTE> newer = Version(2, serialPart);
    newer[0] = 3;
    const auto error = ErrorOf([&] { Load(loaded, newer); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_INVALIDMACHINEDAT);
    EXPECT_THAT(error->text, HasSubstr(L"Luigs&Neumann Stage Controller"));
}

} // namespace
} // namespace peripherals::testing
