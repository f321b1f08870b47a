/*
 * Checks when a change of the microscope stand reaches the total magnification: at once while the
 * physiology flag is set, and while it is cleared only on request or when the flag is set again.
 * The fixture starts the scanner without a stand and adds one afterwards, so each test announces
 * the stand itself with a message to the responder. The magnification, 10 without the stand and 20
 * with its factor of 2, tells which state is in force.
 */
#include "scanning/settings/ScanSettingsResponder.h"

#include "devices/framework/DeviceContainer.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/Folders.h"
#include "devices/logical/MicroscopeStand.h"
#include "scanning/core/ScanMessages.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/tests/SettingsTestSupport.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

namespace {

// A stand that doubles the magnification.
class CDoublingStandDriver : public settings_testing::CPlainStandDriver {
public:
    double GetMagnificationFactor() override { return 2.0; }
};

// The simulated instrument without a stand; a doubling stand comes once the scan settings run.
class HeldHardwareChangeTest : public SimulatedInstrumentTest {
protected:
    HeldHardwareChangeTest() : SimulatedInstrumentTest(u"scanning_settings_tests") {}
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        AddGalvo(0);
        AddGalvo(1);
        Initialize();
        GetDetectionUnit(1)->Activate(false);
        CScanND::GetInstance()->Initialize();
        stand = Add<CMicroscopeStand>(root);
        stand->SetPhysicalDevice(Add<CDoublingStandDriver>(root));
        stand->Initialize();
    }
    void TearDown() override {
        // The scanner goes first, while the stand it was told of still exists.
        CScanND::DestroyInstance();
        stand->DeInitialize();
        SimulatedInstrumentTest::TearDown();
    }
    static CScanSettingsResponder& Responder() { return CScanND::GetInstance()->GetResponder(); }
    static void ChangeStand(CMicroscopeStand* now) {
        // The handler is called directly, so its effect can be checked as soon as this returns;
        // Release gives up the reference that came with new.
        auto* message = new TM_HW_CurrentMicroscopeStand(now);
        Responder().OnMessage(message);
        message->Release();
    }

    CMicroscopeStand* stand = nullptr;
};

TEST_F(HeldHardwareChangeTest, OutsideAMeasurementAStandChangeTakesEffectAtOnce) {
    CScanSettingsResponder& responder = Responder();
    EXPECT_TRUE(responder.GetPhysiologyFlag());
    EXPECT_DOUBLE_EQ(responder.GetTotalMagnification(), 10.0);
    ChangeStand(stand);
    EXPECT_DOUBLE_EQ(responder.GetTotalMagnification(), 20.0);
    EXPECT_FALSE(responder.IsHardwareChangePending());
    EXPECT_FALSE(responder.HandlePendingHardwareChange());
    ChangeStand(nullptr);
    EXPECT_DOUBLE_EQ(responder.GetTotalMagnification(), 10.0);
}

TEST_F(HeldHardwareChangeTest, DuringAMeasurementTheChangeWaitsForItsHandlerOrTheEnd) {
    CScanSettingsResponder& responder = Responder();
    for (const bool betweenPasses : {true, false}) {
        SCOPED_TRACE(betweenPasses ? "handled between passes" : "handled at the end");
        // The flag is still set here, at the start and after either pass, so the stand is dropped
        // at once and each pass begins at 10.0.
        ChangeStand(nullptr);
        responder.SetPhysiologyFlag(false);
        ChangeStand(stand);
        EXPECT_DOUBLE_EQ(responder.GetTotalMagnification(), 10.0);
        EXPECT_TRUE(responder.IsHardwareChangePending());
        if (betweenPasses) {
            EXPECT_TRUE(responder.HandlePendingHardwareChange());
            EXPECT_DOUBLE_EQ(responder.GetTotalMagnification(), 20.0);
            EXPECT_FALSE(responder.HandlePendingHardwareChange());
        }
        // In the first pass the change is already applied and must stay at 20.0; in the second
        // this call applies it.
        responder.SetPhysiologyFlag(true);
        EXPECT_DOUBLE_EQ(responder.GetTotalMagnification(), 20.0);
        EXPECT_FALSE(responder.IsHardwareChangePending());
    }
}

} // namespace
