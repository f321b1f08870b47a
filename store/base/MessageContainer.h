#pragma once
// The engine at either end of a connection: it keeps the registered messages, sends a message and
// waits for its reply, and runs a connection's receive loop, which executes incoming requests one
// at a time, answers them and hands incoming replies to the thread that waits for them.

#include "platform/wintypes.h"
#include "store/base/MessageFrame.h"
#include "store/base/ThreadLock.h"
#include "store/base/VessamoExport.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <typeindex>

namespace KetraVessamo {

class CDataBuffer;
class CMessageDataWrapper;
class CSocketWrapper;

// What a receive loop takes from its connection and where its answers go. By default every frame the
// protocol allows is taken and answers are written at once; the service sets bounds and queues the
// answers for a writer of each connection.
class VESSAMO_BASE_API CConnectionPolicy {
public:
    virtual ~CConnectionPolicy() = default;
    // Whether the frame whose header has arrived (kind and id set) may be received with the payload
    // length announced; false ends the connection. Release follows each admitted frame once handled, and
    // once more at the connection's end.
    virtual bool Admit(const CMessageFrame& header, int32_t length) = 0;
    virtual void Release() = 0;
    // Takes the answer's contents; false when it cannot reach the peer.
    virtual bool Send(CMessageFrame& frame) = 0;
};

class VESSAMO_BASE_API CMessageContainer {
public:
    CMessageContainer();
    CMessageContainer(const CMessageContainer&) = delete;
    CMessageContainer& operator=(const CMessageContainer&) = delete;
    virtual ~CMessageContainer();

    // Hooks of the executing side: the client on whose behalf requests run (0 between requests), the
    // end of a client's connection, and the error code that answers a client's failed request.
    virtual void SetCurrentClient(ULONG clientId) = 0;
    virtual void OnClientShutDown(ULONG clientId) = 0;
    virtual int GetClientLastError(ULONG clientId) = 0;

    // Sends the message as a request (or one-way) on socket. A request waits, without a time limit,
    // for the reply that the receive loop of this container takes from the connection, and reads it
    // into the message's parameters; once any connection of the container has ended, the wait ends
    // with false (a client's container serves a single connection). Requests go out one at a time, whatever
    // thread sends them; a one-way frame goes out at once, between them. Raises CVeskException: 101 payload
    // not written, 104 frame not written, 102 reply not readable, the code of a failed reply, 1 for a failed
    // reply without a readable code.
    bool SendMessageA(const CSocketWrapper& socket, CMessageDataWrapper& message, bool oneWay);
    // The message as a one-way frame, to be written later by SendOneWayFrame; raises CVeskException 101
    // when its payload cannot be written.
    static CMessageFrame OneWayFrame(CMessageDataWrapper& message);
    // Writes a one-way frame between the requests; raises CVeskException 104 when the write fails.
    void SendOneWayFrame(const CSocketWrapper& socket, CMessageFrame& frame);

    // The receive loop of one connection, on the calling thread, until the connection closes or
    // breaks; it gives the connection the next client id (1, 2, ...) and returns 0. The loop's thread
    // runs the requests and notifications it receives, so it must never send a request itself.
    ULONG MessageLoop(const CSocketWrapper& socket);
    // The same, under the connection's policy.
    ULONG MessageLoop(const CSocketWrapper& socket, CConnectionPolicy& policy);

protected:
    // Takes ownership; raises CVeskException 10 when a message of the same class is registered and
    // 11 when one with the same id is.
    void RegisterMessage(std::unique_ptr<CMessageDataWrapper> message);
    // Executes a request under the dispatch lock and writes the reply payload: the message's
    // parameters (true), or the error code (false): 100 unknown id, 102 request not readable, 101
    // reply not written, else the code of the failed operation.
    bool ProcessMessage(ULONG clientId, int32_t messageId, const CDataBuffer& request, CDataBuffer& reply);
    // Writes a request (kind 1, which then waits for its reply) or a one-way frame (kind 3); raises
    // 103 for any other kind and 104 when the write fails.
    bool SendFrame(const CSocketWrapper& socket, CMessageFrame& frame);
    // Waits for the reply to the request in frame and takes it into the frame; false when the
    // connection ended first. Raises the code of a failed reply, or 1.
    bool WaitForReply(CMessageFrame& frame);

private:
    // Runs a registered message's operation; exceptions of the operation become its failure code.
    bool Execute(ULONG clientId, CMessageDataWrapper& message, int& errorCode);
    void AnswerFailure(ULONG clientId, int32_t messageId, int errorCode, CDataBuffer& reply);
    void QueueReply(CMessageFrame& frame);
    ULONG NextClientId();
    void EndConnection();

    std::set<std::type_index> m_RegisteredClasses;
    std::map<int32_t, std::unique_ptr<CMessageDataWrapper>> m_Messages;

    // Guards the client counter, the awaited reply and the connection-ended flag.
    std::mutex m_QueueLock;
    CriticalSection m_DispatchLock; // executing requests and ending clients
    CriticalSection m_WriteLock;    // frames written to any socket
    CriticalSection m_RequestLock;  // one outgoing message at a time
    // Signalled when the awaited reply has arrived or a connection has ended.
    std::condition_variable m_ReplyArrived;
    // The id whose reply the one outgoing request waits for, and that reply once it is here. Replies
    // that nobody waits for are dropped, so that a peer cannot fill the memory with them.
    std::optional<int32_t> m_AwaitedMessageID;
    std::optional<CMessageFrame> m_Reply;
    bool m_bConnectionEnded = false;
    ULONG m_ClientCounter = 0;
};

} // namespace KetraVessamo
