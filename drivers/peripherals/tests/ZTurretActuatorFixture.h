#pragma once
// What the tests of the focus-drive boxes share: the box on the scripted port, message texts that show
// the errors' parameters, the position messages as published, and the box's two sides.

#include "drivers/peripherals/DrvZTurretActuatorBase.h"
#include "drivers/peripherals/tests/SerialStageFixture.h"
#include "drivers/stand/core/ZDrivePositionMessage.h"
#include "foundation/LSubscriber.h"

#include <string>
#include <vector>

namespace peripherals::testing {

class ZDrivePositionRecorder : public CLSubscriber {
public:
    ZDrivePositionRecorder();
    ~ZDrivePositionRecorder() override;
    void OnMessage(CLSubscriptive* message) override;

    std::vector<TM_HW_ZDrivePosition> received;
};

class ZTurretActuatorTest : public SerialStageTest {
protected:
    void SetUp() override;

    template <class T> T* AddBox() {
        T* box = Add<T>();
        box->SetPort(port);
        return box;
    }
    static IDrvZDriveDevice& Z(CDrvZTurretActuatorBase& box) { return box; }
    static IDrvTurretDevice& Turret(CDrvZTurretActuatorBase& box) { return box; }
    // Waits for the script's replies, then gives what the box sent since the mark.
    std::string SentSince(size_t mark);
};

} // namespace peripherals::testing
