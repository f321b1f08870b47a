#pragma once
// The driver of an MCX2 stage of up to three axes configured by axis nodes below it: at initialisation
// it calibrates the axes and returns the stage to where it stood; with AutoWait a move waits for the
// controller and checks that every moved axis arrived. Positions are whole 0.01 µm.

#include "automation/core/StageDriverInterfaces.h"
#include "devices/logical/DrvJoystickDevice.h"
#include "devices/logical/DrvStageDevices.h"
#include "drivers/peripherals/MCX2StageDevice.h"
#include "drivers/peripherals/StageAxisTable.h"

#include <array>
#include <utility>
#include <vector>

namespace mcx2 {

// Where the stage returns to after calibration on controller axis k: the distance it stood from the
// old lower limit (l0, p0) plus the calibration's offset, unless that lies within a tenth of the span
// of an end of the new travel (min, max); then the middle. A stage that stood at 0 on a travel that
// began at 0 (firstMin) also goes to the middle.
LONG ReturnTarget(LONG l0, LONG p0, LONG offset, LONG min, LONG max, double firstMin);

} // namespace mcx2

class CDrvMCX2StageControllerEx : public CV24DeviceDispatch<CMCX2StageDevice, IDrvMCX2StageControllerEx>,
                                  public IDrvXYZStageDevice,
                                  public IDrvJoystickDevice,
                                  public IDrvAxisDevice {
    DECLARE_SERIAL(CDrvMCX2StageControllerEx)
public:
    static constexpr LONG kStateBase = 126;

    CDrvMCX2StageControllerEx();

    // "MCX2 Stage(%s)" with the axes text.
    void OnLinkChanged() override;
    void Initialize() override;
    void OnDeviceRemoved(CDevice* device) override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    CString GetDescription() const override { return L"Stage Controller(MCX2)"; }
    // Version 5; versions 0 to 4 are read.
    void Serialize(CArchive& archive) override;

    void SetAcceleration(double acceleration);
    double GetAcceleration();

    // IDrvXYZStageDevice.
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
    // Micrometres per second.
    void SetSpeed(LONG speed) override;
    LONG GetSpeed() override;
    double GetTravelTime(const LONG& from, const LONG& to, const LONG& axis) override;

    // IDrvJoystickDevice: switched on by initialisation and after every move.
    void EnableJoystick(LONG) override {}
    LONG GetJoystickState() override { return m_joystick; }
    double GetJoystickSpeed() override;
    double GetJoystickSpeedMin() override;
    double GetJoystickSpeedMax() override;
    void SetJoystickSpeed(double speed) override;

    // IDrvAxisDevice: controller axes 1 to 3 by the axis nodes' channels.
    void SetProperties(LONG axis, SAxisSettings* settings) override;
    void GetProperties(LONG axis, SAxisSettings* settings) override;
    void GetAxisStateAndType(LONG index, LONG* type, BOOL* active) override;
    LONG GetMaxAxes() override { return m_axes.ChildCount(); }
    LONG GetMaxAxisCount() override { return 3; }
    CString GetAxesText() override { return m_axesText; }
    bool HasXYAxes() override { return m_axes.HasXY(); }
    bool HasZAxis() override { return m_axes.HasXYZ(); }
    void SelectAxis(LONG axis) override;
    void SetPosition(LONG axis, LONG position) override;
    // 0x20002283 naming the axis when no child axis puts it on a controller axis.
    LONG GetPosition(LONG axis) override;
    LONG GetPositionMin(LONG axis) override { return Record(axis).PosDevMin; }
    LONG GetPositionMax(LONG axis) override { return Record(axis).PosDevMax; }
    void SetZero(LONG axis) override;
    void SetZeroAll() override;
    void SetSpeed(LONG axis, double speed) override;
    void SetSpeedAll(double speed) override;
    double GetSpeed(LONG) override { return GetSpeed() * 0.000001; }
    double GetSpeedMin(LONG axis) override { return Record(axis).SpeedMin; }
    double GetSpeedMax(LONG axis) override { return Record(axis).SpeedMax; }
    double GetStepSize(LONG axis) override { return Record(axis).StepSize; }
    void SetAccuracy(LONG axis, double accuracy) override;
    double GetAccuracy(LONG axis) override { return Record(axis).PositionAccuracy; }

    // IDrvMCX2StageControllerEx.
    HRESULT get_AutoWait(LONG* value) override;
    HRESULT put_AutoWait(LONG value) override;
    HRESULT get_AutoWait_Choices(VARIANT* value) override;
    HRESULT get_PosTimeout(LONG* value) override;
    HRESULT put_PosTimeout(LONG value) override;
    HRESULT get_PosTimeout_Unit(BSTR* value) override;
    HRESULT get_StatusPollTime(LONG* value) override;
    HRESULT put_StatusPollTime(LONG value) override;
    HRESULT get_StatusPollTime_Unit(BSTR* value) override;
    HRESULT get_VersionInfo(BSTR* value) override;
    HRESULT get_Speed(double* value) override;
    HRESULT put_Speed(double value) override;
    HRESULT get_Speed_Unit(BSTR* value) override;
    HRESULT get_CalibrationSpeed(double* value) override;
    HRESULT put_CalibrationSpeed(double value) override;
    HRESULT get_CalibrationSpeed_Unit(BSTR* value) override;
    HRESULT get_JoystickSpeed(double* value) override;
    HRESULT put_JoystickSpeed(double value) override;
    HRESULT get_JoystickSpeed_Unit(BSTR* value) override;
    HRESULT get_Acceleration(double* value) override;
    HRESULT put_Acceleration(double value) override;
    HRESULT get_Acceleration_Unit(BSTR* value) override;
    HRESULT get_ActiveAxes(LONG* value) override;
    HRESULT get_Joystick(LONG* value) override;
    HRESULT put_Joystick(LONG value) override;
    HRESULT get_Joystick_Choices(VARIANT* value) override;
    HRESULT get_TestTimeout1(LONG* value) override;
    HRESULT put_TestTimeout1(LONG value) override;
    HRESULT get_TestTimeout2(LONG* value) override;
    HRESULT put_TestTimeout2(LONG value) override;
    HRESULT get_TestTimeout3(LONG* value) override;
    HRESULT put_TestTimeout3(LONG value) override;

protected:
    const wchar_t* Unit() const override { return L"DrvMCX2StageControllerEx"; }
    DWORD ReadTimeout() override {
        return DWORD(m_initialising ? CDrvV24Device::GetTimeout() : m_posTimeout);
    }
    void BeforeCommand() override;
    bool PollsEveryCommand() const override { return m_initialising; }
    bool QueriesErrorAfterEveryCommand() const override { return m_initialising; }
    void BeforeStatusPolls() override { Pause(m_testTimeout1); }
    void AroundErrorQuery() override { Pause(m_testTimeout1); }
    void BeforeQueryRead() override;

private:
    using Targets = std::vector<std::pair<LONG, LONG>>;
    using Positions = std::array<LONG, 3>;

    [[noreturn]] void ThrowConfigurationError(int line) const;
    [[noreturn]] void ThrowAxisNotValid(LONG axis, int line) const;
    SAxisSettings& Record(LONG axis) { return m_axes.Record(*this, axis); }
    bool IsSlowController() const { return m_versionInfo.Find(L"MCX") < 0; }

    void InitializeController();
    void CollectAxes();
    void Identify();
    void SetUpAxes();
    // The six numbers of "getlimit": minimum and maximum of controller axes 1 to 3, micrometres.
    std::array<double, 6> QueryLimits();
    Positions ReadPositions();

    void Move(const CString& command, const Targets& targets);
    void WaitForMoveEnd();
    void VerifyAxisPosition(LONG axis, LONG target);
    CString MoveCommand(const Positions& positions, const wchar_t* word) const;

    CStageAxisTable m_axes{L"DrvMCX2StageControllerEx"};
    double m_calibrationSpeed = 4.0;
    double m_speed = 0.015;
    double m_joystickSpeed = 0.01;
    double m_acceleration = 50000.0;
    LONG m_posTimeout = 10000;
    bool m_autoWait = true;
    LONG m_testTimeout1 = 0;
    LONG m_testTimeout2 = 0;
    LONG m_testTimeout3 = 80;
    CString m_axesText = L"?";
    LONG m_joystick = 1;
    bool m_initialising = false;
    CString m_versionInfo = L"???";
};
