/*
 * Starts, stops, locks and archives the state machine board against a simulated digital I/O port,
 * and checks the registers, RAM tables and DAC words that a start leaves behind. A board is driven
 * through its linked port, and its running state depends on that port too. Access is guarded by a
 * board lock and by a named mutex shared between processes, so some tests use a second thread or a
 * child process to see whether these are held. The archive tests build byte streams by hand for
 * each older version and check which defaults fill the missing fields.
 */
#include "drivers/transport/DrvStateMachineBase.h"

#include "devices/framework/PropertyChoices.h"
#include "drivers/transport/tests/StateMachineTestBoard.h"
#include "platform/classlib/ArchiveStream.h"
#include "platform/com/testing/Automation.h"
#include "platform/ipc/NamedMutex.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/ThreadNames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <unistd.h>

namespace {

using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;
using platform::testing::ChildProcess;

// A pipe through which a test lets its child process go on.
struct Signal {
    // Build a Signal before the ChildProcess that uses it: both processes must share the same
    // pipe.
    Signal() { EXPECT_EQ(pipe(ends), 0); }
    ~Signal() {
        close(ends[0]);
        close(ends[1]);
    }
    void Give() { EXPECT_EQ(write(ends[1], "x", 1), 1); }
    // Blocks until the other side gives a byte. End of file or a failed read returns false.
    bool Take() {
        char byte = 0;
        return read(ends[0], &byte, 1) == 1;
    }
    int ends[2];
};

using DrvStateMachineBaseTest = StateMachineBoardTest;

TEST_F(DrvStateMachineBaseTest, StartingLoadsTheDefaultsTablesAndScanSettings) {
    EXPECT_EQ(board->GetRevisionText(), CString(L"unknown"));
    board->Initialize();
    EXPECT_TRUE(board->IsInitialized());
    EXPECT_EQ(board->GetRevisionText(), CString(L"Revision 03"));

    // Control registers A and B, and the eight 8-bit outputs.
    EXPECT_EQ(WrittenValues(4).front(), 0x22);
    EXPECT_EQ(WrittenValues(5).front(), 0x7F00);
    EXPECT_EQ(simulation->GetRegister(4) & 0x4022, 0x4022);
    for (LONG output = 0; output < 8; ++output)
        EXPECT_EQ(simulation->GetIndexedOutput(24, output), 128) << output;
    // The sequencer program.
    EXPECT_EQ(simulation->GetRamExtent(2), 17);
    EXPECT_EQ(Ram(2, 15, 2), (std::vector<LONG>{0x2000, 0x4000}));
    // The galvanometer words as the board's DAC shifted them in: two per channel, the gains of the
    // enabled channels, the offsets, the gains again and flag 21 of channel 0.
    const std::vector<LONG> words = DacWords();
    const std::vector<LONG> defaults = {0x500040, 0x5000C0, 0x400041, 0x4000C1, 0x400042, 0x4000C2, 0x5000C0,
                                        0x500040, 0x4000C1, 0x400041, 0x4000C2, 0x400042, 0x580080, 0x580000,
                                        0x480081, 0x480001, 0x480082, 0x480002, 0x5000C0, 0x500040, 0x4000C1,
                                        0x400041, 0x4000C2, 0x400042, 0x500040};
    // Only the start of the word list is compared, since the scan settings send more words later.
    // The size check guards the iterator range below.
    ASSERT_GE(words.size(), defaults.size());
    EXPECT_EQ(std::vector<LONG>(words.begin(), words.begin() + LONG(defaults.size())), defaults);
    // The middle phase went to the phase DAC last.
    EXPECT_EQ(board->GetPhase(), 2047);
    // The phase occupies the bits from 8 upwards and the low byte is 16: 2047 gives 0x7FF10.
    EXPECT_EQ(words.back(), 16 | (2047 << 8));

    // The frame table of 512 lines, its second table, the line table at 400 lines per second.
    EXPECT_EQ(simulation->GetRamWord(3, 2) & 0xFFF, 3644);
    // 4096 is above any 12-bit value, so the first entry replaces it, and the strict comparison
    // keeps the first of several equal minima.
    LONG lowest = 4096, lowestAt = -1;
    // An entry takes four words, with the y value in the low 12 bits of the third, hence 4 * entry
    // + 2.
    for (LONG entry = 0; entry < 643; ++entry)
        if (const LONG y = simulation->GetRamWord(3, 4 * entry + 2) & 0xFFF; y < lowest)
            lowest = y, lowestAt = entry;
    EXPECT_EQ(lowest, 433);
    EXPECT_EQ(lowestAt, 92);
    // 643 entries of four words fill words 0 to 2571, so 2572 is the first one left untouched.
    EXPECT_NE(simulation->GetRamWord(3, 2571), 0);
    EXPECT_EQ(simulation->GetRamWord(3, 2572), 0);
    // The second frame table starts at 0x8000 and has 843 entries of four words, which sets the
    // extent of this RAM.
    EXPECT_EQ(simulation->GetRamExtent(3), 0x8000 + 4 * 843);
    EXPECT_EQ(simulation->GetRamExtent(1), 10485);
    EXPECT_EQ(simulation->GetRegister(15), 8847);
    EXPECT_EQ(simulation->GetRegister(16), 3205);
    LONG pixels = 0, lines = 0;
    board->GetFormat(pixels, lines);
    EXPECT_EQ(std::make_pair(pixels, lines), std::make_pair(LONG(512), LONG(512)));
    EXPECT_EQ(board->GetSpeed(), 400);
    EXPECT_EQ(board->GetChannelMask(), 1);

    // A second start only starts the port again.
    simulation->ClearLog();
    board->Initialize();
    EXPECT_EQ(simulation->GetWriteCount(), 0u);

    board->DeInitialize();
    EXPECT_FALSE(board->IsInitialized());
    EXPECT_FALSE(port->IsInitialized());
    EXPECT_EQ(board->GetRevisionText(), CString(L"unknown"));
    // The galvanometers were disabled and the board reset on the way out.
    EXPECT_EQ(simulation->GetRegister(4) & 0x4000, 0);
    EXPECT_EQ(Writes().back().reg, 0);
}

TEST_F(DrvStateMachineBaseTest, StoppingWakesTheTriggerThreadFromAnyPollPeriodAndJoinsIt) {
    using platform::testing::ThreadsNamed;
    board->Initialize();
    // The thread names itself once it runs, at idle priority.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The thread gets its name only when it first runs, and at idle priority that may take a while
    // on a busy machine. The deadline turns a thread that never starts into a failure instead of a
    // hang.
    while (ThreadsNamed("SMTrigIn") == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(ThreadsNamed("SMTrigIn"), 1);
    // With so long a poll period, a stop that merely waited for the next poll would appear to
    // hang. DeInitialize has to wake the thread.
    board->ArmTrigger(true, 3600 * 1000);
    board->DeInitialize();
    EXPECT_EQ(ThreadsNamed("SMTrigIn"), 0);
    EXPECT_FALSE(board->IsTriggerArmed());
    board->Initialize();
    board->ArmTrigger(true, 3600 * 1000);
    // Removing the board ends its thread before the board goes.
    container.RemoveDevice(board);
    // The removed board no longer exists, so the fixture's pointer must not be used again.
    board = nullptr;
    EXPECT_EQ(ThreadsNamed("SMTrigIn"), 0);
}

TEST_F(DrvStateMachineBaseTest, ABoardThatDoesNotAnswerIsRefusedEachTimeAndReleasesItsLocks) {
    simulation->SetIdentification(0);
    // The second attempt shows that a failed start is not taken for a finished one: the board is
    // asked again and refused again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto error = ErrorOf([&] { board->Initialize(); });
        ASSERT_TRUE(error) << attempt;
        EXPECT_EQ(error->code, E_PHD_ELECNOTWORKING) << attempt;
        EXPECT_FALSE(board->IsInitialized()) << attempt;
        EXPECT_TRUE(board->HasError()) << attempt;
    }
    EXPECT_EQ(ErrorOf([&] { board->SetPhase(1); })->code, E_HW_PERFORMACTIONERROR);
    // Another thread gets the board lock and the board mutex.
    simulation->SetIdentification(2);
    // A lock left behind by the failed starts could be taken again by the thread that already owns
    // it, so only a different thread can show that it was released. That thread also stops the
    // board, since it is the one that started it.
    std::thread other([&] {
        board->Initialize();
        EXPECT_TRUE(board->IsInitialized());
        board->DeInitialize();
    });
    other.join();
}

TEST_F(DrvStateMachineBaseTest, AStartNeedsALinkedPort) {
    board->SetPort(nullptr);
    EXPECT_EQ(ErrorOf([&] { board->Initialize(); })->code, E_HW_CONFIGERROR);
    EXPECT_EQ(ErrorOf([&] { board->CheckInitialized(true); })->code, E_HW_PERFORMACTIONERROR);
    // A device that is no digital I/O port is not driven either.
    auto* other = Add<CDrvStateMachineBase>();
    // A device of the wrong kind ends with the same configuration error as an empty link.
    board->SetPort(other);
    EXPECT_EQ(ErrorOf([&] { board->Initialize(); })->code, E_HW_CONFIGERROR);
    EXPECT_FALSE(board->IsInitialized());
}

TEST_F(DrvStateMachineBaseTest, ABoardWhosePortIsGoneStillStops) {
    board->Initialize();
    container.RemoveDevice(port);
    port = nullptr;
    const size_t before = GeneralMessageCount();
    board->DeInitialize();
    EXPECT_FALSE(board->IsInitialized());
    // The missing port's error, then the notice of the stop.
    EXPECT_EQ(GeneralMessageCount(), before + 2);
}

TEST_F(DrvStateMachineBaseTest, BoardsWhosePortStoppedOnItsOwnGoWithTheTreeWhateverTheOrder) {
    // Two boards on one port; the port stops by itself, so the tree no longer sees either board as
    // running, and the port goes before the boards.
    auto* second = Add<CDrvStateMachineBase>();
    second->SetPort(port);
    board->Initialize();
    second->Initialize();
    port->DeInitialize();
    // Neither board was stopped here; the board counts as not running because its port is down. A
    // cleanup that skips boards which are not running would miss what they still hold.
    ASSERT_FALSE(board->IsInitialized());
    // Neither board may reach the freed port on its way out.
    container.DeleteAllDevices();
    // The pointers are cleared because the tree has just deleted the devices behind them.
    board = nullptr;
    port = nullptr;
}

TEST_F(DrvStateMachineBaseTest, ASecondProcessWaitsForTheBoardMutexUntilTheLockTimeout) {
    Signal held, done;
    ChildProcess child([&] {
        platform::NamedMutex mutex(L"StateMachineMutex");
        // A wait of 0 takes the mutex at once or gives up, and exit code 1 then reports that the
        // test could not be set up.
        if (!platform::IsOwned(mutex.Wait(0)))
            return 1;
        held.Give();
        // The child keeps the mutex until the parent has seen its own start fail.
        done.Take();
        return 0;
    });
    // Without this wait the parent might start its board before the child owns the mutex, and the
    // start would succeed.
    ASSERT_TRUE(held.Take());
    // The timeout is in milliseconds; a short one keeps the expected failure quick.
    board->SetLockTimeout(50);
    const auto error = ErrorOf([&] { board->Initialize(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_PHD_LOCKTIMEOUT);
    EXPECT_FALSE(board->IsInitialized());
    done.Give();
    // Fetching the exit code first makes sure that the child is gone, and the mutex with it,
    // before the board is started again.
    EXPECT_EQ(child.ExitCode(), 0);
    board->Initialize();
    EXPECT_TRUE(board->IsInitialized());
}

TEST_F(DrvStateMachineBaseTest, ABusyLineThatNeverClearsFailsEveryLaterWaitOfEveryBoard) {
    // The latch is process-wide: only a child process may set it.
    ChildProcess child([&] {
        board->SetLockTimeout(0);
        simulation->SetBusyStuck(true);
        const auto first = ErrorOf([&] { board->Initialize(); });
        // The return values 1 to 3 tell which step went wrong, as the parent sees nothing of the
        // child but its exit code.
        if (!first || first->code != E_PHD_SM_CRITICALBUSY)
            return 1;
        // The line is free again and the timeout is generous, so a second failure can come only
        // from the remembered state and not from the hardware.
        simulation->SetBusyStuck(false);
        board->SetLockTimeout(5000);
        if (ErrorOf([&] { board->Initialize(); })->code != E_PHD_SM_CRITICALBUSY)
            return 2;
        // A second board object that never met the stuck line fails as well, which shows that the
        // state is not kept per board.
        auto* second = Add<CDrvStateMachineBase>();
        second->SetPort(port);
        const auto later = ErrorOf([&] { second->Initialize(); });
        return later && later->code == E_PHD_SM_CRITICALBUSY ? 0 : 3;
    });
    EXPECT_EQ(child.ExitCode(), 0);
}

TEST_F(DrvStateMachineBaseTest, AutomationShowsTheRevisionAndLinksOnlyPortsOfTheTree) {
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(board->QueryDispatch(dispatch.Put()), S_OK);
    const auto text = [&](const char16_t* property) {
        const auto outcome = GetProperty(dispatch.Get(), property);
        EXPECT_EQ(outcome.hr, S_OK);
        return std::u16string(platform::BstrView(outcome.result.bstrVal));
    };
    EXPECT_EQ(text(u"Revision"), u"unknown");
    EXPECT_EQ(text(u"LockTimeout_Unit"), u"ms");
    EXPECT_EQ(PutProperty(dispatch.Get(), u"LockTimeout", COleVariant(LONG(250))).hr, S_OK);
    EXPECT_EQ(board->GetLockTimeout(), 250);
    EXPECT_EQ(PutProperty(dispatch.Get(), u"InternalMagnification", COleVariant(3.0)).hr, S_OK);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"InternalMagnification").result.dblVal, 3.0);
    EXPECT_EQ(CDevice::FromDispatch(GetProperty(dispatch.Get(), u"PIOInterface").result.pdispVal), port);
    auto outcome = GetProperty(dispatch.Get(), u"PIOInterface_Choices");
    ASSERT_EQ(outcome.hr, S_OK);
    CPropertyChoices choices;
    choices.SetFromVariant(outcome.result);
    // The fixture's tree holds a single digital I/O port, so it is the one choice offered, and it
    // is identified by its handle.
    ASSERT_EQ(choices.GetSize(), 1);
    EXPECT_EQ(choices.GetAt(0).GetValue(), port->GetHandle());

    // A port of another tree empties the link.
    VARIANT object;
    object.vt = VT_DISPATCH;
    CDeviceTreeContainer elsewhere;
    object.pdispVal = elsewhere.AddDevice(nullptr, CDeviceOwner(new CDrvPIO24))->GetDispatch();
    // The call itself succeeds: a port from another tree is not an error, but the link is empty
    // afterwards.
    EXPECT_EQ(PutProperty(dispatch.Get(), u"PIOInterface", object).hr, S_OK);
    EXPECT_EQ(board->GetPort(), nullptr);
    elsewhere.DeleteAllDevices();
    object.pdispVal = port->GetDispatch();
    EXPECT_EQ(PutProperty(dispatch.Get(), u"PIOInterface", object).hr, S_OK);
    EXPECT_EQ(board->GetPort(), port);
    board->Initialize();
    EXPECT_EQ(text(u"Revision"), u"Revision 03");
}

TEST_F(DrvStateMachineBaseTest, TheArchiveKeepsLimitsAndTheBlankingTable) {
    port->SetName(L"PIO");
    board->SetLockTimeout(1234);
    board->SetSpeedDevRange(100, 900);
    board->SetPhaseDevRange(10, 4000);
    board->SetInternalMagnification(2.5);
    // Entries exist only for the frequencies 220, 400 and 950. A frequency without an entry is
    // refused and adds no new one, so 401 returns false.
    EXPECT_TRUE(board->SetBlankingEntry(400, 1, 2, 3, 4));
    EXPECT_FALSE(board->SetBlankingEntry(401, 1, 2, 3, 4));

    std::vector<BYTE> expected = ArchiveBytes().Dword(6).Get();
    const std::vector<BYTE> physical = StoreAs<CPhysicalDevice>(*board);
    expected.insert(expected.end(), physical.begin(), physical.end());
    ArchiveBytes rest;
    // The link comes first, as a zero and the port's name. The lock timeout, the speed and phase
    // limits and the magnification follow in this order.
    rest.Dword(0).Text(u"PIO").Dword(1234).Dword(100).Dword(900).Dword(10).Dword(4000).Double(2.5);
    // A row is the frequency and four values. The entry for 400 holds 1, 2, 3 and 4, while the
    // untouched rows hold zeros.
    for (LONG frequency : {220, 400, 950})
        rest.Dword(DWORD(frequency))
            .Dword(frequency == 400)
            .Dword(frequency == 400 ? 2 : 0)
            .Dword(frequency == 400 ? 3 : 0)
            .Dword(frequency == 400 ? 4 : 0);
    expected.insert(expected.end(), rest.Get().begin(), rest.Get().end());
    EXPECT_EQ(Store(*board), expected);

    CDrvStateMachineBase loaded;
    Load(loaded, expected);
    EXPECT_EQ(loaded.GetLockTimeout(), 1234);
    EXPECT_EQ(loaded.GetSpeedCodeMax(), 900);
    EXPECT_EQ(loaded.GetPhaseDevMin(), 10);
    EXPECT_EQ(loaded.GetInternalMagnification(), 2.5);
    ASSERT_TRUE(loaded.GetBlankingTable());
    EXPECT_EQ(*loaded.GetBlankingTable(), *board->GetBlankingTable());
    // Loading gives the link only the port's name. It can be resolved to a device once the board
    // knows the tree to search.
    loaded.SetContainer(&container);
    EXPECT_EQ(loaded.GetPort(), port);
}

TEST_F(DrvStateMachineBaseTest, OlderArchivesHeldThePortObject) {
    port->SetName(L"PIO");
    // The port as older files held it: the object itself, which the link now names.
    platform::MemoryArchiveStream stream;
    {
        CArchive archive(stream, CArchive::store);
        archive << static_cast<const CObject*>(port);
        archive.Flush();
    }
    const std::vector<BYTE> portObject = stream.Bytes();
    const std::vector<BYTE> physical = StoreAs<CPhysicalDevice>(*board);
    // What an older version lacks comes from the defaults: 4095 for the phase maximum in version
    // 0, and 4.5 for the magnification up to version 2.
    struct Case {
        DWORD version;
        LONG phaseMax;
        double magnification;
    } cases[] = {{0, 4095, 4.5}, {1, 3000, 4.5}, {2, 3000, 4.5},
                 {3, 3000, 1.5}, {4, 3000, 1.5}, {5, 3000, 1.5}};
    for (const Case& c : cases) {
        std::vector<BYTE> all = ArchiveBytes().Dword(c.version).Get();
        all.insert(all.end(), physical.begin(), physical.end());
        // Up to version 4 the port object itself stood at this place; version 5 stores the link by
        // name.
        if (c.version >= 5) {
            const std::vector<BYTE> link = ArchiveBytes().Dword(0).Text(u"PIO").Get();
            all.insert(all.end(), link.begin(), link.end());
        } else {
            all.insert(all.end(), portObject.begin(), portObject.end());
        }
        ArchiveBytes rest;
        rest.Dword(700).Dword(50).Dword(800);
        if (c.version >= 1)
            rest.Dword(5).Dword(3000);
        // Versions 2 and 3 carry two more numbers, which have to be read past. In version 3 the
        // order is 9.0, 9.0, 1.5, so skipping them wrongly would show up as a magnification of
        // 9.0.
        if (c.version == 2 || c.version == 3)
            rest.Double(9.0).Double(9.0);
        if (c.version >= 3)
            rest.Double(1.5);
        all.insert(all.end(), rest.Get().begin(), rest.Get().end());

        CDrvStateMachineBase loaded;
        // Reading an embedded port creates a new device. The returned owners hold it until the end
        // of the pass, so it stays alive during the checks below.
        const std::vector<CDeviceOwner> created = LoadWithObjects(loaded, all);
        EXPECT_EQ(created.size(), c.version >= 5 ? 0u : 1u) << c.version;
        EXPECT_EQ(loaded.GetLockTimeout(), 700) << c.version;
        EXPECT_EQ(loaded.GetSpeedCodeMin(), 50) << c.version;
        EXPECT_EQ(loaded.GetPhaseDevMax(), c.phaseMax) << c.version;
        EXPECT_EQ(loaded.GetInternalMagnification(), c.magnification) << c.version;
        loaded.SetContainer(&container);
        // The link leads to the port in the tree that has the same name, not to the object created
        // while loading.
        EXPECT_EQ(loaded.GetPort(), port) << c.version;
    }
    std::vector<BYTE> newer = Store(*board);
    // The first byte is the low byte of the version, so this makes 7 out of the 6 that Store
    // writes.
    newer[0] = 7;
    CDrvStateMachineBase loaded;
    EXPECT_EQ(ErrorOf([&] { Load(loaded, newer); })->code, E_HW_INVALIDMACHINEDAT);
}

} // namespace
