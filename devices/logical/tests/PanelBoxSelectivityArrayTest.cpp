/*
 * Checks the table that maps named selectivities to steps per turn: its bounds, its error answers
 * and its special "others" entry. Values that do not fit are refused with false or -1, while a bad
 * index in GetAt or SetAt throws. Many tests start from StandardTable, whose three entries lie
 * within 1 to 100 steps.
 */
#include "devices/logical/PanelBoxSelectivityArray.h"

#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

namespace {

using PanelBoxSelectivityArrayTest = platform::testing::HermeticTest;

// Returns a table with the standard entries, so that each test changes a copy of its own.
CPanelBoxSelectivityArray StandardTable() {
    CPanelBoxSelectivityArray table;
    table.FillStandard();
    return table;
}

TEST_F(PanelBoxSelectivityArrayTest, ANewTableHoldsOneDefaultEntry) {
    CPanelBoxSelectivityArray table;
    ASSERT_EQ(table.GetSize(), 1);
    EXPECT_EQ(table.GetAt(0).text, CString(L"default"));
    EXPECT_EQ(table.GetAt(0).steps, 1);
    EXPECT_EQ(table.GetMinSteps(), 1);
    EXPECT_EQ(table.GetMaxSteps(), 1);
    EXPECT_EQ(table.GetDefaultSteps(), 1);
    EXPECT_EQ(table.GetUnit(), CString());
    EXPECT_EQ(table.GetValuePerStep(), 0.0);

    // The default must lie within the bounds, so 2 is refused until the maximum has been raised to
    // 2.
    EXPECT_FALSE(table.SetDefaultSteps(2));
    ASSERT_TRUE(table.SetMaxSteps(2));
    EXPECT_TRUE(table.SetDefaultSteps(2));
    EXPECT_THROW(table.GetAt(1), std::invalid_argument);
    EXPECT_THROW(table.SetAt(-1, {L"x", 1}), std::invalid_argument);
}

TEST_F(PanelBoxSelectivityArrayTest, BoundsNeverCutOffEntries) {
    CPanelBoxSelectivityArray table = StandardTable();
    ASSERT_EQ(table.GetSize(), 3);
    EXPECT_EQ(table.GetAt(2).text, CString(L"Coarse"));
    EXPECT_EQ(table.GetDefaultSteps(), 10);

    // A bound that would exclude an existing entry is refused and the old one stays. The entries
    // need both 1 step and more than 50.
    EXPECT_FALSE(table.SetMaxSteps(50));
    EXPECT_EQ(table.GetMaxSteps(), 100);
    EXPECT_FALSE(table.SetMinSteps(2));
    EXPECT_EQ(table.AddSelectivity({L"x", 0}), -1);
    EXPECT_EQ(table.AddSelectivity({L"x", 101}), -1);
    // A successful add returns the new entry's index, here 3 after the three standard ones.
    EXPECT_EQ(table.AddSelectivity({L"x", 50}), 3);

    table.RemoveAll();
    EXPECT_TRUE(table.SetMaxSteps(50));
    // An empty table takes a minimum above its maximum; then no entry fits.
    EXPECT_TRUE(table.SetMinSteps(60));
    // With a minimum of 60 and a maximum of 50, the sizes 1 and 50 are too small and 60 is too
    // large.
    for (LONG steps : {1, 50, 60})
        EXPECT_EQ(table.AddSelectivity({L"x", steps}), -1) << steps;
    // The default is left at 10, even though the new bounds no longer include it.
    EXPECT_EQ(table.GetDefaultSteps(), 10);
}

TEST_F(PanelBoxSelectivityArrayTest, OnlyPositiveValuesPerStep) {
    CPanelBoxSelectivityArray table;
    // NaN compares false with everything, so it is refused only if the check asks for a value
    // above zero.
    for (double value : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(table.SetValuePerStep(value)) << value;
    EXPECT_EQ(table.GetValuePerStep(), 0.0);
    EXPECT_TRUE(table.SetValuePerStep(0.1));
    EXPECT_EQ(table.GetValuePerStep(), 0.1);
}

TEST_F(PanelBoxSelectivityArrayTest, OthersTakesTheCallersSizeWithinTheBounds) {
    CPanelBoxSelectivityArray table = StandardTable();
    ASSERT_EQ(table.AddSelectivity({L"Others (user)", 5}), 3);
    struct Case {
        LONG index;
        LONG callerSteps;
        LONG expected;
    };
    // Entry 3 is an "others" entry with 5 steps. A caller's 25 lies within 1 to 100 and is used; 0
    // and 101 do not, so the entry's own 5 applies. Entry 1 is an ordinary one and keeps its 10
    // whatever the caller passes.
    for (const Case& c : {Case{3, 25, 25}, Case{3, 0, 5}, Case{3, 101, 5}, Case{1, 25, 10}}) {
        LONG steps = -1;
        ASSERT_TRUE(table.SelectSteps(c.index, c.callerSteps, steps));
        EXPECT_EQ(steps, c.expected) << c.index << " " << c.callerSteps;
    }
    LONG steps = -1;
    EXPECT_FALSE(table.SelectSteps(4, 1, steps));
    EXPECT_FALSE(table.SelectSteps(-1, 1, steps));
    // A failed selection leaves the caller's variable untouched.
    EXPECT_EQ(steps, -1);
}

TEST_F(PanelBoxSelectivityArrayTest, LookingUpASizeFillsTheLastOthersEntry) {
    CPanelBoxSelectivityArray table = StandardTable();
    table.SetUnit(L"µm");
    table.SetValuePerStep(0.1);
    EXPECT_EQ(table.LookUpSteps(10, true), 1);
    // No entry has 25 steps and there is no "others" entry to take it.
    EXPECT_EQ(table.LookUpSteps(25, true), -1);

    table.AddSelectivity({L"others", 1});
    // An existing size wins over "others", and the first of two equal entries is returned.
    EXPECT_EQ(table.LookUpSteps(1, true), 0);
    ASSERT_EQ(table.LookUpSteps(25, true), 3);
    EXPECT_EQ(table.GetAt(3).steps, 25);
    // The text is rewritten with the distance per turn, 25 steps * 0.1 µm = 2.5 µm. It must still
    // be recognised as "others" afterwards, so that the entry can be used again.
    EXPECT_EQ(table.GetAt(3).text, CString(L"others (2.5µm per turn)"));
    EXPECT_TRUE(CPanelBoxSelectivityArray::IsOthers(table.GetAt(3).text));

    // An "others" entry in first place is never given a looked-up size.
    CPanelBoxSelectivityArray first;
    // The maximum is raised so that 25 would fit, which leaves the position as the only reason for
    // the refusal.
    first.SetMaxSteps(100);
    first.SetAt(0, {L"OTHERS", 1});
    EXPECT_EQ(first.LookUpSteps(25, true), -1);
    EXPECT_EQ(first.GetAt(0).steps, 1);

    // Text after the word is allowed, but the shorter "Auto" does not count.
    EXPECT_TRUE(CPanelBoxSelectivityArray::IsAutomatic(L"automatic (objective)"));
    EXPECT_FALSE(CPanelBoxSelectivityArray::IsAutomatic(L"Auto"));
}

} // namespace
