#pragma once
// The one worker thread that runs the acquisition jobs, so that the GUI thread stays responsive while a
// job drives the scanner: it waits for the job list's start event, resets it and runs the current job,
// until it is destroyed. A signal that comes while a job runs starts the next run right after it.

#include "automation/core/JobListFace.h"
#include "automation/core/Thread.h"

#include <atomic>

class CModelJobThreadDispatcher : public CThread {
public:
    CModelJobThreadDispatcher();
    // Stops the thread in order: the wait ends, a running job is asked to stop, the thread is joined
    // (a job that does not end is logged and waited for).
    ~CModelJobThreadDispatcher() override;

    // The list whose event and current job the thread serves; before Start.
    void AttachJobs(CJobListFace& jobs);
    bool IsStarted() const { return m_jobs != nullptr; }

protected:
    DWORD Run() override;

private:
    CJobListFace* m_jobs = nullptr;
    std::atomic<bool> m_stop{false};
};
