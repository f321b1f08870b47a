#pragma once
// Devices in the program's own tree, where the global device accessors find them: a hardware-tree
// root with the scan control unit below it, detection units on their test drivers; the bus messages of
// the wheels and the stage recorded.

#include "devices/framework/DeviceContainer.h"
#include "devices/framework/Hardware.h"
#include "devices/framework/testing/DeviceTestSupport.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/Folders.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "foundation/LSubscriber.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class WheelStageMessages : public CLSubscriber {
public:
    WheelStageMessages();
    ~WheelStageMessages() override;
    void OnMessage(CLSubscriptive* message) override;

    // "Turned <kind>", "BeamExpander <factor>", "Stage <x> <y> <z> <tag>" (numbers "%g").
    std::vector<std::string> received;
};

class ProgramTreeFixture : public DeviceTest {
protected:
    void SetUp() override;
    void TearDown() override;

    template <class T> T* Add(CDevice* parent, bool activated = true) {
        CDeviceTreeContainer* tree = GetDeviceTreeContainer();
        T* device = static_cast<T*>(tree->AddDevice(parent, CDeviceOwner(new T)));
        tree->SetActivated(device, activated);
        return device;
    }
    // A detection unit below the scan control unit, linked to a detector driver of that channel.
    CDetectionUnit* AddUnit(LONG channel, bool active = false);

    CFolderHardwareTree* root = nullptr;
    CScanCtrlUnit* scanCtrl = nullptr;
};
