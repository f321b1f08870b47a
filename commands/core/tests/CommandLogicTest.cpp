/*
 * Checks how the command logic runs, records, queues and releases commands. Each test hands
 * TestCommand objects to the logic directly, in a list or through the queue, then reads the log of
 * names and the macro lines that the recorder collected. CommandLog::Alive counts the living
 * commands, and TearDown expects zero, so a missing release fails whichever test caused it.
 */
#include "commands/core/CommandLogic.h"
#include "commands/core/CommandDispatcher.h"

#include "commands/core/tests/TestCommands.h"
#include "platform/testing/HermeticTest.h"
#include "platform/testing/MessageBoxRecorder.h"

#include <gtest/gtest.h>

namespace {

using commands_testing::CommandLog;
using commands_testing::Failure;
using commands_testing::TestCommand;

class CommandLogicTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        CommandLog::Ran().clear();
        // The recorder captures this fixture, so TearDown has to replace it before the fixture is
        // destroyed.
        CCommandLogic::SetMacroRecorder([this](const CString& line) {
            m_lines.push_back(line.Str());
            return true;
        });
        m_logic = CCommandLogic::GetInstance();
    }
    void TearDown() override {
        // The logic goes first because its queue may still hold references; only then can the
        // count of living commands be expected to be zero.
        CCommandLogic::DestroyInstance();
        CCommandLogic::SetMacroRecorder({});
        EXPECT_EQ(CommandLog::Alive(), 0);
        HermeticTest::TearDown();
    }

    platform::testing::MessageBoxRecorder m_boxes;
    std::vector<std::wstring> m_lines;
    CCommandLogic* m_logic = nullptr;
};

// A clone is built by the constructor, so it has neither the original's switched-off recording nor
// its helper.
TEST_F(CommandLogicTest, CountsListsAndHelpersFollowTheReferenceRules) {
    auto* command = new TestCommand(L"a");
    EXPECT_EQ(command->GetRefCount(), 1u);
    EXPECT_FALSE(command->HasHelper());
    EXPECT_EQ(command->GetOwnedHelper(), command->GetOwnedHelper());
    command->SetRecordMacro(false);
    CCommand* clone = command->Clone();
    EXPECT_TRUE(clone->IsRecordMacro());
    EXPECT_FALSE(clone->HasHelper());

    CCommands list;
    list.Add(command);
    // Each list entry takes over one reference, so adding the command a second time needs a second
    // one.
    AddCommandRef(command);
    list.Add(command);
    list.Add(nullptr);
    // With three entries, the null one included, the valid indexes are 0 to 2; -1 and 3 must
    // change nothing.
    list.RemoveAt(-1);
    list.RemoveAt(3);
    EXPECT_EQ(list.GetCount(), 3);
    list.RemoveAll(); // the same command twice: two releases end it
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(CommandLog::Alive(), 1);
    ReleaseCommand(clone);
}

// Without macro text the line is a comment made from the description: CCmdCloseAllWindows gives '
// CloseAllWindows. "CCmd" has nothing after the prefix and "Ab" is shorter than it, so neither
// gives a line.
TEST_F(CommandLogicTest, RecordsOneLinePerCommandWhileRecording) {
    const struct {
        std::wstring macro;
        CString description;
        bool recordMacro;
        std::vector<std::wstring> lines;
    } cases[] = {
        {L"ActiveExperiment.Close", L"CCmdFileClose", true, {L"\tActiveExperiment.Close"}},
        {L"", L"CCmdCloseAllWindows", true, {L"\t' CloseAllWindows"}},
        {L"", L"CCmd", true, {}},
        {L"", L"Ab", true, {}},
        {L"Experiments.Add", L"CCmdFileNew", false, {}},
    };
    m_logic->StartRecording();
    for (const auto& c : cases) {
        m_lines.clear();
        auto* command = new TestCommand(L"x", Failure::None, c.macro);
        // Replaces the description that the constructor made from the name.
        command->SetDescription(c.description);
        command->SetRecordMacro(c.recordMacro);
        m_logic->ExecuteAndRelease(command);
        EXPECT_EQ(m_lines, c.lines) << c.description.ToUtf8();
    }
    m_logic->StopRecording();
    m_lines.clear();
    m_logic->ExecuteAndRelease(new TestCommand(L"y", Failure::None, L"Experiments.Add"));
    EXPECT_TRUE(m_lines.empty());
    // The five cases and the command after StopRecording all ran, whether or not they gave a line.
    EXPECT_EQ(CommandLog::Ran().size(), std::size(cases) + 1);
    m_logic->ExecuteAndRelease(nullptr);
}

TEST_F(CommandLogicTest, AFailingCommandIsReleasedOnceAndItsErrorReachesTheCaller) {
    m_logic->StartRecording();
    EXPECT_THROW(m_logic->ExecuteAndRelease(new TestCommand(L"bad", Failure::Error, L"Bad")), CLErrorPtr);
    EXPECT_EQ(CommandLog::Alive(), 0);

    auto* list = new CCommands();
    list->Add(new TestCommand(L"first", Failure::None, L"First"));
    list->Add(new TestCommand(L"second", Failure::Error, L"Second"));
    list->Add(new TestCommand(L"third", Failure::None, L"Third"));
    // TestCommand fails before it writes its name, so only "first" is in the log, and "third"
    // never starts. The list still releases all three.
    EXPECT_THROW(m_logic->ExecuteList(list), CLErrorPtr);
    EXPECT_EQ(CommandLog::Ran(), std::vector<std::wstring>{L"first"});
    // "Bad" and "Second" are missing although recording was on: a command that fails leaves no
    // line.
    EXPECT_EQ(m_lines, std::vector<std::wstring>{L"\tFirst"});
    EXPECT_EQ(CommandLog::Alive(), 0);
    m_logic->ExecuteList(nullptr);
}

TEST_F(CommandLogicTest, TheQueueRunsWhatIsQueuedMeanwhileAndSkipsNull) {
    auto* first = new TestCommand(L"first");
    first->Then([this] {
        auto* late = new TestCommand(L"late");
        m_logic->Enqueue(late);
        // Enqueue takes its own reference, so the creator still has to release the one it got from
        // new.
        ReleaseCommand(late);
    });
    m_logic->Enqueue(first);
    ReleaseCommand(first);
    m_logic->Enqueue(nullptr);
    auto* second = new TestCommand(L"second");
    m_logic->Enqueue(second);
    ReleaseCommand(second);

    m_logic->ExecuteQueue();
    // "late" is queued while "first" runs and therefore comes after "second", which was already
    // waiting.
    EXPECT_EQ(CommandLog::Ran(), (std::vector<std::wstring>{L"first", L"second", L"late"}));
    EXPECT_EQ(m_logic->GetQueueCount(), 0);
    EXPECT_EQ(CommandLog::Alive(), 0);
}

// Unlike ExecuteAndRelease and ExecuteList, ExecuteQueue does not pass the error on; it shows one
// box. Of the three commands the first runs, the second throws and the third is dropped.
TEST_F(CommandLogicTest, AnErrorInTheQueueDropsTheRestAndIsShown) {
    for (auto failure : {Failure::None, Failure::Error, Failure::None}) {
        auto* command = new TestCommand(L"q", failure);
        m_logic->Enqueue(command);
        ReleaseCommand(command);
    }
    m_logic->ExecuteQueue();
    EXPECT_EQ(CommandLog::Ran().size(), 1u);
    EXPECT_EQ(m_logic->GetQueueCount(), 0);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_NE(m_boxes.Shown()[0].text.find(L"test failure"), std::wstring::npos);
}

TEST_F(CommandLogicTest, TheLogicsEndReleasesWhatIsStillQueued) {
    auto* command = new TestCommand(L"waiting");
    m_logic->Enqueue(command);
    ReleaseCommand(command);
    // m_logic must not be used after this. TearDown calls DestroyInstance again, so it has to cope
    // with an instance that is already gone.
    CCommandLogic::DestroyInstance();
    EXPECT_EQ(CommandLog::Alive(), 0);
    EXPECT_TRUE(CommandLog::Ran().empty());
}

// The logic exists from SetUp on, yet GetCommandLogic returns it only inside the inner scope; the
// dispatcher's destructor ends the registration.
TEST_F(CommandLogicTest, CommandsRunOnlyWhileTheMainFramesDispatcherIsRegistered) {
    EXPECT_EQ(GetCommandLogic(), nullptr);
    {
        CCommandDispatcher dispatcher;
        CCommandDispatcher::Register(&dispatcher);
        EXPECT_EQ(GetCommandLogic(), CCommandLogic::GetInstance());
    }
    EXPECT_EQ(GetCommandLogic(), nullptr);
}

} // namespace
