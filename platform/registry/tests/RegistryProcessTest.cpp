#include "platform/registry/Registry.h"
#include "platform/testing/HermeticTest.h"

#include <functional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace platform {
namespace {

constexpr std::wstring_view kSharedKey = L"Software\\Varnok\\Shared";
constexpr int kValuesPerWriter = 200;

// Writes the writer's own values "w<writer>-<n>" = n into the shared key; true when all succeeded.
bool WriteValues(int writer) {
    RegistryKey key;
    if (RegistryKey::Open(RegistryRoot::CurrentUser, kSharedKey, key) != ERROR_SUCCESS)
        return false;
    for (int n = 0; n < kValuesPerWriter; ++n)
        if (key.SetDword(L"w" + std::to_wstring(writer) + L"-" + std::to_wstring(n), DWORD(n)) !=
            ERROR_SUCCESS)
            return false;
    return true;
}

// Runs body in a child process, which ends with _exit so that none of the parent's clean-up runs twice.
pid_t RunChild(const std::function<bool()>& body) {
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body() ? 0 : 1);
    return pid;
}

int ExitCodeOf(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class RegistryProcessTest : public testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        RegistryKey key;
        ASSERT_EQ(RegistryKey::Create(RegistryRoot::CurrentUser, kSharedKey, key), ERROR_SUCCESS);
    }

    void ExpectEveryValueOf(int writers) {
        RegistryKey key;
        ASSERT_EQ(RegistryKey::Open(RegistryRoot::CurrentUser, kSharedKey, key), ERROR_SUCCESS);
        std::vector<std::wstring> names;
        ASSERT_EQ(key.ValueNames(names), ERROR_SUCCESS);
        EXPECT_EQ(names.size(), size_t(writers * kValuesPerWriter));
        for (int writer = 0; writer < writers; ++writer) {
            for (int n = 0; n < kValuesPerWriter; ++n) {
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
    pid_t children[2];
    for (int writer = 0; writer < 2; ++writer) {
        children[writer] = RunChild([&, writer] {
            close(start[1]);
            char ignored;
            while (read(start[0], &ignored, 1) < 0 && errno == EINTR) {
            }
            return WriteValues(writer);
        });
        ASSERT_GT(children[writer], 0);
    }
    close(start[0]);
    close(start[1]);
    EXPECT_EQ(ExitCodeOf(children[0]), 0);
    EXPECT_EQ(ExitCodeOf(children[1]), 0);
    ExpectEveryValueOf(2);
}

TEST_F(RegistryProcessTest, TwoThreadsWritingAtOnceKeepEachOthersValues) {
    bool written[2] = {};
    std::thread first([&] { written[0] = WriteValues(0); });
    std::thread second([&] { written[1] = WriteValues(1); });
    first.join();
    second.join();
    EXPECT_TRUE(written[0] && written[1]);
    ExpectEveryValueOf(2);
}

TEST_F(RegistryProcessTest, ChangesOfAChildAreSeenByTheParent) {
    RegistryKey doomed;
    ASSERT_EQ(RegistryKey::Create(RegistryRoot::LocalMachine, L"Software\\Doomed", doomed), ERROR_SUCCESS);
    const pid_t child = RunChild([] {
        RegistryKey key;
        return RegistryKey::Create(RegistryRoot::LocalMachine, L"Software\\Written", key) == ERROR_SUCCESS &&
               key.SetString(L"Greeting", L"from the child") == ERROR_SUCCESS &&
               RegistryKey::DeleteKey(RegistryRoot::LocalMachine, L"Software\\Doomed") == ERROR_SUCCESS;
    });
    ASSERT_GT(child, 0);
    ASSERT_EQ(ExitCodeOf(child), 0);

    RegistryKey key;
    ASSERT_EQ(RegistryKey::Open(RegistryRoot::LocalMachine, L"software\\written", key), ERROR_SUCCESS);
    std::wstring greeting;
    EXPECT_EQ(key.QueryString(L"Greeting", greeting), ERROR_SUCCESS);
    EXPECT_EQ(greeting, L"from the child");
    EXPECT_EQ(doomed.SetDword(L"Late", 1), ERROR_KEY_DELETED);
}

} // namespace
} // namespace platform
