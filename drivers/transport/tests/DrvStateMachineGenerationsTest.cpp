/*
 * Runs the two generations of state machine board against a simulated PIO card and a grabber that
 * records its calls. Changes of format, speed or channels on a board pass through the process-wide
 * CSharedGrabber, which sends a new format on to the grabber and marks the line ends in its
 * memory. Writes to the card are read back from the simulation's log and RAM. Trigger pacing runs
 * on the fixture's own clock, so the waits can be counted exactly and take no real time.
 */
#include "drivers/transport/DrvStateMachineV1.h"
#include "drivers/transport/DrvStateMachineV2.h"

#include "drivers/transport/tests/RecordingGrabber.h"
#include "drivers/transport/tests/StateMachineTestBoard.h"

#include "devices/framework/DeviceClassRegistry.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using platform::com::testing::GetProperty;
using std::chrono::milliseconds;

// Each test adds the boards it needs and initializes them itself. Boards share one port, so a test
// takes the first board down before it starts a second.
class DrvStateMachineGenerationsTest : public StateMachineBoardTest {
protected:
    template <class Board> Board* AddBoard() {
        Board* added = Add<Board>();
        added->SetPort(port);
        return added;
    }
    CDrvStateMachineV2* AddV2() {
        // The clock functions hold a pointer to the fixture and use its members, so the board must
        // not trigger after the fixture is gone.
        CDrvStateMachineV2* v2 = AddBoard<CDrvStateMachineV2>();
        // A clock that only the sleeps of the pacing move on.
        v2->SetTriggerClock({[this] { return std::chrono::steady_clock::time_point(now); },
                             [this](milliseconds pause) {
                                 now += pause;
                                 ++sleeps;
                             }});
        return v2;
    }
    // The sleeps a trigger took.
    int SleepsOf(CDrvStateMachineV2& v2) {
        // Only the count starts again; the time runs on, since the pacing measures from the
        // trigger before.
        sleeps = 0;
        v2.TriggerScan();
        return sleeps;
    }
    static std::vector<LONG> FormatWidths(CDrvStateMachineV2& v2, LONG speed, LONG channels) {
        CScanFormatList formats;
        // The last two arguments stay at 8 and 1 in all the table checks, so the results vary only
        // with speed, channels and size.
        v2.GetPossibleFormats(formats, speed, channels, 8, 1);
        std::vector<LONG> widths;
        for (const CScanFormat& format : formats)
            widths.push_back(format.first);
        return widths;
    }
    static std::vector<LONG> SpeedsFor(CDrvStateMachineV2& v2, LONG width, LONG channels) {
        CDiscreteSpeedArray speeds;
        v2.GetPossibleFormatsForSize(speeds, width, width, channels, 8, 1);
        std::vector<LONG> ids;
        for (const CDiscreteSpeed& speed : speeds)
            ids.push_back(speed.id);
        return ids;
    }

    CRecordingGrabber grabber;
    // Moves on by the sleeps of the pacing, and by hand where a test lets time pass between two
    // triggers.
    std::chrono::steady_clock::duration now{};
    int sleeps = 0;
};

TEST_F(DrvStateMachineGenerationsTest, BothAreNamedCreatedByClassNameAndOfferedToTheSubDevices) {
    CDrvStateMachineV1* v1 = AddBoard<CDrvStateMachineV1>();
    CDrvStateMachineV2* v2 = AddV2();
    EXPECT_EQ(v1->GetName(), CString(L"State Machine V1"));
    EXPECT_EQ(v2->GetName(), CString(L"State Machine V2"));
    v1->SetName(L"renamed");
    // The link change puts the generation's fixed name back over whatever was set before.
    v1->OnLinkChanged();
    EXPECT_EQ(v1->GetName(), CString(L"State Machine V1"));
    for (const wchar_t* name : {L"CDrvStateMachineV1", L"CDrvStateMachineV2"})
        EXPECT_TRUE(CreateDeviceByClassName(name)) << CString(name).ToUtf8();
    // Their dispatch interfaces carry the board's members.
    CComPtr<IDispatch> dispatch = Dispatch(*v2);
    void* own = nullptr;
    // The generation's own interface must be the same pointer as the plain dispatch, so a caller
    // holding either one reaches the board's members too. The query adds a reference, which the
    // Release below gives back.
    ASSERT_EQ(dispatch->QueryInterface(IID_IDrvStateMachineV2, &own), S_OK);
    EXPECT_EQ(own, static_cast<void*>(dispatch.Get()));
    static_cast<IUnknown*>(own)->Release();
    EXPECT_EQ(GetProperty(dispatch.Get(), u"LockTimeout").result.lVal, 5000);
    EXPECT_EQ(CDevice::FromDispatch(GetProperty(dispatch.Get(), u"PIOInterface").result.pdispVal), port);
}

TEST_F(DrvStateMachineGenerationsTest, ArchivesHaveVersionZeroAroundTheBoardsForm) {
    CDrvStateMachineV1* v1 = AddBoard<CDrvStateMachineV1>();
    v1->SetLockTimeout(1234);
    const std::vector<BYTE> stored = Store(*v1);
    ASSERT_GE(stored.size(), 4u);
    EXPECT_EQ(std::vector<BYTE>(stored.begin(), stored.begin() + 4), ArchiveBytes().Dword(0).Get());
    CDrvStateMachineV1 loaded;
    Load(loaded, stored);
    EXPECT_EQ(loaded.GetLockTimeout(), 1234);

    std::vector<BYTE> newer = stored;
    // Raises the leading version from 0 to 1 and leaves the rest as stored, so the version alone
    // causes the refusal.
    newer[0] = 1;
    CDrvStateMachineV1 refused;
    const auto error = ErrorOf([&] { Load(refused, newer); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_INVALIDMACHINEDAT);
    EXPECT_NE(error->text.find(L"State Machine V1"), std::wstring::npos);
}

TEST_F(DrvStateMachineGenerationsTest, AFailedStartLeavesTheBoardDownAndFaulty) {
    CDrvStateMachineV2* v2 = AddV2();
    // With identification 0 the start fails, and the error stays on the board. The same object
    // must start once the identification is 2, without being created anew.
    simulation->SetIdentification(0);
    EXPECT_TRUE(ErrorOf([&] { v2->Initialize(); }));
    EXPECT_FALSE(v2->IsInitialized());
    EXPECT_TRUE(v2->HasError());
    simulation->SetIdentification(2);
    v2->Initialize();
    EXPECT_TRUE(v2->IsInitialized());
    v2->DeInitialize();
    EXPECT_FALSE(v2->IsInitialized());
}

TEST_F(DrvStateMachineGenerationsTest, TheGrabberGetsEachNewFormatOnce) {
    CDrvStateMachineV2* v2 = AddV2();
    v2->Initialize();
    EXPECT_EQ(grabber.calls, (std::vector<std::string>{"SetFormat 512 512"}));
    grabber.calls.clear();
    // Two channels double the line: 512 pixels become 1024 values. The two calls after this one
    // change nothing, so a single SetFormat is recorded.
    v2->SetChannels(0b11);
    v2->SetFormat(512, 512);
    v2->SetChannels(0b11);
    EXPECT_EQ(grabber.calls, (std::vector<std::string>{"SetFormat 1024 512"}));
    // Slow small formats take several samples per pixel.
    v2->SetSpeed(220);
    v2->SetFormat(64, 64);
    // 64 pixels in two channels make 128 values, so a width of 512 means four samples for each.
    EXPECT_EQ(grabber.calls.back(), "SetFormat 512 64");
    // The record is the process's: another board with the same format sends nothing.
    grabber.calls.clear();
    v2->DeInitialize();
    CDrvStateMachineV2* other = AddV2();
    other->Initialize();
    other->SetChannels(0b11);
    // The last format sent was 512 by 64, so the second board's 512 by 512 at its start is new
    // again, and so is the 1024 its two channels need.
    EXPECT_EQ(grabber.calls, (std::vector<std::string>{"SetFormat 512 512", "SetFormat 1024 512"}));
}

TEST_F(DrvStateMachineGenerationsTest, ASentinelEndsEveryLineOfTheFormat) {
    CDrvStateMachineV2* v2 = AddV2();
    v2->Initialize();
    v2->SetChannels(0b11);
    const std::vector<size_t> written = grabber.WrittenOffsets();
    // Two bytes for each of the 512 lines, and the count is exact, so a byte written anywhere else
    // fails the test.
    ASSERT_EQ(written.size(), 2u * 512u);
    for (size_t line = 1; line <= 512; ++line)
        ASSERT_EQ(grabber.WordAt(line * 1024 - 2), CDrvStateMachineV2::kLineSentinel) << line;
    EXPECT_EQ(written.back(), size_t(512 * 1024 - 1));
    EXPECT_TRUE(grabber.GuardsIntact());
}

TEST_F(DrvStateMachineGenerationsTest, NoSentinelsWithoutChannelsOrMemory) {
    CDrvStateMachineV2* v2 = AddV2();
    v2->Initialize();
    // While the grabber gives out no memory, a channel change must pass without a write.
    grabber.withdrawn = true;
    v2->SetChannels(0b1);
    grabber.withdrawn = false;
    // No channel gives lines of no bytes: nothing may land before the memory.
    v2->SetChannels(0);
    EXPECT_TRUE(grabber.WrittenOffsets().empty());
    EXPECT_TRUE(grabber.GuardsIntact());
}

TEST_F(DrvStateMachineGenerationsTest, SentinelsStayWithinTheMemoryOfTheFormatLastSent) {
    CSharedGrabber& shared = CSharedGrabber::Instance();
    // No format has been sent yet, so there is no known memory size and nothing may be written.
    shared.MarkLineEnds(64, 10, 0x4711);
    EXPECT_TRUE(grabber.WrittenOffsets().empty());
    // 100 by 2 gives 200 bytes. Ten lines of 64 are asked for, but the fourth would end at 256, so
    // only those ending at 64, 128 and 192 are marked.
    shared.UpdateFormat(100, 2);
    shared.MarkLineEnds(64, 10, 0x4711);
    EXPECT_EQ(grabber.WrittenOffsets(), (std::vector<size_t>{62, 63, 126, 127, 190, 191}));
}

TEST_F(DrvStateMachineGenerationsTest, WithoutAnOpenGrabberDeviceTheLibrarysCallsDoNothing) {
    CSharedGrabber::Instance().Install(nullptr);
    CDrvStateMachineV2* v2 = AddV2();
    v2->Initialize();
    v2->StartScan();
    v2->SetChannels(0b11);
    v2->SetFormat(256, 256);
    v2->StopScan();
    EXPECT_TRUE(grabber.calls.empty());
    // The board keeps its own settings up to date even when there is no grabber to pass them to.
    EXPECT_EQ(v2->GetChannelMask(), 0b11);
}

TEST_F(DrvStateMachineGenerationsTest, AChannelChangeWhileAcquiringPausesTheGrabber) {
    CDrvStateMachineV2* v2 = AddV2();
    v2->Initialize();
    v2->StartScan();
    grabber.calls.clear();
    v2->SetChannels(0b11);
    // The format changes between Disable and Enable, so the grabber never gets a new one while it
    // is running. Once the scan has stopped, SetFormat goes out alone.
    EXPECT_EQ(grabber.calls, (std::vector<std::string>{"Disable", "SetFormat 1024 512", "Enable"}));
    v2->StopScan();
    grabber.calls.clear();
    v2->SetChannels(0b1);
    EXPECT_EQ(grabber.calls, (std::vector<std::string>{"SetFormat 512 512"}));
}

TEST_F(DrvStateMachineGenerationsTest, TriggersArePacedToAFrameTime) {
    CDrvStateMachineV2* v2 = AddV2();
    v2->Initialize();
    v2->StartScan();
    simulation->ClearLog();
    // 512 lines and 168 of flyback at 400 lines per second: 1.7 s, more than the most sleeps.
    EXPECT_EQ(SleepsOf(*v2), 0);
    EXPECT_EQ(SleepsOf(*v2), CDrvStateMachineV2::kMostTriggerSleeps);
    // Each of the two triggers writes 0x5F, 0x7F, 0x5F: bit 0x20 is raised and lowered again, with
    // the other bits held.
    EXPECT_EQ(WrittenValues(3), (std::vector<LONG>{0x5F, 0x7F, 0x5F, 0x5F, 0x7F, 0x5F}));
    v2->SetSpeed(950);
    v2->SetFormat(64, 64);
    // (64 + 116) / 950 s: 189.5 ms; both directions halve it.
    EXPECT_EQ(SleepsOf(*v2), 190);
    v2->SetScanDirection(2);
    EXPECT_EQ(SleepsOf(*v2), 95);
    // 100 ms is longer than the 94.7 ms frame, so the next trigger finds its time already over.
    now += milliseconds(100);
    EXPECT_EQ(SleepsOf(*v2), 0);
    // A new scan arms the trigger again.
    v2->StartScan();
    EXPECT_EQ(SleepsOf(*v2), 0);
}

TEST_F(DrvStateMachineGenerationsTest, OnlyANewDirectionReloadsTheLineWaveform) {
    CDrvStateMachineV2* v2 = AddV2();
    v2->Initialize();
    simulation->ClearLog();
    // The board already scans in direction 1, so setting it again must not touch the card.
    v2->SetScanDirection(1);
    EXPECT_TRUE(Writes().empty());
    // Presetting goes the same way as setting: the direction is taken over and the waveform is
    // written at once.
    v2->PresetScanDirection(2);
    EXPECT_EQ(v2->GetScanDirection(), 2);
    EXPECT_FALSE(Writes().empty());
}

TEST_F(DrvStateMachineGenerationsTest, FormatsSpeedsAndChannelsFollowTheSecondGenerationsTables) {
    CDrvStateMachineV2* v2 = AddV2();
    v2->Initialize();
    ASSERT_EQ(v2->GetRevision(), 3);
    // Wide formats drop out as speed or channel count rises: at 400 one channel still has 1024,
    // four channels stop at 512.
    struct FormatCase {
        LONG speed, channels;
        std::vector<LONG> widths;
    } formatCases[] = {{220, 1, {64, 128, 256, 512, 1024, 2048}},
                       {400, 1, {64, 128, 256, 512, 1024}},
                       {400, 4, {64, 128, 256, 512}},
                       {950, 5, {64, 128, 256}},
                       {950, 1, {64, 128, 256, 512}},
                       {220, 2, {64, 128, 256, 512, 1024}}};
    for (const FormatCase& c : formatCases)
        EXPECT_EQ(FormatWidths(*v2, c.speed, c.channels), c.widths) << c.speed << " " << c.channels;
    // The reverse question, which speeds can run a given width. 700 is no listed format and gets
    // none, and 2048 runs only with one channel at 220.
    struct SpeedCase {
        LONG width, channels;
        std::vector<LONG> speeds;
    } speedCases[] = {{256, 8, {220, 400, 950}}, {512, 5, {220, 400}}, {1024, 3, {220, 400}},
                      {2048, 1, {220}},          {2048, 2, {}},        {700, 1, {}}};
    for (const SpeedCase& c : speedCases)
        EXPECT_EQ(SpeedsFor(*v2, c.width, c.channels), c.speeds) << c.width << " " << c.channels;
    // These limits agree with the tables above: 1024 at 400 allows three channels, which is why
    // four channels stop at 512 there. A width outside the formats, such as 1500, still answers 5.
    struct ChannelCase {
        LONG x, y, speed, most;
    } channelCases[] = {{2048, 64, 220, 1}, {1024, 1024, 400, 3}, {1024, 64, 800, 1},
                        {1500, 64, 400, 5}, {512, 512, 800, 4},   {256, 256, 950, 5}};
    for (const ChannelCase& c : channelCases)
        EXPECT_EQ(v2->GetMaxChannels(c.x, c.y, c.speed, 8, 1), c.most) << c.x << " " << c.y << " " << c.speed;

    // Boards before revision 3 have no 2048-pixel format.
    CDrvStateMachineV2* older = AddV2();
    older->SetName(L"older");
    // The first board has to let go of the card before the identification changes, since a board
    // takes its revision when it starts.
    v2->DeInitialize();
    simulation->SetIdentification(1);
    older->Initialize();
    ASSERT_EQ(older->GetRevision(), 2);
    EXPECT_EQ(FormatWidths(*older, 220, 1), (std::vector<LONG>{64, 128, 256, 512, 1024}));
}

TEST_F(DrvStateMachineGenerationsTest, EachGenerationLoadsItsOwnFrameTable) {
    // 512 lines after 110 flyback entries: gate A of entry 624 and bit 12 of entry 112 differ.
    const auto loaded = [&](CDrvStateMachineBase& board) {
        board.Initialize();
        // An entry has four words, so entry 624 starts at word 2496; the mask keeps its low 12
        // bits. Lines fill entries 110 to 621, so 624 lies behind them and 112 among them.
        const LONG gateA = simulation->GetRamWord(3, 4 * 624) & 0xFFF;
        const bool bit12 = (simulation->GetRamWord(3, 4 * 112 + 2) & 0x1000) != 0;
        // The RAM is read before this, and the card is then free for the other generation, which
        // loads its table over the same words.
        board.DeInitialize();
        return std::make_pair(gateA, bit12);
    };
    EXPECT_EQ(loaded(*AddBoard<CDrvStateMachineV1>()), std::make_pair(LONG(2048), true));
    EXPECT_EQ(loaded(*AddV2()), std::make_pair(LONG(4095), false));
}

} // namespace
