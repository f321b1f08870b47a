#pragma once
// The driver of an XYZ stage on an SM1 controller over the framed protocol: X, Y and Z are controller
// axes 1 to 3, travel, pitches and accuracy are its own properties, and its Z axis is also a focus
// drive. A waiting move polls the position until it is within the accuracy.

#include "automation/core/StageDriverInterfaces.h"
#include "devices/logical/DrvStageDevices.h"
#include "drivers/peripherals/FramedStageDevice.h"
#include "drivers/peripherals/StageZDrive.h"

#include <array>
#include <optional>

class CDrvSM1StageController : public CFramedStageDevice<IDrvSM1StageController>,
                               public CStageZDrive,
                               public IDrvXYZStageDevice {
    DECLARE_SERIAL(CDrvSM1StageController)
public:
    static constexpr LONG kStateBase = 126;

    CDrvSM1StageController();

    // The fixed name "Luigs&Neumann Stage Controller".
    void OnLinkChanged() override;
    void Initialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    CString GetDescription() const override { return L"Stage Controller (L&N)"; }
    // Version 2; versions 0 (the serial part alone) and 1 (the travel alone) are read.
    void Serialize(CArchive& archive) override;

    // IDrvZDriveDevice, on Z.
    LONG GetMinPosition() override { return m_posMin[2]; }
    LONG GetMaxPosition() override { return m_posMax[2]; }
    // Whether it waits is the AutoWait setting; answers the target.
    LONG SetPosition(LONG target, bool wait, bool flag) override;
    LONG GetPosition() override;
    LONG MoveRelative(LONG step) override;
    double GetMinMicrons() override { return ControlToMicrons(m_posMin[2], false); }
    double GetMaxMicrons() override { return ControlToMicrons(m_posMax[2], false); }
    double GetStepMicrons() override { return 0.00005; }
    double ControlToMicrons(LONG value, bool) override { return ToPhysical(value, kStageAxisZ); }
    LONG MicronsToControl(double microns, bool) override { return ToDevice(microns, kStageAxisZ); }

    // IDrvXYZStageDevice: 5000 steps per spindle turn of the axis's pitch.
    LONG ToDevice(double physical, LONG axis) override;
    double ToPhysical(LONG device, LONG axis) override;
    void SetPositionXYZ(LONG x, LONG y, LONG z) override;
    void SetPositionXY(LONG x, LONG y) override;
    // A reply without a position leaves that output unchanged.
    void GetPositionXYZ(LONG& x, LONG& y, LONG& z) override;
    void GetPositionXY(LONG& x, LONG& y) override;
    void GetMinPositionXYZ(LONG& x, LONG& y, LONG& z) override;
    void GetMinPositionXY(LONG& x, LONG& y) override;
    void GetMaxPositionXYZ(LONG& x, LONG& y, LONG& z) override;
    void GetMaxPositionXY(LONG& x, LONG& y) override;
    void GetXYZValues(LONG&, LONG&, LONG&) override {}
    // The AutoWait property is the only switch.
    void SetAutoWait(bool) override {}
    bool GetAutoWait() override { return false; }
    void SetTimeout(LONG) override {}
    LONG GetTimeout() override { return 0; }
    void GetSpeedRange(LONG& min, LONG& max) override;
    // Any speed but 0 makes the moves fast.
    void SetSpeed(LONG speed) override { m_fast = speed != 0; }
    LONG GetSpeed() override { return m_fast ? 1 : 0; }
    double GetTravelTime(const LONG&, const LONG&, const LONG&) override { return 0.05; }

    // IDrvSM1StageController.
    HRESULT get_XPosMaxDev(LONG* value) override;
    HRESULT put_XPosMaxDev(LONG value) override;
    HRESULT get_YPosMaxDev(LONG* value) override;
    HRESULT put_YPosMaxDev(LONG value) override;
    HRESULT get_ZPosMaxDev(LONG* value) override;
    HRESULT put_ZPosMaxDev(LONG value) override;
    HRESULT get_XPosMinDev(LONG* value) override;
    HRESULT put_XPosMinDev(LONG value) override;
    HRESULT get_YPosMinDev(LONG* value) override;
    HRESULT put_YPosMinDev(LONG value) override;
    HRESULT get_ZPosMinDev(LONG* value) override;
    HRESULT put_ZPosMinDev(LONG value) override;
    HRESULT get_AutoWait(LONG* value) override;
    HRESULT put_AutoWait(LONG value) override;
    HRESULT get_AutoWait_Choices(VARIANT* value) override;
    HRESULT get_MotorTimeOut(LONG* value) override;
    HRESULT put_MotorTimeOut(LONG value) override;
    HRESULT get_MotorTimeOut_Unit(BSTR* value) override;
    HRESULT get_MotorPosAccuracy(double* value) override;
    HRESULT put_MotorPosAccuracy(double value) override;
    HRESULT get_MotorPosAccuracy_Unit(BSTR* value) override;
    HRESULT get_XMotorThreadPitch(double* value) override;
    HRESULT put_XMotorThreadPitch(double value) override;
    HRESULT get_XMotorThreadPitch_Unit(BSTR* value) override;
    HRESULT get_YMotorThreadPitch(double* value) override;
    HRESULT put_YMotorThreadPitch(double value) override;
    HRESULT get_YMotorThreadPitch_Unit(BSTR* value) override;
    HRESULT get_ZMotorThreadPitch(double* value) override;
    HRESULT put_ZMotorThreadPitch(double value) override;
    HRESULT get_ZMotorThreadPitch_Unit(BSTR* value) override;

private:
    static LONG ControllerAxis(LONG axis);
    double Pitch(LONG axis) const;
    std::optional<LONG> QueryPosition(LONG axis);
    // A reply without a position raises 0x20002012 naming the device.
    LONG ReadPosition(LONG axis);
    void MoveAxis(LONG position, LONG axis);
    void WaitForArrival(LONG target, LONG axis);
    void ProbeAndReferenceX();
    CString SpeedLetter() const { return m_fast ? L"F" : L"S"; }

    // X, Y, Z.
    std::array<LONG, 3> m_posMax{1500000, 1500000, 1500000};
    std::array<LONG, 3> m_posMin{-1500000, -1500000, -1500000};
    std::array<double, 3> m_pitch{0.5, 0.5, 0.5};
    bool m_fast = true;
    bool m_autoWait = true;
    LONG m_motorTimeOut = 15000;
    double m_motorPosAccuracy = 1e-07;
};
