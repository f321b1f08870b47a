#include "platform/plugins/mvpci32/SimulatedAcquisition.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr int32_t kBoardLineOffset = 4;

} // namespace

SimulatedAcquisition::SimulatedAcquisition(uint8_t* memory, size_t bytes, uint32_t pitch)
    : m_memory(memory), m_bytes(bytes), m_pitch(pitch) {}

SimulatedAcquisition::~SimulatedAcquisition() {
    Stop();
}

bool SimulatedAcquisition::Run(const MvSimFrame& frame) {
    Stop();
    const size_t lineBytes = size_t(frame.width) * frame.samples * frame.channels;
    if (frame.lines == 0 || lineBytes == 0 || size_t(frame.lines - 1) * m_pitch + lineBytes > m_bytes)
        return false;
    {
        std::lock_guard lock(m_mutex);
        m_stop = false;
        m_written = false;
    }
    // Busy from the start, so that a caller sees the frame begun as soon as this returns.
    m_busy = frame.linesToWrite > 0;
    m_counter = 0;
    m_thread = std::thread(&SimulatedAcquisition::WriteFrame, this, frame);
    return true;
}

void SimulatedAcquisition::WaitWritten() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_written; });
}

void SimulatedAcquisition::Stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    m_busy = false;
    m_counter = 0;
}

bool SimulatedAcquisition::WaitLinePeriod(uint32_t microseconds) {
    std::unique_lock lock(m_mutex);
    return !m_changed.wait_for(lock, std::chrono::microseconds(microseconds), [this] { return m_stop; });
}

void SimulatedAcquisition::WriteFrame(MvSimFrame frame) {
    const uint32_t lines = std::min(frame.linesToWrite, frame.lines);
    std::vector<uint8_t> line(size_t(frame.width) * frame.samples * frame.channels);
    bool ended = false;
    for (uint32_t l = 0; l < lines && !ended; ++l) {
        if (frame.lineMicroseconds > 0 && !WaitLinePeriod(frame.lineMicroseconds)) {
            ended = true;
            break;
        }
        size_t at = 0;
        for (uint32_t x = 0; x < frame.width; ++x)
            for (uint32_t s = 0; s < frame.samples; ++s)
                for (uint32_t c = 0; c < frame.channels; ++c)
                    line[at++] = MvSimPatternByte(frame.frame, l, x, s, c);
        // The last word goes last, as the board fills a line from its start: a line whose last word
        // changed is whole.
        uint8_t* target = m_memory + size_t(l) * m_pitch;
        const size_t head = line.size() >= 2 ? line.size() - 2 : 0;
        std::copy(line.begin(), line.begin() + std::ptrdiff_t(head), target);
        std::atomic_thread_fence(std::memory_order_release);
        std::copy(line.begin() + std::ptrdiff_t(head), line.end(), target + head);
        std::atomic_thread_fence(std::memory_order_release);
        m_counter = int32_t(l + 1) + kBoardLineOffset;
        std::lock_guard lock(m_mutex);
        ended = m_stop;
    }
    // A complete frame leaves the board idle; a stalled one keeps it busy with the counter standing.
    if (!ended && lines == frame.lines) {
        m_busy = false;
        m_counter = 0;
    }
    {
        std::lock_guard lock(m_mutex);
        m_written = true;
    }
    m_changed.notify_all();
}
