#pragma once
// The scan-head controller of the simulated instrument (system type 100): it takes every scan setting
// of the scan control unit and only stores it, answers range checks and choice lists by fixed rules,
// reads a photodiode that counts 1 to 100, and draws random trigger-input states on its idle thread
// "SimTrigIn". The frame format is kept class-wide, where the other simulators read it.

#include "automation/core/ScanDriverInterfaces.h"
#include "devices/framework/PhysicalDevice.h"
#include "devices/logical/DrvPhotoDiode.h"
#include "devices/logical/DrvScanCtrlDevice.h"
#include "drivers/transport/TriggerInputPoller.h"

#include <atomic>

class CDrvScanCtrlSimulator : public CDeviceDispatch<CPhysicalDevice, IDrvScanCtrlSimulator>,
                              public IDrvPhotoDiode,
                              public IDrvScanCtrlDevice {
    DECLARE_SERIAL(CDrvScanCtrlSimulator)
public:
    static constexpr LONG kStateBase = 36;
    static constexpr LONG kSystemType = 100;
    // Bytes of the simulated image memory that formats and channels must fit.
    static constexpr LONG kMemoryBytes = 16 * 1024 * 1024;

    CDrvScanCtrlSimulator();
    ~CDrvScanCtrlSimulator() override;

    // The simulated frame format, shared by every instance; -1 before any was set.
    static void GetCurrentFormat(LONG& pixelsPerLine, LONG& lines);

    // IDrvPhotoDiode: 0 to 100, each reading one more, 0 after 100.
    LONG GetMinRaw() override { return 0; }
    LONG GetMaxRaw() override { return 100; }
    LONG ReadRaw() override;
    void Update() override {}
    double ToValue(LONG raw) override { return double(raw); }

    // IDrvScanCtrlDevice.
    void StartScan() override {}
    void StopScan() override {}
    void TriggerScan() override { CheckInitialized(false); }
    void SetScanCount(LONG /*count*/) override {}
    double GetTimerPeriod() override { return 0.001; }
    void StartTimer(LONG /*a*/, LONG /*b*/) override {}
    void StopTimer() override {}
    void CheckImageDataLost() override {}
    bool SupportsTimerScan() override { return true; }
    void SetChannels(LONG channels) override;
    void SetFormat(LONG pixelsPerLine, LONG lines) override;
    LONG GetFormat(LONG& pixelsPerLine, LONG& lines) override;
    void GetPossibleFormats(CScanFormatList& list, LONG speed, LONG channels, LONG bitsPerSample,
                            LONG direction) override;
    LONG GetStandardFormats(CScanFormatList& list) override;
    LONG LimitLinesPerTransfer(LONG pixelsPerLine, LONG& lines, LONG bitsPerSample, LONG channels) override;
    LONG GetLineFactor() override { return 1; }
    LONG GetYLength() override;
    bool HasFormatList() override { return true; }
    bool IsLineCountEditable() override { return lineCountEditable; }
    bool IsPixelCountEditable() override { return pixelCountEditable; }
    LONG GetFormatStep() override { return 8; }
    bool HasSpeedList() override { return true; }
    void SetScanDirection(LONG direction) override { m_bidirectionalX = direction; }
    LONG GetScanDirection() override { return m_bidirectionalX; }
    // True from 400 Hz (the last argument).
    bool IsBidirectionalPossible(LONG bitsPerSample, LONG channels, LONG pixelsPerLine, LONG speed) override;
    // The bidirectional check with 512 pixels at the current speed.
    bool IsFormatPossible(LONG pixelsPerLine, LONG channels) override;
    void PresetScanDirection(LONG /*direction*/) override {}
    void SetScanDirectionY(LONG direction) override { m_bidirectionalY = direction; }
    LONG GetScanDirectionY() override { return m_bidirectionalY; }
    bool UsesPhaseY() override { return m_speed >= 800; }
    double GetSpeedValueMin() override { return m_speedMin; }
    double GetSpeedValueMax() override { return m_speedMax; }
    CString GetSpeedUnit() override { return L"Hz"; }
    LONG GetFirstSpeedIndex() override { return 1; }
    LONG GetLastSpeedIndex() override { return 3; }
    LONG GetSpeedCodeMin() override { return m_speedMin; }
    LONG GetSpeedCodeMax() override { return m_speedMax; }
    LONG GetSpeed() override { return m_speed; }
    // 0x20009001 outside the speed limits.
    void SetSpeed(LONG speed) override;
    // The speed indices run from 1 to 3; another raises 0x20009001.
    CString GetSpeedName(LONG index) override;
    LONG GetSpeedScanSpeedCode(LONG index) override;
    // The frequency of the index: a third of the maximum (or of the range, when that lies below the
    // minimum) times the index.
    LONG GetSpeedId(LONG index) override;
    double GetSpeedValueAt(LONG index) override { return double(GetSpeedId(index)); }
    // The discrete speeds at which the format is one of the possible ones.
    void GetPossibleFormatsForSize(CDiscreteSpeedArray& speeds, LONG pixelsPerLine, LONG lines, LONG channels,
                                   LONG bitsPerSample, LONG direction) override;
    void GetDiscreteSpeeds(CDiscreteSpeedArray& speeds) override;
    void SetPhase(LONG phase) override { m_phaseX = phase; }
    LONG GetPhase() override { return m_phaseX; }
    void SetPhaseY(LONG phase) override { m_phaseY = phase; }
    LONG GetPhaseY() override { return m_phaseY; }
    LONG GetPhaseDevMin() override { return m_phaseMin; }
    LONG GetPhaseDevMax() override { return m_phaseMax; }
    LONG GetPhaseYDevMin() override { return 0; }
    LONG GetPhaseYDevMax() override { return 4095; }
    void SetPhaseDevRange(LONG min, LONG max) override;
    void SetPhaseYDevRange(LONG /*min*/, LONG /*max*/) override {}
    void GetAxisFormatLimits(LONG /*speed*/, LONG& /*a*/, LONG& /*b*/) override {}
    bool IsAxisFormatLimited() override { return false; }
    bool LoadPhaseTable(CPhaseArray* /*table*/) override { return false; }
    void SetPhaseTable(CPhaseArray* /*table*/) override {}
    void SetPhaseCorrectionMode(bool /*on*/) override {}
    bool SaveControllerFlash() override { return false; }
    // 1023 for the X actuator from 400 Hz, else 4095.
    LONG GetMaxActuatorGain(CScanActuator* actuator, LONG speed) override;
    LONG GetMaxChannels(LONG pixelsPerLine, LONG lines, LONG speed, LONG bitsPerSample,
                        LONG direction) override;
    LONG GetMaxChannelsNow(LONG bitsPerSample, LONG direction) override;
    LONG GetStatusCode() override { return -15; }
    double GetInternalMagnification() override { return m_internalMagnification; }
    bool HasLineTrigger() override { return true; }
    // On stores the period and wakes the trigger thread.
    void ArmTrigger(bool on, LONG period) override;
    bool IsTriggerArmed() override { return m_triggerPoller.IsArmed(); }
    // 1 or 0 for the inputs 0 to 3, -1 for any other.
    LONG GetTriggerInput(LONG qualifier) override;
    void GetInputTriggerQualifiers(CTriggerQualifierList& list) override;
    // Sets or clears the input's bit in the trigger-input mask; returns the bit.
    LONG SetOutputTrigger(LONG qualifier, bool on) override;
    void GetOutputTriggerQualifiers(CTriggerQualifierList& list) override;
    void SetAotfTriggerOut(LONG qualifier, bool on, bool send) override;
    void SetAotfTriggerMask(LONG /*mask*/) override {}
    // The AOTF trigger output lines set now (lines 4 to 7 as the bits 1, 2, 4, 8).
    BYTE GetAotfTriggerOutMask() const { return m_triggerOutMask; }
    bool HasTriggerFirst() override { return true; }
    void SetTriggerFirst(LONG /*a*/, LONG /*b*/) override {}
    // The simulated FCS unit ends each point's measurement with its bleach: while the watch is armed
    // and the unit is not held, it reports every enabled input line; else nothing.
    LONG ReadFcsTrigger() override;
    // A held unit is still measuring: it reports nothing until released.
    void HoldFcsTrigger(bool hold) { m_fcsTriggerHeld = hold; }
    LONG GetFcsTriggerReads() const { return m_fcsTriggerReads; }
    BYTE GetTriggerInputMask() const { return m_triggerInMask; }
    bool HasRealtimePeriod() override { return m_realtimeSupported; }
    LONG GetRealtimePeriodMin() override { return 1; }
    LONG GetRealtimePeriodLow() override { return 5000; }
    LONG GetMaxRealtimePeriod() override { return 65000; }
    void SetRealtimePeriod(LONG period) override { m_realtimePeriod = period; }
    LONG GetRealtimePeriod() override { return m_realtimePeriod; }
    void SendRealtimePeriod() override { m_realtimePeriod = 0; }
    double RealtimePeriodToSeconds(LONG period) override { return period * 0.0001; }
    LONG SecondsToRealtimePeriod(double seconds) override { return LONG(seconds * 10000); }
    void SetStandMode() override {}
    LONG GetSystemType() override;
    void SetAutoMode(LONG /*mode*/) override {}
    bool HasAutoMode() override { return m_autoMode; }
    bool IsInterlockActive() override { return m_interlockActive; }
    // The simulated interlock stays open unless a test closes it.
    void SetInterlockActive(bool active) { m_interlockActive = active; }
    void SetCalibrationMode(bool /*on*/) override {}
    void EnableBeamParking() override {}
    double GetChaserLeadPercent() override { return 0.0; }
    bool IsLargeStorageB() override { return m_largeStorage; }
    bool IsExtendedStorage() override { return m_extendedStorage; }
    // Both off unless a test gives the controller the storage.
    void SetStorage(bool large, bool extended) {
        m_largeStorage = large;
        m_extendedStorage = extended;
    }

    void OnLinkChanged() override;
    // 1 channel, 512 x 512, bidirectional, the first speed; starts "SimTrigIn".
    void Initialize() override;
    // Stops and joins "SimTrigIn".
    void DeInitialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    CString GetDescription() const override { return L"Scan Head"; }
    // Version 5; versions 0 to 4 are read.
    void Serialize(CArchive& archive) override;

    // IDrvScanCtrlSimulator.
    HRESULT get_SpeedDevMin(LONG* value) override;
    HRESULT put_SpeedDevMin(LONG value) override;
    HRESULT get_SpeedDevMax(LONG* value) override;
    HRESULT put_SpeedDevMax(LONG value) override;
    HRESULT get_PhaseDevMin(LONG* value) override;
    HRESULT put_PhaseDevMin(LONG value) override;
    HRESULT get_PhaseDevMax(LONG* value) override;
    HRESULT put_PhaseDevMax(LONG value) override;
    HRESULT get_InternalMagnification(double* value) override;
    HRESULT put_InternalMagnification(double value) override;
    HRESULT get_SystemType(LONG* value) override;
    HRESULT put_SystemType(LONG value) override;
    HRESULT get_SystemType_Choices(VARIANT* choices) override;

    // Whether the controller takes counts that are no standard format; tests switch them off.
    bool lineCountEditable = true;
    bool pixelCountEditable = true;

private:
    void CheckSpeedIndex(LONG index, int line);
    // "SimTrigIn", drawing random trigger-input states.
    void StartTriggerThread();

    bool m_interlockActive = false;
    LONG m_bidirectionalX = 1;
    LONG m_bidirectionalY = 1;
    std::atomic<LONG> m_speed{100};
    LONG m_speedMin = 100;
    LONG m_speedMax = 1000;
    LONG m_phaseX = 0;
    LONG m_phaseMin = 0;
    LONG m_phaseMax = 2048;
    LONG m_phaseY = 0;
    LONG m_channels = 0;
    double m_internalMagnification = 0.6;
    LONG m_photoDiodeCounter = 0;
    std::atomic<BYTE> m_triggerInState{0};
    std::atomic<BYTE> m_triggerOutMask{0};
    std::atomic<BYTE> m_triggerInMask{0};
    std::atomic<bool> m_fcsTriggerHeld{false};
    std::atomic<LONG> m_fcsTriggerReads{0};
    LONG m_systemType = -1;
    LONG m_realtimePeriod = 0;
    bool m_realtimeSupported = false;
    bool m_autoMode = true;
    bool m_largeStorage = false;
    bool m_extendedStorage = false;

    CTriggerInputPoller m_triggerPoller;

    static std::atomic<LONG> s_formatX;
    static std::atomic<LONG> s_formatY;
};
