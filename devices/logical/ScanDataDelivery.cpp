#include "devices/logical/ScanDataDelivery.h"

#include "drivers/scanhead/core/ScanDataSourceMessages.h"
#include "foundation/LPublisher.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

__extension__ using UInt128 = unsigned __int128;

template <class Sample>
void Combine(const Sample* incoming, Sample* stored, size_t count, WORD frame, bool accumulate,
             unsigned maxValue) {
    if (frame <= 1) {
        std::memcpy(stored, incoming, count * sizeof(Sample));
        return;
    }
    if (accumulate) {
        for (size_t i = 0; i < count; ++i)
            stored[i] = Sample(std::min(unsigned(stored[i]) + unsigned(incoming[i]), maxValue));
        return;
    }
    // Dividing by the frame number through its 64-bit reciprocal, rounded up: the sums stay below 2^32
    // and the frame number below 2^16, so the error stays below the distance to the next quotient.
    const uint64_t previous = uint64_t(frame) - 1;
    const uint64_t reciprocal = ~uint64_t(0) / frame + 1;
    for (size_t i = 0; i < count; ++i)
        stored[i] = Sample(uint64_t((UInt128(previous * stored[i] + incoming[i]) * reciprocal) >> 64));
}

} // namespace

void CombineSamples(const BYTE* incoming, BYTE* stored, size_t count, WORD frame, bool accumulate) {
    Combine(incoming, stored, count, frame, accumulate, 255u);
}

void CombineSamples(const WORD* incoming, WORD* stored, size_t count, WORD frame, bool accumulate,
                    WORD maxValue) {
    Combine(incoming, stored, count, frame, accumulate, maxValue);
}

void CScanDataDelivery::Register(CScanDataSourceBuffer* buffer) {
    std::lock_guard lock(m_mutex);
    m_buffer = buffer;
    m_stop = false;
    m_busy = false;
}

void CScanDataDelivery::Unregister() {
    std::lock_guard lock(m_mutex);
    m_buffer = nullptr;
    m_stop = true;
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

LONG CScanDataDelivery::BlockLines(LONG configured, LONG lines, size_t lineBytes, size_t blockBytes) {
    LONG block = std::min(configured, lines);
    while (size_t(std::max(block, LONG(0))) * lineBytes > blockBytes && block > 2)
        block /= 2;
    return block;
}

bool CScanDataDelivery::IsStopRequested() const {
    std::lock_guard lock(m_mutex);
    return m_stop;
}

bool CScanDataDelivery::StoreBlock(const CScanDataSourceBuffer& buffer, LONG first, LONG count, WORD frame,
                                   bool accumulate, const BlockReader& read) const {
    const size_t samples = size_t(count) * size_t(buffer.m_nPixelsPerLine);
    const size_t offset = size_t(first) * size_t(buffer.m_nPixelsPerLine);
    for (size_t channel = 0; channel < buffer.size(); ++channel) {
        const BYTE* raw = read(channel, first, count);
        if (!raw)
            return false;
        if (buffer.m_nBitsPerPixel <= 8)
            CombineSamples(raw, buffer[channel] + offset, samples, frame, accumulate);
        else
            CombineSamples(reinterpret_cast<const WORD*>(raw),
                           reinterpret_cast<WORD*>(buffer[channel]) + offset, samples, frame, accumulate);
    }
    return true;
}

void CScanDataDelivery::Report(CUpCommunication* target, LONG first, LONG count) {
    if (target)
        target->LinesArrived(first, count);
    else
        CLPublisher::PublishNew(new TM_HW_ScanDataSource(first, count));
}

void CScanDataDelivery::ReportFrame(CUpCommunication* target, LONG lines) {
    if (m_burstMode == kFrameBurst) {
        Report(target, 0, lines);
    } else if (m_burstMode == kFreeRatioBurst) {
        const LONG ratio = std::max(m_burstParameter, LONG(1));
        if (m_frameCounter == 0)
            Report(target, 0, lines);
        else if (m_frameCounter % ratio == 0)
            Report(target, 0, ratio * lines);
        ++m_frameCounter;
    }
}

void CScanDataDelivery::Acquire(WORD frame, bool accumulate, CUpCommunication* target,
                                const BlockReader& read, size_t blockBytes) {
    CScanDataSourceBuffer* buffer = nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (m_stop || !m_buffer)
            return;
        buffer = m_buffer;
        m_busy = true;
    }
    struct SIdleOnExit {
        CScanDataDelivery& delivery;
        ~SIdleOnExit() {
            {
                std::lock_guard lock(delivery.m_mutex);
                delivery.m_busy = false;
            }
            delivery.m_idle.notify_all();
        }
    } idleOnExit{*this};

    const LONG lines = buffer->m_nLines;
    const LONG block = std::max(GetBlockLines(blockBytes), LONG(1));
    for (LONG first = 0; first < lines; first += block) {
        if (IsStopRequested())
            return;
        const LONG count = std::min(block, lines - first);
        if (!StoreBlock(*buffer, first, count, frame, accumulate, read))
            return;
        if (m_burstMode == kNoBurst && !IsStopRequested())
            Report(target, first, count);
    }
    ReportFrame(target, lines);
}

void CScanDataDelivery::StopAndWait() {
    std::unique_lock lock(m_mutex);
    m_stop = true;
    m_idle.wait(lock, [this] { return !m_busy; });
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
    if (AreAcquisitionTimesActive() && TakeAcquisitionTime(stamp))
        buffer.SetTimeStampFrom(stamp);
    else
        buffer.SetTimeStamp();
}
