#pragma once
// The automation object "Welvar" of the acousto-optical beam splitter. Its operations go to the scan
// settings' beam-splitter interface, or in virtual mode to the store's current record (neutral answers
// without one); the hardware model makes it with the virtual settings store, binds and releases the beam
// splitter through it and switches its mode with the other sub-models. Of the automation members only
// SetLaserLineIntensity follows the virtual mode; the others always address the interface.

#include "automation/core/Model.h"
#include "automation/hardware/VirtualMode.h"
#include "automation/hardware/WelvarInterface.h"

#include "jobs/core/WelvarChannelPool.h"

class CModelWelvar : public CModelWith<Welvar> {
    DECLARE_DYNAMIC(CModelWelvar)
public:
    explicit CModelWelvar(CVirtualScannerSettingsStore* store);

    void InitializeInterface();
    bool DeInitializeInterface();
    bool IsActive() const;
    CString GetIntensityUnit() const;
    // 0 and 4095 without a beam splitter.
    LONG GetIntensityDevMin() const;
    LONG GetIntensityDevMax() const;
    LONG GetChannelCount() const;
    double DevToPhysicalIntensity(LONG dev) const;
    LONG PhysicalToDevIntensity(double physical) const;
    bool GetAssignedWavelengths(CLaserVector& wavelengths) const;
    bool HasFreeChannel() const;
    // Lines are wavelengths in nanometres; a wavelength without a crystal line raises 0x20005210.
    bool SetValue(LONG wavelength, LONG dev);
    LONG GetValue(LONG wavelength) const;
    // No free channel for the second line raises 0x20005220.
    bool EnableDoubleMode(LONG wavelength, bool on);
    // Reflection: the line at the beam splitter's default intensity in single mode, its second channel
    // given back. On the instrument a wavelength without a crystal line raises 0x20005210.
    bool SetReflection(LONG wavelength);
    bool IsDoubleMode(LONG wavelength) const;
    // Without a beam splitter raises 0x20005221.
    bool SetSecondCrystal(bool on, bool bleaching);
    bool GetSecondCrystal() const;

    // Without a store the mode stays real; the context is not used.
    void SetVirtualMode(bool on, LONG context) { m_virtualMode.SetVirtualMode(on, context); }
    bool IsVirtualMode() const { return m_virtualMode.IsVirtual(); }

    // Welvar. Intensities are physical values; only VARIANT_TRUE switches on. Errors become the error
    // root's answer.
    HRESULT SetLaserLineIntensity(LONG laserLine, double intensity) override;
    // The beam splitter's value also in virtual mode.
    HRESULT GetLaserLineIntensity(LONG laserLine, double* intensity) override;
    HRESULT EnableDoubleSuppression(LONG laserLine, BOOL enable) override;
    HRESULT get_SuppressReflection(BOOL* on) override;
    HRESULT put_SuppressReflection(BOOL on) override;
    // Always the beam splitter's, also in virtual mode.
    HRESULT SetReflectionMode(LONG laserLine) override;

private:
    CVirtualMode m_virtualMode;
};
