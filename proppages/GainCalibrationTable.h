#pragma once
// The gain records of one galvanometer for every scan speed: the gain scaling factor and three further
// values that the calibration keeps unchanged. A new table is zero-filled.

#include "platform/wintypes.h"

#include <vector>

struct GainCalibrationTable {
    explicit GainCalibrationTable(LONG count)
        : factor(size_t(count)), value2(size_t(count)), value3(size_t(count)), value4(size_t(count)),
          count(count) {}

    std::vector<LONG> factor;
    std::vector<LONG> value2;
    std::vector<LONG> value3;
    std::vector<LONG> value4;
    LONG count;
};
