#pragma once
// The one connection of a client to the service: it makes sure the service runs, connects on the
// loopback port and runs the receive loop of the message container on its own thread.

#include "platform/wintypes.h"
#include "store/base/SocketWrapper.h"
#include "store/base/Thread.h"
#include "store/base/ThreadLock.h"
#include "store/client/OneWayWriter.h"
#include "store/client/VessamoClientExport.h"

#include <atomic>
#include <chrono>
#include <cstdint>

namespace KetraVessamo {

class CMessageContainer;
class CMessageDataWrapper;

class VESSAMO_CLIENT_API CClient : public CThread {
public:
    explicit CClient(CMessageContainer& container);
    ~CClient() override;

    // Starts the service through the service manager when it is not running; false when it does not run.
    bool StartServerService();
    // True, or raises CVeskException: 1000 the service does not run, 1001 no socket, 1002 no
    // connection, or the listener is not a process of this user.
    bool Connect();
    void Disconnect();
    // Sends a request and waits for its reply; false when the connection ended, raises the failure
    // code of the reply.
    bool SendMessage(CMessageDataWrapper& message);
    // Hands a one-way message to the connection's writer and returns without waiting for the write:
    // the service runs it before any later request of this client, and logs its failure itself.
    bool SendOneWay(CMessageDataWrapper& message);
    // Waits until the service has ended the connection; false when it still stands after the time-out.
    bool WaitForConnectionEnd(std::chrono::milliseconds timeout);

    // How long to sleep between status queries of a starting service: a tenth of its wait hint,
    // within 1 to 10 seconds.
    static DWORD StartWaitMs(DWORD waitHintMs);

protected:
    DWORD Run() override;

private:
    CSocketWrapper m_Socket;
    CMessageContainer& m_Container;
    COneWayWriter m_OneWay;
    CriticalSection m_CloseLock;
    std::atomic<bool> m_bConnected{false};
};

} // namespace KetraVessamo
