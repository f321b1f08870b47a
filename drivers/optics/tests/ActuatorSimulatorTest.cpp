/*
 * Checks the simulated scan actuator through its own class, its two device interfaces, its
 * automation properties and its stored records. The fixture holds one simulator with an interface
 * reference of each kind, and tests that compare several types or records build local actuators. A
 * type has to be set before operations such as MoveTo or GetGain are accepted, so most tests call
 * Configure first. Scan field sizes also depend on a frame format that SetFrameFormat leaves
 * behind through a temporary scan controller. Refused calls are run inside ErrorOf and compared by
 * error code.
 */
#include "drivers/optics/DrvActuatorSimulator.h"

#include "drivers/optics/DrvScanCtrlSimulator.h"
#include "drivers/optics/tests/SimulatorFixture.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

namespace {

class ActuatorSimulatorTest : public SimulatorTest {
protected:
    void Configure(CDrvActuatorSimulator& actuator, LONG type) {
        EXPECT_EQ(actuator.put_ActuatorType(type), S_OK);
    }
    // The simulated frame format the scan controller keeps for every simulator.
    void SetFrameFormat(LONG pixelsPerLine, LONG lines) {
        // This controller is gone when the method returns, yet actuators created afterwards work
        // with the format, so it has to be set before their field sizes are read.
        CDrvScanCtrlSimulator controller;
        controller.Initialize();
        controller.SetFormat(pixelsPerLine, lines);
        controller.DeInitialize();
    }
    std::vector<BYTE> Record(DWORD version, const ArchiveBytes& fields) {
        return VersionRecord(version, simulator, fields);
    }

    CDrvActuatorSimulator simulator;
    // Both references bind to the member above. Members are initialised in declaration order, so
    // simulator has to stay declared first.
    IDrvScanActuatorDevice& scan = simulator;
    IDrvLinearDevice& linear = simulator;
};

TEST_F(ActuatorSimulatorTest, TheTypeNamesTheDeviceAndTellsWhatItIs) {
    EXPECT_EQ(simulator.GetName(), CString(L"Unknown Actuator (Sim)"));
    struct Case {
        LONG type;
        const wchar_t* name;
        LONG kind, channel, axis;
    };
    // The axis repeats the type, except that type 100 reports axis 0 like type 0 and differs from
    // it by being resonant. Where the name carries a number, as in "FW #3", the channel is that
    // number, otherwise -1. Type 27 is accepted although it has no name of its own.
    for (const Case& c :
         {Case{0, L"X Scan Actuator (Sim)", 0, -1, 0}, Case{7, L"Barrier FW #1 (Sim)", 80, 1, 7},
          Case{8, L"Scan Field Rotator (Sim)", 0, -1, 8},
          Case{17, L"Detection Beam Splitter FW #3 (Sim)", 70, 3, 17},
          Case{22, L"Beam Expander (Sim)", 120, -1, 22},
          Case{100, L"X Scan Actuator Resonant (Sim)", 0, -1, 0},
          Case{27, L"Unknown Actuator (Sim)", 0, -1, 27}}) {
        CDrvActuatorSimulator actuator;
        Configure(actuator, c.type);
        EXPECT_EQ(actuator.GetName(), CString(c.name)) << c.type;
        EXPECT_EQ(actuator.GetDeviceKind(), c.kind) << c.type;
        EXPECT_EQ(actuator.GetChannelNumber(), c.channel) << c.type;
        EXPECT_EQ(actuator.GetAxis(), c.axis) << c.type;
        EXPECT_EQ(actuator.IsResonant(), c.type == 100) << c.type;
    }
    LONG number = 0;
    EXPECT_EQ(simulator.get_DeviceNumber(&number), S_OK);
    EXPECT_EQ(number, -6);
}

TEST_F(ActuatorSimulatorTest, AnUnconfiguredActuatorInitialisesButRefusesItsOperations) {
    simulator.Initialize();
    EXPECT_TRUE(simulator.IsInitialized());
    // Initialisation succeeds without a type, but moving, activating and even reading the gain
    // then end in the same error.
    for (const auto& action :
         std::vector<std::function<void()>>{[&] { linear.MoveTo(1); }, [&] { scan.Activate(); },
                                            [&] { scan.GetGain(); }, [&] { scan.SetOffset(600); }}) {
        const auto error = ErrorOf(action);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, E_HW_PERFORMACTIONERROR);
    }
    EXPECT_EQ(simulator.GetState(), CDrvActuatorSimulator::kStateBase + 1);
}

TEST_F(ActuatorSimulatorTest, GainAndOffsetStartAtTheirMinimaAndGainIsChecked) {
    Configure(simulator, 1);
    simulator.Initialize();
    EXPECT_EQ(scan.GetGain(), 127);
    EXPECT_EQ(scan.GetOffset(), 512);
    // 126 lies one below the minimum of 127: it is refused and the old gain survives. Both ends of
    // the range, 127 and 4095, are accepted.
    const auto error = ErrorOf([&] { scan.SetGain(126); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_VAL_OUTOFRANGE);
    EXPECT_EQ(scan.GetGain(), 127);
    scan.SetGain(127);
    scan.SetGain(4095);
    EXPECT_EQ(scan.GetGain(), 4095);
    // Unlike SetGain, SetOffset stores a value that its own check refuses: 5000 is kept here,
    // while CheckOffset(5000) reports it as out of range.
    scan.SetOffset(5000);
    EXPECT_EQ(scan.GetOffset(), 5000);
    EXPECT_EQ(ErrorOf([&] { scan.CheckOffset(5000); })->code, E_VAL_OUTOFRANGE);
    EXPECT_EQ(ErrorOf([&] { linear.MoveTo(4096); })->code, E_VAL_OUTOFRANGE);
    linear.MoveTo(4095);
    EXPECT_EQ(linear.GetPosition(), 4095);
    EXPECT_EQ(scan.GetPositionExtension(), 512);
    scan.Activate();
    EXPECT_TRUE(scan.IsActive());
}

TEST_F(ActuatorSimulatorTest, TheScanFieldFollowsTheFrameAspectForEveryAxisButX) {
    SetFrameFormat(512, 256);
    struct Case {
        LONG type;
        double field;
    };
    // The frame aspect is 256 / 512 = 0.5, so at full gain type 0 spans 0.01 and the others 0.01 *
    // 0.5 = 0.005. Type 100 is scaled as well although its axis is 0, so the exception goes by
    // type and not by axis.
    for (const Case c : {Case{0, 0.01}, Case{1, 0.005}, Case{100, 0.005}}) {
        CDrvActuatorSimulator actuator;
        Configure(actuator, c.type);
        EXPECT_DOUBLE_EQ(actuator.GetScanFieldSize(4095), c.field) << c.type;
        EXPECT_EQ(actuator.GetGainForScanFieldSize(c.field), 4095) << c.type;
    }
    CDrvActuatorSimulator x;
    Configure(x, 0);
    // The size is proportional to gain + 1: 0.01 * (127 + 1) / 4096 = 0.0003125. A gain of -1
    // would therefore give size zero, which is reported as a division by zero, as is a size of 0
    // in the other direction.
    EXPECT_DOUBLE_EQ(x.GetScanFieldSize(127), 0.0003125);
    EXPECT_EQ(x.GetGainForScanFieldSize(0.0003125), 127);
    EXPECT_EQ(ErrorOf([&] { x.GetScanFieldSize(-1); })->code, E_DIVBYZERO);
    EXPECT_EQ(ErrorOf([&] { x.GetGainForScanFieldSize(0); })->code, E_DIVBYZERO);
    // A size of 0.1 is ten times the full field and would need a gain of 10 * 4096 - 1 = 40959,
    // far above 4095. The message shows the refused size with six decimals.
    const auto error = ErrorOf([&] { x.GetGainForScanFieldSize(0.1); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_VAL_OUTOFRANGE);
    EXPECT_NE(error->text.find(L"0.100000"), std::wstring::npos) << error->text;
}

TEST_F(ActuatorSimulatorTest, LoadingBuildsTheKnobTable) {
    Configure(simulator, 2);
    CDrvActuatorSimulator loaded;
    Load(loaded, Store(simulator));
    const CPanelBoxSelectivityArray& table = *loaded.GetPanelBoxSelectivity();
    EXPECT_NEAR(table.GetValuePerStep(), 34.1908, 1e-4);
    EXPECT_EQ(table.GetDefaultSteps(), 29);
    EXPECT_EQ(table.GetUnit(), CString(L"µm"));
    // The second number is a count of steps. At 34.1908 per step, 100µm takes 2.9 steps, rounded
    // to 3, and ten steps make the 341.9µm of the last entry.
    EXPECT_EQ(Entries(table), (std::vector<std::pair<std::wstring, LONG>>{
                                  {L"100µm per turn", 3}, {L"others (341.9µm per turn)", 10}}));
}

TEST_F(ActuatorSimulatorTest, AKnobTableWithoutAFiniteStepStaysAsItWas) {
    simulator.UpdatePanelBoxSelectivity(1.0);
    const auto before = Entries(*simulator.GetPanelBoxSelectivity());
    simulator.UpdatePanelBoxSelectivity(0.0);
    EXPECT_EQ(Entries(*simulator.GetPanelBoxSelectivity()), before);
    // 512 is also where the offset starts in the gain test, so no offset range is left to derive a
    // step from. The table of the first call has to survive this as it survived the factor 0.
    EXPECT_EQ(simulator.put_OffsetMax(512), S_OK);
    simulator.UpdatePanelBoxSelectivity(1.0);
    EXPECT_EQ(Entries(*simulator.GetPanelBoxSelectivity()), before);
    EXPECT_EQ(simulator.GetPanelBoxSelectivity()->GetDefaultSteps(), 29);
}

TEST_F(ActuatorSimulatorTest, TheRotatorSwitchesToDegrees) {
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(simulator.QueryDispatch(dispatch.Put()), S_OK);
    using platform::com::testing::GetProperty;
    EXPECT_EQ(platform::com::testing::PutProperty(dispatch.Get(), u"ActuatorType", COleVariant(LONG(21))).hr,
              S_OK);
    // Both device limits follow from one scale of about 53.33 per degree: -10 degrees give -533
    // and 100 degrees give 5333.
    EXPECT_EQ(linear.GetDevMin(), -533);
    EXPECT_EQ(linear.GetDevMax(), 5333);
    EXPECT_DOUBLE_EQ(linear.GetPhysicalMin(), -10.0);
    EXPECT_DOUBLE_EQ(linear.GetPhysicalMax(), 100.0);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"PositionMax_Unit").result.bstrVal, std::u16string_view(u"°"));
    // Leaving the rotator type brings the unit back to metres, but the device limits set for the
    // rotator stay.
    Configure(simulator, 3);
    EXPECT_EQ(linear.GetDevMin(), -533);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"PositionMax_Unit").result.bstrVal, std::u16string_view(u"m"));
    EXPECT_EQ(GetProperty(dispatch.Get(), u"DampingDelay_Unit").result.bstrVal, std::u16string_view(u"ms"));
    const auto choices = GetProperty(dispatch.Get(), u"ActuatorType_Choices");
    EXPECT_EQ(choices.hr, S_OK);
    EXPECT_EQ(choices.result.vt, VARTYPE(VT_ARRAY | VT_VARIANT));
}

TEST_F(ActuatorSimulatorTest, EveryRecordVersionIsReadAndWrittenBack) {
    ArchiveBytes v0, v1, v2, v3;
    v0.Dword(4).Dword(1).Dword(2).Dword(3).Dword(4);
    v1.Dword(4).Dword(1).Dword(2).Dword(3).Dword(4).Dword(10).Dword(20);
    AppendDouble(v1, 1.0);
    AppendDouble(v1, 2.0);
    // Versions 2 and 3 share these fields; version 3 only appends the settling time, 25 in this
    // test.
    for (ArchiveBytes* bytes : {&v2, &v3}) {
        bytes->Dword(1).Dword(200).Dword(3000);
        AppendDouble(*bytes, 2.0);
        AppendDouble(*bytes, 16.0);
        bytes->Dword(600).Dword(3000);
        AppendDouble(*bytes, -0.004);
        AppendDouble(*bytes, 0.004);
        bytes->Dword(5).Dword(50);
        AppendDouble(*bytes, 1.0);
        AppendDouble(*bytes, 5.0);
        bytes->Dword(1).Dword(4000);
    }
    v3.Dword(25);
    struct Case {
        DWORD version;
        const ArchiveBytes& fields;
        LONG type, gainMax, positionDevMax, damping;
    };
    // Fields a version lacks, or that are not taken over, show defaults: version 0 gives 4095 for
    // both maxima, version 1 supplies the position maximum 20, and the settling time is 10 until
    // version 3 stores it.
    for (const Case& c : {Case{0, v0, 4, 4095, 4095, 10}, Case{1, v1, 4, 4095, 20, 10},
                          Case{2, v2, 1, 3000, 50, 10}, Case{3, v3, 1, 3000, 50, 25}}) {
        CDrvActuatorSimulator loaded;
        Load(loaded, Record(c.version, c.fields));
        EXPECT_EQ(loaded.GetActuatorType(), c.type) << c.version;
        EXPECT_EQ(loaded.GetGainDevMax(), c.gainMax) << c.version;
        EXPECT_EQ(loaded.GetDevMax(), c.positionDevMax) << c.version;
        EXPECT_EQ(loaded.GetSettlingTime(), c.damping) << c.version;
        // A second round trip has to reproduce the same bytes, which shows that nothing read from
        // an old record is lost when it is written again.
        CDrvActuatorSimulator again;
        Load(again, Store(loaded));
        EXPECT_EQ(Store(again), Store(loaded)) << c.version;
    }
    // The fields are those of a valid version 3 record, so the refusal comes from the version
    // number 4.
    EXPECT_EQ(ErrorOf([&] { Load(simulator, Record(4, v3)); })->code, E_HW_INVALIDMACHINEDAT);
}

} // namespace
