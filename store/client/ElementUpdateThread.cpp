/*
 * Takes changed element ids from the connection thread and works through them on a thread of its
 * own. OnElementChanged queues an id in m_Incoming and wakes Run, which has the factory reload the
 * element, passes the id on to m_Outgoing and then calls the handler; the application fetches the
 * ids with GetNextChangedElement. m_WorkLock guards the two flags alone, while m_Lock is held for
 * as long as the handler runs.
 */
#include "store/client/ElementUpdateThread.h"

#include "store/base/VeskDebugSystem.h"
#include "store/base/VeskException.h"
#include "store/base/VeskStringHelper.h"
#include "store/client/VeskClientUpdateHandler.h"
#include "store/client/VeskObjectFactory.h"

#include <exception>
#include <mutex>

namespace KetraVessamo {

CElementUpdateThread::CElementUpdateThread(CVeskObjectFactory& factory) : CThread(false), m_Factory(factory) {
    createThread("VeskElementUpdate");
}

CElementUpdateThread::~CElementUpdateThread() {
    {
        // The flag is set under the lock, so that Run cannot miss it between testing its condition
        // and going to sleep.
        std::lock_guard lock(m_WorkLock);
        m_bStop = true;
    }
    m_WorkEvent.notify_all();
    Join();
}

void CElementUpdateThread::OnElementChanged(ULONG elementId) {
    // Queued before the flag is set: Run clears the flag only when it finds the queue empty under
    // m_WorkLock, so an id that arrives just after that test sets the flag again and is not left
    // lying.
    m_Incoming.SetChangedElement(elementId);
    {
        std::lock_guard lock(m_WorkLock);
        m_bWork = true;
    }
    m_WorkEvent.notify_all();
}

bool CElementUpdateThread::GetNextChangedElement(ULONG& elementId, bool& proxyExists) {
    if (!m_Outgoing.GetNextChangedElement(elementId))
        return false;
    proxyExists = m_Factory.ExistObject(elementId);
    return true;
}

void CElementUpdateThread::SetCallbackHandler(std::unique_ptr<CVeskClientUpdateHandler> handler) {
    std::lock_guard lock(m_Lock);
    m_pHandler = std::move(handler);
}

void CElementUpdateThread::CallHandler() {
    // The handler is the application's: what it throws must not end the thread.
    try {
        m_pHandler->DoUpdate();
    } catch (const CVeskException& error) {
        CVeskDebugSystem::Out(CVeskString(u"Update handler failed, Vesk Error Code:") +
                              CVeskStringHelper::IntString(int32_t(error.GetCode())) + u"\r\n");
    } catch (const std::exception& error) {
        CVeskDebugSystem::Out(CVeskString(u"Update handler failed: ") + CVeskString::FromUtf8(error.what()) +
                              u"\r\n");
    }
}

DWORD CElementUpdateThread::Run() {
    for (;;) {
        {
            std::unique_lock lock(m_WorkLock);
            m_WorkEvent.wait(lock, [this] { return m_bWork || m_bStop; });
            // Stop is looked at only here, so a round already begun still reloads its ids and
            // calls the handler.
            if (m_bStop)
                return 0;
        }
        ULONG elementId = 0;
        while (m_Incoming.GetNextChangedElement(elementId)) {
            // A reload that fails (the service has gone, the element was deleted) must not end the
            // thread: the id still reaches the application.
            try {
                m_Factory.OnElementChanged(elementId);
            } catch (const CVeskException& error) {
                CVeskDebugSystem::Out(CVeskString(u"Reload of element ") +
                                      CVeskStringHelper::IntString(elementId) + u" failed, Vesk Error Code:" +
                                      CVeskStringHelper::IntString(int32_t(error.GetCode())) + u"\r\n");
            }
            m_Outgoing.SetChangedElement(elementId);
        }
        {
            std::lock_guard lock(m_Lock);
            if (m_pHandler)
                CallHandler();
        }
        std::lock_guard lock(m_WorkLock);
        if (m_Incoming.IsEmpty())
            m_bWork = false;
    }
}

} // namespace KetraVessamo
