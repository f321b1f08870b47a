#pragma once
// A client of the service for the tests: a real loopback connection with the protocol's client
// container, its receive loop on a thread of its own, and the element ids it was notified of.

#include "store/base/LoopbackSocket.h"
#include "store/base/MessageContainer_Vessamo.h"
#include "store/base/MessageDataWrapper_Vessamo.h"
#include "store/base/VeskException.h"
#include "store/base/VirtualVessamo.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace KetraVessamoServer::testing {

class TestClient : public KetraVessamo::CVirtualVessamoClient {
public:
    explicit TestClient(uint16_t port) {
        m_connected = KetraVessamo::ConnectLoopback(port, m_socket);
        if (m_connected)
            m_loop = std::thread([this] { m_container->MessageLoop(m_socket); });
    }
    ~TestClient() override { Disconnect(); }

    bool IsConnected() const { return m_connected; }
    void Disconnect() {
        m_socket.Shutdown();
        if (m_loop.joinable())
            m_loop.join();
        m_socket.Close();
    }

    // Sends the request; the failed reply's code, or 0 when it succeeded.
    int Send(KetraVessamo::CMessageDataWrapper& message) {
        try {
            return m_container->SendMessageA(m_socket, message, false) ? 0 : -1;
        } catch (const KetraVessamo::CVeskException& exception) {
            return exception.GetCode();
        }
    }

    bool OnElementChanged(ULONG elementId) override {
        std::lock_guard guard(m_lock);
        m_notified.insert(elementId);
        m_arrived.notify_all();
        return true;
    }
    // Waits, at most the time given, until the id was notified.
    bool WaitForNotification(ULONG id, std::chrono::seconds patience = std::chrono::seconds(30)) {
        std::unique_lock guard(m_lock);
        return m_arrived.wait_for(guard, patience, [&] { return m_notified.contains(id); });
    }

private:
    std::unique_ptr<KetraVessamo::CMessageContainer_Vessamo> m_container =
        KetraVessamo::CMessageContainer_Vessamo::Create(nullptr, this);
    KetraVessamo::CSocketWrapper m_socket;
    bool m_connected = false;
    std::thread m_loop;
    std::mutex m_lock;
    std::condition_variable m_arrived;
    std::set<ULONG> m_notified;
};

} // namespace KetraVessamoServer::testing
