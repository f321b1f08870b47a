/*
 * Provides the base device tree for logical-device tests, a recorder for detection unit messages
 * and a check that a tree survives saving and loading. SetUp and TearDown wrap those of
 * DeviceTest: the tree is built after the base is ready and emptied before the base goes. The
 * recorder subscribes to the types in one table and uses the same table to name them.
 */
#include "devices/logical/tests/LogicalDeviceFixture.h"

#include "devices/framework/PropertyChoices.h"
#include "foundation/LMessageBase.h"

#include <filesystem>
#include <typeinfo>

namespace {

struct SMessage {
    const std::type_info* type;
    const char* name;
};

const SMessage kMessages[] = {{&typeid(TM_HW_DetectionUnit), "Unit"},
                              {&typeid(TM_HW_DetectionUnitExtDyn), "ExtDyn"},
                              {&typeid(TM_HW_DetectionUnitActivate), "Activate"},
                              {&typeid(TM_HW_DetectionUnitPreampMode), "PreampMode"},
                              {&typeid(TM_HW_DetectionUnitCalibrationEnd), "CalibrationEnd"}};

} // namespace

DetectionUnitMessages::DetectionUnitMessages() {
    for (const SMessage& message : kMessages)
        Subscribe(*message.type, kSubscribeDirect);
}

DetectionUnitMessages::~DetectionUnitMessages() {
    for (const SMessage& message : kMessages)
        Unsubscribe(*message.type);
}

// The table is matched by exact type, so a class derived from a listed one would get no name.
// Types in kMessages have to derive from CDetectionUnitMessage, since the channel is read through
// that cast. A successful calibration end on channel 2 becomes "CalibrationEnd 2 true".
void DetectionUnitMessages::OnMessage(CLSubscriptive* message) {
    const auto* unitMessage = dynamic_cast<CDetectionUnitMessage*>(message);
    std::string text;
    for (const SMessage& known : kMessages)
        if (*known.type == typeid(*message))
            text = known.name;
    text += " " + std::to_string(unitMessage->GetChannel());
    if (const auto* end = dynamic_cast<TM_HW_DetectionUnitCalibrationEnd*>(message))
        text += end->IsSuccess() ? " true" : " false";
    received.push_back(text);
}

void LogicalDeviceFixture::SetUp() {
    DeviceTest::SetUp();
    CLMessageTable::Set(E_HW_CONFIGERROR, L"| has no driver");
    CLMessageTable::Set(E_DIVBYZERO, L"|: the range of | is empty");
    plain = Add<CTestPlainDriver>(nullptr);
    driver = Add<CTestDetectorDriver>(plain);
    unit = Add<CDetectionUnit>(plain);
    unit->SetPhysicalDevice(driver);
}

::testing::AssertionResult LogicalDeviceFixture::SaveAndReload(CDeviceTreeContainer& loaded) {
    const std::filesystem::path path = Root() / "MACHINE.KZF";
    container.SaveToFile(CString(path.c_str()));
    loaded.LoadFromFile(CString(path.c_str()));
    const std::vector<CDevice*> before = container.GetDevices();
    const std::vector<CDevice*> after = loaded.GetDevices();
    // Has to come before the loop, which uses the indices of the first list for both.
    if (after.size() != before.size())
        return ::testing::AssertionFailure() << after.size() << " devices loaded of " << before.size();
    for (size_t i = 0; i < before.size(); ++i) {
        const auto* original = dynamic_cast<const CLogicalDevice*>(before[i]);
        const auto* copy = dynamic_cast<const CLogicalDevice*>(after[i]);
        // The comparison of !original with !copy catches a device that is logical in one tree
        // only. It stands before the driver names because it guarantees that copy is not null when
        // original is not.
        if (after[i]->GetClassName() != before[i]->GetClassName() ||
            after[i]->GetName() != before[i]->GetName() || after[i]->GetID() != before[i]->GetID() ||
            !original != !copy ||
            (original && copy->GetPhysicalDeviceName() != original->GetPhysicalDeviceName()))
            return ::testing::AssertionFailure() << "device " << i << " differs";
    }
    return ::testing::AssertionSuccess();
}

LogicalDeviceFixture::ChoiceList LogicalDeviceFixture::ChoicesIn(VARIANT& list) {
    CPropertyChoices choices;
    choices.SetFromVariant(list);
    ChoiceList pairs;
    for (LONG i = 0; i < choices.GetSize(); ++i)
        pairs.emplace_back(choices.GetAt(i).GetText().Str(), choices.GetAt(i).GetValue());
    return pairs;
}

void LogicalDeviceFixture::TearDown() {
    // The container owns the devices, so plain, driver, unit and the pointers of derived fixtures
    // are invalid from here on.
    container.DeleteAllDevices();
    DeviceTest::TearDown();
}
