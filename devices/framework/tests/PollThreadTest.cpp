/*
 * Polls test devices through a poll thread and checks when, in which order and how often they are
 * called. Time comes from a manual clock that the tests move forward, so the expected times are
 * exact although the loop runs on a thread of its own. Devices record or count their polls, and
 * the tests read these results from outside the loop. Starting, pausing, stopping and removing are
 * covered, as are failing polls and a removal during a poll. The last test forks a child that uses
 * up its file descriptors, so the shortage does not reach the other tests.
 */
#include "devices/framework/PollThread.h"
#include "devices/framework/Hardware.h"
#include "devices/framework/testing/DeviceTestSupport.h"
#include "devices/framework/testing/ManualPollClock.h"
#include "foundation/LMessageManager.h"
#include "platform/Folders.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;

namespace {

struct PollRecord {
    int32_t context;
    std::chrono::milliseconds at;
    bool operator==(const PollRecord&) const = default;
};

// Poll runs on the loop's thread while the test reads the results, so the list of polls is guarded
// by a lock. The clock is held by reference and must outlive the device.
class RecordingDevice : public CPollableDevice {
public:
    explicit RecordingDevice(ManualPollClock& clock) : m_clock(clock) {}
    void Poll(int32_t context) override {
        std::lock_guard guard(m_lock);
        // Recorded before the throw or the removal, so the poll that fails or unregisters itself
        // still counts.
        m_polls.push_back({context, m_clock.Now()});
        if (context == m_throwingContext)
            throw std::runtime_error("device gone");
        if (context == m_leavingContext)
            m_poller->RemoveDevice(this, context);
    }
    // Returns a copy made under the lock, so the caller can go through it while polling continues.
    std::vector<PollRecord> Polls() {
        std::lock_guard guard(m_lock);
        return m_polls;
    }
    std::vector<std::chrono::milliseconds> TimesOf(int32_t context) {
        std::vector<std::chrono::milliseconds> times;
        // Works on the copy from Polls and takes no lock itself; the mutex is not recursive, so
        // locking it around this call would hang.
        for (const PollRecord& poll : Polls())
            if (poll.context == context)
                times.push_back(poll.at);
        return times;
    }
    // The value -1 matches no context used in the tests, so a device neither throws nor leaves
    // unless a test sets one.
    int32_t m_throwingContext = -1;
    int32_t m_leavingContext = -1;
    CPollThread* m_poller = nullptr;

private:
    ManualPollClock& m_clock;
    std::mutex m_lock;
    std::vector<PollRecord> m_polls;
};

class PollThreadTest : public DeviceTest {
protected:
    // Members are destroyed in reverse order, so the poller goes first, while the device and the
    // clock it uses still exist.
    std::shared_ptr<ManualPollClock> clock = std::make_shared<ManualPollClock>();
    RecordingDevice device{*clock};
    CPollThread poller{clock};

    std::vector<int32_t> Periods() const {
        std::vector<int32_t> periods;
        for (const PollDeviceProps& props : poller.GetRegistrations())
            periods.push_back(props.period);
        return periods;
    }
    // Every time from the first poll up to the end, one period apart.
    static std::vector<std::chrono::milliseconds> Every(std::chrono::milliseconds period,
                                                        std::chrono::milliseconds end) {
        std::vector<std::chrono::milliseconds> times;
        // The first poll comes one period after the start delay, not at its end. With a first poll
        // at 5500 ms, a period of 500 ms up to 6000 ms gives 5500 and 6000.
        for (auto at = CPollThread::kStartDelay + period; at <= end; at += period)
            times.push_back(at);
        return times;
    }
};

TEST_F(PollThreadTest, RegistrationsStandSortedByPeriodAndPeriodZeroIsIgnoredSilently) {
    CLMessageManager::GetInstance()->GetList(L"general")->SetKeepLimit(-1);
    RecordingDevice other{*clock};
    poller.AddDevice(&device, 1, 1000);
    poller.AddDevice(&device, 2, 500);
    poller.AddDevice(&other, 3, 500);
    const size_t messages = GeneralMessageCount();
    poller.AddDevice(&device, 4, 0);
    EXPECT_EQ(GeneralMessageCount(), messages);
    const std::vector<PollDeviceProps> list = poller.GetRegistrations();
    ASSERT_EQ(list.size(), 3u);
    // Contexts 2 and 3 share the period 500 and keep the order in which they were added.
    EXPECT_EQ(list[0].context, 2);
    EXPECT_EQ(list[1].context, 3);
    EXPECT_EQ(list[2].context, 1);
    EXPECT_EQ(Periods(), (std::vector<int32_t>{500, 500, 1000}));

    // Removing one of a device's contexts leaves the other; an unknown one changes and reports nothing.
    poller.RemoveDevice(&device, 2);
    EXPECT_EQ(GeneralMessageCount(), messages + 1);
    poller.RemoveDevice(&device, 2);
    // The other device is registered under context 3, so this matches nothing; device and context
    // must both agree.
    poller.RemoveDevice(&other, 1);
    EXPECT_EQ(GeneralMessageCount(), messages + 1);
    EXPECT_EQ(Periods(), (std::vector<int32_t>{500, 1000}));
}

TEST_F(PollThreadTest, PauseBeforeStartThenResumeDoesNothingUntilStarted) {
    poller.Pause();
    EXPECT_EQ(poller.GetState(), CPollThread::Paused);
    // Resuming does not start the loop, so the state stays paused until StartPollThread, which
    // also ends the pause.
    poller.Resume();
    EXPECT_EQ(poller.GetState(), CPollThread::Paused);
    poller.AddDevice(&device, 7, 500);
    poller.StartPollThread();
    EXPECT_EQ(poller.GetState(), CPollThread::Running);
    clock->RunUntil(6000ms);
    EXPECT_EQ(device.TimesOf(7), Every(500ms, 6000ms));
}

TEST_F(PollThreadTest, EachRegistrationIsPolledAtItsOwnPeriod) {
    // Multiples of 100 ms keep the common schedule; 250 ms beside 1000 ms is polled at its period too.
    struct Case {
        int32_t shorter;
        int32_t longer;
    };
    for (const Case& periods : {Case{500, 1000}, Case{250, 1000}}) {
        // Each case has its own clock, device and poller, so it starts from time zero with an
        // empty list.
        auto caseClock = std::make_shared<ManualPollClock>();
        RecordingDevice polled{*caseClock};
        CPollThread casePoller{caseClock};
        // The longer period is added first, so the polling order checked below comes from sorting
        // and not from the order of adding.
        casePoller.AddDevice(&polled, 1, periods.longer);
        casePoller.AddDevice(&polled, 2, periods.shorter);
        casePoller.StartPollThread();
        caseClock->RunUntil(8000ms);
        EXPECT_EQ(polled.TimesOf(2), Every(std::chrono::milliseconds(periods.shorter), 8000ms));
        EXPECT_EQ(polled.TimesOf(1), Every(std::chrono::milliseconds(periods.longer), 8000ms));
        // At a common time the shorter period, first in the list, is polled first.
        const std::vector<PollRecord> polls = polled.Polls();
        const auto atSix = std::find(polls.begin(), polls.end(), PollRecord{1, 6000ms});
        // The search is for the long period's first poll, at 6000 ms, which is also a multiple of
        // the short one. An entry must stand before it for the step back to be valid.
        ASSERT_NE(atSix, polls.begin());
        EXPECT_EQ(*std::prev(atSix), (PollRecord{2, 6000ms}));
        casePoller.Stop();
    }
}

TEST_F(PollThreadTest, AThrowingPollIsReportedOnceAndDropped) {
    CLMessageTable::Set(E_HW_POLL_ERROR, L"Poll failed");
    CLMessageTable::Set(E_HW_POLL_UNREGISTER, L"Poll removed");
    const std::filesystem::path log = Root() / "general.log";
    ASSERT_TRUE(CLMessageManager::GetInstance()->OpenLog(L"general", CString(log.c_str()), 0));
    device.m_throwingContext = 5;
    poller.AddDevice(&device, 5, 500);
    poller.AddDevice(&device, 6, 1000);
    poller.StartPollThread();
    clock->RunUntil(8000ms);
    // Context 5 throws on its first poll at 5500 ms and is dropped, while context 6 of the same
    // device goes on.
    EXPECT_EQ(device.TimesOf(5), (std::vector<std::chrono::milliseconds>{5500ms}));
    EXPECT_EQ(device.TimesOf(6), Every(1000ms, 8000ms));
    EXPECT_EQ(Periods(), (std::vector<int32_t>{1000}));
    poller.Stop();
    // The log is closed before it is read, so that its text is complete.
    CLMessageManager::GetInstance()->CloseLog(L"general");
    std::ifstream file(log, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t failed = text.find("Poll failed 5");
    ASSERT_NE(failed, std::string::npos) << text;
    // Searching again from just behind the first match shows that the failure was reported once.
    EXPECT_EQ(text.find("Poll failed", failed + 1), std::string::npos);
    EXPECT_NE(text.find("Poll removed 5"), std::string::npos);
}

// A clock that fails on the loop's first wait, outside any poll.
class FailingPollClock : public CPollClock {
public:
    Milliseconds Now() override { return Milliseconds(0); }
    void WaitUntil(std::unique_lock<std::mutex>&, std::condition_variable&, Milliseconds) override {
        throw std::runtime_error("clock gone");
    }
};

TEST_F(PollThreadTest, AnErrorOutsideAPollEndsTheLoopStopped) {
    CPollThread failing{std::make_shared<FailingPollClock>()};
    // The registration gives the loop something to wait for, so it reaches the clock that throws.
    failing.AddDevice(&device, 1, 500);
    failing.StartPollThread();
    // The loop ends on its own; the error is reported, not passed out of the thread.
    while (failing.GetState() != CPollThread::Stopped)
        std::this_thread::yield();
    EXPECT_TRUE(device.Polls().empty());
    // The loop's end does not remove registrations, unlike a poll that throws.
    EXPECT_EQ(failing.GetRegistrations().size(), 1u);
}

TEST_F(PollThreadTest, StopWithRegistrationsEndsTheLoopAndKeepsTheList) {
    poller.AddDevice(&device, 1, 500);
    poller.StartPollThread();
    clock->RunUntil(6000ms);
    poller.Stop();
    EXPECT_EQ(poller.GetState(), CPollThread::Stopped);
    EXPECT_EQ(Periods(), (std::vector<int32_t>{500}));
    const size_t polls = device.Polls().size();
    // Moves the time past several periods after the stop; the count must stay the same.
    clock->AdvanceTo(9000ms);
    EXPECT_EQ(device.Polls().size(), polls);

    // A new start polls again, from its own start delay.
    poller.StartPollThread();
    // The new start delay counts from 9000 ms, so this end leaves room for exactly one poll.
    clock->RunUntil(9000ms + CPollThread::kStartDelay + 500ms);
    EXPECT_EQ(device.Polls().size(), polls + 1);
}

TEST_F(PollThreadTest, APausedLoopPollsNothingUntilResumed) {
    poller.AddDevice(&device, 1, 500);
    poller.StartPollThread();
    clock->RunUntil(6000ms);
    poller.Pause();
    EXPECT_EQ(poller.GetState(), CPollThread::Paused);
    // The times 6500, 7000, 7500 and 8000 pass during the pause. After resuming, one poll at 8000
    // ms stands for all of them.
    clock->AdvanceTo(8000ms);
    const size_t polls = device.Polls().size();
    poller.Resume();
    EXPECT_EQ(poller.GetState(), CPollThread::Running);
    clock->RunUntil(8000ms);
    // The missed times are skipped, not polled in a burst.
    EXPECT_EQ(device.Polls().size(), polls + 1);
    EXPECT_EQ(device.Polls().back().at, 8000ms);
    poller.Stop();
}

TEST_F(PollThreadTest, APollMayUnregisterItsOwnDevice) {
    device.m_leavingContext = 2;
    device.m_poller = &poller;
    poller.AddDevice(&device, 1, 500);
    // Both contexts fall due at 5500 ms. Context 2 removes itself from inside its poll, on the
    // loop's own thread, and context 1 must continue undisturbed.
    poller.AddDevice(&device, 2, 500);
    poller.StartPollThread();
    clock->RunUntil(6000ms);
    EXPECT_EQ(device.TimesOf(2), (std::vector<std::chrono::milliseconds>{5500ms}));
    EXPECT_EQ(device.TimesOf(1), Every(500ms, 6000ms));
    poller.Stop();
}

// A poll that holds until the test lets it go.
class BlockingDevice : public CPollableDevice {
public:
    void Poll(int32_t /*context*/) override {
        ++m_polls;
        // A promise can be set once and its future taken once, so this device supports a single
        // poll; a second one would throw here.
        m_entered.set_value();
        m_release.get_future().wait();
    }
    std::atomic<int> m_polls{0};
    std::promise<void> m_entered;
    std::promise<void> m_release;
};

TEST_F(PollThreadTest, RemovalWaitsBoundedForItsRunningPoll) {
    BlockingDevice blocking;
    poller.AddDevice(&blocking, 1, 500);
    poller.StartPollThread();
    // The first step passes the start delay, the second reaches the first poll.
    clock->AdvanceTo(clock->NextDeadline());
    clock->AdvanceTo(clock->NextDeadline());
    // Waits until the loop is really inside Poll, since only then does the removal have a running
    // poll to wait for.
    blocking.m_entered.get_future().wait();

    std::atomic<bool> removed{false};
    std::thread remover([&] {
        poller.RemoveDevice(&blocking, 1);
        removed = true;
    });
    // The removal waits for the running poll, at most its bound.
    const auto bound = clock->NextDeadline();
    EXPECT_EQ(bound, clock->Now() + CPollThread::kRemoveWait);
    EXPECT_FALSE(removed);
    // Time reaches the bound while the poll is still held, so the removal gives up waiting and the
    // join below can return.
    clock->AdvanceTo(bound);
    remover.join();
    EXPECT_TRUE(poller.GetRegistrations().empty());
    // The loop's thread is still inside Poll, so it is released before the stop. The stop must
    // come before the local device goes out of scope.
    blocking.m_release.set_value();
    poller.Stop();
    EXPECT_EQ(blocking.m_polls, 1);
}

TEST_F(PollThreadTest, TheProgramsPollerIsDeletedWithTheHardware) {
    RegisterPollableDevice(&device, 3, 100);
    // A period of 0 is ignored here too, so one registration remains.
    RegisterPollableDevice(&device, 4, 0);
    EXPECT_EQ(GetPollThread()->GetRegistrations().size(), 1u);
    GetPollThread()->StartPollThread();
    UnregisterPollableDevice(&device, 3);
    EXPECT_TRUE(GetPollThread()->GetRegistrations().empty());
    DeleteHardwareObjects();
}

TEST_F(PollThreadTest, TheLastRemovalEndsTheLoop) {
    poller.AddDevice(&device, 1, 500);
    poller.StartPollThread();
    clock->RunUntil(6000ms);
    poller.RemoveDevice(&device, 1);
    // The loop has nothing left to poll after the removal; stopping it then is still allowed and
    // leaves the state stopped.
    poller.Stop();
    EXPECT_EQ(poller.GetState(), CPollThread::Stopped);
    EXPECT_EQ(device.TimesOf(1), Every(500ms, 6000ms));
}

} // namespace

namespace {

// A device of a type that nothing in the process has called before the shortage.
class ShortageDevice : public CPollableDevice {
public:
    void Poll(int32_t) override { ++m_polls; }
    std::atomic<int> m_polls{0};
};

// The limit is in real time, because the poll happens on another thread even though the manual
// clock has already been moved.
bool PolledWithin(const ShortageDevice& device, int polls, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (device.m_polls.load() < polls)
        if (std::chrono::steady_clock::now() > end)
            return false;
        else
            std::this_thread::yield();
    return true;
}

// In a child: a device is polled while the process has no descriptor left, and again once they are
// free. The child's status: 0 when both polls came, 2 or 3 when one did not.
int PollThroughADescriptorShortage() {
    auto clock = std::make_shared<ManualPollClock>();
    CPollThread poller{clock};
    ShortageDevice device;
    poller.AddDevice(&device, 1, 100);
    poller.StartPollThread();
    // Stops at the end of the start delay, so the loop is running but the first poll, 100 ms
    // later, is still to come.
    clock->RunUntil(CPollThread::kStartDelay);
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    // Lowers the soft limit and keeps the hard one, so fewer descriptors are needed to reach the
    // shortage.
    limit.rlim_cur = 81;
    setrlimit(RLIMIT_NOFILE, &limit);
    std::vector<int> taken;
    // Opens descriptors until the call fails, which leaves none free when the first poll falls
    // due.
    for (int descriptor; (descriptor = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        taken.push_back(descriptor);
    clock->AdvanceTo(CPollThread::kStartDelay + 100ms);
    const bool polledInShortage = PolledWithin(device, 1, 30s);
    for (const int descriptor : taken)
        close(descriptor);
    clock->AdvanceTo(CPollThread::kStartDelay + 200ms);
    const bool polledAfter = PolledWithin(device, 2, 30s);
    poller.Stop();
    return !polledInShortage ? 2 : !polledAfter ? 3 : 0;
}

} // namespace

TEST_F(PollThreadTest, ADeviceIsPolledWhileTheProcessHasNoDescriptorLeftAndAfterwards) {
    // The child's reports go to a file opened before the shortage.
    const std::filesystem::path reports = platform::TempPath() / "shortage-child.txt";
    // The child has its own copy of the descriptor limit and table, so the parent's stay as they
    // are.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int output = open(reports.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        // Sends the child's error output to the file, from which the parent adds it to the failure
        // message.
        dup2(output, STDERR_FILENO);
        // Ends the child at once with the result as its status, without running exit handlers or
        // returning into the test runner.
        _exit(PollThroughADescriptorShortage());
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    std::ifstream text(reports);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "status " << status << ": " << std::string(std::istreambuf_iterator<char>(text), {});
}
