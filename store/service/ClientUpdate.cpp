/*
 * Collects the ids of changed elements and sends them to the connected clients as one-way messages
 * from a thread of its own. ElementChanged gathers ids, CommitChanges hands them over and wakes
 * the thread, and Run sends them one by one. One lock guards the id sets, the flags and the client
 * list.
 */
#include "store/service/ClientUpdate.h"

#include "store/base/MessageDataWrapper_Vessamo.h"
#include "store/base/MessageFrame.h"
#include "store/service/ConnectionWriter.h"

namespace KetraVessamoServer {

CClientUpdate::CClientUpdate() : CThread(false) {}

CClientUpdate::~CClientUpdate() {
    {
        std::lock_guard guard(m_lock);
        // Set under the lock, so the thread cannot miss it between testing its condition and
        // falling asleep.
        m_stop = true;
    }
    m_changes.notify_all();
    Join();
}

bool CClientUpdate::MuteElement(ULONG id) {
    std::lock_guard guard(m_lock);
    // False if the element was muted already. Mutes do not nest: one unmute ends them.
    return m_muted.insert(id).second;
}

void CClientUpdate::UnmuteElement(ULONG id) {
    std::lock_guard guard(m_lock);
    m_muted.erase(id);
}

void CClientUpdate::ElementChanged(ULONG id) {
    std::lock_guard guard(m_lock);
    if (id != 0 && !m_muted.contains(id))
        m_pending.insert(id);
}

void CClientUpdate::CommitChanges() {
    std::lock_guard guard(m_lock);
    if (m_pending.empty())
        return;
    // merge leaves behind the ids that m_toSend already holds, hence the clear below.
    m_toSend.merge(m_pending);
    m_pending.clear();
    m_signalled = true;
    m_changes.notify_all();
}

void CClientUpdate::AddClient(CConnectionWriter& writer) {
    std::lock_guard guard(m_lock);
    m_clients.push_back(&writer);
}

void CClientUpdate::RemoveClient(CConnectionWriter& writer) {
    std::lock_guard guard(m_lock);
    std::erase(m_clients, &writer);
}

size_t CClientUpdate::GetNumberOfSockets() const {
    std::lock_guard guard(m_lock);
    return m_clients.size();
}

bool CClientUpdate::TakeNextId(ULONG& id) {
    std::unique_lock guard(m_lock);
    for (;;) {
        m_changes.wait(guard, [this] { return m_signalled || m_stop; });
        if (m_stop)
            return false;
        if (!m_toSend.empty())
            break;
        // The last id has gone but the flag is still set; clearing it makes the next wait sleep.
        m_signalled = false;
    }
    id = *m_toSend.begin();
    m_toSend.erase(m_toSend.begin());
    return true;
}

void CClientUpdate::Send(ULONG id) {
    KetraVessamo::CCMessageDataWrapper_OnElementChanged message(nullptr);
    message.m_ElementId.Value() = id;
    KetraVessamo::CMessageFrame frame(KetraVessamo::CMessageFrame::eOneWay, message.GetMessageID());
    if (!message.CreateDataStream(frame.GetBuffer(), KetraVessamo::CParamManager::eRequestStream))
        return;
    // Queuing never waits on a client: a writer that cannot take the frame has disconnected its client.
    std::lock_guard guard(m_lock);
    for (CConnectionWriter* client : m_clients) {
        KetraVessamo::CMessageFrame copy = frame;
        client->Send(copy);
    }
}

DWORD CClientUpdate::Run() {
    ULONG id = 0;
    while (TakeNextId(id))
        Send(id);
    return 0;
}

} // namespace KetraVessamoServer
