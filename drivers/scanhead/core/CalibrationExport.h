#pragma once
// What the scan control unit needs of the controllers and micro-controllers that keep calibration
// data: to write it, after a header text, into an open file.

#include "platform/classlib/CString.h"

#include <ctime>
#include <ostream>

class ICalibrationExport {
public:
    virtual ~ICalibrationExport() = default;
    virtual void ExportCalibration(std::ostream& file, const CString& header) = 0;
};

// The local date and time of a calibration file's "Created" comment line.
inline CString CalibrationCreationTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof text, "%x %X", &local);
    return CString::FromUtf8(text);
}
