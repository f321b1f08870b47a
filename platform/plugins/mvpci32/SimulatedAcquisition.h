#pragma once
// The simulated board's acquisition: a thread that writes the raw lines of one frame into the frame
// memory at a set rate, counting lines as the board's line counter does and reporting busy while the
// frame runs. A frame may stall after some lines (the board stays busy) or never start.

#include "platform/plugins/mvpci32/SimulatedBoardControl.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class SimulatedAcquisition {
public:
    // The frame memory the lines go to, of that many bytes, lines at that pitch.
    SimulatedAcquisition(uint8_t* memory, size_t bytes, uint32_t pitch);
    ~SimulatedAcquisition();
    SimulatedAcquisition(const SimulatedAcquisition&) = delete;
    SimulatedAcquisition& operator=(const SimulatedAcquisition&) = delete;

    // Ends the frame that runs, then starts this one; false (and nothing started) when its lines do
    // not fit the frame memory.
    bool Run(const MvSimFrame& frame);
    // Returns once the frame has written every line it is to write.
    void WaitWritten();
    // Ends the frame that runs; the board is idle afterwards.
    void Stop();

    // The board's line counter: the lines written plus the board's offset of 4 while a frame runs, 0
    // once it ended.
    int32_t LineCounter() const { return m_counter; }
    bool IsBusy() const { return m_busy; }

private:
    void WriteFrame(MvSimFrame frame);
    // Waits the frame's line period; false when the frame is to end.
    bool WaitLinePeriod(uint32_t microseconds);

    uint8_t* const m_memory;
    const size_t m_bytes;
    const uint32_t m_pitch;
    std::atomic<int32_t> m_counter{0};
    std::atomic<bool> m_busy{false};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stop = false;
    bool m_written = true;
    std::thread m_thread;
};
