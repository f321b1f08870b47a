#pragma once
// The automation object "Laser" for the tunable laser that the multiphoton panel drives. It keeps only
// a link to the laser device numbered 50, found by Initialize and dropped by DeInitialize; every
// query and command goes to that device. Without a laser the panel operations answer their defaults
// and every member answers S_FALSE.

#include "automation/core/InstrumentInterfaces.h"
#include "automation/core/Model.h"

class CLaser;

class CModelLaser : public CModelWith<Laser> {
    DECLARE_DYNAMIC(CModelLaser)
public:
    static constexpr LONG kLaserNumber = 50;

    void Initialize() override;
    void DeInitialize() override;

    // Whether Initialize found the laser.
    bool HasLaser() const { return m_pLaser != nullptr; }
    CString GetLaserName() const;
    void SetShutter(bool open);
    bool IsShutterOpen() const;
    void SetPowerState(LONG state);
    LONG GetPowerState() const;
    double GetOutputPower() const;
    LONG GetWavelengthMin() const;
    LONG GetWavelengthMax() const;
    LONG GetWavelength() const;
    void SetWavelength(LONG nanometres);
    // Whether the laser reports pulsed operation (mode-locked, not tuning); false without a laser.
    bool IsPulsing() const;

    // Laser. Out-values are written before the laser is looked for; the setters check nothing and
    // refresh no views.
    HRESULT get_LaserName(BSTR* name) override;
    HRESULT get_PowerState(EPowerState* state) override;
    HRESULT put_PowerState(EPowerState state) override;
    HRESULT get_ShutterState(BOOL* open) override;
    HRESULT put_ShutterState(BOOL open) override;
    HRESULT get_OutputPower(double* power) override;
    HRESULT get_WavelengthMin(LONG* wavelength) override;
    HRESULT get_WavelengthMax(LONG* wavelength) override;
    HRESULT get_Wavelength(LONG* wavelength) override;
    HRESULT put_Wavelength(LONG wavelength) override;

private:
    // S_FALSE without a laser; else the body's work on it and S_OK.
    template <class Body> HRESULT WithLaser(Body&& body);

    // Not owned: the device belongs to the tree.
    CLaser* m_pLaser = nullptr;
};
