#pragma once
// The type library's unit of a duration, as bleach times and time-lapse pauses carry it.

#include <cstdint>

enum ETUnit : int32_t {
    eMillisecond = 0,
    eSecond = 1,
    eMinute = 2,
    eHour = 3,
};
