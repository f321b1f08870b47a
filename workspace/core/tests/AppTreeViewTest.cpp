#include "workspace/core/AppTreeView.h"

#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "workspace/core/tests/StandInManager.h"

#include <QScrollBar>
#include <QTest>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

namespace {

class AppTreeViewTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        view = std::make_unique<CAppTreeView>();
        view->Create(nullptr, {0, 0, 300, 600}, 3);
        view->Attach(&manager);
        // Items in collapsed branches have no visual rectangle, so Click could not hit them.
        view->expandAll();
    }
    void TearDown() override {
        // The view goes before the base's TearDown and while the manager it is attached to still
        // exists.
        view.reset();
        WidgetsTest::TearDown();
    }
    // The item of the node path, below the root item.
    QTreeWidgetItem* ItemOf(const CString& path) const {
        QTreeWidgetItem* item = view->topLevelItem(0);
        const CApp_Application_Tree& tree = manager.GetTree();
        std::vector<const CApp_Application_Tree::SNode*> nodes;
        // Climbs from the node to the root and puts each node in front, so the list runs from the
        // top down; the root, having no parent, is left out. A path the tree does not hold gives
        // an empty list and thus the root item, not null.
        for (const auto* node = tree.FindNode(path); node != nullptr && node->parent != nullptr;
             node = node->parent)
            nodes.insert(nodes.begin(), node);
        for (const auto* node : nodes) {
            QTreeWidgetItem* child = nullptr;
            // Items are matched by their displayed name among the children of the item reached so
            // far. The walk starts at the top item, so it fits while the whole tree is browsed.
            for (int i = 0; i < item->childCount() && child == nullptr; ++i)
                if (item->child(i)->text(0) == view->DisplayName(node->data.treeId))
                    child = item->child(i);
            item = child;
            if (item == nullptr)
                return nullptr;
        }
        return item;
    }
    void Click(QTreeWidgetItem* item) {
        // An item scrolled out of sight has its rectangle outside the viewport, where the click
        // would miss it.
        view->scrollToItem(item);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(item).center());
    }
    CString Selection() const { return manager.Get<CString>(L"ApplicationTreeSel"); }

    StandInManager manager;
    std::unique_ptr<CAppTreeView> view;
};

// A tree narrower than its entries shows each whole, reached with its horizontal scroll bar; moving to the
// deepest entry brings it into sight up or down and leaves the names where they were scrolled sideways.
TEST_F(AppTreeViewTest, EntriesWiderThanTheTreeAreWholeAndMovingToOneKeepsTheSidewaysScroll) {
    view->resize(80, 600);
    view->show();
    // The column takes its width, then the tree shows the scroll bar it calls for.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QScrollBar& sideways = *view->horizontalScrollBar();
    ASSERT_TRUE(sideways.isVisible());
    QTreeWidgetItem* deepest = nullptr;
    int deepestLevel = -1;
    for (QTreeWidgetItemIterator it(view.get()); *it != nullptr; ++it) {
        const QModelIndex index = view->indexFromItem(*it);
        // The row may be wider than its hint, as the widest entry sets the column, but a narrower
        // one would cut the name off.
        EXPECT_GE(view->visualRect(index).width(), view->sizeHintForIndex(index).width())
            << (*it)->text(0).toStdString();
        int level = 0;
        for (const QTreeWidgetItem* up = (*it)->parent(); up != nullptr; up = up->parent())
            ++level;
        // The strict comparison keeps the first of several items at the same depth.
        if (level > deepestLevel) {
            deepest = *it;
            deepestLevel = level;
        }
    }
    ASSERT_NE(deepest, nullptr);
    // Starting from the far left makes any sideways movement by the next call show up as a value
    // other than 0.
    sideways.setValue(0);
    view->scrollToItem(deepest);
    EXPECT_EQ(sideways.value(), 0);
}

TEST_F(AppTreeViewTest, AClickWritesThePathOfItsItemBelowTheBrowsedTree) {
    const CString processing = manager.GetTree().GetProcessingPath();
    // An empty path would make the comparison below hold for the root as well.
    ASSERT_FALSE(processing.IsEmpty());
    QTreeWidgetItem* group = ItemOf(processing);
    ASSERT_NE(group, nullptr);
    Click(group);
    EXPECT_EQ(Selection(), processing);

    // The root item names the browsed tree itself: empty while the whole tree shows.
    Click(view->topLevelItem(0));
    EXPECT_TRUE(Selection().IsEmpty());
    manager.Set(L"GlobalApplicationTree", processing);
    ASSERT_NE(view->topLevelItem(0), nullptr);
    // The top item is fetched again, because items taken before the browsed tree changed may no
    // longer exist.
    Click(view->topLevelItem(0));
    EXPECT_EQ(Selection(), processing);
}

TEST_F(AppTreeViewTest, TheManagersSelectionSelectsItsItemAndAnUnknownLastPartKeepsTheSelection) {
    const CString quantify = manager.GetTree().GetQuantifyPath();
    manager.Set(L"ApplicationTreeSel", quantify);
    ASSERT_NE(view->currentItem(), nullptr);
    EXPECT_EQ(view->currentItem(), ItemOf(quantify));

    // The path is good up to its last part, so the item selected before must stay current.
    manager.Set(L"ApplicationTreeSel", quantify + L"\\__NoSuchTool");
    EXPECT_EQ(view->currentItem(), ItemOf(quantify));
    // An empty selection selects the root.
    manager.Set(L"ApplicationTreeSel", CString());
    EXPECT_EQ(view->currentItem(), view->topLevelItem(0));
    // Outside the browsed tree nothing is selected.
    manager.Set(L"GlobalApplicationTree", manager.GetTree().GetProcessingPath());
    // This path lies outside the processing branch now browsed, so the view has no item for it and
    // must drop its current one.
    manager.Set(L"ApplicationTreeSel", quantify);
    EXPECT_EQ(view->currentItem(), nullptr);
}

TEST_F(AppTreeViewTest, AGroupOpensItsFolderAndAnApplicationKeepsItsPicture) {
    QTreeWidgetItem* group = ItemOf(manager.GetTree().GetProcessingPath());
    ASSERT_NE(group, nullptr);
    // The first child is used below, and child(0) of an empty group would be null.
    ASSERT_GT(group->childCount(), 0);
    EXPECT_EQ(CAppTreeView::GetImage(*group), CAppTreeView::kOpenFolder);
    view->collapseItem(group);
    EXPECT_EQ(CAppTreeView::GetImage(*group), CAppTreeView::kClosedFolder);
    view->expandItem(group);
    EXPECT_EQ(CAppTreeView::GetImage(*group), CAppTreeView::kOpenFolder);
    QTreeWidgetItem* tool = group->child(0);
    const int picture = CAppTreeView::GetImage(*tool);
    EXPECT_NE(picture, CAppTreeView::kClosedFolder);
    // Expanding an entry that is no group must not give it a folder picture, so the picture read
    // beforehand is compared.
    view->expandItem(tool);
    EXPECT_EQ(CAppTreeView::GetImage(*tool), picture);
}

TEST_F(AppTreeViewTest, AnItemWithoutANodeAtItsPathIsRefused) {
    // The recorder has to exist before the click that brings up the message.
    platform::testing::MessageBoxRecorder boxes;
    QTreeWidgetItem* group = ItemOf(manager.GetTree().GetProcessingPath());
    ASSERT_NE(group, nullptr);
    // A browsed tree that the tree does not hold puts its name in front of every path.
    manager.GetSubjectFullAccess()->SetValue(manager.GetParamIds().globalApplicationTree, CString(L"__Gone"));
    // The child clicked next must be visible, so the tree is expanded again after the change.
    view->expandAll();
    Click(view->topLevelItem(0)->child(0));
    const auto shown = boxes.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, L"Can't select this item");
    EXPECT_EQ(shown[0].caption, L"Application Tree");
    EXPECT_EQ(shown[0].ownStyle.value_or(shown[0].style), CAppTreeView::kMessageStyle);
    // The refused click must leave the selection parameter unwritten; it was empty from the start.
    EXPECT_TRUE(Selection().IsEmpty());
}

} // namespace
