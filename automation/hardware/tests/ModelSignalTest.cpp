#include "automation/hardware/ModelSignal.h"

#include "automation/hardware/tests/InstrumentModelFixture.h"
#include "devices/logical/PanelBoxSelectivityArray.h"
#include "devices/logical/PreampArray.h"
#include "devices/logical/ReferenceUnit.h"
#include "devices/logical/tests/TestSpectralDevices.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

constexpr LONG kChannel = 2;
constexpr LONG kMissing = 7;

std::string Text(const CString& text) {
    return text.ToUtf8();
}

std::string Text(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

class ModelSignalTest : public InstrumentModelFixture {
protected:
    void SetUp() override {
        InstrumentModelFixture::SetUp();
        unit = AddUnit(kChannel);
        unit->Initialize();
        driver = dynamic_cast<CTestDetectorDriver*>(unit->GetPhysicalDevice());
        signal = new CModelSignal(store.get());
    }
    void TearDown() override {
        signal->Release();
        InstrumentModelFixture::TearDown();
    }

    CReferenceUnit* AddReferenceUnit() {
        auto* referenceDriver = Add<CTestReferenceDriver>(root);
        auto* reference = Add<CReferenceUnit>(scanCtrl);
        reference->SetPhysicalDevice(referenceDriver);
        reference->Initialize();
        return reference;
    }

    CDetectionUnit* unit = nullptr;
    CTestDetectorDriver* driver = nullptr;
    CModelSignal* signal = nullptr;
};

TEST_F(ModelSignalTest, EachDetectorOperationAnswersTheUnitOrItsDefault) {
    driver->m_preampMode = 4;
    driver->m_highVoltage = 51;
    struct Case {
        const char* operation;
        std::function<std::string(CModelSignal&, LONG)> ask;
        std::string withUnit;
        std::string withoutUnit;
    };
    const Case cases[] = {
        {"IsSignalAvailable", [](CModelSignal& s, LONG) { return std::to_string(s.IsSignalAvailable()); },
         "1", "1"},
        {"CanAutoCalibrate", [](CModelSignal& s, LONG c) { return std::to_string(s.CanAutoCalibrate(c)); },
         "1", "0"},
        {"IsReflectedLightDetector",
         [](CModelSignal& s, LONG c) { return std::to_string(s.IsReflectedLightDetector(c)); }, "0", "0"},
        {"GetDetectionUnitName", [](CModelSignal& s, LONG c) { return Text(s.GetDetectionUnitName(c)); },
         Text(unit->GetName()), ""},
        {"GetDetectionUnitDescription",
         [](CModelSignal& s, LONG c) { return Text(s.GetDetectionUnitDescription(c)); }, "PMT", ""},
        {"IsDetectionUnitInitialized",
         [](CModelSignal& s, LONG c) { return std::to_string(s.IsDetectionUnitInitialized(c)); }, "1", "0"},
        {"HasPreampModes", [](CModelSignal& s, LONG c) { return std::to_string(s.HasPreampModes(c)); }, "1",
         "0"},
        {"GetPreampMode", [](CModelSignal& s, LONG c) { return std::to_string(s.GetPreampMode(c)); }, "4",
         "-1"},
        {"GetVideoOffsetDevMin",
         [](CModelSignal& s, LONG c) { return std::to_string(s.GetVideoOffsetDevMin(c)); }, "0", "0"},
        {"GetVideoOffsetDevMax",
         [](CModelSignal& s, LONG c) { return std::to_string(s.GetVideoOffsetDevMax(c)); }, "255", "0"},
        {"GetVideoOffsetStepCount",
         [](CModelSignal& s, LONG c) { return std::to_string(s.GetVideoOffsetStepCount(c)); }, "256", "0"},
        {"VideoOffsetToPhysical",
         [](CModelSignal& s, LONG c) { return Text(s.VideoOffsetToPhysical(255, c)); }, "1000", "0"},
        {"PhysicalToVideoOffset",
         [](CModelSignal& s, LONG c) { return std::to_string(s.PhysicalToVideoOffset(1000.0, c)); }, "255",
         "0"},
        {"GetDetectorOffsetUnit", [](CModelSignal& s, LONG c) { return Text(s.GetDetectorOffsetUnit(c)); },
         "%", "?"},
        {"GetHighVoltageDevMin",
         [](CModelSignal& s, LONG c) { return std::to_string(s.GetHighVoltageDevMin(c)); }, "0", "0"},
        {"GetHighVoltageDevMax",
         [](CModelSignal& s, LONG c) { return std::to_string(s.GetHighVoltageDevMax(c)); }, "255", "0"},
        {"GetHighVoltageStepCount",
         [](CModelSignal& s, LONG c) { return std::to_string(s.GetHighVoltageStepCount(c)); }, "256", "0"},
        {"GetHighVoltageMin", [](CModelSignal& s, LONG c) { return Text(s.GetHighVoltageMin(c)); }, "100",
         "0"},
        {"GetHighVoltageMax", [](CModelSignal& s, LONG c) { return Text(s.GetHighVoltageMax(c)); }, "1000",
         "0"},
        {"HighVoltageToPhysical", [](CModelSignal& s, LONG c) { return Text(s.HighVoltageToPhysical(0, c)); },
         "100", "0"},
        {"PhysicalToHighVoltage",
         [](CModelSignal& s, LONG c) { return std::to_string(s.PhysicalToHighVoltage(1000.0, c)); }, "255",
         "0"},
        {"GetHighVoltageUnit", [](CModelSignal& s, LONG c) { return Text(s.GetHighVoltageUnit(c)); }, "V",
         "?"},
        {"GetDetectorGain", [](CModelSignal& s, LONG c) { return std::to_string(s.GetDetectorGain(c)); },
         "51", "0"},
        {"GetDetectionUnitKnobData 0",
         [](CModelSignal& s, LONG c) { return std::to_string(s.GetDetectionUnitKnobData(0, c) != nullptr); },
         "1", "0"},
        {"GetDetectionUnitKnobData 1",
         [](CModelSignal& s, LONG c) { return std::to_string(s.GetDetectionUnitKnobData(1, c) != nullptr); },
         "1", "0"},
        {"GetDetectionUnitKnobData 2",
         [](CModelSignal& s, LONG c) { return std::to_string(s.GetDetectionUnitKnobData(2, c) != nullptr); },
         "0", "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.ask(*signal, kChannel), c.withUnit) << c.operation;
        EXPECT_EQ(c.ask(*signal, kMissing), c.withoutUnit) << c.operation;
    }
}

TEST_F(ModelSignalTest, ThePreampModesGoIntoTheCallersListOnlyWithAUnit) {
    CPreampArray modes;
    modes.Add({9, L"kept"});
    signal->GetPreampModes(kMissing, modes);
    ASSERT_EQ(modes.GetSize(), 1);
    signal->GetPreampModes(kChannel, modes);
    ASSERT_EQ(modes.GetSize(), 2);
    EXPECT_EQ(modes.GetAt(1).mode, 4);
}

TEST_F(ModelSignalTest, ErrorsOfAnUninitialisedUnitPassThrough) {
    CDetectionUnit* idle = AddUnit(3);
    for (const auto& action : std::initializer_list<std::function<void()>>{
             [&] { signal->GetPreampMode(3); },
             [&] { signal->SetPreampMode(3, 1); },
             [&] { signal->GetDetectorGain(3); },
             [&] { signal->AutoCalibrateDetectionUnit(3); },
         }) {
        const auto error = ErrorOf(action);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, E_HW_PERFORMACTIONERROR);
    }
    EXPECT_FALSE(idle->IsInitialized());
}

TEST_F(ModelSignalTest, ARangeErrorOfTheDevicePassesThrough) {
    const auto error = ErrorOf([&] { signal->SetDetectorGain(256, kChannel, true); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, 0x20009001u);
    EXPECT_EQ(driver->m_highVoltage, 0);
}

TEST_F(ModelSignalTest, OutsideVirtualModeTheValuesAreTheDevicesOwn) {
    signal->SetDetectorGain(200, kChannel, false);
    signal->SetDetectorOffset(17, kChannel, false);
    signal->SetExtDynDetectorGain(5, kChannel);
    signal->SetExtDynDetectorOffset(6, kChannel);
    EXPECT_EQ(driver->m_highVoltage, 200);
    EXPECT_EQ(driver->m_offset, 17);
    EXPECT_EQ(signal->GetDetectorOffset(kChannel), 17);
    EXPECT_EQ(signal->GetExtDynDetectorGain(kChannel), 5);
    EXPECT_EQ(signal->GetExtDynDetectorOffset(kChannel), 6);
}

TEST_F(ModelSignalTest, InVirtualModeOnlyTheCurrentRecordChangesAndNoRangeIsChecked) {
    CVirtualScannerSettings* record = AddCurrentRecord({kChannel});
    signal->SetVirtualMode(true, 0);
    driver->m_highVoltage = 40;
    const LONG offset = driver->m_offset;
    signal->SetDetectorGain(5000, kChannel, true);
    signal->SetDetectorOffset(-3, kChannel, true);
    signal->SetExtDynDetectorGain(8, kChannel);
    signal->SetExtDynDetectorOffset(9, kChannel);
    EXPECT_EQ(driver->m_highVoltage, 40);
    EXPECT_EQ(driver->m_offset, offset);
    EXPECT_EQ(driver->m_extDynGain, 0);
    EXPECT_EQ(signal->GetDetectorGain(kChannel), 5000);
    EXPECT_EQ(signal->GetDetectorOffset(kChannel), -3);
    EXPECT_EQ(signal->GetExtDynDetectorGain(kChannel), 8);
    EXPECT_EQ(signal->GetExtDynDetectorOffset(kChannel), 9);
    EXPECT_TRUE(record->IsChanged());
    EXPECT_EQ(record->GetRefCount(), 1u);
}

TEST_F(ModelSignalTest, AChannelWithoutAUnitReadsZeroAndChangesNothingInBothModes) {
    CVirtualScannerSettings* record = AddCurrentRecord({kMissing});
    for (bool virtualMode : {false, true}) {
        signal->SetVirtualMode(virtualMode, 0);
        signal->SetDetectorGain(12, kMissing, true);
        EXPECT_EQ(signal->GetDetectorGain(kMissing), 0);
    }
    EXPECT_EQ(record->GetDetectorGain(kMissing), 0);
    EXPECT_FALSE(record->IsChanged());
}

TEST_F(ModelSignalTest, InVirtualModeWithoutACurrentRecordGettersAnswerZeroAndTheDeviceStays) {
    signal->SetVirtualMode(true, 0);
    driver->m_highVoltage = 40;
    signal->SetDetectorGain(100, kChannel, true);
    EXPECT_EQ(signal->GetDetectorGain(kChannel), 0);
    EXPECT_EQ(signal->GetDetectorOffset(kChannel), 0);
    EXPECT_EQ(signal->GetExtDynDetectorGain(kChannel), 0);
    EXPECT_EQ(driver->m_highVoltage, 40);
}

TEST_F(ModelSignalTest, VirtualModeNeedsAStore) {
    CModelSignal* without = new CModelSignal(nullptr);
    without->SetVirtualMode(true, 0);
    EXPECT_FALSE(without->IsVirtualMode());
    without->SetDetectorGain(9, kChannel, false);
    EXPECT_EQ(driver->m_highVoltage, 9);
    without->Release();
}

TEST_F(ModelSignalTest, ReferenceCorrectionSwitchesTheUnitOrTheRecord) {
    EXPECT_FALSE(signal->HasReferenceUnit(1100));
    EXPECT_FALSE(signal->HasReferenceCorrection(1100));
    signal->EnableReferenceCorrection(1100);
    EXPECT_FALSE(signal->GetReferenceCorrection(1100));

    AddReferenceUnit();
    EXPECT_TRUE(signal->HasReferenceUnit(1100));
    EXPECT_TRUE(signal->HasReferenceCorrection(1100));
    signal->EnableReferenceCorrection(1100);
    EXPECT_TRUE(signal->GetReferenceCorrection(1100));

    CVirtualScannerSettings* record = AddCurrentRecord({1100});
    signal->SetVirtualMode(true, 0);
    EXPECT_FALSE(signal->GetReferenceCorrection(1100));
    signal->EnableReferenceCorrection(1100);
    EXPECT_TRUE(record->GetReferenceCorrection(1100));
    signal->DisableReferenceCorrection(1100);
    EXPECT_FALSE(record->GetReferenceCorrection(1100));
    signal->SetVirtualMode(false, 0);
    EXPECT_TRUE(signal->GetReferenceCorrection(1100));
}

} // namespace
