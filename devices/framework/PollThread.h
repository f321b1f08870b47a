#pragma once
// The "HWPoller" worker: one idle-priority thread that walks the registrations and polls each device
// whenever its own period has elapsed. Pause, resume and stop are states the loop waits on, so the
// thread is never suspended or killed while it may be inside a poll; clock and sleep pass through a
// seam, so the schedule can be checked without real waiting.

#include "devices/framework/PollableDevice.h"

#include <chrono>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class CPollClock {
public:
    using Milliseconds = std::chrono::milliseconds;

    virtual ~CPollClock() = default;
    virtual Milliseconds Now() = 0;
    // Called with the lock held; returns when the clock has reached until, when wake is notified, or
    // spuriously; the caller checks again.
    virtual void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                           Milliseconds until) = 0;
};

// The steady clock and the condition variable's own timed wait.
class CSteadyPollClock : public CPollClock {
public:
    Milliseconds Now() override;
    void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                   Milliseconds until) override;
};

struct PollDeviceProps {
    CPollableDevice* device = nullptr;
    int32_t context = 0;
    int32_t period = 0; // milliseconds, greater than 0
};

class CPollThread {
public:
    enum State : int32_t { NeverStarted = -1, Stopped = 0, Running = 1, Paused = 2 };
    // The worker waits this long before its first poll, so that start-up is not disturbed.
    static constexpr CPollClock::Milliseconds kStartDelay{5000};
    // How long a removal or a pause waits for the poll that is running.
    static constexpr CPollClock::Milliseconds kRemoveWait{350};
    static constexpr CPollClock::Milliseconds kPauseWait{250};

    explicit CPollThread(std::shared_ptr<CPollClock> clock = std::make_shared<CSteadyPollClock>());
    CPollThread(const CPollThread&) = delete;
    CPollThread& operator=(const CPollThread&) = delete;
    // Stops the worker and waits for it to end; remaining registrations are never polled again.
    virtual ~CPollThread();

    // Sorted by ascending period; equal periods in registration order.
    void AddDevice(CPollableDevice* device, int32_t context, int32_t period);
    void RemoveDevice(CPollableDevice* device, int32_t context);

    void StartPollThread();
    void Pause();
    void Resume();
    // Tells the loop to end, wakes it and waits for it; the registrations stay.
    void Stop();

    State GetState() const;
    std::vector<PollDeviceProps> GetRegistrations() const;

private:
    struct Registration {
        uint64_t id;
        PollDeviceProps props;
        std::optional<CPollClock::Milliseconds> due;
    };
    using Registrations = std::list<Registration>;

    void PollThreadProc();
    void PollLoop(std::unique_lock<std::mutex>& lock);
    // The due registrations in list order; the unscheduled ones are due one period from now.
    std::vector<uint64_t> TakeDue(CPollClock::Milliseconds now);
    void PollEntry(std::unique_lock<std::mutex>& lock, uint64_t id);
    // Removes under the held lock; the removed registration, if one matched.
    std::optional<PollDeviceProps> RemoveLocked(std::unique_lock<std::mutex>& lock, CPollableDevice* device,
                                                int32_t context);
    // Waits, bounded, until the poll of a registration matching the test has ended; never on the worker.
    template <class Matches>
    void WaitForRunningPoll(std::unique_lock<std::mutex>& lock, CPollClock::Milliseconds limit,
                            Matches&& matches);
    void JoinWorker(std::unique_lock<std::mutex>& lock);

    std::shared_ptr<CPollClock> m_clock;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    Registrations m_registrations;
    uint64_t m_nextId = 1;
    std::optional<Registration> m_polling;
    State m_state = NeverStarted;
    bool m_stop = false;
    // From the start until the loop has ended; a paused loop still counts.
    bool m_looping = false;
    std::thread m_worker;
};

// Created on first use and deleted by DeleteHardwareObjects.
CPollThread* GetPollThread();
// Puts the poller in place of the program's present one, which is stopped and deleted: for a program
// part (a test) that drives the poller by a clock of its own.
void InstallPollThread(std::unique_ptr<CPollThread> poller);
