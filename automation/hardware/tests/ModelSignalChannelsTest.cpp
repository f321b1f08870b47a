#include "automation/hardware/ModelSignal.h"

#include "automation/hardware/tests/InstrumentModelFixture.h"
#include "devices/logical/tests/TestDetectors.h"

#include <gtest/gtest.h>

namespace {

class ModelSignalChannelsTest : public InstrumentModelFixture {
protected:
    void SetUp() override {
        InstrumentModelFixture::SetUp();
        unit = AddUnit(2);
        unit->Initialize();
        driver = dynamic_cast<CTestDetectorDriver*>(unit->GetPhysicalDevice());
        driver->m_calls.clear();
        signal = new CModelSignal(store.get());
    }
    void TearDown() override {
        signal->Release();
        InstrumentModelFixture::TearDown();
    }

    CDetectionUnit* unit = nullptr;
    CTestDetectorDriver* driver = nullptr;
    CModelSignal* signal = nullptr;
};

TEST_F(ModelSignalChannelsTest, TheSignalModelSwitchesTheUnitOrInVirtualModeTheRecord) {
    EXPECT_TRUE(signal->SetDetectionUnitActive(true, 2));
    EXPECT_TRUE(unit->IsActive());
    EXPECT_EQ(driver->m_calls, (std::vector<std::string>{"Activate"}));

    CVirtualScannerSettings* record = AddCurrentRecord({2});
    signal->SetVirtualMode(true, 0);
    EXPECT_TRUE(signal->SetDetectionUnitActive(false, 2));
    EXPECT_TRUE(signal->SetDetectionUnitHighVoltage(100, 2));
    EXPECT_TRUE(unit->IsActive());
    EXPECT_FALSE(signal->IsDetectionUnitActive(2));
    EXPECT_EQ(record->GetDetectorGain(2), 100);
    EXPECT_EQ(driver->m_calls.size(), 1u);
}

} // namespace
