/*
 * Runs the sampling loop on its own thread, steered by flags under m_lock. Start, Stop and Arm
 * change the flags and signal m_wake; m_woken keeps a wake-up that arrives while the thread is not
 * waiting.
 */
#include "drivers/transport/TriggerInputPoller.h"

#include "platform/ThreadName.h"
#include "platform/ThreadPriority.h"

#include <algorithm>
#include <chrono>

void CTriggerInputPoller::Start(std::string name, Sample sample) {
    // Assigning to a thread that is still joinable would terminate the process.
    Stop();
    {
        std::lock_guard lock(m_lock);
        m_running = true;
        m_woken = false;
    }
    m_thread = std::thread([this, name = std::move(name), sample = std::move(sample)] { Run(name, sample); });
}

void CTriggerInputPoller::Stop() {
    {
        std::lock_guard lock(m_lock);
        m_running = false;
        // The disarmed wait tests m_woken alone, so clearing m_running would not end it.
        m_woken = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    m_armed = false;
}

void CTriggerInputPoller::Arm(bool on, LONG periodMs) {
    {
        std::lock_guard lock(m_lock);
        if (on) {
            m_periodMs = periodMs;
            m_woken = true;
        }
        // Disarming leaves m_woken alone: the thread sits out its current period, then sees the
        // flag.
        m_armed = on;
    }
    m_wake.notify_all();
}

void CTriggerInputPoller::Run(const std::string& name, const Sample& sample) {
    platform::SetThreadName(name);
    platform::SetCurrentThreadIdlePriority();
    if (!sample())
        return;
    std::unique_lock lock(m_lock);
    while (m_running) {
        if (!m_armed) {
            m_wake.wait(lock, [this] { return m_woken; });
            m_woken = false;
            continue;
        }
        // Unlocked so that Arm and Stop need not wait for the sample to release the lock. The
        // sample must not call Stop, which would join its own thread.
        lock.unlock();
        const bool more = sample();
        lock.lock();
        if (!more)
            return;
        m_wake.wait_for(lock, std::chrono::milliseconds(std::max(m_periodMs, LONG(0))),
                        [this] { return !m_running || m_woken; });
        m_woken = false;
    }
}
