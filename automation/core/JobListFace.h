#pragma once
// What the job thread knows of the job list above it (jobs/ implements it): the start event the list
// signals whenever a job is to run, the run of its current job, and the stop of a running one.

#include <condition_variable>
#include <functional>
#include <mutex>

// A manual-reset event whose wait also ends when the waiter's own stop condition holds.
class CJobStartEvent {
public:
    void Set();
    void Reset();
    bool IsSet() const;
    // Waits until the event is set or interrupted() holds, re-checked on every Wake; true when set.
    bool Wait(const std::function<bool()>& interrupted) const;
    // Lets every waiter check its stop condition again.
    void Wake();

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    bool m_set = false;
};

class CJobListFace {
public:
    virtual CJobStartEvent& GetStartEvent() = 0;
    // Runs on the job thread.
    virtual void RunCurrentJob() = 0;
    // Asks the job that runs to end soon; called from another thread.
    virtual void StopCurrentJob() = 0;

protected:
    ~CJobListFace() = default;
};
