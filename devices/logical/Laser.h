#pragma once
// The logical device of a laser. First form: its number, by which the device accessors find it; the
// laser's operations come with its own work, so it is not yet created by class name.

#include "devices/framework/LogicalDevice.h"

class CLaser : public CLogicalDevice {
    DECLARE_DYNAMIC(CLaser)
public:
    LONG GetLaserNumber() const { return m_number; }
    void SetLaserNumber(LONG number) { m_number = number; }

private:
    LONG m_number = 0;
};
