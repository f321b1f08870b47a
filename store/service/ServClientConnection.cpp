#include "store/service/ServClientConnection.h"

#include "store/base/DataBuffer.h"
#include "store/base/MessageContainer.h"
#include "store/base/MessageDataWrapper.h"
#include "store/base/MessageFrame.h"
#include "store/base/VeskDebugSystem.h"
#include "store/service/ClientUpdate.h"
#include "store/service/ServiceUser.h"
#include "store/service/Vessamo.h"

using KetraVessamo::CMessageFrame;
using KetraVessamo::CVeskDebugSystem;

namespace KetraVessamoServer {

CServClientConnection::CServClientConnection(const KetraVessamo::CSocketWrapper& socket,
                                             KetraVessamo::CMessageContainer& container,
                                             CClientUpdate& notifier)
    : CThread(false), m_socket(socket), m_writer(m_socket), m_container(container), m_notifier(notifier) {}

CServClientConnection::~CServClientConnection() {
    m_socket.Shutdown();
    Join();
    m_socket.Close();
}

DWORD CServClientConnection::Run() {
    const auto peer = LoopbackPeerUid(m_socket);
    if (peer && IsServiceUser(*peer)) {
        m_writer.createThread("VeskClientWriter");
        m_notifier.AddClient(m_writer);
        m_container.MessageLoop(m_socket, m_writer);
        m_notifier.RemoveClient(m_writer);
        m_writer.Stop();
    } else {
        CVeskDebugSystem::OutLineHead();
        CVeskDebugSystem::Out(u"Connection refused: the peer is not the service's user\r\n");
        RefuseRequests();
    }
    m_socket.Shutdown();
    return 0;
}

void CServClientConnection::RefuseRequests() {
    CMessageFrame frame;
    while (m_socket.ReceiveFrame(frame)) {
        if (frame.GetKind() != CMessageFrame::eRequest)
            continue;
        CMessageFrame answer(CMessageFrame::eFailedReply, frame.GetMessageID());
        KetraVessamo::CCMessageDataWrapper_Error error(CVessamo::kErrorOtherUser);
        if (!error.CreateDataStream(answer.GetBuffer(), KetraVessamo::CParamManager::eReplyStream) ||
            !m_socket.SendFrame(answer))
            return;
    }
}

} // namespace KetraVessamoServer
