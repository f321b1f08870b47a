#pragma once
// The logical device of a stain of the stains folder. First form: found by the device accessors; its
// operations, settings and archive come with its own work, so it is not yet created by class name.

#include "devices/framework/LogicalDevice.h"

class CStain : public CLogicalDevice {
    DECLARE_DYNAMIC(CStain)
};
