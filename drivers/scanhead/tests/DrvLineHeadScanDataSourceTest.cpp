#include "drivers/scanhead/DrvLineHeadScanDataSource.h"

#include "drivers/scanhead/DrvGorvan4Controller.h"
#include "drivers/scanhead/DrvKorvathController.h"
#include "drivers/scanhead/tests/LineHeadControllerTest.h"
#include "foundation/LErrorCodes.h"

#include <cstdint>
#include <thread>

namespace {

using Reports = std::vector<std::pair<LONG, LONG>>;

struct RecordingTarget : CUpCommunication {
    void LinesArrived(LONG firstLine, LONG lineCount) override { reports.emplace_back(firstLine, lineCount); }
    Reports reports;
};

// A frame buffer of the given shape with its own channel images.
struct Frame {
    Frame(size_t channels, LONG width, LONG lines, LONG bits) {
        buffer.m_nPixelsPerLine = width;
        buffer.m_nLines = lines;
        buffer.m_nBitsPerPixel = bits;
        images.assign(channels, std::vector<BYTE>(size_t(width * lines * BytesPerSample(bits))));
        for (auto& image : images)
            buffer.push_back(image.data());
    }
    CScanDataSourceBuffer buffer;
    std::vector<std::vector<BYTE>> images;
};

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

std::vector<BYTE> PatternBytes(size_t size) {
    std::vector<BYTE> pattern(size);
    for (size_t i = 0; i < size; ++i)
        pattern[i] = BYTE(i * 7 + i / 251);
    return pattern;
}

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
    EXPECT_EQ(target.reports, (Reports{{0, 32}, {32, 32}, {64, 32}, {96, 4}}));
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
        bool accumulate;
        BYTE stored, incoming, expected;
    };
    for (const Case& c : {Case{false, 100, 51, 75}, Case{true, 200, 100, 255}, Case{true, 20, 30, 50}}) {
        head.SetDataPattern({c.incoming});
        Frame frame(1, 16, 4, 8);
        std::fill(frame.images[0].begin(), frame.images[0].end(), c.stored);
        source->RegisterSink(&frame.buffer);
        RecordingTarget target;
        source->Acquire(2, c.accumulate, &target);
        EXPECT_EQ(frame.images[0], std::vector<BYTE>(64, c.expected)) << int(c.incoming);
        EXPECT_EQ(target.reports, (Reports{{0, 4}}));
    }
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
    // Once stopped, a frame transfers nothing until a buffer is registered again.
    data.FallSilent(false);
    source->Acquire(1, false, &target);
    EXPECT_TRUE(NewReads().empty());
}

TEST_F(KorvathTest, TheArchiveKeepsTheLinesPerBlockAndRefusesLaterVersions) {
    auto* source = Started();
    source->SetLinesPerBlock(1);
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

TEST_F(Gorvan4Test, BlocksStayWithinHalfTheKorvathLimit) {
    auto* source = Started();
    EXPECT_EQ(source->GetName(), CString(L"Scan Data Source (Gorvan4-V1)"));
    struct Case {
        LONG width, lines;
        std::vector<uint32_t> reads;
    };
    for (const Case& c : {Case{512, 64, {32768, 32768}}, Case{1024, 32, {32768, 32768}}}) {
        Frame frame(1, c.width, c.lines, 16);
        source->RegisterSink(&frame.buffer);
        source->Acquire(1, false, nullptr);
        EXPECT_EQ(NewReads(), c.reads) << c.width;
    }
}
