#pragma once
// The driver of the USB spectrometer behind the library "AS161": it opens the instrument, reads the
// wavelength of each pixel, starts integrations, repairs saturated stretches of the raw spectrum and
// resamples pixels 176 to 1655 onto whole nanometres of the configured range.

#include "drivers/peripherals/SpectrometerLibrary.h"
#include "drivers/peripherals/SpectrumAnalyzerDriver.h"

#include <vector>

class CDrvSpectrumAnalyzerAvantes : public CSpectrumAnalyzerDriver<IDrvSpectrumAnalyzerAvantes> {
    DECLARE_SERIAL(CDrvSpectrumAnalyzerAvantes)
public:
    static constexpr LONG kFirstPixel = 176;
    static constexpr LONG kLastPixel = 1655;
    // What a repaired pixel reads.
    static constexpr double kSaturated = 16383.0;

    CDrvSpectrumAnalyzerAvantes();
    // Over another file of the plug-in folder than the instrument's library.
    explicit CDrvSpectrumAnalyzerAvantes(std::string_view libraryName);
    ~CDrvSpectrumAnalyzerAvantes() override;

    // Nothing while the instrument is not open.
    void StartMeasurement(double seconds) override;
    // Zeros over the range while the instrument is not open. Data still not ready after about 2 s are
    // read all the same, with a warning.
    void ReadSpectrum(std::vector<LONG>& spectrum) override;
    LONG GetAnalyzerConstant() override { return 0; }

    void OnLinkChanged() override;
    // An instrument that does not answer is shown in a message box, with the error flag set and nothing
    // thrown; a failed set-up after that is thrown.
    void Initialize() override;
    void DeInitialize() override;
    // Version 1: the range and a reserved word, then the physical device; version 0 lacks the word.
    void Serialize(CArchive& archive) override;

    // IDrvSpectrumAnalyzerAvantes.
    HRESULT get_SatDetType(LONG* value) override { return GetAutomationValue(value, m_satDetType); }
    HRESULT put_SatDetType(LONG value) override { return PutAutomationValue(m_satDetType, value); }
    HRESULT get_SatDetType_Choices(VARIANT* choices) override;
    HRESULT get_SatDetThreshold(LONG* value) override { return GetAutomationValue(value, m_satDetThreshold); }
    HRESULT put_SatDetThreshold(LONG value) override { return PutAutomationValue(m_satDetThreshold, value); }
    HRESULT get_SatDetSelectivity(LONG* value) override {
        return GetAutomationValue(value, m_satDetSelectivity);
    }
    HRESULT put_SatDetSelectivity(LONG value) override {
        return PutAutomationValue(m_satDetSelectivity, value);
    }

private:
    void Open();
    // Closes the instrument and releases the table.
    void Close();
    void WaitForData();
    void RepairSaturation(std::vector<double>& raw, const std::vector<int32_t>& flags) const;
    void Resample(const std::vector<double>& raw, std::vector<LONG>& spectrum) const;

    CSpectrometerLibrary m_library;
    // The library's table of pixel wavelengths in nanometres; empty while closed.
    std::vector<double> m_wavelengths;
    DWORD m_reserved = 0;
    LONG m_satDetThreshold = 1000;
    LONG m_satDetSelectivity = 100;
    LONG m_satDetType = 1;
};
