/*
 * Checks CModelLaser against a real CLaser whose physical device is a test driver, so a call on
 * the model can be followed down to the driver's recorded calls and wavelength. The fixture builds
 * and initializes the laser but leaves the model uninitialized; each test decides when to attach
 * it. One shared helper states the detached answers, and runs both before Initialize and after
 * DeInitialize.
 */
#include "automation/hardware/ModelLaser.h"

#include "automation/hardware/tests/InstrumentModelFixture.h"
#include "devices/logical/Laser.h"
#include "devices/logical/tests/TestWheelStage.h"
#include "platform/com/Bstr.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;

namespace {

class ModelLaserTest : public InstrumentModelFixture {
protected:
    void SetUp() override {
        InstrumentModelFixture::SetUp();
        driver = Add<CTestLaserDriver>(root);
        laser = Add<CLaser>(root);
        laser->SetPhysicalDevice(driver);
        // The laser is given the model's own kLaserNumber, and gets its driver and type before
        // Initialize runs.
        laser->SetLaserType(CModelLaser::kLaserNumber);
        laser->Initialize();
        model = new CModelLaser;
    }
    void TearDown() override {
        // The model is created with new and not added under root, so the test gives up its own
        // reference here.
        model->Release();
        InstrumentModelFixture::TearDown();
    }

    // Each getter's answer without a laser: its HRESULT and the out-value it left.
    void ExpectNoLaser() {
        // Each out-value starts different from the expected result, so a getter that returned
        // S_FALSE without writing would fail.
        EPowerState state = ePowerOn;
        EXPECT_EQ(model->get_PowerState(&state), S_FALSE);
        EXPECT_EQ(state, eUnknownPowerState);
        BOOL open = 5;
        EXPECT_EQ(model->get_ShutterState(&open), S_FALSE);
        EXPECT_EQ(open, 0);
        double power = 3.0;
        EXPECT_EQ(model->get_OutputPower(&power), S_FALSE);
        EXPECT_EQ(power, 0.0);
        // The name is the exception: the pointer must come back untouched, so the caller still
        // owns the string and frees it.
        BSTR name = platform::AllocBstr(L"caller's");
        BSTR before = name;
        EXPECT_EQ(model->get_LaserName(&name), S_FALSE);
        EXPECT_EQ(name, before);
        SysFreeString(name);
        EXPECT_EQ(PutProperty(model->GetInterface(), u"Wavelength", COleVariant(LONG(900))).hr, S_FALSE);
        EXPECT_EQ(model->GetPowerState(), -1);
        EXPECT_EQ(model->GetLaserName(), L"");
        // Still 800, so the 900 put above stopped at the model.
        EXPECT_EQ(driver->m_wavelength, 800);
    }

    CTestLaserDriver* driver = nullptr;
    CLaser* laser = nullptr;
    CModelLaser* model = nullptr;
};

TEST_F(ModelLaserTest, BeforeInitializeAndAfterDeInitializeNoMemberReachesTheLaser) {
    ExpectNoLaser();
    model->Initialize();
    model->DeInitialize();
    ExpectNoLaser();
}

TEST_F(ModelLaserTest, MembersDrivenByNameReachTheLaser) {
    model->Initialize();
    IDispatch* dispatch = model->GetInterface();
    EXPECT_EQ(platform::BstrToWide(GetProperty(dispatch, u"LaserName").result.bstrVal), L"Tunable");
    EXPECT_EQ(GetProperty(dispatch, u"PowerState").result.lVal, 3);
    EXPECT_EQ(GetProperty(dispatch, u"OutputPower").result.dblVal, 1.5);
    EXPECT_EQ(GetProperty(dispatch, u"WavelengthMin").result.lVal, 700);
    EXPECT_EQ(GetProperty(dispatch, u"WavelengthMax").result.lVal, 1000);

    // Any non-zero value opens the shutter: 5 reaches the driver as 1 and reads back as -1, the
    // COM VARIANT_TRUE.
    EXPECT_EQ(PutProperty(dispatch, u"ShutterState", COleVariant(LONG(5))).hr, S_OK);
    EXPECT_EQ(driver->m_calls.back(), "SetShutter 1");
    EXPECT_EQ(GetProperty(dispatch, u"ShutterState").result.lVal, -1);
    EXPECT_EQ(PutProperty(dispatch, u"ShutterState", COleVariant(LONG(0))).hr, S_OK);
    EXPECT_EQ(driver->m_calls.back(), "SetShutter 0");

    EXPECT_EQ(PutProperty(dispatch, u"PowerState", COleVariant(LONG(ePowerOn))).hr, S_OK);
    EXPECT_EQ(driver->m_calls.back(), "SetLaserOn 1");
    EXPECT_EQ(PutProperty(dispatch, u"Wavelength", COleVariant(LONG(900))).hr, S_OK);
    EXPECT_EQ(GetProperty(dispatch, u"Wavelength").result.lVal, 900);
}

TEST_F(ModelLaserTest, AnErrorOfTheLaserBecomesTheErrorRootsAnswer) {
    model->Initialize();
    // 1200 lies above the 1000 that WavelengthMax reports, so the put must fail and leave the
    // driver at 800.
    const auto outcome = PutProperty(model->GetInterface(), u"Wavelength", COleVariant(LONG(1200)));
    EXPECT_NE(outcome.hr, S_OK);
    EXPECT_EQ(driver->m_wavelength, 800);
}

} // namespace
