#pragma once
// What the scan control unit needs of the controllers and micro-controllers that keep calibration
// data: to write it, after a header text, into an open file.

#include "platform/classlib/CString.h"

#include <ostream>

class ICalibrationExport {
public:
    virtual ~ICalibrationExport() = default;
    virtual void ExportCalibration(std::ostream& file, const CString& header) = 0;
};
