#include "automation/hardware/ModelWelvar.h"

#include "scanning/lowlevel/WelvarConfigurator.h"

IMPLEMENT_DYNAMIC(CModelWelvar, CModel)

namespace {

CWelvarInterface& Interface() {
    return *CWelvarInterface::GetInstance();
}

} // namespace

CModelWelvar::CModelWelvar(CVirtualScannerSettingsStore* store) : m_virtualMode(store) {
    CWelvarInterface::GetInstance();
}

void CModelWelvar::InitializeInterface() {
    Interface().Initialize();
}

bool CModelWelvar::DeInitializeInterface() {
    Interface().DeInitialize();
    return true;
}

bool CModelWelvar::IsActive() const {
    return Interface().IsInitialized();
}

CString CModelWelvar::GetIntensityUnit() const {
    CString unit;
    Interface().GetIntensityUnit(unit);
    return unit;
}

LONG CModelWelvar::GetIntensityDevMin() const {
    return Interface().GetIntensityDevMin();
}

LONG CModelWelvar::GetIntensityDevMax() const {
    return Interface().GetIntensityDevMax();
}

LONG CModelWelvar::GetChannelCount() const {
    return Interface().GetConfigCount();
}

double CModelWelvar::DevToPhysicalIntensity(LONG dev) const {
    return Interface().DevToPhysicalIntensity(dev);
}

LONG CModelWelvar::PhysicalToDevIntensity(double physical) const {
    return Interface().PhysicalToDevIntensity(physical);
}

bool CModelWelvar::GetAssignedWavelengths(std::vector<LONG>& wavelengths) const {
    return Interface().GetActiveLines(wavelengths);
}

bool CModelWelvar::HasFreeChannel() const {
    return Interface().HasFreeChannels();
}

bool CModelWelvar::SetValue(LONG wavelength, LONG dev) {
    return Interface().SetIntensity(wavelength, dev);
}

LONG CModelWelvar::GetValue(LONG wavelength) const {
    return Interface().GetIntensity(wavelength);
}

bool CModelWelvar::EnableDoubleMode(LONG wavelength, bool on) {
    return Interface().SetDoubleMode(wavelength, on);
}

bool CModelWelvar::IsDoubleMode(LONG wavelength) const {
    return Interface().IsDoubleMode(wavelength);
}

bool CModelWelvar::SetSecondCrystal(bool on, bool bleaching) {
    Interface().SetSecondCrystal(on, bleaching);
    return true;
}

bool CModelWelvar::GetSecondCrystal() const {
    return Interface().GetSecondCrystal();
}

HRESULT CModelWelvar::SetLaserLineIntensity(LONG laserLine, double intensity) {
    return AutomationCall([&] {
        SetValue(laserLine, PhysicalToDevIntensity(intensity));
        return S_OK;
    });
}

HRESULT CModelWelvar::GetLaserLineIntensity(LONG laserLine, double* intensity) {
    if (!intensity)
        return E_POINTER;
    return AutomationCall([&] {
        *intensity = DevToPhysicalIntensity(GetValue(laserLine));
        return S_OK;
    });
}

HRESULT CModelWelvar::EnableDoubleSuppression(LONG laserLine, BOOL enable) {
    return AutomationCall([&] {
        EnableDoubleMode(laserLine, enable == VARIANT_TRUE);
        return S_OK;
    });
}

HRESULT CModelWelvar::get_SuppressReflection(BOOL* on) {
    if (!on)
        return E_POINTER;
    return AutomationCall([&] {
        *on = GetSecondCrystal() ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    });
}

HRESULT CModelWelvar::put_SuppressReflection(BOOL on) {
    return AutomationCall([&] {
        SetSecondCrystal(on == VARIANT_TRUE, false);
        return S_OK;
    });
}

HRESULT CModelWelvar::SetReflectionMode(LONG /*laserLine*/) {
    return E_NOTIMPL;
}
