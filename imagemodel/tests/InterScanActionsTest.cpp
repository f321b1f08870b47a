/*
 * Checks a list of actions to be run between scans, each tied to a date, a coordinate whose
 * entries are matched against the scan position. NamedAction writes its name to one list when run
 * and to another when deleted, which makes order and ownership visible. RunAt asks m_actions for
 * the actions of a position and runs them, while DatesOf shows the order of the records behind
 * them.
 */
#include "imagemodel/NDInterScanActions.h"

#include "platform/testing/HermeticTest.h"

#include <stdexcept>
#include <string>

namespace {

// An action that says who it is and notes its own deletion.
class NamedAction : public CNDInterScanActionBase {
public:
    // Keeps a reference to the list, which therefore has to outlive the action and its clones.
    NamedAction(std::string name, std::vector<std::string>& deleted)
        : m_name(std::move(name)), m_deleted(deleted) {}
    ~NamedAction() override { m_deleted.push_back(m_name); }

    // The clone has the same name and reports its deletion to the same list, so its end looks like
    // that of the original.
    std::unique_ptr<CNDInterScanActionBase> Clone() const override {
        return std::make_unique<NamedAction>(m_name, m_deleted);
    }
    bool Execute(void* context) override {
        // The cast is unchecked: the context must be the address of a vector of strings.
        static_cast<std::vector<std::string>*>(context)->push_back(m_name);
        return true;
    }

private:
    std::string m_name;
    std::vector<std::string>& m_deleted;
};

class InterScanActionsTest : public platform::testing::HermeticTest {
protected:
    std::unique_ptr<CNDInterScanActionBase> Action(const std::string& name) {
        return std::make_unique<NamedAction>(name, m_deleted);
    }
    // The names of the actions the scan engine would run at that position, in order.
    std::vector<std::string> RunAt(const CNDGenericCoordinate& position) {
        std::vector<CNDInterScanActionBase*> actions;
        std::vector<std::string> executed;
        // The pointers are borrowed and m_actions goes on owning the actions. Where nothing
        // matches, the list stays empty and so does the result.
        m_actions.GetDateActions(position, actions);
        for (CNDInterScanActionBase* action : actions)
            action->Execute(&executed);
        return executed;
    }

    // Declared before m_actions, so it is destroyed after it: the actions deleted with m_actions
    // still write their names here.
    std::vector<std::string> m_deleted;
    CNDInterScanActions m_actions;
};

using Dates = std::vector<std::vector<int32_t>>;

Dates DatesOf(const CNDInterScanActions& actions) {
    Dates dates;
    for (const auto& record : actions.GetRecords())
        dates.push_back(record->date.Entries());
    return dates;
}

TEST_F(InterScanActionsTest, RecordsStandInDateOrderWithTheLastEntryMostSignificant) {
    m_actions.AppendDateAction({-1, -1, 2}, Action("z2"));
    m_actions.AppendDateAction({5, -1, -1}, Action("x5"));
    // The last entries decide, and -1 sorts below 2 there, so the date appended second stands
    // first.
    EXPECT_EQ(DatesOf(m_actions), (Dates{{5, -1, -1}, {-1, -1, 2}}));
    // An entry of -1 matches any position, so both dates apply here, and their actions run in
    // record order.
    EXPECT_EQ(RunAt({5, 0, 2}), (std::vector<std::string>{"x5", "z2"}));
    EXPECT_EQ(RunAt({4, 0, 2}), (std::vector<std::string>{"z2"}));

    CNDInterScanActions other;
    other.AppendDateAction({1, 2}, Action("a"));
    other.AppendDateAction({3, 1}, Action("b"));
    // Neither [1,2] nor [1,2,7] is greater than the other: distinct records, the newer one first.
    other.AppendDateAction({1, 2, 7}, Action("c"));
    // [3,1] leads because its last entry 1 is below 2, although its first entry is larger.
    EXPECT_EQ(DatesOf(other), (Dates{{3, 1}, {1, 2, 7}, {1, 2}}));
}

TEST_F(InterScanActionsTest, EqualDatesShareOneRecordAndPrependedActionsRunFirst) {
    bool newRecord = false;
    m_actions.PrependDateAction({2, 3}, Action("first"), newRecord);
    EXPECT_TRUE(newRecord);
    m_actions.AppendDateAction({2, 3}, Action("appended"));
    CNDGenericCoordinate date{2, 3};
    m_actions.PrependDateAction(date, Action("prepended"), newRecord);
    EXPECT_FALSE(newRecord);
    EXPECT_EQ(date.Entries(), (std::vector<int32_t>{2, 3})); // the caller's date is left alone
    ASSERT_EQ(m_actions.GetRecords().size(), 1u);
    EXPECT_EQ(RunAt({2, 3}), (std::vector<std::string>{"prepended", "first", "appended"}));
    // -1 is an ordinary value when dates are compared for equality.
    m_actions.AppendDateAction({-1, 3}, Action("any x"));
    EXPECT_EQ(m_actions.GetRecords().size(), 2u);
    // [-1,3] has its own record. The last entries are equal, so the first ones decide, and -1 < 2
    // puts "any x" in front of the actions of [2,3].
    EXPECT_EQ(RunAt({2, 3}), (std::vector<std::string>{"any x", "prepended", "first", "appended"}));
}

TEST_F(InterScanActionsTest, PositionsWithoutActionsLeaveTheListAlone) {
    // The null entry shows that a call without a match neither clears the list nor adds to it.
    std::vector<CNDInterScanActionBase*> list{nullptr};
    EXPECT_FALSE(m_actions.GetDateActions({0, 0}, list));
    m_actions.AppendDateAction({1, 1}, Action("a"));
    EXPECT_FALSE(m_actions.GetDateActions({0, 0}, list));
    EXPECT_EQ(list.size(), 1u);
    // Entries of the date beyond the position are not looked at; a shorter date is refused.
    EXPECT_EQ(RunAt({1}), (std::vector<std::string>{"a"}));
    // The position has three entries and the date two, so there is nothing to compare the third
    // with.
    EXPECT_THROW(RunAt({1, 1, 1}), std::invalid_argument);
}

TEST_F(InterScanActionsTest, StartAndEndActionsAndRemovalInOrder) {
    // Having nothing to remove counts as success.
    EXPECT_TRUE(m_actions.RemoveAll());
    EXPECT_TRUE(m_deleted.empty());
    m_actions.AppendDateAction({2}, Action("date 2"));
    m_actions.AppendDateAction({1}, Action("date 1a"));
    m_actions.AppendDateAction({1}, Action("date 1b"));
    EXPECT_TRUE(m_actions.AddStartAction(Action("start")));
    EXPECT_TRUE(m_actions.AddEndAction(Action("end")));
    ASSERT_EQ(m_actions.GetStartActions().size(), 1u);
    ASSERT_EQ(m_actions.GetEndActions().size(), 1u);
    std::vector<std::string> executed;
    EXPECT_TRUE(m_actions.GetStartActions().front()->Execute(&executed));
    // The clone is a temporary, deleted at the end of this statement, while the original stays in
    // the list.
    EXPECT_TRUE(m_actions.GetEndActions().front()->Clone()->Execute(&executed));
    EXPECT_EQ(executed, (std::vector<std::string>{"start", "end"}));
    m_deleted.clear(); // the clone's

    EXPECT_TRUE(m_actions.RemoveAll());
    // Dates go first, in record order and not in the order of appending, and within one date in
    // run order; start and end actions follow.
    EXPECT_EQ(m_deleted, (std::vector<std::string>{"date 1a", "date 1b", "date 2", "start", "end"}));
    EXPECT_TRUE(m_actions.GetRecords().empty());
    EXPECT_TRUE(m_actions.GetStartActions().empty());
    EXPECT_TRUE(RunAt({1}).empty());
}

TEST_F(InterScanActionsTest, DestructionDeletesEveryAction) {
    // Stands outside the inner block, so that it is still there when the actions are deleted.
    std::vector<std::string> deleted;
    {
        CNDInterScanActions actions;
        actions.AppendDateAction({0}, std::make_unique<NamedAction>("date", deleted));
        actions.AddEndAction(std::make_unique<NamedAction>("end", deleted));
    }
    // Without a call to RemoveAll, the destructor deletes in the same order, dates before end
    // actions.
    EXPECT_EQ(deleted, (std::vector<std::string>{"date", "end"}));
}

} // namespace
