/*
 * Sets up the tree and the scripted port for the serial tests and writes the board's answers in
 * the two forms the drivers meet. Both forms end with SUB and differ in who supplies the command's
 * echo.
 */
#include "drivers/transport/tests/SerialTestSupport.h"

#include "drivers/transport/DrvStateMachineBase.h"

#include <algorithm>
#include <cctype>
#include <thread>

namespace {

std::string Upper(std::string text) {
    // The character is taken as unsigned because toupper is undefined for negative values.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

} // namespace

void SerialTest::SetUp() {
    DeviceTest::SetUp();
    peer.MapTo(L"COM3");
    // A root of its own, so that removing a port takes nothing else with it.
    Add<CDrvStateMachineBase>();
    port = AddPort(L"COM3");
}

void SerialTest::TearDown() {
    // The devices go first, while the peer and the rest of the fixture still exist.
    container.DeleteAllDevices();
    DeviceTest::TearDown();
}

CDrvV24* SerialTest::AddPort(const CString& name) {
    CDrvV24* added = Add<CDrvV24>();
    added->SetName(name);
    return added;
}

bool SerialTest::Eventually(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested before any waiting, so one that already holds returns at once.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void ExpectBoardEchoed(platform::testing::ScriptedPtyPeer& peer, const std::string& command,
                       const std::string& data) {
    // For "stat" with "READY" the peer echoes "stat\r" by character and then sends
    // "\nSTAT\r\nREADY\r\n" and SUB. Empty data leaves an empty line.
    peer.ExpectEchoed(command + "\r", "\n" + Upper(command) + "\r\n" + data + "\r\n\x1a");
}

void ExpectBoardPlain(platform::testing::ScriptedPtyPeer& peer, const std::string& command,
                      const std::string& data) {
    peer.Expect(command + "\r", command + "\r\n" + Upper(command) + "\r\n" + data + "\r\n\x1a");
}

void ExpectStat(platform::testing::ScriptedPtyPeer& peer, const std::string& state) {
    ExpectBoardEchoed(peer, "stat", state);
}
