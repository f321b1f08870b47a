#pragma once
// The logical device of the spectrophotometer below the scan control unit. First form: found by the
// scan control unit and the scan path, with its units; its mirror and settings come with its own work,
// so it is not yet created by class name.

#include "devices/framework/LogicalDevice.h"
#include "devices/logical/DeviceAccess.h"

class CSpectrophotometer : public CLogicalDevice {
    DECLARE_DYNAMIC(CSpectrophotometer)
public:
    // Its units ordered by channel, equal channels in child order.
    void GetSpectrophotometerUnits(CSpectrophotometerUnitArray& units) const;
};
