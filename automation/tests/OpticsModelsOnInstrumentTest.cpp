/*
 * Drives the pinhole, AOTF and beam-splitter models against simulated devices and checks both what
 * the models answer and what arrives at the drivers. The base fixture builds the light path, then
 * initialises the devices and after them the scan engine; derived fixtures ask for a pinhole or
 * add laser lines and a beam splitter before that point. Tests also cover models without a device
 * and devices that are not initialised, where calls must give neutral answers and move nothing.
 */
#include "automation/MirellTypeLib.h"
#include "automation/hardware/AotfLaserLines.h"
#include "automation/hardware/ModelAotf.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelPinhole.h"
#include "automation/hardware/ModelWelvar.h"

#include "commands/core/AiryDisc.h"
#include "devices/logical/Aotf.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/Folders.h"
#include "devices/logical/Pinhole.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/tests/TestLightPath.h"
#include "drivers/optics/DrvAotfSimulator.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "platform/com/OleVariant.h"
#include "platform/com/testing/Automation.h"
#include "scanning/engine/ScanND.h"
#include "scanning/lowlevel/WelvarConfigurator.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

namespace {

using platform::com::testing::CallByName;

// The pinhole and AOTF models over the simulated scan path with the scan engine initialised; a
// pinhole on a linear driver (20 to 600 micrometres over 0 to 255) when the test asks for one.
class OpticsModelsOnInstrumentTest : public SimulatedInstrumentTest {
protected:
    explicit OpticsModelsOnInstrumentTest(bool withPinhole = false)
        : SimulatedInstrumentTest(u"automation_tests"), m_withPinhole(withPinhole) {}
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        visibleDriver = AddAotf(10);
        // Called from SetUp and not from the constructor, so the override of the derived fixture
        // runs. The AOTF driver already exists here, and Initialize below has not yet run.
        AddOptics();
        if (m_withPinhole) {
            driver = Add<CTestLinearDriver>(root);
            pinhole = Add<CPinhole>(scanCtrl);
            pinhole->SetPhysicalDevice(driver);
        }
        Initialize();
        // The pinhole is initialised separately if the path's own initialisation has left it out;
        // the scan engine comes last, once the devices are ready.
        if (pinhole && !pinhole->IsInitialized())
            pinhole->Initialize();
        CScanND::GetInstance()->Initialize();
    }
    void TearDown() override {
        // The model goes first, then the scan engine, and the simulated devices last, in reverse
        // of their set-up.
        model->Release();
        CScanND::DestroyInstance();
        SimulatedInstrumentTest::TearDown();
    }

    // Devices a test adds before the scan path is initialised.
    virtual void AddOptics() {}

    CDrvAotfSimulator* visibleDriver = nullptr;
    CModelPinhole* model = new CModelPinhole;
    CTestLinearDriver* driver = nullptr;
    CPinhole* pinhole = nullptr;

private:
    bool m_withPinhole;
};

class PinholeModelOnInstrumentTest : public OpticsModelsOnInstrumentTest {
protected:
    PinholeModelOnInstrumentTest() : OpticsModelsOnInstrumentTest(true) {}
};

TEST_F(PinholeModelOnInstrumentTest, ThePinholeIsSetThroughTheScanSettingsInDeviceUnitsOrAsASize) {
    EXPECT_EQ(model->GetPinholeUnit(), L"m");
    EXPECT_DOUBLE_EQ(model->GetPinholePhysicalMin(), 20e-6);
    EXPECT_DOUBLE_EQ(model->GetPinholePhysicalMax(), 600e-6);

    // Device units pass straight through: 100 set is position 100 at the driver.
    model->SetPinholeByScanSettings(100);
    EXPECT_EQ(driver->m_position, 100);
    EXPECT_EQ(model->GetPinholeByScanSettings(), 100);
    // 600 micrometres is the upper end of the range, so it lands on 255, the driver's last
    // position.
    model->SetPinholePhysical(600e-6);
    EXPECT_EQ(driver->m_position, 255);
    EXPECT_DOUBLE_EQ(model->GetPinholePhysical(), 600e-6);
    EXPECT_TRUE(model->SetAiryDisc(1.0));
}

TEST_F(PinholeModelOnInstrumentTest, TheCommandsMaySetAiryUnitsWhileTheHardwareModelsPinholeTakesThem) {
    // The answer needs both a hardware model that is initialised and a pinhole that is
    // initialised; the steps below take away one at a time.
    EXPECT_FALSE(CanSetAiryDisc());
    CModelHardware* hardware = new CModelHardware(nullptr);
    hardware->Initialize();
    EXPECT_TRUE(CanSetAiryDisc());
    pinhole->DeInitialize();
    EXPECT_FALSE(CanSetAiryDisc());
    // The pinhole is brought back first, so that the next refusal can come only from the hardware
    // model.
    pinhole->Initialize();
    hardware->DeInitialize();
    EXPECT_FALSE(CanSetAiryDisc());
    hardware->Release();
}

TEST_F(PinholeModelOnInstrumentTest, AnUninitialisedPinholeTakesNoAiryUnits) {
    pinhole->DeInitialize();
    // Calls made during set-up and de-initialisation are cleared, so an empty list afterwards
    // means that the refused request never reached the driver.
    driver->m_calls.clear();
    EXPECT_FALSE(model->SetAiryDisc(1.0));
    EXPECT_TRUE(driver->m_calls.empty());
    // A pinhole that exists but is not initialised gives -1 as its minimum, unlike a missing
    // pinhole, for which the test below expects a maximum of 0.
    EXPECT_DOUBLE_EQ(model->GetPinholePhysicalMin(), -1.0);
}

TEST_F(OpticsModelsOnInstrumentTest, WithoutAPinholeTheModelAnswersNeutrallyAndMovesNothing) {
    EXPECT_EQ(model->GetPinholeUnit(), L"?");
    EXPECT_EQ(model->GetPinholePhysicalMax(), 0.0);
    // Both setters must be harmless without a pinhole: the getters still answer 0 afterwards.
    model->SetPinholeByScanSettings(100);
    model->SetPinholePhysical(1e-4);
    EXPECT_EQ(model->GetPinholeByScanSettings(), 0);
    EXPECT_EQ(model->GetPinholePhysical(), 0.0);
    EXPECT_FALSE(model->SetAiryDisc(1.0));
}

TEST_F(OpticsModelsOnInstrumentTest, AnAotfModelGivesItsDevicesRangeAndUnitAndNothingWithoutOne) {
    CModelAotf* aotf = new CModelAotf(nullptr);
    // Before BindDevice the model has no device and answers with zero, false or empty text.
    EXPECT_EQ(aotf->GetIntensityDevMax(), 0);
    EXPECT_FALSE(aotf->HasIntensityRange());
    EXPECT_EQ(aotf->GetIntensityRangeUnit(), L"");
    EXPECT_EQ(aotf->GetLaserNames(), L"");

    // 10 is the number under which the fixture added its AOTF; GetAotf finds the same device by
    // it, so model and device can be compared.
    aotf->BindDevice(10);
    const CAotf* device = GetAotf(10);
    EXPECT_EQ(aotf->GetIntensityDevMin(), device->GetIntensityDevMin());
    EXPECT_EQ(aotf->GetIntensityDevMax(), device->GetIntensityDevMax());
    EXPECT_TRUE(aotf->HasIntensityRange());
    EXPECT_EQ(aotf->GetIntensityRangeUnit(), L"%");
    CString names;
    device->GetLaserNames(names);
    EXPECT_EQ(aotf->GetLaserNames(), names);
    aotf->Release();
}

TEST_F(OpticsModelsOnInstrumentTest, AnAotfModelWritesTheRoiLineTableAndSwitchesTheFlybackBlanking) {
    CModelAotf* aotf = new CModelAotf(nullptr);
    // Without a device the line is refused and the blanking call does nothing. The refused line
    // must not turn up in the driver's table later.
    EXPECT_FALSE(aotf->SendLineSettings(0, 1, 2, 3, 1));
    aotf->SendCalibrationValue(1);

    aotf->BindDevice(10);
    EXPECT_TRUE(aotf->SendLineSettings(0, 7, 10, 20, 1));
    EXPECT_TRUE(aotf->SendLineSettings(0, 8, 5, 9, 0));
    using Segment = CDrvAotfSimulator::SRoiSegment;
    // The table keeps the lines in the order they were sent, and the last argument, 1 or 0,
    // arrives as true or false.
    EXPECT_EQ(visibleDriver->GetRoiSegments(),
              (std::vector<Segment>{{0, 7, 10, 20, true}, {0, 8, 5, 9, false}}));

    aotf->SendCalibrationValue(1);
    EXPECT_TRUE(visibleDriver->IsBlankingEnabled());
    aotf->SendCalibrationValue(0);
    EXPECT_FALSE(visibleDriver->IsBlankingEnabled());
    aotf->Release();
}

// The visible AOTF with 488 and 514 nm and a beam splitter of four channels per crystal, bound to the
// beam-splitter model.
class WelvarModelOnInstrumentTest : public OpticsModelsOnInstrumentTest {
protected:
    void AddOptics() override {
        const LONG wavelengths[] = {488, 514};
        for (LONG line = 0; line < 2; ++line) {
            visibleDriver->put_LaserLineOf(line, wavelengths[line]);
            visibleDriver->put_PhysicalChannelOf(line, line);
        }
        AddBeamSplitter(4);
    }
    void SetUp() override {
        // The scan path must stand before the beam-splitter model connects to it; TearDown undoes
        // these steps in reverse.
        OpticsModelsOnInstrumentTest::SetUp();
        RegisterMirellTypeLibrary();
        welvar->InitializeInterface();
    }
    void TearDown() override {
        welvar->DeInitializeInterface();
        welvar->Release();
        platform::com::UnregisterTypeLibrary(LIBID_MIRELLLIB, 1, 0);
        OpticsModelsOnInstrumentTest::TearDown();
    }
    // The visible line switched on, which gives it beam-splitter channels.
    static void SwitchOn(LONG wavelength) {
        CAotf* visible = GetAotf(10);
        visible->SetLaserLineIntensity(visible->FindLaserLine(wavelength), 100, true, 0);
    }
    HRESULT SetReflectionMode(LONG wavelength) {
        // Goes through the dispatch interface by name, as an automation client would, so errors
        // come back as a result code and not as an exception.
        return CallByName(welvar->GetInterface(), u"SetReflectionMode", DISPATCH_METHOD,
                          {COleVariant(wavelength)})
            .hr;
    }

    CModelWelvar* welvar = new CModelWelvar(nullptr);
};

TEST_F(WelvarModelOnInstrumentTest, ReflectionSetsTheDefaultIntensityInSingleModeOnTheBeamSplitter) {
    SwitchOn(488);
    const LONG reflection = CWelvarInterface::GetInstance()->GetDefaultIntensity();
    ASSERT_EQ(reflection, 1700);

    // Double mode is switched on first, so the test shows that setting reflection switches it off
    // again.
    ASSERT_TRUE(welvar->EnableDoubleMode(488, true));
    EXPECT_TRUE(welvar->SetReflection(488));
    EXPECT_EQ(welvar->GetValue(488), reflection);
    EXPECT_FALSE(welvar->IsDoubleMode(488));

    // The value is moved to 300 and double mode switched on again; otherwise the results of the
    // direct call would still stand and the call by name would prove nothing.
    ASSERT_TRUE(welvar->SetValue(488, 300));
    ASSERT_TRUE(welvar->EnableDoubleMode(488, true));
    EXPECT_EQ(SetReflectionMode(488), S_OK);
    EXPECT_EQ(welvar->GetValue(488), reflection);
    EXPECT_FALSE(welvar->IsDoubleMode(488));
}

TEST_F(WelvarModelOnInstrumentTest, ReflectionOfALineWithoutCrystalLineIsRefused) {
    // If nothing is thrown the code stays 0 and the comparison fails. 514 nm was never switched
    // on, so it has no beam-splitter channels.
    DWORD code = 0;
    try {
        welvar->SetReflection(514);
    } catch (const CLErrorPtr& error) {
        code = error->GetCode();
    }
    EXPECT_EQ(code, E_AL_AOTF_INVALID_LASERLINE);
    EXPECT_TRUE(FAILED(SetReflectionMode(514)));
}

TEST_F(WelvarModelOnInstrumentTest,
       LaserLinesAreReadFromTheAotfsWithTheBeamSplitterValuesOfTheirWavelengths) {
    SwitchOn(488);
    ASSERT_TRUE(welvar->SetValue(488, 300));
    CModelAotf* aotf = new CModelAotf(nullptr);
    aotf->BindDevice(10);
    aotf->SetLaserLineLowIntensity(1, 40, false);
    // One stale entry filled with ones: had the list not been emptied, there would be three
    // entries instead of two.
    CLaserLineSettingArray lines{SLaserLineSetting{1, 1, 1, 1, 1, 1, 1, 1, 1}};
    ReadFromAotfs(lines, {aotf}, welvar, 0);
    ASSERT_EQ(lines.size(), 2u) << "the list emptied first";
    EXPECT_EQ(lines[0].Wavelength, 488);
    EXPECT_EQ(lines[0].LineIndex, 0);
    EXPECT_EQ(lines[0].Intensity, 100);
    EXPECT_EQ(lines[0].WelvarValue, 300);
    EXPECT_EQ(lines[0].RoiWelvarValue, 300);
    EXPECT_EQ(lines[0].AotfKind, 10);
    EXPECT_EQ(lines[1].Wavelength, 514);
    EXPECT_EQ(lines[1].Intensity, 0);
    EXPECT_EQ(lines[1].RoiIntensity, 40);

    // Without a beam-splitter model the value is -1, which marks it as not available, and double
    // mode is 0.
    ReadFromAotfs(lines, {aotf}, nullptr, 0);
    EXPECT_EQ(lines[0].WelvarValue, -1) << "without the beam splitter";
    EXPECT_EQ(lines[0].DoubleMode, 0);
    // Refreshing without a model leaves the -1 in place; with one, the entry is found by its
    // wavelength and takes the new 500.
    RefreshWelvarValues(lines, nullptr);
    EXPECT_EQ(lines[0].WelvarValue, -1);
    ASSERT_TRUE(welvar->SetValue(488, 500));
    RefreshWelvarValues(lines, welvar);
    EXPECT_EQ(lines[0].WelvarValue, 500);
    EXPECT_EQ(lines[0].Intensity, 100) << "only the beam-splitter fields";
    aotf->Release();
}

} // namespace
