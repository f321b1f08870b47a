#pragma once
// The notifier: collects the ids of changed elements during a request and, once it has finished, queues
// each id for every connected client as a one-way OnElementChanged message, on its own thread.

#include "store/base/Thread.h"
#include "store/service/VeskStatusChangeReceiver.h"

#include <condition_variable>
#include <mutex>
#include <set>
#include <vector>

namespace KetraVessamoServer {

class CConnectionWriter;

class CClientUpdate : public CVeskStatusChangeReceiver, public KetraVessamo::CThread {
public:
    CClientUpdate();
    ~CClientUpdate() override;

    bool MuteElement(ULONG id) override;
    void UnmuteElement(ULONG id) override;
    void ElementChanged(ULONG id) override;
    void CommitChanges() override;

    // The writers of the connections, not owned; once RemoveClient returns, the writer is not used.
    void AddClient(CConnectionWriter& writer);
    void RemoveClient(CConnectionWriter& writer);
    size_t GetNumberOfSockets() const;

protected:
    DWORD Run() override;

private:
    bool TakeNextId(ULONG& id);
    void Send(ULONG id);

    mutable std::mutex m_lock;
    std::condition_variable m_changes;
    bool m_signalled = false;
    bool m_stop = false;
    std::vector<CConnectionWriter*> m_clients;
    std::set<ULONG> m_pending;
    std::set<ULONG> m_toSend;
    std::set<ULONG> m_muted;
};

} // namespace KetraVessamoServer
