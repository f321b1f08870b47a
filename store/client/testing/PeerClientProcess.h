#pragma once
// A second client process for tests: this test program run again, as a fresh process that connects to
// the service on its own, running one disabled test in the folders of the test that starts it. The
// starter hands it one line on its standard input and may wait for it to say it is ready; the peer's
// exit code is its verdict.

#include "platform/testing/ChildProcess.h"

#include <functional>
#include <memory>
#include <string>

namespace KetraVessamo::testing {

class PeerClientProcess {
public:
    // Runs the test named "Suite.DISABLED_Name" of this program; its standard output goes to
    // /dev/null, its errors to this program's.
    explicit PeerClientProcess(const std::string& testName);
    ~PeerClientProcess();
    PeerClientProcess(const PeerClientProcess&) = delete;
    PeerClientProcess& operator=(const PeerClientProcess&) = delete;

    bool Started() const { return m_child && m_child->Started(); }
    // Waits until the peer calls TellStarterReady; false when it ends first or has not answered
    // within a minute.
    bool WaitForReady();
    // Writes the line and ends the peer's input.
    bool Send(const std::string& line);
    // The peer's exit code; -1 when it did not exit by itself (a hanging peer is killed).
    int ExitCode();

private:
    std::unique_ptr<platform::testing::ChildProcess> m_child;
    int m_channel = -1;
};

// The peer test's body: takes over the starter's folders (after the fixture's set-up has pointed them
// at a folder of its own), runs the peer and ends the process with its result, without running the
// test's clean-up in the starter's folders. A peer that throws ends with 20, its error on stderr.
[[noreturn]] void RunPeer(const std::function<int()>& peer);
// In the peer: the line the starter sent, without its line end.
std::string ReadStarterLine();
// In the peer: lets the starter's WaitForReady return.
bool TellStarterReady();

} // namespace KetraVessamo::testing
