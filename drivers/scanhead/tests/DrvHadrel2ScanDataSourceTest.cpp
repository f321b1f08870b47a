/*
 * Checks the two scan data sources from the commands sent to a scripted head, the read requests
 * seen on the bus and the pixels that land in a frame buffer. Started() yields an initialized
 * source with its start-up traffic already dropped. A test then sets the bus data, registers a
 * frame as sink and calls Acquire(), whose reads come back through NewReads() and whose progress
 * arrives at a target as pairs of first line and line count. The V2 tests cover channel sequences,
 * burst ratios and time stamps; the V1 tests cover its fixed burst and line blocks.
 */
#include "drivers/scanhead/DrvHadrel2ScanDataSource.h"

#include "devices/logical/Aotf.h"
#include "drivers/optics/DrvAotfSimulator.h"
#include "drivers/scanhead/DrvHadrel2ControllerV1.h"
#include "drivers/scanhead/DrvHadrel2ControllerV2.h"
#include "drivers/scanhead/tests/Hadrel2ControllerTest.h"
#include "drivers/scanhead/tests/ScanDataSourceTestSupport.h"
#include "foundation/LMessageBase.h"
#include "platform/com/testing/Automation.h"

#include <cstdint>

namespace {

using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;
// (block, bytes) of a data read.
using Read = std::pair<int, uint32_t>;

// The base class depends on a template parameter, so its members are reached through this->;
// without it the names would not be found.
template <class Controller, class Source> class Hadrel2SourceTest : public Hadrel2ControllerTest<Controller> {
protected:
    Source* Started() {
        // The storage reply has to be in place before the source starts. Clearing both logs at the
        // end lets a test compare exact lists of what its own calls caused.
        this->head.Answer("GStorage", "67108864\r");
        auto* source = this->template Add<Source>();
        source->SetController(this->controller);
        source->Initialize();
        this->NewLines();
        NewReads();
        return source;
    }

    // The data reads asked of the bus since the last call.
    std::vector<Read> NewReads() {
        // m_requests remembers how far the last call got, so reads that were not collected show up
        // in the next call's result.
        const auto requests = this->bus.Requests();
        std::vector<Read> reads;
        for (size_t i = m_requests; i < requests.size(); ++i) {
            const auto cdb = requests[i].Cdb();
            // A data read is a ten-byte SCSI READ with opcode 0x28 and data type 0. Bytes 4 and 5
            // hold the block number and bytes 6 to 8 the length, high byte first: 02 00 00 is
            // 131072 bytes. Other requests are skipped.
            if (cdb.size() == 10 && cdb[0] == 0x28 && cdb[2] == 0)
                reads.emplace_back(cdb[4] << 8 | cdb[5], uint32_t(cdb[6] << 16 | cdb[7] << 8 | cdb[8]));
        }
        m_requests = requests.size();
        return reads;
    }

    // Every data read gets the pattern, repeated to the read's length.
    void SetData(const std::vector<BYTE>& pattern) {
        std::string bytes;
        // Whole copies are appended until there are at least 262144 bytes, twice the largest read
        // expected in these tests. The pattern must not be empty, or the loop would not end.
        while (bytes.size() < (size_t(1) << 18))
            bytes.append(pattern.begin(), pattern.end());
        this->bus.SetReadData(std::move(bytes));
    }

private:
    size_t m_requests = 0;
};

using Hadrel2V2SourceTest = Hadrel2SourceTest<CDrvHadrel2ControllerV2, CDrvHadrel2ScanDataSourceV2>;
using Hadrel2V1SourceTest = Hadrel2SourceTest<CDrvHadrel2ControllerV1, CDrvHadrel2ScanDataSource>;

// The order matters to the comparison: the channels of one block are read before the next block.
// Reads(2, 16, n) starts with block 0 twice, then block 1 twice.
std::vector<Read> Reads(size_t count, int blocks, uint32_t bytes) {
    std::vector<Read> reads;
    for (int block = 0; block < blocks; ++block)
        for (size_t i = 0; i < count; ++i)
            reads.emplace_back(block, bytes);
    return reads;
}

// The result owns its reference. Used as DispatchOf(x).Get() inside a call, the temporary lives
// until the full expression ends, so the raw pointer is good for that call but must not be stored.
CComPtr<IDispatch> DispatchOf(CDevice& device) {
    CComPtr<IDispatch> dispatch;
    EXPECT_EQ(device.QueryDispatch(dispatch.Put()), S_OK);
    return dispatch;
}

} // namespace

TEST_F(Hadrel2V2SourceTest, StartUpSettingsAndTheRoundedLineAccumulation) {
    auto* source = Add<CDrvHadrel2ScanDataSourceV2>();
    EXPECT_EQ(source->GetName(), CString(L"Scan Data Source (Hadrel2)"));
    EXPECT_EQ(source->GetLinesPerBlock(), 16);
    EXPECT_EQ(source->GetBurstMode(), CScanDataDelivery::kNoBurst);
    // The first source only shows the defaults before start-up. It is removed so that the source
    // under test is the one Started() adds.
    container.RemoveDevice(source);
    source = Started();
    // The start-up's lines went out before the fixture forgot them.
    EXPECT_EQ(head.Count("slaccu 1"), 1u);
    EXPECT_EQ(head.Count("spixformat 8"), 1u);
    source->SetPixelFormat(12);
    source->SetPixelFormat(12);
    EXPECT_EQ(NewLines(), std::vector<std::string>{"spixformat 12"});

    CLMessageTable::Set(E_VAL_INVALIDCHOICE, L"|||");
    // 6 is no power of two. The source falls back to the next lower one, sends it and then raises
    // the error, so a caller that catches the error is left with 4.
    const auto error = ErrorOf([&] { source->SetLineAccumulation(6); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_VAL_INVALIDCHOICE);
    EXPECT_EQ(error->text, L"2^n ; n>=0 (LineAverage, Scan Data Source (Hadrel2))");
    EXPECT_EQ(source->GetLineAccumulation(), 4);
    EXPECT_FALSE(ErrorOf([&] { source->SetLineAccumulation(8); }));
    EXPECT_FALSE(ErrorOf([&] { source->SetLineAccumulation(1); }));
    EXPECT_TRUE(ErrorOf([&] { source->SetLineAccumulation(0); }));
    // In order these come from 6, 8, 1 and 0. The value 0 is raised to 1 and reported as an error,
    // and the repeated 1 goes out again, unlike the repeated pixel format above.
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"slaccu 4", "slaccu 8", "slaccu 1", "slaccu 1"}));

    CBurstModeList modes;
    source->GetBurstModes(modes);
    EXPECT_EQ(modes,
              (CBurstModeList{
                  {0, L"No Burst"}, {1, L"Frame Burst"}, {2, L"Complete Burst"}, {3, L"Free Ratio Burst"}}));
}

TEST_F(Hadrel2V2SourceTest, SequencesGetOutputChannelsAndThePaddingChannelIsReadAndDropped) {
    auto* source = Started();
    // The argument starts after the nine characters of "GREFCHAN ", so channel 0 is answered with
    // 07, channel 1 with 17 and channel 2 with 27. Each reference can then be recognised in the
    // lines below.
    head.AnswerPrefix("GREFCHAN", [](const std::string& line) { return line.substr(9) + "7\r"; });
    CLineMuxRunArray runs(2);
    runs[0].channels[0] = 1;
    runs[0].channels[1] = 2;
    runs[1].channels[0] = 3;
    source->SetChannelSelection(&runs);
    // The achannels fields start with sequence, place in the sequence, output and channel, then
    // the reference. Channels are numbered from 1 in the runs and from 0 on the line. The second
    // sequence has one channel, so its free place becomes output 3 with zeros and no reference
    // query; the last line gives 2 sequences of 2 places, 4 outputs.
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"GREFCHAN 0", "achannels 0, 0, 0, 0, 7, 0", "GREFCHAN 1",
                                                    "achannels 0, 1, 1, 1, 17, 0", "GREFCHAN 2",
                                                    "achannels 1, 0, 2, 2, 27, 0",
                                                    "achannels 1, 1, 3, 0, 0, 0", "sChannelMux 2,2,4"}));
    EXPECT_TRUE(controller->IsLineMux());

    // Two channels of 8 lines in one block each, and the padding channel behind them.
    const std::vector<BYTE> pattern = PatternBytes(64 * 8 * 2);
    SetData(pattern);
    Frame frame(2, 64, 8, 16);
    source->RegisterSink(&frame.buffer);
    RecordingTarget target;
    source->Acquire(1, false, &target);
    // The frame has two images but three reads take place. The third moves the padding channel's
    // data, which reaches neither image.
    EXPECT_EQ(NewReads(), Reads(3, 1, 1024));
    for (const auto& image : frame.images)
        EXPECT_EQ(image, pattern);
    EXPECT_EQ(target.reports, (Reports{{0, 8}}));

    // An empty selection and a null one differ. The empty one resets the head's multiplexing but
    // leaves the controller in line multiplex mode, while null ends that mode and sends nothing.
    CLineMuxRunArray none;
    source->SetChannelSelection(&none);
    EXPECT_EQ(NewLines(), std::vector<std::string>{"sChannelMux 0,0,0"});
    EXPECT_TRUE(controller->IsLineMux());
    source->Acquire(1, false, &target);
    EXPECT_EQ(NewReads(), Reads(2, 1, 1024));
    source->SetChannelSelection(nullptr);
    EXPECT_FALSE(controller->IsLineMux());
    EXPECT_TRUE(NewLines().empty());
}

TEST_F(Hadrel2V2SourceTest, AveragesRoundAndTheFreeRatioBurstReportsEveryRatioFrames) {
    auto* source = Started();
    SetData({51});
    Frame frame(1, 16, 4, 8, 100);
    source->RegisterSink(&frame.buffer);
    source->SetBurstMode(CScanDataDelivery::kFreeRatioBurst);
    source->SetBurstParameter(10);
    source->Reset();
    RecordingTarget target;
    source->Acquire(2, false, &target);
    // The second frame is averaged with the 100 the buffer was filled with: (100 + 51) / 2 is
    // 75.5, which rounds up to 76.
    EXPECT_EQ(frame.images[0], std::vector<BYTE>(64, 76));
    for (WORD i = 2; i <= 21; ++i)
        source->Acquire(i, true, &target);
    // The first frame after the reset is reported at once with its 4 lines. The 20 frames after it
    // make two reports, each for 10 frames of 4 lines.
    EXPECT_EQ(target.reports, (Reports{{0, 4}, {0, 40}, {0, 40}}));

    // A ratio below 1 counts as 1.
    source->SetBurstParameter(0);
    source->Reset();
    target.reports.clear();
    source->Acquire(1, false, &target);
    source->Acquire(2, false, &target);
    EXPECT_EQ(target.reports, (Reports{{0, 4}, {0, 4}}));
}

TEST_F(Hadrel2V2SourceTest, QueuedTimeStampsGoToTheFirstFramesAndPublishedReportsCarryTheLines) {
    auto* source = Started();
    Frame frame(1, 8, 4, 8);
    source->RegisterSink(&frame.buffer);
    source->SetBurstMode(CScanDataDelivery::kFrameBurst);
    source->SetAcquisitionTimesActive(true);
    source->ClearAcquisitionTimes();
    for (WORD year : {2001, 2002, 2003})
        source->QueueAcquisitionTime(SYSTEMTIME{year, 1, 0, 1, 0, 0, 0, 0});
    // Acquire() gets no target here, so the reports are published as messages instead. The
    // collector has to exist before the first frame.
    DataSourceMessages messages;
    std::vector<WORD> years;
    for (WORD i = 1; i <= 5; ++i) {
        source->Acquire(i, false, nullptr);
        years.push_back(frame.buffer.GetTimeStamp().wYear);
    }
    EXPECT_EQ(std::vector<WORD>(years.begin(), years.begin() + 3), (std::vector<WORD>{2001, 2002, 2003}));
    // The three queued times are used up by now. The later frames get a time the test cannot know
    // exactly, so only a lower bound is checked.
    EXPECT_GT(years[3], 2020);
    EXPECT_GT(years[4], 2020);
    EXPECT_EQ(messages.reports, Reports(5, {0, 4}));
}

TEST_F(Hadrel2V2SourceTest, TheArchiveKeepsTheLinesPerBlockFromVersionOne) {
    auto* source = Started();
    // A threshold of 1 is accepted without an error but raised to 2, as the read back shows.
    ASSERT_EQ(PutProperty(DispatchOf(*source).Get(), u"UpdateLineThreshold", COleVariant(LONG(1))).hr, S_OK);
    EXPECT_EQ(GetProperty(DispatchOf(*source).Get(), u"UpdateLineThreshold").result.lVal, 2);
    source->SetLinesPerBlock(40);
    const std::vector<BYTE> stored = Store(*source);
    CDrvHadrel2ScanDataSourceV2 loaded;
    Load(loaded, stored);
    EXPECT_EQ(loaded.GetLinesPerBlock(), 40);
    EXPECT_EQ(Store(loaded), stored);

    // Version 0 is the base's record alone.
    std::vector<BYTE> old(stored.begin(), stored.end() - 4);
    old[0] = 0;
    CDrvHadrel2ScanDataSourceV2 older;
    Load(older, old);
    EXPECT_EQ(older.GetLinesPerBlock(), 16);

    std::vector<BYTE> later = stored;
    later[0] = 2;
    EXPECT_EQ(ErrorOf([&] { Load(loaded, later); })->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(Hadrel2V1SourceTest, TheBurstMovesSixteenBlocksAndReportsTheFrameOnce) {
    auto* source = Started();
    EXPECT_EQ(source->GetName(), CString(L"Lurvin ScanDataSource V1"));
    EXPECT_TRUE(head.Lines().empty());
    EXPECT_EQ(source->GetStorageSize(), 0);
    std::vector<LONG> formats;
    // The call returns false yet still fills in the one format, 12.
    EXPECT_FALSE(source->GetPixelFormats(formats));
    EXPECT_EQ(formats, std::vector<LONG>{12});
    EXPECT_EQ(source->GetLineAccumulation(), -1);
    // The 5 is a marker: finding it unchanged shows that the call leaves the caller's list alone.
    std::vector<LONG> choices{5};
    source->GetLineAccumulationChoices(choices);
    EXPECT_EQ(choices, std::vector<LONG>{5});
    EXPECT_FALSE(source->SupportsFrameAccumulation());
    CBurstModeList modes;
    source->GetBurstModes(modes);
    EXPECT_EQ(modes, (CBurstModeList{{1, L"Frame Burst"}}));
    EXPECT_EQ(GetProperty(DispatchOf(*source).Get(), u"UpdateLineThreshold").result.lVal, 8);

    // A line is 40 samples of 2 bytes, so 2560 bytes are 32 lines. Sixteen such blocks fill 512 of
    // the frame's 520 lines.
    const std::vector<BYTE> pattern = PatternBytes(40 * 64);
    SetData(pattern);
    Frame frame(2, 40, 520, 16);
    source->RegisterSink(&frame.buffer);
    RecordingTarget target;
    source->Acquire(1, false, &target);
    EXPECT_EQ(NewReads(), Reads(2, 16, 40 * 64));
    for (const auto& image : frame.images) {
        for (size_t block = 0; block < 16; ++block)
            EXPECT_TRUE(std::equal(pattern.begin(), pattern.end(),
                                   image.begin() + std::ptrdiff_t(block * pattern.size())))
                << block;
        // The lines beyond the burst stay untouched.
        EXPECT_EQ(std::count(image.begin() + 16 * std::ptrdiff_t(pattern.size()), image.end(), 0), 8 * 80);
    }
    // The report names the whole frame height, although only 512 lines were moved.
    EXPECT_EQ(target.reports, (Reports{{0, 520}}));

    // Stopped, the burst reads nothing and still reports the frame.
    source->StopAndWait();
    target.reports.clear();
    source->Acquire(1, false, &target);
    EXPECT_TRUE(NewReads().empty());
    EXPECT_EQ(target.reports, (Reports{{0, 520}}));

    // One line short of the 512 a burst writes, the frame is refused before the first read, so
    // nothing is written past its end.
    Frame small(1, 40, 511, 16);
    source->RegisterSink(&small.buffer);
    const auto refused = ErrorOf([&] { source->Acquire(1, false, &target); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, E_VAL_OUTOFRANGE);
    EXPECT_TRUE(NewReads().empty());
}

TEST_F(Hadrel2V1SourceTest, LineBlocksKeepTheirLengthAndOverRangeSamplesLeaveTheAverage) {
    auto* source = Started();
    source->SetBurstMode(CScanDataDelivery::kNoBurst);
    // 5000, then 51, as 16-bit samples.
    SetData({0x88, 0x13});
    Frame frame(1, 4, 20, 16, 100);
    source->RegisterSink(&frame.buffer);
    RecordingTarget target;
    source->Acquire(2, false, &target);
    // The sample 5000 is left out and the old 100 stays; averaging it in would have given 2550.
    EXPECT_EQ(frame.Sample(0, 0), 100);
    // Eight lines of four 2-byte samples are 64 bytes. The 20 lines split into 8, 8 and 4, so the
    // last read is shorter, but its report still announces 8 lines.
    EXPECT_EQ(NewReads(), (std::vector<Read>{{0, 64}, {1, 64}, {2, 32}}));
    EXPECT_EQ(target.reports, (Reports{{0, 8}, {8, 8}, {16, 8}}));
    SetData({51, 0});
    source->Acquire(2, false, &target);
    EXPECT_EQ(frame.Sample(0, 79), 76);

    // The lines per block are not limited by the frame.
    source->SetLinesPerBlock(64);
    target.reports.clear();
    source->Acquire(1, false, &target);
    // The first three reads belong to the averaged frame before, which were not collected then.
    // The new one is 160 bytes for all 20 lines, while its report names the 64 lines set.
    EXPECT_EQ(NewReads(), (std::vector<Read>{{0, 64}, {1, 64}, {2, 32}, {0, 160}}));
    EXPECT_EQ(target.reports, (Reports{{0, 64}}));

    // A block beyond the staging buffer's first size is still combined whole.
    Frame wide(1, 1024, 64, 16, 100);
    source->RegisterSink(&wide.buffer);
    source->Acquire(2, false, &target);
    // 1024 samples of 2 bytes over 64 lines make 131072 bytes in one read. The last sample, number
    // 65535, shows that the average reached the end of the block.
    EXPECT_EQ(NewReads(), (std::vector<Read>{{0, 131072}}));
    EXPECT_EQ(wide.Sample(0, 65535), 76);

    source->SetLinesPerBlock(8);
    const std::vector<BYTE> stored = Store(*source);
    CDrvHadrel2ScanDataSource loaded;
    Load(loaded, stored);
    EXPECT_EQ(loaded.GetLinesPerBlock(), 8);
    EXPECT_EQ(Store(loaded), stored);
    std::vector<BYTE> later = stored;
    later[0] = 1;
    EXPECT_EQ(ErrorOf([&] { Load(loaded, later); })->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(Hadrel2V2SourceTest, EachSequenceSetsItsAotfIntensitiesAndTheMultiPhotonLaserKeepsItsOwn) {
    auto* source = Started();
    auto* visible = Add<CDrvAotfSimulator>();
    auto* multiPhoton = Add<CDrvAotfSimulator>();
    ASSERT_EQ(multiPhoton->put_AotfType(CDrvHadrel2ScanDataSourceV2::kMultiPhotonAotf), S_OK);
    std::vector<CAotf*> aotfs;
    // The order here fixes the index used below: 0 is the visible driver and 1 the multi-photon
    // one. Each logical device gets its driver before it is initialized.
    for (CDrvAotfSimulator* driver : {visible, multiPhoton}) {
        aotfs.push_back(Add<CAotf>());
        aotfs.back()->SetPhysicalDevice(driver);
        aotfs.back()->Initialize();
    }
    for (LONG line = 0; line < 8; ++line)
        multiPhoton->SetIntensity(line, 33, 0);
    CLineMuxRunArray runs(2);
    for (size_t s = 0; s < runs.size(); ++s) {
        runs[s].channels[0] = LONG(s + 1);
        for (size_t j = 0; j < aotfs.size(); ++j) {
            runs[s].aotfs[j].SetAotf(aotfs[j]);
            for (size_t line = 0; line < 8; ++line)
                runs[s].aotfs[j].SetLine(line, LONG(line), LONG(10 * s + line));
        }
    }
    source->SetChannelSelection(&runs);
    for (LONG line = 0; line < 8; ++line) {
        EXPECT_EQ(visible->GetIntensity(line, 0), line);
        EXPECT_EQ(visible->GetIntensity(line, 1), 10 + line);
        EXPECT_EQ(multiPhoton->GetIntensity(line, 1), 33);
    }
}
