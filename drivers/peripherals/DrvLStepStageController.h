#pragma once
// The driver of a motorised stage on an LStep stage controller, reached through the controller maker's
// library: X, Y and Z on controller axes 1 to 3, configured by the axis nodes below it in the tree. It
// measures the travel of its axes at every initialisation, makes waiting moves on a move thread while
// the caller waits with a time-out, and reads positions without waiting behind a running move.

#include "automation/core/StageDriverInterfaces.h"
#include "devices/framework/PhysicalDevice.h"
#include "devices/logical/DrvJoystickDevice.h"
#include "devices/logical/DrvStageDevices.h"
#include "drivers/peripherals/DrvAxis.h"
#include "drivers/peripherals/LStep4.h"
#include "drivers/peripherals/LStepControllerLock.h"
#include "drivers/peripherals/LStepDriverSupport.h"
#include "drivers/peripherals/StageAxisTable.h"
#include "platform/ManualResetEvent.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The waits of the driver; tests shorten them.
struct SLStepTimings {
    std::chrono::milliseconds lockTimeout{10000};
    // Position reads and joystick switches only try the lock this long.
    std::chrono::milliseconds lockTry{10};
    std::chrono::milliseconds releaseDelay{10};
    std::chrono::milliseconds probeTimeout{2000};
    // How long a waiting move waits for the previous move thread to end (101 waits of 100 ms).
    std::chrono::milliseconds moveThreadIdle{10100};
    std::chrono::milliseconds stopSettle{10};
};

class CDrvLStepStageController : public CDeviceDispatch<CPhysicalDevice, IDrvLStepStageController>,
                                 public IDrvXYZStageDevice,
                                 public IDrvJoystickDevice,
                                 public IDrvAxisDevice {
    DECLARE_SERIAL(CDrvLStepStageController)
public:
    static constexpr LONG kStateBase = 126;
    static constexpr LONG kControllerAxes = 3;

    CDrvLStepStageController();
    // Stops and joins a move thread that outlived its caller and joins the connection probe.
    ~CDrvLStepStageController() override;

    void SetTimings(const SLStepTimings& timings) { m_timings = timings; }

    // "LStep Stage(%s)" with the axes text.
    void OnLinkChanged() override;
    void Initialize() override;
    void DeInitialize() override;
    void CheckInitialized(bool) const override {}
    // Forgets a child axis that leaves the tree.
    void OnDeviceRemoved(CDevice* device) override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    CString GetDescription() const override { return L"Stage Controller(LStep)"; }
    // Version 4 without the driver base's part; versions 0 to 3 are read.
    void Serialize(CArchive& archive) override;

    // IDrvXYZStageDevice: X, Y and Z on controller axes 1, 2 and 3.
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
    // Steps per second, sent to all three axes as revolutions per second (at most 30).
    void SetSpeed(LONG speed) override;
    LONG GetSpeed() override;
    double GetTravelTime(const LONG& from, const LONG& to, const LONG& axis) override;

    // IDrvJoystickDevice. Switching only tries the controller lock: while a move holds it nothing
    // happens.
    void EnableJoystick(LONG state) override;
    LONG GetJoystickState() override { return m_joystick; }
    double GetJoystickSpeed() override;
    double GetJoystickSpeedMin() override;
    double GetJoystickSpeedMax() override;
    void SetJoystickSpeed(double speed) override;

    // IDrvAxisDevice. An axis type that has no controller axis (channel outside 1 to 3) can be neither
    // moved, zeroed nor given a speed (0x20002283); it reads 0.
    void SetProperties(LONG axis, SAxisSettings* settings) override;
    void GetProperties(LONG axis, SAxisSettings* settings) override;
    void GetAxisStateAndType(LONG index, LONG* type, BOOL* active) override;
    LONG GetMaxAxes() override { return m_axes.ChildCount(); }
    LONG GetMaxAxisCount() override { return kControllerAxes; }
    CString GetAxesText() override { return m_axesText; }
    bool HasXYAxes() override { return m_axes.HasXY(); }
    bool HasZAxis() override { return m_axes.HasXYZ(); }
    void SelectAxis(LONG axis) override;
    void SetPosition(LONG axis, LONG position) override;
    LONG GetPosition(LONG axis) override;
    LONG GetPositionMin(LONG axis) override;
    LONG GetPositionMax(LONG axis) override;
    void SetZero(LONG axis) override;
    void SetZeroAll() override;
    void SetSpeed(LONG axis, double speed) override;
    void SetSpeedAll(double speed) override;
    double GetSpeed(LONG axis) override;
    double GetSpeedMin(LONG axis) override;
    double GetSpeedMax(LONG axis) override;
    double GetStepSize(LONG axis) override;
    void SetAccuracy(LONG axis, double accuracy) override;
    double GetAccuracy(LONG axis) override;

    // IDrvLStepStageController.
    HRESULT get_ComPort(LONG* value) override;
    HRESULT put_ComPort(LONG value) override;
    HRESULT get_ComPort_Choices(VARIANT* value) override;
    HRESULT get_MotorStepsPerTurn(LONG* value) override;
    HRESULT put_MotorStepsPerTurn(LONG value) override;
    HRESULT get_MotorStepsPerTurn_Unit(BSTR* value) override;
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
    HRESULT get_SerialNr(BSTR* value) override;
    HRESULT get_Speed(double* value) override;
    HRESULT put_Speed(double value) override;
    HRESULT get_Speed_Unit(BSTR* value) override;
    HRESULT get_CalibrationSpeed(double* value) override;
    HRESULT put_CalibrationSpeed(double value) override;
    HRESULT get_CalibrationSpeed_Unit(BSTR* value) override;
    HRESULT get_Acceleration(double* value) override;
    HRESULT put_Acceleration(double value) override;
    HRESULT get_Acceleration_Unit(BSTR* value) override;
    HRESULT get_ActiveAxes(LONG* value) override;
    HRESULT get_Joystick(LONG* value) override;
    HRESULT put_Joystick(LONG value) override;
    HRESULT get_Joystick_Choices(VARIANT* value) override;
    HRESULT get_InverseStage(LONG* value) override;
    HRESULT put_InverseStage(LONG value) override;
    HRESULT get_InverseStage_Choices(VARIANT* value) override;
    HRESULT get_CurrentReduction(double* value) override;
    HRESULT put_CurrentReduction(double value) override;
    HRESULT get_TBMode(LONG* value) override;
    HRESULT put_TBMode(LONG value) override;
    HRESULT get_TBMode_Choices(VARIANT* value) override;
    HRESULT get_TBFactor(double* value) override;
    HRESULT put_TBFactor(double value) override;
    HRESULT get_BaudRate(LONG* value) override;
    HRESULT put_BaudRate(LONG value) override;
    HRESULT get_BaudRate_Choices(VARIANT* value) override;
    HRESULT get_SwitchActive(LONG* value) override;
    HRESULT put_SwitchActive(LONG value) override;
    HRESULT get_SwitchActive_Choices(VARIANT* value) override;
    HRESULT get_SwitchPolarity(LONG* value) override;
    HRESULT put_SwitchPolarity(LONG value) override;
    HRESULT get_SwitchPolarity_Choices(VARIANT* value) override;

private:
    // The job handed to the move thread.
    struct SMoveRequest {
        bool busy = false;
        std::array<double, kControllerAxes> targets{};
        LONG kind = 0;
        int32_t result = 0;
    };
    // A move as the capability interfaces ask for it: the kind, targets of controller axes 1 to 3,
    // the axis types whose reached positions are checked, and the name its errors carry.
    struct SMove {
        LONG kind = 0;
        std::array<double, kControllerAxes> targets{};
        std::vector<std::pair<LONG, LONG>> checks;
        CString parameter;
    };
    // What the reference run measured, per controller axis.
    struct STravel {
        std::array<double, kControllerAxes> minimum{};
        std::array<double, kControllerAxes> maximum{};
        std::array<double, kControllerAxes> end{};
    };

    // The controller lock: LockController raises 0x20002212 when it is not had in time.
    void LockController();
    void UnlockController();
    bool TryLockController();
    template <class Call> int32_t Locked(Call&& call) {
        LockController();
        const int32_t result = call();
        UnlockController();
        return result;
    }
    // A non-zero result as an error: 0x20002006 for motion, else 0x20002003.
    void ReportLibraryResult(int32_t result, bool motion, int line) const;
    [[noreturn]] void ThrowConfigurationError(int line) const;
    [[noreturn]] void ThrowAxisNotValid(LONG axis, int line) const;
    [[noreturn]] void ThrowCalibrationError(int line) const;

    // A switch mask for X, Y and Z: sent while initialised, then stored.
    using SwitchMaskCall = int32_t (CLStep4::*)(int32_t, int32_t, int32_t, int32_t);
    HRESULT PutSwitchMask(LONG& field, LONG value, SwitchMaskCall send);

    // Text commands, Latin-1 on the line; replies read in the C locale.
    void SendText(const CString& command);
    bool SendTextWithReply(const CString& command, double& a, double& b, double& c);
    LONG QueryTBMode();
    void SetTBMode(LONG mode);
    double QueryTBFactor();
    void SetTBFactor(double factor);

    // The axis table.
    void CollectAxes();
    LONG Index(LONG axis) const { return CDrvAxis::GetAxisIndex(*this, axis); }
    SAxisSettings& Record(LONG axis) { return m_axes.Record(*this, axis); }
    // The record's channel when it is a controller axis (1 to 3); else 0x20002283 naming the type.
    LONG ControllerAxisOf(LONG axis, int line);
    static bool IsControllerAxis(LONG channel) { return channel >= 1 && channel <= kControllerAxes; }

    void InitializeController();
    void ConnectController();
    void ProbeController();
    void SetUpAxes();
    void Disconnect();
    void JoinProbe();

    // Moves.
    void MakeMove(const SMove& move);
    void MakeWaitingMove(const SMove& move);
    void MakeDirectMove(const SMove& move);
    int32_t CallMove(LONG kind, const std::array<double, kControllerAxes>& targets, bool wait);
    bool WaitMoveThreadIdle();
    void StartMoveThread();
    void MoveThread();
    void StopAndJoinMoveThread();
    void VerifyAxisPosition(LONG axis, LONG target);
    void ReadPositions();
    // As SetSpeed of one axis, without the library call: the speed kept for its controller axis.
    double TakeAxisSpeed(LONG axis, double speed);

    // The reference run.
    void RunReferenceSearch(bool ownSearch);
    STravel MeasureByOwnSearch(bool threeAxes);
    STravel MeasureBuiltIn();
    // Drives the axes to their lower (upper) switches and steps them off; the positions where they
    // left them.
    std::array<double, kControllerAxes> SearchSwitches(bool upper, bool threeAxes);
    bool SeekSwitch(LONG controllerAxis, LONG direction);
    bool StepOffSwitch(LONG controllerAxis, LONG direction, int32_t mask);
    // Relative steps, each under the lock and followed by a switch read, until the switches are reached.
    bool StepUntil(LONG controllerAxis, LONG step, int steps,
                   const std::function<bool(int32_t switches)>& reached);
    std::array<double, kControllerAxes> ReadAllPositions(int line);

    CLStep4 m_library;
    SLStepTimings m_timings;
    CLStepControllerLock m_controllerLock;
    bool m_connected = false;

    std::thread m_probeThread;
    std::thread m_moveThread;
    platform::ManualResetEvent m_moveDone;
    std::mutex m_requestLock;
    std::condition_variable m_requestIdle;
    SMoveRequest m_request;

    LONG m_motorStepsPerTurn = 50000;
    bool m_inverseStage = true;
    std::array<double, kControllerAxes> m_pitch{1.0, 1.0, 1.0};
    LONG m_statusPollTime = 200;
    double m_calibrationSpeed = 4.0;
    double m_speed = 10.0;
    std::array<double, kControllerAxes> m_axisSpeed{};
    double m_acceleration = 0.8;
    LONG m_posTimeout = 10000;
    bool m_autoWait = true;
    // Written by whichever caller read the controller last, read by all.
    std::array<std::atomic<LONG>, kControllerAxes> m_lastPosition{};
    double m_currentReduction = 0.1;
    std::array<double, kControllerAxes> m_motorCurrent{};
    std::array<LONG, kControllerAxes> m_axisActive{};
    LONG m_tbMode = 0;
    double m_tbFactor = 0.0;
    LONG m_baudRate = 9600;
    LONG m_switchPolarity = 0;
    LONG m_switchActive = 7;
    CString m_portText = L"---";
    LONG m_comPort = 0;
    CStageAxisTable m_axes{lstep::kUnit};
    CString m_axesText = L"?";
    std::atomic<LONG> m_joystick = 1;
    CString m_serialNr = L"???";
    CString m_versionInfo;
};
