/*
 * Checks the driver of a photomultiplier detector on the simulated state-machine board. The
 * detector number selects the name, the logical channel, the channel mask bit and the converter
 * that high voltage and video offset are written to; without a number the guarded calls are
 * refused. Settings are checked twice, in the board's register log and through the getters, and a
 * refused value must change neither getter. The remaining tests cover ranges, the preamplifier and
 * calibration calls, and the step tables for the panel knobs, which are rebuilt when an archive is
 * loaded.
 */
#include "drivers/transport/DrvSMPmt.h"

#include "drivers/transport/tests/StateMachineTestBoard.h"

#include "devices/framework/DeviceClassRegistry.h"
#include "devices/logical/PreampArray.h"

#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;

class DrvSMPmtTest : public StateMachineBoardTest {
protected:
    void SetUp() override {
        StateMachineBoardTest::SetUp();
        pmt = Add<CDrvSMPmt>(board);
        pmt->SetBoard(board);
    }

    CDrvSMPmt* pmt = nullptr;
};

// The stored number counts from 0, while names and GetDetectorNumber count from 1. Number 4 is the
// transmission detector with logical channel 100, and number 7 has a name but logical channel 0.
TEST_F(DrvSMPmtTest, TheNumberNamesTheDetectorAndSelectsItsChannel) {
    struct Case {
        LONG number;
        const wchar_t* name;
        const wchar_t* description;
        LONG logical;
    } cases[] = {{0, L"Detector 1 (SM)", L"PMT 1", 1},
                 {3, L"Detector 4 (SM)", L"PMT 4", 4},
                 {4, L"Detector Trans (SM)", L"PMT Trans", 100},
                 {7, L"Detector 8 (SM)", L"PMT 8", 0}};
    for (const Case& c : cases) {
        pmt->put_DetectorNumber(c.number);
        EXPECT_EQ(pmt->GetName(), CString(c.name)) << c.number;
        EXPECT_EQ(pmt->GetDescription(), CString(c.description)) << c.number;
        EXPECT_EQ(pmt->GetLogicalChannel(), c.logical) << c.number;
        EXPECT_EQ(pmt->GetDetectorNumber(), c.number + 1);
    }
}

TEST_F(DrvSMPmtTest, ChannelMaskOnlyWhileInitialisedAndActive) {
    pmt->put_DetectorNumber(2);
    EXPECT_EQ(ErrorOf([&] { pmt->Activate(); })->code, E_HW_PERFORMACTIONERROR);
    pmt->Initialize();
    EXPECT_EQ(pmt->GetState(), 73);
    EXPECT_EQ(pmt->GetChannelMask(), 0);
    pmt->Activate();
    EXPECT_TRUE(pmt->IsActive());
    // The mask has the bit of the detector number set: number 2 gives 1 << 2 = 4. It is 0 after
    // Initialize alone and again after Deactivate.
    EXPECT_EQ(pmt->GetChannelMask(), 4);
    pmt->Deactivate();
    EXPECT_EQ(pmt->GetChannelMask(), 0);
}

TEST_F(DrvSMPmtTest, AnUnsetNumberRefusesEveryGuardedCall) {
    // The board is brought up first, so the refusals below cannot be blamed on a board that is
    // down.
    board->Initialize();
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { pmt->Activate(); }, [&] { pmt->SetHighVoltage(10); }, [&] { pmt->GetVideoOffset(); }})
        EXPECT_EQ(ErrorOf(call)->code, E_HW_PERFORMACTIONERROR);
}

TEST_F(DrvSMPmtTest, HighVoltageAndOffsetReachTheDacsAndAreKept) {
    pmt->put_DetectorNumber(1);
    pmt->Initialize();
    // Until a voltage has been set the getter returns -1, which lies outside the valid range of 0
    // to 255.
    EXPECT_EQ(pmt->GetHighVoltage(), -1);
    simulation->ClearLog();
    pmt->SetHighVoltage(200);
    const std::vector<Pio24RegisterWrite> dac = Writes(14);
    ASSERT_FALSE(dac.empty());
    // The sub-address equals the detector number. Only the low byte of the written word is
    // compared, as it carries the value.
    EXPECT_EQ(dac.front().subAddress, 1);
    EXPECT_EQ(dac.front().value & 0xFF, 200);
    // Clearing the log again keeps the voltage write out of the offset check.
    simulation->ClearLog();
    pmt->SetVideoOffset(55);
    const std::vector<Pio24RegisterWrite> offset = Writes(24);
    ASSERT_FALSE(offset.empty());
    EXPECT_EQ(offset.front().subAddress, 1);
    // The offset is written inverted: 255 - 55 = 200. The getter still returns the 55 the caller
    // passed in.
    EXPECT_EQ(offset.front().value, 200);
    EXPECT_EQ(pmt->GetHighVoltage(), 200);
    EXPECT_EQ(pmt->GetVideoOffset(), 55);

    // Both ends are tried for both settings, one step past 255 and one below 0. The getters must
    // still hold 200 and 55 afterwards.
    for (const LONG outside : {256, -1}) {
        const auto error = ErrorOf([&] { pmt->SetHighVoltage(outside); });
        ASSERT_TRUE(error) << outside;
        EXPECT_EQ(error->code, E_VAL_OUTOFRANGE);
        EXPECT_EQ(ErrorOf([&] { pmt->SetVideoOffset(outside); })->code, E_VAL_OUTOFRANGE);
    }
    EXPECT_EQ(pmt->GetHighVoltage(), 200);
    EXPECT_EQ(pmt->GetVideoOffset(), 55);
}

TEST_F(DrvSMPmtTest, RangesAndTheFeaturesTheBoardLacks) {
    EXPECT_EQ(pmt->GetHighVoltageDevRange(), 255);
    // The default voltage runs from 100 to 1000 over 255 device steps, so one step is 900 / 255,
    // about 3.53 V.
    EXPECT_DOUBLE_EQ(pmt->GetHighVoltageResolution(), 900.0 / 255);
    // The upper limit itself counts as inside the range.
    EXPECT_TRUE(pmt->IsHighVoltageInRange(1000.0));
    EXPECT_FALSE(pmt->IsVideoOffsetInRange(99.0));
    EXPECT_EQ(pmt->GetHighVoltageUnit(), CString(L"V"));
    EXPECT_TRUE(pmt->GetVideoOffsetUnit().IsEmpty());
    CPreampArray modes;
    // The entry is put in to show that GetPreampModes empties the caller's list when there are no
    // modes to offer.
    modes.Add({0, L"Low"});
    pmt->GetPreampModes(modes);
    EXPECT_EQ(modes.GetSize(), 0);
    // A mode is stored and returned although the mode list is empty.
    pmt->SetPreampMode(2);
    EXPECT_EQ(pmt->GetPreampMode(), 2);
    EXPECT_FALSE(pmt->Calibrate());
    EXPECT_FALSE(pmt->SupportsExtDyn());
}

TEST_F(DrvSMPmtTest, LoadingKeepsTheRangesAndRebuildsTheStepTables) {
    pmt->put_DetectorNumber(4);
    CComPtr<IDispatch> dispatch = Dispatch(*pmt);
    for (const auto& [property, value] :
         std::vector<std::pair<std::u16string, COleVariant>>{{u"VideoOffsetDevMin", COleVariant(LONG(10))},
                                                             {u"VideoOffsetDevMax", COleVariant(LONG(20))},
                                                             {u"VideoOffsetMin", COleVariant(1.0)},
                                                             {u"VideoOffsetMax", COleVariant(2.0)}})
        ASSERT_EQ(PutProperty(dispatch.Get(), property, value).hr, S_OK);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"VideoOffsetDevMax").result.lVal, 20);
    EXPECT_EQ(std::u16string(GetProperty(dispatch.Get(), u"HighVoltageMax_Unit").result.bstrVal), u"V");
    EXPECT_EQ(std::u16string(GetProperty(dispatch.Get(), u"VideoOffsetMin_Unit").result.bstrVal), u"");
    CDrvSMPmt loaded;
    Load(loaded, Store(*pmt));
    EXPECT_EQ(loaded.GetName(), CString(L"Detector Trans (SM)"));
    EXPECT_EQ(loaded.GetVideoOffsetDevMin(), 10);
    EXPECT_DOUBLE_EQ(loaded.GetVideoOffsetMax(), 2.0);
    // SetBoard was never called on the loaded device, so its board name must have come from the
    // archive.
    EXPECT_EQ(loaded.GetBoardName(), board->GetName());

    std::vector<BYTE> v1 = ArchiveBytes().Dword(1).Get();
    const std::vector<BYTE> base = StoreAs<CDrvStateMachineDevice>(*pmt);
    v1.insert(v1.end(), base.begin(), base.end());
    // Version 1 holds the detector number and two pairs of device limits, but no physical limits.
    // Those must come from the defaults, 100 and 1000 V.
    const std::vector<BYTE> fields = ArchiveBytes().Dword(0).Dword(0).Dword(255).Dword(0).Dword(255).Get();
    v1.insert(v1.end(), fields.begin(), fields.end());
    CDrvSMPmt old;
    Load(old, v1);
    EXPECT_DOUBLE_EQ(old.GetHighVoltageMin(), 100.0);
    EXPECT_DOUBLE_EQ(old.GetHighVoltageMax(), 1000.0);
    // The figures agree with ten steps of the knob per turn. One such turn covers 10 x 900 / 255 =
    // 35.3 V per unit of step width, so 100 V needs 2.83, rounded to 3, and 1000 V needs 28.3,
    // rounded to 28. The default width of 5 gives 176 V.
    const std::pair<const wchar_t*, LONG> expected[] = {
        {L"100V per turn", 3}, {L"1000V per turn", 28}, {L"others (176V per turn)", 5}};
    // Both knobs have the same default ranges here, so a single list of expected entries serves
    // for the two tables.
    for (const LONG knob : {0, 1}) {
        const CPanelBoxSelectivityArray* table = old.GetSelectivityArray(knob);
        ASSERT_TRUE(table);
        ASSERT_EQ(table->GetSize(), 3);
        for (LONG i = 0; i < 3; ++i) {
            EXPECT_EQ(table->GetAt(i).text, CString(expected[i].first)) << knob << i;
            EXPECT_EQ(table->GetAt(i).steps, expected[i].second) << knob << i;
        }
        EXPECT_EQ(table->GetMaxSteps(), 50);
        EXPECT_EQ(table->GetDefaultSteps(), 5);
    }
    // There are tables for knobs 0 and 1 only; any caller using another index has to expect null.
    EXPECT_FALSE(old.GetSelectivityArray(2));
}

TEST_F(DrvSMPmtTest, AZeroWidthDeviceRangeLeavesTheStepTablesAlone) {
    // Equal device limits leave no step size to divide by. The voltage table therefore keeps the
    // single entry it had before loading, while the offset table, whose range is intact, is
    // rebuilt with three.
    pmt->put_HighVoltageDevMin(5);
    pmt->put_HighVoltageDevMax(5);
    CDrvSMPmt loaded;
    Load(loaded, Store(*pmt));
    EXPECT_EQ(loaded.GetSelectivityArray(0)->GetSize(), 1);
    EXPECT_EQ(loaded.GetSelectivityArray(1)->GetSize(), 3);
    EXPECT_TRUE(CreateDeviceByClassName(L"CDrvSMPmt"));
}

} // namespace
