#pragma once
// The driver of a channel-addressed motor controller over the framed protocol, configured by the
// axis nodes below it: up to eleven axes, nine of them active, each on a controller channel. It is the
// XYZ stage, the single axes, the joystick and, through its Z axis, a focus drive. A waiting move polls
// the position; the polls of one positioning call share one budget of 20.

#include "automation/core/StageDriverInterfaces.h"
#include "devices/logical/DrvJoystickDevice.h"
#include "devices/logical/DrvStageDevices.h"
#include "drivers/peripherals/FramedStageDevice.h"
#include "drivers/peripherals/StageAxisTable.h"
#include "drivers/peripherals/StageZDrive.h"

#include <array>

class CDrvLNStageController : public CFramedStageDevice<IDrvLNStageController>,
                              public CStageZDrive,
                              public IDrvXYZStageDevice,
                              public IDrvJoystickDevice,
                              public IDrvAxisDevice {
    DECLARE_SERIAL(CDrvLNStageController)
public:
    static constexpr LONG kStateBase = 126;

    CDrvLNStageController();

    // "L&N Stage(%s)" with the axes text.
    void OnLinkChanged() override;
    void Initialize() override;
    void OnDeviceRemoved(CDevice* device) override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    CString GetDescription() const override { return L"Stage Controller(L&N)"; }
    // Version 1; version 0 holds the serial part alone.
    void Serialize(CArchive& archive) override;

    // IDrvZDriveDevice, on the Z axis.
    LONG GetMinPosition() override { return GetPositionMin(kStageAxisZ); }
    LONG GetMaxPosition() override { return GetPositionMax(kStageAxisZ); }
    // Whether it waits is the AutoWait setting; answers the target.
    LONG SetPosition(LONG target, bool wait, bool flag) override;
    LONG GetPosition() override { return GetPosition(kStageAxisZ); }
    LONG MoveRelative(LONG step) override;
    double GetMinMicrons() override { return ControlToMicrons(GetMinPosition(), false); }
    double GetMaxMicrons() override { return ControlToMicrons(GetMaxPosition(), false); }
    double GetStepMicrons() override { return GetStepSize(kStageAxisZ); }
    double ControlToMicrons(LONG value, bool) override { return ToPhysical(value, kStageAxisZ); }
    LONG MicronsToControl(double microns, bool) override { return ToDevice(microns, kStageAxisZ); }

    // IDrvXYZStageDevice: 5000 steps per thread pitch. An axis type without a child axis is left
    // alone by moves and reads 0.
    LONG ToDevice(double physical, LONG axis) override;
    double ToPhysical(LONG device, LONG axis) override;
    void SetPositionXYZ(LONG x, LONG y, LONG z) override;
    void SetPositionXY(LONG x, LONG y) override;
    void GetPositionXYZ(LONG& x, LONG& y, LONG& z) override;
    void GetPositionXY(LONG& x, LONG& y) override;
    void GetMinPositionXYZ(LONG& x, LONG& y, LONG& z) override;
    void GetMinPositionXY(LONG& x, LONG& y) override;
    void GetMaxPositionXYZ(LONG& x, LONG& y, LONG& z) override;
    void GetMaxPositionXY(LONG& x, LONG& y) override;
    void GetXYZValues(LONG&, LONG&, LONG&) override {}
    void SetAutoWait(bool wait) override { m_autoWait = wait; }
    bool GetAutoWait() override { return m_autoWait; }
    void SetTimeout(LONG timeout) override { m_posTimeout = timeout; }
    LONG GetTimeout() override { return m_posTimeout; }
    void GetSpeedRange(LONG&, LONG&) override {}
    void SetSpeed(LONG) override {}
    LONG GetSpeed() override { return 0; }
    double GetTravelTime(const LONG&, const LONG&, const LONG&) override { return 0.5; }

    // IDrvJoystickDevice.
    void EnableJoystick(LONG state) override;
    LONG GetJoystickState() override { return m_joystick; }
    double GetJoystickSpeed() override;
    double GetJoystickSpeedMin() override;
    double GetJoystickSpeedMax() override;
    void SetJoystickSpeed(double speed) override;

    // IDrvAxisDevice. An axis type outside the list, or one without a child axis, raises 0x20002283
    // naming it.
    void SetProperties(LONG axis, SAxisSettings* settings) override;
    void GetProperties(LONG axis, SAxisSettings* settings) override;
    void GetAxisStateAndType(LONG index, LONG* type, BOOL* active) override;
    LONG GetMaxAxes() override { return m_axes.ChildCount(); }
    LONG GetMaxAxisCount() override { return 8; }
    CString GetAxesText() override { return m_axesText; }
    bool HasXYAxes() override { return m_axes.HasXY(); }
    bool HasZAxis() override { return m_axes.HasXYZ(); }
    void SelectAxis(LONG axis) override;
    void SetPosition(LONG axis, LONG position) override;
    LONG GetPosition(LONG axis) override;
    LONG GetPositionMin(LONG axis) override { return Record(axis).PosDevMin; }
    LONG GetPositionMax(LONG axis) override { return Record(axis).PosDevMax; }
    void SetZero(LONG axis) override;
    void SetZeroAll() override;
    void SetSpeed(LONG axis, double speed) override;
    void SetSpeedAll(double speed) override;
    double GetSpeed(LONG axis) override { return Record(axis).Speed; }
    double GetSpeedMin(LONG axis) override { return Record(axis).SpeedMin; }
    double GetSpeedMax(LONG axis) override { return Record(axis).SpeedMax; }
    double GetStepSize(LONG axis) override { return Record(axis).StepSize; }
    void SetAccuracy(LONG axis, double accuracy) override;
    double GetAccuracy(LONG axis) override { return Record(axis).PositionAccuracy; }

    // IDrvLNStageController.
    HRESULT get_ActiveAxes(LONG* value) override;
    HRESULT get_AutoWait(LONG* value) override;
    HRESULT put_AutoWait(LONG value) override;
    HRESULT get_AutoWait_Choices(VARIANT* value) override;
    HRESULT get_PosTimeout(LONG* value) override;
    HRESULT put_PosTimeout(LONG value) override;
    HRESULT get_PosTimeout_Unit(BSTR* value) override;
    HRESULT get_Joystick(LONG* value) override;
    HRESULT put_Joystick(LONG value) override;
    HRESULT get_Joystick_Choices(VARIANT* value) override;

private:
    [[noreturn]] void ThrowConfigurationError(int line) const;
    [[noreturn]] void ThrowAxisNotValid(LONG axis, int line) const;
    [[noreturn]] void ThrowTimeout(const CString& parameter, int line) const;
    // The record of an axis type that has a child axis.
    SAxisSettings& Record(LONG axis);
    // The record of a valid axis type, zeroed when no child has it.
    SAxisSettings& TableRecord(LONG axis);
    bool HasAxis(LONG axis) const;
    LONG ChannelOf(LONG axis) { return Record(axis).Channel; }
    void CollectAxes();
    bool CheckAxisStatus(LONG axis);
    // Repeats the status query while the answer says the axis moves, 20 times at most.
    void WaitWhileMoving(LONG channel, CString answer);
    void WaitAxisReady(LONG channel) { WaitWhileMoving(channel, SendFormatted(L"#%d?Z", channel)); }
    // One move within a positioning call, which counts the arrival polls of all its moves.
    void MoveAxisTo(LONG axis, LONG target);
    void MoveIfPresent(LONG axis, LONG target);
    LONG ReadIfPresent(LONG axis);
    template <class Value> Value OfFirstActive(Value (CDrvLNStageController::*query)(LONG));

    CStageAxisTable m_axes{L"DrvLNStageController"};
    std::array<bool, CDrvAxis::kAxisCount> m_fast;
    bool m_autoWait = true;
    LONG m_readyTimeout = 20000;
    LONG m_posTimeout = 10000;
    int m_pollCount = 0;
    CString m_axesText = L"?";
    LONG m_joystick = 1;
};
