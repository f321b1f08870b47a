#include "workspace/core/AppTreeView.h"

#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "workspace/core/tests/StandInManager.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

class AppTreeViewTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        view = std::make_unique<CAppTreeView>();
        view->Create(nullptr, {0, 0, 300, 600}, 3);
        view->Attach(&manager);
        view->expandAll();
    }
    void TearDown() override {
        view.reset();
        WidgetsTest::TearDown();
    }
    // The item of the node path, below the root item.
    QTreeWidgetItem* ItemOf(const CString& path) const {
        QTreeWidgetItem* item = view->topLevelItem(0);
        const CApp_Application_Tree& tree = manager.GetTree();
        std::vector<const CApp_Application_Tree::SNode*> nodes;
        for (const auto* node = tree.FindNode(path); node != nullptr && node->parent != nullptr;
             node = node->parent)
            nodes.insert(nodes.begin(), node);
        for (const auto* node : nodes) {
            QTreeWidgetItem* child = nullptr;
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
        view->scrollToItem(item);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(item).center());
    }
    CString Selection() const { return manager.Get<CString>(L"ApplicationTreeSel"); }

    StandInManager manager;
    std::unique_ptr<CAppTreeView> view;
};

TEST_F(AppTreeViewTest, AClickWritesThePathOfItsItemBelowTheBrowsedTree) {
    const CString processing = manager.GetTree().GetProcessingPath();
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
    Click(view->topLevelItem(0));
    EXPECT_EQ(Selection(), processing);
}

TEST_F(AppTreeViewTest, TheManagersSelectionSelectsItsItemAndAnUnknownLastPartKeepsTheSelection) {
    const CString quantify = manager.GetTree().GetQuantifyPath();
    manager.Set(L"ApplicationTreeSel", quantify);
    ASSERT_NE(view->currentItem(), nullptr);
    EXPECT_EQ(view->currentItem(), ItemOf(quantify));

    manager.Set(L"ApplicationTreeSel", quantify + L"\\__NoSuchTool");
    EXPECT_EQ(view->currentItem(), ItemOf(quantify));
    // An empty selection selects the root.
    manager.Set(L"ApplicationTreeSel", CString());
    EXPECT_EQ(view->currentItem(), view->topLevelItem(0));
    // Outside the browsed tree nothing is selected.
    manager.Set(L"GlobalApplicationTree", manager.GetTree().GetProcessingPath());
    manager.Set(L"ApplicationTreeSel", quantify);
    EXPECT_EQ(view->currentItem(), nullptr);
}

TEST_F(AppTreeViewTest, AGroupOpensItsFolderAndAnApplicationKeepsItsPicture) {
    QTreeWidgetItem* group = ItemOf(manager.GetTree().GetProcessingPath());
    ASSERT_NE(group, nullptr);
    ASSERT_GT(group->childCount(), 0);
    EXPECT_EQ(CAppTreeView::GetImage(*group), CAppTreeView::kOpenFolder);
    view->collapseItem(group);
    EXPECT_EQ(CAppTreeView::GetImage(*group), CAppTreeView::kClosedFolder);
    view->expandItem(group);
    EXPECT_EQ(CAppTreeView::GetImage(*group), CAppTreeView::kOpenFolder);
    QTreeWidgetItem* tool = group->child(0);
    const int picture = CAppTreeView::GetImage(*tool);
    EXPECT_NE(picture, CAppTreeView::kClosedFolder);
    view->expandItem(tool);
    EXPECT_EQ(CAppTreeView::GetImage(*tool), picture);
}

TEST_F(AppTreeViewTest, AnItemWithoutANodeAtItsPathIsRefused) {
    platform::testing::MessageBoxRecorder boxes;
    QTreeWidgetItem* group = ItemOf(manager.GetTree().GetProcessingPath());
    ASSERT_NE(group, nullptr);
    // A browsed tree that the tree does not hold puts its name in front of every path.
    manager.GetSubjectFullAccess()->SetValue(manager.GetParamIds().globalApplicationTree, CString(L"__Gone"));
    view->expandAll();
    Click(view->topLevelItem(0)->child(0));
    const auto shown = boxes.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, L"Can't select this item");
    EXPECT_EQ(shown[0].caption, L"Application Tree");
    EXPECT_EQ(shown[0].ownStyle.value_or(shown[0].style), CAppTreeView::kMessageStyle);
    EXPECT_TRUE(Selection().IsEmpty());
}

} // namespace
