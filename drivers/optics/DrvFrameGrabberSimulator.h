#pragma once
// What the two simulated frame grabbers share: the scan-data-source capability over the frame-grabber
// base, the acquisition marks (armed by an attached buffer, scan begun), the wait time per line, burst
// mode and ratio, the line average that is only stored, the acquisition time stamps and the archive
// record. The derived simulators fill the frames.

#include "devices/logical/DrvScanDataSourceDevice.h"
#include "devices/logical/ScanDataDelivery.h"
#include "drivers/peripherals/DrvFrameGrabber.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

class CDrvFrameGrabberSimulator : public CFrameGrabberDispatch<CDrvFrameGrabber, IDrvFrameGrabberSimulator32>,
                                  public IDrvScanDataSourceDevice {
    DECLARE_DYNAMIC(CDrvFrameGrabberSimulator)
public:
    static constexpr LONG kMemorySize = 16 * 1024 * 1024;

    // 1: clears the frame counter and the next first line, sets scan begun.
    void Reset() override;
    // 2: clears armed.
    void Finish() override;
    // 3: stores the buffer and sets armed.
    void RegisterSink(CScanDataSourceBuffer* buffer) override;
    void UnregisterSink() override {}
    // 5: one frame; the frame number and the accumulate flag are not used.
    void Acquire(WORD frame, bool accumulate, CUpCommunication* target) override;
    // 6: clears armed and returns once no frame runs.
    void StopAndWait() override;
    void Start() override {}
    LONG GetStorageSize() override { return kMemorySize; }
    // 8, 12, 16, 24 and 32 bits; the first one is the current.
    bool GetPixelFormats(std::vector<LONG>& formats) override;
    void SetPixelFormat(LONG /*bits*/) override {}
    void SetLinesPerBlock(LONG lines) override { SetUpdateLineThreshold(lines); }
    LONG GetLinesPerBlock() override { return GetUpdateLineThreshold(); }
    void SetBurstMode(LONG mode) override { m_delivery.SetBurstMode(mode); }
    LONG GetBurstMode() override { return m_delivery.GetBurstMode(); }
    void GetBurstModes(CBurstModeList& modes) override;
    void SetBurstParameter(LONG ratio) override { m_delivery.SetBurstParameter(ratio); }
    LONG GetBurstParameter() override { return m_delivery.GetBurstParameter(); }
    void SetChannelSelection(const CLineMuxRunArray* /*runs*/) override {}
    void SetLineAccumulation(LONG lines) override { m_lineAverage = lines; }
    LONG GetLineAccumulation() override { return m_lineAverage; }
    void GetLineAccumulationChoices(std::vector<LONG>& choices) override;
    bool SupportsLineAccumulation() override { return true; }
    bool SupportsFrameAccumulation() override { return true; }
    void ClearAcquisitionTimes() override { m_delivery.ClearAcquisitionTimes(); }
    void QueueAcquisitionTime(SYSTEMTIME time) override { m_delivery.QueueAcquisitionTime(time); }
    void SetAcquisitionTimesActive(bool active) override { m_delivery.SetAcquisitionTimesActive(active); }

    // Milliseconds per line; 0 and below never wait.
    void SetWaitTime(LONG milliseconds) { m_waitTime = milliseconds; }
    LONG GetWaitTime() const { return m_waitTime; }

    // Ends a frame that waits for the scan to begin.
    void DeInitialize() override;
    // The driver base's check, then, when asked to throw, 0x20002009 while no buffer is attached.
    void CheckInitialized(bool noCheck) const override;
    CString GetDescription() const override { return L"Scan Data Source"; }
    // The frame-grabber record, version 0, the frame-grabber record again, the wait time.
    void Serialize(CArchive& archive) override;

    // IDrvFrameGrabberSimulator32.
    HRESULT get_WaitTime(LONG* value) override;
    HRESULT put_WaitTime(LONG value) override;
    HRESULT get_WaitTime_Unit(BSTR* unit) override;

protected:
    // Where the derived simulator's errors come from: its source unit and the lines of its checks.
    struct SSource {
        const wchar_t* unit;
        int versionLine;
        int bufferLine;
    };
    virtual SSource GetSource() const = 0;
    // Fills the attached buffer; runs while Acquire marks a frame as running.
    virtual void AcquireFrame(CUpCommunication* receiver) = 0;

    CScanDataSourceBuffer* GetBuffer() const { return m_buffer; }
    bool IsArmed() const;
    // Waits until the scan has begun; false when the wait ended because armed was cleared or the
    // driver was de-initialised.
    bool WaitForScanBegun();
    // Waits the wait time, cut short when armed is cleared.
    void WaitBetweenLines();
    // The front queued time stamp when they are in use, else the current local time.
    void StampBuffer();
    // The end of a frame, reported as the burst mode says.
    void ReportFrame(CUpCommunication* receiver, LONG lines) { m_delivery.ReportFrame(receiver, lines); }
    LONG GetNextFirstLine() const { return m_nextFirstLine; }
    void SetNextFirstLine(LONG line) { m_nextFirstLine = line; }

private:
    void ClearArmed();

    CScanDataDelivery m_delivery;
    CScanDataSourceBuffer* m_buffer = nullptr;
    std::atomic<LONG> m_waitTime{0};
    LONG m_nextFirstLine = 0;
    LONG m_lineAverage = 1;

    mutable std::mutex m_stateLock;
    std::condition_variable m_stateChanged;
    // Written under the lock, so that waits see it change; read without it line by line.
    std::atomic<bool> m_armed{false};
    bool m_scanBegun = false;
    int m_runningFrames = 0;
};
