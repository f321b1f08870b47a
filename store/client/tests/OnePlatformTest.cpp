/*
 * Checks that the program and the client library use the same loaded copy of the platform library,
 * so that its process-wide state exists once. The first test looks at the loaded objects. The
 * other two set up state in the program, a message-box recorder or a held mutex, and then call a
 * probe that meets the same state from inside a library.
 */
#include "platform/UiHooks.h"
#include "platform/ipc/NamedMutex.h"
#include "platform/testing/HermeticTest.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "store/client/VessamoClient.h"
#include "store/client/tests/PlatformProbe.h"

#include <dlfcn.h>
#include <link.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// The file names of the loaded objects that contain the text.
std::vector<std::string> LoadedObjects(const std::string& part) {
    struct Search {
        std::string part;
        std::vector<std::string> found;
    } search{part, {}};
    // The callback must be a plain function pointer, so the lambda captures nothing and gets the
    // search through the data pointer. Returning 0 keeps the walk going to the last object.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto& search = *static_cast<Search*>(data);
            if (info->dlpi_name && std::string(info->dlpi_name).find(search.part) != std::string::npos)
                search.found.emplace_back(info->dlpi_name);
            return 0;
        },
        &search);
    return search.found;
}

class OnePlatformTest : public platform::testing::HermeticTest {};

TEST_F(OnePlatformTest, TheClientLibraryAndTheProgramShareOnePlatform) {
    ASSERT_EQ(LoadedObjects("libKetraVessamoClient.so").size(), 1u);
    EXPECT_EQ(LoadedObjects("libvarnok_platform.so").size(), 1u);
    Dl_info where{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&platform::ShowMessageBox), &where), 0);
    EXPECT_NE(std::string(where.dli_fname).find("libvarnok_platform.so"), std::string::npos);
}

TEST_F(OnePlatformTest, AHookOfTheProgramReceivesABoxRaisedInALibraryLikeTheStores) {
    platform::testing::MessageBoxRecorder recorder;
    recorder.Answer(IDNO);
    EXPECT_EQ(PlatformProbeShowMessageBox(L"raised inside"), IDNO);
    const auto shown = recorder.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, L"raised inside");
    EXPECT_EQ(shown[0].style, MB_YESNO);
}

TEST_F(OnePlatformTest, ANamedMutexOfTheProgramIsTakenRecursivelyInsideTheLibrary) {
    platform::NamedMutex mutex(L"one-table");
    ASSERT_EQ(mutex.Wait(), WAIT_OBJECT_0);
    // The probe releases what it took, which leaves the program's own hold in place. That is why
    // another thread still times out next, and gets the mutex only after the release here.
    EXPECT_EQ(PlatformProbeTakeNamedMutex(L"one-table"), WAIT_OBJECT_0);
    DWORD otherThread = 0;
    std::thread([&] { otherThread = PlatformProbeTakeNamedMutex(L"one-table"); }).join();
    EXPECT_EQ(otherThread, WAIT_TIMEOUT);
    EXPECT_TRUE(mutex.Release());
    std::thread([&] { otherThread = PlatformProbeTakeNamedMutex(L"one-table"); }).join();
    EXPECT_EQ(otherThread, WAIT_OBJECT_0);
}

} // namespace
