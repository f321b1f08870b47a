#include "drivers/scanhead/Hadrel2MotorsIdle.h"

#include "drivers/scanhead/testing/ManualHadrel2Clock.h"
#include "drivers/scanhead/tests/Hadrel2HeadTest.h"

#include <algorithm>

namespace {

class Hadrel2MotorsIdleTest : public Hadrel2HeadTest {
protected:
    CManualHadrel2Clock clock;
};

TEST_F(Hadrel2MotorsIdleTest, PollsEveryHundredMillisecondsUntilTheMotorsRest) {
    int busy = 3;
    head.AnswerPrefix("mbusy", [&](const std::string&) { return std::to_string(busy-- > 0 ? 1 : 0) + "\r"; });
    hadrel2::WaitMotorsIdle(channel, clock);
    EXPECT_EQ(head.Lines().size(), 4u);
    EXPECT_EQ(clock.Sleeps(), std::vector<IHadrel2Clock::Clock::duration>(3, hadrel2::kMotorPollInterval));
}

TEST_F(Hadrel2MotorsIdleTest, MotorsStillBusyAfterAMinuteFailWithTheTimeOut) {
    head.Answer("mbusy", "2\r");
    const auto error = ErrorOf([&] { hadrel2::WaitMotorsIdle(channel, clock); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_TIMEOUT);
    EXPECT_EQ(clock.Sleeps().size(), 600u);
}

} // namespace
