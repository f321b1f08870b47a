#pragma once
// The stand's motorised focus drive reached through the stand library. Positions are device values
// within [PositionDevMin, PositionDevMax]; the physical scale is metres. Moves that need not wait go
// to a mover thread ("ZWideMovesPanelBox"), which drives the newest target, so that a knob turned step
// by step becomes one movement; a notification thread ("ZWideNotify") publishes every reached or
// reported position. The stand's events (position, thresholds) are handed to the notification thread
// too, so that the stand library's event thread never waits for a receiver.

#include "automation/core/StandSDKDriverInterfaces.h"
#include "devices/framework/PollableDevice.h"
#include "devices/logical/DrvZDriveDevice.h"
#include "devices/logical/PanelBoxSelectivityArray.h"
#include "devices/logical/ZPositionerInfo.h"
#include "drivers/stand/DrvSDKDevice.h"
#include "drivers/stand/DrvSDKZDriveShared.h"
#include "drivers/stand/core/ZDriveRangeCalibration.h"
#include "libs/standlib/EventHub.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class CDrvSDKZDrive : public IDrvZDriveDevice,
                      public CSDKDeviceDispatch<CDrvSDKDevice, IDrvSDKZDrive>,
                      public CPollableDevice,
                      public IZDriveRangeCalibration {
    DECLARE_SERIAL(CDrvSDKZDrive)
public:
    // Seconds on a steady clock; tests give their own.
    using Clock = std::function<double()>;

    CDrvSDKZDrive();
    ~CDrvSDKZDrive() override;

    // IDrvZDriveDevice, in device values and metres.
    LONG GetMinPosition() override { return m_nPositionDevMin; }
    LONG GetMaxPosition() override { return m_nPositionDevMax; }
    // Without wait the mover drives to the target; with wait the position reached is answered.
    LONG SetPosition(LONG target, bool wait, bool option) override;
    LONG GetPosition() override;
    // From the pending target while the mover runs; answers the steps.
    LONG MoveRelative(LONG steps) override;
    double GetMinMicrons() override { return m_dPositionMin; }
    double GetMaxMicrons() override { return m_dPositionMax; }
    double GetStepMicrons() override { return m_dPositionStepSize; }
    CString GetUnitName() override { return L"m"; }
    // Device values to metres; a distance (absolute false) in absolute position mode may span the range.
    double ControlToMicrons(LONG value, bool absolute) override;
    LONG MicronsToControl(double metres, bool absolute) override;
    bool GetThresholds(LONG& lower, LONG& upper) override;
    bool SetThresholds(LONG& lower, LONG& upper) override;
    bool IsUpperThresholdSet() override;
    // The absolute position mode (2).
    bool IsZWideMode() override { return m_nPositionMode == kAbsoluteMode; }
    void GetZWideStatus(SZPositionerInfo& status, bool fromHardware) override;
    // 1 moved down (or back), 2 the drive did not go down, 0 the way back failed.
    LONG MoveFocusLowering(bool lower) override;
    // The drive has no named position modes.
    const std::vector<CString>* GetPositionModes() override { return nullptr; }
    // Replaces the "Automatic" entry of the knob's selectivity table for the speed (0 to 4).
    void SetAutomaticMode(LONG speed) override;
    LONG MicronsToControlUnits(LONG microns) override;
    LONG ControlUnitsToMicrons(LONG value) override;
    // Reverses the physical scale.
    void SetDirection(bool inverted) override;
    bool PublishesPositions() override { return m_bEventsSubscribed; }
    // Seconds a move of that many metres takes.
    double GetSettleTime(double step) override;

    CPanelBoxSelectivityArray* GetSelectivityArray() { return &m_Selectivity; }

    void Initialize() override;
    // Drops the subscriptions and stops and joins both threads (delivering the GUI queue meanwhile on
    // its thread), then forgets the handle.
    void DeInitialize() override;
    // 0x20002009 without the focus component's handle, whatever noCheck says.
    void CheckInitialized(bool noCheck) const override;
    LONG GetState() const override { return GetStateIndex(51); }
    CString GetDescription() const override { return CDrvSDKDevice::GetDescription() + L" Z Drive"; }
    CString GetDeviceType() const override { return m_strDeviceType; }
    // Version 7: ranges, control mode, poll periods, inversion, move times.
    void Serialize(CArchive& archive) override;
    // Context 0 publishes a changed position, 1 changed thresholds (TM_HW_MicZPosChanged,
    // TM_HW_MicThresholdChanged).
    void Poll(int32_t context) override;

    // The z-wide calibration: phase 0 range and speed, 1 range only, 2 speed only. 0 plausible (or
    // nothing measured), 1 an implausible range, 2 a failed speed test; the range is written only when
    // one was measured.
    int CalibrateZWide(LONG& devMin, LONG& devMax, int phase);
    void ApplyZWideCalibration(LONG devMin, LONG devMax, int phase);
    // IZDriveRangeCalibration: the range is measurable in the absolute position mode.
    bool CanCalibrateRange() override { return IsZWideMode(); }
    int CalibrateRange(LONG& minimum, LONG& maximum, LONG mode) override {
        return CalibrateZWide(minimum, maximum, int(mode));
    }
    void SaveRange(LONG minimum, LONG maximum, LONG mode) override {
        ApplyZWideCalibration(minimum, maximum, int(mode));
    }
    // One movement, waiting for its end; false when it did not end in time.
    bool MoveAndWait(LONG target);
    const std::array<double, 4>& GetMoveTimes() const { return m_dMoveTime; }
    const std::array<double, 4>& GetMeasuredMoveTimes() const { return m_dMeasuredMoveTime; }

    void SetClock(Clock clock) { m_clock = std::move(clock); }
    // The clock of the speed test's timed moves.
    void SetMoveTimer(Clock timer) { m_moveTimer = std::move(timer); }

    // IDrvSDKZDrive.
    HRESULT get_PositionDevMax(LONG* value) override;
    HRESULT put_PositionDevMax(LONG value) override;
    HRESULT get_PositionDevMin(LONG* value) override;
    HRESULT put_PositionDevMin(LONG value) override;
    HRESULT get_PositionMax(double* value) override;
    HRESULT put_PositionMax(double value) override;
    HRESULT get_PositionMax_Unit(BSTR* unit) override;
    HRESULT get_PositionMin(double* value) override;
    HRESULT put_PositionMin(double value) override;
    HRESULT get_PositionMin_Unit(BSTR* unit) override;
    HRESULT get_PositionStepSize(double* value) override;
    HRESULT put_PositionStepSize(double value) override;
    HRESULT get_PositionStepSize_Unit(BSTR* unit) override;
    HRESULT get_ControlMode(LONG* mode) override;
    HRESULT get_ControlMode_Choices(VARIANT* choices) override;
    HRESULT get_PollPositionFreq(LONG* value) override;
    HRESULT put_PollPositionFreq(LONG value) override;
    HRESULT get_PollPositionFreq_Unit(BSTR* unit) override;
    HRESULT get_PollThresholdFreq(LONG* value) override;
    HRESULT put_PollThresholdFreq(LONG value) override;
    HRESULT get_PollThresholdFreq_Unit(BSTR* unit) override;

private:
    static constexpr int32_t kRelativeMode = 1;
    static constexpr int32_t kAbsoluteMode = 2;

    double Now() const { return m_clock(); }
    [[noreturn]] void ThrowOutOfRange(double value, double bound1, double bound2, int line) const;
    void CheckRange(LONG value, LONG bound1, LONG bound2, int line) const;
    void SetPhysicalRangeFromDeviceRange();
    void WaitForMover() const;
    void WaitForSettling() const;
    LONG ReadPosition(bool& failed);
    // A move through the stand's own waiting move call, under the stand library's lock.
    void MoveWithinCall(LONG target);
    void SetPositionValue(LONG position);
    LONG PositionValue() const;

    // The threads and callbacks.
    void StartNotifyThread();
    // The mover holds the stand library's lock while it runs: it stops first.
    void StopMover();
    void StopNotifyThread();
    void NotifyPositionChanged(LONG position);
    void NotifyThresholdsChanged();
    void RunNotify();
    // Starts the mover with m_csState held; a waiting caller's mover ends at its target.
    void StartMover(bool callerWaits);
    void RunMover();
    // Follows a movement to its end; false when the reads kept failing.
    bool FollowMovement(LONG& target, LONG accepted, LONG lastRead);
    static void OnPositionEvent(int32_t id, pelmora::StandEventRecord* record, intptr_t user);
    static void OnThresholdEvent(int32_t id, pelmora::StandEventRecord* record, intptr_t user);
    void Subscribe();
    void Unsubscribe();

    // The settings of the stand models.
    void SetDefaultRange();
    void SetDefaultMoveTimes(DWORD version);
    void BuildSelectivityArray();

    void* m_hZDrive = nullptr;
    LONG m_nPositionDevMax = 72000;
    LONG m_nPositionDevMin = -72000;
    double m_dPositionMin = -0.007;
    double m_dPositionMax = 0.007;
    double m_dPositionStepSize = 1e-7;
    LONG m_nPosition = 0;
    std::atomic<int32_t> m_nPositionMode = 0;
    uint64_t m_ZCalibration = 0;
    CString m_strDeviceType = L"Z-Device";
    bool m_bMoveCallWaits = false;
    LONG m_nUpperThreshold = 60000;
    LONG m_nLowerThreshold = -1;
    bool m_bManualControlMode = false;
    std::recursive_mutex m_csHardware;
    int32_t m_nUpperThresholdState = 1;
    std::atomic<bool> m_bLastReadFailed = false;
    LONG m_nPolledUpper = -1;
    LONG m_nPolledLower = -1;
    LONG m_nPolledPosition = 0;
    LONG m_nPollPositionPeriod = 0;
    LONG m_nPollThresholdPeriod = 0;
    LONG m_nLoweredFrom = -72000;
    CPanelBoxSelectivityArray m_Selectivity;
    bool m_bInverted = false;
    void* m_hPositionEvent = nullptr;
    void* m_hThresholdEvent = nullptr;
    std::atomic<bool> m_bEventsSubscribed = false;
    int32_t m_nPollFailures = 0;
    std::array<double, 4> m_dMoveTime{};
    std::array<double, 4> m_dMeasuredMoveTime{-1.0, -1.0, -1.0, -1.0};
    double m_dSettleTime = 0.3;

    Clock m_clock;
    Clock m_moveTimer;
    std::atomic<double> m_dLastRead;
    std::atomic<double> m_dSinceInit;

    // m_csState guards the mover's and the notification thread's flags and values.
    mutable std::mutex m_csState;
    std::condition_variable m_NotifyEvent;
    bool m_bNotifySignalled = false;
    bool m_bNotifyStop = false;
    bool m_bPositionToNotify = false;
    bool m_bThresholdsToNotify = false;
    LONG m_nNotifyPosition = 0;
    bool m_bMoverBusy = false;
    bool m_bCallerWaits = false;
    bool m_bStopMover = false;
    LONG m_nMoveTarget = 0;
    // Wakes a lingering mover for a new target or a waiting caller.
    std::condition_variable m_moverWake;
    zdrive::Worker m_notifyWorker;
    // The movers started, until they are joined.
    std::vector<zdrive::Worker> m_movers;
};
