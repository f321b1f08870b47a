/*
 * Fills the selectivity table of a focus knob from several drive step sizes and checks its rows,
 * limits and unit. The last row holds the automatic step count; SetSpeedStage rewrites it in place
 * after Fill and needs the step size again to scale the steps. Refused input and a table without
 * an automatic row must leave the content as it was.
 */
#include "devices/logical/FocusKnobTable.h"

#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using FocusKnobTableTest = platform::testing::HermeticTest;
using Entries = std::vector<std::pair<std::wstring, LONG>>;

// Copies the rows into plain pairs, so that a table compares as a whole, order included, and a
// snapshot outlives later changes to the table.
Entries EntriesOf(const CPanelBoxSelectivityArray& table) {
    Entries entries;
    for (LONG index = 0; index < table.GetSize(); ++index)
        entries.emplace_back(table.GetAt(index).text.Str(), table.GetAt(index).steps);
    return entries;
}

TEST_F(FocusKnobTableTest, TheEntriesFollowTheDrivesStepSize) {
    // A row's length is its steps times the value per step, printed with one decimal. At 1e-7 one
    // step is 1e-7 * 1e7 = 1.0µm, so 10 steps read 10.0µm; at 1e-9 one step is 0.01µm and prints
    // as 0.0µm. The automatic count goes 1, 7, 70 as the step shrinks, then stays at 70 for 1e-9.
    const struct {
        double stepSize;
        Entries entries;
    } cases[] = {
        {1e-7,
         {{L"1.0µm per turn", 1},
          {L"10.0µm per turn", 10},
          {L"100.0µm per turn", 100},
          {L"1000.0µm per turn", 1000},
          {L"others (10.0µm per turn)", 10},
          {L"Automatic (S2)", 7}}},
        {1e-6,
         {{L"10.0µm per turn", 1},
          {L"100.0µm per turn", 10},
          {L"1000.0µm per turn", 100},
          {L"others (100.0µm per turn)", 10},
          {L"Automatic (S2)", 1}}},
        {1e-8,
         {{L"0.1µm per turn", 1},
          {L"1.0µm per turn", 10},
          {L"10.0µm per turn", 100},
          {L"100.0µm per turn", 1000},
          {L"1000.0µm per turn", 10000},
          {L"others (1.0µm per turn)", 10},
          {L"Automatic (S2)", 70}}},
        {1e-9,
         {{L"0.0µm per turn", 1},
          {L"0.1µm per turn", 10},
          {L"1.0µm per turn", 100},
          {L"10.0µm per turn", 1000},
          {L"others (0.1µm per turn)", 10},
          {L"Automatic (S2)", 70}}},
    };
    for (const auto& c : cases) {
        CPanelBoxSelectivityArray table;
        ASSERT_TRUE(CFocusKnobTable::Fill(table, c.stepSize));
        EXPECT_EQ(EntriesOf(table), c.entries) << c.stepSize;
        // Default and limits do not follow the step size: the maximum is 10000 even where the
        // longest row has 1000 steps.
        EXPECT_EQ(table.GetDefaultSteps(), 10);
        EXPECT_EQ(table.GetMinSteps(), 1);
        EXPECT_EQ(table.GetMaxSteps(), 10000);
        EXPECT_EQ(table.GetUnit(), CString(L"µm"));
        EXPECT_DOUBLE_EQ(table.GetValuePerStep(), c.stepSize * 1e7);
    }
}

TEST_F(FocusKnobTableTest, TheSpeedStageRenamesTheAutomaticEntryAndScalesItsSteps) {
    // Stage 4 is written as C, while 9 and even -1 appear as plain numbers. The steps depend on
    // both inputs: stage 4 gives 150 at 1e-7 but 15 at 1e-6.
    const struct {
        double stepSize;
        LONG stage;
        const wchar_t* text;
        LONG steps;
    } cases[] = {
        {1e-7, 4, L"Automatic (SC)", 150},    {1e-7, 0, L"Automatic (S0)", 1},
        {1e-7, 3, L"Automatic (S3)", 15},     {1e-9, 9, L"Automatic (S9)", 1500},
        {1e-9, -1, L"Automatic (S-1)", 1500}, {1e-6, 4, L"Automatic (SC)", 15},
    };
    for (const auto& c : cases) {
        CPanelBoxSelectivityArray table;
        ASSERT_TRUE(CFocusKnobTable::Fill(table, c.stepSize));
        CFocusKnobTable::SetSpeedStage(table, c.stepSize, c.stage);
        const StructSelectivity& last = table.GetAt(table.GetSize() - 1);
        EXPECT_EQ(last.text, CString(c.text)) << c.stepSize << " " << c.stage;
        EXPECT_EQ(last.steps, c.steps) << c.stepSize << " " << c.stage;
    }
}

TEST_F(FocusKnobTableTest, AStepSizeThatIsNoLengthKeepsTheTable) {
    // NaN fails every ordered comparison, so a check for stepSize <= 0 alone would let it through.
    for (const double stepSize :
         {0.0, -1e-7, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        CPanelBoxSelectivityArray table;
        ASSERT_TRUE(CFocusKnobTable::Fill(table, 1e-7));
        const Entries before = EntriesOf(table);
        EXPECT_FALSE(CFocusKnobTable::Fill(table, stepSize)) << stepSize;
        EXPECT_EQ(EntriesOf(table), before);
        // Still the value of the first filling, 1e-7 * 1e7.
        EXPECT_DOUBLE_EQ(table.GetValuePerStep(), 1.0);
    }
}

TEST_F(FocusKnobTableTest, ATableWithoutAnAutomaticEntryStaysAsItIs) {
    CPanelBoxSelectivityArray table;
    table.FillStandard();
    const Entries before = EntriesOf(table);
    // The standard table has a last row too, so SetSpeedStage must recognise the automatic row and
    // not simply overwrite whatever comes last.
    CFocusKnobTable::SetSpeedStage(table, 1e-7, 3);
    EXPECT_EQ(EntriesOf(table), before);
}

} // namespace
