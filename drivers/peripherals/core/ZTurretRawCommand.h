#pragma once
// The raw-command exchange of the serial z/turret actuator driver, which alone among the z-drives lets
// a service tool talk to the controller directly: the command goes out with a trailing blank and the
// controller's reply comes back ("not initialized" while the driver is not initialised).

#include "platform/classlib/CString.h"

class IZTurretRawCommand {
public:
    virtual ~IZTurretRawCommand() = default;
    virtual CString SendRawCommand(const CString& command) = 0;
};
