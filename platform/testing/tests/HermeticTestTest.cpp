#include "platform/testing/HermeticTest.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using platform::testing::HermeticTest;

// A test's fixture, set up and torn down by hand inside the test that checks it.
class InnerTest : public HermeticTest {
public:
    using HermeticTest::SetUp;
    using HermeticTest::TearDown;
    void TestBody() override {}
};

// Starts a program that leaves this process's family (a second fork, a session of its own), as a
// service a client starts does; its number.
pid_t StartDetachedSleeper() {
    int ends[2];
    if (pipe(ends) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        setsid();
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            execl("/bin/sleep", "sleep", "600", static_cast<char*>(nullptr));
            _exit(127);
        }
        (void)!write(ends[1], &grandchild, sizeof grandchild);
        _exit(0);
    }
    close(ends[1]);
    pid_t grandchild = -1;
    if (read(ends[0], &grandchild, sizeof grandchild) != sizeof grandchild)
        grandchild = -1;
    close(ends[0]);
    waitpid(child, nullptr, 0);
    return grandchild;
}

// Running: neither gone nor ended and waiting to be reaped.
bool Runs(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("State:", 0) == 0)
            return line.find('Z') == std::string::npos && line.find('X') == std::string::npos;
    return false;
}

// Running the sleep program, waited for until the second child has started it.
bool RunsSleep(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string name;
        std::getline(comm, name);
        if (name == "sleep")
            return Runs(pid);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

class HermeticTestTest : public HermeticTest {};

TEST_F(HermeticTestTest,
       ATestThatLeavesAProgramRunningFailsNamingItAndTheProgramIsEndedEvenOutsideItsFamily) {
    const std::string outerHome = std::getenv("HOME");
    pid_t sleeper = -1;
    ::testing::TestPartResultArray failures;
    {
        InnerTest inner;
        inner.SetUp();
        sleeper = StartDetachedSleeper();
        ASSERT_GT(sleeper, 0);
        ASSERT_TRUE(RunsSleep(sleeper));
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        inner.TearDown();
    }
    const bool ended = !Runs(sleeper);
    if (!ended)
        kill(sleeper, SIGKILL);
    EXPECT_TRUE(ended);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.GetTestPartResult(0).failed());
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message())
                  .find("left sleep (pid " + std::to_string(sleeper) + ") running"),
              std::string::npos)
        << failures.GetTestPartResult(0).message();
    EXPECT_EQ(std::getenv("HOME"), outerHome) << "the outer test's home is back";
}

TEST_F(HermeticTestTest, ATestWhoseProgramsHaveEndedPasses) {
    ::testing::TestPartResultArray failures;
    {
        InnerTest inner;
        inner.SetUp();
        const pid_t sleeper = StartDetachedSleeper();
        ASSERT_GT(sleeper, 0);
        ASSERT_TRUE(RunsSleep(sleeper));
        // Killed just before the end, as a fixture ends its service: it may take a moment to go.
        kill(sleeper, SIGKILL);
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        inner.TearDown();
    }
    EXPECT_EQ(failures.size(), 0);
}

} // namespace
