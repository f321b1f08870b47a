/*
 * Covers a stage in simulation, from reading its configuration to the values it shares with other
 * records and processes. Nearly all tests write a configuration, open a record with mode 0 and
 * then call the Stg functions on it. Positions, speeds, ranges and modes are kept in shared state,
 * so a value set through one record is seen by another, and a process's first open resets the
 * positions for everybody. The faults of the configuration are tried one by one, and the last test
 * reaches the stage through the stand instead of opening it directly.
 */
#include "libs/standlib/tests/StageTestSupport.h"

#include "platform/testing/ChildProcess.h"

#include <cmath>
#include <string>

namespace {

using pelmora::testing::StageData;
using pelmora::testing::StageTest;
using pelmora::testing::TakeLastError;
using pelmora::testing::X;
using pelmora::testing::Y;

// Changes the first match alone, which the cases rely on to alter the X section and leave Y as it
// is. The text must occur, since replacing at npos throws out_of_range.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

TEST_F(StageTest, OpensBothAxesFromTheSectionsItsEntryNames) {
    ConfigureStage();
    void* stage = Open();
    ASSERT_NE(stage, nullptr) << LastErrorText();
    EXPECT_EQ(m_flag, 0);
    EXPECT_EQ(StgGetHardwareMode(stage, &m_flag), 0);
    // (0, 0) and (1000, 500) with factor 1 and divider 2 give one micrometre per count on each axis.
    EXPECT_DOUBLE_EQ(StgMicronsFromControl(stage, 1, 250, &m_flag), 250.0);
    EXPECT_DOUBLE_EQ(StgMicronsFromControl(stage, 2, -40, &m_flag), -40.0);
    // Conversion to counts cuts toward zero on both sides: 7.9 becomes 7 and -7.9 becomes -7, not
    // -8.
    EXPECT_EQ(StgControlFromMicrons(stage, 2, 7.9, &m_flag), 7);
    EXPECT_EQ(StgControlFromMicrons(stage, 1, -7.9, &m_flag), -7);
    // One count on X stands for a speed of 0.5, so 4 counts give 2.0, and 3.9 gives 7.8 counts,
    // cut to 7.
    EXPECT_DOUBLE_EQ(StgSpeedFromCounts(stage, 1, 4, &m_flag), 2.0);
    EXPECT_EQ(StgCountsFromSpeed(stage, 1, 3.9, &m_flag), 7);
    // A speed of one count of 0 cannot be divided by; the result is 0 and the flag stays clear.
    EXPECT_EQ(StgCountsFromSpeed(stage, 2, 5.0, &m_flag), 0) << "Y has no speed of one count";
    EXPECT_EQ(m_flag, 0);
    char text[32] = {};
    EXPECT_STREQ(StgGetUnits(stage, text, sizeof text, &m_flag), "Micron");
    EXPECT_STREQ(StgGetDescription(stage, text, sizeof text, &m_flag), "Motor stage");
    EXPECT_STREQ(StgGetAllUnits(stage, text, sizeof text, &m_flag), "Steps Micron");
    // Two 32-bit numbers packed in one result: 1 in the low half, 2 in the high half.
    EXPECT_EQ(StgGetCal(stage, &m_flag), uint64_t(1) | uint64_t(2) << 32);
    EXPECT_EQ(StgGetNoOfFootswitches(stage, &m_flag), 2);
    int32_t x = 0, y = 0;
    EXPECT_EQ(StgGetMaximumAdmissableSpeed(stage, &x, &y, &m_flag), 1);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(2000, 2000));
}

TEST_F(StageTest, ABadAxisIsRefusedByEveryConversion) {
    ConfigureStage();
    void* stage = Open();
    ASSERT_NE(stage, nullptr) << LastErrorText();
    // Just 1 and 2 name an axis, so the neighbours on both sides and a negative number are tried.
    for (const int32_t axis : {0, 3, -1}) {
        // -1.0 is also the proper result for one count below zero, so a caller has to rely on the
        // flag to recognise a refusal.
        EXPECT_EQ(StgMicronsFromControl(stage, axis, 1, &m_flag), -1.0);
        EXPECT_EQ(LastErrorNumber(), 17);
        EXPECT_EQ(StgControlFromMicrons(stage, axis, 1.0, &m_flag), -1);
        EXPECT_EQ(StgSpeedFromCounts(stage, axis, 1, &m_flag), -1.0);
        EXPECT_EQ(StgCountsFromSpeed(stage, axis, 1.0, &m_flag), -1);
        EXPECT_EQ(m_flag, 1);
    }
}

TEST_F(StageTest, OpeningFailsOnEachFaultOfTheConfiguration) {
    // Error 12 stands for an entry that does not name two sections around its $, 13 for a value
    // that is missing or refused, with its key in the text, and 29 for calibration rows without a
    // slope. Equal counts in both rows leave nothing to divide by, and equal micrometres leave no
    // way back to counts. The Y section comes last in the data, so rfind finds its rows; cutting
    // the text there and adding a new end changes Y alone.
    const struct {
        const char* what;
        std::string axes;
        std::string data;
        int32_t error;
        std::string text;
    } cases[] = {
        {"an entry without $", "StageX", StageData(), 12, "Stage"},
        {"an entry without its Y section", "StageX$", StageData(), 12, "Stage"},
        {"equal counts in both rows", "StageX$StageY", Replaced(StageData(), "Pos2=1000 500", "Pos2=0 500"),
         29, "unexpected result"},
        {"equal micrometres in the Y rows", "StageX$StageY",
         StageData().substr(0, StageData().rfind("Pos2=")) +
             "Pos2=1000 0\r\nSpeedOfOneCount=0\r\nMaxCountNo=2\r\n",
         29, "unexpected result"},
        {"no column divider", "StageX$StageY", Replaced(StageData(), "ColumnDivider=1 2", "Other=1"), 13,
         "ColumnDivider Index2"},
        {"no largest speed on Y", "StageX$StageY", StageData().substr(0, StageData().rfind("MaxCountNo")), 13,
         "MaxCountNo"},
        {"a table the utilities refuse", "StageX$StageY",
         Replaced(StageData(), "TableLength=2", "TableLength=9000"), 13, "TableLength"},
        {"a unit without column", "StageX$StageY", Replaced(StageData(), "Units=Micron", "Units=Inch"), 13,
         "ColumnName"},
    };
    for (const auto& entry : cases) {
        ConfigureStage(entry.data, "servers/none.so", entry.axes);
        // A fresh flag for each case, so that a 1 cannot be left over from the case before.
        int32_t flag = 0;
        EXPECT_EQ(StgOpn("Stage", 0, &flag), nullptr) << entry.what;
        EXPECT_EQ(flag, 1) << entry.what;
        // Number and text are taken together, so both checks concern the same failure.
        const StandErrorRecord last = TakeLastError();
        EXPECT_EQ(last.errorNumber, entry.error) << entry.what;
        EXPECT_NE(std::string(last.text).find(entry.text), std::string::npos)
            << entry.what << ": " << last.text;
    }
}

TEST_F(StageTest, PositionsAreClampedToTheLogicalRange) {
    ConfigureStage();
    void* stage = Open();
    ASSERT_NE(stage, nullptr) << LastErrorText();
    EXPECT_EQ(StgGetPos(stage, &m_flag), 0u);
    const uint64_t target = StgSetPos(stage, 600, 100, &m_flag);
    EXPECT_EQ(X(target), 500) << "beyond the upper limit the limit is the target";
    EXPECT_EQ(Y(target), 100);
    // Reading back shows that the clamped value was stored, and not merely returned.
    EXPECT_EQ(StgGetPosX(stage, &m_flag), 500);
    EXPECT_EQ(StgGetPosY(stage, &m_flag), 100);
    // Clamped at the lower end too: -5 becomes 0, while X moves to 10.
    EXPECT_EQ(Y(StgSetPosXY(stage, 10, -5, &m_flag)), 0);

    int32_t x = -1, y = -1, third = -1;
    EXPECT_EQ(StgGetChg(stage, &x, &y, &third, &m_flag), 1);
    // The 2 is a mark, not a count of moves: both axes were set twice above, and a single offset
    // further down gives 2 as well.
    EXPECT_EQ(std::make_tuple(x, y, third), std::make_tuple(2, 2, 0));
    StgGetChg(stage, &x, &y, &third, &m_flag);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 0)) << "reading the change words clears them";

    // Offsets move by their converted magnitude and mark only the axes they move.
    StgSetPosXYOffs(stage, 0, 0, &m_flag);
    StgGetChg(stage, &x, &y, &third, &m_flag);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 0));
    StgSetPosXYOffs(stage, -4, 0, &m_flag);
    // The offset counts from the position set last: 10 - 4 = 6.
    EXPECT_EQ(StgGetPosX(stage, &m_flag), 6);
    StgGetChg(stage, &x, &y, &third, &m_flag);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(2, 0));

    // A second record of the process shares the positions; the simulated foot switch reports them.
    void* second = Open();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(StgGetPosX(second, &m_flag), 6);
    const uint64_t reset = StgResetFootswitch(second, 1, &m_flag);
    // The simulated switch moves nothing: it returns the position shared with the first record, X
    // at 6 and Y at 0.
    EXPECT_EQ(std::make_pair(X(reset), Y(reset)), std::make_pair(6, 0));
    EXPECT_EQ(StgGetFootswitchState(second, 1, &m_flag), 0);
}

TEST_F(StageTest, LimitsNarrowTheRangeOfTargets) {
    ConfigureStage();
    void* stage = Open();
    ASSERT_NE(stage, nullptr) << LastErrorText();
    // The configured limits are in force until others are set, here 0 to 500 on both axes.
    const uint64_t upper = StgGetUpperLimit(stage, &m_flag);
    EXPECT_EQ(std::make_pair(X(upper), Y(upper)), std::make_pair(500, 500));
    EXPECT_EQ(StgGetLowLimit(stage, &m_flag), 0u);

    // The setters return the limits now in force, packed per axis like a position.
    const uint64_t lowered = StgSetUpperLimit(stage, 300, 200, &m_flag);
    EXPECT_EQ(std::make_pair(X(lowered), Y(lowered)), std::make_pair(300, 200));
    const uint64_t raised = StgSetLowLimit(stage, 100, 50, &m_flag);
    EXPECT_EQ(std::make_pair(X(raised), Y(raised)), std::make_pair(100, 50));
    const uint64_t low = StgGetLowLimit(stage, &m_flag);
    EXPECT_EQ(std::make_pair(X(low), Y(low)), std::make_pair(100, 50));
    // One target tests both ends: X 400 is above 300 and becomes 300, Y 10 is below 50 and becomes
    // 50.
    const uint64_t clamped = StgSetPos(stage, 400, 10, &m_flag);
    EXPECT_EQ(std::make_pair(X(clamped), Y(clamped)), std::make_pair(300, 50));
}

TEST_F(StageTest, UnitsSwitchOnBothAxes) {
    ConfigureStage();
    void* stage = Open();
    ASSERT_NE(stage, nullptr) << LastErrorText();
    StgSetPos(stage, 250, 125, &m_flag);
    // A name that is not among the configured units gives 0; a successful selection gives
    // something else.
    EXPECT_EQ(StgSelectUnits(stage, "Inch", &m_flag), 0);
    EXPECT_NE(StgSelectUnits(stage, "Steps", &m_flag), 0);
    char text[16] = {};
    EXPECT_STREQ(StgGetUnits(stage, text, sizeof text, &m_flag), "Steps");
    const uint64_t steps = StgGetPos(stage, &m_flag);
    // The stage has not moved. The same place now reads in steps, two to the micrometre: 250 and
    // 125 become 500 and 250.
    EXPECT_EQ(std::make_pair(X(steps), Y(steps)), std::make_pair(500, 250));
    // The number is taken as already being in the selected unit, so 250 stays 250 and gains the
    // short unit name.
    EXPECT_STREQ(StgLogPosToAscY(stage, text, sizeof text, 250, 0, nullptr, &m_flag), "250 st");
}

TEST_F(StageTest, StoredValuesStayInTheSharedState) {
    ConfigureStage();
    void* stage = Open();
    ASSERT_NE(stage, nullptr) << LastErrorText();
    // Getters and setters of all five pairs share one signature, so a single loop can check the
    // initial value, the store and the read for each.
    const struct {
        const char* what;
        int32_t (*get)(void*, int32_t*, int32_t*, int32_t*);
        int32_t (*set)(void*, int32_t, int32_t, int32_t*);
        std::pair<int32_t, int32_t> initial;
    } pairs[] = {
        {"speed", StgGetSpeed, StgSetSpeed, {20000, 20000}},
        {"lower thresholds", StgGetLowerThresholdXY, StgSetLowerThresholdXY, {0, 0}},
        {"upper thresholds", StgGetUpperThresholdXY, StgSetUpperThresholdXY, {10000000, 10000000}},
        {"range", StgGetRange, StgSetRange, {10000000, 10000000}},
        {"factor", StgGetFactor, StgSetFactor, {2, 1}},
    };
    for (const auto& entry : pairs) {
        int32_t x = 0, y = 0;
        EXPECT_EQ(entry.get(stage, &x, &y, &m_flag), 1) << entry.what;
        EXPECT_EQ(std::make_pair(x, y), entry.initial) << entry.what;
        // -2000 is exactly the largest speed with its sign reversed, so the speed row also shows
        // that the bound itself is accepted.
        EXPECT_EQ(entry.set(stage, -2000, 7, &m_flag), 1) << entry.what;
        entry.get(stage, &x, &y, &m_flag);
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(-2000, 7)) << entry.what;
    }
    // A speed beyond the largest is refused and the stored one kept.
    EXPECT_EQ(StgSetSpeed(stage, 2001, 0, &m_flag), -1);
    EXPECT_EQ(LastErrorNumber(), 17);
    EXPECT_EQ(StgSetSpeed(stage, 0, -2001, &m_flag), -1);
    int32_t x = 0, y = 0;
    StgGetSpeed(stage, &x, &y, &m_flag);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(-2000, 7));
}

TEST_F(StageTest, ModesTimeOutAndRampInSimulation) {
    ConfigureStage();
    void* stage = Open();
    ASSERT_NE(stage, nullptr) << LastErrorText();
    EXPECT_EQ(StgGetManualControl(stage, &m_flag), 1);
    // An unknown mode is refused through the result alone; the flag stays 0 and the mode in force
    // remains 1.
    EXPECT_EQ(StgSetManualControl(stage, 2, &m_flag), -1);
    EXPECT_EQ(m_flag, 0);
    EXPECT_EQ(StgGetManualControl(stage, &m_flag), 1);
    // The setter returns the mode now in force, so 0 means that mode 0 was accepted.
    EXPECT_EQ(StgSetManualControl(stage, 0, &m_flag), 0);
    EXPECT_EQ(StgGetManualControl(stage, &m_flag), 0);
    EXPECT_EQ(StgGetAckMode(stage, &m_flag), 1);
    // Unlike the control mode, the acknowledge mode takes 5 and returns it.
    EXPECT_EQ(StgSetAckMode(stage, 5, &m_flag), 5);
    EXPECT_EQ(StgGetAckMode(stage, &m_flag), 5);
    EXPECT_EQ(StgGetControlUnit(stage, &m_flag), 0);
    EXPECT_EQ(StgGetTimeout(stage, &m_flag), 10000);
    EXPECT_EQ(StgSetTimeout(stage, 300, &m_flag), 300);
    EXPECT_EQ(StgGetTimeout(stage, &m_flag), 300);
    EXPECT_EQ(StgGetRamp(stage, &m_flag), 200000);
    EXPECT_EQ(StgSetRamp(stage, 40, &m_flag), 40);
    EXPECT_EQ(StgGetRamp(stage, &m_flag), 40);
    // With no hardware behind them these commands simply report success.
    EXPECT_EQ(StgInit(stage, 3, &m_flag), 1);
    EXPECT_EQ(StgBreak(stage, &m_flag), 1);
    EXPECT_EQ(StgGetOrigin(stage, &m_flag), 1);
    EXPECT_EQ(m_flag, 0);
}

TEST_F(StageTest, SimulatedVersionStateAndHardwareError) {
    ConfigureStage();
    void* stage = Open();
    ASSERT_NE(stage, nullptr) << LastErrorText();
    // Filled beforehand, so that the empty string below must have been written by the call.
    char version[8] = "xxxxxxx";
    // "0.00" needs five bytes with its terminator. With four the text is left empty instead of
    // cut, and the result is still 1.
    EXPECT_EQ(StgGetVersion(stage, version, 4, &m_flag), 1);
    EXPECT_STREQ(version, "");
    EXPECT_EQ(StgGetVersion(stage, version, 5, &m_flag), 1);
    EXPECT_STREQ(version, "0.00");
    // Starting from ones shows that the call clears all ten words.
    int32_t words[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    StgGetState(stage, words, &m_flag);
    for (const int32_t word : words)
        EXPECT_EQ(word, 0);
    EXPECT_EQ(StgGetHrdwError(stage, &m_flag), 0);
}

TEST_F(StageTest, SimulatedValuesAreSharedByProcessesAndPositionsResetAtAProcesssFirstOpen) {
    ConfigureStage();
    void* stage = Open();
    ASSERT_NE(stage, nullptr) << LastErrorText();
    StgSetPos(stage, 50, 60, &m_flag);
    StgSetSpeed(stage, 300, 400, &m_flag);
    // The forked child holds its copy of the record until it closes it; its next open is its first.
    platform::testing::ChildProcess child([inherited = stage] {
        int32_t flag = 0, x = 0, y = 0;
        // Without this close the child would still count as having the stage open, and the open
        // that follows would not be its first.
        StgClo(inherited, &flag);
        void* stage = StgOpn("Stage", 0, &flag);
        const bool reset = stage && StgGetPos(stage, &flag) == 0;
        // Speed is not part of the reset, so the parent's 300 and 400 must still be there.
        const bool shared = stage && StgGetSpeed(stage, &x, &y, &flag) == 1 && x == 300 && y == 400;
        StgClo(stage, &flag);
        return reset && shared ? 0 : 1;
    });
    EXPECT_EQ(child.ExitCode(), 0);
    // The child's open reset the position the parent had set to 50 and 60, so this check is
    // meaningful only after the child has run.
    EXPECT_EQ(StgGetPos(stage, &m_flag), 0u) << "the positions are the shared ones";
}

TEST_F(StageTest, RangeIsLoadedAndSavedPerAxis) {
    // The key is added behind the first match, which lies in the X section, so Y is left without a
    // range.
    ConfigureStage(Replaced(StageData(), "FootswitchNo=2", "FootswitchNo=2\r\nRange=800"));
    void* stage = Open();
    ASSERT_NE(stage, nullptr) << LastErrorText();
    int32_t x = 0, y = 0;
    EXPECT_EQ(StgLoadRange(stage, &x, &y, &m_flag), 0) << "the Y section has no range";
    EXPECT_EQ(m_flag, 1);
    const StandErrorRecord last = TakeLastError();
    EXPECT_EQ(last.errorNumber, 13);
    EXPECT_NE(std::string(last.text).find("StageY"), std::string::npos) << last.text;
    // A failed load can leave one output changed, so neither may be used when the result is 0.
    EXPECT_EQ(x, 800) << "X is read before Y fails";

    // Saving writes both sections and so creates the missing Y entry, after which the same load
    // succeeds.
    EXPECT_EQ(StgSaveRange(stage, 900, 450, &m_flag), 1);
    EXPECT_EQ(StgLoadRange(stage, &x, &y, &m_flag), 1);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(900, 450));
    EXPECT_EQ(m_flag, 0);
}

TEST_F(StageTest, TheStandOpensTheStageInItsSlot) {
    ConfigureStage();
    int32_t flag = 1;
    void* stand = PelmoraOpn(&flag);
    ASSERT_NE(stand, nullptr) << LastErrorText();
    // The stand owns this handle: the test takes it by name and leaves closing to PelmoraClo.
    void* stage = PelmoraGetComponentHandle(stand, "Stage", &flag);
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(X(StgSetPos(stage, 50, 60, &flag)), 50);
    // Reopening may replace the record, so the handle taken above is not used after this call.
    EXPECT_NE(PelmoraReopnComponent(stand, "Stage", &flag), nullptr);
    PelmoraClo(stand, &flag);
    EXPECT_EQ(flag, 0);
}

} // namespace
