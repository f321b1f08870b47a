#pragma once
// What the spectrometer drivers share: the detector's name, the delivered wavelength range in whole
// nanometres with its automation members, the spectrum sized to that range, and the range's archive
// form, which refuses a range that ends before it begins.

#include "automation/core/PeripheralDriverInterfaces.h"
#include "devices/framework/PhysicalDevice.h"
#include "devices/logical/DrvSpectrumAnalyzerDevice.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

template <class I>
class CSpectrumAnalyzerDriver : public CDeviceDispatch<CPhysicalDevice, I>,
                                public IDrvSpectrumAnalyzerDevice {
public:
    static constexpr LONG kStateBase = 30;

    CString GetDescription() const override { return L"Spectrum Analyzer"; }
    LONG GetState() const override { return this->GetStateIndex(kStateBase); }

    double GetWavelengthMin() override { return m_wavelengthMin; }
    double GetWavelengthMax() override { return m_wavelengthMax; }

    // I (the members of IDrvSpectrumAnalyzerSimulator).
    HRESULT get_DetectorName(BSTR* value) override { return this->GetAutomationText(value, m_detectorName); }
    HRESULT get_WavelengthMin(LONG* value) override {
        return this->GetAutomationValue(value, m_wavelengthMin);
    }
    HRESULT get_WavelengthMax(LONG* value) override {
        return this->GetAutomationValue(value, m_wavelengthMax);
    }

protected:
    explicit CSpectrumAnalyzerDriver(const CString& detectorName) : m_detectorName(detectorName) {}

    // The spectrum resized to the range, new values 0.
    void SizeToRange(std::vector<LONG>& spectrum) const {
        spectrum.resize(size_t(m_wavelengthMax - m_wavelengthMin + 1), 0);
    }
    void StoreRange(CArchive& archive) const { archive << m_wavelengthMin << m_wavelengthMax; }
    void LoadRange(CArchive& archive, const wchar_t* unit) {
        LONG lowest = 0, highest = 0;
        archive >> lowest >> highest;
        if (highest < lowest)
            throw CLErrorPtr(CLMessageManager::GetInstance()
                                 ->AddErrorGeneral(E_HW_INVALIDMACHINEDAT, unit, __LINE__)
                                 ->AppendText(this->GetName()));
        m_wavelengthMin = lowest;
        m_wavelengthMax = highest;
    }

    CString m_detectorName;
    LONG m_wavelengthMin = 400;
    LONG m_wavelengthMax = 800;
};
