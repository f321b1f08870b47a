#pragma once
// The driver of an XY stage on an MCX2 controller: reference runs at initialisation, the travel read
// from the controller, then a move to the middle of it. Positions are whole 0.01 µm; every move waits
// for the controller.

#include "automation/core/StageDriverInterfaces.h"
#include "devices/logical/DrvJoystickDevice.h"
#include "devices/logical/DrvStageDevices.h"
#include "drivers/peripherals/MCX2StageDevice.h"

#include <array>

class CDrvMCX2StageController : public CV24DeviceDispatch<CMCX2StageDevice, IDrvMCX2StageController>,
                                public IDrvXYZStageDevice,
                                public IDrvJoystickDevice {
    DECLARE_SERIAL(CDrvMCX2StageController)
public:
    static constexpr LONG kStateBase = 126;

    CDrvMCX2StageController();

    // The fixed name "MCX2 Stage Controller".
    void OnLinkChanged() override;
    void Initialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    CString GetDescription() const override { return L"Stage Controller (MCX2)"; }
    // Version 1; version 0 holds the serial part alone.
    void Serialize(CArchive& archive) override;

    // The one-line reply to "identify"; empty while not initialised.
    CString GetVersionText();

    // IDrvXYZStageDevice: X and Y; Z is ignored and reads 0.
    LONG ToDevice(double physical, LONG axis) override;
    double ToPhysical(LONG device, LONG axis) override;
    void SetPositionXYZ(LONG x, LONG y, LONG) override { SetPositionXY(x, y); }
    void SetPositionXY(LONG x, LONG y) override;
    void GetPositionXYZ(LONG& x, LONG& y, LONG& z) override;
    void GetPositionXY(LONG& x, LONG& y) override;
    void GetMinPositionXYZ(LONG& x, LONG& y, LONG& z) override;
    void GetMinPositionXY(LONG& x, LONG& y) override;
    void GetMaxPositionXYZ(LONG& x, LONG& y, LONG& z) override;
    void GetMaxPositionXY(LONG& x, LONG& y) override;
    void GetXYZValues(LONG&, LONG&, LONG&) override {}
    void SetAutoWait(bool) override {}
    bool GetAutoWait() override { return false; }
    void SetTimeout(LONG) override {}
    LONG GetTimeout() override { return 0; }
    void GetSpeedRange(LONG&, LONG&) override {}
    void SetSpeed(LONG) override {}
    LONG GetSpeed() override { return 0; }
    double GetTravelTime(const LONG&, const LONG&, const LONG&) override { return 0.05; }

    // IDrvJoystickDevice.
    void EnableJoystick(LONG state) override;
    LONG GetJoystickState() override;
    double GetJoystickSpeed() override;
    double GetJoystickSpeedMin() override { return 1.0; }
    double GetJoystickSpeedMax() override { return 2000000.0; }
    void SetJoystickSpeed(double speed) override;

    // IDrvMCX2StageController.
    HRESULT get_StatusPollTime(LONG* value) override;
    HRESULT put_StatusPollTime(LONG value) override;
    HRESULT get_StatusPollTime_Unit(BSTR* value) override;
    HRESULT get_VersionInfo(BSTR* value) override;
    HRESULT get_XPosMaxDev(double* value) override;
    HRESULT get_XPosMaxDev_Unit(BSTR* value) override;
    HRESULT get_YPosMaxDev(double* value) override;
    HRESULT get_YPosMaxDev_Unit(BSTR* value) override;
    HRESULT get_ZPosMaxDev(double* value) override;
    HRESULT get_ZPosMaxDev_Unit(BSTR* value) override;
    HRESULT get_XPosMinDev(double* value) override;
    HRESULT get_XPosMinDev_Unit(BSTR* value) override;
    HRESULT get_YPosMinDev(double* value) override;
    HRESULT get_YPosMinDev_Unit(BSTR* value) override;
    HRESULT get_ZPosMinDev(double* value) override;
    HRESULT get_ZPosMinDev_Unit(BSTR* value) override;
    HRESULT get_Speed(double* value) override;
    HRESULT put_Speed(double value) override;
    HRESULT get_CalibrationSpeed(double* value) override;
    HRESULT put_CalibrationSpeed(double value) override;

protected:
    const wchar_t* Unit() const override { return L"DrvMCX2StageController"; }

private:
    void InitializeController();
    HRESULT GetMicrometres(double* value, LONG position) {
        return GetAutomationValue(value, position * 0.01);
    }

    // X, Y, Z; Z is never set.
    std::array<LONG, 3> m_posMax{};
    std::array<LONG, 3> m_posMin{};
    LONG m_joystick = -1;
    double m_calibrationSpeed = 5.0;
    double m_speed = 160000.0;
};
