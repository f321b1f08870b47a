/*
 * Plays the hand-over of an image name between a running instance and a later start with two real
 * processes. The test process holds the running instance, whose first IsOtherInstanceRunning
 * returns false and leaves it listening; a ChildProcess then makes the same call and reports the
 * outcome through its exit code. The listener's callback counts each hand-over, after which
 * GetImageName gives the name. The last test works on the shared memory alone.
 */
#include "shell/app/TestSecondProcess.h"

#include "platform/UiHooks.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/HermeticTest.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

using platform::testing::ChildProcess;

// The running instance's side: counts the hand-overs its listener reports.
class RunningInstance {
public:
    explicit RunningInstance(bool withUserInterface)
        : m_tester(withUserInterface, [this] {
              std::lock_guard lock(m_lock);
              ++m_handOvers;
              m_changed.notify_all();
          }) {}

    CTestSecondProcess& Tester() { return m_tester; }
    // The count runs from construction, not from the previous wait, so a test expecting a second
    // hand-over asks for 2. Returns false when a minute passes first.
    bool WaitForHandOvers(int count) {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::minutes(1), [&] { return m_handOvers >= count; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_handOvers = 0;
    // Declared last, so it is built after the lock, the condition and the count that its callback
    // uses, and destroyed before them.
    CTestSecondProcess m_tester;
};

// A later start in a process of its own: 0 when a running instance took its name, 1 when it did not.
int LaterStart(const CString& name) {
    CTestSecondProcess tester(true);
    return tester.IsOtherInstanceRunning(name) ? 0 : 1;
}

class TestSecondProcessTest : public platform::testing::HermeticTest {};

TEST_F(TestSecondProcessTest, AFirstStartFindsNobodyAndALaterStartHandsItsNameOver) {
    RunningInstance first(true);
    EXPECT_FALSE(first.Tester().IsOtherInstanceRunning(L""));

    const CString name = L"/data/Experiments/Cells Ü.xvk";
    ChildProcess later([&] { return LaterStart(name); });
    EXPECT_EQ(later.ExitCode(), 0);
    // The child's exit does not show that the callback has run here, so the name is read only
    // after the count has moved.
    ASSERT_TRUE(first.WaitForHandOvers(1));
    EXPECT_EQ(first.Tester().GetImageName(), name);
}

TEST_F(TestSecondProcessTest, NamesOf999UnitsPassAndLongerOnesHandOverNothing) {
    RunningInstance first(true);
    ASSERT_FALSE(first.Tester().IsOtherInstanceRunning(L"/first.xvk"));
    // A run of kMaxUnits equal characters is the longest name that passes; one unit more is the
    // shortest that does not.
    const CString longest(L'a', int(CImageNameMemory::kMaxUnits));
    const CString tooLong(L'b', int(CImageNameMemory::kMaxUnits + 1));

    ChildProcess fits([&] { return LaterStart(longest); });
    EXPECT_EQ(fits.ExitCode(), 0);
    ASSERT_TRUE(first.WaitForHandOvers(1));
    EXPECT_EQ(first.Tester().GetImageName(), longest);

    // Still answered, so the later start ends, but with no name: the earlier one is not opened again.
    ChildProcess refused([&] { return LaterStart(tooLong); });
    EXPECT_EQ(refused.ExitCode(), 0);
    ASSERT_TRUE(first.WaitForHandOvers(2));
    EXPECT_EQ(first.Tester().GetImageName(), CString());
}

TEST_F(TestSecondProcessTest, ARunningInstanceWithoutUserInterfaceMakesTheLaterStartShowItsMessage) {
    RunningInstance automation(false);
    ASSERT_FALSE(automation.Tester().IsOtherInstanceRunning(L""));
    ChildProcess later([] {
        std::wstring shown;
        // Installed inside the child, because the box appears in the later start's process. It
        // keeps the text and answers OK at once, so nobody has to click.
        platform::SetMessageBoxHandler([&](const platform::MessageBoxRequest& box) {
            shown = box.text;
            return IDOK;
        });
        const bool ended = CTestSecondProcess(true).IsOtherInstanceRunning(L"/x.xvk");
        return ended && shown.starts_with(L"Can't start Quorvel.\nPlease close") ? 0 : 1;
    });
    EXPECT_EQ(later.ExitCode(), 0);
}

TEST_F(TestSecondProcessTest, AStartWithNobodyListeningBecomesTheListener) {
    {
        RunningInstance gone(true);
        ASSERT_FALSE(gone.Tester().IsOtherInstanceRunning(L""));
    }
    // The first instance has ended: its listener is joined and no longer answers.
    ChildProcess later([] { return LaterStart(L"/y.xvk"); });
    // 1 is LaterStart's code for having found no running instance.
    EXPECT_EQ(later.ExitCode(), 1);
}

TEST_F(TestSecondProcessTest, AMemoryWithoutItsNulReadsAsNothing) {
    CImageNameMemory memory;
    ASSERT_TRUE(memory.Open());
    auto mapping = platform::FileMapping::Open(L"__QUORVEL_NEWIMG_SHERMEM_NAME__");
    ASSERT_TRUE(mapping);
    // Every byte is nonzero, so no terminator can be found anywhere in the block, and Read has to
    // refuse it.
    const std::string filled(CImageNameMemory::kSizeBytes, 'x');
    ASSERT_TRUE(mapping->Write(0, filled.data(), filled.size()));
    CString name = L"kept";
    EXPECT_FALSE(memory.Read(name));
}

} // namespace
