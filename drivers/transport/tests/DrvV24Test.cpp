/*
 * Exercises the CDrvV24 serial port against a pseudo-terminal whose far end follows a script. A
 * test first tells the peer which request to expect and what to answer, then opens the port,
 * writes, and reads the answer back. The script has to be in place before the write that sets it
 * off. Expected failures are caught with ErrorOf and compared by code, and the last tests turn to
 * the settings record, the log file and the container's version detection, which uses the same
 * port.
 */
#include "drivers/transport/DrvV24.h"

#include "automation/core/AppEnvironment.h"
#include "drivers/transport/tests/SerialTestSupport.h"
#include "drivers/transport/tests/TransportTestSupport.h"
#include "foundation/LMessageBase.h"
#include "platform/com/Bstr.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

class DrvV24Test : public SerialTest {};

TEST_F(DrvV24Test, TerminatedReadsKeepWhatFollowsTheTerminatorUntilTheNextWrite) {
    // The terminator is split over two pieces, so the read has to match it across their border;
    // "xy" then arrives behind it and belongs to the next read.
    peer.ExpectInPieces("q\r", {"ab\r", "\nxy"});
    port->Initialize();
    port->Write(L"q\r", 1000);
    // The "<" is still there after the read, because Read appends to the string it is given. That
    // is why the later steps empty the reply first.
    CString reply = L"<";
    port->Read(reply, L"\r\n", 1000, 64);
    EXPECT_EQ(reply, CString(L"<ab\r\n"));

    // A time-out keeps what waits; it comes first in the next read.
    EXPECT_EQ(ErrorOf([&] {
                  CString more;
                  port->Read(more, L"\r\n", 50, 64);
              })->code,
              E_HW_TIMEOUT);
    // "xy" has waited through the time-out, so "z\r\n" completes it to "xyz\r\n".
    peer.Push("z\r\n");
    reply.Empty();
    port->Read(reply, L"\r\n", 1000, 64);
    EXPECT_EQ(reply, CString(L"xyz\r\n"));

    // A write empties it.
    peer.Expect("w", "1\nrest");
    // The read below takes "1\n" and leaves "rest". Had the write of "v" not dropped it, the
    // following read would give "rest2\n" instead of "2\n".
    port->Write(L"w", 1000);
    reply.Empty();
    port->Read(reply, L"\n", 1000, 64);
    peer.Expect("v", "2\n");
    port->Write(L"v", 1000);
    reply.Empty();
    port->Read(reply, L"\n", 1000, 64);
    EXPECT_EQ(reply, CString(L"2\n"));
}

TEST_F(DrvV24Test, LinesThatArriveTogetherAreReadOneAfterAnotherWithoutWaiting) {
    peer.Expect("q", "one\r\ntwo\r\n");
    port->Initialize();
    port->Write(L"q", 1000);
    CString reply;
    port->Read(reply, L"\r\n", 1000, 64);
    // The second line is already there: a read that waited for more would time out.
    port->Read(reply, L"\r\n", 50, 64);
    EXPECT_EQ(reply, CString(L"one\r\ntwo\r\n"));
}

TEST_F(DrvV24Test, ReadsAreBoundedByTheirChunkAndByTheLongestReply) {
    peer.Expect("a", "abcdefgh");
    // This answer is 2000 characters longer than the longest terminated reply and holds no line
    // feed, so the read for "\n" can end only with an error.
    peer.Expect("b", std::string(CDrvV24::kMaxTerminatedReply + 2000, 'x'));
    port->Initialize();
    port->Write(L"a", 1000);
    CString reply;
    // Eight characters are on their way, but a single ReadOnce hands over no more than its chunk
    // of four.
    port->ReadOnce(reply, 1000, 4);
    EXPECT_EQ(reply.GetLength(), 4);
    port->Write(L"b", 1000);
    EXPECT_EQ(ErrorOf([&] {
                  CString endless;
                  port->Read(endless, L"\n", 1000, 1024);
              })->code,
              E_HW_TIMEOUT);
}

TEST_F(DrvV24Test, AReadWithoutTimeOutWaitsUntilAnotherThreadCancelsIt) {
    port->Initialize();
    // The event that a read waits on comes with a write.
    const auto before = ErrorOf([&] {
        CString reply;
        port->ReadOnce(reply, 100, 16);
    });
    // An assertion and not an expectation, because the next line dereferences the result.
    ASSERT_TRUE(before);
    EXPECT_EQ(before->code, DWORD(EBADF));

    port->Write(L"x", 1000);
    std::atomic<bool> done = false;
    std::thread canceller([&] {
        // Cancelling goes on until the read has returned, so the test does not depend on the first
        // cancel coming after the read has begun to wait.
        while (!done) {
            port->CancelRead();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    CString reply;
    // No character comes for this read. The cancel makes it return normally with an empty reply;
    // it does not throw.
    port->Read(reply, L"\n", 0xFFFFFFFF, 64);
    // This has to come before the join: the thread leaves its loop only when it sees the flag, and
    // the join would otherwise never return.
    done = true;
    canceller.join();
    EXPECT_TRUE(reply.IsEmpty());

    // The mode is changed while the port is open, and the port is then closed and opened again
    // before the check. Without overlapped reads there is nothing to cancel, so CancelRead reports
    // an error.
    port->put_OverlappedMode(0);
    port->DeInitialize();
    port->Initialize();
    EXPECT_EQ(ErrorOf([&] { port->CancelRead(); })->code, E_PHD_COM_CANTBREAK);
}

TEST_F(DrvV24Test, EchoWritesWaitForEachCharacterAndNotForEver) {
    // The peer echoes "a" and "b" and adds nothing. It has no script for the later "c", so that
    // write gets no echo and gives up after its 100 ms.
    peer.ExpectEchoed("ab", "");
    port->Initialize();
    CString echo;
    port->WriteWithEcho(L"ab", echo, 1000);
    EXPECT_EQ(echo, CString(L"ab"));
    EXPECT_EQ(ErrorOf([&] { port->WriteWithEcho(L"c", echo, 100); })->code, E_HW_TIMEOUT);

    // Without overlapped reads each empty read would go on for ever.
    port->DeInitialize();
    port->put_OverlappedMode(0);
    port->Initialize();
    // The waiting characters are not the echo of "d", so the write has to end by its own time-out
    // even though reads do return data.
    peer.Push("zzz");
    EXPECT_EQ(ErrorOf([&] { port->WriteWithEcho(L"d", echo, 300); })->code, E_HW_TIMEOUT);
}

TEST_F(DrvV24Test, ASecondOpenerGetsTheSystemCodeAndStaysClosed) {
    port->Initialize();
    // A second driver object outside the tree, with the same port name. The first one still holds
    // the device when this one tries to open it.
    CDrvV24 other;
    other.SetName(L"COM3");
    const auto error = ErrorOf([&] { other.Initialize(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, DWORD(EBUSY));
    EXPECT_NE(error->text.find(L"COM3\n\nAnother process is using the selected port."), std::wstring::npos);
    EXPECT_FALSE(other.IsInitialized());
    // As both checks show, the state is 90 for a port that did not open and 91 for the open one.
    EXPECT_EQ(other.GetState(), 90);
    EXPECT_EQ(port->GetState(), 91);

    // Only mapped COM names open: a name that automation gives names no device.
    CDrvV24 path;
    path.SetName(L"/dev/tty");
    EXPECT_EQ(ErrorOf([&] { path.Initialize(); })->code, DWORD(ENOENT));
}

TEST_F(DrvV24Test, SettingsAndTheirArchive) {
    LONG flow = -1;
    // An unknown mode is answered with S_OK but changes nothing: the mode stays 0 and the settings
    // still equal a default DCB.
    EXPECT_EQ(port->put_FlowControl(3), S_OK);
    port->get_FlowControl(&flow);
    EXPECT_EQ(flow, 0);
    EXPECT_EQ(port->GetSettings(), platform::serial::DCB());
    port->put_FlowControl(1);
    port->get_FlowControl(&flow);
    EXPECT_EQ(flow, 1);
    port->put_FlowControl(2);
    port->get_FlowControl(&flow);
    EXPECT_EQ(flow, 2);
    EXPECT_EQ(port->GetSettings().Flags, 0x2011u | (1u << 2));
    // Back to mode 0, so that the flags stored below are the plain 0x11 without the bits that mode
    // 2 added.
    port->put_FlowControl(0);

    const std::vector<BYTE> bytes = Store(*port);
    // The archive ends with the 28 bytes of the DCB. They begin with their own length, 28,
    // followed by the baud rate in little-endian order: 0x80 0x25 is 0x2580, which is 9600.
    const std::vector<BYTE> record(bytes.end() - 28, bytes.end());
    EXPECT_EQ(record, (std::vector<BYTE>{28,   0,    0,    0,    0x80, 0x25, 0, 0,    0x11, 0, 0, 0, 0, 0,
                                         0x00, 0x08, 0x00, 0x02, 8,    0,    0, 0x11, 0x13, 0, 0, 0, 0, 0}));
    // The first byte is the archive's version. The older form built below starts with 0 there, and
    // storing the loaded port again gives 1.
    EXPECT_EQ(bytes[0], 1);

    ArchiveBytes old;
    old.Dword(0)
        .Dword(0)
        .Dword(0)
        .Dword(0)
        .Text(u"COM7")
        .Dword(4)
        .Text(u"dropped")
        .Dword(0)
        .Text(u"port.log")
        .Text(u"Log\\")
        .Dword(1);
    std::vector<BYTE> versionZero = old.Get();
    versionZero.insert(versionZero.end(), record.begin(), record.end());
    // 24 bytes before the end is offset 4 of the record, the low byte of the baud rate. The odd
    // value shows that the settings come from the archive and not from the defaults.
    versionZero[versionZero.size() - 24] = 0x00; // 9600 becomes 0x2500 = 9472
    CDrvV24 loaded;
    Load(loaded, versionZero);
    EXPECT_EQ(loaded.GetName(), CString(L"COM7"));
    LONG mode = -1, logging = -1;
    loaded.get_OverlappedMode(&mode);
    loaded.get_Logging(&logging);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(logging, 1);
    EXPECT_EQ(loaded.GetSettings().BaudRate, 0x2500u);
    EXPECT_EQ(Store(loaded)[0], 1);
}

TEST_F(DrvV24Test, TheLogStaysInTheLogFolder) {
    port->put_Logging(1);
    port->Initialize();
    port->Write(L"hello", 1000);
    port->DeInitialize();
    const std::filesystem::path log = (CAppEnvironment::GetInstance().GetLogFolder() + L"COM3_.log").ToUtf8();
    std::ifstream written(log, std::ios::binary);
    const std::string entries((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_NE(entries.find("hello"), std::string::npos);

    // The folder is given without a final backslash and read back with one.
    PutText(*port, &CDrvV24::put_LogFilePathRelative, L"Log\\ports");
    BSTR stored = nullptr;
    port->get_LogFilePathRelative(&stored);
    EXPECT_EQ(platform::BstrToWide(stored), L"Log\\ports\\");
    // The getter hands over a string that its caller has to free.
    SysFreeString(stored);
    // A log file name may not contain a folder, whether written with backslashes or a slash. The
    // port then refuses to open.
    for (const wchar_t* name : {L"..\\..\\outside.log", L"sub/inner.log"}) {
        PutText(*port, &CDrvV24::put_LogFileName, name);
        EXPECT_EQ(ErrorOf([&] { port->Initialize(); })->code, kNoMessageCode) << name;
        EXPECT_FALSE(port->IsInitialized());
    }
    // The name is emptied first, so that the absolute folder is the only thing left to refuse.
    PutText(*port, &CDrvV24::put_LogFileName, L"");
    PutText(*port, &CDrvV24::put_LogFilePathRelative, L"/tmp");
    EXPECT_TRUE(ErrorOf([&] { port->Initialize(); }));
}

TEST_F(DrvV24Test, TheContainerDetectsTheMicroControllerVersionOverThePort) {
    // Each scripted answer starts with the command itself, then gives it in upper case or the
    // data, and ends with SUB. "VE3" yields version 3.
    peer.Expect("ayt\r", "ayt\r\nAYT\r\n\x1a");
    peer.Expect("version\r", "version\r\nVE3\r\n\x1a");
    LONG version = 0;
    EXPECT_TRUE(container.AutoDetectMicrocontrollerVersion(L"COM3", version));
    EXPECT_EQ(version, 3);
    // The detection does not leave the port open behind it.
    EXPECT_FALSE(port->IsInitialized());
}

} // namespace
