#include "drivers/scanhead/Hadrel2MotorsIdle.h"

#include "devices/framework/testing/DeviceTestSupport.h"
#include "drivers/scanhead/testing/ManualHadrel2Clock.h"
#include "drivers/scanhead/testing/SimulatedHadrel2Head.h"

#include <algorithm>

namespace {

class Hadrel2MotorsIdleTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        channel.Attach(&transport);
    }

    CSimulatedHadrel2Head head;
    CSimulatedHadrel2Transport transport{head};
    CDevice owner;
    CHadrel2CommandChannel channel{owner};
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
