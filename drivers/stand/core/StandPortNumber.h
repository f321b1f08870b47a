#pragma once
// The serial port of a stand controller by its number, as the hardware-tree update carries it over
// from an older controller.

#include "platform/wintypes.h"

class IDrvStandPortNumber {
public:
    virtual ~IDrvStandPortNumber() = default;
    // Refused (false, nothing changed) while the controller is initialised or for a number below 1.
    virtual bool SetPortNumber(LONG port) = 0;
};
