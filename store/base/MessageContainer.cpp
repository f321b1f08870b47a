/*
 * Runs both ends of a message connection. An outgoing message is streamed into a frame and written
 * under m_WriteLock; a request also waits in WaitForReply until MessageLoop, on another thread,
 * hands its reply over through QueueReply. An incoming request goes from MessageLoop to
 * ProcessMessage, which loads the registered message with that id, runs it through Execute and
 * streams its parameters, or an error code, into the answer. Messages must be registered before a
 * loop starts, because m_Messages is filled without a lock.
 */
#include "store/base/MessageContainer.h"

#include "store/base/MessageDataWrapper.h"
#include "store/base/SocketWrapper.h"
#include "store/base/VeskDebugSystem.h"
#include "store/base/VeskException.h"

#include <exception>
#include <typeinfo>

namespace KetraVessamo {
namespace {

// 1, 100, 101 and 102 can travel to the peer in a failed reply and are raised again there, so both
// ends must agree on them.
constexpr int kErrorUnusableReply = 1;
constexpr int kErrorDuplicateClass = 10;
constexpr int kErrorDuplicateId = 11;
constexpr int kErrorNoSuchMessage = 100;
constexpr int kErrorPayloadNotWritten = 101;
constexpr int kErrorPayloadNotRead = 102;
constexpr int kErrorWrongKind = 103;
constexpr int kErrorFrameNotWritten = 104;

void LogClientLoop(const char16_t* what, ULONG clientId) {
    CVeskDebugSystem::OutLineHead();
    CVeskDebugSystem::Out(what);
    CVeskDebugSystem::OutNumber(clientId);
    CVeskDebugSystem::Out(u"\r\n");
}

} // namespace

// Defined here, where CMessageDataWrapper is complete: the unique_ptr values of the map need the
// full type to delete the messages.
CMessageContainer::CMessageContainer() = default;
CMessageContainer::~CMessageContainer() = default;

// Both checks come before either container changes, so a rejected message leaves the registry as
// it was. The pointer must not be null.
void CMessageContainer::RegisterMessage(std::unique_ptr<CMessageDataWrapper> message) {
    const CMessageDataWrapper& registered = *message;
    // Applied to a reference, typeid gives the derived class; applied to the pointer it would give
    // the same type for every message, and the second one would count as a duplicate.
    const std::type_index messageClass(typeid(registered));
    const int32_t messageId = registered.GetMessageID();
    if (m_RegisteredClasses.count(messageClass))
        throw CVeskException(kErrorDuplicateClass);
    if (m_Messages.count(messageId))
        throw CVeskException(kErrorDuplicateId);
    m_RegisteredClasses.insert(messageClass);
    m_Messages.emplace(messageId, std::move(message));
}

// The frame's buffer serves twice: it leaves with the request payload and comes back from
// SendFrame with the reply payload, which is read into the same message. A one-way message is done
// once its frame is written.
bool CMessageContainer::SendMessageA(const CSocketWrapper& socket, CMessageDataWrapper& message,
                                     bool oneWay) {
    CMessageFrame frame(oneWay ? CMessageFrame::eOneWay : CMessageFrame::eRequest, message.GetMessageID());
    if (!message.CreateDataStream(frame.GetBuffer(), CParamManager::eRequestStream))
        throw CVeskException(kErrorPayloadNotWritten);
    if (!SendFrame(socket, frame))
        return false;
    if (!oneWay && !message.CreateDataFromStream(frame.GetBuffer(), CParamManager::eReplyStream))
        throw CVeskException(kErrorPayloadNotRead);
    return true;
}

CMessageFrame CMessageContainer::OneWayFrame(CMessageDataWrapper& message) {
    CMessageFrame frame(CMessageFrame::eOneWay, message.GetMessageID());
    if (!message.CreateDataStream(frame.GetBuffer(), CParamManager::eRequestStream))
        throw CVeskException(kErrorPayloadNotWritten);
    return frame;
}

// A request is refused because SendFrame would wait for its reply, which would be lost here. The
// result needs no test: for a one-way frame SendFrame returns true or throws.
void CMessageContainer::SendOneWayFrame(const CSocketWrapper& socket, CMessageFrame& frame) {
    if (frame.GetKind() != CMessageFrame::eOneWay)
        throw CVeskException(kErrorWrongKind);
    SendFrame(socket, frame);
}

bool CMessageContainer::SendFrame(const CSocketWrapper& socket, CMessageFrame& frame) {
    const bool request = frame.GetKind() == CMessageFrame::eRequest;
    if (!request && frame.GetKind() != CMessageFrame::eOneWay)
        throw CVeskException(kErrorWrongKind);

    // A one-way frame waits for no reply, so it need not wait for another thread's request either.
    std::unique_lock requestLock(m_RequestLock, std::defer_lock);
    if (request) {
        requestLock.lock();
        // Awaited before the write, so that a reply arriving at once is kept.
        std::lock_guard queueLock(m_QueueLock);
        m_AwaitedMessageID = frame.GetMessageID();
        // A reply can be left over from an earlier request whose write failed; QueueReply would
        // refuse the new one while it is there.
        m_Reply.reset();
    }
    bool written;
    {
        std::lock_guard writeLock(m_WriteLock);
        written = socket.SendFrame(frame);
    }
    if (!written) {
        if (request) {
            std::lock_guard queueLock(m_QueueLock);
            m_AwaitedMessageID.reset();
        }
        throw CVeskException(kErrorFrameNotWritten);
    }
    // The request lock is still held during the wait, which is why one awaited id and one reply
    // slot are enough.
    return !request || WaitForReply(frame);
}

bool CMessageContainer::WaitForReply(CMessageFrame& frame) {
    std::unique_lock queueLock(m_QueueLock);
    m_ReplyArrived.wait(queueLock, [this] { return m_Reply.has_value() || m_bConnectionEnded; });
    m_AwaitedMessageID.reset();
    // Tested before the end of the connection is considered, so a reply that came in just before
    // the end is still delivered.
    if (!m_Reply)
        return false;
    frame.SetKind(m_Reply->GetKind());
    frame.GetBuffer() = m_Reply->GetBuffer();
    m_Reply.reset();
    queueLock.unlock();

    if (frame.GetKind() == CMessageFrame::eReply)
        return true;
    // A failed reply carries one number: a payload of 100 is raised as CVeskException(100).
    CCMessageDataWrapper_Error error;
    if (frame.GetKind() != CMessageFrame::eFailedReply ||
        !error.CreateDataFromStream(frame.GetBuffer(), CParamManager::eReplyStream))
        throw CVeskException(kErrorUnusableReply);
    throw CVeskException(error.m_ErrorCode.Value());
}

// The message id is enough to match a reply, as one request is outstanding at a time. While 5 is
// awaited, the first reply 5 is stored; a reply 6, or a second 5 before the waiter has taken the
// first, is logged and dropped.
void CMessageContainer::QueueReply(CMessageFrame& frame) {
    {
        std::lock_guard queueLock(m_QueueLock);
        if (m_AwaitedMessageID == frame.GetMessageID() && !m_Reply) {
            // Copied, because MessageLoop receives the next frame into the same object.
            m_Reply = frame;
            m_ReplyArrived.notify_all();
            return;
        }
    }
    CVeskDebugSystem::OutLineHead();
    CVeskDebugSystem::Out(u"Dropped a reply that no request waits for. Message ID:");
    CVeskDebugSystem::OutNumber(frame.GetMessageID());
    CVeskDebugSystem::Out(u"\r\n");
}

namespace {

// Takes every frame and writes each answer at once, under the container's write lock.
class CDirectConnection : public CConnectionPolicy {
public:
    CDirectConnection(const CSocketWrapper& socket, CriticalSection& lock) : m_socket(socket), m_lock(lock) {}
    bool Admit(const CMessageFrame&, int32_t) override { return true; }
    void Release() override {}
    // Shares its lock with SendFrame, so an answer cannot mix with a frame that another thread
    // writes to the same socket.
    bool Send(CMessageFrame& frame) override {
        std::lock_guard writeLock(m_lock);
        return m_socket.SendFrame(frame);
    }

private:
    const CSocketWrapper& m_socket;
    CriticalSection& m_lock;
};

} // namespace

ULONG CMessageContainer::MessageLoop(const CSocketWrapper& socket) {
    CDirectConnection direct(socket, m_WriteLock);
    return MessageLoop(socket, direct);
}

ULONG CMessageContainer::MessageLoop(const CSocketWrapper& socket, CConnectionPolicy& policy) {
    const ULONG clientId = NextClientId();
    LogClientLoop(u"Start new client MessageLoop. Client ID:", clientId);

    CMessageFrame frame;
    const auto admit = [&policy](const CMessageFrame& header, int32_t length) {
        return policy.Admit(header, length);
    };
    for (; socket.ReceiveFrame(frame, admit); policy.Release()) {
        const int32_t messageId = frame.GetMessageID();
        switch (frame.GetKind()) {
        case CMessageFrame::eRequest: {
            // The answer repeats the request's id, by which the peer's QueueReply finds the
            // waiting request.
            CMessageFrame answer(CMessageFrame::eReply, messageId);
            if (!ProcessMessage(clientId, messageId, frame.GetBuffer(), answer.GetBuffer()))
                answer.SetKind(CMessageFrame::eFailedReply);
            policy.Send(answer); // a lost answer shows as the end of the connection
            break;
        }
        case CMessageFrame::eReply:
        case CMessageFrame::eFailedReply:
            QueueReply(frame);
            break;
        case CMessageFrame::eOneWay: {
            // Takes the result or error code that ProcessMessage writes in any case; a one-way
            // message gets no answer, so it is dropped here.
            CDataBuffer unsent(kFrameHeaderLength);
            ProcessMessage(clientId, messageId, frame.GetBuffer(), unsent);
            break;
        }
        default:
            break;
        }
    }

    // The loop header releases after each handled frame; this is the additional call for the end
    // of the connection, made even when no frame arrived.
    policy.Release();
    {
        // Keeps the client's clean-up from running while a request of another connection is being
        // executed.
        std::lock_guard dispatchLock(m_DispatchLock);
        OnClientShutDown(clientId);
    }
    LogClientLoop(u"End client MessageLoop. Client ID:", clientId);
    EndConnection();
    return 0;
}

// The lock covers reading, executing and writing, because the single registered object of an id
// holds the parameters for every client; a second request would overwrite them before the reply is
// written.
bool CMessageContainer::ProcessMessage(ULONG clientId, int32_t messageId, const CDataBuffer& request,
                                       CDataBuffer& reply) {
    std::lock_guard dispatchLock(m_DispatchLock);
    int errorCode = kErrorNoSuchMessage;
    const auto found = m_Messages.find(messageId);
    if (found != m_Messages.end()) {
        CMessageDataWrapper& message = *found->second;
        if (!message.CreateDataFromStream(request, CParamManager::eRequestStream))
            errorCode = kErrorPayloadNotRead;
        else if (Execute(clientId, message, errorCode)) {
            if (message.CreateDataStream(reply, CParamManager::eReplyStream))
                return true;
            errorCode = kErrorPayloadNotWritten;
        }
    }
    AnswerFailure(clientId, messageId, errorCode, reply);
    return false;
}

// Sets errorCode only on failure: the code of a CVeskException, 1 for another std::exception, or
// the client's last error when the operation just returned false.
bool CMessageContainer::Execute(ULONG clientId, CMessageDataWrapper& message, int& errorCode) {
    bool done = false;
    std::optional<int> thrownCode;
    SetCurrentClient(clientId);
    // An operation that throws fails like one that returns false; it must not end the receive loop.
    try {
        done = message.DoOperation();
    } catch (const CVeskException& exception) {
        thrownCode = exception.GetCode();
    } catch (const std::exception& exception) {
        thrownCode = kErrorUnusableReply;
        CVeskDebugSystem::OutLineHead();
        CVeskDebugSystem::Out(CVeskString::FromUtf8(exception.what()) + u"\r\n");
    }
    SetCurrentClient(0);
    if (!done)
        errorCode = thrownCode ? *thrownCode : GetClientLastError(clientId);
    return done;
}

void CMessageContainer::AnswerFailure(ULONG clientId, int32_t messageId, int errorCode, CDataBuffer& reply) {
    CVeskDebugSystem::OutLineHead();
    CVeskDebugSystem::Out(u"Error: Can't process message(");
    CVeskDebugSystem::OutNumber(messageId);
    CVeskDebugSystem::Out(u") from client(");
    CVeskDebugSystem::OutNumber(clientId);
    CVeskDebugSystem::Out(u"). Error Number: (");
    CVeskDebugSystem::OutNumber(errorCode);
    CVeskDebugSystem::Out(u")\r\n");
    CCMessageDataWrapper_Error error(errorCode);
    error.CreateDataStream(reply, CParamManager::eReplyStream);
}

// Counting up before returning makes the first id 1 and keeps 0 for "no client".
ULONG CMessageContainer::NextClientId() {
    std::lock_guard queueLock(m_QueueLock);
    return ++m_ClientCounter;
}

// The flag is set under the lock so that a waiter cannot miss it between its test and its sleep.
// It is not cleared again, so later requests of this container do not block for a reply.
void CMessageContainer::EndConnection() {
    std::lock_guard queueLock(m_QueueLock);
    m_bConnectionEnded = true;
    m_ReplyArrived.notify_all();
}

} // namespace KetraVessamo
