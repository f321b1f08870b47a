/*
 * Checks a named mutex between objects, threads and processes: ownership and recursion, timeouts,
 * abandonment, exclusion, and the lock file behind a name. Ownership belongs to a thread, so the
 * tests probe from a second thread through OnOtherThread and TryOnOtherThread, and from child
 * processes that answer with exit codes. The exclusion tests do an unprotected read, add and write
 * under the mutex, so a lost update shows as a total that is too low. ReadNumber and WriteNumber
 * keep such a counter in a file.
 */
#include "platform/ipc/NamedMutex.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/HermeticTest.h"

#include <charconv>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace platform {
namespace {

using Child = testing::ChildProcess;

// Joins before returning, so the result is completely written when it is read. The action's result
// type needs a default value and cannot be void.
template <typename Action> auto OnOtherThread(Action action) {
    decltype(action()) result{};
    std::thread([&] { result = action(); }).join();
    return result;
}

// Opens an object of its own and gives back what it gets, so a successful probe leaves the mutex
// free for the next step. WAIT_TIMEOUT means that some other thread holds it.
DWORD TryOnOtherThread(std::wstring_view name) {
    return OnOtherThread([name] {
        NamedMutex mutex(name);
        const DWORD result = mutex.Wait(0);
        if (result == WAIT_OBJECT_0)
            mutex.Release();
        return result;
    });
}

// Gives -1 for a file that is missing, empty or does not begin with a number. The text needs no
// terminating null, because from_chars is given its end.
int ReadNumber(const std::filesystem::path& file) {
    char text[32] = {};
    const int fd = open(file.c_str(), O_RDONLY);
    const ssize_t size = fd < 0 ? -1 : read(fd, text, sizeof text);
    close(fd);
    int number = -1;
    if (size > 0)
        std::from_chars(text, text + size, number);
    return number;
}

bool WriteNumber(const std::filesystem::path& file, int number) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, number).ptr;
    // O_TRUNC matters when a shorter number replaces a longer one: 7 written over 123 would
    // otherwise read back as 723.
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const bool written = fd >= 0 && write(fd, text, end - text) == end - text;
    close(fd);
    return written;
}

class NamedMutexTest : public testing::HermeticTest {};

TEST_F(NamedMutexTest, OwnerRecursesThroughEveryObjectOfTheNameAndOnlyItReleases) {
    NamedMutex mutex(L"recursive");
    NamedMutex sameName(L"recursive");
    ASSERT_TRUE(mutex.IsValid());
    EXPECT_FALSE(mutex.Release());

    ASSERT_EQ(mutex.Wait(), WAIT_OBJECT_0);
    ASSERT_EQ(sameName.Wait(0), WAIT_OBJECT_0);
    EXPECT_FALSE(OnOtherThread([&] { return mutex.Release(); }));
    EXPECT_EQ(TryOnOtherThread(L"recursive"), WAIT_TIMEOUT);

    // Two waits through two objects count as two holds of one thread. The first release leaves
    // one, the second frees the mutex, and a third has nothing to release.
    EXPECT_TRUE(mutex.Release());
    EXPECT_EQ(TryOnOtherThread(L"recursive"), WAIT_TIMEOUT);
    EXPECT_TRUE(sameName.Release());
    EXPECT_FALSE(mutex.Release());
    EXPECT_EQ(TryOnOtherThread(L"recursive"), WAIT_OBJECT_0);
}

TEST_F(NamedMutexTest, ThreadEndingWhileHoldingItAbandonsItToTheNextWaiter) {
    NamedMutex mutex(L"abandoned");
    std::thread([&] {
        ASSERT_EQ(mutex.Wait(), WAIT_OBJECT_0);
        // Held twice when the thread ends, to show below that the dead owner's count is not passed
        // on: one release by the new owner is enough.
        ASSERT_EQ(mutex.Wait(), WAIT_OBJECT_0);
    }).join();

    EXPECT_EQ(mutex.Wait(60000), WAIT_ABANDONED);
    EXPECT_EQ(TryOnOtherThread(L"abandoned"), WAIT_TIMEOUT);
    EXPECT_TRUE(mutex.Release());
    EXPECT_FALSE(mutex.Release());
    // Reported once: the release above was an orderly one.
    EXPECT_EQ(TryOnOtherThread(L"abandoned"), WAIT_OBJECT_0);
}

TEST_F(NamedMutexTest, WaiterBlockedOnAnOwnerThatEndsGetsItAbandoned) {
    NamedMutex mutex(L"waited");
    std::mutex step;
    std::condition_variable stepped;
    bool owned = false;
    bool waiting = false;
    std::thread owner([&] {
        ASSERT_EQ(mutex.Wait(), WAIT_OBJECT_0);
        std::unique_lock hold(step);
        owned = true;
        stepped.notify_all();
        // The owner stays alive until the main thread is about to wait. The main thread may block
        // before or after the owner ends, and both orders must give WAIT_ABANDONED.
        stepped.wait(hold, [&] { return waiting; });
    });
    {
        std::unique_lock hold(step);
        stepped.wait(hold, [&] { return owned; });
        waiting = true;
        stepped.notify_all();
    }
    EXPECT_EQ(mutex.Wait(), WAIT_ABANDONED);
    owner.join();
    EXPECT_TRUE(mutex.Release());
}

TEST_F(NamedMutexTest, ThreadsExcludeEachOther) {
    int counter = 0;
    const auto increment = [&counter](DWORD timeout) {
        NamedMutex mutex(L"threads");
        for (int i = 0; i < 10000; ++i) {
            ASSERT_EQ(mutex.Wait(timeout), WAIT_OBJECT_0);
            // The yield between reading and writing invites the other thread in. If both read 5,
            // both would write 6 and one step would be lost.
            const int seen = counter;
            std::this_thread::yield();
            counter = seen + 1;
            ASSERT_TRUE(mutex.Release());
        }
    };
    // One thread waits without a limit and the other with one, so the two kinds of wait compete
    // for the same mutex.
    std::thread blocking(increment, INFINITE);
    std::thread timed(increment, 60000);
    blocking.join();
    timed.join();
    EXPECT_EQ(counter, 20000);
}

TEST_F(NamedMutexTest, ProcessesExcludeEachOther) {
    const auto counterFile = Root() / "counter";
    ASSERT_TRUE(WriteNumber(counterFile, 0));
    // Opened before the forks: each child must take a hold of its own, not share the parent's.
    NamedMutex mutex(L"counter");
    ASSERT_TRUE(mutex.IsValid());
    const auto increment = [&] {
        for (int i = 0; i < 1000; ++i) {
            if (mutex.Wait() != WAIT_OBJECT_0)
                return 1;
            // The read and the write are separate file operations that the mutex must cover
            // together. Two children and the parent add 1000 each, hence 3000 at the end.
            const bool written = WriteNumber(counterFile, ReadNumber(counterFile) + 1);
            if (!mutex.Release() || !written)
                return 2;
        }
        return 0;
    };
    Child first(increment);
    Child second(increment);
    ASSERT_TRUE(first.Started() && second.Started());
    EXPECT_EQ(increment(), 0);
    EXPECT_EQ(first.ExitCode(), 0);
    EXPECT_EQ(second.ExitCode(), 0);
    EXPECT_EQ(ReadNumber(counterFile), 3000);
}

TEST_F(NamedMutexTest, ForkedChildStartsWithoutOwnership) {
    NamedMutex mutex(L"fork");
    ASSERT_EQ(mutex.Wait(), WAIT_OBJECT_0);
    Child child([&] {
        // Exit code 1 means the child could release its parent's hold, 2 that it could take the
        // mutex although the parent still has it.
        if (mutex.Release())
            return 1;
        return mutex.Wait(0) == WAIT_TIMEOUT ? 0 : 2;
    });
    EXPECT_EQ(child.ExitCode(), 0);
    EXPECT_TRUE(mutex.Release());
}

TEST_F(NamedMutexTest, TimedWaitRunsOutWhileAnotherProcessHoldsItAndSucceedsOnceItDies) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // The child sends one byte once its wait has returned, so the parent does not test the
    // timeouts before the mutex is held. It then sleeps until it is killed and never releases.
    Child holder([&] {
        NamedMutex mutex(L"held");
        const char owned = mutex.Wait() == WAIT_OBJECT_0 ? 1 : 0;
        if (write(ready[1], &owned, 1) != 1)
            return 1;
        for (;;)
            pause();
    });
    // With the parent's write end closed, a child that dies before writing makes the read return 0
    // instead of blocking forever.
    close(ready[1]);
    char owned = 0;
    EXPECT_EQ(read(ready[0], &owned, 1), 1);
    close(ready[0]);
    ASSERT_EQ(owned, 1);

    NamedMutex mutex(L"held");
    EXPECT_EQ(mutex.Wait(0), WAIT_TIMEOUT);
    EXPECT_EQ(mutex.Wait(50), WAIT_TIMEOUT);
    holder.Kill();
    EXPECT_EQ(holder.ExitCode(), -1);
    // The death of an owning process is expected to give a plain WAIT_OBJECT_0, unlike a thread
    // that ends within this process, which gives WAIT_ABANDONED.
    EXPECT_EQ(mutex.Wait(60000), WAIT_OBJECT_0);
    EXPECT_TRUE(mutex.Release());
}

TEST_F(NamedMutexTest, DestroyingTheLastObjectOfANameReleasesIt) {
    auto mutex = std::make_unique<NamedMutex>(L"board");
    ASSERT_EQ(mutex->Wait(), WAIT_OBJECT_0);
    mutex.reset();
    EXPECT_EQ(TryOnOtherThread(L"board"), WAIT_OBJECT_0);
}

TEST_F(NamedMutexTest, LockFileIsPrivateAndStaysInsideTheFolder) {
    const NamedMutex mutex(L"../../x/y");
    ASSERT_TRUE(mutex.IsValid());
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Root()))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    // The dots stay and each slash becomes %2F, so "../../x/y" is one file name behind the
    // "mutex." prefix and not a path that climbs out of the folder.
    const auto expected = Root() / "runtime" / "varnok" / "mutex...%2F..%2Fx%2Fy";
    EXPECT_EQ(files, std::vector{expected});
    struct stat info = {};
    ASSERT_EQ(stat(expected.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(NamedMutexTest, FailsWhenTheLockFileCannotBeMade) {
    const auto notAFolder = Root() / "file";
    ASSERT_TRUE(WriteNumber(notAFolder, 0));
    // A regular file stands where the runtime folder should be, so nothing can be created below
    // it.
    setenv("XDG_RUNTIME_DIR", notAFolder.c_str(), 1);
    // Cleared first, so that a nonzero value afterwards comes from the constructor. It is checked
    // before other calls can change it.
    errno = 0;
    NamedMutex mutex(L"x");
    EXPECT_NE(errno, 0);
    EXPECT_FALSE(mutex.IsValid());
    EXPECT_EQ(mutex.Wait(0), WAIT_FAILED);
    EXPECT_EQ(mutex.Wait(), WAIT_FAILED);
    EXPECT_FALSE(mutex.Release());
}

} // namespace
} // namespace platform
