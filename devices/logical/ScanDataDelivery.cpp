/*
 * Moves one frame from a reader callback into the registered buffer. Acquire makes a plan,
 * Transfer walks it block by block and, within a block, channel by channel, and StoreBlock calls
 * the reader once for each such piece. Frames 0 and 1 are read straight into the channel image;
 * later ones go through the staging buffer and CombineSamples. A stop may come from another thread
 * and is looked at between pieces. Register has to come first, since without a buffer nothing is
 * transferred.
 */
#include "devices/logical/ScanDataDelivery.h"

#include "drivers/scanhead/core/ScanDataSourceMessages.h"
#include "foundation/LPublisher.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The product in Divide needs up to 128 bits; __extension__ keeps GCC and Clang from warning about
// the non-standard type in pedantic builds.
__extension__ using UInt128 = unsigned __int128;

// n / d through the 64-bit reciprocal of d, rounded up: exact while n x d stays below 2^64, which
// holds for sums below 2^34 and divisors below 2^17.
struct SReciprocal {
    // The divisor must be at least 2: for 1 the addition wraps the value to 0 and every quotient
    // would be 0. Combine keeps to this, as it gets here only with frame 2 or later.
    explicit SReciprocal(uint64_t divisor) : value(~uint64_t(0) / divisor + 1) {}
    uint64_t Divide(uint64_t n) const { return uint64_t((UInt128(n) * value) >> 64); }
    uint64_t value;
};

template <class Sample>
void Combine(const Sample* incoming, Sample* stored, size_t count, WORD frame, bool accumulate,
             unsigned maxValue, ECombineMean mean) {
    if (frame <= 1) {
        std::memcpy(stored, incoming, count * sizeof(Sample));
        return;
    }
    if (accumulate) {
        for (size_t i = 0; i < count; ++i)
            stored[i] = Sample(std::min(unsigned(stored[i]) + unsigned(incoming[i]), maxValue));
        return;
    }
    // The stored sample stands for the mean of the frames before, so it weighs frame - 1. With
    // frame 3, stored 10 and incoming 12 the sum is 32: truncated 32 / 3 gives 10, rounded (64 +
    // 3) / 6 gives 11. 16-bit samples and frame numbers keep the sums below 2^34 and 2 x frame
    // below 2^17, as the reciprocal requires.
    const uint64_t previous = uint64_t(frame) - 1;
    if (mean == ECombineMean::kTruncated) {
        const SReciprocal divide(frame);
        for (size_t i = 0; i < count; ++i)
            stored[i] = Sample(divide.Divide(previous * stored[i] + incoming[i]));
        return;
    }
    // (2 x sum + k) / 2k: the mean rounded to nearest, halves upwards.
    const SReciprocal divide(2 * uint64_t(frame));
    const bool keepOverRange = mean == ECombineMean::kRoundedKeepingOverRange;
    for (size_t i = 0; i < count; ++i) {
        // Skipping leaves the stored sample unchanged although the frame number has moved on.
        // 8-bit samples are never skipped, since their limit is 255.
        if (keepOverRange && incoming[i] > maxValue)
            continue;
        stored[i] = Sample(divide.Divide(2 * (previous * stored[i] + incoming[i]) + frame));
    }
}

} // namespace

void CombineSamples(const BYTE* incoming, BYTE* stored, size_t count, WORD frame, bool accumulate,
                    ECombineMean mean) {
    Combine(incoming, stored, count, frame, accumulate, 255u, mean);
}

void CombineSamples(const WORD* incoming, WORD* stored, size_t count, WORD frame, bool accumulate,
                    WORD maxValue, ECombineMean mean) {
    Combine(incoming, stored, count, frame, accumulate, maxValue, mean);
}

void CTransferMarks::StopAndWait() {
    // The mark is set before the wait so that a running Transfer ends at its next check instead of
    // reading the rest of the frame. A block reader must not call this: its own busy mark would
    // keep the count above 0 and the wait would not end.
    m_stop = true;
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_busy == 0; });
}

CTransferMarks::CBusy::CBusy(CTransferMarks& marks) : m_marks(marks) {
    std::lock_guard lock(m_marks.m_mutex);
    ++m_marks.m_busy;
}

// Runs also when the reader throws, so the count cannot stay raised. The decrement is made under
// the mutex, so a waiter cannot miss it between testing the count and going to sleep.
CTransferMarks::CBusy::~CBusy() {
    {
        std::lock_guard lock(m_marks.m_mutex);
        --m_marks.m_busy;
    }
    m_marks.m_idle.notify_all();
}

// Only a reference to m_ownMarks is bound here, before that member is constructed; the other
// constructor must not use its parameter before then.
CScanDataDelivery::CScanDataDelivery() : CScanDataDelivery(m_ownMarks) {}

CScanDataDelivery::CScanDataDelivery(CTransferMarks& marks) : m_marks(marks), m_staging(kBlockBytes) {}

void CScanDataDelivery::Register(CScanDataSourceBuffer* buffer) {
    {
        std::lock_guard lock(m_mutex);
        m_buffer = buffer;
    }
    m_marks.Clear();
}

// Returns without waiting. A running Transfer has its own copy of the buffer pointer and uses it
// until its next stop check. With shared marks the stop reaches the other deliveries too, just as
// Register clears it for all of them.
void CScanDataDelivery::Unregister() {
    {
        std::lock_guard lock(m_mutex);
        m_buffer = nullptr;
    }
    m_marks.RequestStop();
}

CScanDataSourceBuffer* CScanDataDelivery::GetBuffer() const {
    std::lock_guard lock(m_mutex);
    return m_buffer;
}

void CScanDataDelivery::Reset() {
    m_frameCounter = 0;
}

void CScanDataDelivery::SetLinesPerBlock(LONG lines) {
    m_linesPerBlock = std::max(lines, LONG(2));
}

LONG CScanDataDelivery::GetBlockLines(size_t blockBytes) const {
    const CScanDataSourceBuffer* buffer = GetBuffer();
    if (!buffer)
        return m_linesPerBlock;
    const size_t lineBytes =
        size_t(BytesPerSample(buffer->m_nBitsPerPixel)) * size_t(std::max(buffer->m_nPixelsPerLine, LONG(0)));
    return BlockLines(m_linesPerBlock, buffer->m_nLines, lineBytes, blockBytes);
}

// With 64 lines of 2048 bytes a block has 131072 bytes, so it is halved once to 32 lines, which
// just fit 65536. Halving ends at 2 lines or fewer, so very long lines can still exceed
// blockBytes. A line count of 0 or less is returned as it is, and Transfer then moves nothing.
LONG CScanDataDelivery::BlockLines(LONG configured, LONG lines, size_t lineBytes, size_t blockBytes) {
    LONG block = std::min(configured, lines);
    while (size_t(std::max(block, LONG(0))) * lineBytes > blockBytes && block > 2)
        block /= 2;
    return block;
}

bool CScanDataDelivery::StoreBlock(const CScanDataSourceBuffer& buffer, const SBlock& block, WORD frame,
                                   bool accumulate, ECombineMean mean, const BlockReader& read) {
    const size_t sampleBytes = size_t(BytesPerSample(buffer.m_nBitsPerPixel));
    const size_t offset = size_t(block.first) * size_t(buffer.m_nPixelsPerLine) * sampleBytes;
    const bool extra = block.channel >= buffer.size();
    BYTE* image = extra ? nullptr : buffer[block.channel] + offset;
    SBlock request = block;
    // A later frame must not be read over the image, which still holds the samples it is combined
    // with; an extra channel has no image at all.
    if (extra || frame > 1) {
        if (m_staging.size() < block.bytes)
            m_staging.resize(block.bytes);
        request.room = m_staging.data();
    } else {
        request.room = image;
    }
    const BYTE* raw = nullptr;
    {
        CTransferMarks::CBusy busy(m_marks);
        raw = read(request);
    }
    if (!raw)
        return false;
    // A reader that filled the room it was given has already stored a first frame. One that
    // returned a pointer elsewhere goes on to CombineSamples, which for frames 0 and 1 just
    // copies.
    if (extra || raw == image)
        return true;
    const size_t samples = block.bytes / sampleBytes;
    if (sampleBytes == 1)
        CombineSamples(raw, image, samples, frame, accumulate, mean);
    else
        CombineSamples(reinterpret_cast<const WORD*>(raw), reinterpret_cast<WORD*>(image), samples, frame,
                       accumulate, 4095, mean);
    return true;
}

void CScanDataDelivery::Report(CUpCommunication* target, LONG first, LONG count) {
    if (target)
        target->LinesArrived(first, count);
    else
        CLPublisher::PublishNew(new TM_HW_ScanDataSource(first, count));
}

void CScanDataDelivery::ReportFrame(CUpCommunication* target, LONG lines, bool freeRatio) {
    if (m_burstMode == kFrameBurst) {
        Report(target, 0, lines);
    } else if (m_burstMode == kFreeRatioBurst && freeRatio) {
        // A ratio below 1 would divide by zero: it counts as 1.
        const LONG ratio = std::max(m_burstParameter, LONG(1));
        // With ratio 4 and 512 lines, frame 0 after a Reset reports 512 lines, frames 1 to 3
        // report nothing and frame 4 reports 2048.
        if (m_frameCounter == 0)
            Report(target, 0, lines);
        else if (m_frameCounter % ratio == 0)
            Report(target, 0, ratio * lines);
        ++m_frameCounter;
    }
}

void CScanDataDelivery::Acquire(WORD frame, bool accumulate, CUpCommunication* target,
                                const BlockReader& read, size_t blockBytes) {
    const CScanDataSourceBuffer* buffer = GetBuffer();
    if (!buffer)
        return;
    SFramePlan plan;
    plan.lines = buffer->m_nLines;
    plan.blockLines = GetBlockLines(blockBytes);
    plan.reportBlocks = m_burstMode == kNoBurst;
    // Transfer also returns true after a stop, so a stopped frame still gets its end report and is
    // counted; a missing buffer or a null from the reader prevents both.
    if (Transfer(frame, accumulate, target, plan, read))
        ReportFrame(target, buffer->m_nLines);
}

bool CScanDataDelivery::Transfer(WORD frame, bool accumulate, CUpCommunication* target,
                                 const SFramePlan& plan, const BlockReader& read) {
    const CScanDataSourceBuffer* buffer = GetBuffer();
    // No lines transfer nothing: the block count would divide by zero.
    if (!buffer)
        return false;
    // A block of 0 lines would never advance the loop below. Empty plans count as done, not as
    // failed.
    if (plan.lines <= 0 || plan.blockLines <= 0)
        return true;
    const LONG lines = std::min(plan.lines, buffer->m_nLines);
    const size_t lineBytes =
        size_t(std::max(buffer->m_nPixelsPerLine, LONG(0))) * size_t(BytesPerSample(buffer->m_nBitsPerPixel));
    const size_t channels = buffer->size() + plan.extraChannels;
    // 10 lines in blocks of 4 give blocks at 0, 4 and 8 with 4, 4 and 2 lines. All channels of a
    // block are stored before it is reported.
    for (LONG first = 0, index = 0; first < lines; first += plan.blockLines, ++index) {
        const LONG count = std::min(plan.blockLines, lines - first);
        for (size_t channel = 0; channel < channels; ++channel) {
            if (IsStopRequested())
                return true;
            // The room stays null here; StoreBlock chooses it in its own copy of the block.
            const SBlock block{channel, index, first, count, size_t(count) * lineBytes, nullptr};
            if (!StoreBlock(*buffer, block, frame, accumulate, plan.mean, read))
                return false;
        }
        if (plan.reportBlocks && !IsStopRequested())
            Report(target, first, plan.reportWholeBlocks ? plan.blockLines : count);
    }
    return true;
}

void CScanDataDelivery::ClearAcquisitionTimes() {
    std::lock_guard lock(m_mutex);
    m_times.clear();
}

void CScanDataDelivery::QueueAcquisitionTime(const SYSTEMTIME& time) {
    std::lock_guard lock(m_mutex);
    m_times.push_back(time);
}

void CScanDataDelivery::SetAcquisitionTimesActive(bool active) {
    std::lock_guard lock(m_mutex);
    m_timesActive = active;
}

bool CScanDataDelivery::AreAcquisitionTimesActive() const {
    std::lock_guard lock(m_mutex);
    return m_timesActive;
}

bool CScanDataDelivery::TakeAcquisitionTime(SYSTEMTIME& time) {
    std::lock_guard lock(m_mutex);
    if (m_times.empty())
        return false;
    time = m_times.front();
    m_times.pop_front();
    return true;
}

size_t CScanDataDelivery::GetAcquisitionTimeCount() const {
    std::lock_guard lock(m_mutex);
    return m_times.size();
}

void CScanDataDelivery::StampBuffer(CScanDataSourceBuffer& buffer) {
    SYSTEMTIME stamp{};
    // While stamps are inactive the queue is not touched. The two calls lock separately, so the
    // queue may be emptied in between; the take then fails and the current time is used.
    if (AreAcquisitionTimesActive() && TakeAcquisitionTime(stamp))
        buffer.SetTimeStampFrom(stamp);
    else
        buffer.SetTimeStamp();
}
