#pragma once
// The generation-2 Hadrel2 scan-head controller: a micro-controller with three FPGA boards behind a SCSI
// transport. It brings the controller up (versions, storage, clock, first format), polls the AOTF
// trigger input on its idle thread "Hadrel2TrigIn", drives the scan through the controller's commands
// and keeps the calibration in the controller's flash (X blanking, phase table, crystal tables, motor
// calibration points, the calibration file).

#include "drivers/scanhead/DrvHadrel2Controller.h"
#include "drivers/scanhead/Hadrel2CalibrationPoints.h"
#include "drivers/scanhead/Hadrel2Capacity.h"
#include "drivers/scanhead/Hadrel2Clock.h"
#include "drivers/scanhead/Hadrel2Flash.h"
#include "drivers/scanhead/core/CalibrationExport.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class IDrvWelvarCalibration;

class CDrvHadrel2ControllerV2
    : public CHadrel2ControllerDispatch<CDrvHadrel2Controller, IDrvHadrel2ControllerV2>,
      public ICalibrationExport {
    DECLARE_SERIAL(CDrvHadrel2ControllerV2)
public:
    static constexpr int64_t kDefaultStorage = 12582912;

    CDrvHadrel2ControllerV2();
    ~CDrvHadrel2ControllerV2() override;

    // The waits for the motors sleep through this clock; the steady clock unless a test gives another.
    void SetClock(IHadrel2Clock& clock) { m_pClock = &clock; }
    // The micro-controller's and the three boards' versions ("VERSION 0" to "VERSION 3").
    virtual void ReadVersions(LONG& controller, LONG& fpga0, LONG& fpga1, LONG& fpga2);
    static LONG GetInstanceCount() { return s_instances; }

    // Device.
    // Nothing when initialised already; a failure disconnects again, sets the error flag and is thrown on.
    void Initialize() override;
    // Wakes and joins the trigger-input thread, then releases the transport.
    void DeInitialize() override;
    void OnLinkChanged() override;
    CString GetRevision() const override;
    void TriggerInputLoop() override;
    // Version 2; reads 1 (the base record only) and 0 with the older layouts 0 to 2.
    void Serialize(CArchive& archive) override;

    // IDrvScanCtrlDevice.
    void StartScan() override;
    // Sent only when changed; while the channel-command lock is set nothing is sent and the cache is
    // forgotten.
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
    bool IsLineCountEditable() override { return true; }
    bool IsPixelCountEditable() override { return false; }
    LONG GetFormatStep() override { return 0; }
    bool HasSpeedList() override { return false; }
    void SetScanDirection(LONG direction) override;
    LONG GetScanDirection() override { return m_directionX; }
    bool IsBidirectionalPossible(LONG bitsPerSample, LONG channels, LONG pixelsPerLine, LONG speed) override;
    // The check above with the cached width and the current speed; takes (bits, channels).
    bool IsFormatPossible(LONG bitsPerSample, LONG channels) override;
    void PresetScanDirection(LONG /*direction*/) override {}
    void SetScanDirectionY(LONG direction) override;
    LONG GetScanDirectionY() override { return m_directionY; }
    bool UsesPhaseY() override { return m_scanHeadKind == 5; }
    LONG GetFirstSpeedIndex() override { return 0; }
    LONG GetLastSpeedIndex() override { return 0; }
    void SetSpeed(LONG speed) override;
    // The speeds of the list that the format fits.
    void GetPossibleFormatsForSize(CDiscreteSpeedArray& speeds, LONG pixelsPerLine, LONG lines, LONG channels,
                                   LONG bitsPerSample, LONG direction) override;
    void GetDiscreteSpeeds(CDiscreteSpeedArray& speeds) override { speeds = m_speeds; }
    void SetPhase(LONG phase) override;
    LONG GetPhase() override;
    void SetPhaseY(LONG phase) override;
    LONG GetPhaseY() override;
    // Scan-head kind 2 only.
    void GetAxisFormatLimits(LONG speed, LONG& width, LONG& height) override;
    bool IsAxisFormatLimited() override { return m_scanHeadKind == 5; }
    // Saves the table to the flash; false for a table that does not fit its block.
    bool LoadPhaseTable(CPhaseArray* table) override;
    // Loads the table from the flash and hands it to the controller.
    void SetPhaseTable(CPhaseArray* table) override;
    void SetPhaseCorrectionMode(bool on) override;
    bool SaveControllerFlash() override { return SaveToFlash(); }
    LONG GetMaxActuatorGain(CScanActuator* actuator, LONG speed) override;
    LONG GetMaxChannels(LONG pixelsPerLine, LONG lines, LONG speed, LONG bitsPerSample,
                        LONG direction) override;
    LONG GetMaxChannelsNow(LONG bitsPerSample, LONG direction) override;
    bool HasLineTrigger() override { return true; }
    // On: the poll period in ms, and the trigger-input thread wakes.
    void ArmTrigger(bool on, LONG period) override;
    bool IsTriggerArmed() override { return m_polling; }
    LONG GetTriggerInput(LONG qualifier) override;
    void GetInputTriggerQualifiers(CTriggerQualifierList& list) override;
    // The trigger-input mask: sets or clears the input's bit and answers it.
    LONG SetOutputTrigger(LONG qualifier, bool on) override;
    void GetOutputTriggerQualifiers(CTriggerQualifierList& list) override;
    void SetAotfTriggerOut(LONG qualifier, bool on, bool send) override;
    void SetAotfTriggerMask(LONG qualifier) override;
    bool HasTriggerFirst() override { return m_storage >= kLargeStorageB; }
    void SetTriggerFirst(LONG first, LONG count) override;
    LONG ReadFcsTrigger() override;
    bool HasRealtimePeriod() override { return m_storage >= kLargeStorageB; }
    LONG GetRealtimePeriodMin() override { return 1; }
    // The shortest period at the current speed: a frame's line periods in realtime ticks.
    LONG GetRealtimePeriodLow() override;
    LONG GetMaxRealtimePeriod() override { return 65535; }
    void SetRealtimePeriod(LONG period) override;
    LONG GetRealtimePeriod() override { return m_realtimePeriod; }
    // Clears the period on the controller.
    void SendRealtimePeriod() override;
    double RealtimePeriodToSeconds(LONG period) override { return period * m_realtimeTick; }
    LONG SecondsToRealtimePeriod(double seconds) override;
    void SetStandMode() override;
    void SetAutoMode(LONG mode) override;
    bool HasAutoMode() override { return m_storage > kDefaultStorage; }
    // The storage that lets the controller time a series itself, and the one its minimize mode needs.
    bool IsLargeStorageB() override { return m_storage >= kLargeStorageB; }
    bool IsExtendedStorage() override { return m_storage > kDefaultStorage; }
    // True when the controller reports the interlock closed (0).
    bool IsInterlockActive() override;
    void EnableBeamParking() override;
    double GetChaserLeadPercent() override { return 0.0; }

    // IDrvHadrel2CtrlV1.
    void SetCalibPointLinear(LONG device, LONG point, LONG position, double value) override;
    void GetCalibPointLinear(LONG device, LONG point, LONG& position, double& value) override;
    void SetCalibPointSP(LONG device, LONG point, LONG a, LONG b, LONG c) override;
    void GetCalibPointSP(LONG device, LONG point, LONG& a, LONG& b, LONG& c) override;
    void SetCalibPointSlot(LONG device, LONG point, LONG value) override;
    void GetCalibPointSlot(LONG device, LONG point, LONG& value) override;
    void SetChannelCommandLock(bool locked) override { m_channelLock = locked; }
    void SetAuxiliaryWord(LONG word) override { m_auxiliaryWord = word; }
    bool SaveToFlash() override;
    bool Burn0() override;
    bool Burn2() override;
    // Every crystal controller of the tree: its table as the flash block of its crystal, and back.
    void SaveAotfCrystalCalibration() override;
    void LoadAotfCrystalCalibration() override;
    LONG ImportFlashData(const CString& path, CString& log) override;
    void ExportFlashData(std::ostream& file, CString* copy, const CString& buildNumber) override;
    bool GetXBlanking(LONG words[7], LONG& speed) override;
    void WriteXBlanking(const LONG* words, LONG count, LONG speed) override;
    void SendAotfBlanking() override;
    void SetBlankingShiftOff(bool off) override { m_blankingShiftOff = off; }
    void WaitMotorsIdle() override;
    // A new kind sets its phase range; then one-way scanning, the speed list again and its default speed.
    void SetScanHeadKind(LONG kind) override;
    LONG GetScanHeadKind() override { return m_scanHeadKind; }
    double GetPixelAspect(bool corrected) override;
    LONG GetClock() override { return m_clock; }

    // ICalibrationExport: the calibration file, the header as its build number.
    void ExportCalibration(std::ostream& file, const CString& header) override;

    // IDrvHadrel2ControllerV2.
    HRESULT get_FPGA0_Version(LONG* value) override;
    HRESULT get_FPGA1_Version(LONG* value) override;
    HRESULT get_FPGA2_Version(LONG* value) override;
    HRESULT get_Sequencer_State(LONG* value) override;
    HRESULT put_Sequencer_State(LONG value) override;
    // A command text with control characters is refused with E_INVALIDARG: it would split the line.
    HRESULT AssignSequencerLine(LONG line, BSTR cmd, LONG par1, LONG par2, LONG par3) override;
    HRESULT AssignSequencerRamp(LONG chan, LONG x1, LONG x2, LONG y1, LONG y2) override;
    HRESULT InvokeSaveAotfCrystalCalibration() override;

private:
    static constexpr int64_t kLargeStorageB = 67108864;

    CHadrel2Capacity Capacity() const { return CHadrel2Capacity(m_storage, m_clock); }
    // The beam splitter's crystal controllers of the tree.
    std::vector<IDrvWelvarCalibration*> CrystalControllers() const;
    void StartUp();
    void CheckInitReply(LONG reply);
    void CheckVersions();
    // Reads the blanking words of the current speed unless they are the current ones.
    void RefreshXBlanking();
    void WakeTriggerThread();
    void StopTriggerThread();

    CHadrel2Flash m_flash{m_channel};
    CHadrel2CalibrationPoints m_points{m_channel};
    CHadrel2SteadyClock m_steadyClock;
    IHadrel2Clock* m_pClock = &m_steadyClock;

    LONG m_formatX = -1;
    LONG m_formatY = -1;
    LONG m_channels = 0;
    LONG m_auxiliaryWord = 0;
    bool m_channelLock = false;
    LONG m_controllerVersion = -1;
    std::array<LONG, 3> m_fpgaVersions = {-1, -1, -1};
    int64_t m_storage = kDefaultStorage;
    std::array<LONG, 7> m_xBlanking{};
    LONG m_blankingSpeed = -1;
    bool m_blankingShiftOff = false;
    std::atomic<BYTE> m_triggerInState{0};
    BYTE m_triggerOutMask = 0;
    BYTE m_triggerInMask = 0;
    LONG m_sequencerState = 0;
    LONG m_scanHeadKind = 4;
    LONG m_realtimePeriod = 0;
    double m_realtimeTick = 0.0;

    // The trigger-input thread's hand-over: it waits for polling to be switched on or for its end,
    // whichever comes first; the flags change before the lock is taken for the wake.
    std::atomic<LONG> m_pollPeriod{100};
    std::atomic<bool> m_polling{false};
    std::atomic<bool> m_threadRunning{true};
    std::mutex m_wakeLock;
    std::condition_variable m_wakeEvent;
    std::thread m_triggerThread;

    static std::atomic<LONG> s_instances;
};
