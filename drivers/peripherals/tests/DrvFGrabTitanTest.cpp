/*
 * Drives the frame-grabber driver against the simulated board and compares the planes it fills
 * with the raw lines that the board's pattern predicts. The usual path writes the INI file,
 * initialises the driver, registers a frame buffer, resets and starts, lets the board write a
 * frame and then acquires it. For a test that acquires, the pitch in the INI file has to equal the
 * raw line of its frame, so the layout is fixed before Open. Later tests cover the memory limit,
 * the configuration path, failed and locked opens, and the archive record.
 */
#include "drivers/peripherals/DrvFGrabTitan.h"

#include "drivers/peripherals/tests/BoardGrabberFixture.h"
#include "foundation/LMessageManager.h"
#include "platform/Folders.h"
#include "platform/com/testing/Automation.h"
#include "platform/testing/ChildProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>

namespace {

using peripherals::testing::CountingClock;
using peripherals::testing::CLinesRecorder;
using peripherals::testing::SFramePlanes;
using platform::com::testing::PutProperty;
using Lines = std::vector<std::pair<LONG, LONG>>;

// A Titan over the simulated board, its INI file in the default folder; the board's pitch is the raw
// line of the frames the tests run.
class DrvFGrabTitanTest : public peripherals::testing::BoardGrabberTest {
protected:
    void SetUp() override {
        BoardGrabberTest::SetUp();
        // The bars are filled in when the error is raised, first with the driver's name and then
        // with the board's code, as the expected texts below show.
        CLMessageTable::Set(E_PHD_FG_ERROR, L"|: board error |");
        CLMessageTable::Set(E_PHD_FG_RESTART, L"|: restart the program");
        CLMessageTable::Set(E_PHD_LOCKTIMEOUT, L"|: lock time-out");
        CLMessageTable::Set(E_GENERALFILEERROR, L"file error: ");
        CLMessageTable::Set(E_GENERALMESSAGE, L"");
    }
    void TearDown() override {
        // The driver goes first because the base fixture then drops its hold on the board library.
        titan.reset();
        BoardGrabberTest::TearDown();
    }
    void Open(size_t pitch, const std::vector<std::string>& boardLines = {}) {
        std::vector<std::string> lines{"Pitch=" + std::to_string(pitch)};
        lines.insert(lines.end(), boardLines.begin(), boardLines.end());
        WriteIniFile("FGrabTitan", lines);
        titan->Initialize();
        ASSERT_TRUE(titan->IsInitialized());
    }
    // Prepared and enabled for the frame, on the counting clock.
    void Start(SFramePlanes& frame) {
        titan->RegisterSink(&frame.buffer);
        titan->Reset();
        titan->Start();
        // From here the driver's pauses are counted instead of slept, so a wait for missing lines
        // costs no real time.
        titan->SetClock(&clock);
    }
    // One frame that the board wrote whole before the driver looks.
    void AcquireWritten(SFramePlanes& frame, WORD count = 1, CUpCommunication* target = nullptr,
                        uint32_t frameNumber = 0) {
        RunFrame(frame, uint32_t(frame.buffer.m_nLines), frameNumber);
        // Waiting here removes the race with the board's writing, so blocks and contents come out
        // the same in every run.
        WaitFrame();
        titan->Acquire(count, false, target);
    }
    static size_t RawLineBytes(const SFramePlanes& frame) {
        return size_t(frame.buffer.m_nPixelsPerLine) * frame.planes.size() *
               size_t(frame.buffer.m_nControllerFactor);
    }

    std::unique_ptr<CDrvFGrabTitan> titan = std::make_unique<CDrvFGrabTitan>();
    CountingClock clock;
};

std::vector<unsigned char> Reversed(std::vector<unsigned char> line) {
    std::reverse(line.begin(), line.end());
    return line;
}

TEST_F(DrvFGrabTitanTest, OneSampleFramesArriveAsTheRawLines) {
    SFramePlanes frame(2, 16, 6);
    Open(RawLineBytes(frame));
    Start(frame);
    AcquireWritten(frame);
    for (size_t c = 0; c < 2; ++c)
        for (size_t l = 0; l < 6; ++l)
            EXPECT_EQ(frame.Line(c, l), RawLine(frame, 0, l, c)) << c << " " << l;

    // The markers are armed again: the next frame is the running average of both.
    AcquireWritten(frame, 2, nullptr, 1);
    // The average is cut to a whole number: raw values 10 and 13 give 11.
    for (size_t x = 0; x < 16; ++x)
        EXPECT_EQ(frame.Pixel(1, 3, x), (RawLine(frame, 0, 3, 1)[x] + RawLine(frame, 1, 3, 1)[x]) / 2) << x;
}

TEST_F(DrvFGrabTitanTest, BidirectionalFramesReverseTheEvenLinesAndRepeatTheLastButOne) {
    SFramePlanes frame(2, 8, 5, 1, true);
    Open(RawLineBytes(frame));
    Start(frame);
    AcquireWritten(frame);
    for (size_t c = 0; c < 2; ++c) {
        for (size_t l = 0; l < 4; ++l)
            EXPECT_EQ(frame.Line(c, l), l % 2 ? RawLine(frame, 0, l, c) : Reversed(RawLine(frame, 0, l, c)))
                << c << " " << l;
        EXPECT_EQ(frame.Line(c, 4), frame.Line(c, 3));
    }
}

TEST_F(DrvFGrabTitanTest, WideLinesRepeatTheSecondPixel) {
    // At 1,024 pixels the first pixel is replaced by its neighbour; the 16-pixel frame of the
    // first test keeps its own.
    SFramePlanes frame(1, 1024, 3);
    Open(RawLineBytes(frame));
    Start(frame);
    AcquireWritten(frame);
    for (size_t l = 0; l < 3; ++l) {
        const auto raw = RawLine(frame, 0, l, 0);
        EXPECT_EQ(frame.Pixel(0, l, 0), raw[1]);
        EXPECT_TRUE(std::equal(raw.begin() + 1, raw.end(), frame.Line(0, l).begin() + 1));
    }
}

TEST_F(DrvFGrabTitanTest, TheBurstModeSaysWhatIsAnnounced) {
    // Ten lines in blocks of 4 leave a last block of 2. Mode 1 announces the whole frame three
    // times over and mode 2 nothing.
    const struct {
        LONG mode;
        Lines announced;
    } cases[] = {{0, {{0, 4}, {4, 4}, {8, 2}}}, {1, {{0, 10}, {0, 10}, {0, 10}}}, {2, {}}};
    SFramePlanes frame(1, 8, 10);
    Open(RawLineBytes(frame));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Start(frame);
        titan->SetBurstMode(c.mode);
        titan->SetLinesPerBlock(4);
        CLinesRecorder recorder;
        AcquireWritten(frame, 1, &recorder);
        EXPECT_EQ(recorder.arrived, c.announced);
        titan->UnregisterSink();
    }
    // Without a receiver the blocks go out on the bus.
    Start(frame);
    // The block size of 4 set in the loop still applies.
    titan->SetBurstMode(0);
    CLinesRecorder recorder;
    AcquireWritten(frame);
    EXPECT_EQ(recorder.published, (Lines{{0, 4}, {4, 4}, {8, 2}}));
}

TEST_F(DrvFGrabTitanTest, LinesAreAnnouncedInOrderAsTheBoardWritesThem) {
    SFramePlanes frame(1, 64, 200);
    Open(RawLineBytes(frame));
    titan->RegisterSink(&frame.buffer);
    titan->Reset();
    titan->SetLinesPerBlock(7);
    CLinesRecorder recorder;
    // At 50 microseconds a line the 200 lines take about 10 ms, so the board can still be writing
    // while the driver polls. The Start helper is not used, which keeps the driver on its own
    // clock.
    RunFrame(frame, 200, 0, 50);
    titan->Acquire(1, false, &recorder);
    LONG next = 0;
    for (const auto& [first, count] : recorder.arrived) {
        // Each block has to begin where the one before ended, which rules out gaps, repeats and
        // swaps. How the lines fall into blocks depends on timing, so only the range 1 to 7 is
        // checked.
        EXPECT_EQ(first, next);
        EXPECT_GE(count, 1);
        EXPECT_LE(count, 7);
        next = first + count;
    }
    EXPECT_EQ(next, 200);
    EXPECT_EQ(frame.Line(0, 199), RawLine(frame, 0, 199, 0));
}

TEST_F(DrvFGrabTitanTest, ABoardThatDeliversNoLineFailsTheFrame) {
    SFramePlanes frame(1, 8, 4);
    Open(RawLineBytes(frame));
    Start(frame);
    RunFrame(frame, 0);
    const auto error = ErrorOf([&] { titan->Acquire(1, false, nullptr); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_PHD_FG_ERROR);
    EXPECT_EQ(error->text, L"Matrix Vision Titan G1: board error 0");
}

TEST_F(DrvFGrabTitanTest, AStalledBoardEndsTheFrameWithWhatTheMemoryHolds) {
    SFramePlanes frame(1, 8, 4);
    Open(RawLineBytes(frame));
    Start(frame);
    // Two of four lines are enough for the frame to end without an error, unlike the case with
    // none.
    RunFrame(frame, 2);
    WaitFrame();
    titan->Acquire(1, false, nullptr);
    EXPECT_EQ(frame.Line(0, 1), RawLine(frame, 0, 1, 0));
    // Lines 2 and 3 hold the filled memory, the last word of each its marker.
    EXPECT_EQ(frame.Pixel(0, 2, 0), 254);
    EXPECT_EQ(frame.Pixel(0, 3, 7), 0x47);
}

TEST_F(DrvFGrabTitanTest, AnAbortFromAnotherThreadEndsTheFrame) {
    SFramePlanes frame(1, 8, 4);
    Open(RawLineBytes(frame));
    titan->RegisterSink(&frame.buffer);
    titan->Reset();
    std::optional<DeviceTest::ThrownError> error;
    std::thread acquisition([&] { error = ErrorOf([&] { titan->Acquire(1, false, nullptr); }); });
    // The stop may come before or after the other thread has entered Acquire; both orders have to
    // end the frame.
    titan->StopAndWait();
    acquisition.join();
    // A frame that had waited out the board would have failed without a line.
    EXPECT_FALSE(error);
}

TEST_F(DrvFGrabTitanTest, AFrameMustFitTheBoardMemory) {
    Open(4096);
    // The second case packs 2 channels of 2 samples into the same 4,096-byte line as the first,
    // while 3 samples make 6,144 bytes, more than the pitch. The largest frame that fits here is
    // 1,024 lines of 4,096 bytes, or 4 MiB.
    const struct {
        size_t channels, width, lines, samples;
        bool fits;
    } cases[] = {{1, 4096, 1024, 1, true},
                 {2, 1024, 1024, 2, true},
                 {1, 4096, 1025, 1, false},
                 {2, 1024, 1024, 3, false},
                 {1, 1024, 1025, 1, false}};
    for (const auto& c : cases) {
        SFramePlanes frame(c.channels, c.width, c.lines, c.samples);
        const auto error = ErrorOf([&] { titan->RegisterSink(&frame.buffer); });
        // At a pitch of 4,096 bytes 1,025 lines of 1,024 bytes end beyond the memory.
        EXPECT_EQ(!error, c.fits) << c.width << " x " << c.lines;
        if (error) {
            EXPECT_EQ(error->text, L"Internal Error (LLASSERT)");
        }
        // Called even after a refused registration, and needed before this round's frame goes out
        // of scope.
        titan->UnregisterSink();
    }
}

TEST_F(DrvFGrabTitanTest, TheIniFileGoesToTheBoardByItsAbsolutePath) {
    const std::string path = WriteIniFile("FGrabTitan", {});
    titan->Initialize();
    ASSERT_NE(OpenDevice(), nullptr);
    EXPECT_EQ(BoardIniFile(), path);

    // Initialize, DeInitialize, Initialize opens the board again.
    titan->DeInitialize();
    EXPECT_EQ(OpenDevice(), nullptr);
    titan->Initialize();
    EXPECT_NE(OpenDevice(), nullptr);
}

TEST_F(DrvFGrabTitanTest, TheConfigurationFolderStaysBelowTheDataFolder) {
    WriteIniFile("FGrabTitan", {});
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(titan->QueryDispatch(dispatch.Put()), S_OK);
    // The first four rows vary the folder: missing, absolute, and two that climb out with parent
    // steps. The last two keep a valid folder and put a path into the file name instead.
    const struct {
        const wchar_t* folder;
        const wchar_t* iniFile;
        const wchar_t* stored;
    } cases[] = {{L"Missing", L"MirellFg.ini", L"Missing\\"},
                 {L"/etc", L"MirellFg.ini", L"/etc\\"},
                 {L"..\\FGrabTitan", L"MirellFg.ini", L"..\\FGrabTitan\\"},
                 {L"FGrabTitan\\..\\..", L"MirellFg.ini", L"FGrabTitan\\..\\..\\"},
                 {L"FGrabTitan", L"..\\MirellFg.ini", L"FGrabTitan\\"},
                 {L"FGrabTitan", L"sub/MirellFg.ini", L"FGrabTitan\\"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << titan->GetRelativeConfigPath().ToUtf8());
        EXPECT_EQ(PutProperty(dispatch.Get(), u"RelativeConfigPath", COleVariant(c.folder)).hr, S_OK);
        EXPECT_EQ(PutProperty(dispatch.Get(), u"IniFile", COleVariant(c.iniFile)).hr, S_OK);
        // The put takes a bad folder without complaint and appends a backslash; the refusal comes
        // at Initialize, which leaves no device open.
        EXPECT_EQ(titan->GetRelativeConfigPath(), CString(c.stored));
        const auto error = ErrorOf([&] { titan->Initialize(); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, E_GENERALFILEERROR);
        EXPECT_FALSE(titan->IsInitialized());
        EXPECT_TRUE(titan->HasError());
        EXPECT_EQ(OpenDevice(), nullptr);
    }
    EXPECT_EQ(PutProperty(dispatch.Get(), u"RelativeConfigPath", COleVariant(L"")).hr, S_OK);
    EXPECT_EQ(titan->GetRelativeConfigPath(), CString());
    EXPECT_EQ(PutProperty(dispatch.Get(), u"RelativeConfigPath", COleVariant(L"FGrabTitan")).hr, S_OK);
    EXPECT_EQ(PutProperty(dispatch.Get(), u"IniFile", COleVariant(L"MirellFg.ini")).hr, S_OK);
    // Refusals over the path are not lasting: with good values the same driver opens and its error
    // flag clears.
    titan->Initialize();
    EXPECT_TRUE(titan->IsInitialized());
    EXPECT_FALSE(titan->HasError());
}

TEST_F(DrvFGrabTitanTest, AFailedOpenIsLoggedAndRefusesEveryLaterInitialize) {
    // A child process takes the failure, because after a failed open every later Initialize is
    // refused, which would spoil other tests in this process.
    platform::testing::ChildProcess child([this] {
        const std::filesystem::path log = Root() / "general.log";
        CLMessageManager::GetInstance()->OpenGeneralLog(CString::FromUtf8(log.string()), 0);
        WriteIniFile("FGrabTitan", {"OpenStatus=33", "OpenMessage=no board"});
        const auto failed = ErrorOf([&] { titan->Initialize(); });
        const bool raised = failed && failed->code == E_PHD_FG_ERROR &&
                            failed->text == L"Matrix Vision Titan G1: board error -1" && titan->HasError();
        // The log is flushed before it is read back, or the warning might still be buffered.
        CLMessageManager::GetInstance()->FlushLogs();
        std::ifstream file(log);
        const std::string logged((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const bool warned = logged.find("FrameGrabberInit: Fatal Error: no board") != std::string::npos;
        // A board that would open now is not asked.
        WriteIniFile("FGrabTitan", {});
        const auto again = ErrorOf([&] { titan->Initialize(); });
        const bool refused = again && again->code == E_PHD_FG_RESTART && OpenDevice() == nullptr &&
                             titan->HasError() && !titan->IsInitialized();
        // Each failed check sets its own bit, so an exit code of 5 means that the first and third
        // failed.
        return (raised ? 0 : 1) | (warned ? 0 : 2) | (refused ? 0 : 4);
    });
    EXPECT_EQ(child.ExitCode(), 0);
}

TEST_F(DrvFGrabTitanTest, AnotherProcessHoldingTheGrabbersMakesInitializeFail) {
    WriteIniFile("FGrabTitan", {});
    CDrvFrameGrabber holder;
    // The base driver in this process takes the lock before the child starts and keeps it until
    // the child has ended.
    holder.Initialize();
    platform::testing::ChildProcess child([this] {
        titan->SetLockTimeout(50);
        const auto error = ErrorOf([&] { titan->Initialize(); });
        return error && error->code == E_PHD_LOCKTIMEOUT && OpenDevice() == nullptr ? 0 : 1;
    });
    EXPECT_EQ(child.ExitCode(), 0);
    holder.DeInitialize();
}

TEST_F(DrvFGrabTitanTest, TheRecordHoldsTheFrameGrabberBlockTwice) {
    titan->SetRelativeConfigPath(L"Boards\\Titan");
    titan->SetIniFile(L"Board.ini");
    titan->SetDivTableNumber(48);
    titan->SetUpdateLineThreshold(24);
    const std::vector<BYTE> bytes = Store(*titan);
    // Stores the base class's part alone, which then serves as the block expected on both sides of
    // the version number.
    const std::vector<BYTE> base = StoreAs<CDrvFrameGrabber>(*titan);
    ArchiveBytes expected;
    std::vector<BYTE> all = base;
    ArchiveBytes version;
    version.Dword(0);
    all.insert(all.end(), version.Get().begin(), version.Get().end());
    all.insert(all.end(), base.begin(), base.end());
    // The folder is stored with its added backslash. The threshold of 24 has no item here, so it
    // travels in the base block.
    expected.Text(u"Boards\\Titan\\").Text(u"Board.ini").Dword(48);
    all.insert(all.end(), expected.Get().begin(), expected.Get().end());
    EXPECT_EQ(bytes, all);

    CDrvFGrabTitan loaded;
    Load(loaded, bytes);
    EXPECT_EQ(loaded.GetRelativeConfigPath(), CString(L"Boards\\Titan\\"));
    EXPECT_EQ(loaded.GetIniFile(), CString(L"Board.ini"));
    EXPECT_EQ(loaded.GetDivTableNumber(), 48);
    EXPECT_EQ(loaded.GetUpdateLineThreshold(), 24);

    std::vector<BYTE> newer = base;
    // A version number of 1 in little-endian bytes follows the base block, and the record is
    // refused on it, with nothing after it.
    newer.insert(newer.end(), {1, 0, 0, 0});
    const auto error = ErrorOf([&] { Load(loaded, newer); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_INVALIDMACHINEDAT);
}

} // namespace
