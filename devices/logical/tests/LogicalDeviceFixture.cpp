#include "devices/logical/tests/LogicalDeviceFixture.h"

#include "foundation/LMessageBase.h"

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

void LogicalDeviceFixture::TearDown() {
    container.DeleteAllDevices();
    DeviceTest::TearDown();
}
