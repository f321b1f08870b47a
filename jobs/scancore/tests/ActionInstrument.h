#pragma once
// The simulated instrument that the actions between scans change: a visible AOTF of five lines, a UV
// AOTF of one line, x, y and z galvos, the two detection channels of the simulated instrument and,
// when a test asks, a beam splitter whose two crystals serve three lines. Waits run in virtual time.

#include "devices/logical/AOTFCrystal.h"
#include "devices/logical/Aotf.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/Folders.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "drivers/optics/DrvAotfCrystalSimulator.h"
#include "platform/testing/VirtualWaitClock.h"
#include "scanning/lowlevel/WelvarConfigurator.h"
#include "scanning/testing/SimulatedInstrument.h"

inline constexpr LONG kVisibleLines[] = {458, 488, 514, 561, 633};
inline constexpr LONG kUvLine = 405;

class ActionInstrumentTest : public SimulatedInstrumentTest {
protected:
    explicit ActionInstrumentTest(bool withBeamSplitter = false)
        : SimulatedInstrumentTest(u"jobs_scancore_tests"), m_withBeamSplitter(withBeamSplitter) {}
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        CDrvAotfSimulator* visibleDriver = AddAotf(10);
        for (LONG i = 0; i < 5; ++i) {
            visibleDriver->put_LaserLineOf(i, kVisibleLines[i]);
            visibleDriver->put_PhysicalChannelOf(i, i);
        }
        CDrvAotfSimulator* uvDriver = AddAotf(20);
        uvDriver->put_LaserLineOf(0, kUvLine);
        uvDriver->put_PhysicalChannelOf(0, 0);
        if (m_withBeamSplitter)
            AddBeamSplitter();
        for (LONG axis : {0, 1, 2})
            AddGalvo(axis);
        Initialize();
        visible = GetAotf(10);
        uv = GetAotf(20);
        if (m_withBeamSplitter)
            CWelvarConfigurator::GetInstance()->Initialize();
    }
    void TearDown() override {
        CWelvarConfigurator::GetInstance()->DeInitialize();
        SimulatedInstrumentTest::TearDown();
    }

    // The intensity of the line of that wavelength in the bank, and its low intensity.
    static std::pair<LONG, LONG> Intensities(const CAotf& aotf, LONG wavelength, LONG bank = 0) {
        const LONG line = aotf.FindLaserLine(wavelength);
        return {aotf.GetLaserLineIntensity(line, bank), aotf.GetLaserLineLowValue(line)};
    }

    platform::testing::VirtualWaitClock clock;
    CAotf* visible = nullptr;
    CAotf* uv = nullptr;

private:
    void AddBeamSplitter() {
        constexpr LONG kChannels = 3;
        auto* driver = Add<CDrvAotfSimulator>(root);
        driver->put_AotfType(60);
        driver->put_IntensityMax(4095);
        for (LONG i = 0; i < kChannels; ++i)
            driver->put_PhysicalChannelOf(i, i);
        auto* splitter = Add<CAotf>(scanCtrl);
        splitter->SetPhysicalDevice(driver);
        splitter->put_IntensityDevMax(4095);
        for (LONG id : {1, 2}) {
            auto* crystalDriver = Add<CDrvAotfCrystalSimulator>(root);
            crystalDriver->put_CrystalID(id);
            crystalDriver->put_ChannelMax(kChannels);
            Add<CAOTFCrystal>(splitter)->SetPhysicalDevice(crystalDriver);
        }
    }

    bool m_withBeamSplitter;
};
