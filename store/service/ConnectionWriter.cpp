#include "store/service/ConnectionWriter.h"

#include "store/base/VeskDebugSystem.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

using KetraVessamo::CMessageFrame;
using KetraVessamo::CVeskDebugSystem;

namespace KetraVessamoServer {
namespace {

size_t FrameBytes(const CMessageFrame& frame) {
    return size_t(KetraVessamo::kFrameHeaderLength) + size_t(frame.GetBuffer().GetLength());
}

} // namespace

CConnectionWriter::CConnectionWriter(const KetraVessamo::CSocketWrapper& socket)
    : CThread(false), m_socket(socket) {
    setsockopt(m_socket.Get().Get(), SOL_SOCKET, SO_SNDBUF, &kSocketSendBuffer, sizeof kSocketSendBuffer);
}

CConnectionWriter::~CConnectionWriter() {
    Stop();
}

bool CConnectionWriter::Send(CMessageFrame& frame) {
    if (frame.GetBuffer().GetLength() > KetraVessamo::kMaxPayloadLength)
        return false;
    const size_t bytes = FrameBytes(frame);
    {
        std::lock_guard guard(m_lock);
        if (m_disconnected || m_stop)
            return false;
        if (m_frames.empty()) {
            // The writer is idle: sending here spares its wake-up, and the lock keeps the order.
            SQueued queued{std::move(frame)};
            if (queued.frame.WriteHeader() && SendAvailable(queued) && queued.sent == bytes)
                return true;
            m_frames.push_back(std::move(queued));
            m_queuedBytes += bytes;
            m_queued.notify_all();
            return true;
        }
        if (m_queuedBytes + bytes <= kMaxQueuedBytes) {
            m_frames.push_back({std::move(frame)});
            m_queuedBytes += bytes;
            m_queued.notify_all();
            return true;
        }
    }
    Disconnect(u"Client disconnected: it leaves too many bytes unread\r\n");
    return false;
}

void CConnectionWriter::Stop() {
    {
        std::lock_guard guard(m_lock);
        m_stop = true;
        m_queued.notify_all();
    }
    Join();
    m_frames.clear();
}

DWORD CConnectionWriter::Run() {
    for (;;) {
        std::unique_lock guard(m_lock);
        m_queued.wait(guard, [this] { return m_stop || !m_frames.empty(); });
        if (m_stop)
            return 0;
        // The frame stays counted, and in the queue, until it is written.
        SQueued& queued = m_frames.front();
        guard.unlock();
        const EWritten written = Write(queued);
        guard.lock();
        if (m_stop)
            return 0;
        m_queuedBytes -= FrameBytes(m_frames.front().frame);
        m_frames.pop_front();
        if (written != EWritten::eWhole) {
            guard.unlock();
            // A broken connection ends by itself, through its receive loop.
            if (written == EWritten::eStalled)
                Disconnect(u"Client disconnected: it took no bytes for too long\r\n");
            return 0;
        }
    }
}

bool CConnectionWriter::SendAvailable(SQueued& queued) {
    const auto* bytes = queued.frame.GetBuffer().GetHeaderAndBuffer();
    const size_t total = FrameBytes(queued.frame);
    while (queued.sent < total) {
        // Never blocking, so that a client that reads nothing is noticed after the stall limit.
        const ssize_t sent =
            send(m_socket.Get().Get(), bytes + queued.sent, total - queued.sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0)
            queued.sent += size_t(sent);
        else if (sent == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
            return false;
        else if (errno != EINTR)
            return true;
    }
    return true;
}

CConnectionWriter::EWritten CConnectionWriter::Write(SQueued& queued) {
    // Copies of a frame leave the header bytes behind: they are filled here, on the frame written.
    if (!queued.frame.WriteHeader())
        return EWritten::eBroken;
    const size_t total = FrameBytes(queued.frame);
    auto lastProgress = std::chrono::steady_clock::now();
    for (size_t before = queued.sent; SendAvailable(queued); before = queued.sent) {
        if (queued.sent == total)
            return EWritten::eWhole;
        if (queued.sent > before)
            lastProgress = std::chrono::steady_clock::now();
        const auto waited = std::chrono::steady_clock::now() - lastProgress;
        if (waited >= kStallLimit)
            return EWritten::eStalled;
        pollfd writable{m_socket.Get().Get(), POLLOUT, 0};
        const auto patience = std::chrono::duration_cast<std::chrono::milliseconds>(kStallLimit - waited);
        poll(&writable, 1, int(patience.count()) + 1);
    }
    return EWritten::eBroken;
}

void CConnectionWriter::Disconnect(const char16_t* reason) {
    {
        std::lock_guard guard(m_lock);
        if (m_disconnected)
            return;
        m_disconnected = true;
    }
    CVeskDebugSystem::OutLineHead();
    CVeskDebugSystem::Out(reason);
    m_socket.Shutdown();
}

} // namespace KetraVessamoServer
