/*
 * Checks the PIO24 driver against a simulated board server that logs its port calls. The driver
 * turns words and direction changes into single port calls, and the tests compare that log,
 * including when two threads write at once. Other tests cover closing during use, failures of the
 * server, and a second process that wants the same board. State 36 is seen before Initialize and
 * 37 after it.
 */
#include "drivers/transport/DrvPIO24.h"

#include "drivers/transport/tests/StateMachineTestBoard.h"
#include "platform/com/LocalServer.h"
#include "platform/registry/Registry.h"
#include "platform/testing/ChildProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <unistd.h>

namespace {

using platform::testing::ChildProcess;

class DrvPIO24Test : public StateMachineBoardTest {
protected:
    // Copies the log by index, so a caller compares a fixed snapshot. Take it once the writing
    // threads have been joined, or the count may change during the loop.
    std::vector<Pio24PortCall> Calls() const {
        std::vector<Pio24PortCall> calls;
        for (ULONG i = 0; i < simulation->GetPortCallCount(); ++i)
            calls.push_back(simulation->GetPortCall(i));
        return calls;
    }
};

TEST_F(DrvPIO24Test, WordsTravelLowByteFirstAndAreReadHighByteFirst) {
    EXPECT_EQ(port->GetName(), CString(L"Keithley PIO24"));
    EXPECT_EQ(port->GetState(), 36);
    port->Initialize();
    EXPECT_EQ(port->GetState(), 37);
    EXPECT_EQ(simulation->GetOpenCount(), 1);
    EXPECT_EQ(port->GetVersion(), 1);
    simulation->ClearLog();

    port->WriteWord(0x1234);
    simulation->SetDataLatch(0xABCD);
    EXPECT_EQ(port->ReadWord(), 0xABCD);
    port->SetDataInput();
    port->SetDataOutput();
    port->SetAllInput();
    port->WriteControl(0x0E);
    // An entry holds the port, the value, and true for a read. Writing 0x1234 puts 0x34 on port A
    // and then 0x12 on port B. Reading 0xABCD takes 0xAB from port B first and 0xCD from port A
    // second. The three direction calls show up as the values 4, 7 and 0.
    const std::vector<Pio24PortCall> expected = {{kPio24PortA, 0x34, false},
                                                 {kPio24PortB, 0x12, false},
                                                 {kPio24PortB, 0xAB, true},
                                                 {kPio24PortA, 0xCD, true},
                                                 {16, 4, false},
                                                 {16, 7, false},
                                                 {16, 0, false},
                                                 {kPio24PortC, 0x0E, false}};
    EXPECT_EQ(Calls(), expected);

    port->DeInitialize();
    EXPECT_EQ(simulation->GetOpenCount(), 0);
    // The mutex stays with this thread: a second start takes it again at once.
    port->Initialize();
    EXPECT_EQ(simulation->GetOpenCount(), 1);
}

TEST_F(DrvPIO24Test, PortOperationsNeedAnOpenBoard) {
    EXPECT_EQ(ErrorOf([&] { port->GetVersion(); })->code, E_HW_PERFORMACTIONERROR);
    EXPECT_EQ(ErrorOf([&] { port->WriteWord(1); })->code, E_HW_PERFORMACTIONERROR);
    port->Initialize();
    port->DeInitialize();
    // A board that was opened and closed again refuses operations with the same code as one that
    // was never opened.
    EXPECT_EQ(ErrorOf([&] { port->ReadControl(); })->code, E_HW_PERFORMACTIONERROR);
}

TEST_F(DrvPIO24Test, TwoThreadsNeverInterleaveTheHalvesOfTheirWords) {
    port->Initialize();
    simulation->ClearLog();
    constexpr int kWords = 400;
    const auto writer = [&](WORD base) {
        for (int i = 0; i < kWords; ++i)
            port->WriteWord(WORD(base + i));
    };
    std::thread first(writer, WORD(0x1100));
    std::thread second(writer, WORD(0x4400));
    first.join();
    second.join();
    const std::vector<Pio24PortCall> calls = Calls();
    // Two threads write 400 words of two halves each, which gives 1600 calls.
    ASSERT_EQ(calls.size(), 4u * kWords);
    // Each writer's words arrive whole and in its own order.
    WORD next[2] = {0x1100, 0x4400};
    for (size_t i = 0; i < calls.size(); i += 2) {
        ASSERT_EQ(calls[i].port, kPio24PortA) << i;
        ASSERT_EQ(calls[i + 1].port, kPio24PortB) << i;
        const WORD word = WORD(calls[i].value | (calls[i + 1].value << 8));
        // The first writer ends at 0x1100 + 399 = 0x128F, well below 0x4400, so the value alone
        // tells whose word it is. A mixed pair of halves would fail one of the comparisons with
        // the next expected word.
        WORD& expected = next[word >= 0x4400 ? 1 : 0];
        ASSERT_EQ(word, expected) << i;
        ++expected;
    }
}

TEST_F(DrvPIO24Test, ClosingWhileAnotherThreadUsesThePortRefusesItsLaterOperations) {
    port->Initialize();
    std::atomic<bool> stop{false};
    std::atomic<int> done{0}, refused{0};
    std::thread user([&] {
        while (!stop) {
            try {
                port->ReadControl();
                ++done;
            } catch (const CLErrorPtr&) {
                ++refused;
            }
        }
    });
    // Closing waits until one read has succeeded, so the port is really in use at that moment. The
    // loop on refused then waits for a read that came after the closing, before the thread is told
    // to stop.
    while (done == 0)
        std::this_thread::yield();
    port->DeInitialize();
    while (refused == 0)
        std::this_thread::yield();
    stop = true;
    user.join();
    EXPECT_EQ(simulation->GetOpenCount(), 0);
}

TEST_F(DrvPIO24Test, AServerFailureLeavesTheDriverNotInitialisedWithItsCode) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        DWORD code;
    } cases[] = {
        {"open fails", [&] { simulation->FailNextOpen(E_FAIL); }, DWORD(E_FAIL)},
        {"no server",
         [&] {
             platform::RegistryKey::DeleteTree(platform::RegistryRoot::ClassesRoot,
                                               L"CLSID\\" + platform::com::GuidText(CLSID_Pio24Board));
         },
         DWORD(REGDB_E_CLASSNOTREG)},
    };
    // The cases run in order on the same driver. The second one removes the class registration for
    // good, which is why the server is registered again after the loop.
    for (const Case& c : cases) {
        c.arrange();
        const auto error = ErrorOf([&] { port->Initialize(); });
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->code, c.code) << c.what;
        EXPECT_FALSE(port->IsInitialized()) << c.what;
        EXPECT_TRUE(port->HasError()) << c.what;
        EXPECT_EQ(ErrorOf([&] { port->GetVersion(); })->code, E_HW_PERFORMACTIONERROR) << c.what;
    }
    RegisterPio24Server();
    // An earlier failure does not block the driver: the next start succeeds once the server is
    // back.
    port->Initialize();
    EXPECT_EQ(port->GetVersion(), 1);
}

TEST_F(DrvPIO24Test, ASecondProcessIsKeptOffTheBoard) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // Forked before this process owns the board, so that the child starts with nothing held.
    ChildProcess child([&] {
        char signal = 0;
        // The child blocks here until the parent sends a byte. Its result travels as the exit
        // code: 0 for the expected lock time-out, 1 for any other outcome, 2 if the pipe gave
        // nothing.
        if (read(ready[0], &signal, 1) != 1)
            return 2;
        CDeviceTreeContainer tree;
        auto* second = static_cast<CDrvPIO24*>(tree.AddDevice(nullptr, CDeviceOwner(new CDrvPIO24)));
        const auto error = ErrorOf([&] { second->Initialize(); });
        tree.DeleteAllDevices();
        return error && error->code == E_PHD_LOCKTIMEOUT ? 0 : 1;
    });
    port->Initialize();
    // The byte must follow Initialize. Sent earlier, it could let the child take the board first.
    ASSERT_EQ(write(ready[1], "x", 1), 1);
    EXPECT_EQ(child.ExitCode(), 0);
    close(ready[0]);
    close(ready[1]);
}

TEST_F(DrvPIO24Test, TheArchiveHoldsVersion0Only) {
    std::vector<BYTE> bytes = Store(*port);
    // The archive is the version number 0 followed by the base class data and nothing more.
    // Changing the first byte to 1 turns it into an unknown version, which the load refuses.
    std::vector<BYTE> expected = ArchiveBytes().Dword(0).Get();
    const std::vector<BYTE> physical = StoreAs<CPhysicalDevice>(*port);
    expected.insert(expected.end(), physical.begin(), physical.end());
    EXPECT_EQ(bytes, expected);
    CDrvPIO24 loaded;
    Load(loaded, bytes);
    EXPECT_EQ(loaded.GetName(), port->GetName());
    bytes[0] = 1;
    EXPECT_EQ(ErrorOf([&] { Load(loaded, bytes); })->code, E_HW_INVALIDMACHINEDAT);
}

} // namespace
