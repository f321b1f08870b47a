#pragma once
// A UDP peer on 127.0.0.1 at a port of the kernel's choice, stopped with the object. It answers each
// datagram it receives: while expected requests are scripted, the next one's replies when the datagram
// is that request (anything else gets no answer); once the script is used up, the responder's replies.
// It records every datagram received, can fall silent, and can send to the last sender from its own
// port, from another one or from another address.

#include "platform/UdpSocket.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform::testing {

class ScriptedUdpPeer {
public:
    using Responder = std::function<std::vector<std::string>(const std::string& request)>;

    ScriptedUdpPeer();
    ~ScriptedUdpPeer();
    ScriptedUdpPeer(const ScriptedUdpPeer&) = delete;
    ScriptedUdpPeer& operator=(const ScriptedUdpPeer&) = delete;

    uint16_t Port() const { return m_end.port; }
    const UdpEnd& End() const { return m_end; }

    void Expect(std::string request, std::vector<std::string> replies);
    // The responder runs on the peer's thread with its lock held: it must not call the peer.
    void SetResponder(Responder responder);
    // A silent peer still records what it receives.
    void FallSilent(bool silent = true);

    std::vector<std::string> Received() const;
    // True once that many datagrams have come in; false when the time runs out first.
    bool WaitForReceived(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    bool SendToLastSender(const std::string& datagram);
    bool SendToLastSenderFromOtherPort(const std::string& datagram);
    // From a port of another local address (any of 127.0.0.0/8), as a stranger on the network would.
    bool SendToLastSenderFrom(uint32_t address, const std::string& datagram);

private:
    void Serve();
    std::vector<std::string> RepliesTo(const std::string& request);

    UdpSocket m_socket;
    UdpEnd m_end;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_arrived;
    std::deque<std::pair<std::string, std::vector<std::string>>> m_script;
    Responder m_responder;
    bool m_silent = false;
    bool m_stop = false;
    std::vector<std::string> m_received;
    UdpEnd m_lastSender;
    std::thread m_thread;
};

} // namespace platform::testing
