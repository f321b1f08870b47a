#pragma once
// What the choice of a calibration needs of a galvanometer on a second-generation scan-head
// controller: the model code the controller reports and the save of its calibration value.

#include "platform/wintypes.h"

class IDrvGalvoCalibration {
public:
    // 2, 4 and 5 are the linear, the old and the resonant X galvo; 516 the 4Pi piezo.
    virtual LONG GetGalvoCode() const = 0;
    // Has the galvo's board save the current calibration value; nothing without a board.
    virtual void SaveCalibrationValue() = 0;

protected:
    ~IDrvGalvoCalibration() = default;
};
