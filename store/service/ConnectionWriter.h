#pragma once
// The writer of one client connection: answers and notifications wait in a queue of their own and are
// written on a thread of their own, so that a client that stops reading holds up nobody else. A frame
// sent while nothing waits goes out at once, as far as the socket takes it without waiting; the thread
// writes the rest. A client that lets too many bytes pile up, or takes none for too long, is
// disconnected.

#include "store/base/MessageFrame.h"
#include "store/base/SocketWrapper.h"
#include "store/base/Thread.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

namespace KetraVessamoServer {

class CConnectionWriter : public KetraVessamo::CThread {
public:
    // The bytes that may wait beyond the frame being written: a single frame of any size is taken.
    static constexpr size_t kMaxQueuedBytes = 16 * 1024 * 1024;
    // The system's own buffer for the connection's outgoing bytes: what a client that reads nothing
    // holds there is bounded too, and its stall shows soon.
    static constexpr int kSocketSendBuffer = 256 * 1024;
    // How long the client may take no byte while some wait for it.
    static constexpr std::chrono::seconds kStallLimit{5};

    // The socket is not owned; its owner shuts it down to end the connection. Sets its send buffer.
    explicit CConnectionWriter(const KetraVessamo::CSocketWrapper& socket);
    ~CConnectionWriter() override;

    // Queues the frame, taking its buffer; false when the client has been disconnected.
    bool Send(KetraVessamo::CMessageFrame& frame);
    // Drops what waits and ends the thread.
    void Stop();

protected:
    DWORD Run() override;

private:
    enum class EWritten { eWhole, eBroken, eStalled };
    // A frame and how many of its bytes are out.
    struct SQueued {
        KetraVessamo::CMessageFrame frame;
        size_t sent = 0;
    };
    // Sends what the socket takes now; false on a failure other than a full socket.
    bool SendAvailable(SQueued& queued);
    EWritten Write(SQueued& queued);
    // Logs why and shuts the connection down, which also ends its receive loop.
    void Disconnect(const char16_t* reason);

    const KetraVessamo::CSocketWrapper m_socket;
    std::mutex m_lock;
    std::condition_variable m_queued;
    std::deque<SQueued> m_frames;
    size_t m_queuedBytes = 0;
    bool m_stop = false;
    bool m_disconnected = false;
};

} // namespace KetraVessamoServer
