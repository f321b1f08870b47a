#pragma once
// A motorised stage controller of the simulated instrument: XYZ stage, single axes, joystick and z
// drive over the axis drivers below it in the tree. Moves complete at once; the simulator remembers the
// last position of every axis, converts with the axis settings and estimates travel times.

#include "automation/core/MotionSimulatorInterfaces.h"
#include "devices/framework/PhysicalDevice.h"
#include "devices/logical/DrvJoystickDevice.h"
#include "devices/logical/DrvStageDevices.h"
#include "devices/logical/DrvZDriveDevice.h"
#include "devices/logical/PanelBoxSelectivityArray.h"
#include "drivers/peripherals/DrvAxis.h"

#include <array>

class CDrvStageControllerSimulator : public CDeviceDispatch<CPhysicalDevice, IDrvStageControllerSimulator>,
                                     public IDrvZDriveDevice,
                                     public IDrvXYZStageDevice,
                                     public IDrvAxisDevice,
                                     public IDrvJoystickDevice {
    DECLARE_SERIAL(CDrvStageControllerSimulator)
public:
    static constexpr LONG kStateBase = 126;
    static constexpr LONG kMaxAxes = 8;

    CDrvStageControllerSimulator();

    CPanelBoxSelectivityArray& GetSelectivityTable() { return m_selectivity; }

    // IDrvZDriveDevice, on the Z axis.
    LONG GetMinPosition() override;
    LONG GetMaxPosition() override;
    LONG SetPosition(LONG target, bool wait, bool flag) override;
    LONG GetPosition() override;
    LONG MoveRelative(LONG step) override;
    double GetMinMicrons() override;
    double GetMaxMicrons() override;
    double GetStepMicrons() override { return 5e-05; }
    CString GetUnitName() override { return L"m"; }
    double ControlToMicrons(LONG value, bool flag) override;
    LONG MicronsToControl(double microns, bool flag) override;
    bool GetThresholds(LONG&, LONG&) override { return false; }
    bool SetThresholds(LONG&, LONG&) override { return false; }
    bool IsUpperThresholdSet() override { return false; }
    bool IsZWideMode() override { return true; }
    void GetZWideStatus(SZPositionerInfo&, bool) override {}
    LONG MoveFocusLowering(bool) override { return 0; }
    // The simulated drive has no position modes.
    const std::vector<CString>* GetPositionModes() override { return nullptr; }
    void SetAutomaticMode(LONG) override {}
    LONG MicronsToControlUnits(LONG) override { return -1; }
    LONG ControlUnitsToMicrons(LONG) override { return -1; }
    void SetDirection(bool) override {}
    bool PublishesPositions() override { return false; }
    double GetSettleTime(double) override { return 0.0; }

    // IDrvXYZStageDevice: the axes 100, 200 and 300.
    // value x ThreadPitch x 10^8, truncated.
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
    void GetXYZValues(LONG& x, LONG& y, LONG& z) override;
    void SetAutoWait(bool wait) override { m_autoWait = wait; }
    bool GetAutoWait() override { return m_autoWait; }
    void SetTimeout(LONG timeout) override { m_posTimeout = timeout; }
    LONG GetTimeout() override { return m_posTimeout; }
    void GetSpeedRange(LONG& min, LONG& max) override;
    void SetSpeed(LONG) override {}
    LONG GetSpeed() override { return 100; }
    double GetTravelTime(const LONG& from, const LONG& to, const LONG& axis) override;

    // IDrvAxisDevice. Unknown axis ids raise the critical 0x20002283.
    // The axis driver takes the settings and the simulator copies them back.
    void SetProperties(LONG axis, SAxisSettings* settings) override;
    void GetProperties(LONG axis, SAxisSettings* settings) override;
    // Axis n counted from 1.
    void GetAxisStateAndType(LONG index, LONG* type, BOOL* active) override;
    LONG GetMaxAxes() override { return m_childAxisCount; }
    LONG GetMaxAxisCount() override { return kMaxAxes; }
    CString GetAxesText() override { return m_axesText; }
    bool HasXYAxes() override { return m_hasXY; }
    bool HasZAxis() override { return m_hasXYZ; }
    void SelectAxis(LONG axis) override;
    void SetPosition(LONG axis, LONG position) override;
    LONG GetPosition(LONG axis) override;
    LONG GetPositionMin(LONG axis) override;
    LONG GetPositionMax(LONG axis) override;
    void SetZero(LONG axis) override;
    void SetZeroAll() override;
    void SetSpeed(LONG axis, double speed) override;
    // Only active axes whose speed range holds the speed take it.
    void SetSpeedAll(double speed) override;
    double GetSpeed(LONG axis) override;
    double GetSpeedMin(LONG axis) override;
    double GetSpeedMax(LONG axis) override;
    double GetStepSize(LONG axis) override;
    void SetAccuracy(LONG axis, double accuracy) override;
    double GetAccuracy(LONG axis) override;

    // IDrvJoystickDevice.
    void EnableJoystick(LONG state) override { m_joystickState = state; }
    LONG GetJoystickState() override { return m_joystickState; }
    double GetJoystickSpeed() override { return m_joystickSpeed; }
    double GetJoystickSpeedMin() override { return 0.0; }
    double GetJoystickSpeedMax() override { return 100.0; }
    void SetJoystickSpeed(double speed) override { m_joystickSpeed = LONG(speed); }

    // "Simulator Stage(%s)" with the axes text.
    void OnLinkChanged() override;
    // Takes the axes from the axis drivers below; refuses more than eight axes, children that are not
    // axis drivers and two axes on one channel (0x20002282); the name then shows the axes.
    void Initialize() override;
    void DeInitialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    CString GetDescription() const override { return L"Stage Controller(Sim)"; }
    // Version 1, the simulator's fields before the driver base's; version 0 holds the base's only.
    void Serialize(CArchive& archive) override;

    // IDrvStageControllerSimulator.
    HRESULT get_ActiveAxes(LONG* value) override;
    HRESULT get_AutoWait(LONG* value) override;
    HRESULT put_AutoWait(LONG value) override;
    HRESULT get_AutoWait_Choices(VARIANT* choices) override;
    HRESULT get_PosTimeout(LONG* value) override;
    HRESULT put_PosTimeout(LONG value) override;
    HRESULT get_PosTimeout_Unit(BSTR* unit) override;
    HRESULT get_Joystick(LONG* value) override;
    HRESULT put_Joystick(LONG value) override;
    HRESULT get_Joystick_Choices(VARIANT* choices) override;

private:
    LONG Index(LONG axis) const { return CDrvAxis::GetAxisIndex(*this, axis); }
    SAxisSettings& Record(LONG axis) { return m_records[size_t(Index(axis))]; }
    // The axis drivers below the simulator, in child order.
    std::vector<CDrvAxis*> ChildAxes() const;
    // The child axis of that id; null when there is none.
    CDrvAxis* FindAxis(LONG axis) const;
    CDrvAxis& AxisOrThrow(LONG axis, int line) const;
    void TakeAxes();
    [[noreturn]] void ThrowConfigurationError(int line) const;

    std::array<LONG, CDrvAxis::kAxisCount> m_positions{};
    std::array<double, CDrvAxis::kAxisCount> m_speeds{};
    std::array<SAxisSettings, CDrvAxis::kAxisCount> m_records{};
    LONG m_activeAxes = 0;
    LONG m_childAxisCount = 0;
    LONG m_posTimeout = 10000;
    CString m_axesText = L"?";
    bool m_hasXY = false;
    bool m_hasXYZ = false;
    bool m_autoWait = true;
    LONG m_joystickSpeed = 0;
    LONG m_joystickState = -1;
    CPanelBoxSelectivityArray m_selectivity;
};
