#pragma once
// What the tests of the stand's devices share: the start-up progress lines they publish, the outcome
// of a call as text (its result, or the code of the error it threw), and devices linked to new drivers.

#include "devices/framework/DeviceMessages.h"
#include "devices/logical/tests/LogicalDeviceFixture.h"
#include "devices/logical/tests/TestStandDrivers.h"
#include "foundation/LSubscriber.h"

#include <functional>
#include <string>
#include <vector>

class InitProgress : public CLSubscriber {
public:
    InitProgress() { Subscribe(typeid(TM_HW_InitDevice), kSubscribeDirect); }
    ~InitProgress() override { Unsubscribe(typeid(TM_HW_InitDevice)); }
    void OnMessage(CLSubscriptive* message) override {
        texts.push_back(static_cast<TM_HW_InitDevice*>(message)->GetText().ToUtf8());
    }
    std::vector<std::string> texts;
};

class StandFixture : public LogicalDeviceFixture {
protected:
    // The error code as "0x20002009".
    static std::string Code(DWORD code);
    // The call's text, or the code of the error object it threw.
    static std::string Outcome(const std::function<std::string()>& call);

    // A new device below the root, linked to a new driver below the root.
    template <class Device, class Driver> Device* Linked(Driver*& linkedDriver) {
        linkedDriver = Add<Driver>(plain);
        Device* device = Add<Device>(plain);
        device->SetPhysicalDevice(linkedDriver);
        return device;
    }

    // The handles of the drivers the device's choice list offers, in order.
    static std::vector<LONG> ChoiceHandles(CLogicalDevice& device);

    // What the drivers got since the last call, and nothing further.
    static std::vector<std::string> TakeCalls(std::initializer_list<CTestDriverBase*> drivers);
};
