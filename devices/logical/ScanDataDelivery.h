#pragma once
// What every scan data source driver does alike: it keeps the registered acquisition buffer, the
// lines per block, the burst mode and its parameter, the stop and busy marks and the queue of
// acquisition time stamps, and delivers one frame's blocks into the buffer, combining them with the
// stored frame and reporting them as the burst mode says. The driver supplies the raw lines.

#include "platform/DateTime.h"
#include "platform/wintypes.h"
#include "scanning/core/ScanDataSourceBuffer.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

// How a later frame of a running average enters the stored one.
enum class ECombineMean {
    // ((k - 1) x stored + new) / k, truncated.
    kTruncated,
    // The same quotient rounded to nearest, halves upwards.
    kRounded,
    // Rounded, and a new sample above the largest value leaves the stored one as it is.
    kRoundedKeepingOverRange,
};

// Stores a frame's samples over the stored ones: frame 1 (and frame 0, where the 16-bit frame number
// wrapped) as they come; a later frame k added, each sum limited to maxValue, when accumulating,
// else as the running average of the given kind.
void CombineSamples(const BYTE* incoming, BYTE* stored, size_t count, WORD frame, bool accumulate,
                    ECombineMean mean = ECombineMean::kTruncated);
void CombineSamples(const WORD* incoming, WORD* stored, size_t count, WORD frame, bool accumulate,
                    WORD maxValue = 4095, ECombineMean mean = ECombineMean::kTruncated);

// The stop and busy marks of one or more deliveries: a driver class whose objects stop together
// shares one set. A stop waits for the running block reads, which mark themselves busy.
class CTransferMarks {
public:
    // No stop asked for; the busy count is left to the reads that run.
    void Clear() { m_stop = false; }
    void RequestStop() { m_stop = true; }
    bool IsStopRequested() const { return m_stop; }
    // Asks for a stop and returns once no block read runs.
    void StopAndWait();

    // Marks a block read as running for its lifetime.
    class CBusy {
    public:
        explicit CBusy(CTransferMarks& marks);
        ~CBusy();
        CBusy(const CBusy&) = delete;
        CBusy& operator=(const CBusy&) = delete;

    private:
        CTransferMarks& m_marks;
    };

private:
    std::atomic<bool> m_stop = false;
    std::mutex m_mutex;
    std::condition_variable m_idle;
    int m_busy = 0;
};

class CScanDataDelivery {
public:
    enum EBurstMode : LONG { kNoBurst = 0, kFrameBurst = 1, kCompleteBurst = 2, kFreeRatioBurst = 3 };
    // Bytes of one block above which the lines per block are halved.
    static constexpr size_t kBlockBytes = 65536;
    static constexpr size_t kGorvan4BlockBytes = 32768;

    // One block of one channel to be read: its number in the frame, its lines, and room for them (the
    // channel image itself where nothing is combined, else a staging buffer). Channels from the
    // buffer's count on are extra data that is read and dropped.
    struct SBlock {
        size_t channel;
        LONG index;
        LONG first;
        LONG lines;
        size_t bytes;
        BYTE* room;
    };
    // The raw samples of the block, in its room or anywhere else; null ends the frame.
    using BlockReader = std::function<const BYTE*(const SBlock& block)>;

    // How one frame is moved.
    struct SFramePlan {
        // Lines read per channel; never more than the buffer holds.
        LONG lines = 0;
        LONG blockLines = 1;
        size_t extraChannels = 0;
        ECombineMean mean = ECombineMean::kTruncated;
        // Each block that no stop cut short is reported as it is stored.
        bool reportBlocks = false;
        // Those reports name the whole block's line count, also for a shorter last block.
        bool reportWholeBlocks = false;
    };

    // Marks of its own.
    CScanDataDelivery();
    // Marks shared with other deliveries, which the caller keeps.
    explicit CScanDataDelivery(CTransferMarks& marks);

    // Clears the stop mark.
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
    // counter of the free-ratio burst. Without the free-ratio burst that mode reports nothing.
    void ReportFrame(CUpCommunication* target, LONG lines, bool freeRatio = true);

    // One frame into the registered buffer, block by block, until all lines are stored or a stop was
    // asked for, reported block by block in No Burst and at its end as the burst mode says.
    void Acquire(WORD frame, bool accumulate, CUpCommunication* target, const BlockReader& read,
                 size_t blockBytes = kBlockBytes);
    // The blocks of one frame as planned, without the end-of-frame report; a stop ends the reads
    // before the next block or channel. False when there is no buffer or the reader had no data.
    bool Transfer(WORD frame, bool accumulate, CUpCommunication* target, const SFramePlan& plan,
                  const BlockReader& read);
    // Asks a running delivery to stop and returns once none reads any more.
    void StopAndWait() { m_marks.StopAndWait(); }
    bool IsStopRequested() const { return m_marks.IsStopRequested(); }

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
    // Reads one block of one channel and stores it; false when the reader had no data.
    bool StoreBlock(const CScanDataSourceBuffer& buffer, const SBlock& block, WORD frame, bool accumulate,
                    ECombineMean mean, const BlockReader& read);

    CTransferMarks m_ownMarks;
    CTransferMarks& m_marks;
    mutable std::mutex m_mutex;
    CScanDataSourceBuffer* m_buffer = nullptr;
    LONG m_linesPerBlock = 2;
    LONG m_burstMode = kNoBurst;
    LONG m_burstParameter = 10;
    LONG m_frameCounter = 0;
    std::deque<SYSTEMTIME> m_times;
    bool m_timesActive = false;
    // Later frames and extra channels are read here before they are combined or dropped; it grows to
    // the largest block once, so no frame allocates and no block overflows it.
    std::vector<BYTE> m_staging;
};
