#pragma once
// A spectrometer for systems without one: a measurement only waits for its integration time, and the
// spectrum is random, each value from 0 to 10000.

#include "drivers/peripherals/SpectrumAnalyzerDriver.h"

class CDrvSpectrumAnalyzerSimulator : public CSpectrumAnalyzerDriver<IDrvSpectrumAnalyzerSimulator> {
    DECLARE_SERIAL(CDrvSpectrumAnalyzerSimulator)
public:
    CDrvSpectrumAnalyzerSimulator();

    // Sleeps for the integration time, in whole milliseconds.
    void StartMeasurement(double seconds) override;
    void ReadSpectrum(std::vector<LONG>& spectrum) override;
    LONG GetAnalyzerConstant() override { return 32; }

    void OnLinkChanged() override;
    void Initialize() override;
    void DeInitialize() override;
    // Version 0: the wavelength range, then the physical device.
    void Serialize(CArchive& archive) override;
};
