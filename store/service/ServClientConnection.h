#pragma once
// One client connection of the service's own user: its thread runs the container's receive loop, its
// writer sends the answers and notifications. Until the client has logged on it may send only small
// frames; a larger frame's bytes are drawn from a budget that all connections share while it arrives
// and is handled.

#include "store/base/MessageContainer.h"
#include "store/base/SocketWrapper.h"
#include "store/base/Thread.h"
#include "store/service/ConnectionWriter.h"

#include <cstdint>
#include <mutex>

namespace KetraVessamoServer {

class CByteBudget;
class CClientUpdate;

class CServClientConnection : public KetraVessamo::CThread, private KetraVessamo::CConnectionPolicy {
public:
    // The largest payload before log-on: the log-on and version requests need far less.
    static constexpr int32_t kMaxPayloadBeforeLogOn = 16 * 1024;

    // Takes over the connected socket; container, notifier and budget are not owned.
    CServClientConnection(const KetraVessamo::CSocketWrapper& socket,
                          KetraVessamo::CMessageContainer& container, CClientUpdate& notifier,
                          CByteBudget& frameBytes);
    // Ends the connection and waits for the thread.
    ~CServClientConnection() override;

    // Wakes the thread by ending the connection.
    void Shutdown();

protected:
    DWORD Run() override;

private:
    bool Admit(const KetraVessamo::CMessageFrame& header, int32_t length) override;
    void Release() override;
    bool Send(KetraVessamo::CMessageFrame& frame) override;

    // Guards the socket's handle: the thread closes it as soon as the connection has ended.
    std::mutex m_socketLock;
    KetraVessamo::CSocketWrapper m_socket;
    CConnectionWriter m_writer;
    KetraVessamo::CMessageContainer& m_container;
    CClientUpdate& m_notifier;
    CByteBudget& m_frameBytes;
    size_t m_reserved = 0;
    bool m_loggedOn = false;
};

} // namespace KetraVessamoServer
