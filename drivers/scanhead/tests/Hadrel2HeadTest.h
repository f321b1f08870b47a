#pragma once
// The fixture of the Hadrel2 driver tests: a command channel and its flash over the simulated head.

#include "devices/framework/testing/DeviceTestSupport.h"
#include "drivers/scanhead/Hadrel2Flash.h"
#include "drivers/scanhead/testing/SimulatedHadrel2Head.h"

class Hadrel2HeadTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        channel.Attach(&transport);
    }

    CSimulatedHadrel2Head head;
    CSimulatedHadrel2Transport transport{head};
    CDevice owner;
    CHadrel2CommandChannel channel{owner};
    CHadrel2Flash flash{channel};
};
