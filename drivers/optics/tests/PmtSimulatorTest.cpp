/*
 * Exercises the simulated detector, whose settings exist twice: as device values such as 0 to 255,
 * and as physical values such as 100 to 1000 V. The ratio of the two ranges gives the voltage of
 * one step, from which the knob tables are built on loading. The logical channel decides the name
 * and description wherever it stands for a special detector, otherwise the detector number does.
 * The device methods check their range, while the automation properties store what they get.
 */
#include "drivers/optics/DrvPmtSimulator.h"

#include "devices/logical/PreampArray.h"
#include "drivers/optics/tests/SimulatorFixture.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class PmtSimulatorTest : public SimulatorTest {
protected:
    void Configure(LONG detector, LONG channel) {
        EXPECT_EQ(simulator.put_DetectorNumber(detector), S_OK);
        EXPECT_EQ(simulator.put_LogicalChannel(channel), S_OK);
        // Comes last so that both values are in place when the link change is handled.
        simulator.OnLinkChanged();
    }
    std::vector<BYTE> Record(DWORD version, const ArchiveBytes& fields) {
        return VersionRecord(version, simulator, fields);
    }

    CDrvPmtSimulator simulator;
    IDrvDetectionDevice& detector = simulator;
};

// Channels from 1000 on name NDD detectors by their distance from 1000, plus one: 1002 gives NDD3.
// The 3 does not come from the detector number, as the record test shows with detector 5 on
// channel 1001, named NDD2. Channel 1100 has a name of its own, but its description keeps the
// plain number.
TEST_F(PmtSimulatorTest, NamesFollowTheDetectorNumberAndTheLogicalChannel) {
    EXPECT_EQ(simulator.GetName(), CString(L"Detector -1 (Sim)"));
    EXPECT_EQ(simulator.put_DetectorNumber(3), S_OK);
    EXPECT_EQ(simulator.GetName(), CString(L"Detector 3 (Sim)"));
    EXPECT_EQ(simulator.GetDescription(), CString(L"PMT ?"));
    Configure(3, 1002);
    EXPECT_EQ(simulator.GetName(), CString(L"Detector NDD3 (Sim)"));
    EXPECT_EQ(simulator.GetDescription(), CString(L"PMT NDD3"));
    // The flag stays false even on an NDD channel.
    EXPECT_FALSE(detector.IsNonDescanned());
    Configure(1, 100);
    EXPECT_EQ(simulator.GetName(), CString(L"Detector Trans (Sim)"));
    EXPECT_EQ(simulator.GetDescription(), CString(L"PMT Trans"));
    Configure(1, 1100);
    EXPECT_EQ(simulator.GetName(), CString(L"Detector LP Visible (Sim)"));
    EXPECT_EQ(simulator.GetDescription(), CString(L"PMT 1100"));
}

TEST_F(PmtSimulatorTest, AnUnconfiguredDetectorCannotInitialise) {
    const auto error = ErrorOf([&] { simulator.Initialize(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_PERFORMACTIONERROR);
    EXPECT_FALSE(simulator.IsInitialized());
    EXPECT_TRUE(simulator.HasError());
    EXPECT_EQ(simulator.GetState(), CDrvPmtSimulator::kStateBase + 2);
}

TEST_F(PmtSimulatorTest, HighVoltageAndOffsetAreCheckedAgainstTheDeviceRange) {
    Configure(3, 3);
    simulator.Initialize();
    detector.Activate();
    // Detector 3 on channel 3 sets the third bit, 1 << 2 = 4; Deactivate clears the mask again.
    EXPECT_EQ(detector.GetChannelMask(), 4);
    // 256 is the first value past the range. The limits 0 and 255 themselves are accepted below.
    const auto error = ErrorOf([&] { detector.SetHighVoltage(256); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_VAL_OUTOFRANGE);
    EXPECT_EQ(error->text, L"Detector 3 (Sim): HighVoltage = 256 is not in [0, 255]");
    detector.SetHighVoltage(0);
    detector.SetHighVoltage(255);
    EXPECT_EQ(detector.GetHighVoltage(), 255);
    EXPECT_EQ(ErrorOf([&] { detector.SetVideoOffset(-1); })->code, E_VAL_OUTOFRANGE);
    detector.SetVideoOffset(17);
    EXPECT_EQ(detector.GetVideoOffset(), 17);
    // This check takes volts and not device values, so 1000 is the upper limit and 99 lies just
    // under the lower one.
    EXPECT_TRUE(detector.IsHighVoltageInRange(1000.0));
    EXPECT_FALSE(detector.IsHighVoltageInRange(99.0));
    EXPECT_DOUBLE_EQ(detector.GetHighVoltageResolution(), 900.0 / 255);
    detector.Deactivate();
    EXPECT_EQ(detector.GetChannelMask(), 0);

    CPreampArray modes;
    detector.GetPreampModes(modes);
    ASSERT_EQ(modes.GetSize(), 4);
    EXPECT_EQ(modes.GetAt(3).name, CString(L"Extended"));
}

TEST_F(PmtSimulatorTest, LoadingBuildsTheKnobTablesFromThePhysicalRanges) {
    // Storing the defaults and loading them back is enough, because loading builds the tables.
    Load(simulator, Store(simulator));
    const CPanelBoxSelectivityArray* table = detector.GetSelectivityArray(0);
    ASSERT_TRUE(table);
    // One device step is 900 / 255, about 3.53 V. The entries agree with ten increments a turn:
    // 100 V needs 2.83 steps, rounded to 3, 1000 V needs 28.3, rounded to 28, and 5 steps make 176
    // V.
    EXPECT_EQ(Entries(*table),
              (std::vector<std::pair<std::wstring, LONG>>{
                  {L"100V per turn", 3}, {L"1000V per turn", 28}, {L"others (176V per turn)", 5}}));
    EXPECT_EQ(table->GetMaxSteps(), 50);
    EXPECT_EQ(table->GetDefaultSteps(), 5);
    EXPECT_EQ(table->GetUnit(), CString(L"V"));
    EXPECT_TRUE(detector.GetSelectivityArray(1));
    // Only the indexes 0 and 1 are shown to have a table; 2 gives null, so a caller has to test
    // the pointer.
    EXPECT_FALSE(detector.GetSelectivityArray(2));
}

TEST_F(PmtSimulatorTest, RangesWithoutAFiniteStepLeaveTheKnobTablesAsTheyAre) {
    struct Case {
        LONG devMin, devMax;
        double min, max;
    };
    // In order: no physical span, so a step of 0; no device span, so a division by zero; a
    // reversed physical range, so a negative step; and an upper limit that is NaN or infinite.
    for (const Case c : {Case{0, 255, 500, 500}, Case{10, 10, 100, 1000}, Case{0, 255, 1000, 100},
                         Case{0, 255, 100, std::nan("")}, Case{0, 255, 100, HUGE_VAL}}) {
        CDrvPmtSimulator pmt;
        pmt.put_HighVoltageDevMin(c.devMin);
        pmt.put_HighVoltageDevMax(c.devMax);
        pmt.put_HighVoltageMin(c.min);
        pmt.put_HighVoltageMax(c.max);
        pmt.SetupSelectivity(0);
        const CPanelBoxSelectivityArray& table = *pmt.GetSelectivityArray(0);
        // The single default entry is what a new device holds, so finding it alone means that
        // SetupSelectivity added nothing.
        ASSERT_EQ(table.GetSize(), 1) << c.devMin << " " << c.devMax << " " << c.min << " " << c.max;
        EXPECT_EQ(table.GetAt(0).text, CString(L"default"));
    }
}

TEST_F(PmtSimulatorTest, EveryRecordVersionIsReadAndWrittenBack) {
    const auto ranges = [](ArchiveBytes& bytes) { bytes.Dword(5).Dword(10).Dword(250).Dword(20).Dword(200); };
    const auto physical = [](ArchiveBytes& bytes) {
        for (double value : {200.0, 800.0, 1.0, 2.0})
            AppendDouble(bytes, value);
    };
    // Each layout repeats the one before and appends to it: nothing, five integers starting with
    // the detector number, four doubles, the logical channel, and the second name.
    ArchiveBytes v0, v1, v2, v3, v4;
    ranges(v1);
    ranges(v2);
    physical(v2);
    ranges(v3);
    physical(v3);
    v3.Dword(1001);
    ranges(v4);
    physical(v4);
    v4.Dword(1000).Text(u"Mine");
    struct Case {
        DWORD version;
        const ArchiveBytes& fields;
        LONG detector, channel;
        double highVoltageMax;
        const wchar_t* secondName;
        const wchar_t* name;
    };
    // Values that a record lacks are filled in on loading. Without the doubles the voltage limit
    // stays 1000; version 2 gets channel 100, while 0 and 1 get channel 0; version 3 derives the
    // second name RLD 2 from channel 1001, and version 4 takes the stored text.
    for (const Case& c : {Case{0, v0, -1, 0, 1000, L"", L"Detector -1 (Sim)"},
                          Case{1, v1, 5, 0, 1000, L"", L"Detector 5 (Sim)"},
                          Case{2, v2, 5, 100, 800, L"", L"Detector Trans (Sim)"},
                          Case{3, v3, 5, 1001, 800, L"RLD 2", L"Detector NDD2 (Sim)"},
                          Case{4, v4, 5, 1000, 800, L"Mine", L"Detector NDD1 (Sim)"}}) {
        CDrvPmtSimulator loaded;
        Load(loaded, Record(c.version, c.fields));
        EXPECT_EQ(loaded.GetDetectorNumber(), c.detector) << c.version;
        EXPECT_EQ(loaded.GetLogicalChannel(), c.channel) << c.version;
        EXPECT_DOUBLE_EQ(loaded.GetHighVoltageMax(), c.highVoltageMax) << c.version;
        EXPECT_EQ(loaded.GetSecondName(), CString(c.secondName)) << c.version;
        EXPECT_EQ(loaded.GetName(), CString(c.name)) << c.version;
        CDrvPmtSimulator again;
        Load(again, Store(loaded));
        EXPECT_EQ(Store(again), Store(loaded)) << c.version;
    }
    // The fields of version 4 under the number 5: the number alone must lead to the refusal.
    EXPECT_EQ(ErrorOf([&] { Load(simulator, Record(5, v4)); })->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(PmtSimulatorTest, AutomationStoresWithoutChecksAndNamesUnits) {
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(simulator.QueryDispatch(dispatch.Put()), S_OK);
    using platform::com::testing::GetProperty;
    // -5 lies below the lower limit and is still stored, unlike the values passed to
    // SetHighVoltage.
    EXPECT_EQ(
        platform::com::testing::PutProperty(dispatch.Get(), u"HighVoltageDevMax", COleVariant(LONG(-5))).hr,
        S_OK);
    EXPECT_EQ(detector.GetHighVoltageDevMax(), -5);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"HighVoltageMin_Unit").result.bstrVal, std::u16string_view(u"V"));
    EXPECT_EQ(GetProperty(dispatch.Get(), u"VideoOffsetMax_Unit").result.bstrVal, std::u16string_view(u""));
    const auto choices = GetProperty(dispatch.Get(), u"LogicalChannel_Choices");
    EXPECT_EQ(choices.hr, S_OK);
    // The choices arrive as a SAFEARRAY of VARIANTs, which the type has to state exactly.
    EXPECT_EQ(choices.result.vt, VARTYPE(VT_ARRAY | VT_VARIANT));
}

} // namespace
