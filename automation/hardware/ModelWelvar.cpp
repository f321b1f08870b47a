/*
 * Puts one process-wide CWelvarInterface behind two sets of methods: internal ones in device
 * values, and automation members that return an HRESULT and take intensities in physical units.
 * The internal methods that read or change wavelengths, intensities and modes first offer the work
 * to m_virtualMode. When OnRecord answers true, the current virtual scanner record has dealt with
 * it and the hardware interface is not called. Initialisation, the device range, the channel count
 * and the unit conversions go straight to the interface, in virtual mode as well.
 */
#include "automation/hardware/ModelWelvar.h"

#include "scanning/lowlevel/WelvarConfigurator.h"

IMPLEMENT_DYNAMIC(CModelWelvar, CModel)

namespace {

// Fetches the instance anew on each use, so no pointer is kept here. The result is dereferenced
// untested, so GetInstance must not return null.
CWelvarInterface& Interface() {
    return *CWelvarInterface::GetInstance();
}

} // namespace

CModelWelvar::CModelWelvar(CVirtualScannerSettingsStore* store) : m_virtualMode(store) {
    // The result is dropped; the call is made only for its effect at construction time. The
    // methods fetch the instance again through Interface().
    CWelvarInterface::GetInstance();
}

void CModelWelvar::InitializeInterface() {
    Interface().Initialize();
}

// The answer is a constant true and says nothing about how the interface shut down.
bool CModelWelvar::DeInitializeInterface() {
    Interface().DeInitialize();
    return true;
}

bool CModelWelvar::IsActive() const {
    return Interface().IsInitialized();
}

// The interface fills an out parameter; the text stays empty if it writes nothing.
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

// Either the record or the interface fills the caller's vector, and the answer comes from the same
// source.
bool CModelWelvar::GetAssignedWavelengths(CLaserVector& wavelengths) const {
    bool answer = false;
    if (m_virtualMode.OnRecord(answer, false, [&](CVirtualScannerSettings& record) {
            return record.GetAssignedWavelengths(wavelengths);
        }))
        return answer;
    return Interface().GetActiveLines(wavelengths);
}

bool CModelWelvar::HasFreeChannel() const {
    bool answer = false;
    if (m_virtualMode.OnRecord(answer, false,
                               [](CVirtualScannerSettings& record) { return record.HasFreeWelvarChannel(); }))
        return answer;
    return Interface().HasFreeChannels();
}

bool CModelWelvar::SetValue(LONG wavelength, LONG dev) {
    bool answer = false;
    if (m_virtualMode.OnRecord(answer, false, [&](CVirtualScannerSettings& record) {
            return record.SetWelvarValue(wavelength, dev);
        }))
        return answer;
    return Interface().SetIntensity(wavelength, dev);
}

LONG CModelWelvar::GetValue(LONG wavelength) const {
    LONG answer = 0;
    // The default is written as LONG(0) so that it has the same type as answer.
    if (m_virtualMode.OnRecord(answer, LONG(0), [&](CVirtualScannerSettings& record) {
            return record.GetWelvarValue(wavelength);
        }))
        return answer;
    return Interface().GetIntensity(wavelength);
}

// On the hardware this means setting the wavelength's default intensity; the record has its own
// operation for it.
bool CModelWelvar::SetReflection(LONG wavelength) {
    bool answer = false;
    if (m_virtualMode.OnRecord(
            answer, false, [&](CVirtualScannerSettings& record) { return record.SetReflection(wavelength); }))
        return answer;
    return Interface().SetDefaultIntensity(wavelength);
}

bool CModelWelvar::EnableDoubleMode(LONG wavelength, bool on) {
    bool answer = false;
    if (m_virtualMode.OnRecord(answer, false, [&](CVirtualScannerSettings& record) {
            return record.EnableDoubleMode(wavelength, on);
        }))
        return answer;
    return Interface().SetDoubleMode(wavelength, on);
}

bool CModelWelvar::IsDoubleMode(LONG wavelength) const {
    bool answer = false;
    if (m_virtualMode.OnRecord(
            answer, false, [&](CVirtualScannerSettings& record) { return record.IsDoubleMode(wavelength); }))
        return answer;
    return Interface().IsDoubleMode(wavelength);
}

// The bleaching flag reaches only the hardware; the record stores just the on state. Both paths
// answer true.
bool CModelWelvar::SetSecondCrystal(bool on, bool bleaching) {
    if (m_virtualMode.OnRecord([&](CVirtualScannerSettings& record) { record.SetSecondCrystal(on); }))
        return true;
    Interface().SetSecondCrystal(on, bleaching);
    return true;
}

bool CModelWelvar::GetSecondCrystal() const {
    bool answer = false;
    if (m_virtualMode.OnRecord(answer, false,
                               [](CVirtualScannerSettings& record) { return record.GetSecondCrystal(); }))
        return answer;
    return Interface().GetSecondCrystal();
}

HRESULT CModelWelvar::SetLaserLineIntensity(LONG laserLine, double intensity) {
    return AutomationCall([&] {
        // The physical value is converted by the interface first, then SetValue chooses between
        // record and hardware, so the record also receives device values.
        SetValue(laserLine, PhysicalToDevIntensity(intensity));
        return S_OK;
    });
}

HRESULT CModelWelvar::GetLaserLineIntensity(LONG laserLine, double* intensity) {
    // Tested before the call, so a null pointer returns E_POINTER without touching the interface.
    if (!intensity)
        return E_POINTER;
    return AutomationCall([&] {
        *intensity = DevToPhysicalIntensity(Interface().GetIntensity(laserLine));
        return S_OK;
    });
}

HRESULT CModelWelvar::EnableDoubleSuppression(LONG laserLine, BOOL enable) {
    return AutomationCall([&] {
        Interface().SetDoubleMode(laserLine, enable == VARIANT_TRUE);
        return S_OK;
    });
}

HRESULT CModelWelvar::get_SuppressReflection(BOOL* on) {
    if (!on)
        return E_POINTER;
    return AutomationCall([&] {
        *on = Interface().GetSecondCrystal() ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    });
}

HRESULT CModelWelvar::put_SuppressReflection(BOOL on) {
    return AutomationCall([&] {
        // Automation has no bleaching argument, so false is passed for it.
        Interface().SetSecondCrystal(on == VARIANT_TRUE, false);
        return S_OK;
    });
}

HRESULT CModelWelvar::SetReflectionMode(LONG laserLine) {
    return AutomationCall([&] {
        Interface().SetDefaultIntensity(laserLine);
        return S_OK;
    });
}
