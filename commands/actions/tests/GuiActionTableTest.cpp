/*
 * Installs the GUI action rows, builds a command manager from them and checks that its relations
 * are the same rows sorted by id, with equal ids left in table order. The rows are static state of
 * the manager class, so they go in before CreateGuiActions and are emptied after the test. Two ids
 * are then looked up with a notice, as a button press would do it, to see which action class
 * answers.
 */
#include "commands/actions/GuiActionRows.h"
#include "commands/actions/HelpActions.h"
#include "commands/actions/ViewerToolWindowActions.h"
#include "commands/core/CommandManager.h"
#include "platform/testing/QtTestApp.h"

#include <gtest/gtest.h>
#include <set>

namespace {

class GuiActionTableTest : public platform::testing::WidgetsTest {
protected:
    void TearDown() override {
        // The static rows would otherwise outlive this test.
        CCommandManager::SetTableRows({});
        WidgetsTest::TearDown();
    }
};

TEST_F(GuiActionTableTest, TheTableBindsEveryIdSortedWithItsFirstRelationMapped) {
    InstallGuiActionRows();
    CCommandManager manager;
    manager.CreateGuiActions();
    // The command layer's own rows come first; the panels' rows follow them.
    const auto& rows = CCommandManager::GetTableRows();
    // Needed before the loop below, which reads rows 0 to 98 without a bounds check.
    ASSERT_GE(rows.size(), 99u);
    ASSERT_EQ(manager.GetRelationCount(), int(rows.size()));
    std::set<UINT> ownIds;
    for (size_t i = 0; i < 99; ++i)
        ownIds.insert(rows[i].id);
    // 99 rows with 67 different ids: 32 rows repeat an id that another row has.
    EXPECT_EQ(ownIds.size(), 67u);

    std::set<UINT> ids;
    for (size_t i = 0; i < size_t(manager.GetRelationCount()); ++i) {
        const CGuiActionRelation& relation = manager.GetRelation(i);
        ids.insert(relation.GetId());
        if (i > 0) {
            const CGuiActionRelation& before = manager.GetRelation(i - 1);
            ASSERT_LE(before.GetId(), relation.GetId()) << i;
            if (before.GetId() != relation.GetId()) {
                // Where the id changes, i is the first index of the new id. Index 0 has no
                // predecessor and is checked after the loop.
                EXPECT_EQ(manager.GetFirstIndex(relation.GetId()), i) << relation.GetId();
            }
        }
    }
    EXPECT_EQ(manager.GetFirstIndex(manager.GetRelation(0).GetId()), 0u);
    EXPECT_FALSE(manager.GetFirstIndex(35001).has_value());

    // Equal ids keep the table's order of their events.
    for (UINT id : ids) {
        std::vector<int32_t> tableEvents, sortedEvents;
        for (const SGuiActionRow& row : rows)
            if (row.id == id) {
                tableEvents.push_back(row.eventFilter);
            }
        // The dereference holds because ids was filled from the manager's own relations.
        for (size_t i = *manager.GetFirstIndex(id);
             i < size_t(manager.GetRelationCount()) && manager.GetRelation(i).GetId() == id; ++i)
            sortedEvents.push_back(manager.GetRelation(i).GetEventFilter());
        EXPECT_EQ(sortedEvents, tableEvents) << id;
    }

    // The what's-this button answers every event.
    const NMHDR pressed{nullptr, kGuiActionWhatsThisHelp, 1083};
    EXPECT_NE(dynamic_cast<CGUIActionWhatsThisHelp*>(manager.FindAction(kGuiActionWhatsThisHelp, &pressed)),
              nullptr);
    EXPECT_TRUE(manager.IsEnabled(kGuiActionWhatsThisHelp, &pressed));
    EXPECT_FALSE(manager.IsChecked(kGuiActionWhatsThisHelp, &pressed));

    // The scale-bar button of the pool is bound to its tool window's action, unchecked while none is shown.
    const NMHDR scaleBar{nullptr, kGuiActionScaleBar, UINT(kButtonLatched)};
    EXPECT_NE(dynamic_cast<CGUIActionScaleBar*>(manager.FindAction(kGuiActionScaleBar, &scaleBar)), nullptr);
    EXPECT_FALSE(manager.IsChecked(kGuiActionScaleBar, &scaleBar));
}

} // namespace
