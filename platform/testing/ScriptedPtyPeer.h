#pragma once
// A serial device on the far side of a pseudo-terminal: the port under test opens the terminal's
// device (mapped to a "COMn" name), and the peer answers what it expects from a script, records every
// byte it got and can send bytes of its own. A step of the script waits for its expected bytes
// anywhere in what has not been matched yet and answers with its reply: whole, in pieces (each piece
// sent once the port has taken in the one before), after echoing the expected bytes one by one as they
// arrive, or not at all (a step without reply stays silent). Once the script is done, a responder,
// when set, answers from state of its own: a controller simulated rather than scripted.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace platform::testing {

class ScriptedPtyPeer {
public:
    ScriptedPtyPeer();
    ~ScriptedPtyPeer();
    ScriptedPtyPeer(const ScriptedPtyPeer&) = delete;
    ScriptedPtyPeer& operator=(const ScriptedPtyPeer&) = delete;

    // The terminal device that the port opens.
    const std::string& DevicePath() const { return m_devicePath; }
    // Makes the port name ("COM3") open this terminal, through the registry's port mapping.
    void MapTo(const std::wstring& portName) const;

    void Expect(std::string expected, std::string reply = {});
    void ExpectInPieces(std::string expected, std::vector<std::string> pieces);
    // Echoes each expected byte as it arrives, then sends the reply.
    void ExpectEchoed(std::string expected, std::string reply);
    // Sends the bytes now.
    void Push(std::string_view bytes);
    // Called with what is unmatched whenever bytes arrive and the script is done: it takes what it
    // handles from the front and returns the bytes to send; it is called again while it takes any.
    using Responder = std::function<std::string(std::string& unmatched)>;
    void SetResponder(Responder responder);

    std::string Received() const;
    // True once the bytes received contain the text; false when the time runs out first.
    bool WaitForReceived(std::string_view text, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // True once every step of the script has been answered.
    bool WaitForScriptDone(std::chrono::milliseconds timeout = std::chrono::seconds(10));

private:
    struct Step {
        std::string expected;
        std::vector<std::string> pieces;
        bool echo = false;
    };

    void Run();
    // Matches the front steps against what is unmatched; runs under the lock.
    void Answer(std::unique_lock<std::mutex>& lock, std::string_view arrived);
    void Send(std::string_view bytes) const;
    void WaitUntilTakenIn() const;

    int m_master = -1;
    // Kept open so that the master never sees the terminal hung up between the port's openings.
    int m_slave = -1;
    int m_stop = -1;
    std::string m_devicePath;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Step> m_script;
    Responder m_responder;
    std::string m_received;
    std::string m_unmatched;
    size_t m_echoed = 0;
    std::thread m_thread;
};

} // namespace platform::testing
