#pragma once
// The logical device of one laser of the light path: its kind (visible, UV, multi-photon, chaser), the
// name its driver reports, its shutter and emission switch, its power and, for tunable lasers, the
// wavelength, which is the only value it keeps in instrument settings.

#include "automation/core/LightPathStageInterfaces.h"
#include "devices/framework/LogicalDevice.h"
#include "devices/logical/DrvLaserDevice.h"

class CLaser : public CLogicalDeviceDispatch<CLogicalDevice, ILaser> {
    DECLARE_SERIAL(CLaser)
public:
    static constexpr LONG kStateBase = 18;

    // The kind code by which the device accessors find the laser.
    LONG GetLaserType() const { return m_laserType; }
    void SetLaserType(LONG type) { m_laserType = type; }
    // The text of a kind code; empty for a code outside the five kinds.
    static CString GetLaserTypeText(LONG type);

    // Each forwards to the driver cached by Initialize and answers the value in brackets without one;
    // none checks the initialisation. The name read is kept for the LaserName property.
    virtual CString GetLaserName();
    virtual LONG GetWavelengthMin(); // (0)
    virtual LONG GetWavelengthMax(); // (0)
    virtual void SetShutter(LONG state);
    virtual bool GetShutter();     // (false)
    virtual LONG GetLaserStatus(); // (-1)
    virtual void SetLaserOn(LONG state);
    virtual double GetPower();    // (0.0)
    virtual LONG GetWavelength(); // (0)
    // Inside the driver's range inclusive; otherwise "Wavelength out of range!" is thrown.
    virtual void SetWavelength(LONG nanometres);
    virtual bool GetLaserFlag(); // (false)

    // "Laser (<kind text>)".
    void OnLinkChanged() override;
    bool IsInitialized() const override;
    void Initialize() override;
    void DeInitialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    // "Wavelength" while initialised.
    void SaveFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) override;
    // Sets the recorded wavelength under group 31000; always true.
    bool LoadFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) override;
    void GetPhysicalDeviceChoices(VARIANT* choices) override;
    // Version 0: the CLogicalDevice part, LaserName, LaserType.
    void Serialize(CArchive& archive) override;

    // ILaser: a LaserName put is accepted and ignored.
    HRESULT get_LaserName(BSTR* name) override;
    HRESULT put_LaserName(BSTR name) override;
    HRESULT get_LaserType(LONG* type) override;
    HRESULT put_LaserType(LONG type) override;
    HRESULT get_LaserType_Choices(VARIANT* choices) override;

private:
    // Not owned; set by Initialize.
    IDrvLaserDevice* m_pDriver = nullptr;
    CString m_laserName;
    LONG m_laserType = 0;
};
