/*
 * Checks the simulated frame grabber: the frames it writes into an attached buffer, how it reports
 * finished lines, how a running frame is ended, and what it stores and offers to automation. A
 * scan consists of RegisterSink, Reset and Start, followed by one Acquire per frame. Acquire works
 * on the caller's thread until the frame is done, so tests that stop a frame run it on a thread of
 * its own. Lines are reported to the target passed to Acquire, or as messages when there is none.
 */
#include "drivers/optics/DrvFrameGrabberSimulator32.h"

#include "devices/framework/DeviceClassRegistry.h"
#include "drivers/optics/tests/SimulatorFixture.h"
#include "foundation/LMessageBase.h"
#include "platform/com/testing/Automation.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <fstream>
#include <functional>
#include <thread>

namespace {

class FrameGrabberSimulator32Test : public SimulatorTest {
protected:
    void SetUp() override {
        SimulatorTest::SetUp();
        simulator.Initialize();
    }
    void TearDown() override {
        simulator.DeInitialize();
        SimulatorTest::TearDown();
    }
    // The frame after RegisterSink and Reset, as the scan engine starts a scan.
    void StartScan(CScanDataSourceBuffer& buffer) {
        source.RegisterSink(&buffer);
        source.Reset();
        // Has to come last: a frame acquired before Start waits for the scan to begin.
        source.Start();
    }

    CDrvFrameGrabberSimulator32 simulator;
    IDrvScanDataSourceDevice& source = simulator;
};

using Pattern = std::function<LONG(size_t channel, LONG x, LONG y)>;

LONG Sample(const COwnedBuffer& buffer, size_t channel, LONG x, LONG y) {
    // Up to 8 bits a sample takes one byte, above that a word, so this helper serves depths up to
    // 16 bits.
    return buffer.m_nBitsPerPixel <= 8 ? buffer.Byte(channel, x, y) : buffer.Word(channel, x, y);
}

// True when every sample is the pattern's, read forward (mirrored false) or end to end.
bool Matches(const COwnedBuffer& buffer, const Pattern& pattern, bool mirrored) {
    const LONG w = buffer.m_nPixelsPerLine;
    const LONG h = buffer.m_nLines;
    for (size_t channel = 0; channel < buffer.size(); ++channel)
        for (LONG y = 0; y < h; ++y)
            for (LONG x = 0; x < w; ++x) {
                // Mirroring turns both axes at once. In a 512 x 512 frame of 8 bits, the first
                // sample of a mirrored frame is the pattern at (511, 511): 1022 % 256 = 254
                // instead of 0.
                const LONG expected =
                    mirrored ? pattern(channel, w - 1 - x, h - 1 - y) : pattern(channel, x, y);
                if (Sample(buffer, channel, x, y) != expected)
                    return false;
            }
    return true;
}

TEST_F(FrameGrabberSimulator32Test, EightBitFramesAreTheGeneratedPatternInBlocksAndAlternateTheirDirection) {
    COwnedBuffer first(2, 512, 512, 8);
    CBlockMessages messages;
    source.SetLinesPerBlock(10);
    StartScan(first);
    source.Acquire(1, false, nullptr);
    const CLineBlocks blocks = messages.Blocks();
    // 512 lines in blocks of 10 make 51 full blocks and a last one with the remaining 2 lines.
    ASSERT_EQ(blocks.size(), 52u);
    EXPECT_EQ(blocks.front(), std::make_pair(LONG(0), LONG(10)));
    EXPECT_EQ(blocks.back(), std::make_pair(LONG(510), LONG(2)));

    COwnedBuffer second(2, 512, 512, 8);
    // Only the buffer is exchanged. Without a Reset the scan goes on, so the direction alternates
    // from the first frame to this one.
    source.RegisterSink(&second);
    source.Acquire(2, false, nullptr);
    const Pattern pattern = [](size_t channel, LONG x, LONG y) {
        // The channel mark is combined by OR and not added: at x + y = 1 channel 1 holds 1 | 5 =
        // 5, not 6.
        return LONG(((x + y) % 256) | (5 * channel));
    };
    // The direction of a scan's first frame is not fixed, so both are accepted, and the one found
    // decides what the second frame must be.
    const bool firstForward = Matches(first, pattern, false);
    EXPECT_TRUE(firstForward || Matches(first, pattern, true));
    // The next frame is the first one reversed end to end.
    EXPECT_TRUE(Matches(second, pattern, firstForward));
}

TEST_F(FrameGrabberSimulator32Test, SixteenBitFramesMarkEachChannelByTenTimesItsIndex) {
    COwnedBuffer buffer(3, 512, 512, 16);
    StartScan(buffer);
    source.Acquire(1, false, nullptr);
    const Pattern pattern = [](size_t channel, LONG x, LONG y) {
        // In a frame of this size x + y reaches at most 1022, so the samples do not wrap here,
        // unlike those of 8 bits.
        return LONG(((x + y) % 4096) | (10 * channel));
    };
    EXPECT_TRUE(Matches(buffer, pattern, false) || Matches(buffer, pattern, true));
}

TEST_F(FrameGrabberSimulator32Test, EachScanFindsThePatternOfItsOwnFramesWhateverTheScanBeforeHad) {
    struct Frames {
        LONG width;
        LONG lines;
        LONG bits;
    };
    // Same frames again, other bytes per pixel, another shape with the same bytes, and back.
    for (const Frames frames : {Frames{512, 512, 8}, Frames{512, 512, 8}, Frames{512, 512, 16},
                                Frames{256, 128, 16}, Frames{512, 512, 8}}) {
        COwnedBuffer buffer(2, frames.width, frames.lines, frames.bits);
        // Attaching and starting anew has to prepare the pattern for this frame's shape and depth;
        // one left over from the round before would show in the comparison.
        StartScan(buffer);
        source.Acquire(1, false, nullptr);
        // Up to 8 bits the pattern repeats after 256 values and marks channels by 5, above that
        // after 4096 and by 10.
        const LONG period = frames.bits <= 8 ? 256 : 4096;
        const LONG mark = frames.bits <= 8 ? 5 : 10;
        const Pattern pattern = [&](size_t channel, LONG x, LONG y) {
            return LONG(((x + y) % period) | (mark * LONG(channel)));
        };
        EXPECT_TRUE(Matches(buffer, pattern, false) || Matches(buffer, pattern, true))
            << frames.width << " x " << frames.lines << ", " << frames.bits << " bits";
    }
}

TEST_F(FrameGrabberSimulator32Test, BurstModesReportWholeFramesToTheTarget) {
    COwnedBuffer buffer(1, 64, 32, 8);
    std::vector<CBurstModeList::value_type> expectedModes = {
        {0, L"No Burst"}, {1, L"Frame Burst"}, {2, L"Complete Burst"}, {3, L"Free Ratio Burst"}};
    CBurstModeList modes;
    source.GetBurstModes(modes);
    EXPECT_EQ(modes, expectedModes);

    CBlockMessages messages;
    CBlockTarget freeRatio;
    source.SetBurstMode(3);
    EXPECT_EQ(source.GetBurstParameter(), 10);
    StartScan(buffer);
    for (WORD frame = 1; frame <= 21; ++frame)
        source.Acquire(frame, false, &freeRatio);
    // Frame 1 is reported alone. After that the burst parameter of 10 collects ten frames into one
    // report, at frames 11 and 21: 10 x 32 lines = 320.
    EXPECT_EQ(freeRatio.Blocks(), (CLineBlocks{{0, 32}, {0, 320}, {0, 320}}));

    CBlockTarget frameBurst;
    source.SetBurstMode(1);
    source.Acquire(1, false, &frameBurst);
    // With a burst per frame the whole frame is one block, instead of several blocks of lines.
    EXPECT_EQ(frameBurst.Blocks(), (CLineBlocks{{0, 32}}));
    CBlockTarget completeBurst;
    source.SetBurstMode(2);
    source.Acquire(1, false, &completeBurst);
    // One frame does not finish the complete burst, so nothing is reported yet.
    EXPECT_TRUE(completeBurst.Blocks().empty());
    // Every frame above had a target, and the reports go there instead of being sent as messages.
    EXPECT_TRUE(messages.Blocks().empty());
}

TEST_F(FrameGrabberSimulator32Test, ANegativeWaitTimeNeverSleeps) {
    COwnedBuffer buffer(1, 64, 512, 8);
    StartScan(buffer);
    CBlockTarget target;
    // Taken as an unsigned pause, either would hold the frame for weeks.
    for (LONG waitTime : {LONG(-1), LONG(INT_MIN)}) {
        simulator.SetWaitTime(waitTime);
        source.Acquire(1, false, &target);
    }
    // Two frames, each with 512 lines in blocks of 10 and so 52 reports.
    EXPECT_EQ(target.Blocks().size(), 2u * 52u);
}

// Once the first block is reported, every line waits a minute.
class CSlowingTarget : public CBlockTarget {
public:
    explicit CSlowingTarget(CDrvFrameGrabberSimulator& simulator) : m_simulator(simulator) {}
    void LinesArrived(LONG firstLine, LONG lineCount) override {
        // Set before the block is recorded. A test waiting for the first block therefore wakes up
        // only when the long wait is already in force, and the frame cannot run on quickly.
        m_simulator.SetWaitTime(60000);
        CBlockTarget::LinesArrived(firstLine, lineCount);
    }

private:
    CDrvFrameGrabberSimulator& m_simulator;
};

TEST_F(FrameGrabberSimulator32Test, EndingTheScanFromAnotherThreadEndsTheFrameAtTheNextLine) {
    for (const bool stopAndWait : {false, true}) {
        COwnedBuffer buffer(1, 64, 512, 8);
        // The target of the previous round left a minute per line behind, which would delay the
        // first block here.
        simulator.SetWaitTime(0);
        // Two lines are the smallest block, so the first report comes as early as possible.
        source.SetLinesPerBlock(2);
        StartScan(buffer);
        CSlowingTarget target(simulator);
        std::thread frame([&] { source.Acquire(1, false, &target); });
        // Makes sure that the frame is under way, so that the stop meets a running frame and not
        // one still to start.
        EXPECT_TRUE(target.WaitForBlocks(1));
        if (stopAndWait)
            source.StopAndWait();
        else
            source.Finish();
        frame.join();
        // The second block would need two more lines of a minute each. That only the first one is
        // there, and the join returns soon, shows that the wait for a line is interrupted as well.
        EXPECT_EQ(target.Blocks(), (CLineBlocks{{0, 2}})) << stopAndWait;
    }
}

// Every report of lines waits until the GUI thread has taken it, as a decoupled delivery does.
class CGuiReportingTarget : public CBlockTarget {
public:
    void LinesArrived(LONG firstLine, LONG lineCount) override {
        // Send returns only after the main queue's thread has handled the message, so the frame's
        // thread stands still here.
        platform::GuiQueue::Main()->Send(WM_USER, [] {});
        CBlockTarget::LinesArrived(firstLine, lineCount);
    }
};

// The order that hung the stop of a live scan: the GUI thread stops the scan while the frame waits for
// it to take a report.
TEST_F(FrameGrabberSimulator32Test, StoppingOnTheGuiThreadTakesTheReportsOfTheRunningFrameAndEndsIt) {
    auto queue = std::make_shared<platform::GuiQueue>();
    // This fixture sets no main queue, so the test does it itself, before the frame's thread makes
    // its first report.
    platform::GuiQueue::SetMain(queue);
    COwnedBuffer buffer(1, 64, 512, 8);
    simulator.SetWaitTime(0);
    source.SetLinesPerBlock(2);
    StartScan(buffer);
    CGuiReportingTarget target;
    std::thread frame([&] { source.Acquire(1, false, &target); });
    // From here on the frame is held inside its report, which is the situation the test needs.
    EXPECT_TRUE(queue->WaitForMessage(std::chrono::seconds(30)));
    // This thread is the one the frame waits for, so StopAndWait has to deliver the queued reports
    // while it waits for the frame. Otherwise each would wait for the other.
    source.StopAndWait();
    frame.join();
    EXPECT_FALSE(target.Blocks().empty());
    // A complete frame would give 512 / 2 = 256 blocks; fewer show that it ended early.
    EXPECT_LT(target.Blocks().size(), 256u);
    // Done after the join, since the frame's thread uses the main queue until it ends.
    platform::GuiQueue::SetMain(nullptr);
}

TEST_F(FrameGrabberSimulator32Test, AFrameWaitingForTheScanToBeginEndsWhenTheScanEnds) {
    COwnedBuffer buffer(1, 64, 8, 8);
    source.RegisterSink(&buffer);
    CBlockTarget target;
    // Start has not been called, so the frame waits for the scan. The stop may come before or
    // after that wait begins, and the frame must return in both cases.
    std::thread frame([&] { source.Acquire(1, false, &target); });
    source.StopAndWait();
    frame.join();
    EXPECT_TRUE(target.Blocks().empty());
}

TEST_F(FrameGrabberSimulator32Test, ANamedTestImageFileIsCopiedLineByLine) {
    // 640 16-bit pixels make one 1280-byte line of the file.
    const std::filesystem::path file = Root() / "TestImage.raw";
    {
        // The stream lives in its own block, so that the file is written out and closed before the
        // simulator reads it.
        std::ofstream out(file, std::ios::binary);
        for (LONG y = 0; y < 512; ++y)
            for (LONG x = 0; x < 640; ++x) {
                // The mask clears the four lowest bits, which leaves room for the mark of channel
                // 1: 10 fits there and does not mix with the image's own bits.
                const WORD value = WORD((x * 7 + y * 3) & 0x0FF0);
                out.write(reinterpret_cast<const char*>(&value), sizeof value);
            }
    }
    platform::RegistryKey key;
    ASSERT_EQ(platform::RegistryKey::Create(platform::RegistryRoot::LocalMachine,
                                            L"Software\\Varnok\\FrameGrabberSimulator32", key),
              ERROR_SUCCESS);
    // The driver was initialised in SetUp, before this value existed, so the file name has to be
    // looked up later than that.
    key.SetString(L"TestImageFile", file.wstring());
    EXPECT_EQ(CDrvFrameGrabberSimulator32::TestImageFile(), file);

    COwnedBuffer buffer(2, 640, 512, 16);
    // Width, line count and depth match the file: 640 x 512 words of two bytes are 655360 bytes.
    StartScan(buffer);
    source.Acquire(1, false, nullptr);
    const Pattern pattern = [](size_t channel, LONG x, LONG y) {
        return LONG(((x * 7 + y * 3) & 0x0FF0) | (10 * channel));
    };
    EXPECT_TRUE(Matches(buffer, pattern, false) || Matches(buffer, pattern, true));
}

TEST_F(FrameGrabberSimulator32Test, FramesLargerThanTheTestImageAreRefused) {
    struct Case {
        LONG width, lines, bits;
        bool refused;
    };
    // 24-bit pixels are prepared as 32-bit words.
    for (const Case c : {Case{4096, 4096, 8, false}, Case{4096, 4097, 8, true}, Case{4096, 2048, 16, false},
                         Case{2048, 2048, 24, false}, Case{2048, 2100, 24, true}}) {
        // No channels are needed, because the size of the frame alone decides.
        COwnedBuffer buffer(0, c.width, c.lines, c.bits);
        const auto error = ErrorOf([&] { source.RegisterSink(&buffer); });
        EXPECT_EQ(error.has_value(), c.refused) << c.width << " x " << c.lines << " x " << c.bits;
        if (error) {
            EXPECT_EQ(error->text, L"Internal Error (LLASSERT)");
        }
    }
}

TEST_F(FrameGrabberSimulator32Test, AFrameNeedsAnAttachedBufferAndAnInitialisedDriver) {
    // The argument is the state that is demanded: the driver is initialised, so demanding the
    // opposite raises the error, while the next line passes.
    EXPECT_EQ(ErrorOf([&] { simulator.CheckInitialized(false); })->code, E_HW_PERFORMACTIONERROR);
    simulator.CheckInitialized(true);
    COwnedBuffer buffer(1, 8, 8, 8);
    simulator.DeInitialize();
    // Attaching a buffer and starting are accepted without initialisation; the error comes only
    // from Acquire.
    StartScan(buffer);
    EXPECT_EQ(ErrorOf([&] { source.Acquire(1, false, nullptr); })->code, E_HW_PERFORMACTIONERROR);
}

TEST_F(FrameGrabberSimulator32Test, TheCapabilitysFixedAnswers) {
    std::vector<LONG> values;
    // The return value is false although the list is filled, so a caller must not take it as a
    // sign of an empty list.
    EXPECT_FALSE(source.GetPixelFormats(values));
    EXPECT_EQ(values, (std::vector<LONG>{8, 12, 16, 24, 32}));
    values.clear();
    source.GetLineAccumulationChoices(values);
    EXPECT_EQ(values, (std::vector<LONG>{1, 2, 4, 8}));
    EXPECT_EQ(source.GetStorageSize(), 16 * 1024 * 1024);
    // One line is below the smallest block and is raised to 2.
    source.SetLinesPerBlock(1);
    EXPECT_EQ(source.GetLinesPerBlock(), 2);
    EXPECT_TRUE(source.SupportsLineAccumulation());
    EXPECT_TRUE(source.SupportsFrameAccumulation());
    EXPECT_EQ(simulator.GetName(), CString(L"FrameGrabber32 (Sim)"));
    EXPECT_EQ(simulator.GetDescription(), CString(L"Scan Data Source"));
}

TEST_F(FrameGrabberSimulator32Test, QueuedTimeStampsStampTheFramesWhileInUse) {
    COwnedBuffer buffer(1, 8, 8, 8);
    StartScan(buffer);
    // The third field of SYSTEMTIME is the day of the week, so this is 14 March 2024,
    // 09:26:53.589.
    SYSTEMTIME stamp{2024, 3, 0, 14, 9, 26, 53, 589};
    source.QueueAcquisitionTime(stamp);
    source.Acquire(1, false, nullptr);
    // Not in use: the current local time.
    EXPECT_GT(buffer.GetTimeStamp().wYear, 2024);
    source.SetAcquisitionTimesActive(true);
    // The stamp queued before the first frame is still there: while the stamps were not in use,
    // that frame did not take it.
    source.Acquire(2, false, nullptr);
    EXPECT_EQ(buffer.GetTimeStamp().wYear, 2024);
    EXPECT_EQ(buffer.GetTimeStamp().wMilliseconds, 589);
}

TEST_F(FrameGrabberSimulator32Test, TheRecordKeepsTheBaseTwiceAndTheWaitTime) {
    // Three values that differ from one another, so a mixed-up field would show after loading.
    simulator.SetWaitTime(7);
    simulator.SetUpdateLineThreshold(33);
    simulator.SetLockTimeout(1234);
    const std::vector<BYTE> bytes = Store(simulator);
    CDrvFrameGrabberSimulator32 loaded;
    Load(loaded, bytes);
    EXPECT_EQ(loaded.GetWaitTime(), 7);
    EXPECT_EQ(loaded.GetUpdateLineThreshold(), 33);
    EXPECT_EQ(loaded.GetLockTimeout(), 1234);
    EXPECT_EQ(Store(loaded), bytes);

    // The version word follows the first frame-grabber record.
    std::vector<BYTE> other = bytes;
    // The frame grabber's record comes first, so its length is the offset of the version word.
    // Only the lowest byte of that word is changed.
    const size_t versionAt = StoreAs<CDrvFrameGrabber>(loaded).size();
    other[versionAt] = 1;
    const auto error = ErrorOf([&] { Load(loaded, other); });
    // Checked fatally, because the next line reads the error and needs one to be there.
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(FrameGrabberSimulator32Test, TheWaitTimeIsAnAutomationProperty) {
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(simulator.QueryDispatch(dispatch.Put()), S_OK);
    EXPECT_EQ(platform::com::testing::PutProperty(dispatch.Get(), u"WaitTime", COleVariant(LONG(-3))).hr,
              S_OK);
    // A negative time is kept as it is and not raised to zero; the frame itself then simply does
    // not pause.
    EXPECT_EQ(simulator.GetWaitTime(), -3);
    EXPECT_EQ(platform::com::testing::GetProperty(dispatch.Get(), u"WaitTime_Unit").result.bstrVal,
              std::u16string_view(u"ms"));
    EXPECT_EQ(
        platform::com::testing::PutProperty(dispatch.Get(), u"UpdateLineThreshold", COleVariant(LONG(0))).hr,
        S_OK);
    // Zero is accepted without an error but raised to 2, so only reading the property back shows
    // the value in force.
    EXPECT_EQ(platform::com::testing::GetProperty(dispatch.Get(), u"UpdateLineThreshold").result.lVal, 2);
}

TEST_F(FrameGrabberSimulator32Test, TheSimulatorsAreCreatedByTheirRegisteredNames) {
    for (const wchar_t* name :
         {L"CDrvFrameGrabberSimulator32", L"CDrvFrameGrabberSimulatorSocket", L"CDrvScanCtrlSimulator",
          L"CDrvPmtSimulator", L"CDrvActuatorSimulator", L"CDrvShutterSimulator",
          L"CDrvMirrorDeviceSimulator", L"CDrvStageControllerSimulator", L"CDrvAxis"}) {
        CDeviceOwner device = CreateDeviceByClassName(name);
        ASSERT_TRUE(device) << CString(name).Str();
        // Creating by name and asking for the class name must agree, so that a device can be
        // created again from the name it gives.
        EXPECT_EQ(device->GetClassName(), CString(name));
    }
    // The common base class is not registered for creation, and an unknown name gives an empty
    // owner instead of an error.
    EXPECT_FALSE(CreateDeviceByClassName(L"CDrvFrameGrabber"));
}

} // namespace
