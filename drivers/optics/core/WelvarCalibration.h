#pragma once
// What a crystal controller of the beam splitter offers those who keep its calibration elsewhere (the
// scan-head controller's flash): the crystal it drives and its stored calibration table.

#include "drivers/optics/core/WelvarCalibrationTable.h"

class IDrvWelvarCalibration {
public:
    virtual ~IDrvWelvarCalibration() = default;

    // 1 or 2.
    virtual LONG GetCalibrationCrystal() = 0;
    virtual CWelvarCalibrationTable GetCalibrationTable() = 0;
    // The calibration fields of the table's first eight records replace the stored ones.
    virtual void SetCalibrationTable(const CWelvarCalibrationTable& table) = 0;
};
