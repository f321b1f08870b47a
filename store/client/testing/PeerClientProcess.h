#pragma once
// A second client process for tests: this test program run again, as a fresh process that connects to
// the service on its own, running one disabled test in the folders of the test that starts it. The
// starter hands it one line on its standard input; the peer's exit code is its verdict.

#include "platform/testing/ChildProcess.h"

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
    // Writes the line and ends the peer's input.
    bool Send(const std::string& line);
    // The peer's exit code; -1 when it did not exit by itself (a hanging peer is killed).
    int ExitCode();

private:
    std::unique_ptr<platform::testing::ChildProcess> m_child;
    int m_input = -1;
};

// In the peer test, after its fixture's set-up: points the folder variables at the starter's folders.
void AdoptStarterFolders();
// In the peer test: the line the starter sent, without its line end.
std::string ReadStarterLine();
// Ends the peer with the code, without running the test's clean-up in the starter's folders.
[[noreturn]] void EndPeer(int code);

} // namespace KetraVessamo::testing
