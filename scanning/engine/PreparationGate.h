#pragma once
// The gate a job holds while it prepares the targets of a scan: one thread may take it once per target
// without blocking itself, any other thread waits until it is open again. The scanner thread opens it
// once the scan has been set up, so the holds are counted, not owned by a thread's lock.

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

class CPreparationGate {
public:
    void Take() {
        std::unique_lock lock(m_lock);
        const std::thread::id self = std::this_thread::get_id();
        m_opened.wait(lock, [&] { return !m_holder || *m_holder == self; });
        m_holder = self;
        ++m_holds;
    }
    // Gives one hold back: a failed preparation.
    void GiveBack() {
        std::lock_guard lock(m_lock);
        if (m_holds > 0 && --m_holds == 0)
            m_holder.reset();
        m_opened.notify_all();
    }
    // Gives every hold back: the scan has been set up.
    void Open() {
        std::lock_guard lock(m_lock);
        m_holds = 0;
        m_holder.reset();
        m_opened.notify_all();
    }
    bool IsHeld() const {
        std::lock_guard lock(m_lock);
        return m_holds > 0;
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_opened;
    std::optional<std::thread::id> m_holder;
    int m_holds = 0;
};
