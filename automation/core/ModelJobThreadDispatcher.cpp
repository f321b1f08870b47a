/*
 * Runs the attached list's current job once per start signal on a worker thread, until the
 * destructor sets the stop flag that the wait's predicate tests.
 */
#include "automation/core/ModelJobThreadDispatcher.h"

#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"

#include <exception>

CModelJobThreadDispatcher::CModelJobThreadDispatcher() : CThread(false, "JobThreadDispatcher") {}

CModelJobThreadDispatcher::~CModelJobThreadDispatcher() {
    m_stop = true;
    if (m_jobs) {
        // Wakes a waiting loop only after the flag is set; woken earlier, it could find the flag
        // still false and wait on.
        m_jobs->GetStartEvent().Wake();
        m_jobs->StopCurrentJob();
    }
    StopAndWait();
}

void CModelJobThreadDispatcher::AttachJobs(CJobListFace& jobs) {
    m_jobs = &jobs;
}

DWORD CModelJobThreadDispatcher::Run() {
    if (!m_jobs)
        return 0;
    CJobStartEvent& start = m_jobs->GetStartEvent();
    while (start.WaitUnless([this] { return m_stop.load(); })) {
        // Resetting after the job instead would erase a signal raised while it ran.
        start.Reset();
        // A failed job must not end the thread: the next signal runs the next job.
        try {
            m_jobs->RunCurrentJob();
        } catch (const CLErrorPtr&) {
            // Already in the error list.
        } catch (const std::exception& error) {
            CLMessageManager::GetInstance()->AddGenericError(CString(error.what()), __FILE__, __LINE__);
        }
    }
    return 0;
}
