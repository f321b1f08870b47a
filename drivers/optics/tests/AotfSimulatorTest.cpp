/*
 * Checks the simulated AOTF and its simulated crystals, alone and inside the program's device
 * tree. CRecordingCrystal notes the calls that reach a crystal, which makes visible how a
 * temperature step travels from the AOTF simulator over the logical crystals below its logical
 * AOTF to their drivers, and how each driver then sets its lines again. The logical AOTF starts
 * and stops the simulator, and polling is registered during that start, so the kind has to be set
 * before it. The simulated temperature is static and carries over from one test to the next.
 * Stored records are built by hand to cover older versions.
 */
#include "drivers/optics/DrvAotfCrystalSimulator.h"
#include "drivers/optics/DrvAotfSimulator.h"

#include "devices/framework/PollThread.h"
#include "devices/framework/PropertyChoices.h"
#include "devices/framework/testing/DeviceTestSupport.h"
#include "devices/logical/AOTFCrystal.h"
#include "devices/logical/Aotf.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/tests/ProgramTreeFixture.h"
#include "devices/logical/tests/TestWheelStage.h"
#include "platform/com/Bstr.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;

namespace {

// A simulated crystal that records the temperatures handed to it and the lines it sets.
class CRecordingCrystal : public CDrvAotfCrystalSimulator {
public:
    // The call is noted before the base class handles it, so a refused call is recorded too. Since
    // the base sets lines through this virtual method, the lines it repeats after a temperature
    // change are recorded as well.
    bool SetLine(LONG line, LONG channel, LONG valueSet) override {
        lineSets.push_back({line, channel, valueSet});
        return CDrvAotfCrystalSimulator::SetLine(line, channel, valueSet);
    }
    void SetTemperature(double temperature) override {
        temperatures.push_back(temperature);
        CDrvAotfCrystalSimulator::SetTemperature(temperature);
    }

    // Each entry is {line, channel, valueSet}, in the order of the calls.
    std::vector<std::array<LONG, 3>> lineSets;
    std::vector<double> temperatures;
};

class CrystalSimulatorTest : public DeviceTest {
protected:
    CRecordingCrystal crystal;
};

TEST_F(CrystalSimulatorTest, EveryRecordedLineIsSetAgainByTheNextTemperature) {
    // Lines are refused before Initialize, which the tests with a started crystal rely on having
    // called.
    EXPECT_THROW(crystal.SetLine(488, 0, 1), std::invalid_argument);
    crystal.Initialize();
    EXPECT_TRUE(crystal.IsInitialized());
    EXPECT_TRUE(crystal.SetLine(488, 0, 1));
    // The result false does not mean that nothing was stored: the line is active in channel 5
    // afterwards and is repeated with the next temperature.
    EXPECT_FALSE(crystal.SetLine(514, 5, 3));
    EXPECT_EQ(crystal.GetActiveLine(5).laserLine, 514);
    EXPECT_TRUE(crystal.ClearChannel(0));
    // Dropping the earlier calls leaves only those made by SetTemperature. Channel 0 was cleared,
    // so just the line in channel 5 is set again.
    crystal.lineSets.clear();
    crystal.SetTemperature(25.0);
    EXPECT_EQ(crystal.lineSets, (std::vector<std::array<LONG, 3>>{{514, 5, 3}}));
    EXPECT_EQ(crystal.GetSwitchingTime(), 1000);
    EXPECT_EQ(crystal.GetAotfType(), 60);
    EXPECT_THROW(crystal.ClearChannel(8), std::invalid_argument);

    // A larger channel count reaches the array at the next start only.
    EXPECT_EQ(crystal.put_ChannelMax(10), S_OK);
    // The count is now 10 while the array still has the 8 entries of the last start, so going
    // through the channels fails until the crystal is restarted. The restart also forgets the
    // active lines, and channel 9 becomes usable.
    EXPECT_THROW(crystal.SetTemperature(25.0), std::invalid_argument);
    crystal.DeInitialize();
    crystal.Initialize();
    EXPECT_FALSE(crystal.GetActiveLine(5).IsActive());
    EXPECT_TRUE(crystal.SetLine(488, 9, 2));
}

TEST_F(CrystalSimulatorTest, TheSensorAndTheNamesFollowTheCrystalNumber) {
    EXPECT_EQ(crystal.GetName(), CString(L"Welvar Crystal 1 (Sim)"));
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(crystal.QueryDispatch(dispatch.Put()), S_OK);
    // One property drives the sensor, the crystal number and both names, so a change of CrystalID
    // has to show in all of them.
    EXPECT_EQ(PutProperty(dispatch.Get(), u"CrystalID", COleVariant(LONG(2))).hr, S_OK);
    EXPECT_EQ(crystal.GetTemperatureSensor(), 2);
    EXPECT_EQ(crystal.GetCrystalNumber(), 2);
    EXPECT_EQ(crystal.GetName(), CString(L"Welvar Crystal 2 (Sim)"));
    EXPECT_EQ(crystal.GetDescription(), CString(L"Welvar Controller 2 (Sim)"));
    EXPECT_EQ(GetProperty(dispatch.Get(), u"ChannelMax").result.lVal, 8);
    EXPECT_EQ(crystal.GetState(), 141);
}

TEST_F(CrystalSimulatorTest, TheRecordPutsTheDriverBaseLast) {
    EXPECT_EQ(crystal.put_ChannelMax(4), S_OK);
    EXPECT_EQ(crystal.put_CrystalID(2), S_OK);
    const std::vector<BYTE> stored = Store(crystal);
    // Three little-endian words open the record: version 0, crystal number 2 and channel count 4.
    // What the base class stores follows after these 12 bytes.
    EXPECT_EQ(std::vector<BYTE>(stored.begin(), stored.begin() + 12),
              (std::vector<BYTE>{0, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0}));
    CDrvAotfCrystalSimulator loaded;
    Load(loaded, stored);
    EXPECT_EQ(loaded.GetCrystalNumber(), 2);
    EXPECT_EQ(loaded.GetChannelCount(), 4);
    EXPECT_EQ(Store(loaded), stored);
    std::vector<BYTE> version1 = stored;
    // Only the lowest byte of the version changes, so the refusal is due to the version alone.
    version1[0] = 1;
    EXPECT_EQ(ErrorOf([&] { Load(loaded, version1); })->code, E_HW_INVALIDMACHINEDAT);
}

// The beam splitter in the program's tree: a logical AOTF on the simulator and two logical crystals below
// it on recording simulated crystals.
class AotfSimulatorTest : public ProgramTreeFixture {
protected:
    // Drivers hang below the root, while the logical crystals hang below the logical AOTF.
    // SetPhysicalDevice joins the two sides, and entry i of crystals belongs to entry i of
    // crystalDrivers, which carries the crystal number i + 1.
    void SetUp() override {
        ProgramTreeFixture::SetUp();
        simulator = Add<CDrvAotfSimulator>(root);
        aotf = Add<CAotf>(scanCtrl);
        aotf->SetPhysicalDevice(simulator);
        for (LONG id = 1; id <= 2; ++id) {
            auto* driver = Add<CRecordingCrystal>(root);
            EXPECT_EQ(driver->put_CrystalID(id), S_OK);
            crystalDrivers.push_back(driver);
            crystals.push_back(Add<CAOTFCrystal>(aotf));
            crystals.back()->SetPhysicalDevice(driver);
        }
    }
    // A line counts as configured only with both values; -1 in either stands for none.
    void Configure(LONG line, LONG laserLine, LONG channel) {
        EXPECT_EQ(simulator->put_LaserLineOf(line, laserLine), S_OK);
        EXPECT_EQ(simulator->put_PhysicalChannelOf(line, channel), S_OK);
    }
    // The registrations of the program's poller for the simulator.
    std::vector<PollDeviceProps> Polled() const {
        // The poller may serve other devices too, so the list is filtered by device and can be
        // compared as a whole.
        std::vector<PollDeviceProps> polled;
        for (const PollDeviceProps& props : GetPollThread()->GetRegistrations())
            if (props.device == simulator)
                polled.push_back(props);
        return polled;
    }
    // Expected temperature after one step: 25.0 becomes 25.1, 39.8 becomes 39.9, and 39.9 starts
    // again at 20.0. The limit of 39.85 lies between two steps, so a small rounding error cannot
    // move the restart by one step.
    static double After(double temperature) {
        return temperature >= 39.85 ? 20.0 : std::round((temperature + 0.1) * 10.0) / 10.0;
    }

    CDrvAotfSimulator* simulator = nullptr;
    CAotf* aotf = nullptr;
    std::vector<CRecordingCrystal*> crystalDrivers;
    std::vector<CAOTFCrystal*> crystals;
};

TEST_F(AotfSimulatorTest, TheLineCountEndsAtTheFirstUnconfiguredLine) {
    Configure(0, 488, 0);
    Configure(2, 514, 2);
    EXPECT_EQ(simulator->GetLaserLineCount(), 1);
    EXPECT_EQ(simulator->GetName(), CString(L"Visible AOTF-1 (Sim)"));
    Configure(1, -1, 3);
    EXPECT_EQ(simulator->GetLaserLineCount(), 1);
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(simulator->QueryDispatch(dispatch.Put()), S_OK);
    EXPECT_EQ(PutProperty(dispatch.Get(), u"AotfType", COleVariant(LONG(60))).hr, S_OK);
    EXPECT_EQ(simulator->GetName(), CString(L"Welvar (Sim)"));
    EXPECT_EQ(GetProperty(dispatch.Get(), u"NumberOfLaserLines").result.lVal, 3);
    EXPECT_EQ(PutProperty(dispatch.Get(), u"LaserLine9", COleVariant(LONG(647))).hr, S_OK);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"LaserLine9").result.lVal, 647);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"PhysicalChannel2").result.lVal, 2);

    struct Case {
        LONG kind;
        const wchar_t* name;
        const wchar_t* unit;
    };
    // The unit depends on the kind as well: kind 50 measures in percent, the others here in
    // nanometres. Kind 40 falls back to the unknown name.
    for (const Case& c :
         {Case{20, L"UV AOTF-1 (Sim)", L"nm"}, Case{50, L"MP EOM (Sim)", L"%"},
          Case{70, L"Visible Chaser AOTF-1 (Sim)", L"nm"}, Case{80, L"UV Chaser AOTF-1 (Sim)", L"nm"},
          Case{40, L"Unknown AOTF-1 (Sim)", L"nm"}}) {
        EXPECT_EQ(simulator->put_AotfType(c.kind), S_OK);
        EXPECT_EQ(simulator->GetName(), CString(c.name));
        EXPECT_EQ(simulator->GetLaserLineUnit(), CString(c.unit));
        EXPECT_EQ(platform::BstrToWide(GetProperty(dispatch.Get(), u"LaserLine0_Unit").result.bstrVal),
                  c.unit);
    }
}

TEST_F(AotfSimulatorTest, IntensitiesAreCheckedAndNeedTheStartedDriver) {
    Configure(0, 488, 0);
    // Reading the configuration works before the start; intensities and blanking need the started
    // driver.
    EXPECT_EQ(simulator->GetLaserLine(0), 488);
    EXPECT_EQ(ErrorOf([&] { simulator->SetIntensity(0, 100, 0); })->code, E_HW_PERFORMACTIONERROR);
    EXPECT_EQ(ErrorOf([&] { simulator->EnableBlanking(); })->code, E_HW_PERFORMACTIONERROR);
    // The simulator is started through the logical AOTF, not directly.
    aotf->Initialize();
    EXPECT_TRUE(simulator->IsInitialized());
    simulator->SetIntensity(0, 400, 3);
    EXPECT_EQ(simulator->GetIntensity(0, 3), 400);
    struct Case {
        std::function<void()> action;
        std::wstring text;
    };
    // Each case lies just outside one range: intensities run from 0 to 400, line indices from 0 to
    // 9 and value sets from 0 to 3. The message begins with the device name, so it changes with
    // the kind.
    const Case cases[] = {
        {[&] { simulator->SetIntensity(0, 401, 0); },
         L"Visible AOTF-1 (Sim): Intensity = 401 is not in [0, 400]"},
        {[&] { simulator->SetLowIntensity(0, -1); },
         L"Visible AOTF-1 (Sim): Intensity = -1 is not in [0, 400]"},
        {[&] { simulator->GetIntensity(10, 0); },
         L"Visible AOTF-1 (Sim): LaserLineIndex = 10 is not in [0, 9]"},
        {[&] { simulator->GetLaserLine(-1); }, L"Visible AOTF-1 (Sim): LaserLineIndex = -1 is not in [0, 9]"},
        {[&] { simulator->SetIntensity(0, 5, 4); }, L"Visible AOTF-1 (Sim): ValueSet = 4 is not in [0, 3]"},
    };
    for (const Case& c : cases) {
        const auto error = ErrorOf(c.action);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, E_VAL_OUTOFRANGE);
        EXPECT_EQ(error->text, c.text);
    }
    // The refused calls left the intensity stored earlier in value set 3 untouched.
    EXPECT_EQ(simulator->GetIntensity(0, 3), 400);
    simulator->SetLowIntensity(0, 7);
    EXPECT_EQ(simulator->GetLowIntensity(0), 7);
    simulator->EnableBlanking();
    simulator->SwitchOn();
    EXPECT_TRUE(simulator->IsBlankingEnabled());
    EXPECT_TRUE(simulator->IsSwitchedOn());
    // The ROI mask is recorded; a preparation for a speed starts it afresh, one for speed 0 only asks.
    EXPECT_TRUE(simulator->WriteRoiMaskEntry(0, 1, 2, 3, 4));
    EXPECT_TRUE(simulator->PrepareRoiMask(0, 1, 2));
    // The first four arguments come back as they were given and the fifth, 4, as true. The
    // preparation with speed 0 in between did not clear the entry.
    EXPECT_EQ(simulator->GetRoiSegments(), (std::vector<CDrvAotfSimulator::SRoiSegment>{{0, 1, 2, 3, true}}));
    EXPECT_TRUE(simulator->PrepareRoiMask(5, 512, 256));
    EXPECT_TRUE(simulator->GetRoiSegments().empty());
    EXPECT_EQ(simulator->GetRoiPreparation(), (std::array<LONG, 3>{5, 512, 256}));
    EXPECT_EQ(simulator->GetState(), 100);
}

TEST_F(AotfSimulatorTest, TheBeamSplitterDriftsItsCrystalsTemperatureAndReappliesTheirLines) {
    // The kind is set before the start because polling is registered during Initialize.
    EXPECT_EQ(simulator->put_AotfType(60), S_OK);
    aotf->Initialize();
    ASSERT_EQ(Polled().size(), 1u);
    EXPECT_EQ(Polled()[0].period, 10000);
    EXPECT_EQ(Polled()[0].context, 0);
    ASSERT_TRUE(crystals[1]->IsInitialized());
    EXPECT_TRUE(crystals[1]->SetLine(488, 3, 1));

    // The temperature is static and may have been moved by earlier tests, so the expected values
    // are derived from its current value instead of a fixed one.
    const double start = CDrvAotfSimulator::GetSimulatedTemperature();
    simulator->PollTemperatures();
    simulator->PollTemperatures();
    const double first = After(start);
    EXPECT_EQ(crystalDrivers[0]->temperatures, (std::vector<double>{first, After(first)}));
    EXPECT_EQ(crystalDrivers[1]->temperatures, crystalDrivers[0]->temperatures);
    // One entry comes from the SetLine call above and one from each of the two temperature steps.
    EXPECT_EQ(crystalDrivers[1]->lineSets.size(), 3u);
    EXPECT_EQ(crystalDrivers[1]->lineSets.back(), (std::array<LONG, 3>{488, 3, 1}));
    // The registration uses context 0; a poll with another context must not move the temperature.
    simulator->Poll(1);
    EXPECT_EQ(crystalDrivers[0]->temperatures.size(), 2u);

    // The crystals are collected at each step: a removed one is no longer reached.
    GetDeviceTreeContainer()->RemoveDevice(crystals[1]);
    // This runs up to the last value before the restart, and the extra step after the loop wraps
    // to 20.0. The second driver keeps its two temperatures although it still exists, because only
    // its logical crystal was removed.
    while (CDrvAotfSimulator::GetSimulatedTemperature() < 39.85)
        simulator->PollTemperatures();
    simulator->PollTemperatures();
    EXPECT_EQ(crystalDrivers[0]->temperatures.back(), 20.0);
    EXPECT_EQ(crystalDrivers[1]->temperatures.size(), 2u);

    // Stopping the logical AOTF stops the simulator and takes its registration out of the poller.
    aotf->DeInitialize();
    EXPECT_FALSE(simulator->IsInitialized());
    EXPECT_TRUE(Polled().empty());
}

TEST_F(AotfSimulatorTest, OnlyTheBeamSplitterPolls) {
    Configure(0, 488, 0);
    aotf->Initialize();
    EXPECT_TRUE(Polled().empty());
    // A kind changed while started neither starts nor stops the polling.
    EXPECT_EQ(simulator->put_AotfType(60), S_OK);
    EXPECT_TRUE(Polled().empty());
    const size_t before = crystalDrivers[0]->temperatures.size();
    // Called directly, the step still reaches the crystals: the kind decides on the registration,
    // not on what a step does.
    simulator->PollTemperatures();
    EXPECT_EQ(crystalDrivers[0]->temperatures.size(), before + 1);
}

TEST_F(AotfSimulatorTest, TheLaserNamesAreThoseOfTheLasersBelow) {
    EXPECT_TRUE(simulator->GetLaserNames().IsEmpty());
    // A child that is no laser must add nothing to the list. The names of the lasers follow in the
    // order they were added, each with a slash in front.
    Add<CRecordingCrystal>(simulator);
    Add<CTestLaserDriver>(simulator)->m_name = L"Argon";
    Add<CTestLaserDriver>(simulator)->m_name = L"HeNe";
    EXPECT_EQ(simulator->GetLaserNames(), CString(L"/Argon/HeNe"));
    CString names;
    aotf->Initialize();
    aotf->GetLaserNames(names);
    EXPECT_EQ(names, CString(L"/Argon/HeNe"));
}

TEST_F(AotfSimulatorTest, TheTimingFactorHasNoDivisionByZero) {
    struct Case {
        LONG a, b;
        double factor;
    };
    constexpr double kInfinite = std::numeric_limits<double>::infinity();
    // Zero, negative and other degenerate arguments have to give infinity instead of failing.
    // EXPECT_DOUBLE_EQ treats equal infinities as equal, so they can stand in the table like other
    // factors.
    for (const Case& c : {Case{512, 400, 4.0 / 3.0}, Case{512, 1, kInfinite}, Case{800, 400, 400.0 / 96.0},
                          Case{0, 400, kInfinite}, Case{512, -1, kInfinite}, Case{2048, 2048, kInfinite}})
        EXPECT_DOUBLE_EQ(simulator->GetRoiTiming(c.a, c.b), c.factor) << c.a << " " << c.b;
}

TEST_F(AotfSimulatorTest, EveryVersionOfTheRecordIsRead) {
    Configure(0, 488, 0);
    Configure(5, 633, 5);
    EXPECT_EQ(simulator->put_IntensityMax(300), S_OK);
    EXPECT_EQ(simulator->put_AotfType(20), S_OK);
    const std::vector<BYTE> version3 = Store(*simulator);
    EXPECT_EQ(version3[0], 3);
    CDrvAotfSimulator fromVersion3;
    Load(fromVersion3, version3);
    EXPECT_EQ(Store(fromVersion3), version3);
    EXPECT_EQ(fromVersion3.GetKind(), 20);

    // Version 2 lacks the kind; 1 has four lines; 0 a skipped word before them.
    const std::vector<BYTE> base = StoreAs<CPhysicalDevice>(*simulator);
    // Builds version, base part, a zero word, the intensity maximum 300, the optional extra word
    // and then pairs of laser line and channel. Lines other than 0 and 5 are written as -1, which
    // means not configured.
    const auto record = [&](DWORD version, bool skipped, LONG lines) {
        ArchiveBytes bytes;
        bytes.Dword(version);
        std::vector<BYTE> all = bytes.Get();
        all.insert(all.end(), base.begin(), base.end());
        ArchiveBytes fields;
        fields.Dword(0).Dword(300);
        if (skipped)
            fields.Dword(77);
        for (LONG line = 0; line < lines; ++line)
            fields.Dword(line == 0   ? 488
                         : line == 5 ? 633
                                     : DWORD(-1))
                .Dword(line == 0   ? 0
                       : line == 5 ? 5
                                   : DWORD(-1));
        all.insert(all.end(), fields.Get().begin(), fields.Get().end());
        return all;
    };
    CDrvAotfSimulator fromVersion2;
    Load(fromVersion2, record(2, false, 10));
    // A record without a kind loads as kind 10, although the simulator that supplied the base part
    // has kind 20.
    EXPECT_EQ(fromVersion2.GetKind(), 10);
    EXPECT_EQ(fromVersion2.GetLaserLine(5), 633);
    for (const DWORD version : {0u, 1u}) {
        CDrvAotfSimulator old;
        Load(old, record(version, version == 0, 4));
        EXPECT_EQ(old.GetIntensityDevMax(), 300);
        EXPECT_EQ(old.GetLaserLine(0), 488);
        EXPECT_EQ(old.GetLaserLine(5), -1);
    }
    std::vector<BYTE> version4 = version3;
    version4[0] = 4;
    EXPECT_EQ(ErrorOf([&] { Load(fromVersion2, version4); })->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(AotfSimulatorTest, TheChoiceLists) {
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(simulator->QueryDispatch(dispatch.Put()), S_OK);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"AotfType_Choices").hr, S_OK);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"PhysicalChannel9_Choices").hr, S_OK);
    CPropertyChoices channels, lines;
    CDrvAotfSimulator::GetPhysicalChannelChoices(channels);
    CDrvAotfSimulator::GetLaserLineChoices(lines);
    // The channels offer one choice for each of the ten lines' indices 0 to 9 or an equal number
    // of entries; the laser lines offer 12.
    EXPECT_EQ(channels.GetSize(), 10);
    EXPECT_EQ(lines.GetSize(), 12);
}

} // namespace
