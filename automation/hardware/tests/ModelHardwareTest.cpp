#include "automation/hardware/ModelHardware.h"

#include "automation/hardware/ModelSettings.h"
#include "automation/hardware/ModelSignal.h"
#include "automation/hardware/tests/InstrumentModelFixture.h"
#include "devices/logical/FilterWheel.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/tests/TestScanPath.h"
#include "foundation/LErrorCodes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

constexpr LONG kWheel = 80;

class ModelHardwareTest : public InstrumentModelFixture {
protected:
    void SetUp() override {
        InstrumentModelFixture::SetUp();
        hardware = new CModelHardware(store.get());
    }
    void TearDown() override {
        hardware->Release();
        InstrumentModelFixture::TearDown();
    }

    CModelHardware* hardware = nullptr;
};

TEST_F(ModelHardwareTest, FilterWheelAnswerHoldsUntilInitialize) {
    EXPECT_FALSE(hardware->IsFilterWheelAvailable(kWheel));
    Add<CFilterWheel>(scanCtrl)->SetFilterWheelType(kWheel);
    EXPECT_FALSE(hardware->IsFilterWheelAvailable(kWheel));

    hardware->Initialize();
    EXPECT_TRUE(hardware->IsFilterWheelAvailable(kWheel));
    hardware->DeInitialize();
}

TEST_F(ModelHardwareTest, CountsActiveDetectionUnitsByFamily) {
    for (LONG channel : {1, 2, 100, 1000})
        AddUnit(channel, true)->Initialize();
    AddUnit(3, false)->Initialize();

    LONG confocal = -1, transmission = -1, nonDescanned = -1;
    EXPECT_EQ(hardware->CountDetectionUnitsByKind(confocal, transmission, nonDescanned), 4);
    EXPECT_EQ(confocal, 2);
    EXPECT_EQ(transmission, 1);
    EXPECT_EQ(nonDescanned, 1);
    EXPECT_EQ(hardware->GetActiveDetectionUnitChannel(3), 100);
    EXPECT_EQ(hardware->GetActiveDetectionUnitChannel(5), 0);
}

TEST_F(ModelHardwareTest, RotationWithoutRotatorThrowsWhatItNeeded) {
    EXPECT_FALSE(hardware->HasRotator());
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { hardware->GetRotationDevMin(); }, "Need rotator to get rotation angle min"},
        {[&] { hardware->GetRotationDevMax(); }, "Need rotator to get rotation angle max"},
        {[&] { hardware->SetRotationAngleDev(5); }, "Need rotator to set rotation angle"},
        {[&] { hardware->GetRotationAngle(); }, "Need rotator to get rotation angle"},
        {[&] { hardware->GetRotationAngleUnit(); }, "Need rotator to get rotation angle unit"},
        {[&] { hardware->RotationDevToAngle(5); }, "Need rotator to get rotation angle min"},
        {[&] { hardware->RotationAngleToDev(1.0); }, "Need rotator to get rotation angle min"},
    };
    for (const auto& [operation, text] : cases) {
        try {
            operation();
            ADD_FAILURE() << text;
        } catch (const CLErrorPtr& error) {
            EXPECT_EQ(error->GetText().ToUtf8(), text);
        }
    }
}

TEST_F(ModelHardwareTest, VirtualModeReachesTheSubModelsOnlyOnChange) {
    hardware->SetVirtualMode(true, 0);
    EXPECT_TRUE(hardware->IsVirtualMode());
    EXPECT_TRUE(hardware->GetSettings()->IsVirtualMode());
    EXPECT_TRUE(hardware->GetSignal()->IsVirtualMode());

    hardware->GetSignal()->SetVirtualMode(false, 0);
    hardware->SetVirtualMode(true, 0);
    EXPECT_FALSE(hardware->GetSignal()->IsVirtualMode());

    hardware->SetVirtualMode(false, 0);
    EXPECT_FALSE(hardware->GetSettings()->IsVirtualMode());
}

TEST_F(ModelHardwareTest, YLineSelectionOffClearsBothFlags) {
    hardware->EnableYLineSelection(true);
    EXPECT_TRUE(hardware->IsYLineSelectionEnabled());
    EXPECT_TRUE(hardware->IsYLineSelectionActive());

    hardware->EnableYLineSelection(false);
    EXPECT_FALSE(hardware->IsYLineSelectionEnabled());
    EXPECT_FALSE(hardware->IsYLineSelectionActive());
}

class ModelHardwarePhaseTest : public ModelHardwareTest {
protected:
    void SetUp() override {
        ModelHardwareTest::SetUp();
        controller = Add<CTestScanCtrlDriver>(root);
        scanCtrl->SetPhysicalDevice(controller);
        scanCtrl->Initialize();
    }

    static DWORD CodeOf(const std::function<void()>& operation) {
        try {
            operation();
        } catch (const CLErrorPtr& error) {
            return error->GetCode();
        }
        return 0;
    }

    CTestScanCtrlDriver* controller = nullptr;
};

TEST_F(ModelHardwarePhaseTest, PhaseOutsideThePhysicalRangeFailsAndNothingIsSet) {
    controller->m_phase = 7;
    controller->m_speed = 1000;
    EXPECT_EQ(CodeOf([&] { hardware->SetPhaseInUnits(150.0); }), E_VAL_OUTOFRANGE);
    EXPECT_EQ(CodeOf([&] { hardware->SetPhaseYInUnits(-1.0); }), E_VAL_OUTOFRANGE);
    EXPECT_EQ(controller->m_phase, 7);
}

TEST_F(ModelHardwarePhaseTest, PhaseBeyondTheDeviceRangeReadAgainIsSetToItsNearerEnd) {
    controller->m_phaseRange = {100, 4000};
    hardware->SetPhaseInUnits(100.0);
    EXPECT_EQ(controller->m_phase, 4000);
    hardware->SetPhaseInUnits(-100.0);
    EXPECT_EQ(controller->m_phase, 100);
}

TEST_F(ModelHardwarePhaseTest, VirtualModePhaseIsTheRecords) {
    CVirtualScannerSettings* record = AddCurrentRecord();
    controller->m_phase = 9;
    hardware->SetVirtualMode(true, 0);
    hardware->SetPhaseDev(1234, true);
    EXPECT_EQ(record->GetPhase(), 1234);
    EXPECT_EQ(hardware->GetPhaseDev(), 1234);
    EXPECT_EQ(controller->m_phase, 9);

    hardware->SetVirtualMode(false, 0);
    EXPECT_EQ(hardware->GetPhaseDev(), 9);
}

} // namespace
