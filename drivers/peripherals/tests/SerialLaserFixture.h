#pragma once
// What the laser driver tests share: the serial port on a scripted pseudo-terminal, a clock that counts
// the drivers' pauses, the program's poller on a clock of the test, the lasers' state messages as
// received, and the message boxes shown.

#include "devices/framework/PollThread.h"
#include "devices/framework/testing/ManualPollClock.h"
#include "drivers/peripherals/tests/SerialStageFixture.h"
#include "foundation/LSubscriber.h"
#include "platform/testing/MessageBoxRecorder.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace peripherals::testing {

// The ready flags of the laser state messages, in the order they came.
class LaserStateRecorder : public CLSubscriber {
public:
    LaserStateRecorder();
    ~LaserStateRecorder() override;
    void OnMessage(CLSubscriptive* message) override;
    std::vector<bool> Received() const;
    void Clear();

private:
    mutable std::mutex m_lock;
    std::vector<bool> m_received;
};

class SerialLaserTest : public SerialStageTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A laser on the port, pausing on the counting clock.
    template <class T> T* AddLaser() {
        T* laser = Add<T>();
        laser->SetPort(port);
        laser->SetClock(clock);
        return laser;
    }
    // A command line of the laser, answered with the reply line; silent without a reply.
    void ExpectLine(const std::string& command, const std::string& reply = {});
    // What the laser has sent since the mark.
    std::string ReceivedSince(size_t mark) const { return peer.Received().substr(mark); }
    // The periods the device is registered with under context 1.
    static std::vector<int32_t> PollPeriods(const CPollableDevice* device);
    // The texts of the boxes shown so far.
    std::vector<std::wstring> BoxTexts() const;
    // The last message of the general list.
    static const CLMessageBase* LastGeneralMessage();

    std::string lineEnd = "\n";
    std::shared_ptr<ManualPollClock> pollClock = std::make_shared<ManualPollClock>();
    platform::testing::MessageBoxRecorder boxes;
    std::unique_ptr<LaserStateRecorder> states;
};

} // namespace peripherals::testing
