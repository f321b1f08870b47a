#pragma once
// The first generation of the Korvath and Gorvan4 scan-head controllers, built once for both: start-up
// (versions, the speed table the electronics report, storage, first format), the scan commands, the
// data-rate limits of the electronics' storage and link, the trigger lines, the stand mode, the AOTF
// X-blanking window, the motor calibration points, flash and calibration file, and the event thread
// ("KorvathEvent", "Gorvan4Event"), which waits for the electronics' events and polls the trigger input.

#include "drivers/scanhead/DrvLineHeadController.h"
#include "drivers/scanhead/Hadrel2CalibrationPoints.h"
#include "drivers/scanhead/Hadrel2Clock.h"
#include "drivers/scanhead/Hadrel2Flash.h"
#include "drivers/scanhead/core/CalibrationExport.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// What tells the two first generations apart beyond their bases.
struct SLineHeadV1Generation {
    const wchar_t* unit;
    const wchar_t* deviceName;
    const char* eventThreadName;
    // The generation in the calibration file's first line.
    const wchar_t* title;
    bool gorvan4;
};

template <class Base, class AutomationV1>
class TLineHeadControllerV1 : public CLineHeadControllerDispatch<Base, AutomationV1>,
                              public ICalibrationExport {
public:
    // The pause between two event waits that returned at once, so that the thread never spins.
    static constexpr std::chrono::milliseconds kIdlePause{100};

    ~TLineHeadControllerV1() override;

    // The waits for the motors sleep through this clock; the steady clock unless a test gives another.
    void SetClock(IHadrel2Clock& clock) { m_pClock = &clock; }

    // Device.
    // Nothing when initialised already; a failure disconnects again, sets the error flag and is thrown on.
    void Initialize() override;
    // Wakes and joins the event thread, then releases the transport.
    void DeInitialize() override;
    void OnLinkChanged() override { this->SetName(m_v1.deviceName); }
    CString GetRevision() const override { return L"Version 0"; }
    void TriggerInputLoop() override;
    // Version 0, then the base's record; any other version fails with 0x2000200A.
    void Serialize(CArchive& archive) override;

    // IDrvScanCtrlDevice.
    void StartScan() override;
    // Sent only when changed; under line multiplexing nothing is sent and the last mask is forgotten.
    void SetChannels(LONG channels) override;
    // Sent only when changed.
    void SetFormat(LONG pixelsPerLine, LONG lines) override;
    LONG GetFormat(LONG& pixelsPerLine, LONG& lines) override;
    void GetPossibleFormats(CScanFormatList& list, LONG frequency, LONG channels, LONG bitsPerSample,
                            LONG direction) override;
    LONG GetStandardFormats(CScanFormatList& list) override;
    // Clamped to what the storage holds, and to 1 .. 32000.
    LONG LimitLinesPerTransfer(LONG pixelsPerLine, LONG& lines, LONG bitsPerSample, LONG channels) override;
    LONG GetLineFactor() override { return 1; }
    LONG GetYLength() override;
    bool HasFormatList() override { return m_v1.gorvan4; }
    bool IsLineCountEditable() override { return m_v1.gorvan4; }
    bool IsPixelCountEditable() override { return m_v1.gorvan4; }
    LONG GetFormatStep() override { return m_v1.gorvan4 ? 8 : 0; }
    bool HasSpeedList() override { return m_v1.gorvan4 && m_xGalvoType != 6; }
    void SetScanDirection(LONG direction) override;
    LONG GetScanDirection() override { return this->m_directionX; }
    // Whether the link carries the data rate of the format at the frequency.
    bool IsBidirectionalPossible(LONG bitsPerSample, LONG channels, LONG pixelsPerLine,
                                 LONG frequency) override;
    // The check above with the current width and frequency; takes (bits, channels).
    bool IsFormatPossible(LONG bitsPerSample, LONG channels) override;
    void PresetScanDirection(LONG /*direction*/) override {}
    void SetScanDirectionY(LONG direction) override;
    LONG GetScanDirectionY() override { return this->m_directionY; }
    bool UsesPhaseY() override { return !m_v1.gorvan4; }
    LONG GetFirstSpeedIndex() override { return 0; }
    LONG GetLastSpeedIndex() override { return 0; }
    // The frequency in Hz, stored once sent.
    void SetSpeed(LONG frequency) override;
    // The speeds of the table that the format fits.
    void GetPossibleFormatsForSize(CDiscreteSpeedArray& speeds, LONG pixelsPerLine, LONG lines, LONG channels,
                                   LONG bitsPerSample, LONG direction) override;
    void GetDiscreteSpeeds(CDiscreteSpeedArray& speeds) override { speeds = this->m_speeds; }
    void SetPhase(LONG phase) override;
    LONG GetPhase() override;
    void SetPhaseY(LONG phase) override;
    LONG GetPhaseY() override;
    void GetAxisFormatLimits(LONG /*frequency*/, LONG& /*a*/, LONG& /*b*/) override {}
    bool IsAxisFormatLimited() override { return false; }
    // These electronics keep no phase table: nothing is stored, which the answer says.
    bool LoadPhaseTable(CPhaseArray* /*table*/) override { return false; }
    void SetPhaseTable(CPhaseArray* /*table*/) override {}
    void SetPhaseCorrectionMode(bool /*on*/) override {}
    bool SaveControllerFlash() override { return FlashSave(); }
    LONG GetMaxActuatorGain(CScanActuator* actuator, LONG frequency) override;
    // The most frames the storage and the link allow to average; 0 for a format or frequency of 0.
    LONG GetMaxChannels(LONG pixelsPerLine, LONG lines, LONG frequency, LONG bitsPerSample,
                        LONG direction) override;
    LONG GetMaxChannelsNow(LONG bitsPerSample, LONG direction) override;
    bool HasLineTrigger() override { return true; }
    // On: the poll period in ms, and the event thread polls.
    void ArmTrigger(bool on, LONG period) override;
    bool IsTriggerArmed() override { return m_polling; }
    LONG GetTriggerInput(LONG qualifier) override;
    void GetInputTriggerQualifiers(CTriggerQualifierList& list) override;
    // The trigger-input mask, kept in the driver: sets or clears the input's bit and answers it.
    LONG SetOutputTrigger(LONG qualifier, bool on) override;
    void GetOutputTriggerQualifiers(CTriggerQualifierList& list) override;
    void SetAotfTriggerOut(LONG qualifier, bool on, bool send) override;
    void SetAotfTriggerMask(LONG /*mask*/) override {}
    bool HasTriggerFirst() override { return m_v1.gorvan4; }
    void SetTriggerFirst(LONG first, LONG count) override;
    LONG ReadFcsTrigger() override;
    bool HasRealtimePeriod() override { return false; }
    LONG GetRealtimePeriodMin() override { return 0; }
    LONG GetRealtimePeriodLow() override { return 0; }
    LONG GetMaxRealtimePeriod() override { return 0; }
    void SetRealtimePeriod(LONG /*period*/) override {}
    LONG GetRealtimePeriod() override { return 0; }
    void SendRealtimePeriod() override {}
    double RealtimePeriodToSeconds(LONG /*period*/) override { return 0.0; }
    LONG SecondsToRealtimePeriod(double /*seconds*/) override { return 0; }
    void SetStandMode() override;
    void SetAutoMode(LONG mode) override;
    bool HasAutoMode() override { return true; }
    bool IsInterlockActive() override { return false; }
    void EnableBeamParking() override {}
    double GetChaserLeadPercent() override { return m_v1.gorvan4 ? 4.0 : 0.0; }

    // The command channel.
    void SetLinearCalPoint(LONG device, LONG index, LONG position, double value) override;
    void GetLinearCalPoint(LONG device, LONG index, LONG& position, double& value) override;
    void SetSpectralCalPoint(LONG device, LONG index, LONG first, LONG second, LONG third) override;
    void GetSpectralCalPoint(LONG device, LONG index, LONG& first, LONG& second, LONG& third) override;
    void SetDiscreteCalPoint(LONG device, LONG index, LONG position) override;
    void GetDiscreteCalPoint(LONG device, LONG index, LONG& position) override;
    void SetLineMux(bool on) override { m_lineMux = on; }
    void SetLineMuxCount(LONG count) override { m_lineMuxCount = count; }
    bool FlashSave() override;
    bool Burn0() override;
    bool Burn2() override;
    // These generations exchange no beam-splitter tables with the electronics.
    void WriteBeamSplitterCalibration() override {}
    void ReadBeamSplitterCalibration() override {}
    LONG ImportCalibration(const CString& path, CString* log) override;
    void ExportCalibration(std::ostream& file, CString* summary, const CString& buildNumber) override;
    bool GetAotfTimingBlock(SAotfTimingBlock* block) override;
    LONG SetAotfChannelWords(const int16_t* /*words*/, LONG count, LONG /*channel*/) override {
        return count;
    }
    void ApplyAotfXWindow() override;
    void SetAotfMarginsOff(bool off) override { m_marginsOff = off; }
    void WaitWhileMotorsBusy() override;
    void SetXGalvoType(LONG type) override;
    LONG GetXGalvoType() override { return m_v1.gorvan4 ? m_xGalvoType : 0; }
    double GetFieldScale(LONG corrected) override;
    LONG GetClock() override;

    // ICalibrationExport: the calibration file, the header as its build number.
    void ExportCalibration(std::ostream& file, const CString& header) override {
        ExportCalibration(file, nullptr, header);
    }

    // Automation.
    HRESULT get_FPGA0_Version(LONG* value) override { return this->GetAutomationValue(value, LONG(0)); }
    HRESULT get_FPGA1_Version(LONG* value) override { return this->GetAutomationValue(value, LONG(0)); }
    HRESULT get_FPGA2_Version(LONG* value) override { return this->GetAutomationValue(value, LONG(0)); }
    HRESULT get_Sequencer_State(LONG* value) override {
        return this->GetAutomationValue(value, m_sequencerState);
    }
    HRESULT put_Sequencer_State(LONG value) override;
    // A command text with control characters is refused with E_INVALIDARG: it would split the line.
    HRESULT AssignSequencerLine(LONG line, BSTR cmd, LONG par1, LONG par2, LONG par3) override;
    HRESULT AssignSequencerRamp(LONG chan, LONG x1, LONG x2, LONG y1, LONG y2) override;

protected:
    explicit TLineHeadControllerV1(const SLineHeadV1Generation& v1);

    // The command line through the checked channel, its reply read as "%d".
    CString Send(const CString& command) const { return this->Command().Send(command); }
    LONG SendForLong(const CString& command, LONG fallback) const {
        return this->Command().SendForLong(command, fallback);
    }
    // The speed table from the electronics' frequencies, classes 1 to 5 given to the first entry within
    // 50 Hz of their default frequency; false, with the table unchanged, when they report none.
    bool RebuildSpeedTable();
    // The resonant class (4) when the table has it, else the high resonant one (5), else 0.
    LONG ResonantClass() const;
    // Keeps the import's blocks; Korvath reads them without sending.
    virtual bool StoreImportedBlock(uint16_t identity, LONG dataWords, uint16_t version,
                                    std::span<const CFlashEntry> words);

    const SLineHeadV1Generation& m_v1;
    CHadrel2Flash m_flash{this->m_channel};
    CHadrel2CalibrationPoints m_points{this->m_channel};
    LONG m_clock = 0;
    LONG m_clock1 = 0;
    LONG m_xGalvoType = 0;

private:
    void StartUp();
    void Wake();
    void StopEventThread();
    int64_t RateLimit() const { return m_v1.gorvan4 ? 50000000 : 40000000; }
    // The Gorvan4 clocks' bound on the channels of a width at a frequency; 0 for a product of 0.
    int64_t ClockBound(int64_t pixelsPerLine, int64_t frequency) const;

    CHadrel2SteadyClock m_steadyClock;
    IHadrel2Clock* m_pClock = &m_steadyClock;
    LONG m_lastChannels = 0;
    bool m_lineMux = false;
    LONG m_lineMuxCount = 0;
    LONG m_formatX = -1;
    LONG m_formatY = -1;
    LONG m_storage = 0;
    SAotfTimingBlock m_timing;
    bool m_marginsOff = false;
    BYTE m_triggerOutMask = 0;
    BYTE m_triggerInMask = 0;
    LONG m_sequencerState = 0;

    // The event thread's hand-over: the flags change before the lock is taken for the wake.
    std::atomic<BYTE> m_triggerInState{0};
    std::atomic<LONG> m_pollPeriod{100};
    std::atomic<bool> m_polling{false};
    std::atomic<bool> m_monitorRunning{true};
    std::mutex m_wakeLock;
    std::condition_variable m_wakeEvent;
    std::thread m_eventThread;
};
