/*
 * Checks how one stage axis keeps its settings when they arrive through automation properties, a
 * whole settings record or an archive, and what each path lets through. Every test works on a
 * fresh axis, with the message texts set first because some tests compare error texts. Records for
 * loading are built by hand, so the archive layout is pinned independently of the axis's own
 * storing.
 */
#include "drivers/peripherals/DrvAxis.h"

#include "devices/framework/testing/DeviceTestSupport.h"
#include "drivers/peripherals/tests/StageMessageTexts.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

namespace peripherals::testing {
namespace {

using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;

class DrvAxisTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        SetStageMessageTexts();
    }
    IDispatch* Dispatch() {
        if (!m_dispatch) {
            EXPECT_EQ(axis.QueryDispatch(m_dispatch.Put()), S_OK);
        }
        return m_dispatch.Get();
    }
    LONG GetLong(const char16_t* property) { return GetProperty(Dispatch(), property).result.lVal; }
    void Put(const char16_t* property, const COleVariant& value) {
        EXPECT_EQ(PutProperty(Dispatch(), property, value).hr, S_OK);
    }
    SAxisSettings Settings() const {
        SAxisSettings settings;
        axis.GetAxisSettings(settings);
        return settings;
    }
    // A record of that version: type Y on channel 3, active, six doubles 1 to 6, then the version's
    // extra items.
    static std::vector<BYTE> Record(DWORD version, LONG reverse = 1, double current = 1.5) {
        ArchiveBytes bytes;
        // The -5 comes back as PosDevMin, so the unsigned item carries its two's complement bits.
        bytes.Dword(version).Dword(kStageAxisY).Dword(1).Dword(3).Dword(DWORD(-5)).Dword(900);
        for (double value = 1.0; value <= 6.0; value += 1.0)
            bytes.Double(value);
        // The extras add up: a version 3 record has both and differs from version 2 in its number
        // alone.
        if (version >= 1)
            bytes.Dword(DWORD(reverse));
        if (version >= 2)
            bytes.Double(current);
        return bytes.Get();
    }

    CDrvAxis axis;

private:
    // Declared after the axis, so it is released before the axis is destroyed.
    CComPtr<IDispatch> m_dispatch;
};

TEST_F(DrvAxisTest, AxisTypesMapToTableIndexesAndNames) {
    struct Case {
        LONG type;
        LONG index;
        const wchar_t* name;
    };
    // The numbered axes 1 to 8 take indexes 0 to 7, and X, Y and Z follow as 8 to 10.
    for (const Case& c : {Case{1, 0, L"Axis-1"}, Case{8, 7, L"Axis-8"}, Case{kStageAxisX, 8, L"Axis-X"},
                          Case{kStageAxisY, 9, L"Axis-Y"}, Case{kStageAxisZ, 10, L"Axis-Z"}}) {
        EXPECT_EQ(CDrvAxis::GetAxisIndex(axis, c.type), c.index) << c.type;
        EXPECT_EQ(CDrvAxis::GetAxisName(c.type), CString(c.name));
    }
    for (const LONG type : {-1, 0, 9, 99, 400}) {
        const auto error = ErrorOf([&] { CDrvAxis::GetAxisIndex(axis, type); });
        ASSERT_TRUE(error) << type;
        EXPECT_EQ(error->code, E_PHD_STAGE_AXISNOTVALID);
        // The text names the untouched axis that was passed in, not the refused type. The escapes
        // keep the question marks and the bracket from forming a trigraph.
        EXPECT_NE(error->text.find(L"Axis ?\?\?(0)"), std::wstring::npos) << error->text;
        EXPECT_EQ(CDrvAxis::GetAxisName(type), CString(L"Axis-???"));
    }
}

TEST_F(DrvAxisTest, TheNameFollowsATypePutButNotAChannelPut) {
    EXPECT_EQ(axis.GetName(), CString(L"Axis ?\?\?(0)"));
    Put(u"Channel", COleVariant(LONG(2)));
    Put(u"Type", COleVariant(LONG(kStageAxisZ)));
    EXPECT_EQ(axis.GetName(), CString(L"Axis-Z(2)"));
    // The name is built at the type put from the channel of that moment, so it goes on showing 2
    // until the next type put.
    Put(u"Channel", COleVariant(LONG(3)));
    EXPECT_EQ(axis.GetName(), CString(L"Axis-Z(2)"));
    EXPECT_EQ(Settings().Channel, 3);
    Put(u"Type", COleVariant(LONG(7)));
    EXPECT_EQ(axis.GetName(), CString(L"Axis-7(3)"));
}

TEST_F(DrvAxisTest, TheAutomationPropertiesReachTheSettings) {
    // A nonzero flag is normalised: 5 reads back as 1.
    Put(u"Active", COleVariant(LONG(5)));
    EXPECT_EQ(GetLong(u"Active"), 1);
    Put(u"PosDevMax", COleVariant(LONG(1234)));
    Put(u"SpeedMax", COleVariant(0.25));
    Put(u"ThreadPitch", COleVariant(0.001));
    Put(u"MaxMotorCurrent", COleVariant(1.2));
    const SAxisSettings settings = Settings();
    EXPECT_TRUE(settings.Active);
    EXPECT_EQ(settings.PosDevMax, 1234);
    EXPECT_DOUBLE_EQ(settings.SpeedMax, 0.25);
    EXPECT_DOUBLE_EQ(settings.ThreadPitch, 0.001);
    EXPECT_DOUBLE_EQ(settings.MaxMotorCurrent, 1.2);
    // A put of StepSize is refused; it reaches the axis through the settings record or the
    // archive.
    EXPECT_NE(PutProperty(Dispatch(), u"StepSize", COleVariant(1.0)).hr, S_OK);
    EXPECT_EQ(GetProperty(Dispatch(), u"PositionAccuracy_Unit").result.bstrVal, std::u16string_view(u"±m"));
    EXPECT_EQ(GetProperty(Dispatch(), u"SpeedMin_Unit").result.bstrVal, std::u16string_view(u"m/s"));
    EXPECT_EQ(GetProperty(Dispatch(), u"Type_Choices").result.vt, VARTYPE(VT_ARRAY | VT_VARIANT));
}

TEST_F(DrvAxisTest, ReverseJoystickReadsOneOrTwoAndOnlyOneSetsIt) {
    EXPECT_EQ(GetLong(u"ReverseJoystick"), 2);
    Put(u"ReverseJoystick", COleVariant(LONG(1)));
    EXPECT_EQ(GetLong(u"ReverseJoystick"), 1);
    for (const LONG value : {2, 0, 7}) {
        // Setting 1 first makes the 2 read below a proof that the flag was cleared, not merely
        // left alone.
        Put(u"ReverseJoystick", COleVariant(LONG(1)));
        Put(u"ReverseJoystick", COleVariant(value));
        EXPECT_EQ(GetLong(u"ReverseJoystick"), 2) << value;
    }
}

TEST_F(DrvAxisTest, TakenSettingsKeepTheChannelAndAStepSizeOfZeroOrBelow) {
    axis.SetChannel(2);
    SAxisSettings given;
    given.Type = kStageAxisX;
    given.Channel = 7;
    given.StepSize = 0.5;
    given.Speed = 0.01;
    given.MaxMotorCurrent = 0.0;
    axis.SetAxisSettings(given);
    // The 0.5 taken above must survive both values, and channel 2 must survive the 7 in each
    // record.
    for (const double stepSize : {0.0, -1.0}) {
        given.StepSize = stepSize;
        axis.SetAxisSettings(given);
    }
    const SAxisSettings taken = Settings();
    EXPECT_EQ(taken.Channel, 2);
    EXPECT_DOUBLE_EQ(taken.StepSize, 0.5);
    EXPECT_DOUBLE_EQ(taken.Speed, 0.01);
    EXPECT_EQ(taken.Type, kStageAxisX);
}

TEST_F(DrvAxisTest, StoringWritesVersionTwoWithFourteenItems) {
    Load(axis, Record(2, 1, 1.5));
    const std::vector<BYTE> bytes = Store(axis);
    EXPECT_EQ(bytes, Record(2, 1, 1.5));
    // Version 4 bytes, five whole numbers 20, six doubles 48, the joystick item 4 and the motor
    // current 8: 84 bytes in 14 items.
    EXPECT_EQ(bytes.size(), 4u + 5 * 4 + 6 * 8 + 4 + 8);
    EXPECT_EQ(axis.GetName(), CString(L"Axis-Y(3)"));
    const SAxisSettings settings = Settings();
    EXPECT_EQ(settings.PosDevMin, -5);
    EXPECT_DOUBLE_EQ(settings.StepSize, 6.0);
    EXPECT_EQ(GetLong(u"ReverseJoystick"), 1);
}

TEST_F(DrvAxisTest, OlderRecordsLoadAndANewerOneIsRefused) {
    Load(axis, Record(1, 1));
    EXPECT_DOUBLE_EQ(Settings().MaxMotorCurrent, 2.5);
    EXPECT_EQ(GetLong(u"ReverseJoystick"), 1);
    // A stored 3 counts as not reversed, like the automation values other than 1.
    Load(axis, Record(1, 3));
    EXPECT_EQ(GetLong(u"ReverseJoystick"), 2);

    // Set to 1 beforehand because a version 0 record has no joystick item and has to leave the
    // flag as it was.
    Put(u"ReverseJoystick", COleVariant(LONG(1)));
    Load(axis, Record(0));
    EXPECT_EQ(GetLong(u"ReverseJoystick"), 1);
    EXPECT_DOUBLE_EQ(Settings().MaxMotorCurrent, 2.5);
    EXPECT_EQ(axis.GetName(), CString(L"Axis-Y(3)"));

    // The refused record carries a motor current of 1.5 against the 2.5 held, so a partly applied
    // load would show.
    const SAxisSettings before = Settings();
    const auto error = ErrorOf([&] { Load(axis, Record(3)); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_INVALIDMACHINEDAT);
    EXPECT_EQ(Settings(), before);
}

TEST_F(DrvAxisTest, TheAxisIsMadeByItsClassNameAndOnlyKeepsItsFlag) {
    std::unique_ptr<CObject> made(CRuntimeClass::FromName(L"CDrvAxis")->CreateObject());
    ASSERT_NE(dynamic_cast<CDrvAxis*>(made.get()), nullptr);
    EXPECT_EQ(axis.GetDescription(), CString(L"Axis"));
    axis.Initialize();
    EXPECT_TRUE(axis.IsInitialized());
    EXPECT_EQ(axis.GetState(), 124);
    axis.DeInitialize();
    EXPECT_FALSE(axis.IsInitialized());
}

} // namespace
} // namespace peripherals::testing
