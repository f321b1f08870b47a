/*
 * Drives a dispatcher with a small table of test actions and checks which command a press runs,
 * what the state questions answer and how failures are shown. SetUp installs the table, Press
 * sends an id with a notification code, and the commands write their names to the static
 * CommandLog, which the tests compare. Message boxes are collected by a recorder, so a test can
 * count them. The order of the rows matters, since a question without an event goes to an id's
 * first relation.
 */
#include "commands/core/CommandDispatcher.h"
#include "commands/core/CommandLogic.h"
#include "commands/core/CommandManager.h"
#include "commands/core/GuiAction.h"

#include "commands/core/tests/TestCommands.h"
#include "foundation/LErrorCodes.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "workspace/core/DescriptorControl.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

using commands_testing::CommandLog;
using commands_testing::Failure;
using commands_testing::TestCommand;

SGuiActionRow GenericRow(UINT id, int32_t filter, std::wstring name, Failure failure = Failure::None,
                         bool failInCanExecute = false) {
    // The captures are copies, so the maker can run again after GenericRow has returned, and each
    // run creates a new prototype whose reference the action takes over.
    return {id, filter, [=] {
                return std::make_unique<CGUIActionGeneric>(
                    new TestCommand(name, failure, L"", failInCanExecute));
            }};
}

// An action that builds nothing.
class EmptyAction : public CGUIAAction {};

// The recorder is declared before the dispatcher and so outlives it.
class CommandDispatcherTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        // The log is static and would otherwise still hold the names from an earlier test.
        CommandLog::Ran().clear();
        CCommandManager::SetTableRows({
            // Rows out of id order, an id's latched row before its released one.
            GenericRow(35037, kButtonLatched, L"gallery 1"),
            GenericRow(35025, kAnyEvent, L"save as"),
            GenericRow(35037, kButtonReleased, L"gallery 0"),
            GenericRow(35027, kButtonLatched, L"checked"),
            GenericRow(35027, kButtonReleased, L"none"),
            GenericRow(35090, kButtonLatched, L"fails", Failure::Error),
            GenericRow(35091, kButtonLatched, L"foreign", Failure::Foreign),
            GenericRow(35092, kAnyEvent, L"cannot tell", Failure::Error, true),
            {35093, kAnyEvent, [] { return std::make_unique<CGUIActionGeneric>(nullptr); }},
            {35094, kAnyEvent, [] { return std::make_unique<EmptyAction>(); }},
        });
        CCommandDispatcher::Register(&m_dispatcher);
        // The rows must be set before this call, which builds its relations from the table as it
        // stands.
        m_dispatcher.GetCommandManager()->CreateGuiActions();
    }
    // The table is static too, so it is emptied for the next test; the dispatcher with its
    // installed actions lives on until the fixture is destroyed.
    void TearDown() override {
        CCommandManager::SetTableRows({});
        WidgetsTest::TearDown();
    }

    bool Press(UINT id, UINT code) {
        const NMHDR context{nullptr, id, code};
        return m_dispatcher.Execute(id, &context);
    }

    platform::testing::MessageBoxRecorder m_boxes;
    CCommandDispatcher m_dispatcher;
};

// For 35037 the code picks one of two rows, and 1083 matches neither, so nothing runs. 35025
// answers any code, even 7. The last three ids run nothing for different reasons: 35099 has no
// row, 35093 has an action without a prototype, and 35094 has an action that keeps the base
// FillCommands. Press still returns true for them, and no box appears.
TEST_F(CommandDispatcherTest, TheEventChoosesTheRelationOfAnId) {
    const struct {
        UINT id;
        UINT code;
        std::vector<std::wstring> ran;
    } cases[] = {
        {35037, kButtonLatched, {L"gallery 1"}},
        {35037, kButtonReleased, {L"gallery 0"}},
        {35037, kButtonDown, {}},
        {35025, kButtonDown, {L"save as"}},
        {35025, kButtonLatched, {L"save as"}},
        {35025, 7, {L"save as"}},
        {35099, kButtonLatched, {}},
        {35093, kButtonLatched, {}},
        {35094, kButtonLatched, {}},
    };
    for (const auto& c : cases) {
        CommandLog::Ran().clear();
        EXPECT_TRUE(Press(c.id, c.code)) << c.id << " " << c.code;
        EXPECT_EQ(CommandLog::Ran(), c.ran) << c.id << " " << c.code;
    }
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// The rows are added to those from SetUp, so both ids are in the table and yet must not be
// answered. The limit itself, 35000, is still outside the range.
TEST_F(CommandDispatcherTest, IdsUpTo35000AreNoGuiActions) {
    CCommandManager::SetTableRows(
        {GenericRow(35000, kAnyEvent, L"never"), GenericRow(0, kAnyEvent, L"never")});
    m_dispatcher.GetCommandManager()->CreateGuiActions();
    for (UINT id : {0u, 35000u}) {
        EXPECT_FALSE(Press(id, kButtonLatched));
        // Both start as true, so the test sees that GetUIState really writes false.
        bool checked = true, enabled = true;
        m_dispatcher.GetUIState(id, nullptr, &checked, &enabled);
        EXPECT_FALSE(checked);
        EXPECT_FALSE(enabled);
        EXPECT_FALSE(m_dispatcher.IsEnabled(id, nullptr));
    }
    EXPECT_TRUE(CommandLog::Ran().empty());
}

// 35027 has two rows. Its first prototype is named "checked", the one name for which
// TestCommand::IsChecked returns true; if sorting put the row "none" first, checked would be
// false.
TEST_F(CommandDispatcherTest, StateQuestionsAskTheFirstRelationsPrototype) {
    bool checked = false, enabled = false;
    m_dispatcher.GetUIState(35027, nullptr, &checked, &enabled);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(m_dispatcher.IsChecked(35027, nullptr));
    EXPECT_TRUE(m_dispatcher.IsEnabled(35025, nullptr));
    EXPECT_FALSE(m_dispatcher.IsEnabled(35093, nullptr)); // no prototype
    EXPECT_FALSE(m_dispatcher.IsChecked(35093, nullptr));
    // Both flags are still true from the first call, so the dispatcher has to overwrite them; the
    // manager's own GetUIState leaves them untouched for an unbound id.
    m_dispatcher.GetUIState(35099, nullptr, &checked, &enabled); // unbound: both false
    EXPECT_FALSE(checked);
    EXPECT_FALSE(enabled);
}

// A bar button shows what its press does: the state of its action, greyed for a pool button that no
// action answers, and its own state for a button whose command a panel runs itself.
TEST_F(CommandDispatcherTest, ABarButtonShowsItsActionsStateAndAPoolButtonWithoutAnActionIsGreyed) {
    QWidget bar;
    const struct {
        UINT id;
        bool pooled;
        int state;
        bool enabled;
    } cases[] = {
        {35027, true, CDescriptorControl::kStateChecked, true},
        {35036, true, CDescriptorControl::kStateNormal, false},
        {35302, false, CDescriptorControl::kStateNormal, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        CDescriptorControl button;
        button.SetCommandId(c.id);
        // Neither 35036 nor 35302 has a row in the table; only the first of them gets a pool
        // entry, and only that one is expected to be greyed.
        if (c.pooled)
            button.ApplyPoolEntry();
        ASSERT_TRUE(button.CreateButton(&bar, {0, 0, 48, 48}));
        button.UpdateState(false, nullptr);
        EXPECT_EQ(button.GetState(), c.state);
        EXPECT_EQ(button.IsEnabled(), c.enabled);
    }
}

// The prototype of 35092 throws in CanExecute, and CGUIAAction::IsEnabled shows the error and
// returns false. IsEnabled and GetUIState each ask once, hence two boxes.
TEST_F(CommandDispatcherTest, AThrowingCanExecuteShowsOneBoxPerQuestion) {
    EXPECT_FALSE(m_dispatcher.IsEnabled(35092, nullptr));
    bool checked = true, enabled = true;
    m_dispatcher.GetUIState(35092, nullptr, &checked, &enabled);
    EXPECT_FALSE(enabled);
    const auto shown = m_boxes.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, L"test failure");
}

// Sorting keeps the order of equal ids, so the relations of the second installation come after
// those of the first. The release press now matches two relations of 35037 but runs "gallery 0"
// once.
TEST_F(CommandDispatcherTest, ASecondInstallationStillFindsTheFirstRelations) {
    const int once = m_dispatcher.GetCommandManager()->GetRelationCount();
    CGUIAAction* first = m_dispatcher.GetCommandManager()->FindAnyAction(35037);
    m_dispatcher.GetCommandManager()->CreateGuiActions();
    EXPECT_EQ(m_dispatcher.GetCommandManager()->GetRelationCount(), 2 * once);
    EXPECT_EQ(m_dispatcher.GetCommandManager()->FindAnyAction(35037), first);
    EXPECT_TRUE(Press(35037, kButtonReleased));
    EXPECT_EQ(CommandLog::Ran(), std::vector<std::wstring>{L"gallery 0"});
}

TEST_F(CommandDispatcherTest, FailedCommandsAreShownAndAnswerFalse) {
    EXPECT_FALSE(Press(35090, kButtonLatched));
    // The foreign exception has to come last, because the check below reads the last logged
    // message and expects E_UNSPECIFIC from it.
    EXPECT_FALSE(Press(35091, kButtonLatched));
    const auto shown = m_boxes.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, L"test failure");
    const CLMessageBase* logged = CLMessageManager::GetInstance()->GetList(L"general")->GetLast();
    ASSERT_NE(logged, nullptr);
    EXPECT_EQ(logged->GetCode(), E_UNSPECIFIC);
    // Eight rows come from GenericRow, and each holds one prototype; 35093 and 35094 hold none. A
    // higher count would mean that a clone of a failed press was not released.
    EXPECT_EQ(CommandLog::Alive(), 8); // the prototypes only
}

TEST_F(CommandDispatcherTest, EachPressRunsAFreshCloneOfThePrototype) {
    CGUIAAction* action = m_dispatcher.GetCommandManager()->FindAnyAction(35025);
    CCommands* one = action->BuildCommands(35025, nullptr);
    CCommands* two = action->BuildCommands(35025, nullptr);
    ASSERT_EQ(one->GetCount(), 1);
    // Both lists exist at the same time, so the second clone cannot have reused the address of the
    // first.
    EXPECT_NE(one->GetAt(0), two->GetAt(0));
    CCommandLogic::GetInstance()->ExecuteList(one);
    CCommandLogic::GetInstance()->ExecuteList(two);
    EXPECT_EQ(CommandLog::Ran().size(), 2u);
}

} // namespace
