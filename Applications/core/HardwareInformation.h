#pragma once
// The stain database as the spectral tools see it: the emission spectrum of a stain, found by name.

#include "platform/classlib/CString.h"

#include <cstdint>
#include <vector>

struct SStainSpectrumPoint {
    int32_t wavelength = 0; // nm
    double value = 0.0;
};

class CHardwareInformation {
public:
    virtual ~CHardwareInformation() = default;
    // Appends the spectrum of the named stain to the points (which are not emptied first); false, the
    // points untouched, when no stain has that name.
    virtual bool GetStainSpectrum(std::vector<SStainSpectrumPoint>& points, const CString& name) const = 0;
};
