#include "libs/standlib/tests/PelmoraTestSupport.h"

#include <string>

namespace {

using pelmora::testing::PelmoraTest;
using pelmora::testing::SimulatedStand;
using pelmora::testing::StandFiles;

// The simulated drive of the configured stand: 10 counts a micrometre over 0..100000 counts.
class FocusDriveTest : public PelmoraTest {
protected:
    void TearDown() override {
        Close();
        PelmoraTest::TearDown();
    }
    void* Open(int32_t mode = 0) {
        int32_t flag = 1;
        m_focus = ZdrOpn("Focus", mode, &flag);
        EXPECT_EQ(flag, m_focus ? 0 : 1);
        return m_focus;
    }
    void Close() {
        int32_t flag = 0;
        ZdrClo(m_focus, &flag);
        m_focus = nullptr;
    }
    // The drive's data file with the text replaced.
    static StandFiles WithData(const std::string& from, const std::string& to) {
        StandFiles files = SimulatedStand();
        files.focusData.replace(files.focusData.find(from), from.size(), to);
        return files;
    }

    void* m_focus = nullptr;
    int32_t m_flag = 0;
};

TEST_F(FocusDriveTest, FirstOpenStartsAtTheZeroPositionAndLaterOpensKeepTheSharedOne) {
    Configure();
    ASSERT_NE(Open(), nullptr) << LastErrorText();
    EXPECT_EQ(ZdrGetPos(m_focus, 1, &m_flag), 0);
    EXPECT_EQ(ZdrGetPos(m_focus, 2, &m_flag), 1000);
    EXPECT_EQ(ZdrGetAllPosModes(m_focus, &m_flag), 2);
    EXPECT_EQ(ZdrSetPos(m_focus, 1500, 2, &m_flag), 1500);
    int32_t flag = 1;
    void* second = ZdrOpn("Focus", 0, &flag);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ZdrGetPos(second, 2, &flag), 1500);
    EXPECT_EQ(ZdrGetPos(second, 1, &flag), 500);
    ZdrClo(second, &flag);
    // Once every record of the process is closed, the next open starts afresh.
    Close();
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(ZdrGetPos(m_focus, 2, &m_flag), 1000);
}

TEST_F(FocusDriveTest, RelativeMovesCountFromTheZeroPosition) {
    Configure();
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(ZdrSetPos(m_focus, 10, 1, &m_flag), 1010);
    EXPECT_EQ(m_flag, 0);
    EXPECT_EQ(ZdrGetPos(m_focus, 1, &m_flag), 10);
    EXPECT_EQ(ZdrSetOffs(m_focus, -5, 1, &m_flag), 10050);
    EXPECT_EQ(ZdrGetPos(m_focus, 1, &m_flag), 5);
    // Beyond the table the target is clamped to its end.
    EXPECT_EQ(ZdrSetPos(m_focus, 20000, 2, &m_flag), 10000);
    EXPECT_EQ(ZdrGetPos(m_focus, 2, &m_flag), 10000);
    int32_t words[4] = {-1, -1, -1, -1};
    EXPECT_EQ(ZdrGetChg(m_focus, &words[0], &words[1], &words[2], &words[3], &m_flag), 1);
    EXPECT_EQ(words[0], 2);
    EXPECT_EQ(words[1], 0);

    EXPECT_EQ(ZdrSetPos(m_focus, 33, 3, &m_flag), 33);
    EXPECT_EQ(m_flag, 1);
    EXPECT_EQ(LastErrorNumber(), 17);
    EXPECT_EQ(ZdrGetPos(m_focus, 2, &m_flag), 10000);
}

TEST_F(FocusDriveTest, StepWidthChangeIsReportedOnce) {
    Configure();
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(ZdrSetStepWidth(m_focus, 5, &m_flag), -1);
    EXPECT_EQ(LastErrorNumber(), 17);
    EXPECT_EQ(ZdrSetStepWidth(m_focus, 3, &m_flag), 3);
    EXPECT_EQ(ZdrGetStepWidth(m_focus, &m_flag), 3);
    for (const int32_t expected : {2, 0}) {
        int32_t words[4] = {-1, -1, -1, -1};
        ZdrGetChg(m_focus, &words[0], &words[1], &words[2], &words[3], &m_flag);
        EXPECT_EQ(words[3], expected);
        EXPECT_EQ(words[0], 0);
    }
}

TEST_F(FocusDriveTest, LimitsOutsideThePhysicalRangeKeepTheOldOnes) {
    Configure(WithData("MinPhyData=0\r\nMaxPhyData=100000", "MinPhyData=1000\r\nMaxPhyData=99000"));
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(ZdrGetLowLimit(m_focus, &m_flag), 100);
    EXPECT_EQ(ZdrGetUpperLimit(m_focus, &m_flag), 9900);
    EXPECT_EQ(ZdrSetLowLimit(m_focus, 150, &m_flag), 150);
    EXPECT_EQ(ZdrSetUpperLimit(m_focus, 9000, &m_flag), 9000);
    EXPECT_EQ(ZdrSetPos(m_focus, 0, 2, &m_flag), 150);
    EXPECT_EQ(ZdrSetPos(m_focus, 9500, 2, &m_flag), 9000);

    EXPECT_EQ(ZdrSetLowLimit(m_focus, 50, &m_flag), 0);
    EXPECT_EQ(m_flag, 1);
    EXPECT_EQ(LastErrorNumber(), 17);
    EXPECT_EQ(ZdrGetLowLimit(m_focus, &m_flag), 150);
    EXPECT_EQ(ZdrSetUpperLimit(m_focus, 9950, &m_flag), 0);
    EXPECT_EQ(m_flag, 1);
    EXPECT_EQ(ZdrGetUpperLimit(m_focus, &m_flag), 9000);
    EXPECT_EQ(ZdrSetPos(m_focus, 0, 2, &m_flag), 150);
}

TEST_F(FocusDriveTest, SettingsAndConversions) {
    Configure();
    ASSERT_NE(Open(), nullptr);
    const struct {
        int32_t (*set)(void*, int32_t, int32_t*);
        int32_t value;
        int32_t result;
    } cases[] = {{ZdrSetRamp, 65535, 65535},     {ZdrSetRamp, 65536, -1},    {ZdrSetRamp, -1, -1},
                 {ZdrSetMaxSpeed, -2000, -2000}, {ZdrSetMaxSpeed, 2001, -1}, {ZdrSetManualControl, 2, -1}};
    for (const auto& entry : cases) {
        m_flag = 0;
        EXPECT_EQ(entry.set(m_focus, entry.value, &m_flag), entry.result) << entry.value;
        EXPECT_EQ(m_flag, entry.result == -1 ? 1 : 0) << entry.value;
    }
    EXPECT_EQ(ZdrGetRamp(m_focus, &m_flag), 65535);
    EXPECT_EQ(ZdrGetMaxSpeed(m_focus, &m_flag), -2000);
    EXPECT_DOUBLE_EQ(ZdrMicronsFromControl(m_focus, 25, &m_flag), 2.5);
    EXPECT_EQ(ZdrControlFromMicrons(m_focus, -2.55, &m_flag), -25);
    EXPECT_DOUBLE_EQ(ZdrSpeedFromCounts(m_focus, 3, &m_flag), 1.5);
    EXPECT_EQ(ZdrCountsFromSpeed(m_focus, 1.9, &m_flag), 3);
    int32_t maximum = 0;
    EXPECT_EQ(ZdrGetMaximumAdmissableSpeed(m_focus, &maximum, &m_flag), 1);
    EXPECT_EQ(maximum, 2000);

    char text[64] = {};
    EXPECT_STREQ(ZdrGetDescription(m_focus, text, sizeof text, &m_flag), "Motor focus");
    EXPECT_STREQ(ZdrGetUnits(m_focus, text, sizeof text, &m_flag), "Micron");
    EXPECT_STREQ(ZdrGetAllUnits(m_focus, text, sizeof text, &m_flag), "Steps Micron");
    EXPECT_STREQ(ZdrGetVersion(m_focus, text, sizeof text, &m_flag), "00");
    EXPECT_EQ(ZdrSelectUnits(m_focus, "Micro", &m_flag), 0);
    EXPECT_EQ(LastErrorNumber(), 17);
    EXPECT_EQ(ZdrSelectUnits(m_focus, "Steps", &m_flag), 1);
    EXPECT_STREQ(ZdrGetUnits(m_focus, text, sizeof text, &m_flag), "Steps");
    EXPECT_EQ(ZdrGetPos(m_focus, 2, &m_flag), 10000);
}

TEST_F(FocusDriveTest, NoSpeedOfOneCountGivesNoCounts) {
    Configure(WithData("SpeedOfOneCount=0.5", "SpeedOfOneCount=0"));
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(ZdrCountsFromSpeed(m_focus, 100.0, &m_flag), 0);
}

TEST_F(FocusDriveTest, BadDataFailsTheOpen) {
    const struct {
        const char* what;
        StandFiles files;
        int32_t error;
        std::string text;
    } cases[] = {
        {"equal control values", WithData("Pos2=100000 10000", "Pos2=0 10000"), 29, ""},
        {"equal micrometre values", WithData("Pos2=100000 10000", "Pos2=100000 0"), 29, ""},
        {"a missing calibration word", WithData("Pos2=100000 10000", "Pos2=100000"), 13, "Pos2 Index2"},
        {"a missing range", WithData("MaxPhyData=100000\r\n", ""), 13, "MaxPhyData"},
        {"a table the utilities refuse", WithData("TableLength=2", "TableLength=-1"), 13, "TableLength"},
        {"a unit that is no column", WithData("Units=Micron", "Units=Inch"), 13, "ColumnName"},
    };
    for (const auto& entry : cases) {
        Configure(entry.files);
        int32_t flag = 0;
        EXPECT_EQ(ZdrOpn("Focus", 0, &flag), nullptr) << entry.what;
        EXPECT_EQ(flag, 1) << entry.what;
        StandErrorRecord record{};
        PelmoraGetLastError(&record);
        EXPECT_EQ(record.componentId, 2) << entry.what;
        EXPECT_EQ(record.errorNumber, entry.error) << entry.what;
        EXPECT_NE(std::string(record.text).find(entry.text), std::string::npos)
            << entry.what << ": " << record.text;
    }
}

} // namespace
