#pragma once
// The logical device of the scan-field rotator. First form: found by the device accessors; its
// operations, settings and archive come with its own work, so it is not yet created by class name.

#include "devices/framework/LogicalDevice.h"

class CRotator : public CLogicalDevice {
    DECLARE_DYNAMIC(CRotator)
};
