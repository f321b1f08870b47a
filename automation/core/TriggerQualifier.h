#pragma once

#include <cstdint>

// The scan controller's trigger lines: inputs 0 to 3, outputs 4 to 7.
enum ETriggerQualifier : int32_t {
    eNoTrigger = -1,
    eInTrigger1 = 0,
    eInTrigger2 = 1,
    eInTrigger3 = 2,
    eInTrigger4 = 3,
    eOutTrigger1 = 4,
    eOutTrigger2 = 5,
    eOutTrigger3 = 6,
    eOutTrigger4 = 7,
};
