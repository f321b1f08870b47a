/*
 * Lets a test talk to the service over a real socket while change notifications arrive in the
 * background. Requests go out on the test's thread through Send; a second thread runs the
 * container's message loop on the same socket and ends up in OnElementChanged. The two threads
 * meet in m_notified, which m_lock guards, and WaitForNotification lets the test block until the
 * other side has recorded an id. The free functions after the class build one request each, send
 * it, and return the code of Send or a value read from the same request object afterwards.
 */
#pragma once
// A client of the service for the tests: a real loopback connection with the protocol's client
// container, its receive loop on a thread of its own, and the element ids it was notified of.

#include "platform/Folders.h"
#include "store/base/LoopbackSocket.h"
#include "store/base/MessageContainer_Vessamo.h"
#include "store/base/MessageDataWrapper_Vessamo.h"
#include "store/base/VeskException.h"
#include "store/base/VirtualVessamo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace KetraVessamoServer::testing {

class TestClient : public KetraVessamo::CVirtualVessamoClient {
public:
    explicit TestClient(uint16_t port) {
        m_connected = KetraVessamo::ConnectLoopback(port, m_socket);
        // The thread starts in the constructor's body, when the lock, the condition and the set
        // already exist, because a notification may arrive at once. Without a connection no thread
        // is started and Disconnect has nothing to join.
        if (m_connected)
            m_loop = std::thread([this] { m_container->MessageLoop(m_socket); });
    }
    // The loop's thread uses the members, so it has to end before they are destroyed; destroying a
    // std::thread that is still joinable would also terminate the process.
    ~TestClient() override { Disconnect(); }

    bool IsConnected() const { return m_connected; }
    // The order matters: Shutdown makes the blocked loop return, join waits for it, and only then
    // is the socket closed under nobody's feet. After an explicit call the destructor comes here
    // again and skips the join, as the thread is no longer joinable.
    void Disconnect() {
        m_socket.Shutdown();
        if (m_loop.joinable())
            m_loop.join();
        m_socket.Close();
    }

    // Sends the request; the failed reply's code, or 0 when it succeeded.
    int Send(KetraVessamo::CMessageDataWrapper& message) {
        try {
            // -1 stands for a send that reported false without throwing, which keeps it apart from
            // success.
            return m_container->SendMessageA(m_socket, message, false) ? 0 : -1;
        } catch (const KetraVessamo::CVeskException& exception) {
            return exception.GetCode();
        }
    }

    // Runs on the loop's thread. Ids are never removed, so a notification that came before the
    // wait still counts, and a second wait for the same id returns at once.
    bool OnElementChanged(ULONG elementId) override {
        std::lock_guard guard(m_lock);
        m_notified.insert(elementId);
        m_arrived.notify_all();
        return true;
    }
    // Waits, at most the time given, until the id was notified.
    bool WaitForNotification(ULONG id, std::chrono::seconds patience = std::chrono::seconds(30)) {
        std::unique_lock guard(m_lock);
        // The predicate is tested before sleeping and after each wake-up, so early arrivals and
        // spurious wake-ups are both handled; the result is false when the time runs out.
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

// Requests of the tests, each answered with the failed reply's code or 0.
inline int LogOn(TestClient& client, const char16_t* application) {
    KetraVessamo::CCMessageDataWrapper_LogOn request(nullptr);
    // The tree refuses a log-on under any other name than the service user's, so the name comes
    // from the platform and only the application varies.
    request.m_UserName.Value() = KetraVessamo::CVeskString::FromUtf8(platform::UserName());
    request.m_ApplicationName.Value() = KetraVessamo::CVeskString(application);
    return client.Send(request);
}

inline ULONG CreateExperiment(TestClient& client, const char16_t* name) {
    KetraVessamo::CCMessageDataWrapper_CreateExperiment request(nullptr);
    request.m_Name.Value() = KetraVessamo::CVeskString(name);
    // EXPECT rather than ASSERT, since ASSERT can't be used in a function that returns a value;
    // after a failure the test goes on with whatever id the request holds.
    EXPECT_EQ(client.Send(request), 0);
    return request.m_ElementId.Value();
}

inline ULONG CreateChild(TestClient& client, ULONG parent, const char16_t* type) {
    KetraVessamo::CCMessageDataWrapper_CreateChildElement request(nullptr);
    request.m_ParentId.Value() = parent;
    request.m_ElementType.Value() = KetraVessamo::CVeskString(type);
    EXPECT_EQ(client.Send(request), 0);
    return request.m_ElementId.Value();
}

inline ULONG CreateLoose(TestClient& client, const char16_t* type) {
    KetraVessamo::CCMessageDataWrapper_CreateElement request(nullptr);
    request.m_ElementType.Value() = KetraVessamo::CVeskString(type);
    EXPECT_EQ(client.Send(request), 0);
    return request.m_ElementId.Value();
}

inline int SetData(TestClient& client, ULONG id, const char16_t* xml, ULONG* revision = nullptr) {
    KetraVessamo::CCMessageDataWrapper_SetElementData2 request(nullptr);
    request.m_ElementId.Value() = id;
    request.m_XmlData.Value() = KetraVessamo::CVeskString(xml);
    // The revision is copied out whatever the code is, so it means something only when the code is
    // 0.
    const int code = client.Send(request);
    if (revision)
        *revision = request.m_Revision.Value();
    return code;
}

inline std::string GetData(TestClient& client, ULONG id) {
    KetraVessamo::CCMessageDataWrapper_GetElementData2 request(nullptr);
    request.m_ElementId.Value() = id;
    EXPECT_EQ(client.Send(request), 0);
    return request.m_XmlData.Value().ToUtf8();
}

// Returns the code and drops the name itself, which makes it a probe for whether the element can
// still be read.
inline int NameOf(TestClient& client, ULONG id) {
    KetraVessamo::CCMessageDataWrapper_GetElementName request(nullptr);
    request.m_ElementId.Value() = id;
    return client.Send(request);
}

// Fits any request type that is built from a null pointer and has an m_ElementId field.
template <class Message> int OnElement(TestClient& client, ULONG id) {
    Message request(nullptr);
    request.m_ElementId.Value() = id;
    return client.Send(request);
}

} // namespace KetraVessamoServer::testing
