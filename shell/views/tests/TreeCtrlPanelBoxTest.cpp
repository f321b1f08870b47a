/*
 * Sends mouse clicks to a tree inside a dialog that records menu requests, so a test reads the
 * outcome from the dialog's list of positions. The tree is created by class name and handed to the
 * dialog as a child, then filled, expanded and shown, since the clicks are aimed at the rows as
 * laid out.
 */
#include "shell/views/TreeCtrlPanelBox.h"

#include "controls/PanelBoxTemplateMenu.h"
#include "platform/classlib/RuntimeClass.h"
#include "platform/testing/QtTestApp.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The dialog the tree serves: it notes where its menu was asked for.
class TemplatesDialog : public QWidget, public CPanelBoxTemplateMenu {
public:
    void OnContextMenu(int screenX, int screenY) override { menus.emplace_back(screenX, screenY); }
    std::vector<QPoint> menus;
};

class TreeCtrlPanelBoxTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        std::unique_ptr<CObject> made(CRuntimeClass::CreateObject("CTreeCtrlPanelBox"));
        tree = dynamic_cast<CTreeCtrlPanelBox*>(made.get());
        ASSERT_NE(tree, nullptr);
        // Let go only after the cast has succeeded: the dialog, made its parent below, deletes the
        // tree, and a second owner would delete it again.
        made.release();
        dialog = std::make_unique<TemplatesDialog>();
        tree->setParent(dialog.get());
        tree->setGeometry(0, 0, 300, 200);
        auto* group = new QTreeWidgetItem(tree, QStringList{"Group"});
        first = new QTreeWidgetItem(group, QStringList{"First"});
        second = new QTreeWidgetItem(group, QStringList{"Second"});
        tree->expandAll();
        dialog->resize(300, 200);
        dialog->show();
    }

    // The point is in viewport coordinates, as the clicks need, five pixels from the right edge at
    // the row's middle height.
    QPoint RowEnd(QTreeWidgetItem* item) const {
        const QRect row = tree->visualItemRect(item);
        return QPoint(tree->viewport()->width() - 5, row.center().y());
    }

    void TearDown() override {
        // This deletes the tree and its items as well; the raw pointers must not be used
        // afterwards.
        dialog.reset();
        WidgetsTest::TearDown();
    }

    std::unique_ptr<TemplatesDialog> dialog;
    CTreeCtrlPanelBox* tree = nullptr;
    QTreeWidgetItem* first = nullptr;
    QTreeWidgetItem* second = nullptr;
};

TEST_F(TreeCtrlPanelBoxTest, OnlyARightClickOnTheSelectedItemsLineOpensTheDialogsMenu) {
    tree->setCurrentItem(first);
    // Another item, then empty space below the items, then the left button: no menu.
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, RowEnd(second));
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, QPoint(20, 190));
    // Selected again because the right clicks before may have moved the selection; now only the
    // button differs from the click that opens the menu.
    tree->setCurrentItem(first);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, RowEnd(first));
    EXPECT_TRUE(dialog->menus.empty());
    // Beyond the item's text, still on its line.
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, RowEnd(first));
    ASSERT_EQ(dialog->menus.size(), 1u);
    EXPECT_EQ(dialog->menus[0], tree->viewport()->mapToGlobal(RowEnd(first)));
}

TEST_F(TreeCtrlPanelBoxTest, WithoutASelectedItemNothingOpens) {
    tree->setCurrentItem(nullptr);
    // The click does land on a row, so being over an item is not enough without a selection.
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, RowEnd(first));
    EXPECT_TRUE(dialog->menus.empty());
}

} // namespace
