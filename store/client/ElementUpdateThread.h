#pragma once
// Turns the service's change notifications into reloads of the affected proxies, off the connection
// thread, queues the changed ids for the application and calls its update handler.

#include "platform/wintypes.h"
#include "store/base/Thread.h"
#include "store/base/ThreadLock.h"
#include "store/client/ChangedElementsList.h"
#include "store/client/VessamoClientExport.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace KetraVessamo {

class CVeskClientUpdateHandler;
class CVeskObjectFactory;

class VESSAMO_CLIENT_API CElementUpdateThread : public CThread {
public:
    // Starts the thread at once.
    explicit CElementUpdateThread(CVeskObjectFactory& factory);
    // Stops and joins the thread.
    ~CElementUpdateThread() override;

    // Called on the connection thread: only queues the id.
    void OnElementChanged(ULONG elementId);
    // The next processed id, and whether this client holds its proxy; false when none.
    bool GetNextChangedElement(ULONG& elementId, bool& proxyExists);
    // Takes ownership; the previous handler is deleted, never while it runs.
    void SetCallbackHandler(std::unique_ptr<CVeskClientUpdateHandler> handler);

protected:
    DWORD Run() override;

private:
    void CallHandler();

    // Held while the handler runs, so that it is never deleted meanwhile.
    CriticalSection m_Lock;
    // Guards the work and stop flags only: the connection thread must never wait for a handler.
    std::mutex m_WorkLock;
    std::condition_variable m_WorkEvent;
    bool m_bWork = false;
    bool m_bStop = false;
    CChangedElementsList m_Incoming;
    CChangedElementsList m_Outgoing;
    CVeskObjectFactory& m_Factory;
    std::unique_ptr<CVeskClientUpdateHandler> m_pHandler;
};

} // namespace KetraVessamo
