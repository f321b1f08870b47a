#pragma once
// The logical device of the spectrophotometer below the scan control unit. First form: found by the
// scan control unit and the scan path; its units, mirror and settings come with its own work, so it is
// not yet created by class name.

#include "devices/framework/LogicalDevice.h"

class CSpectrophotometer : public CLogicalDevice {
    DECLARE_DYNAMIC(CSpectrophotometer)
};
