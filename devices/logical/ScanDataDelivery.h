#pragma once
// What every scan data source driver does alike: it keeps the registered acquisition buffer, the
// lines per block, the burst mode and its parameter, the stop and busy marks and the queue of
// acquisition time stamps, and delivers one frame's blocks into the buffer, combining them with the
// stored frame and reporting them as the burst mode says. The driver supplies the raw lines.

#include "platform/DateTime.h"
#include "platform/wintypes.h"
#include "scanning/core/ScanDataSourceBuffer.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

// Stores a frame's samples over the stored ones: frame 1 (and frame 0, where the 16-bit frame number
// wrapped) as they come; a later frame k added, each sum limited to maxValue, when accumulating,
// else as the running average ((k - 1) x stored + new) / k.
void CombineSamples(const BYTE* incoming, BYTE* stored, size_t count, WORD frame, bool accumulate);
void CombineSamples(const WORD* incoming, WORD* stored, size_t count, WORD frame, bool accumulate,
                    WORD maxValue = 4095);

class CScanDataDelivery {
public:
    enum EBurstMode : LONG { kNoBurst = 0, kFrameBurst = 1, kCompleteBurst = 2, kFreeRatioBurst = 3 };
    // Bytes of one block above which the lines per block are halved.
    static constexpr size_t kBlockBytes = 65536;
    static constexpr size_t kGorvan4BlockBytes = 32768;

    // The raw samples of lines [first, first + count) of a channel, count x pixels per line samples
    // of the buffer's width; null ends the frame.
    using BlockReader = std::function<const BYTE*(size_t channel, LONG first, LONG count)>;

    // Clears the stop and busy marks.
    void Register(CScanDataSourceBuffer* buffer);
    // Forgets the buffer and asks a running delivery to stop.
    void Unregister();
    CScanDataSourceBuffer* GetBuffer() const;
    // The frame counter of the free-ratio burst back to 0.
    void Reset();

    // Values below 2 become 2.
    void SetLinesPerBlock(LONG lines);
    LONG GetLinesPerBlock() const { return m_linesPerBlock; }
    void SetBurstMode(LONG mode) { m_burstMode = mode; }
    LONG GetBurstMode() const { return m_burstMode; }
    void SetBurstParameter(LONG parameter) { m_burstParameter = parameter; }
    LONG GetBurstParameter() const { return m_burstParameter; }
    // The lines per block for the registered buffer: the configured ones, at most the buffer's
    // lines, halved while a block exceeds blockBytes and holds more than 2 lines.
    LONG GetBlockLines(size_t blockBytes = kBlockBytes) const;
    // The same rule for any line count and line size.
    static LONG BlockLines(LONG configured, LONG lines, size_t lineBytes, size_t blockBytes = kBlockBytes);

    // Stored lines to the target or, without one, out as TM_HW_ScanDataSource.
    static void Report(CUpCommunication* target, LONG first, LONG count);
    // The end of a frame of that many lines, reported as the burst mode says; advances the frame
    // counter of the free-ratio burst.
    void ReportFrame(CUpCommunication* target, LONG lines);

    // One frame into the registered buffer, block by block, until all lines are stored or a stop was
    // asked for; the stored lines go to the target or, without one, out as TM_HW_ScanDataSource.
    void Acquire(WORD frame, bool accumulate, CUpCommunication* target, const BlockReader& read,
                 size_t blockBytes = kBlockBytes);
    // Asks a running delivery to stop and returns once none runs.
    void StopAndWait();
    bool IsStopRequested() const;

    // The acquisition time stamps, in the order of arrival.
    void ClearAcquisitionTimes();
    void QueueAcquisitionTime(const SYSTEMTIME& time);
    void SetAcquisitionTimesActive(bool active);
    bool AreAcquisitionTimesActive() const;
    // The oldest queued stamp, taken off the queue; false when it is empty.
    bool TakeAcquisitionTime(SYSTEMTIME& time);
    size_t GetAcquisitionTimeCount() const;
    // The oldest queued stamp when they are in use, else the current local time.
    void StampBuffer(CScanDataSourceBuffer& buffer);

private:
    // Stores one block of every channel; false when the reader had no data.
    bool StoreBlock(const CScanDataSourceBuffer& buffer, LONG first, LONG count, WORD frame, bool accumulate,
                    const BlockReader& read) const;

    mutable std::mutex m_mutex;
    std::condition_variable m_idle;
    CScanDataSourceBuffer* m_buffer = nullptr;
    bool m_stop = false;
    bool m_busy = false;
    LONG m_linesPerBlock = 2;
    LONG m_burstMode = kNoBurst;
    LONG m_burstParameter = 10;
    LONG m_frameCounter = 0;
    std::deque<SYSTEMTIME> m_times;
    bool m_timesActive = false;
};
