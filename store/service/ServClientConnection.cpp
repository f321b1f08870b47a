/*
 * Serves one client on a thread of its own. The thread starts the writer, makes it known to the
 * notifier and stays in the container's message loop, with this object as the policy that admits
 * frames, gives back their bytes and sends answers. Another thread ends the connection by shutting
 * the socket down, after which Run takes things down in reverse order.
 */
#include "store/service/ServClientConnection.h"

#include "store/base/MessageDataWrapper_Vessamo.h"
#include "store/base/MessageFrame.h"
#include "store/base/VeskDebugSystem.h"
#include "store/service/ByteBudget.h"
#include "store/service/ClientUpdate.h"

using KetraVessamo::CMessageFrame;
using KetraVessamo::CVeskDebugSystem;

namespace KetraVessamoServer {
namespace {

void LogRefusal(const char16_t* reason, int32_t length) {
    CVeskDebugSystem::OutLineHead();
    CVeskDebugSystem::Out(reason);
    CVeskDebugSystem::OutNumber(length);
    CVeskDebugSystem::Out(u"\r\n");
}

} // namespace

CServClientConnection::CServClientConnection(const KetraVessamo::CSocketWrapper& socket,
                                             KetraVessamo::CMessageContainer& container,
                                             CClientUpdate& notifier, CByteBudget& frameBytes)
    : CThread(false), m_socket(socket), m_writer(m_socket), m_container(container), m_notifier(notifier),
      m_frameBytes(frameBytes) {}

CServClientConnection::~CServClientConnection() {
    Shutdown();
    // The thread uses the members up to its last line, so they must not be destroyed before it has
    // ended.
    Join();
    m_socket.Close();
}

void CServClientConnection::Shutdown() {
    // Without the lock, the shutdown could hit a descriptor number that Run has just closed and
    // the system has given to another connection.
    std::lock_guard guard(m_socketLock);
    m_socket.Shutdown();
}

DWORD CServClientConnection::Run() {
    m_writer.createThread("VeskClientWriter");
    m_notifier.AddClient(m_writer);
    m_container.MessageLoop(m_socket, *this);
    // Done before Stop, so that the notifier no longer knows the writer when it ends.
    m_notifier.RemoveClient(m_writer);
    m_writer.Stop();
    // Closed at once, not when the server next tidies up: an unread peer must not keep it, nor its
    // descriptor, and refused bytes are answered with a reset.
    std::lock_guard guard(m_socketLock);
    m_socket.Close();
    return 0;
}

// Before log-on a payload of 16384 bytes passes and one of 16385 is refused; after log-on 16385 is
// drawn from the shared budget, while 16384 still passes without it.
bool CServClientConnection::Admit(const CMessageFrame&, int32_t length) {
    if (!m_loggedOn && length > kMaxPayloadBeforeLogOn) {
        LogRefusal(u"Connection closed: a frame too large before log-on, bytes: ", length);
        return false;
    }
    // Small frames are bounded by the connections' number alone: large ones cannot crowd them out.
    if (length <= kMaxPayloadBeforeLogOn)
        return true;
    if (!m_frameBytes.Reserve(size_t(length))) {
        LogRefusal(u"Connection closed: the bytes held for unfinished frames are at their bound, bytes: ",
                   length);
        return false;
    }
    m_reserved = size_t(length);
    return true;
}

void CServClientConnection::Release() {
    m_frameBytes.Release(m_reserved);
    // Reset so that the same bytes are not given back twice: a small frame reserves nothing and
    // must find 0 here.
    m_reserved = 0;
}

bool CServClientConnection::Send(CMessageFrame& frame) {
    // The state changes before the reply is handed to the writer, so a client that has read the
    // reply is already judged by the new state.
    if (frame.GetKind() == CMessageFrame::eReply) {
        if (frame.GetMessageID() == KetraVessamo::CCMessageDataWrapper_LogOn::kMessageID)
            m_loggedOn = true;
        else if (frame.GetMessageID() == KetraVessamo::CCMessageDataWrapper_LogOff::kMessageID)
            m_loggedOn = false;
    }
    return m_writer.Send(frame);
}

} // namespace KetraVessamoServer
