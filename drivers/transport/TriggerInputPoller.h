#pragma once
// The idle thread of a scan controller that samples its trigger inputs: it names itself, runs at idle
// priority, takes a first sample and then, while armed, one sample per poll period. Arming wakes it,
// and stopping wakes and joins it whatever the period, so that no thread outlives its controller.

#include "platform/wintypes.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class CTriggerInputPoller {
public:
    // A sample answers false when the thread should end.
    using Sample = std::function<bool()>;

    CTriggerInputPoller() = default;
    CTriggerInputPoller(const CTriggerInputPoller&) = delete;
    CTriggerInputPoller& operator=(const CTriggerInputPoller&) = delete;
    ~CTriggerInputPoller() { Stop(); }

    // Starts the thread disarmed (a running one is stopped first).
    void Start(std::string name, Sample sample);
    // Disarms, wakes and joins the thread.
    void Stop();
    // On: the period and polling, at once; off: polling stops after the current sample.
    void Arm(bool on, LONG periodMs);
    bool IsArmed() const { return m_armed; }

private:
    void Run(const std::string& name, const Sample& sample);

    std::mutex m_lock;
    std::condition_variable m_wake;
    LONG m_periodMs = 100;
    std::atomic<bool> m_armed{false};
    bool m_running = false;
    bool m_woken = false;
    std::thread m_thread;
};
