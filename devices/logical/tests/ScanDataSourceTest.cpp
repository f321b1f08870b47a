/*
 * Checks how scan samples reach an image: first the arithmetic that merges a new frame into stored
 * samples, then block-wise delivery from a test driver into a registered buffer, and last the
 * logical device that forwards calls to that driver. Prepare sizes the raw frame and the image
 * alike and registers the buffer, and Acquire then copies the frame block by block and reports
 * line ranges to a target or, without one, on the message bus. The delivery tests call the driver
 * directly, so they leave the logical source uninitialised. The forwarding tests call Initialize
 * themselves, because most calls are refused before it.
 */
#include "devices/logical/ScanDataSource.h"
#include "automation/core/FilterSetting.h"
#include "devices/logical/tests/LogicalDeviceFixture.h"
#include "devices/logical/tests/TestScanPath.h"
#include "drivers/scanhead/core/ScanDataSourceMessages.h"
#include "foundation/LSubscriber.h"
#include "jobs/core/InstrumentSettingsMask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Reports = std::vector<std::pair<LONG, LONG>>;

// Keeps the reports in order of arrival, so a test can compare both the block sizes and their
// sequence.
class RecordingTarget : public CUpCommunication {
public:
    void LinesArrived(LONG firstLine, LONG lineCount) override { reports.emplace_back(firstLine, lineCount); }
    Reports reports;
};

class DataSourceMessages : public CLSubscriber {
public:
    // The subscription is direct because the tests read the reports as soon as Acquire returns,
    // without running a message loop in between.
    DataSourceMessages() { Subscribe(typeid(TM_HW_ScanDataSource), kSubscribeDirect); }
    ~DataSourceMessages() override { Unsubscribe(typeid(TM_HW_ScanDataSource)); }
    void OnMessage(CLSubscriptive* message) override {
        // The unchecked cast relies on the constructor subscribing to this one message type; a
        // second subscription would need a type test here.
        const auto* lines = static_cast<TM_HW_ScanDataSource*>(message);
        reports.emplace_back(lines->GetFirstLine(), lines->GetLineCount());
    }
    Reports reports;
};

// A data source on its test driver, and one channel of lines x pixels samples.
class ScanDataSourceTest : public LogicalDeviceFixture {
protected:
    void SetUp() override {
        LogicalDeviceFixture::SetUp();
        sourceDriver = Add<CTestDataSourceDriver>(plain);
        source = Add<CScanDataSource>(plain);
        source->SetPhysicalDevice(sourceDriver);
    }

    // Can be called repeatedly within a test. The buffer keeps raw pointers into image, and assign
    // may move that storage, so the channel list is emptied and filled again each time. Five lines
    // of three 12-bit pixels, for example, take 5 x 3 x 2 = 30 bytes per channel.
    void Prepare(LONG lines, LONG pixels, LONG bits) {
        const size_t bytes = size_t(lines) * size_t(pixels) * size_t(BytesPerSample(bits));
        image.assign(bytes, 0);
        sourceDriver->m_frame.assign(bytes, 0);
        buffer.clear();
        buffer.push_back(image.data());
        buffer.m_nLines = lines;
        buffer.m_nPixelsPerLine = pixels;
        buffer.m_nBitsPerPixel = bits;
        // Registered last, when the channel pointer and the dimensions are in place. Registering
        // also lets a stopped delivery run again.
        sourceDriver->RegisterSink(&buffer);
    }

    CTestDataSourceDriver* sourceDriver = nullptr;
    CScanDataSource* source = nullptr;
    CScanDataSourceBuffer buffer;
    std::vector<BYTE> image;
};

TEST(CombineSamplesTest, FramesAreStoredAveragedOrSummed) {
    struct Case {
        WORD frame;
        bool accumulate;
        WORD stored;
        WORD incoming;
        bool wide;
        WORD expected;
    };
    // An average weighs the stored value with frame - 1: (2 x 30 + 60) / 3 = 40. Frame 20 needs a
    // sum of 80000, which no longer fits a 16-bit intermediate. Sums stop at the sample limit, so
    // 200 + 100 gives 255 in bytes and 3000 + 2000 gives 4095 in words. Frames 0 and 1 overwrite
    // whatever was stored, in either mode. Averages round down: 65534 x 255 / 65535 is just below
    // 255 and yields 254.
    const Case cases[] = {{3, false, 30, 60, false, 40},      {20, false, 4000, 4000, true, 4000},
                          {2, true, 200, 100, false, 255},    {2, true, 3000, 2000, true, 4095},
                          {2, true, 20, 30, false, 50},       {1, true, 200, 9, false, 9},
                          {1, false, 4000, 7, true, 7},       {0, false, 100, 7, false, 7},
                          {65535, false, 255, 0, false, 254}, {2, false, 4095, 4095, true, 4095}};
    for (const Case& c : cases) {
        if (c.wide) {
            WORD stored = c.stored;
            CombineSamples(&c.incoming, &stored, 1, c.frame, c.accumulate);
            EXPECT_EQ(stored, c.expected) << c.frame << " " << c.stored << " " << c.incoming;
        } else {
            BYTE stored = BYTE(c.stored);
            const BYTE incoming = BYTE(c.incoming);
            CombineSamples(&incoming, &stored, 1, c.frame, c.accumulate);
            EXPECT_EQ(stored, c.expected) << c.frame << " " << c.stored << " " << c.incoming;
        }
    }
}

// Compares against plain 64-bit division, so that a faster way of dividing inside CombineSamples
// cannot be off by one unnoticed. The values sit at the ends of the 12-bit and 16-bit ranges, and
// the frame numbers include 255 and 256, on both sides of a byte boundary.
TEST(CombineSamplesTest, AveragesDivideExactlyForEveryFrameNumber) {
    for (const unsigned frame : {2u, 3u, 7u, 255u, 256u, 1000u, 4097u, 65535u})
        for (const WORD stored : {0, 1, 2, 4094, 4095, 65534, 65535})
            for (const WORD incoming : {0, 1, 4095, 65535}) {
                // The largest sum, 65534 x 65535 + 65535, still fits 32 unsigned bits, but the
                // doubled sum used for rounding below does not.
                const uint64_t sum = uint64_t(frame - 1) * stored + incoming;
                WORD result = stored;
                CombineSamples(&incoming, &result, 1, WORD(frame), false, 65535);
                EXPECT_EQ(result, WORD(sum / frame)) << frame << " " << stored << " " << incoming;
                result = stored;
                CombineSamples(&incoming, &result, 1, WORD(frame), false, 65535, ECombineMean::kRounded);
                // Rounds halves up without fractions. Frame 2 with 0 stored and 1 incoming has the
                // sum 1: the truncated mean is 0, the rounded one (2 + 2) / 4 = 1.
                EXPECT_EQ(result, WORD((2 * sum + frame) / (2 * frame)))
                    << frame << " " << stored << " " << incoming;
            }
}

TEST_F(ScanDataSourceTest, DeliveryStoresEveryLineOfEveryChannel) {
    Prepare(5, 3, 12);
    std::vector<BYTE> second(image.size());
    // Added after Prepare has registered the buffer. The driver was given the buffer's address, so
    // the delivery still finds the second channel.
    buffer.push_back(second.data());
    auto* raw = reinterpret_cast<WORD*>(sourceDriver->m_frame.data());
    for (size_t i = 0; i < 15; ++i)
        raw[i] = WORD(100 + i);
    sourceDriver->SetLinesPerBlock(2);
    RecordingTarget target;
    sourceDriver->Acquire(1, false, &target);
    EXPECT_EQ(image, sourceDriver->m_frame);
    EXPECT_EQ(second, sourceDriver->m_frame);
    // Five lines in blocks of two leave a last block of one line, which must be reported with its
    // real length.
    EXPECT_EQ(target.reports, (Reports{{0, 2}, {2, 2}, {4, 1}}));
    for (size_t i = 0; i < 15; ++i)
        raw[i] = 0;
    sourceDriver->Acquire(2, false, &target);
    // The last sample was 114 after frame 1; averaging in a zero as frame 2 gives 114 / 2 = 57.
    EXPECT_EQ(reinterpret_cast<WORD*>(image.data())[14], 57);
}

TEST_F(ScanDataSourceTest, BurstModesDecideTheReports) {
    struct Case {
        LONG mode;
        Reports reports;
    };
    // Six lines in blocks of two: mode 0 reports each block, mode 1 reports the whole frame once,
    // and mode 2 stores without reporting.
    const Case cases[] = {{0, {{0, 2}, {2, 2}, {4, 2}}}, {1, {{0, 6}}}, {2, {}}};
    for (const Case& c : cases) {
        Prepare(6, 4, 8);
        sourceDriver->SetLinesPerBlock(2);
        sourceDriver->SetBurstMode(c.mode);
        RecordingTarget target;
        sourceDriver->Acquire(1, false, &target);
        EXPECT_EQ(target.reports, c.reports) << c.mode;
        // Without a target the same reports go out on the bus.
        DataSourceMessages messages;
        sourceDriver->Acquire(2, false, nullptr);
        EXPECT_EQ(messages.reports, c.reports) << c.mode;
    }

    Prepare(6, 4, 8);
    sourceDriver->SetLinesPerBlock(2);
    sourceDriver->SetBurstMode(3);
    sourceDriver->SetBurstParameter(10);
    sourceDriver->Reset();
    RecordingTarget target;
    for (WORD frame = 1; frame <= 21; ++frame)
        sourceDriver->Acquire(frame, false, &target);
    // The first frame is reported alone so that something shows at once, then every ten frames
    // together as 10 x 6 = 60 lines. The reports add up to 126 lines, which is all 21 frames.
    EXPECT_EQ(target.reports, (Reports{{0, 6}, {0, 60}, {0, 60}}));
    // Reset starts the burst count over, so the next frame is again reported alone.
    sourceDriver->Reset();
    target.reports.clear();
    sourceDriver->Acquire(1, false, &target);
    EXPECT_EQ(target.reports, (Reports{{0, 6}}));
}

// The block size in use depends on three things: the requested lines, the lines of the registered
// image, and the bytes a transfer may carry. Prepare therefore has to run before GetBlockLines is
// asked.
TEST_F(ScanDataSourceTest, BlocksAreHalvedBeyondTheTransferSize) {
    CScanDataDelivery& delivery = sourceDriver->m_delivery;
    delivery.SetLinesPerBlock(1);
    EXPECT_EQ(delivery.GetLinesPerBlock(), 2);
    Prepare(512, 512, 12);
    delivery.SetLinesPerBlock(256);
    // A line takes 512 x 2 = 1024 bytes. The 256 requested lines are halved to 128 and then to 64,
    // which makes 64 KiB; the other limit forces one more halving.
    EXPECT_EQ(delivery.GetBlockLines(), 64);
    EXPECT_EQ(delivery.GetBlockLines(CScanDataDelivery::kGorvan4BlockBytes), 32);
    delivery.SetLinesPerBlock(1000);
    Prepare(100, 8, 8);
    // The request of 1000 lines is cut to the 100 lines the image has.
    EXPECT_EQ(delivery.GetBlockLines(), 100);
    // Never below two lines, however long the line.
    Prepare(8, 100000, 12);
    delivery.SetLinesPerBlock(8);
    // Eight lines are halved to four and then two, where halving ends although two lines still
    // take 400000 bytes.
    EXPECT_EQ(delivery.GetBlockLines(), 2);
}

// The hook holds the delivery inside block 2 while another thread asks it to stop. The order of
// the logged events then proves that StopAndWait did not return while the block was still being
// handled.
TEST_F(ScanDataSourceTest, StopAndWaitReturnsOnlyAfterTheRunningDeliveryEnded) {
    Prepare(6, 4, 8);
    sourceDriver->SetLinesPerBlock(2);
    std::mutex mutex;
    std::vector<std::string> events;
    auto record = [&](const std::string& event) {
        std::lock_guard lock(mutex);
        events.push_back(event);
    };
    std::thread stopper;
    sourceDriver->m_onBlock = [&](LONG first) {
        record("block " + std::to_string(first));
        if (first != 2)
            return;
        // The stop has to come from a second thread: the hook runs inside the delivery, and
        // waiting there for the delivery to end would never finish.
        stopper = std::thread([&] {
            sourceDriver->StopAndWait();
            record("stopped");
        });
        // Waits until the request has really been made, so that the block cannot end before
        // StopAndWait has begun.
        while (!sourceDriver->m_delivery.IsStopRequested())
            std::this_thread::yield();
        // Gives the other thread ample chance to return too early; "stopped" would then be logged
        // before "block 2 done".
        for (int i = 0; i < 1000; ++i)
            std::this_thread::yield();
        record("block 2 done");
    };
    RecordingTarget target;
    sourceDriver->Acquire(1, false, &target);
    // Joined before events is read without the lock, and before the thread object could be
    // destroyed while still joinable.
    stopper.join();
    EXPECT_EQ(events, (std::vector<std::string>{"block 0", "block 2", "block 2 done", "stopped"}));
    // Block 2 is not reported, because the stop was requested while it was being handled, and
    // block 4 is never begun.
    EXPECT_EQ(target.reports, (Reports{{0, 2}}));
    // Stopped, a delivery does nothing until the next buffer is registered.
    sourceDriver->Acquire(1, false, &target);
    EXPECT_EQ(events.size(), 4u);
    sourceDriver->RegisterSink(&buffer);
    // Without this the hook would stop the delivery again at block 2. Now the three blocks add
    // three reports to the one from before.
    sourceDriver->m_onBlock = nullptr;
    sourceDriver->Acquire(1, false, &target);
    EXPECT_EQ(target.reports.size(), 4u);
}

TEST_F(ScanDataSourceTest, AcquisitionTimesQueueInOrder) {
    CScanDataDelivery& delivery = sourceDriver->m_delivery;
    source->Initialize();
    source->SetAcquisitionTimesActive(true);
    EXPECT_TRUE(delivery.AreAcquisitionTimesActive());
    SYSTEMTIME first{2026, 12, 0, 27, 4, 30, 0, 1};
    SYSTEMTIME second = first;
    second.wMilliseconds = 2;
    source->QueueAcquisitionTime(first);
    source->QueueAcquisitionTime(second);
    // The same time is queued twice on purpose: equal entries are kept, so the count is 3.
    source->QueueAcquisitionTime(second);
    EXPECT_EQ(delivery.GetAcquisitionTimeCount(), 3u);
    SYSTEMTIME taken{};
    ASSERT_TRUE(delivery.TakeAcquisitionTime(taken));
    EXPECT_EQ(taken.wMilliseconds, 1);
    source->ClearAcquisitionTimes();
    EXPECT_FALSE(delivery.TakeAcquisitionTime(taken));
    static_assert(sizeof(SYSTEMTIME) == 16);
}

TEST_F(ScanDataSourceTest, ForwardsOnlyWhileInitialisedWithItsCapability) {
    EXPECT_EQ(source->GetState(), 39);
    EXPECT_FALSE(source->SupportsLineAccumulation());
    EXPECT_EQ(ErrorOf([&] { source->RegisterSink(&buffer); })->code, E_HW_PERFORMACTIONERROR);
    EXPECT_EQ(ErrorOf([&] { source->GetBurstParameter(); })->code, E_HW_PERFORMACTIONERROR);
    // The storage size is answered through the link even before Initialize, unlike the calls
    // above, which throw.
    EXPECT_EQ(source->GetStorageSize(), 16777216);

    source->Initialize();
    EXPECT_EQ(source->GetState(), 40);
    EXPECT_TRUE(source->SupportsLineAccumulation());
    source->SetBurstParameter(7);
    EXPECT_EQ(source->GetBurstParameter(), 7);
    CLineMuxRunArray runs(2);
    runs[1].channels[0] = 3;
    source->SetChannelSelection(&runs);
    EXPECT_EQ(sourceDriver->m_selectedRuns, 2u);
    source->SetChannelSelection(nullptr);
    EXPECT_EQ(sourceDriver->m_selectedRuns, 0u);
    std::vector<LONG> formats;
    EXPECT_FALSE(source->GetPixelFormats(formats));
    EXPECT_EQ(formats, (std::vector<LONG>{8, 12}));
    CFilterSetting setting;
    EXPECT_FALSE(source->LoadFilterSetting(setting, CInstrumentSettingsMask()));

    // A link that no longer leads to the capability.
    source->SetPhysicalDevice(plain);
    EXPECT_EQ(ErrorOf([&] { source->Start(); })->code, E_HW_PERFORMACTIONERROR);
    // With a link to a device that lacks the capability, the size falls back to 0 instead of
    // throwing as Start does.
    EXPECT_EQ(source->GetStorageSize(), 0);
    source->DeInitialize();
    EXPECT_FALSE(source->IsInitialized());
}

TEST_F(ScanDataSourceTest, InitializeRefusesAMissingDriverOrCapability) {
    auto* unlinked = Add<CScanDataSource>(plain);
    const auto missing = ErrorOf([&] { unlinked->Initialize(); });
    // The error is dereferenced next, so the test must end here if nothing was thrown.
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->code, E_HW_CONFIGERROR);
    EXPECT_TRUE(unlinked->HasError());
    EXPECT_FALSE(unlinked->IsInitialized());
    EXPECT_EQ(unlinked->GetState(), 41);
    EXPECT_EQ(unlinked->GetStorageSize(), 0);

    auto* wrong = Add<CScanDataSource>(plain);
    wrong->SetPhysicalDevice(plain);
    const auto lacking = ErrorOf([&] { wrong->Initialize(); });
    ASSERT_TRUE(lacking);
    EXPECT_EQ(lacking->code, E_HW_CONFIGERROR);
    EXPECT_NE(lacking->text.find(wrong->GetName().Str()), std::wstring::npos) << lacking->text;
    EXPECT_TRUE(wrong->HasError());
}

TEST_F(ScanDataSourceTest, RecordRoundTripsAndANewerIsRefused) {
    const std::vector<BYTE> bytes = Store(*source);
    CScanDataSource copy;
    Load(copy, bytes);
    EXPECT_EQ(copy.GetPhysicalDeviceName(), sourceDriver->GetName());
    EXPECT_EQ(Store(copy), bytes);
    std::vector<BYTE> newer = bytes;
    // With its first byte set to 1 the record counts as newer than the class can read, and loading
    // must refuse it.
    newer[0] = 1;
    EXPECT_EQ(ErrorOf([&] { Load(copy, newer); })->code, E_HW_INVALIDMACHINEDAT);
    EXPECT_EQ(CRuntimeClass::FromName("CScanDataSource")->m_wSchema, 1u);
    CDeviceTreeContainer loaded;
    EXPECT_TRUE(SaveAndReload(loaded));
}

} // namespace
