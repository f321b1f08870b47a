#pragma once
// The logical device of the spectrum analyzer. First form: found by the device accessors, with the two
// operations the scan engine's spectrum acquisition calls, which answer as without a spectrometer; its
// driver, settings and archive come with its own work, so it is not yet created by class name.

#include "devices/framework/LogicalDevice.h"

#include "platform/wintypes.h"

#include <vector>

class CSpectrumAnalyzer : public CLogicalDevice {
    DECLARE_DYNAMIC(CSpectrumAnalyzer)
public:
    // Starts one measurement over the integration time.
    virtual void StartMeasurement(double /*seconds*/) {}
    // The last measured spectrum; false when there is none.
    virtual bool ReadSpectrum(std::vector<LONG>& /*spectrum*/) { return false; }
};
