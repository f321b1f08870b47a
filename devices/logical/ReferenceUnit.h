#pragma once
// The logical device of a reference-correction unit below the scan control unit. First form: its
// reference channel, by which the device accessors find it; its correction comes with its own work, so
// it is not yet created by class name.

#include "devices/framework/LogicalDevice.h"

class CReferenceUnit : public CLogicalDevice {
    DECLARE_DYNAMIC(CReferenceUnit)
public:
    LONG GetReferenceChannel() const { return m_channel; }
    void SetReferenceChannel(LONG channel) { m_channel = channel; }

private:
    LONG m_channel = 0;
};
