/*
 * Checks the driver of one scan actuator channel on the simulated state-machine board. The
 * actuator number picks the channel and the name, and gain, offset and enabling are passed to the
 * board and read back from it. Gain is refused outside its range, while an offset is limited
 * silently. Conversions between gain and scan field size, parking on DeInitialize, and the loading
 * of current and older archives make up the rest.
 */
#include "drivers/transport/DrvSMGalvo.h"

#include "drivers/transport/tests/StateMachineTestBoard.h"

#include "devices/framework/DeviceClassRegistry.h"

#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

namespace {

using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;

class DrvSMGalvoTest : public StateMachineBoardTest {
protected:
    void SetUp() override {
        StateMachineBoardTest::SetUp();
        galvo = Add<CDrvSMGalvo>(board);
        galvo->SetBoard(board);
    }

    CDrvSMGalvo* galvo = nullptr;
};

// Numbers outside the named axes, such as -1 and 3, give a placeholder name but are accepted, and
// GetAxis returns them unchanged.
TEST_F(DrvSMGalvoTest, TheNumberNamesTheChannel) {
    const std::pair<LONG, const wchar_t*> cases[] = {{-1, L"??? Actuator (SM)"},
                                                     {0, L"X Scan Actuator (SM)"},
                                                     {2, L"Z Scan Actuator (SM)"},
                                                     {3, L"??? Actuator (SM)"}};
    for (const auto& [number, name] : cases) {
        galvo->put_ActuatorNumber(number);
        EXPECT_EQ(galvo->GetName(), CString(name)) << number;
        EXPECT_EQ(galvo->GetAxis(), number);
    }
    EXPECT_TRUE(CreateDeviceByClassName(L"CDrvSMGalvo"));
}

TEST_F(DrvSMGalvoTest, GainIsCheckedAndOffsetLeftToTheBoard) {
    galvo->put_ActuatorNumber(1);
    EXPECT_EQ(ErrorOf([&] { galvo->SetGain(200); })->code, E_HW_PERFORMACTIONERROR);
    galvo->Initialize();
    EXPECT_EQ(galvo->GetState(), 49);
    galvo->SetGain(4095);
    EXPECT_EQ(board->GetGalvoGain(1), 4095);
    // 126 is just below the lower limit. The refused call must leave the last accepted gain, 4095,
    // in place.
    const auto refused = ErrorOf([&] { galvo->SetGain(126); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, E_VAL_OUTOFRANGE);
    EXPECT_EQ(galvo->GetGain(), 4095);
    // SetOffset does not throw for 5000; the value reads back as 4095. A caller that wants an
    // error has to ask CheckOffset first.
    galvo->SetOffset(5000);
    EXPECT_EQ(galvo->GetOffset(), 4095);
    EXPECT_EQ(ErrorOf([&] { galvo->CheckOffset(5000); })->code, E_VAL_OUTOFRANGE);
    galvo->CheckOffset(512);
    // The span counts both ends: 127 to 4095 is 4095 - 127 + 1 = 3969 values.
    EXPECT_EQ(galvo->GetGainDevSpan(), 3969);
    EXPECT_EQ(galvo->GetOffsetDevSpan(), 3072);
    EXPECT_EQ(galvo->GetPositionExtension(), 512);
}

TEST_F(DrvSMGalvoTest, EnablingFollowsTheBoardAndRefreshSendsItAgain) {
    galvo->put_ActuatorNumber(0);
    galvo->Initialize();
    galvo->Activate();
    EXPECT_TRUE(galvo->IsActive());
    galvo->Refresh();
    EXPECT_TRUE(board->IsGalvoEnabled(0));
    galvo->Deactivate();
    // Refresh repeats the current state, so after Deactivate it must not switch the channel on
    // again.
    galvo->Refresh();
    EXPECT_FALSE(galvo->IsActive());
}

// The field size is 0.01 x (gain + 1) / 4096. Gain 4095 gives the full 0.01, and gain 127 gives
// 0.01 x 128 / 4096 = 0.0003125, a zoom of 32.
TEST_F(DrvSMGalvoTest, GainAndScanFieldSizeConvertBothWays) {
    EXPECT_DOUBLE_EQ(galvo->GetScanFieldSize(4095), 0.01);
    EXPECT_DOUBLE_EQ(galvo->GetScanFieldSize(127), 0.0003125);
    const std::pair<double, LONG> zooms[] = {{1.0, 4095}, {2.0, 2047}, {32.0, 127}};
    for (const auto& [zoom, gain] : zooms)
        EXPECT_EQ(galvo->GetGainForScanFieldSize(0.01 / zoom), gain) << zoom;

    // Gain -1 makes gain + 1 zero, and a field size of 0 has no matching zoom. Both are reported
    // as a division by zero instead of returning a meaningless number.
    EXPECT_EQ(ErrorOf([&] { galvo->GetScanFieldSize(-1); })->code, E_DIVBYZERO);
    EXPECT_EQ(ErrorOf([&] { galvo->GetGainForScanFieldSize(0.0); })->code, E_DIVBYZERO);
    // This size works out to a gain of about 40, well below the smallest allowed 127.
    const auto tooSmall = ErrorOf([&] { galvo->GetGainForScanFieldSize(0.0001); });
    ASSERT_TRUE(tooSmall);
    EXPECT_EQ(tooSmall->code, E_VAL_OUTOFRANGE);
    // The 3.0 put in beforehand must disappear, which shows that the list is replaced and not
    // appended to.
    std::vector<double> choices{3.0};
    galvo->GetGainChoices(choices);
    EXPECT_EQ(choices, (std::vector<double>{1, 2, 4, 8, 16, 32}));
}

TEST_F(DrvSMGalvoTest, DeInitialisingParksTheChannelFirst) {
    galvo->put_ActuatorNumber(0);
    galvo->Initialize();
    // Both values differ from the parking position, so the checks below can only pass if
    // DeInitialize really writes gain 4095 and offset 2047.
    galvo->SetGain(300);
    galvo->SetOffset(600);
    galvo->DeInitialize();
    EXPECT_EQ(board->GetGalvoGain(0), 4095);
    EXPECT_EQ(board->GetGalvoOffset(0), 2047);
    EXPECT_FALSE(galvo->IsInitialized());
    // A second DeInitialize must pass without an error.
    galvo->DeInitialize();
}

TEST_F(DrvSMGalvoTest, ArchivesKeepTheRangesAndBuildTheStepTable) {
    galvo->put_ActuatorNumber(2);
    CComPtr<IDispatch> dispatch = Dispatch(*galvo);
    ASSERT_EQ(PutProperty(dispatch.Get(), u"DampingDelay", COleVariant(LONG(20))).hr, S_OK);
    ASSERT_EQ(PutProperty(dispatch.Get(), u"OffsetDevMax", COleVariant(LONG(3000))).hr, S_OK);
    ASSERT_EQ(PutProperty(dispatch.Get(), u"GainMax", COleVariant(16.0)).hr, S_OK);
    EXPECT_EQ(std::u16string(GetProperty(dispatch.Get(), u"DampingDelay_Unit").result.bstrVal), u"ms");
    EXPECT_EQ(std::u16string(GetProperty(dispatch.Get(), u"OffsetMax_Unit").result.bstrVal), u"m");
    // The expected ranges start from a default device and change just the two fields set above, so
    // a damaged neighbouring field would show up too.
    SScanActuatorRanges ranges = CDrvSMGalvo().GetRanges();
    ranges.OffsetDevMax = 3000;
    ranges.GainMax = 16.0;
    CDrvSMGalvo loaded;
    Load(loaded, Store(*galvo));
    EXPECT_EQ(loaded.GetRanges(), ranges);
    EXPECT_EQ(loaded.GetSettlingTime(), 20);
    EXPECT_EQ(loaded.GetAxis(), 2);

    std::vector<BYTE> old = ArchiveBytes().Dword(0).Get();
    const std::vector<BYTE> base = StoreAs<CDrvStateMachineDevice>(*galvo);
    old.insert(old.end(), base.begin(), base.end());
    // After the base part, version 0 holds the actuator number and four more values. The number 1
    // is taken over, and differs from the 2 of the stored device. The four nines must leave no
    // trace: ranges stay at their defaults and the settling time becomes 350.
    const std::vector<BYTE> fields = ArchiveBytes().Dword(1).Dword(9).Dword(9).Dword(9).Dword(9).Get();
    old.insert(old.end(), fields.begin(), fields.end());
    CDrvSMGalvo fromOld;
    Load(fromOld, old);
    EXPECT_EQ(fromOld.GetAxis(), 1);
    EXPECT_EQ(fromOld.GetRanges(), CDrvSMGalvo().GetRanges());
    EXPECT_EQ(fromOld.GetSettlingTime(), 350);
    const CPanelBoxSelectivityArray* table = fromOld.GetPanelBoxSelectivity();
    ASSERT_EQ(table->GetSize(), 2);
    EXPECT_EQ(table->GetAt(0).text, CString(L"100µm per turn"));
    EXPECT_EQ(table->GetAt(0).steps, 3);
    EXPECT_EQ(table->GetAt(1).text, CString(L"others (341.9µm per turn)"));
    EXPECT_EQ(table->GetDefaultSteps(), 29);
}

// A usable factor fills the table with two entries. A factor of 0, or a device range whose ends
// coincide, gives no usable step size, so the existing entries stay.
TEST_F(DrvSMGalvoTest, DegenerateRangesOrFactorsLeaveTheStepTableAlone) {
    galvo->UpdatePanelBoxSelectivity(1.0);
    galvo->UpdatePanelBoxSelectivity(0.0);
    EXPECT_EQ(galvo->GetPanelBoxSelectivity()->GetSize(), 2);
    SScanActuatorRanges ranges = galvo->GetRanges();
    ranges.OffsetDevMax = ranges.OffsetDevMin;
    galvo->SetRanges(ranges);
    galvo->UpdatePanelBoxSelectivity(1.0);
    EXPECT_EQ(galvo->GetPanelBoxSelectivity()->GetSize(), 2);
}

} // namespace
