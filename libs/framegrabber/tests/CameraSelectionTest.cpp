/*
 * Checks what reaches the board when a camera is selected or programmed, by comparing the
 * simulated library's log of calls with expected lines. Each test starts with cam1 defined and an
 * empty log, changes the record or the device's board id, and runs SelCamera or ProgramCamera.
 * Where the order of calls matters the whole log is compared; elsewhere only the lines of interest
 * are. The device and its log are shared by the rounds of a loop, so a loop that reads the log
 * clears it before each round.
 */
#include "libs/framegrabber/CameraSelection.h"
#include "libs/framegrabber/tests/CameraFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace pellix::testing {
namespace {

class CameraSelectionTest : public CameraFixture {
protected:
    // The base must come first, since it opens the board and registers the commands that kCam1
    // needs. The log is cleared last, so that it holds only what the test itself causes.
    void SetUp() override {
        CameraFixture::SetUp();
        ASSERT_TRUE(Interpret(kCam1));
        ClearLog();
    }

    // Gives the live record, so tests can set fields that ProgramCamera then reads. It relies on
    // SetUp having defined cam1, because the result of Find is dereferenced.
    CameraRecord& Cam1() { return *m_cameras.Find("cam1"); }

    std::vector<std::string> WindowsOfLog() {
        std::vector<std::string> windows;
        for (const std::string& line : Log())
            if (line.starts_with("setWindow"))
                windows.push_back(line);
        return windows;
    }

    // Compares whole lines, so "setOffset 0 204" would not match "setOffset 0 2048".
    bool Logged(const std::string& line) {
        const std::vector<std::string> log = Log();
        return std::find(log.begin(), log.end(), line) != log.end();
    }
};

TEST_F(CameraSelectionTest, SelCameraMakesTheCameraCurrentAndProgramsEveryPart) {
    ASSERT_TRUE(Interpret("selcamera CAM1"));
    EXPECT_EQ(m_cameras.Current(), &Cam1());
    // The control value goes out before the windows, and the commit follows the last of them. The
    // horizontal windows have 0 as their first number and the vertical one has 1, followed by
    // start, length and step. The clock of 20000 kHz is logged as 20, and an offset of 0 mV as
    // 2048. No vertical sync window appears, because cam1 does not generate one.
    const std::vector<std::string> expected = {
        "setVideoMode 12289",
        "writeControl 1",
        "setWindow 0 152 768 1 32",
        "setWindow 1 19 288 1 128",
        "setWindow 0 130 5 1 2",
        "setWindow 0 100 5 1 1",
        "setWindow 0 300 400 1 8",
        "commit",
        "setChrominance 0",
        "setGain 0 1",
        "setHorizontalFrequency 15625",
        "setClockSource 0",
        "setClockFrequency 20",
        "setOffset 0 2048",
    };
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(Device()->status, 0);
}

TEST_F(CameraSelectionTest, AnUnknownCameraIsReportedByName) {
    // The line counts as run although the camera is missing; the failure shows only in the status
    // and message. No camera becomes current and the board is not touched.
    EXPECT_TRUE(Interpret("SelCamera x"));
    EXPECT_EQ(Device()->status, 16440);
    EXPECT_STREQ(Device()->message, "mvSelCamera(), camera 'x' not found");
    EXPECT_EQ(m_cameras.Current(), nullptr);
    EXPECT_TRUE(Log().empty());
}

TEST_F(CameraSelectionTest, WindowsInTimeAreProgrammedInCounts) {
    // The units are switched before the sync window is given, so 128 and 192 are stored as µs. At
    // 15625 Hz a line takes 64 µs, which makes them 2 and 3 lines. The template windows were
    // converted to time and must come back as the same counts, such as 7600 ns as 152 pixels.
    ASSERT_TRUE(Interpret(
        "DefHorizontalUnit cam1, time\nDefVerticalUnit cam1, time\nDefCamGenerateVSync cam1, 128, 192"));
    ProgramCamera(*Device(), Cam1(), kPartAll);
    const std::vector<std::string> expected = {
        "setWindow 0 152 768 1 32", "setWindow 1 19 288 1 128", "setWindow 1 2 3 1 64",
        "setWindow 0 130 5 1 2",    "setWindow 0 100 5 1 1",    "setWindow 0 300 400 1 8",
    };
    EXPECT_EQ(WindowsOfLog(), expected);
}

TEST_F(CameraSelectionTest, EachWindowIsProgrammedOnlyForItsPart) {
    struct Case {
        int32_t parts;
        std::vector<std::string> windows;
        bool commit;
    };
    const std::vector<std::string> acquisition = {"setWindow 0 152 768 1 32", "setWindow 1 19 288 1 128"};
    // Takes the extra windows by value and puts the acquisition windows in front, as they are
    // programmed first.
    const auto with = [&](std::vector<std::string> more) {
        more.insert(more.begin(), acquisition.begin(), acquisition.end());
        return more;
    };
    // Filter, gain and offset alone touch no window and need no commit. Each of the other parts
    // brings the two acquisition windows with it, and the clock adds no window of its own.
    const Case cases[] = {
        {kPartChrominance | kPartGain | kPartOffset, {}, false},
        {kPartZero, with({"setWindow 0 130 5 1 2"}), true},
        {kPartClamp, with({"setWindow 0 100 5 1 1"}), true},
        {kPartFieldGate, with({"setWindow 0 300 400 1 8"}), true},
        {kPartClock, acquisition, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parts);
        ClearLog();
        ProgramCamera(*Device(), Cam1(), c.parts);
        EXPECT_EQ(WindowsOfLog(), c.windows);
        EXPECT_EQ(Logged("commit"), c.commit);
    }
}

TEST_F(CameraSelectionTest, BoardKindsFollowTheBoardId) {
    struct Case {
        uint8_t boardId;
        uint32_t control;
        int kind;
    };
    // Board 64 is the only id here whose kind also depends on the control value: 191 in the top
    // byte gives kind 2, while 190 gives 1. Id 65 gets kind 5 like 96 and 0, so an id close to a
    // known one does not count as that one.
    const Case cases[] = {
        {64, 0, 1},  {64, 191u << 24, 2}, {64, 190u << 24, 1}, {80, 0, 3}, {112, 0, 4},
        {128, 0, 6}, {144, 0, 7},         {96, 0, 5},          {65, 0, 5}, {0, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.boardId));
        Device()->boardId = c.boardId;
        // Sets the control value through the device's own entry point, so that BoardKind finds it
        // on the board.
        Device()->writeControl(Device(), c.control);
        EXPECT_EQ(BoardKind(*Device()), c.kind);
    }
}

TEST_F(CameraSelectionTest, FieldsFollowInterlaceAndBoardKind) {
    struct Case {
        uint16_t interlace;
        uint8_t boardId;
        std::string control;
        std::string frameWindow;
    };
    // Without interlace, board 64 gets half the frame window: 19 / 2 = 9 and 288 / 2 = 144, with
    // the fraction dropped. Boards 112 and 128 get the full window and control value 4 instead.
    const Case cases[] = {
        {1, 64, "writeControl 1", "setWindow 1 19 288 1 128"},
        {2, 64, "writeControl 3", "setWindow 1 19 288 1 128"},
        {0, 112, "writeControl 4", "setWindow 1 19 288 1 128"},
        {0, 128, "writeControl 4", "setWindow 1 19 288 1 128"},
        {0, 64, "writeControl 0", "setWindow 1 9 144 1 128"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.interlace) + " on " + std::to_string(c.boardId));
        Device()->boardId = c.boardId;
        Cam1().interlace = c.interlace;
        ClearLog();
        ProgramCamera(*Device(), Cam1(), kPartAll);
        EXPECT_TRUE(Logged(c.control));
        EXPECT_TRUE(Logged(c.frameWindow));
    }
}

TEST_F(CameraSelectionTest, TheOffsetIsScaledToTheBoard) {
    struct Case {
        int32_t offset;
        uint8_t boardId;
        std::string logged;
    };
    // The logged value is 2048 plus the scaled offset. Boards 64 and 112 use 2048 steps for 1200
    // mV, so 600 mV adds 1024 and -300 mV takes off 512. Board 80 uses 1024 steps for 432 mV, so
    // 600 mV adds 1422 and gives 3470.
    const Case cases[] = {
        {0, 64, "setOffset 0 2048"},   {600, 64, "setOffset 0 3072"},  {-300, 112, "setOffset 0 1536"},
        {600, 80, "setOffset 0 3470"}, {-432, 80, "setOffset 0 1024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        Device()->boardId = c.boardId;
        Cam1().offset[0] = c.offset;
        ClearLog();
        ProgramCamera(*Device(), Cam1(), kPartOffset);
        EXPECT_EQ(Log(), std::vector<std::string>{c.logged});
    }
}

TEST_F(CameraSelectionTest, TheColourFilterIsSkippedOnBoard128ForPalAndNtsc) {
    for (uint8_t boardId : {64, 128}) {
        for (uint16_t filter = 0; filter < 4; ++filter) {
            SCOPED_TRACE(std::to_string(boardId) + " " + std::to_string(filter));
            Device()->boardId = boardId;
            Cam1().chrominanceFilter = filter;
            ClearLog();
            ProgramCamera(*Device(), Cam1(), kPartChrominance);
            // On board 128 filters 1 and 2 must cause no call at all, while 0 and 3 are still
            // written; board 64 takes all four.
            const bool skipped = boardId == 128 && (filter == 1 || filter == 2);
            EXPECT_EQ(Log(), skipped ? std::vector<std::string>{}
                                     : std::vector<std::string>{"setChrominance " + std::to_string(filter)});
        }
    }
}

TEST_F(CameraSelectionTest, OnlyStatus50OfFilterGainAndOffsetIsCleared) {
    for (const char* entry : {"setChrominance", "setGain", "setOffset"}) {
        SCOPED_TRACE(entry);
        // With status 50 the programming counts as successful, and both the status and its message
        // are gone afterwards. Status 51 from the same entry is kept and returned.
        SetEntryStatus(entry, 50);
        EXPECT_EQ(ProgramCamera(*Device(), Cam1(), kPartAll), 0u);
        EXPECT_EQ(Device()->status, 0);
        EXPECT_STREQ(Device()->message, "");
        SetEntryStatus(entry, 51);
        EXPECT_EQ(ProgramCamera(*Device(), Cam1(), kPartAll), 51u);
        // Both steps are needed before the next entry: the first stops this one from failing
        // again, the second removes the 51 that would otherwise carry over.
        SetEntryStatus(entry, 0);
        MvClearStatus(*Device());
    }
}

TEST_F(CameraSelectionTest, TheClockFollowsClockModeAndBoard) {
    struct Case {
        const char* setup;
        uint8_t boardId;
        std::vector<std::string> calls;
    };
    // Only the first case uses the internal clock, where the inversion has no effect on source 0
    // and the frequency is set. With the external clock no frequency is set, and the source on
    // board 64 is 1 or, with an inverted pixel clock, 2. Board 96 gets no clock calls.
    const Case cases[] = {
        {"DefCamAcquireSetup cam1, standard, inv_pclk, next_field",
         64,
         {"setHorizontalFrequency 15625", "setClockSource 0", "setClockFrequency 20"}},
        {"DefCamAcquireSetup cam1, standard, not_inv, next_field",
         64,
         {"setHorizontalFrequency 15625", "setClockSource 1"}},
        {"DefCamAcquireSetup cam1, standard, inv_pclk, next_field",
         64,
         {"setHorizontalFrequency 15625", "setClockSource 2"}},
        {"DefCamAcquireSetup cam1, standard, inv_pclk, next_field",
         112,
         {"setHorizontalFrequency 15625", "setClockSource 65535"}},
        {"DefCamAcquireSetup cam1, standard, inv_pclk, next_field",
         128,
         {"setHorizontalFrequency 15625", "setClockSource 65535"}},
        {"DefCamAcquireSetup cam1, standard, inv_pclk, next_field", 96, {}},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup + std::string(" on ") + std::to_string(c.boardId));
        ASSERT_TRUE(Interpret(c.setup));
        // The setup command does not change the clock mode, so the record is set directly:
        // internal in the first round, external in the rest.
        Cam1().clockMode = first ? kClockIntern : kClockExtern;
        first = false;
        Device()->boardId = c.boardId;
        ClearLog();
        ProgramCamera(*Device(), Cam1(), kPartAll);
        std::vector<std::string> clockCalls;
        for (const std::string& line : Log())
            if (line.starts_with("setHorizontalFrequency") || line.starts_with("setClock"))
                clockCalls.push_back(line);
        EXPECT_EQ(clockCalls, c.calls);
    }
}

TEST_F(CameraSelectionTest, EntryPointsTheBoardLacksAreLeftOut) {
    // cam1 uses the internal clock and has windows, so both missing setters would be called if the
    // pointers were not checked. The other calls still go out, the commit included.
    Device()->setClockFrequency = nullptr;
    Device()->setWindow = nullptr;
    Device()->readControl = nullptr;
    ProgramCamera(*Device(), Cam1(), kPartAll);
    const std::vector<std::string> log = Log();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) {
                                return line.starts_with("setWindow") || line.starts_with("setClockFrequency");
                            }),
              0);
    EXPECT_TRUE(Logged("setClockSource 0"));
    EXPECT_TRUE(Logged("commit"));
}

} // namespace
} // namespace pellix::testing
