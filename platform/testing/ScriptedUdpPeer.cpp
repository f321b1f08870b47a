#include "platform/testing/ScriptedUdpPeer.h"

namespace platform::testing {

ScriptedUdpPeer::ScriptedUdpPeer()
    : m_socket(UdpEnd{kLoopbackAddress, 0}), m_end(m_socket.LocalEnd()), m_thread([this] { Serve(); }) {}

ScriptedUdpPeer::~ScriptedUdpPeer() {
    {
        std::lock_guard lock(m_lock);
        m_stop = true;
    }
    // An empty datagram wakes the receive, which then sees the stop.
    UdpSocket().SendTo(m_end, "", 0);
    m_thread.join();
}

void ScriptedUdpPeer::Expect(std::string request, std::vector<std::string> replies) {
    std::lock_guard lock(m_lock);
    m_script.emplace_back(std::move(request), std::move(replies));
}

void ScriptedUdpPeer::SetResponder(Responder responder) {
    std::lock_guard lock(m_lock);
    m_responder = std::move(responder);
}

void ScriptedUdpPeer::FallSilent(bool silent) {
    std::lock_guard lock(m_lock);
    m_silent = silent;
}

std::vector<std::string> ScriptedUdpPeer::Received() const {
    std::lock_guard lock(m_lock);
    return m_received;
}

bool ScriptedUdpPeer::WaitForReceived(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_lock);
    return m_arrived.wait_for(lock, timeout, [&] { return m_received.size() >= count; });
}

bool ScriptedUdpPeer::SendToLastSender(const std::string& datagram) {
    const UdpEnd to = [this] {
        std::lock_guard lock(m_lock);
        return m_lastSender;
    }();
    return m_socket.SendTo(to, datagram.data(), datagram.size());
}

bool ScriptedUdpPeer::SendToLastSenderFromOtherPort(const std::string& datagram) {
    return SendToLastSenderFrom(kLoopbackAddress, datagram);
}

bool ScriptedUdpPeer::SendToLastSenderFrom(uint32_t address, const std::string& datagram) {
    const UdpEnd to = [this] {
        std::lock_guard lock(m_lock);
        return m_lastSender;
    }();
    return UdpSocket(UdpEnd{address, 0}).SendTo(to, datagram.data(), datagram.size());
}

std::vector<std::string> ScriptedUdpPeer::RepliesTo(const std::string& request) {
    if (m_silent)
        return {};
    if (!m_script.empty()) {
        if (m_script.front().first != request)
            return {};
        std::vector<std::string> replies = std::move(m_script.front().second);
        m_script.pop_front();
        return replies;
    }
    return m_responder ? m_responder(request) : std::vector<std::string>{};
}

void ScriptedUdpPeer::Serve() {
    if (!m_socket.IsValid())
        return;
    std::string buffer(65536, '\0');
    for (;;) {
        UdpEnd from;
        const ssize_t size =
            m_socket.ReceiveFrom(buffer.data(), buffer.size(), from, std::chrono::milliseconds(-1));
        std::vector<std::string> replies;
        {
            std::lock_guard lock(m_lock);
            if (m_stop)
                return;
            if (size < 0)
                continue;
            const std::string request(buffer.data(), size_t(size));
            m_received.push_back(request);
            m_lastSender = from;
            replies = RepliesTo(request);
        }
        m_arrived.notify_all();
        for (const std::string& reply : replies)
            m_socket.SendTo(from, reply.data(), reply.size());
    }
}

} // namespace platform::testing
