#pragma once
// The range calibration that a stand's z-drive driver offers its service dialog: whether the drive
// allows the range measurement, the measurement (mode 0 range and speed test, 1 range only, 2 speed test
// only; 0 success, 1 an implausible range, 2 a failed speed test; the range is set only when measured)
// and the take-over of the results into the driver and the stand.

#include "platform/wintypes.h"

class IZDriveRangeCalibration {
public:
    virtual bool CanCalibrateRange() = 0;
    virtual int CalibrateRange(LONG& minimum, LONG& maximum, LONG mode) = 0;
    virtual void SaveRange(LONG minimum, LONG maximum, LONG mode) = 0;

protected:
    ~IZDriveRangeCalibration() = default;
};
