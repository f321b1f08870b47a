/*
 * Exercises named events and named file mappings by opening the same name more than once, within
 * one process and from a child process. The parent makes or opens the object first, and the child
 * then opens it under the same name and reports through its exit code what it found. Failures to
 * open show as a null pointer.
 */
#include "platform/ipc/NamedEvent.h"
#include "platform/ipc/FileMapping.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/HermeticTest.h"

#include <cstring>
#include <thread>

namespace platform {
namespace {

using NamedEventTest = testing::HermeticTest;

TEST_F(NamedEventTest, TheInitialStateAppliesOnlyWhenTheEventIsNew) {
    const auto made = NamedEvent::CreateOrOpen(L"__SEARCH__", true);
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->IsNew());
    EXPECT_TRUE(made->IsSet());
    const auto opened = NamedEvent::CreateOrOpen(L"__SEARCH__", false);
    ASSERT_TRUE(opened);
    EXPECT_FALSE(opened->IsNew());
    EXPECT_TRUE(opened->IsSet());
    opened->Reset();
    EXPECT_FALSE(made->IsSet());
    // Manual reset: a satisfied wait leaves the event set.
    made->Set();
    EXPECT_EQ(WaitForNamedEvent(*opened, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(opened->IsSet());
}

TEST_F(NamedEventTest, AWaitOnEitherOfTwoAnswersTheOneSetInAnotherProcess) {
    const auto first = NamedEvent::CreateOrOpen(L"first", false);
    const auto second = NamedEvent::CreateOrOpen(L"second", false);
    ASSERT_TRUE(first && second);
    NamedEvent* const both[] = {first.get(), second.get()};
    // Neither event is set yet, so the 20 ms run out. This also shows that the later answer comes
    // from the child's Set.
    EXPECT_EQ(WaitForNamedEvents(both, 20), WAIT_TIMEOUT);

    testing::ChildProcess child([] {
        const auto event = NamedEvent::CreateOrOpen(L"second", false);
        // An event that is new here would mean the child missed the parent's, so exit code 0
        // proves both processes share one.
        if (!event || event->IsNew())
            return 1;
        event->Set();
        return 0;
    });
    // The result is WAIT_OBJECT_0 plus the index in the array: second stands at index 1.
    EXPECT_EQ(WaitForNamedEvents(both, 60000), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(child.ExitCode(), 0);
}

TEST_F(NamedEventTest, AnInterruptedWaitEndsWithoutTheEvent) {
    const auto event = NamedEvent::CreateOrOpen(L"never", false);
    ASSERT_TRUE(event);
    WaitInterrupter interrupter;
    DWORD result = WAIT_FAILED;
    std::thread waiter([&] { result = WaitForNamedEvent(*event, INFINITE, &interrupter); });
    // Nothing makes the waiter block first, so an interrupt that comes before the wait must end it
    // too; otherwise join would hang on the INFINITE wait.
    interrupter.Interrupt();
    waiter.join();
    EXPECT_EQ(result, WAIT_IO_COMPLETION);
    EXPECT_FALSE(event->IsSet());
}

TEST_F(NamedEventTest, AnEventFileOpenToOthersIsRefused) {
    const auto event = NamedEvent::CreateOrOpen(L"open", false);
    ASSERT_TRUE(event);
    std::filesystem::permissions(Root() / "runtime" / "varnok" / "event.open",
                                 std::filesystem::perms::others_read, std::filesystem::perm_options::add);
    EXPECT_EQ(NamedEvent::CreateOrOpen(L"open", false), nullptr);
    EXPECT_EQ(errno, EACCES);
}

TEST_F(NamedEventTest, ANamedMappingIsMadeZeroedOnceAndSharedByItsOpeners) {
    const auto made = FileMapping::CreateOrOpen(L"__NAME__", 2000);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Size(), 2000u);
    auto view = made->MapView(0, 0);
    ASSERT_TRUE(view);
    // A view asked for with size 0 is read here over its full 2000 bytes.
    EXPECT_EQ(std::memcmp(view.Data(), std::string(2000, '\0').data(), 2000), 0);
    std::memcpy(view.Data(), "name", 4);

    testing::ChildProcess child([] {
        const auto opened = FileMapping::CreateOrOpen(L"__NAME__", 2000);
        if (!opened)
            return 1;
        const auto childView = opened->MapView(0, 4);
        return childView && std::memcmp(childView.Data(), "name", 4) == 0 ? 0 : 2;
    });
    EXPECT_EQ(child.ExitCode(), 0);
}

} // namespace
} // namespace platform
