#pragma once
// What the serial stage controller tests share: the port "COM3" on a pseudo-terminal and a clock
// that records the pauses of the drivers' polls instead of sleeping them, its time advancing by them.

#include "drivers/peripherals/StageClock.h"
#include "drivers/transport/tests/SerialTestSupport.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

namespace peripherals::testing {

class CountingClock : public CStageClock {
public:
    void Pause(std::chrono::milliseconds duration) override;
    TimePoint Now() const override;
    std::vector<long> Pauses() const;
    size_t Count(long milliseconds) const;
    void Clear();

private:
    mutable std::mutex m_lock;
    std::vector<long> m_pauses;
    TimePoint m_now{};
};

class SerialStageTest : public SerialTest {
protected:
    void SetUp() override;

    // A driver on the port with the counting clock.
    template <class T> T* AddStage() {
        T* stage = Add<T>();
        stage->SetPort(port);
        stage->SetClock(clock);
        return stage;
    }

    std::shared_ptr<CountingClock> clock = std::make_shared<CountingClock>();
};

} // namespace peripherals::testing
