#pragma once
// What a spectrometer driver offers the spectrum analyser: a measurement over an integration time and
// the measured spectrum on a one-nanometre grid between the driver's two wavelengths.

#include "devices/framework/DrvBase.h"
#include "platform/wintypes.h"

#include <vector>

class IDrvSpectrumAnalyzerDevice : public IDrvBase {
public:
    virtual void StartMeasurement(double seconds) = 0;
    // Resizes the spectrum to WavelengthMax - WavelengthMin + 1 values, value k at WavelengthMin + k nm.
    virtual void ReadSpectrum(std::vector<LONG>& spectrum) = 0;
    virtual LONG GetAnalyzerConstant() = 0;
    // Nanometres.
    virtual double GetWavelengthMin() = 0;
    virtual double GetWavelengthMax() = 0;
};
