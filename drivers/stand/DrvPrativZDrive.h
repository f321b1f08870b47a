#pragma once
// The focus drive of a stand reached through the hardware-model core. It moves, reads and converts
// positions through its unit's positioning object (device steps from 0 to the stand's highest position;
// metres outside). Knob steps go to a move thread ("ZWideMovesPanelBox") that drives the newest target
// and ends 0.21 s after the last one, so that successive steps add up without waiting. The stand's
// position and threshold events, and two optional polls, are published as bus messages.

#include "automation/core/PrativDriverInterfaces.h"
#include "devices/framework/PollableDevice.h"
#include "devices/logical/DrvZDriveDevice.h"
#include "devices/logical/PanelBoxSelectivityArray.h"
#include "devices/logical/ZPositionerInfo.h"
#include "drivers/stand/DrvPrativDevice.h"
#include "drivers/stand/DrvSDKDevice.h"
#include "drivers/stand/DrvSDKZDriveShared.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

class CDrvPrativZDrive : public IDrvZDriveDevice,
                         public CSDKDeviceDispatch<CDrvPrativDevice, IDrvPrativZDrive>,
                         public CPollableDevice,
                         public solvik::EventSink {
    DECLARE_SERIAL(CDrvPrativZDrive)
public:
    // Seconds on a steady clock; tests give their own.
    using Clock = std::function<double()>;

    CDrvPrativZDrive();
    // Stops the threads and leaves the stand.
    ~CDrvPrativZDrive() override;

    // IDrvZDriveDevice, in device steps and metres.
    LONG GetMinPosition() override { return m_nPositionDevMin; }
    LONG GetMaxPosition() override { return m_nPositionDevMax; }
    // 0x20009001 outside the limits; a coded drive only records the target. The flags are not used.
    LONG SetPosition(LONG target, bool wait, bool check) override;
    // Waits for a running move thread; 0x20009001 when the stand reports a position outside the limits.
    LONG GetPosition() override;
    // Adds the step to the pending target (or the position) within the limits; answers the step.
    LONG MoveRelative(LONG step) override;
    double GetMinMicrons() override { return m_dPositionMin; }
    double GetMaxMicrons() override { return m_dPositionMax; }
    double GetStepMicrons() override { return m_dPositionStepSize; }
    CString GetUnitName() override { return L"m"; }
    // Through the stand's converter; 0 without one. A distance (absolute false) may span the range.
    double ControlToMicrons(LONG value, bool absolute) override;
    LONG MicronsToControl(double metres, bool absolute) override;
    bool GetThresholds(LONG& lower, LONG& upper) override;
    bool SetThresholds(LONG& lower, LONG& upper) override;
    // Whether the drive has thresholds: a coded drive has none.
    bool IsUpperThresholdSet() override;
    bool IsZWideMode() override { return true; }
    void GetZWideStatus(SZPositionerInfo& status, bool cached) override;
    // 2 when lowering did not end below the saved position, else 1; back: 1 when it reached it.
    LONG MoveFocusLowering(bool lower) override;
    const std::vector<CString>* GetPositionModes() override { return nullptr; }
    // Renames and resizes the knob table's automatic entry for the speed (0 to 4).
    void SetAutomaticMode(LONG speed) override;
    // The stand's converter is in whole micrometres: -1 without it.
    LONG MicronsToControlUnits(LONG microns) override;
    LONG ControlUnitsToMicrons(LONG value) override;
    // Negates the physical limits once per change.
    void SetDirection(bool inverted) override;
    bool PublishesPositions() override { return false; }
    double GetSettleTime(double) override { return 0.0; }

    CPanelBoxSelectivityArray* GetSelectivityArray() { return &m_Selectivity; }
    bool IsMoverRunning() const;

    void Initialize() override;
    // Stops and joins both threads, leaves the poller and the stand's events, then forgets the model's
    // objects. Runs on the drive's own flag, so also after the controller closed.
    void DeInitialize() override;
    // 0x20002009 without the drive's unit, whatever noCheck says.
    void CheckInitialized(bool noCheck) const override;
    LONG GetState() const override { return GetStateIndex(51); }
    CString GetDescription() const override { return CDrvPrativDevice::GetDescription() + L" ZDrive"; }
    CString GetDeviceType() const override { return L"Z-Device"; }
    // Version 1: the module base, the limits, the step size, the control mode and both poll periods.
    void Serialize(CArchive& archive) override;
    // Context 0 publishes a changed position (TM_HW_MicZPosChanged), 1 changed thresholds
    // (TM_HW_MicThresholdChanged); the fourth failure in a row is thrown on.
    void Poll(int32_t context) override;

    // solvik::EventSink: position and threshold changes of the stand.
    void OnEvent(solvik::EventSender* sender, solvik::EventRecord* record) override;
    void OnEventLost(int32_t) override {}

    // Also restarts the stopwatch that the polls wait for.
    void SetClock(Clock clock);

    // IDrvPrativZDrive.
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
    void Connect(solvik::Unit& unit);
    void CheckRange(LONG value, LONG bound1, LONG bound2, int line) const;
    void CheckRange(double value, double bound1, double bound2, int line) const;
    solvik::Converter* PositionConverter() const;
    // The device value in metres through the converter, without a range check.
    double Physical(LONG value) const;
    void SetLastPosition(LONG position);
    LONG LastPosition() const;
    void BuildSelectivityArray();
    void PublishPositionRecord();
    void PublishThresholdRecord();

    void StartNotifyThread();
    void RunNotify();
    void StartMover();
    void RunMover();
    void StopThreads();
    template <class Body> auto CallModel(int line, Body&& body) const;

    solvik::Positioning* m_pPositioning = nullptr;
    solvik::PropertyList* m_pPositionProperties = nullptr;
    solvik::Thresholds* m_pThresholds = nullptr;
    solvik::EventSource* m_pEventSource = nullptr;
    LONG m_nPositionDevMax = 72000;
    LONG m_nPositionDevMin = -72000;
    double m_dPositionMin = -0.007;
    double m_dPositionMax = 0.007;
    double m_dPositionStepSize = 1e-07;
    LONG m_nLastPosition = 0;
    bool m_bMoverRunning = false;
    bool m_bStopMover = false;
    LONG m_nPendingTarget = 0;
    LONG m_nLowerThreshold = 60000;
    LONG m_nUpperThreshold = -1;
    bool m_bManualControl = false;
    int32_t m_nThresholdState = 1;
    LONG m_nPolledLower = -1;
    LONG m_nPolledUpper = -1;
    LONG m_nPolledPosition = 0;
    LONG m_nPollPositionPeriod = 0;
    LONG m_nPollThresholdPeriod = 0;
    LONG m_nSavedPosition = -72000;
    CPanelBoxSelectivityArray m_Selectivity;
    bool m_bInverted = false;
    int32_t m_nPollFailures = 0;
    bool m_bNotifyStop = false;

    // Guards the last position.
    mutable std::mutex m_csPosition;
    // Guards the move thread's and the notification thread's flags, the pending target and the cached
    // thresholds; never held while calling into the model or taking another lock.
    mutable std::mutex m_csMove;
    std::condition_variable m_NotifyEvent;
    std::condition_variable m_moverWake;
    zdrive::Worker m_notifyWorker;
    zdrive::Worker m_mover;
    PrativEventGate m_events;
    Clock m_clock;
    double m_dCreated = 0.0;
};
