#pragma once
// The logical device of the spectral detector as a whole, below the scan control unit: it has no driver
// of its own; its children are its bands, one spectrophotometer unit per detector channel. It holds the
// detectable and the excitation wavelength ranges and at initialisation spreads the detectable range
// evenly over its units.

#include "devices/framework/LogicalDevice.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/SpectrophotometerUnit.h"

class CSpectrophotometer : public CLogicalDeviceDispatch<CLogicalDevice, ISpectrophotometer> {
    DECLARE_SERIAL(CSpectrophotometer)
public:
    static constexpr LONG kStateBase = 30;

    CSpectrophotometer();

    // Its units ordered by channel, equal channels in child order.
    void GetSpectrophotometerUnits(CSpectrophotometerUnitArray& units) const;
    // The index of the first unit of the channel; -1 when none.
    static LONG FindUnitByChannel(const CSpectrophotometerUnitArray& units, LONG channel);

    // Nanometres; stored without a check.
    double GetDetectionBegin() const { return m_dDetectionBegin; }
    double GetDetectionEnd() const { return m_dDetectionEnd; }
    double GetExcitationBegin() const { return m_dExcitationBegin; }
    double GetExcitationEnd() const { return m_dExcitationEnd; }
    void SetDetectionRange(double begin, double end);

    // The name stays "Spectrophotometer" whatever is linked.
    void OnLinkChanged() override;
    // The device's flag and every unit initialised.
    bool IsInitialized() const override;
    // Initialises the units and gives each channel the middle half of its slice of the detectable range.
    void Initialize() override;
    void DeInitialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    // Needs no driver.
    void CheckInitialized(bool noCheck) const override { CDevice::CheckInitialized(noCheck); }
    void SaveFilterSetting(CFilterSetting&, const CInstrumentSettingsMask&) override {}
    bool LoadFilterSetting(CFilterSetting&, const CInstrumentSettingsMask&) override { return false; }
    // Version 1 with the four range ends; version 0 keeps them.
    void Serialize(CArchive& archive) override;

    // ISpectrophotometer.
    HRESULT get_DetectionSpectrumBegin(double* value) override { return GetValue(m_dDetectionBegin, value); }
    HRESULT put_DetectionSpectrumBegin(double value) override { return PutValue(m_dDetectionBegin, value); }
    HRESULT get_DetectionSpectrumBegin_Unit(BSTR* unit) override { return GetNanometreUnit(unit); }
    HRESULT get_DetectionSpectrumEnd(double* value) override { return GetValue(m_dDetectionEnd, value); }
    HRESULT put_DetectionSpectrumEnd(double value) override { return PutValue(m_dDetectionEnd, value); }
    HRESULT get_DetectionSpectrumEnd_Unit(BSTR* unit) override { return GetNanometreUnit(unit); }
    HRESULT get_ExcitationSpectrumBegin(double* value) override {
        return GetValue(m_dExcitationBegin, value);
    }
    HRESULT put_ExcitationSpectrumBegin(double value) override { return PutValue(m_dExcitationBegin, value); }
    HRESULT get_ExcitationSpectrumBegin_Unit(BSTR* unit) override { return GetNanometreUnit(unit); }
    HRESULT get_ExcitationSpectrumEnd(double* value) override { return GetValue(m_dExcitationEnd, value); }
    HRESULT put_ExcitationSpectrumEnd(double value) override { return PutValue(m_dExcitationEnd, value); }
    HRESULT get_ExcitationSpectrumEnd_Unit(BSTR* unit) override { return GetNanometreUnit(unit); }

private:
    void DistributeBands();
    static HRESULT GetValue(double field, double* value);
    static HRESULT PutValue(double& field, double value);

    double m_dDetectionBegin = 380.0;
    double m_dDetectionEnd = 800.0;
    double m_dExcitationBegin = 350.0;
    double m_dExcitationEnd = 800.0;
};
