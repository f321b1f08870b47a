#pragma once
// A device tree for the logical-device tests: a plain driver as root, below it a detector driver and
// a detection unit linked to it; bus messages of the detection units recorded with their channels.

#include "devices/framework/DeviceContainer.h"
#include "devices/framework/testing/DeviceTestSupport.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/DetectionUnitMessages.h"
#include "devices/logical/tests/TestDetectors.h"
#include "foundation/LSubscriber.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

class DetectionUnitMessages : public CLSubscriber {
public:
    DetectionUnitMessages();
    ~DetectionUnitMessages() override;
    void OnMessage(CLSubscriptive* message) override;

    // "<message kind> <channel>", with " true" or " false" for the end of a calibration.
    std::vector<std::string> received;
};

class LogicalDeviceFixture : public DeviceTest {
protected:
    void SetUp() override;
    void TearDown() override;

    template <class T> T* Add(CDevice* parent) {
        return static_cast<T*>(container.AddDevice(parent, CDeviceOwner(new T)));
    }

    // Saves the tree as "MACHINE.KZF" and loads it into the other container; true when every device
    // came back in its place with its class, name, ID and driver link.
    ::testing::AssertionResult SaveAndReload(CDeviceTreeContainer& loaded);

    using ChoiceList = std::vector<std::pair<std::wstring, LONG>>;
    // The texts and values of a choice list's variant form, which is emptied.
    static ChoiceList ChoicesIn(VARIANT& list);

    CDeviceTreeContainer container;
    CTestPlainDriver* plain = nullptr;
    CTestDetectorDriver* driver = nullptr;
    CDetectionUnit* unit = nullptr;
};
