/*
 * Drives thread objects, section locks and a per-client lock counter through their life cycles.
 * The thread cases share a helper that blocks in Run until its Finish raises a flag, so the test
 * decides when a thread is running and when it ends. The lock cases probe a section from a second
 * thread. The counter cases rely on return values alone.
 */
#include "store/base/Thread.h"
#include "store/base/MultiClientLogCounter.h"
#include "store/base/ThreadLock.h"

#include "platform/ThreadName.h"
#include "platform/testing/HermeticTest.h"

#include <future>

namespace KetraVessamo {
namespace {

using namespace std::chrono_literals;

class ThreadTest : public platform::testing::HermeticTest {};

// Runs until it is told to end, then reports the name it ran under.
class WaitingThread : public CThread {
public:
    explicit WaitingThread(bool deleteOnEnd, std::promise<std::string>* destroyed = nullptr)
        : CThread(deleteOnEnd), m_destroyed(destroyed) {}
    // The thread is ended and joined in this body because Run uses the lock, the condition
    // variable and the name. Those members are destroyed as soon as the body returns, before the
    // base class gets its turn.
    ~WaitingThread() override {
        Finish();
        Join();
        // The name leaves through the promise because nobody can ask a deleted object for it.
        if (m_destroyed)
            m_destroyed->set_value(m_name);
    }

    void Finish() {
        // The flag changes under the lock, so the change cannot fall between the waiter's check of
        // the flag and its going to sleep, where the notification would be lost.
        std::lock_guard guard(m_lock);
        m_finish = true;
        m_wake.notify_all();
    }
    std::string Name() const {
        std::lock_guard guard(m_lock);
        return m_name;
    }

protected:
    DWORD Run() override {
        std::unique_lock guard(m_lock);
        m_name = platform::GetThreadName();
        // The predicate is checked before sleeping, so a Finish that came before the thread
        // started counts too.
        m_wake.wait(guard, [this] { return m_finish; });
        // Clearing the flag makes the next run of the same object wait again instead of returning
        // at once.
        m_finish = false;
        return 7;
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_finish = false;
    std::string m_name;
    std::promise<std::string>* m_destroyed;
};

TEST_F(ThreadTest, SelfDeletingThreadDeletesItsObjectWhenRunReturns) {
    std::promise<std::string> destroyed;
    std::future<std::string> name = destroyed.get_future();
    // Once createThread has succeeded the object may already be gone, so nothing touches this
    // pointer afterwards. Finish therefore comes before the start, and the result is read from the
    // future.
    auto* thread = new WaitingThread(true, &destroyed);
    thread->Finish(); // Run returns at once
    ASSERT_TRUE(thread->createThread("SelfDeleting"));
    ASSERT_EQ(name.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(name.get(), "SelfDeleting");
}

TEST_F(ThreadTest, KeptThreadIsJoinedAndCanRunAgain) {
    WaitingThread thread(false);
    ASSERT_TRUE(thread.createThread("Kept"));
    EXPECT_FALSE(thread.createThread("Twice")); // still running
    EXPECT_FALSE(thread.WaitForEnd(0ms));
    EXPECT_TRUE(thread.IsRunning());

    thread.Finish();
    EXPECT_TRUE(thread.Join());
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.GetExitCode(), 7u);
    EXPECT_EQ(thread.Name(), "Kept");

    // The same object may start again here because the join above has ended the first run. The new
    // run also replaces the thread name.
    ASSERT_TRUE(thread.createThread("Again"));
    thread.Finish();
    EXPECT_TRUE(thread.WaitForEnd(60s));
    EXPECT_EQ(thread.Name(), "Again");
}

TEST_F(ThreadTest, ObjectOfARunningKeptThreadWakesAndJoinsIt) {
    auto thread = std::make_unique<WaitingThread>(false);
    ASSERT_TRUE(thread->createThread());
    thread.reset(); // ends through the derived destructor, never by force
    SUCCEED();
}

TEST_F(ThreadTest, LockHoldsTheSectionUntilUnlockedAndCopiesHoldItToo) {
    CriticalSection section;
    // The probe uses a thread of its own, since the question is whether others are kept out. A
    // successful try is undone at once, so probing leaves the section as it was.
    auto freeForOthers = [&section] {
        return std::async(std::launch::async,
                          [&section] {
                              const bool got = section.try_lock();
                              if (got)
                                  section.unlock();
                              return got;
                          })
            .get();
    };
    CThreadLock lock(section);
    EXPECT_FALSE(freeForOthers());
    {
        const CThreadLock copy(lock);
        // The copy holds the section in its own right, so unlocking the original does not free it
        // before the copy leaves its scope.
        lock.Unlock();
        EXPECT_FALSE(freeForOthers());
    }
    EXPECT_TRUE(freeForOthers());

    CThreadLock later(section, false);
    // Copying a lock that has not entered must not enter the section either.
    const CThreadLock copyOfUnentered(later);
    EXPECT_TRUE(freeForOthers());
    later.Lock();
    later.Lock(); // entered once only
    later.Unlock();
    EXPECT_TRUE(freeForOthers());
}

TEST_F(ThreadTest, LockCounterCountsPerClient) {
    CMultiClientLogCounter counter;
    EXPECT_FALSE(counter.IsLoged());
    EXPECT_FALSE(counter.Unlock(1));

    EXPECT_TRUE(counter.Lock(1));
    EXPECT_TRUE(counter.Lock(1));
    EXPECT_TRUE(counter.Lock(2));
    EXPECT_FALSE(counter.Unlock(3)); // holds nothing: the others keep theirs
    EXPECT_TRUE(counter.Unlock(1));
    EXPECT_TRUE(counter.Unlock(1));
    EXPECT_FALSE(counter.Unlock(1));
    EXPECT_TRUE(counter.IsLoged());
    EXPECT_TRUE(counter.Unlock(2));
    EXPECT_FALSE(counter.IsLoged());

    // Client 5 takes three locks and client 6 one. The shutdown drops all three at once, so the
    // single Unlock of client 6 empties the counter.
    for (int i = 0; i < 3; ++i)
        counter.Lock(5);
    counter.Lock(6);
    counter.OnClientShutDown(5);
    EXPECT_FALSE(counter.Unlock(5));
    EXPECT_TRUE(counter.Unlock(6));
    EXPECT_FALSE(counter.IsLoged());
}

} // namespace
} // namespace KetraVessamo
