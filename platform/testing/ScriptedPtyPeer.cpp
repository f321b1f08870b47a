/*
 * Plays the device end of a raw pseudo-terminal on a thread of its own. The constructor opens both
 * ends and starts Run, which sleeps in poll until the port writes or the destructor signals
 * m_stop. Arrived bytes go to Answer, which matches them against the queued steps, then the
 * responder, and writes replies through Send. The script, the byte buffers and the responder are
 * shared with the test's thread under m_lock, and m_changed wakes the waiting methods after each
 * arrival.
 */
#include "platform/testing/ScriptedPtyPeer.h"

#include "platform/Utf.h"
#include "platform/registry/Registry.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace platform::testing {

ScriptedPtyPeer::ScriptedPtyPeer() {
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        throw std::runtime_error("no pseudo-terminal");
    m_devicePath = ptsname(m_master);
    m_slave = open(m_devicePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw{};
    if (m_slave < 0 || tcgetattr(m_slave, &raw) != 0)
        throw std::runtime_error("pseudo-terminal does not open");
    // Without raw mode the terminal itself would echo bytes, translate line ends and hold input
    // back until a line is complete.
    cfmakeraw(&raw);
    tcsetattr(m_slave, TCSANOW, &raw);
    m_stop = eventfd(0, EFD_CLOEXEC);
    // Started last, since Run uses both m_master and m_stop.
    m_thread = std::thread([this] { Run(); });
}

ScriptedPtyPeer::~ScriptedPtyPeer() {
    const uint64_t one = 1;
    // Wakes the poll, which has no timeout; the descriptors are closed only after the join, as the
    // thread still uses them until then.
    [[maybe_unused]] const ssize_t written = write(m_stop, &one, sizeof one);
    m_thread.join();
    close(m_stop);
    close(m_slave);
    close(m_master);
}

void ScriptedPtyPeer::MapTo(const std::wstring& portName) const {
    RegistryKey key;
    if (RegistryKey::Create(RegistryRoot::LocalMachine, L"Software\\Varnok\\SerialPorts", key) !=
            ERROR_SUCCESS ||
        key.SetString(portName, Utf8ToWide(m_devicePath)) != ERROR_SUCCESS)
        throw std::runtime_error("port mapping not written");
}

void ScriptedPtyPeer::Expect(std::string expected, std::string reply) {
    std::vector<std::string> pieces;
    if (!reply.empty())
        pieces.push_back(std::move(reply));
    ExpectInPieces(std::move(expected), std::move(pieces));
}

// Queueing matches nothing by itself: bytes already unmatched are tried against the step when the
// next bytes arrive.
void ScriptedPtyPeer::ExpectInPieces(std::string expected, std::vector<std::string> pieces) {
    std::lock_guard lock(m_lock);
    m_script.push_back({std::move(expected), std::move(pieces), false});
}

void ScriptedPtyPeer::ExpectEchoed(std::string expected, std::string reply) {
    std::lock_guard lock(m_lock);
    std::vector<std::string> pieces;
    if (!reply.empty())
        pieces.push_back(std::move(reply));
    m_script.push_back({std::move(expected), std::move(pieces), true});
}

// The lock keeps these bytes from landing between the pieces of a reply.
void ScriptedPtyPeer::Push(std::string_view bytes) {
    std::lock_guard lock(m_lock);
    Send(bytes);
}

void ScriptedPtyPeer::SetResponder(Responder responder) {
    std::lock_guard lock(m_lock);
    m_responder = std::move(responder);
}

std::string ScriptedPtyPeer::Received() const {
    std::lock_guard lock(m_lock);
    return m_received;
}

bool ScriptedPtyPeer::WaitForReceived(std::string_view text, std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_lock);
    // m_received is never shortened, so text that came before the call counts too.
    return m_changed.wait_for(lock, timeout, [&] { return m_received.find(text) != std::string::npos; });
}

bool ScriptedPtyPeer::WaitForScriptDone(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, timeout, [&] { return m_script.empty(); });
}

void ScriptedPtyPeer::Run() {
    char buffer[1024];
    for (;;) {
        pollfd entries[2] = {{m_master, POLLIN, 0}, {m_stop, POLLIN, 0}};
        if (poll(entries, 2, -1) < 0 && errno != EINTR)
            return;
        if (entries[1].revents & POLLIN)
            return;
        if (!(entries[0].revents & POLLIN))
            continue;
        const ssize_t got = read(m_master, buffer, sizeof buffer);
        if (got <= 0)
            continue;
        std::unique_lock lock(m_lock);
        Answer(lock, std::string_view(buffer, size_t(got)));
        m_changed.notify_all();
    }
}

void ScriptedPtyPeer::Answer(std::unique_lock<std::mutex>& lock, std::string_view arrived) {
    static_cast<void>(lock);
    m_received += arrived;
    m_unmatched += arrived;
    while (!m_script.empty()) {
        Step& step = m_script.front();
        // m_echoed is the length of the front of m_unmatched already sent back: if "A" and then
        // "B" arrive for "AB", the second pass echoes only "B".
        if (step.echo && m_echoed < m_unmatched.size()) {
            Send(std::string_view(m_unmatched).substr(m_echoed));
            m_echoed = m_unmatched.size();
        }
        const size_t at = m_unmatched.find(step.expected);
        if (at == std::string::npos)
            return;
        // Drops what precedes the match as well: "xxABC" with "AB" expected leaves "C" for the
        // next step.
        m_unmatched.erase(0, at + step.expected.size());
        m_echoed = 0;
        // Moved out first because pop_front destroys the element that step refers to.
        const Step answered = std::move(step);
        m_script.pop_front();
        for (size_t i = 0; i < answered.pieces.size(); ++i) {
            if (i > 0)
                WaitUntilTakenIn();
            Send(answered.pieces[i]);
        }
    }
    while (m_responder && !m_unmatched.empty()) {
        const size_t before = m_unmatched.size();
        // Runs with m_lock held, so a responder that calls Push or another locking method of this
        // peer would deadlock.
        const std::string reply = m_responder(m_unmatched);
        Send(reply);
        // A call that takes nothing ends the loop, though its reply has been sent; the rest waits
        // for more bytes.
        if (m_unmatched.size() == before)
            return;
    }
}

// A write may take only part of the bytes, so it goes on from where the last one ended; an error
// other than an interruption drops the remainder silently.
void ScriptedPtyPeer::Send(std::string_view bytes) const {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(m_master, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno != EINTR)
            return;
        if (written > 0)
            done += size_t(written);
    }
}

void ScriptedPtyPeer::WaitUntilTakenIn() const {
    // The port reads without signalling the peer, so the terminal's input count is asked until it is
    // empty, for at most two seconds.
    for (int i = 0; i < 2000; ++i) {
        int waiting = 0;
        if (ioctl(m_slave, FIONREAD, &waiting) != 0 || waiting == 0)
            return;
        usleep(1000);
    }
}

} // namespace platform::testing
