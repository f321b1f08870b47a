#pragma once
// The logical device of a motorised filter wheel or slider below the scan control unit. First form: its
// kind code, by which the device accessors find it, and its slot position on the linear driver; its
// filters, angle axis, settings and archive come with its own work, so it is not yet created by class name.

#include "devices/framework/LogicalDevice.h"

class CFilterWheel : public CLogicalDevice {
    DECLARE_DYNAMIC(CFilterWheel)
public:
    LONG GetFilterWheelType() const { return m_type; }
    void SetFilterWheelType(LONG type) { m_type = type; }
    // The current slot; -1 without a linear driver.
    LONG GetPosition() const;
    // Moves only when the wheel stands elsewhere.
    bool SetPosition(LONG slot);

private:
    LONG m_type = 0;
};
