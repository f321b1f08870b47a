#include "drivers/scanhead/DrvLineHeadScanDataSource.h"

#include "drivers/scanhead/DrvGorvan4Controller.h"
#include "drivers/scanhead/DrvKorvathController.h"
#include "drivers/scanhead/tests/LineHeadControllerTest.h"
#include "drivers/scanhead/tests/ScanDataSourceTestSupport.h"
#include "foundation/LErrorCodes.h"

#include "platform/com/testing/Automation.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace {

uint32_t BigEndian(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = value << 8 | uint8_t(bytes[at + i]);
    return value;
}

template <class Controller, class Source>
class ScanDataSourceTest : public LineHeadControllerTest<Controller> {
protected:
    void SetUp() override {
        LineHeadControllerTest<Controller>::SetUp();
        // The electronics answer a read request with that many bytes of the head's pattern.
        this->data.SetResponder([this](const std::string& request) -> std::vector<std::string> {
            if (request.size() != 64 || request[0] != 2)
                return {};
            std::string bytes(BigEndian(request, 4), '\0');
            this->head.ReadData(reinterpret_cast<BYTE*>(bytes.data()), bytes.size());
            std::vector<std::string> datagrams;
            for (size_t at = 0; at < bytes.size(); at += 8192)
                datagrams.push_back(bytes.substr(at, 8192));
            return datagrams;
        });
    }

    Source* Started() {
        auto* source = this->template Add<Source>();
        source->SetController(this->controller);
        source->Initialize();
        this->NewLines();
        m_reads = this->data.Received().size();
        return source;
    }

    // The lengths of the reads asked for since the last call.
    std::vector<uint32_t> NewReads() {
        const auto received = this->data.Received();
        std::vector<uint32_t> reads;
        for (size_t i = m_reads; i < received.size(); ++i)
            if (received[i].size() == 64 && received[i][0] == 2)
                reads.push_back(BigEndian(received[i], 4));
        m_reads = received.size();
        return reads;
    }

private:
    size_t m_reads = 0;
};

using KorvathTest = ScanDataSourceTest<CDrvKorvathControllerV1, CDrvKorvathScanDataSourceV1>;
using Gorvan4Test = ScanDataSourceTest<CDrvGorvan4ControllerV1, CDrvGorvan4ScanDataSourceV1>;

} // namespace

TEST_F(KorvathTest, StartUpSetsOneLineAndEightBitsAndSettingsGoOutOnChange) {
    auto* source = Started();
    EXPECT_EQ(source->GetName(), CString(L"Scan Data Source (Korvath-V1)"));
    EXPECT_EQ(source->GetState(), 37);
    std::vector<LONG> formats;
    EXPECT_FALSE(source->GetPixelFormats(formats));
    EXPECT_EQ(formats, (std::vector<LONG>{8, 12}));
    source->SetPixelFormat(12);
    source->SetPixelFormat(12);
    source->SetLineAccumulation(4);
    EXPECT_EQ(source->GetLineAccumulation(), 4);
    EXPECT_TRUE(source->GetPixelFormats(formats));
    EXPECT_EQ(this->NewLines(), (std::vector<std::string>{"spixformat 12", "slaccu 4"}));

    // The storage size is asked until the electronics answer with a number.
    head.Answer("gstorage", "none\r");
    EXPECT_EQ(source->GetStorageSize(), 0);
    head.Answer("gstorage", "12582912\r");
    EXPECT_EQ(source->GetStorageSize(), 12582912);
    EXPECT_EQ(source->GetStorageSize(), 12582912);
    EXPECT_EQ(this->NewLines(), (std::vector<std::string>{"gstorage", "gstorage"}));

    CBurstModeList modes;
    source->GetBurstModes(modes);
    EXPECT_EQ(modes, (CBurstModeList{{1, L"Frame Burst"}, {0, L"No Burst"}, {2, L"Complete Burst"}}));
    EXPECT_EQ(source->GetBurstMode(), 1);
}

TEST_F(KorvathTest, UninitialisedItRefusesAcquisitionWithoutSending) {
    auto* source = Add<CDrvKorvathScanDataSourceV1>();
    Frame frame(1, 8, 8, 8);
    for (const auto& action : std::vector<std::function<void()>>{
             [&] { source->RegisterSink(&frame.buffer); }, [&] { source->Acquire(1, false, nullptr); },
             [&] { source->Reset(); }, [&] { source->SetChannelSelection(nullptr); }}) {
        const auto error = ErrorOf(action);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, E_HW_PERFORMACTIONERROR);
    }
    EXPECT_TRUE(NewLines().empty());
}

TEST_F(KorvathTest, AFirstFrameArrivesByteForByteBlockByBlock) {
    auto* source = Started();
    const std::vector<BYTE> pattern = PatternBytes(64 * 100 * 2);
    head.SetDataPattern(pattern);
    Frame frame(2, 64, 100, 16);
    source->RegisterSink(&frame.buffer);
    source->SetBurstMode(CScanDataDelivery::kNoBurst);
    RecordingTarget target;
    source->Acquire(1, false, &target);
    // The last block is reported whole: the receivers clamp it to the frame.
    EXPECT_EQ(target.reports, (Reports{{0, 32}, {32, 32}, {64, 32}, {96, 32}}));
    EXPECT_EQ(NewReads(), (std::vector<uint32_t>{4096, 4096, 4096, 4096, 4096, 4096, 512, 512}));
    // Each block read starts at the pattern's beginning again.
    for (const auto& image : frame.images)
        for (size_t block = 0; block < 4; ++block) {
            const size_t at = block * 4096;
            const size_t size = std::min<size_t>(4096, image.size() - at);
            EXPECT_TRUE(std::equal(image.begin() + std::ptrdiff_t(at),
                                   image.begin() + std::ptrdiff_t(at + size), pattern.begin()))
                << block;
        }
}

TEST_F(KorvathTest, LaterFramesAverageOrAddIntoTheStoredOnes) {
    auto* source = Started();
    struct Case {
        LONG bits;
        WORD frame;
        bool accumulate;
        WORD stored, incoming, expected;
    };
    for (const Case& c : {Case{8, 2, false, 100, 51, 75}, Case{8, 2, true, 200, 100, 255},
                          Case{8, 3, true, 20, 30, 50}, Case{16, 2, true, 3000, 2000, 4095},
                          Case{16, 20, false, 4095, 4095, 4095}, Case{16, 3, false, 30, 1, 20}}) {
        head.SetDataPattern(Frame(1, 1, 1, c.bits, c.incoming).images[0]);
        Frame frame(1, 16, 4, c.bits, c.stored);
        source->RegisterSink(&frame.buffer);
        RecordingTarget target;
        source->Acquire(c.frame, c.accumulate, &target);
        for (size_t i = 0; i < 64; ++i)
            ASSERT_EQ(frame.Sample(0, i), c.expected) << c.bits << " " << c.stored << " " << c.incoming;
        EXPECT_EQ(target.reports, (Reports{{0, 4}}));
    }
}

TEST_F(KorvathTest, AnAbortDuringABlockedReadReturnsOnceTheReadEndsAndStopsTheWholeClass) {
    auto* source = Started();
    auto* sibling = Add<CDrvKorvathScanDataSourceV1>();
    sibling->SetController(controller);
    sibling->Initialize();
    std::mutex mutex;
    std::condition_variable changed;
    bool reading = false, release = false;
    data.SetResponder([&](const std::string& request) -> std::vector<std::string> {
        if (request.size() != 64 || request[0] != 2)
            return {};
        std::unique_lock lock(mutex);
        reading = true;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
        return {std::string(BigEndian(request, 4), '\x05')};
    });
    Frame frame(1, 16, 8, 8);
    source->RegisterSink(&frame.buffer);
    Frame other(1, 16, 8, 8);
    sibling->RegisterSink(&other.buffer);
    source->SetBurstMode(CScanDataDelivery::kNoBurst);
    source->SetLinesPerBlock(4);
    RecordingTarget target;
    std::thread scan([&] { source->Acquire(1, false, &target); });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return reading; });
    }
    std::atomic<bool> stopped = false;
    std::thread stopper([&] {
        sibling->StopAndWait();
        stopped = true;
    });
    while (!source->IsStopRequested())
        std::this_thread::yield();
    EXPECT_FALSE(stopped);
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    changed.notify_all();
    stopper.join();
    scan.join();
    // The cut block landed but is not reported, and the next block was not asked for.
    EXPECT_EQ(std::count(frame.images[0].begin(), frame.images[0].end(), 5), 64);
    EXPECT_TRUE(target.reports.empty());
    EXPECT_EQ(NewReads(), std::vector<uint32_t>{64});
    // The sibling's class-wide stop holds for both until each registers its buffer again.
    sibling->Acquire(1, false, &target);
    EXPECT_TRUE(NewReads().empty());
    EXPECT_EQ(target.reports, (Reports{{0, 8}}));
}

TEST_F(KorvathTest, ATransportErrorEndsTheFrameAndALaterAbortReturnsAtOnce) {
    auto* source = Started();
    data.FallSilent();
    Frame frame(1, 16, 4, 8);
    source->RegisterSink(&frame.buffer);
    RecordingTarget target;
    EXPECT_TRUE(ErrorOf([&] { source->Acquire(1, false, &target); }));
    EXPECT_TRUE(target.reports.empty());
    EXPECT_EQ(NewReads(), std::vector<uint32_t>{64});
    source->StopAndWait();
    // Once stopped, a frame transfers nothing until a buffer is registered again; the frame burst
    // still reports the frame.
    data.FallSilent(false);
    source->Acquire(1, false, &target);
    EXPECT_TRUE(NewReads().empty());
    EXPECT_EQ(target.reports, (Reports{{0, 4}}));
    source->SetBurstMode(CScanDataDelivery::kCompleteBurst);
    source->RegisterSink(&frame.buffer);
    source->Acquire(1, false, &target);
    EXPECT_EQ(NewReads(), std::vector<uint32_t>{64});
    EXPECT_EQ(target.reports.size(), 1u);
}

TEST_F(KorvathTest, TheArchiveKeepsTheLinesPerBlockAndRefusesLaterVersions) {
    auto* source = Started();
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(source->QueryDispatch(dispatch.Put()), S_OK);
    ASSERT_EQ(
        platform::com::testing::PutProperty(dispatch.Get(), u"UpdateLineThreshold", COleVariant(LONG(1))).hr,
        S_OK);
    EXPECT_EQ(source->GetLinesPerBlock(), 2);
    source->SetLinesPerBlock(48);
    const std::vector<BYTE> stored = Store(*source);
    CDrvKorvathScanDataSourceV1 loaded;
    Load(loaded, stored);
    EXPECT_EQ(loaded.GetLinesPerBlock(), 48);
    EXPECT_EQ(Store(loaded), stored);

    std::vector<BYTE> later = stored;
    later[0] = 1;
    const auto error = ErrorOf([&] {
        CDrvKorvathScanDataSourceV1 refused;
        Load(refused, later);
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(KorvathTest, BlocksStayWithinTheLimit) {
    auto* source = Started();
    struct Case {
        LONG width, lines;
        std::vector<uint32_t> reads;
    };
    // A frame of no lines transfers nothing.
    for (const Case& c : {Case{512, 512, std::vector<uint32_t>(16, 32768)}, Case{1024, 64, {65536, 65536}},
                          Case{512, 0, {}}}) {
        Frame frame(1, c.width, c.lines, 16);
        source->RegisterSink(&frame.buffer);
        source->Acquire(1, false, nullptr);
        EXPECT_EQ(NewReads(), c.reads) << c.width;
    }
}

TEST_F(Gorvan4Test, BlocksStayWithinHalfTheKorvathLimit) {
    auto* source = Started();
    EXPECT_EQ(source->GetName(), CString(L"Scan Data Source (Gorvan4-V1)"));
    struct Case {
        LONG width, lines;
        std::vector<uint32_t> reads;
    };
    for (const Case& c : {Case{512, 512, std::vector<uint32_t>(16, 32768)}, Case{1024, 32, {32768, 32768}}}) {
        Frame frame(1, c.width, c.lines, 16);
        source->RegisterSink(&frame.buffer);
        source->Acquire(1, false, nullptr);
        EXPECT_EQ(NewReads(), c.reads) << c.width;
    }
}
