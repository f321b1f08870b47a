#pragma once
// Converts a length in metres into the micrometres or millimetres a legend or overview entry shows,
// with the unit text and the factor used; the entries derive from it.

#include "platform/classlib/CString.h"

struct SConvertedValue {
    CString unit;
    double value = 0.0;
    // What the input was multiplied by.
    double factor = 1.0;
};

class CValueFormatHelper {
public:
    virtual ~CValueFormatHelper() = default;

    // Only "m" (exactly) converts, and only into "µm" or "mm"; anything else comes back as given with
    // factor 1.
    static SConvertedValue ConvertLength(double value, const CString& unit, const CString& wantedUnit);
};
