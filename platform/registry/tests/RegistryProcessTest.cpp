/*
 * Checks that processes and threads can change the same registry at once without losing each
 * other's work. SetUp creates one shared key, WriteValues fills it from a child process or a
 * thread under names that differ by writer, and ExpectEveryValueOf then looks for the complete
 * set. If one writer saved a tree it had read before the other's latest write, values would be
 * missing at the end.
 */
#include "platform/registry/Registry.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/HermeticTest.h"

#include <chrono>
#include <optional>
#include <thread>
#include <unistd.h>

namespace platform {
namespace {

constexpr std::wstring_view kSharedKey = L"Software\\Varnok\\Shared";
// Each value is a separate SetDword, which gives the two writers many chances to collide.
constexpr int kValuesPerWriter = 200;

// Writes the writer's own values "w<writer>-<n>" = n into the shared key; true when all succeeded.
bool WriteValues(int writer) {
    // Opens a key of its own and reports by its result instead of a gtest check, since a check
    // that fails inside a child process does not reach the parent's results.
    RegistryKey key;
    if (RegistryKey::Open(RegistryRoot::CurrentUser, kSharedKey, key) != ERROR_SUCCESS)
        return false;
    for (int n = 0; n < kValuesPerWriter; ++n)
        if (key.SetDword(L"w" + std::to_wstring(writer) + L"-" + std::to_wstring(n), DWORD(n)) !=
            ERROR_SUCCESS)
            return false;
    return true;
}

class RegistryProcessTest : public testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        RegistryKey key;
        // The key has to exist before a writer starts, because WriteValues opens it and does not
        // create it.
        ASSERT_EQ(RegistryKey::Create(RegistryRoot::CurrentUser, kSharedKey, key), ERROR_SUCCESS);
    }

    void ExpectEveryValueOf(int writers) {
        RegistryKey key;
        ASSERT_EQ(RegistryKey::Open(RegistryRoot::CurrentUser, kSharedKey, key), ERROR_SUCCESS);
        std::vector<std::wstring> names;
        ASSERT_EQ(key.ValueNames(names), ERROR_SUCCESS);
        // Two writers make 400 names. The count catches stray extra values, the loop below catches
        // lost or wrong ones.
        EXPECT_EQ(names.size(), size_t(writers * kValuesPerWriter));
        for (int writer = 0; writer < writers; ++writer) {
            for (int n = 0; n < kValuesPerWriter; ++n) {
                // Starts at a number no writer stores, so a query that fills in nothing cannot
                // pass for a match.
                DWORD value = ~0u;
                EXPECT_EQ(key.QueryDword(L"w" + std::to_wstring(writer) + L"-" + std::to_wstring(n), value),
                          ERROR_SUCCESS);
                EXPECT_EQ(value, DWORD(n));
            }
        }
    }
};

TEST_F(RegistryProcessTest, TwoProcessesWritingAtOnceKeepEachOthersValues) {
    // Both children wait on the pipe until the parent closes it, so that their writes overlap.
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::optional<testing::ChildProcess> children[2];
    for (int writer = 0; writer < 2; ++writer) {
        // The writer number is captured by copy, because the loop goes on to change its own
        // variable.
        children[writer].emplace([&, writer] {
            // A child must give up its own copy of the writing end, or its read would never see
            // the end of the pipe.
            close(start[1]);
            char ignored;
            // Nothing is ever written to the pipe: read returns 0 once the last writing end is
            // closed. Only an interrupted read is repeated.
            while (read(start[0], &ignored, 1) < 0 && errno == EINTR) {
            }
            return WriteValues(writer) ? 0 : 1;
        });
        ASSERT_TRUE(children[writer]->Started());
    }
    close(start[0]);
    // Lets both children go, so it must come after both have started.
    close(start[1]);
    // Every write syncs the file and its folder to the disk, which a busy disk makes a matter of minutes
    // rather than seconds: both children share one limit within the time ctest gives the test.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(4);
    // Each child gets what is left of the limit: if the first takes three minutes, one remains for
    // the second.
    for (auto& child : children)
        EXPECT_EQ(child->ExitCode(std::chrono::duration_cast<std::chrono::milliseconds>(
                      limit - std::chrono::steady_clock::now())),
                  0);
    ExpectEveryValueOf(2);
}

// Threads share one process, so a lock held by the process as a whole would not keep them apart.
TEST_F(RegistryProcessTest, TwoThreadsWritingAtOnceKeepEachOthersValues) {
    bool written[2] = {};
    std::thread first([&] { written[0] = WriteValues(0); });
    std::thread second([&] { written[1] = WriteValues(1); });
    first.join();
    second.join();
    // Each thread sets its own element, and the joins above make both results visible here without
    // further locking.
    EXPECT_TRUE(written[0] && written[1]);
    ExpectEveryValueOf(2);
}

TEST_F(RegistryProcessTest, ChangesOfAChildAreSeenByTheParent) {
    RegistryKey doomed;
    // Opened before the child runs, to see what becomes of a key that another process deletes.
    ASSERT_EQ(RegistryKey::Create(RegistryRoot::LocalMachine, L"Software\\Doomed", doomed), ERROR_SUCCESS);
    testing::ChildProcess child([] {
        RegistryKey key;
        const bool written =
            RegistryKey::Create(RegistryRoot::LocalMachine, L"Software\\Written", key) == ERROR_SUCCESS &&
            key.SetString(L"Greeting", L"from the child") == ERROR_SUCCESS &&
            RegistryKey::DeleteKey(RegistryRoot::LocalMachine, L"Software\\Doomed") == ERROR_SUCCESS;
        return written ? 0 : 1;
    });
    ASSERT_TRUE(child.Started());
    // The child has to be finished before the parent looks, or its changes might not be there yet.
    ASSERT_EQ(child.ExitCode(), 0);

    RegistryKey key;
    ASSERT_EQ(RegistryKey::Open(RegistryRoot::LocalMachine, L"software\\written", key), ERROR_SUCCESS);
    std::wstring greeting;
    EXPECT_EQ(key.QueryString(L"Greeting", greeting), ERROR_SUCCESS);
    EXPECT_EQ(greeting, L"from the child");
    // The open key finds out about the deletion when it is used, and its write is refused instead
    // of creating the key again.
    EXPECT_EQ(doomed.SetDword(L"Late", 1), ERROR_KEY_DELETED);
}

} // namespace
} // namespace platform
