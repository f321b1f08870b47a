#pragma once
// The logical device of the spectrometer that the scan engine measures with while it scans. It only
// forwards to its driver, which it takes at initialisation; without one its measurement operations do
// nothing and answer zero. It is always named "SpectrumAnalyzer".

#include "automation/core/PeripheralDriverInterfaces.h"
#include "devices/framework/LogicalDevice.h"
#include "devices/logical/DrvSpectrumAnalyzerDevice.h"

#include <vector>

class CSpectrumAnalyzer : public CLogicalDeviceDispatch<CLogicalDevice, ISpectrumAnalyzer> {
    DECLARE_SERIAL(CSpectrumAnalyzer)
public:
    static constexpr LONG kStateBase = 30;

    CSpectrumAnalyzer();

    // Starts one measurement over the integration time.
    virtual void StartMeasurement(double seconds);
    // The driver's spectrum; false, leaving the spectrum as it was, without a driver.
    virtual bool ReadSpectrum(std::vector<LONG>& spectrum);
    virtual LONG GetAnalyzerConstant();
    // Nanometres.
    virtual double GetWavelengthMin();
    virtual double GetWavelengthMax();

    void OnLinkChanged() override;
    // Forgets the driver taken at initialisation when it is the removed device.
    void OnDeviceRemoved(CDevice* device) override;
    bool IsInitialized() const override;
    // CDevice's check alone: a missing driver is no error here.
    void CheckInitialized(bool noCheck) const override { CDevice::CheckInitialized(noCheck); }
    // Without a resolving link it initialises alone; a failure sets the error flag, de-initialises and
    // is thrown on.
    void Initialize() override;
    // A driver that fails to de-initialise leaves the device initialised; nothing is thrown.
    void DeInitialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    bool LoadFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) override;
    void GetPhysicalDeviceChoices(VARIANT* choices) override;
    // Version 0 only.
    void Serialize(CArchive& archive) override;

private:
    IDrvSpectrumAnalyzerDevice* m_driver = nullptr;
};
