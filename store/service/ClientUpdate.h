#pragma once
// The notifier: collects the ids of changed elements during a request and, once it has finished, sends
// each id to every connected client as a one-way OnElementChanged message on its own thread.

#include "store/base/SocketWrapper.h"
#include "store/base/Thread.h"
#include "store/service/VeskStatusChangeReceiver.h"

#include <condition_variable>
#include <mutex>
#include <set>
#include <vector>

namespace KetraVessamo {
class CMessageContainer;
}

namespace KetraVessamoServer {

class CClientUpdate : public CVeskStatusChangeReceiver, public KetraVessamo::CThread {
public:
    // Sends through the container, which is not owned.
    explicit CClientUpdate(KetraVessamo::CMessageContainer& container);
    ~CClientUpdate() override;

    bool MuteElement(ULONG id) override;
    void UnmuteElement(ULONG id) override;
    void ElementChanged(ULONG id) override;
    void CommitChanges() override;

    void AddSocket(const KetraVessamo::CSocketWrapper& socket);
    // Once this returns, no notification is being written to the socket any more.
    void RemoveSocket(const KetraVessamo::CSocketWrapper& socket);
    size_t GetNumberOfSockets() const;

protected:
    DWORD Run() override;

private:
    bool TakeNextId(ULONG& id);
    bool NextSocket(KetraVessamo::CSocketWrapper& socket);
    void Send(const KetraVessamo::CSocketWrapper& socket, ULONG id);

    mutable std::mutex m_lock;
    std::condition_variable m_changes;
    bool m_signalled = false;
    bool m_stop = false;
    size_t m_nextClient = 0;
    std::vector<KetraVessamo::CSocketWrapper> m_sockets;
    std::set<ULONG> m_pending;
    std::set<ULONG> m_toSend;
    std::set<ULONG> m_muted;
    // Held while a notification is written, so that a socket can be taken away safely.
    std::mutex m_sendLock;
    KetraVessamo::CMessageContainer& m_container;
};

} // namespace KetraVessamoServer
