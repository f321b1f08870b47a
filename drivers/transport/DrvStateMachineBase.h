#pragma once
// The state-machine scan-electronics board: a scan controller that generates the scanner waveforms,
// gates the detector channels, switches shutters and trigger lines, drives galvanometer and detector
// DACs and steps up to 32 motors, all through a register protocol on a linked digital I/O port
// (IDrvPIODevice). It is the scan controller of its instrument, the carrier of the CDrvSM sub-devices
// (which act only through its register services) and a device of the hardware tree.
//
// Every register sequence runs under the board lock, which is recursive and lives with the object;
// every service that touches a register needs an initialised board (0x20002009). The named mutex
// "StateMachineMutex" is held from Initialize to DeInitialize. The thread "SMTrigIn" samples the
// trigger inputs while the board is initialised.

#include "automation/core/TransportInterfaces.h"
#include "devices/framework/DeviceMoniker.h"
#include "devices/framework/PhysicalDevice.h"
#include "devices/logical/DrvScanCtrlDevice.h"
#include "drivers/scanhead/core/StateMachineSteppers.h"
#include "drivers/transport/StateMachineBus.h"
#include "drivers/transport/StateMachineWaveforms.h"
#include "drivers/transport/TriggerInputPoller.h"
#include "drivers/transport/core/PIODevice.h"
#include "drivers/transport/core/XBlankingTable.h"
#include "platform/ipc/NamedMutex.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class CDrvStateMachineBase : public CDeviceDispatch<CPhysicalDevice, IDrvStateMachineBase>,
                             public IDrvScanCtrlDevice,
                             public IDrvXBlankingTable,
                             public IStateMachineSteppers {
    DECLARE_SERIAL(CDrvStateMachineBase)
public:
    // The classes a sub-device may be linked to: the board and its two generations.
    static constexpr std::array<const wchar_t*, 3> kBoardClassNames = {
        L"CDrvStateMachineBase", L"CDrvStateMachineV1", L"CDrvStateMachineV2"};
    static constexpr int kMotors = 32;
    static constexpr int kGalvoChannels = 3;
    // The lowest line frequency whose line table fits the frame buffer.
    static constexpr LONG kLowestLineFrequency = 64;

    struct CSpeedTableDescription {
        LONG frequency;
        const wchar_t* name;
        LONG code;
    };
    struct CXBlankingDescription {
        LONG frequency = 0;
        std::array<LONG, 4> positions{};
        bool operator==(const CXBlankingDescription&) const = default;
    };
    using CXBlankingTable = std::array<CXBlankingDescription, 3>;

    CDrvStateMachineBase();
    ~CDrvStateMachineBase() override;

    // ---- device ----
    CString GetDescription() const override { return L"Scan Head"; }
    void Serialize(CArchive& archive) override;
    void OnDeviceRemoved(CDevice* device) override;
    // The device's flag, a resolving port and the port's own IsInitialized.
    bool IsInitialized() const override;
    void DeInitialize() override;
    void Initialize() override;
    void SetContainer(CDeviceContainer* container) override;
    // CPhysicalDevice's check, then 0x20002009 when the port link does not resolve.
    void CheckInitialized(bool noCheck) const override;

    // The linked port device; null when the link does not resolve.
    CPhysicalDevice* GetPort() const { return m_port.GetObject(); }
    void SetPort(CPhysicalDevice* port);
    // "unknown" before a board answered, else "Revision %02d".
    CString GetRevisionText() const;
    LONG GetRevision() const { return m_revision; }
    LONG GetLockTimeout() const { return m_lockTimeout; }
    void SetLockTimeout(LONG milliseconds) { m_lockTimeout = milliseconds; }
    void SetSpeedDevRange(LONG min, LONG max);
    void SetInternalMagnification(double value) { m_internalMagnification = value; }

    // ---- board slots ----
    virtual LONG GetChannelMask() const { return m_channelMask; }
    virtual bool HasExtendedFormats() const { return false; }
    virtual bool IsValidSpeedIndex(LONG index) const { return index >= 0 && index <= 2; }
    virtual bool IsValidSpeed(LONG frequency) const {
        return frequency >= m_speedDevMin && frequency <= m_speedDevMax;
    }
    // The frame table for n lines into the frame buffer; its length in words.
    virtual size_t BuildFrameWaveform(LONG lines, LONG flyback, LONG a, LONG b);

    // ---- blanking table ----
    // The entry of that frequency takes the positions; false when no entry has it. The positions in
    // use change at the next SetSpeed.
    bool SetBlankingEntry(LONG frequency, LONG p1, LONG p2, LONG p3, LONG p4);
    bool SetXBlanking(LONG speed, LONG on1, LONG off1, LONG on2, LONG off2) override {
        return SetBlankingEntry(speed, on1, off1, on2, off2);
    }
    // The board's own table (copy false), or a copy the caller owns; null when the first entry's
    // frequency is 0.
    const CXBlankingTable* GetBlankingTable() const;
    std::unique_ptr<CXBlankingTable> CopyBlankingTable() const;
    // The positions the line table uses now (p0..p3).
    const std::array<LONG, 4>& GetBlankingPositions() const { return m_blankingPositions; }

    // ---- register services for the sub-devices ----
    void SetShutterLineA(LONG line, bool on);
    void SetShutterLineB(LONG line, bool on);
    void SetPmtHighVoltage(LONG channel, LONG value);
    void SetPmtOffset(LONG channel, LONG value);
    void SetPinhole(LONG value);
    LONG GetPinhole() const { return m_pinhole; }
    void SetAotfIntensity(LONG channel, LONG value);
    void SetAotfBlankingA(bool on);
    void SetAotfBlankingB(bool on);
    bool GetAotfBlankingA() const { return m_aotfBlankingA; }
    bool GetAotfBlankingB() const { return m_aotfBlankingB; }
    void EnableGalvo(LONG channel);
    void DisableGalvo(LONG channel);
    bool IsGalvoEnabled(LONG channel) const;
    void SetGalvoGain(LONG channel, LONG value);
    LONG GetGalvoGain(LONG channel) const;
    void SetGalvoOffset(LONG channel, LONG value);
    LONG GetGalvoOffset(LONG channel) const;
    void SetupMotor(LONG motor, LONG stepDelayMs, LONG settleDelayMs, LONG stepsPerRevolution);
    void SetMotorCalibration(LONG motor, LONG zeroPosition, LONG unitsPerRevolution);
    void MoveMotorToValue(LONG motor, LONG value);
    // The shorter way round a circular axis, in steps.
    void MoveMotorTo(LONG motor, LONG target);
    // The lowest motor of the mask that never found its reference; -1 when all did.
    LONG ReferenceSearch(LONG mask, LONG rounds);
    // Motor 0 first, then the others; the first motor that found no reference, or -1.
    LONG ReferenceAllMotors();
    void InitSteppers() override { ReferenceAllMotors(); }

    // ---- IDrvScanCtrlDevice ----
    void StartScan() override;
    void StopScan() override;
    void TriggerScan() override;
    void SetScanCount(LONG) override {}
    double GetTimerPeriod() override { return 0.0; }
    void StartTimer(LONG, LONG) override {}
    void StopTimer() override {}
    void CheckImageDataLost() override {}
    bool SupportsTimerScan() override { return false; }
    void SetChannels(LONG channelMask) override;
    // Nothing when the format is the current one; else reloads the frame waveform and re-arms.
    void SetFormat(LONG pixelsPerLine, LONG lines) override;
    LONG GetFormat(LONG& pixelsPerLine, LONG& lines) override;
    void GetPossibleFormats(CScanFormatList& list, LONG speed, LONG channels, LONG, LONG) override;
    LONG GetStandardFormats(CScanFormatList& list) override;
    LONG LimitLinesPerTransfer(LONG limit, LONG& lines, LONG, LONG) override;
    LONG GetLineFactor() override;
    LONG GetYLength() override;
    bool HasFormatList() override { return false; }
    bool IsLineCountEditable() override { return false; }
    bool IsPixelCountEditable() override { return false; }
    LONG GetFormatStep() override { return 0; }
    bool HasSpeedList() override { return false; }
    // Stores the mode (1 unidirectional, 2 bidirectional) and reloads the line waveform.
    void SetScanDirection(LONG mode) override;
    LONG GetScanDirection() override { return m_scanDirectionMode; }
    bool IsBidirectionalPossible(LONG, LONG, LONG, LONG) override { return true; }
    bool IsFormatPossible(LONG, LONG) override { return true; }
    void PresetScanDirection(LONG) override {}
    void SetScanDirectionY(LONG) override {}
    LONG GetScanDirectionY() override { return 1; }
    bool UsesPhaseY() override { return false; }
    double GetSpeedValueMin() override { return m_speedDevMin; }
    double GetSpeedValueMax() override { return m_speedDevMax; }
    CString GetSpeedUnit() override { return L"Hz"; }
    LONG GetFirstSpeedIndex() override { return 0; }
    LONG GetLastSpeedIndex() override { return 2; }
    LONG GetSpeedCodeMin() override { return m_speedDevMin; }
    LONG GetSpeedCodeMax() override { return m_speedDevMax; }
    LONG GetSpeed() override { return m_speed; }
    // Nothing for 0 or less; 0x20009001 outside the limits or below 64 lines per second.
    void SetSpeed(LONG frequency) override;
    CString GetSpeedName(LONG index) override;
    LONG GetSpeedScanSpeedCode(LONG index) override;
    LONG GetSpeedId(LONG index) override;
    double GetSpeedValueAt(LONG index) override { return double(GetSpeedId(index)); }
    void GetPossibleFormatsForSize(CDiscreteSpeedArray& speeds, LONG pixelsPerLine, LONG lines, LONG channels,
                                   LONG, LONG) override;
    void GetDiscreteSpeeds(CDiscreteSpeedArray& speeds) override;
    void SetPhase(LONG phase) override;
    LONG GetPhase() override { return m_phase; }
    void SetPhaseY(LONG) override {}
    LONG GetPhaseY() override { return 0; }
    LONG GetPhaseDevMin() override { return m_phaseDevMin; }
    LONG GetPhaseDevMax() override { return m_phaseDevMax; }
    LONG GetPhaseYDevMin() override { return 0; }
    LONG GetPhaseYDevMax() override { return 4095; }
    void SetPhaseDevRange(LONG min, LONG max) override;
    void SetPhaseYDevRange(LONG, LONG) override {}
    void GetAxisFormatLimits(LONG, LONG&, LONG&) override {}
    bool IsAxisFormatLimited() override { return false; }
    bool LoadPhaseTable(CPhaseArray*) override { return false; }
    void SetPhaseTable(CPhaseArray*) override {}
    void SetPhaseCorrectionMode(bool) override {}
    bool SaveControllerFlash() override { return false; }
    LONG GetMaxActuatorGain(CScanActuator* actuator, LONG speed) override;
    LONG GetMaxChannels(LONG pixelsPerLine, LONG lines, LONG speed, LONG, LONG) override;
    LONG GetMaxChannelsNow(LONG bitsPerSample, LONG accumulation) override;
    LONG GetStatusCode() override { return -15; }
    double GetInternalMagnification() override { return m_internalMagnification; }
    bool HasLineTrigger() override { return true; }
    // On: the poll period and polling; off: polling stops.
    void ArmTrigger(bool on, LONG periodMs) override;
    bool IsTriggerArmed() override { return m_triggerPoller.IsArmed(); }
    // 1 or 0 for the inputs 0 to 3, -1 for any other.
    LONG GetTriggerInput(LONG input) override;
    void GetInputTriggerQualifiers(CTriggerQualifierList& list) override;
    // Remembers the input's enable bit; answers the bit.
    LONG SetOutputTrigger(LONG input, bool on) override;
    void GetOutputTriggerQualifiers(CTriggerQualifierList& list) override;
    void SetAotfTriggerOut(LONG output, bool on, bool apply) override;
    void SetAotfTriggerMask(LONG) override {}
    bool HasTriggerFirst() override { return false; }
    void SetTriggerFirst(LONG, LONG) override {}
    LONG ReadFcsTrigger() override { return 0; }
    bool HasRealtimePeriod() override { return false; }
    LONG GetRealtimePeriodMin() override { return 0; }
    LONG GetRealtimePeriodLow() override { return 0; }
    LONG GetMaxRealtimePeriod() override { return 0; }
    void SetRealtimePeriod(LONG) override {}
    LONG GetRealtimePeriod() override { return 0; }
    void SendRealtimePeriod() override {}
    double RealtimePeriodToSeconds(LONG) override { return 0.0; }
    LONG SecondsToRealtimePeriod(double) override { return 0; }
    void SetStandMode() override {}
    // 1 with a spectrophotometer in the scan control unit, else 3.
    LONG GetSystemType() override;
    void SetAutoMode(LONG) override {}
    bool HasAutoMode() override { return false; }
    bool IsInterlockActive() override { return false; }
    void SetCalibrationMode(bool) override {}
    void EnableBeamParking() override {}
    double GetChaserLeadPercent() override { return 0.0; }

    // ---- IDrvStateMachineBase ----
    HRESULT get_PIOInterface(IDispatch** port) override;
    // A device of another tree, or one already deleted, empties the link.
    HRESULT put_PIOInterface(IDispatch* port) override;
    // Every digital I/O port of the tree.
    HRESULT get_PIOInterface_Choices(VARIANT* choices) override;
    HRESULT get_LockTimeout(LONG* value) override { return GetAutomationValue(value, m_lockTimeout); }
    HRESULT put_LockTimeout(LONG value) override { return PutAutomationValue(m_lockTimeout, value); }
    HRESULT get_LockTimeout_Unit(BSTR* unit) override { return GetAutomationText(unit, L"ms"); }
    HRESULT get_SpeedDevMin(LONG* value) override { return GetAutomationValue(value, m_speedDevMin); }
    HRESULT put_SpeedDevMin(LONG value) override { return PutAutomationValue(m_speedDevMin, value); }
    HRESULT get_SpeedDevMax(LONG* value) override { return GetAutomationValue(value, m_speedDevMax); }
    HRESULT put_SpeedDevMax(LONG value) override { return PutAutomationValue(m_speedDevMax, value); }
    HRESULT get_Revision(BSTR* revision) override { return GetAutomationText(revision, GetRevisionText()); }
    HRESULT get_PhaseDevMin(LONG* value) override { return GetAutomationValue(value, m_phaseDevMin); }
    HRESULT put_PhaseDevMin(LONG value) override { return PutAutomationValue(m_phaseDevMin, value); }
    HRESULT get_PhaseDevMax(LONG* value) override { return GetAutomationValue(value, m_phaseDevMax); }
    HRESULT put_PhaseDevMax(LONG value) override { return PutAutomationValue(m_phaseDevMax, value); }
    HRESULT get_InternalMagnification(double* value) override {
        return GetAutomationValue(value, m_internalMagnification);
    }
    HRESULT put_InternalMagnification(double value) override {
        return PutAutomationValue(m_internalMagnification, value);
    }

protected:
    // Runs a register sequence under the board lock on an initialised board.
    template <class Body> auto Locked(Body&& body) {
        CheckInitialized(false);
        std::lock_guard lock(m_boardLock);
        CStateMachineBus bus = Bus();
        return body(bus);
    }
    CStateMachineBus Bus() const;
    // The words of the frame buffer, for the generations' own frame tables.
    std::vector<WORD>& FrameBuffer() { return m_frameBuffer; }
    // The frame table of that generation into the frame buffer; its length in words.
    size_t BuildFrameTable(LONG lines, LONG flyback, statemachine::EFrameGates gates);

private:
    struct CGalvoChannel {
        LONG word = 0;
        LONG enable = 0;
        LONG offset = 0;
        LONG gain = 0;
    };
    struct CMotor {
        bool present = false;
        LONG stepDelayMs = 0;
        LONG settleDelayMs = 0;
        LONG stepsPerRevolution = 0;
        LONG position = 0;
        bool found = false;
        LONG searchDirection = 0;
        LONG zeroPosition = 0;
        LONG unitsPerRevolution = 0;
    };
    // A serial DAC field left as it is.
    static constexpr LONG kUnchanged = -1;

    IDrvPIODevice& Port() const;
    CLErrorPtr OutOfRange(int line, const wchar_t* what, LONG value, LONG min, LONG max) const;
    void CheckChannel(LONG channel, LONG count, const wchar_t* what, int line) const;
    void InitializeBoard();
    void PowerCycle(CStateMachineBus& bus);
    void LoadRegisterDefaults(CStateMachineBus& bus);
    void LoadGalvoDefaults(CStateMachineBus& bus);
    void WriteControlA(CStateMachineBus& bus);
    void WriteControlB(CStateMachineBus& bus);
    void WriteRegister14(CStateMachineBus& bus, LONG index, LONG value);
    void RunRegisters(CStateMachineBus& bus);
    void RouteChannels(CStateMachineBus& bus);
    // Waveforms.
    void LoadFrameWaveform(CStateMachineBus& bus, LONG lines, LONG flyback);
    void LoadLineWaveform(CStateMachineBus& bus, LONG frequency, bool bidirectional);
    void SetPixelClock(CStateMachineBus& bus, LONG length);
    void LoadSequencerProgram(CStateMachineBus& bus, LONG count);
    void WriteParkRamp(CStateMachineBus& bus, LONG from, LONG to);
    // Serial DAC.
    void TransferDacWord(CStateMachineBus& bus, LONG word);
    void UpdateChannelWord(CStateMachineBus& bus, LONG channel, LONG subDac, LONG value, LONG flag20,
                           LONG flag21, LONG flag22);
    void SendGain(CStateMachineBus& bus, LONG channel);
    void SetGalvoFlag(CStateMachineBus& bus, LONG flag, bool on);
    // Motors.
    void CheckMotor(LONG motor, int line) const;
    void TransferMotorCommand(CStateMachineBus& bus);
    void Step(LONG motor, LONG direction, bool withDelay);
    bool IsReferenceActive(LONG motor);
    void WaitMs(LONG milliseconds) const;
    // The trigger thread.
    void StartTriggerThread();
    void StopTriggerThread();
    void SampleTriggerInputs();
    bool IsSpeedAvailable(LONG x, LONG frequency, LONG channels) const;

    mutable CDeviceMoniker<CPhysicalDevice> m_port;
    std::recursive_mutex m_boardLock;
    std::unique_ptr<platform::NamedMutex> m_boardMutex;
    bool m_boardMutexHeld = false;
    LONG m_lockTimeout = 5000;
    LONG m_revision = 0;
    LONG m_scanDirectionMode = 1;
    LONG m_speed = 0;
    LONG m_speedDevMin = 0;
    LONG m_speedDevMax = 1000;
    LONG m_formatX = -1;
    LONG m_formatY = -1;
    LONG m_phase = 0;
    LONG m_phaseDevMin = 0;
    LONG m_phaseDevMax = 4095;
    LONG m_channelMask = 0;
    LONG m_pinhole = 0;
    double m_internalMagnification = 4.5;
    bool m_aotfBlankingA = false;
    bool m_aotfBlankingB = false;
    CXBlankingTable m_blankingTable{{{220, {}}, {400, {}}, {950, {}}}};
    std::array<WORD, 64> m_sequencer{};
    std::vector<WORD> m_frameBuffer;
    std::vector<WORD> m_gateA;
    std::vector<WORD> m_gateB;
    LONG m_controlA = 0;
    LONG m_controlB = 0;
    std::array<CGalvoChannel, kGalvoChannels> m_galvos{};
    std::array<CMotor, kMotors> m_motors{};
    BYTE m_motorCommand = 0;
    LONG m_speedRangeCode = 0;
    LONG m_loadedFrequency = 0;
    LONG m_loadedX = 0;
    LONG m_loadedY = 0;
    bool m_loadedBidirectional = false;
    std::array<LONG, 4> m_blankingPositions{};
    BYTE m_triggerOutputs = 0;
    std::atomic<BYTE> m_triggerInputs{3};
    BYTE m_triggerInputEnable = 0;

    // "SMTrigIn".
    CTriggerInputPoller m_triggerPoller;
};
