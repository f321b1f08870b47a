/*
 * Exercises CSerialPort against a scripted peer on a pseudo-terminal, so that no serial hardware
 * is needed. The fixture maps COM3 to the peer's device, and the tests then open ports by that
 * name, provoke errors and events, and check on the peer's side what was written. The device takes
 * one opener at a time, so a port must be closed before another can open it.
 */
#include "platform/serial/SerialPort.h"

#include "platform/registry/Registry.h"
#include "platform/testing/HermeticTest.h"
#include "platform/testing/ScriptedPtyPeer.h"

#include <cerrno>
#include <fstream>
#include <thread>

using namespace platform::serial;
using platform::testing::ScriptedPtyPeer;

namespace {

class SerialPortTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        m_peer.MapTo(L"COM3");
    }

    ScriptedPtyPeer m_peer;
};

} // namespace

TEST_F(SerialPortTest, OnlyMappedTerminalNamesOpenAndOnlyOnce) {
    EXPECT_EQ(DevicePathFor(L"COM3"), m_peer.DevicePath());
    // COM1 has no mapping here, so the default applies: n = 1 gives /dev/ttyS0.
    EXPECT_EQ(DevicePathFor(L"COM1"), "/dev/ttyS0");
    EXPECT_EQ(DevicePathFor(L"/etc/passwd"), "");
    EXPECT_EQ(DevicePathFor(L"COM0x"), "");

    CSerialPort port;
    EXPECT_EQ(port.Open(L"../etc/passwd"), ENOENT);
    ASSERT_EQ(port.Open(L"COM3"), 0);
    CSerialPort second;
    EXPECT_EQ(second.Open(L"COM3"), EBUSY);
    port.Close();
    EXPECT_EQ(second.Open(L"COM3"), 0);

    // The mapping of COM4 resolves to a regular file that exists, so the refusal comes from the
    // terminal check and not from the name.
    const auto file = Root() / "not-a-terminal";
    std::ofstream(file) << "x";
    platform::RegistryKey key;
    ASSERT_EQ(platform::RegistryKey::Open(platform::RegistryRoot::LocalMachine,
                                          L"Software\\Varnok\\SerialPorts", key),
              ERROR_SUCCESS);
    key.SetString(L"COM4", file.wstring());
    CSerialPort file_port;
    EXPECT_EQ(file_port.Open(L"COM4"), ENOTTY);
}

TEST_F(SerialPortTest, SettingsEventsAndWaits) {
    CSerialPort port;
    ASSERT_EQ(port.Open(L"COM3"), 0);
    DCB dcb;
    EXPECT_EQ(port.SetState(dcb), 0);
    // Rates without a termios constant are set all the same.
    DCB odd = dcb;
    odd.BaudRate = 14400;
    EXPECT_EQ(port.SetState(odd), 0);
    odd.ByteSize = 9;
    EXPECT_EQ(port.SetState(odd), EINVAL);
    EXPECT_EQ(port.SetDtr(false), 0);

    // The event character is seen before the bytes are read.
    dcb.EvtChar = 0x03;
    ASSERT_EQ(port.SetState(dcb), 0);
    // With only EV_RXFLAG in the mask, the arrival of "ab" is no event, and the first wait must
    // run into its 50 ms deadline.
    port.SetMask(EV_RXFLAG);
    m_peer.Push("ab");
    DWORD events = 0;
    EXPECT_EQ(port.WaitEvent(events, DeadlineAfter(50), nullptr), ETIMEDOUT);
    m_peer.Push("\x03");
    EXPECT_EQ(port.WaitEvent(events, DeadlineAfter(5000), nullptr), 0);
    EXPECT_EQ(events, EV_RXFLAG);
    DWORD queued = 0, errors = 0;
    EXPECT_EQ(port.GetQueueStatus(queued, errors), 0);
    // The event character stays in the queue with the data: 'a', 'b' and 0x03 make 3. The two-byte
    // read below leaves one byte for the purge to discard.
    EXPECT_EQ(queued, 3u);
    BYTE bytes[2];
    size_t count = 0;
    EXPECT_EQ(port.ReadAvailable(bytes, sizeof bytes, count), 0);
    EXPECT_EQ(count, 2u);
    port.Purge(PURGE_ALL);
    EXPECT_EQ(port.GetQueueStatus(queued, errors), 0);
    EXPECT_EQ(queued, 0u);

    // Another thread's event ends a wait without limit.
    CEvent cancel;
    // The event is manual-reset, so the wait ends whether Set runs before or after it begins.
    std::thread canceller([&] { cancel.Set(); });
    EXPECT_EQ(port.WaitEvent(events, std::nullopt, &cancel), 0);
    EXPECT_EQ(events, 0u);
    canceller.join();

    const BYTE text[] = {'h', 'i'};
    EXPECT_EQ(port.Write(text, 2, DeadlineAfter(1000)), 0);
    EXPECT_TRUE(m_peer.WaitForReceived("hi"));
}

// The purge stands between two writes: "3\r" must still reach the peer, ahead of "P".
TEST_F(SerialPortTest, APurgeKeepsWhatWasWrittenBeforeIt) {
    CSerialPort port;
    ASSERT_EQ(port.Open(L"COM3"), 0);
    const BYTE first[] = {'3', '\r'};
    const BYTE second[] = {'P'};
    ASSERT_EQ(port.Write(first, sizeof first, DeadlineAfter(1000)), 0);
    port.Purge(PURGE_ALL);
    ASSERT_EQ(port.Write(second, sizeof second, DeadlineAfter(1000)), 0);
    EXPECT_TRUE(m_peer.WaitForReceived("3\rP"));
}
