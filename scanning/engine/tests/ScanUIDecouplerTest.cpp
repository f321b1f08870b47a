#include "scanning/engine/ScanUIDecoupler.h"

#include "imagemodel/NDGenericCoordinate.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "scanning/testing/BusTest.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// A clock that stands still until the test moves it; a throttled wait holds until the test releases
// it and then moves the clock by the time waited.
class CManualClock : public CThrottleClock {
public:
    double GetSeconds() override {
        std::lock_guard lock(m_lock);
        ++m_reads;
        m_changed.notify_all();
        return m_now;
    }
    // Not counted as a read of the publisher.
    double Now() {
        std::lock_guard lock(m_lock);
        return m_now;
    }
    // The publisher reads the clock when it takes a notice and when it has published one.
    bool WaitForReads(LONG reads) {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_reads >= reads; });
    }
    void WaitFor(std::unique_lock<std::mutex>& publisherLock, std::condition_variable& /*changed*/,
                 std::chrono::milliseconds time, const std::function<bool()>& /*woken*/) override {
        publisherLock.unlock();
        {
            std::unique_lock lock(m_lock);
            m_waits.push_back(LONG(time.count()));
            m_waiting = true;
            m_changed.notify_all();
            // A wait the test does not expect ends on its own, so that the test fails instead of hanging.
            m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return !m_waiting; });
            m_waiting = false;
            m_now += double(time.count()) / 1000.0;
        }
        publisherLock.lock();
    }
    void Advance(double seconds) {
        std::lock_guard lock(m_lock);
        m_now += seconds;
    }
    bool WaitUntilWaiting() {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_waiting; });
    }
    void Release() {
        std::lock_guard lock(m_lock);
        m_waiting = false;
        m_changed.notify_all();
    }
    std::vector<LONG> Waits() {
        std::lock_guard lock(m_lock);
        return m_waits;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    double m_now = 10.0;
    bool m_waiting = false;
    LONG m_reads = 0;
    std::vector<LONG> m_waits;
};

using ScanUIDecouplerTest = ScanningBusTest;

TEST_F(ScanUIDecouplerTest, UpdatesComeAtMostEveryFiftyMillisecondsAndANewerOneReplacesAWaitingOne) {
    auto clock = std::make_shared<CManualClock>();
    CMessageLog log;
    log.Record<TM_SCN_Update>([&](TM_SCN_Update& update) {
        char entry[64];
        std::snprintf(entry, sizeof entry, "%d@%.3f", int(update.GetFrame()), clock->Now());
        return std::string(entry);
    });
    const auto post = [&](CScanUIDecoupler& decoupler, LONG frame) {
        decoupler.PostUpdate(nullptr, std::make_unique<CNDGenericRange>(), TM_SCN_Update::kLines, nullptr,
                             frame);
    };
    CScanUIDecoupler decoupler(clock);
    // Long after the thread began: at once.
    clock->Advance(1.0);
    post(decoupler, 0);
    ASSERT_TRUE(log.WaitFor([](const std::string& entry) { return entry == "0@11.000"; }));

    // Three within a few milliseconds: the first waits out the interval, the second is replaced.
    post(decoupler, 1);
    ASSERT_TRUE(clock->WaitUntilWaiting());
    post(decoupler, 2);
    post(decoupler, 3);
    clock->Release();
    ASSERT_TRUE(clock->WaitUntilWaiting());
    clock->Release();
    ASSERT_TRUE(log.WaitFor([](const std::string& entry) { return entry == "3@11.102"; }));
    EXPECT_EQ(clock->Waits(), (std::vector<LONG>{51, 51}));

    // 200 ms after the last publication: without waiting. Reads: one at the start of each of the two
    // publishers, then two per notice.
    ASSERT_TRUE(clock->WaitForReads(8));
    clock->Advance(0.2);
    post(decoupler, 4);
    ASSERT_TRUE(log.WaitFor([](const std::string& entry) { return entry == "4@11.302"; }));
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"0@11.000", "1@11.051", "3@11.102", "4@11.302"}));
    EXPECT_EQ(clock->Waits().size(), 2u);
}

} // namespace
