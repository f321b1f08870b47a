#pragma once
// What the frame-grabber board drivers share as scan data sources: the INI file they hand the board
// (RelativeConfigPath below the data folder, IniFile), the running average of the frames over the
// board's raw lines, the burst modes, the board memory of 4,194,304 bytes a frame must fit, and the
// state one driver class shares among its objects (the board opened once per process, an abort that
// any thread may ask for). The derived drivers open the board and run its frames.

#include "devices/logical/DrvScanDataSourceDevice.h"
#include "devices/logical/ScanDataDelivery.h"
#include "drivers/peripherals/DrvFrameGrabber.h"
#include "drivers/peripherals/FrameAccumulator.h"
#include "drivers/peripherals/StageClock.h"

#include <atomic>
#include <chrono>
#include <string>

class CDrvBoardGrabber : public CDrvFrameGrabber, public IDrvScanDataSourceDevice {
    DECLARE_DYNAMIC(CDrvBoardGrabber)
public:
    static constexpr LONG kMemorySize = 4194304;
    static constexpr LONG kDefaultDivTableNumber = 32;

    // One per driver class: the board is one per process.
    struct SClassState {
        bool boardOpen = false;
        bool deInitialized = false;
        bool openFailed = false;
        std::atomic<bool> abort{true};
    };

    // 3: keeps the buffer and prepares the average for its frame; a frame larger than the board memory,
    // or whose last line ends beyond it at the board's pitch, raises "Internal Error (LLASSERT)".
    void RegisterSink(CScanDataSourceBuffer* buffer) override;
    // 4: frees what 3 prepared and sets the abort.
    void UnregisterSink() override;
    // 6: sets the abort; a running frame ends at its next look.
    void StopAndWait() override { ClassState().abort = true; }
    // 7: a new average.
    void Start() override { m_accumulator.ResetSums(); }
    LONG GetStorageSize() override { return kMemorySize; }
    bool GetPixelFormats(std::vector<LONG>& formats) override;
    void SetPixelFormat(LONG /*bits*/) override {}
    void SetLinesPerBlock(LONG lines) override { SetUpdateLineThreshold(lines); }
    LONG GetLinesPerBlock() override { return GetUpdateLineThreshold(); }
    void SetBurstMode(LONG mode) override { m_burstMode = mode; }
    LONG GetBurstMode() override { return m_burstMode; }
    // "No Burst", "Frame Burst", "Complete Burst".
    void GetBurstModes(CBurstModeList& modes) override;
    void SetBurstParameter(LONG ratio) override { m_burstRatio = ratio; }
    LONG GetBurstParameter() override { return m_burstRatio; }
    void SetChannelSelection(const CLineMuxRunArray* /*runs*/) override {}
    void SetLineAccumulation(LONG /*lines*/) override {}
    LONG GetLineAccumulation() override { return -1; }
    void GetLineAccumulationChoices(std::vector<LONG>& /*choices*/) override {}
    bool SupportsLineAccumulation() override { return false; }
    bool SupportsFrameAccumulation() override { return false; }
    void ClearAcquisitionTimes() override { m_times.ClearAcquisitionTimes(); }
    void QueueAcquisitionTime(SYSTEMTIME time) override { m_times.QueueAcquisitionTime(time); }
    void SetAcquisitionTimesActive(bool active) override { m_times.SetAcquisitionTimesActive(active); }

    CString GetDescription() const override { return L"Scan Data Source"; }
    LONG GetState() const override { return GetStateIndex(36); }
    // The frame-grabber record, version 0, the frame-grabber record again, RelativeConfigPath, IniFile
    // and DivTableNumber.
    void Serialize(CArchive& archive) override;

    // A text that is not empty keeps a trailing backslash.
    void SetRelativeConfigPath(const CString& path);
    const CString& GetRelativeConfigPath() const { return m_relativeConfigPath; }
    void SetIniFile(const CString& name) { m_iniFile = name; }
    const CString& GetIniFile() const { return m_iniFile; }
    // Taken at the next RegisterSink.
    void SetDivTableNumber(LONG number) { m_divTableNumber = number; }
    LONG GetDivTableNumber() const { return m_divTableNumber; }

    // Where the waits of a frame pause and are timed; the driver keeps its own when given none.
    void SetClock(CStageClock* clock) { m_clock = clock ? clock : &m_ownClock; }

protected:
    virtual SClassState& ClassState() const = 0;
    // The source of the driver's errors.
    virtual const wchar_t* Unit() const = 0;
    // The mutex made when the frame-grabber base leaves none.
    virtual const wchar_t* FallbackMutexName() const = 0;

    void CreateSyncObjects() override;

    // What Initialize does before the board opens: the frame-grabber base's initialisation, 0x20002211
    // after an earlier failed open, and the INI file's path (IniFilePath), which it returns. Clears the
    // class's de-initialised mark.
    std::string BeginInitialize();
    // A failed open: the class refuses every later Initialize.
    CLErrorPtr OpenFailed(int line, LONG result);

    // The INI file's absolute path: the data folder, RelativeConfigPath (a backslash separates) and
    // IniFile. 0x2000000D (critical, the path appended) for a folder that is absolute or climbs out with
    // "..", for an IniFile that is no plain name, and for a folder that does not exist.
    std::string IniFilePath() const;

    // The bytes from one raw line of the board memory to the next.
    virtual size_t BoardPitch() = 0;
    // LLASSERT's internal error unless the prepared frame's lines fit the board memory at that pitch.
    void CheckFrameFits(size_t pitch) const;
    // How long a frame may go without a new line: 65,536,000 / (raw line bytes / 2) / 220 + 100.
    long long StallTimeoutMilliseconds() const;
    // Fills the board memory in 16 blocks of 262,144 bytes, 254 and 8 less in each next block, so that
    // no earlier frame is taken for a new one.
    static void FillBoardMemory(uint8_t* memory);
    // The board call under the driver's lock.
    template <class Call> auto Locked(Call&& call) {
        LockGrabber();
        struct SUnlock {
            CDrvBoardGrabber& self;
            ~SUnlock() { self.UnlockGrabber(); }
        } unlock{*this};
        return call();
    }
    // 0x20002210 naming the device, with the board's result (for a stalled frame the lines that came) as
    // a second parameter; raised or logged.
    CLMessageBase* BoardError(int line, LONG result) const;
    // Lines stored: announced as the burst mode says; allArrived tells that the whole frame is in.
    void Announce(size_t first, size_t count, bool allArrived, CUpCommunication* target);

    // Elapsed milliseconds on the clock since the point.
    long long MillisecondsSince(CStageClock::TimePoint since) const;
    void PauseOneMillisecond() { m_clock->Pause(std::chrono::milliseconds(1)); }
    CStageClock& Clock() const { return *m_clock; }

    CScanDataSourceBuffer* m_buffer = nullptr;
    CFrameAccumulator m_accumulator;
    // Its time-stamp queue.
    CScanDataDelivery m_times;

private:
    LONG m_burstMode = 0;
    LONG m_burstRatio = 10;
    CString m_relativeConfigPath;
    CString m_iniFile = L"MirellFg.ini";
    LONG m_divTableNumber = kDefaultDivTableNumber;
    CStageClock m_ownClock;
    CStageClock* m_clock = &m_ownClock;
};

// Gives a board driver its dispatch interface I: the frame-grabber members and RelativeConfigPath,
// IniFile and DivTableNumber.
template <class I> class CBoardGrabberDispatch : public CFrameGrabberDispatch<CDrvBoardGrabber, I> {
public:
    HRESULT get_RelativeConfigPath(BSTR* path) override {
        return this->GetAutomationText(path, this->GetRelativeConfigPath());
    }
    HRESULT put_RelativeConfigPath(BSTR path) override;
    HRESULT get_IniFile(BSTR* name) override { return this->GetAutomationText(name, this->GetIniFile()); }
    HRESULT put_IniFile(BSTR name) override;
    HRESULT get_DivTableNumber(LONG* number) override {
        return this->GetAutomationValue(number, this->GetDivTableNumber());
    }
    HRESULT put_DivTableNumber(LONG number) override {
        return this->AutomationCall([&] {
            this->SetDivTableNumber(number);
            return S_OK;
        });
    }
};

template <class I> HRESULT CBoardGrabberDispatch<I>::put_RelativeConfigPath(BSTR path) {
    return this->AutomationCall([&] {
        this->SetRelativeConfigPath(CString(platform::BstrToWide(path)));
        return S_OK;
    });
}

template <class I> HRESULT CBoardGrabberDispatch<I>::put_IniFile(BSTR name) {
    return this->AutomationCall([&] {
        this->SetIniFile(CString(platform::BstrToWide(name)));
        return S_OK;
    });
}
