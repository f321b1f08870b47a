#include "store/service/ClientUpdate.h"

#include "store/base/MessageContainer.h"
#include "store/base/MessageDataWrapper_Vessamo.h"
#include "store/base/VeskException.h"

#include <algorithm>

using KetraVessamo::CSocketWrapper;

namespace KetraVessamoServer {

CClientUpdate::CClientUpdate(KetraVessamo::CMessageContainer& container)
    : CThread(false), m_container(container) {}

CClientUpdate::~CClientUpdate() {
    {
        std::lock_guard guard(m_lock);
        m_stop = true;
    }
    m_changes.notify_all();
    Join();
}

bool CClientUpdate::MuteElement(ULONG id) {
    std::lock_guard guard(m_lock);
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
    m_toSend.merge(m_pending);
    m_pending.clear();
    m_signalled = true;
    m_changes.notify_all();
}

void CClientUpdate::AddSocket(const CSocketWrapper& socket) {
    std::lock_guard guard(m_lock);
    m_sockets.push_back(socket);
}

void CClientUpdate::RemoveSocket(const CSocketWrapper& socket) {
    {
        std::lock_guard guard(m_lock);
        const auto found = std::find(m_sockets.begin(), m_sockets.end(), socket);
        if (found == m_sockets.end())
            return;
        // Keep the send position on the client it pointed at.
        if (size_t(found - m_sockets.begin()) < m_nextClient)
            --m_nextClient;
        m_sockets.erase(found);
    }
    std::lock_guard sending(m_sendLock);
}

size_t CClientUpdate::GetNumberOfSockets() const {
    std::lock_guard guard(m_lock);
    return m_sockets.size();
}

bool CClientUpdate::TakeNextId(ULONG& id) {
    std::unique_lock guard(m_lock);
    for (;;) {
        m_changes.wait(guard, [this] { return m_signalled || m_stop; });
        if (m_stop)
            return false;
        if (!m_toSend.empty())
            break;
        m_signalled = false;
    }
    id = *m_toSend.begin();
    m_toSend.erase(m_toSend.begin());
    m_nextClient = 0;
    return true;
}

bool CClientUpdate::NextSocket(CSocketWrapper& socket) {
    std::lock_guard guard(m_lock);
    if (m_stop || m_nextClient >= m_sockets.size())
        return false;
    socket = m_sockets[m_nextClient++].Get();
    return true;
}

void CClientUpdate::Send(const CSocketWrapper& socket, ULONG id) {
    KetraVessamo::CCMessageDataWrapper_OnElementChanged message(nullptr);
    message.m_ElementId.Value() = id;
    try {
        m_container.SendMessageA(socket, message, true);
    } catch (const KetraVessamo::CVeskException&) {
        // A client that went away misses the change; its connection thread ends it.
    }
}

DWORD CClientUpdate::Run() {
    ULONG id = 0;
    while (TakeNextId(id)) {
        for (;;) {
            // The socket is taken and written under the send lock, so RemoveSocket can wait for it.
            std::lock_guard sending(m_sendLock);
            CSocketWrapper socket;
            if (!NextSocket(socket))
                break;
            Send(socket, id);
        }
    }
    return 0;
}

} // namespace KetraVessamoServer
