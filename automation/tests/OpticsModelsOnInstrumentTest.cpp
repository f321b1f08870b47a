#include "automation/hardware/ModelAotf.h"
#include "automation/hardware/ModelPinhole.h"

#include "devices/logical/Aotf.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/Folders.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/Pinhole.h"
#include "devices/logical/tests/TestLightPath.h"
#include "scanning/engine/ScanND.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

namespace {

// The pinhole and AOTF models over the simulated scan path with the scan engine initialised; a
// pinhole on a linear driver (20 to 600 micrometres over 0 to 255) when the test asks for one.
class OpticsModelsOnInstrumentTest : public SimulatedInstrumentTest {
protected:
    explicit OpticsModelsOnInstrumentTest(bool withPinhole = false)
        : SimulatedInstrumentTest(u"automation_tests"), m_withPinhole(withPinhole) {}
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        AddAotf(10);
        if (m_withPinhole) {
            driver = Add<CTestLinearDriver>(root);
            pinhole = Add<CPinhole>(scanCtrl);
            pinhole->SetPhysicalDevice(driver);
        }
        Initialize();
        if (pinhole && !pinhole->IsInitialized())
            pinhole->Initialize();
        CScanND::GetInstance()->Initialize();
    }
    void TearDown() override {
        model->Release();
        CScanND::DestroyInstance();
        SimulatedInstrumentTest::TearDown();
    }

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

    model->SetPinholeByScanSettings(100);
    EXPECT_EQ(driver->m_position, 100);
    EXPECT_EQ(model->GetPinholeByScanSettings(), 100);
    model->SetPinholePhysical(600e-6);
    EXPECT_EQ(driver->m_position, 255);
    EXPECT_DOUBLE_EQ(model->GetPinholePhysical(), 600e-6);
    EXPECT_TRUE(model->SetAiryDisc(1.0));
}

TEST_F(PinholeModelOnInstrumentTest, AnUninitialisedPinholeTakesNoAiryUnits) {
    pinhole->DeInitialize();
    driver->m_calls.clear();
    EXPECT_FALSE(model->SetAiryDisc(1.0));
    EXPECT_TRUE(driver->m_calls.empty());
    EXPECT_DOUBLE_EQ(model->GetPinholePhysicalMin(), -1.0);
}

TEST_F(OpticsModelsOnInstrumentTest, WithoutAPinholeTheModelAnswersNeutrallyAndMovesNothing) {
    EXPECT_EQ(model->GetPinholeUnit(), L"?");
    EXPECT_EQ(model->GetPinholePhysicalMax(), 0.0);
    model->SetPinholeByScanSettings(100);
    model->SetPinholePhysical(1e-4);
    EXPECT_EQ(model->GetPinholeByScanSettings(), 0);
    EXPECT_EQ(model->GetPinholePhysical(), 0.0);
    EXPECT_FALSE(model->SetAiryDisc(1.0));
}

TEST_F(OpticsModelsOnInstrumentTest, AnAotfModelGivesItsDevicesRangeAndUnitAndNothingWithoutOne) {
    CModelAotf* aotf = new CModelAotf(nullptr);
    EXPECT_EQ(aotf->GetIntensityDevMax(), 0);
    EXPECT_FALSE(aotf->HasIntensityRange());
    EXPECT_EQ(aotf->GetIntensityRangeUnit(), L"");
    EXPECT_EQ(aotf->GetLaserNames(), L"");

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

} // namespace
