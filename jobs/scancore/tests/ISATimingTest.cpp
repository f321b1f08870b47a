#include "jobs/scancore/ISATiming.h"

#include "imagemodel/NDGenericCoordinate.h"
#include "platform/testing/HermeticTest.h"
#include "scanning/core/SeriesTimingFace.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

SYSTEMTIME Duration(double seconds) {
    SYSTEMTIME time{};
    CLTime(seconds).ToSystemTime(time);
    return time;
}

// An engine whose stop is already asked for, or not: a wait returns at once either way, and the waits
// asked for are kept.
class CRecordingEngine : public CSeriesTimingFace {
public:
    bool WaitForStop(double seconds) override {
        waits.push_back(seconds);
        return stopped;
    }
    void CountTimingProblem() override { ++late; }

    bool stopped = true;
    std::vector<double> waits;
    int late = 0;
};

class ISATimingTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        CSeriesTimingFace::Register(&engine);
    }
    void TearDown() override {
        CSeriesTimingFace::Register(nullptr);
        time->Release();
        HermeticTest::TearDown();
    }
    // A period action over the shared time base, due that many seconds from now.
    CISATPeriode Period(double seconds, double dueIn) {
        time->SetTime(CLTime(CSysTimeRefCount::Now().GetSeconds() + dueIn));
        CISATPeriode period;
        period.SetTimePeriod(Duration(seconds), SYSTEMTIME{}, time);
        return period;
    }

    CRecordingEngine engine;
    CSysTimeRefCount* time = new CSysTimeRefCount;
    CNDGenericCoordinate second{0, 0, 0, 1};
};

TEST_F(ISATimingTest, ASynchronisationStartsTheClockOnePeriodAhead) {
    CISATimeSync sync;
    sync.SetTimeSync(Duration(10), time);
    const double before = CSysTimeRefCount::Now().GetSeconds();
    EXPECT_TRUE(sync.Execute(&second));
    EXPECT_GE(time->GetTime().GetSeconds(), before + 10);
    EXPECT_LE(time->GetTime().GetSeconds(), CSysTimeRefCount::Now().GetSeconds() + 10);
}

TEST_F(ISATimingTest, TheFirstPositionOfTheSeriesNeitherWaitsNorMovesTheClock) {
    CISATPeriode period = Period(10, 5);
    const double due = time->GetTime().GetSeconds();
    CNDGenericCoordinate first{0, 0, 0, 0};
    EXPECT_FALSE(period.Execute(&first));
    EXPECT_TRUE(engine.waits.empty());
    EXPECT_EQ(time->GetTime().GetSeconds(), due);
}

TEST_F(ISATimingTest, ALateTimePointCountsOnceWaitsNotAndKeepsTheSchedule) {
    // Due 2 s ago: more than a tenth of the 10 s period.
    CISATPeriode period = Period(10, -2);
    const double due = time->GetTime().GetSeconds();
    EXPECT_TRUE(period.Execute(&second));
    EXPECT_EQ(engine.late, 1);
    EXPECT_TRUE(engine.waits.empty());
    EXPECT_DOUBLE_EQ(time->GetTime().GetSeconds(), due + 10);

    // Within the margin it is on time: nothing is counted.
    CISATPeriode onTime = Period(10, -0.5);
    EXPECT_TRUE(onTime.Execute(&second));
    EXPECT_EQ(engine.late, 1);
}

TEST_F(ISATimingTest, AStopEndsTheWaitAndTheClockStillMovesOn) {
    CISATPeriode period = Period(10, 3600);
    const double due = time->GetTime().GetSeconds();
    EXPECT_TRUE(period.Execute(&second));
    // The engine is asked for one slice of the wait, which the stop ends.
    ASSERT_EQ(engine.waits.size(), 1u);
    EXPECT_DOUBLE_EQ(engine.waits[0], 0.1);
    EXPECT_EQ(engine.late, 0);
    EXPECT_DOUBLE_EQ(time->GetTime().GetSeconds(), due + 10);
}

TEST_F(ISATimingTest, CopiesShareTheTimeBaseAndKeepItAlive) {
    auto sync = std::make_unique<CISATimeSync>();
    sync->SetTimeSync(Duration(1), time);
    const std::unique_ptr<CNDInterScanActionBase> copy = sync->Clone();
    EXPECT_EQ(time->GetRefCount(), 3u);
    sync.reset();
    EXPECT_EQ(time->GetRefCount(), 2u);
    EXPECT_EQ(dynamic_cast<CISATimeSync&>(*copy).GetTimeBase(), time);
}

} // namespace
