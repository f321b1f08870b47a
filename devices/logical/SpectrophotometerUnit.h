#pragma once
// The logical device of one band of the spectral detector, below the spectrophotometer. First form: the
// detector channel it feeds, by which the device accessors find and order it; its mirrors, calibration
// and settings come with its own work, so it is not yet created by class name.

#include "devices/framework/LogicalDevice.h"

class CSpectrophotometerUnit : public CLogicalDevice {
    DECLARE_DYNAMIC(CSpectrophotometerUnit)
public:
    LONG GetChannel() const { return m_channel; }
    void SetChannel(LONG channel) { m_channel = channel; }

private:
    LONG m_channel = 0;
};
