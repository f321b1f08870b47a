/*
 * Sends keys to a CCtrlGridEdit tied to a small grid and checks that they move the current cell
 * without leaving the non-fixed cells, and that Escape hides the editor and gives the grid the
 * focus.
 */
#include "workspace/hardware/CtrlGridEdit.h"

#include "platform/testing/QtTestApp.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

using CtrlGridEditTest = platform::testing::WidgetsTest;

TEST_F(CtrlGridEditTest, KeysMoveTheCurrentCellWithinTheNonFixedCells) {
    // Three columns and five rows, one of each fixed.
    const struct {
        // Return goes right and wraps: from 2, 2 in the last column to 3, 1. In the last cell, 4,
        // 2, it stays.
        int key;
        LONG row, col;
        LONG expectedRow, expectedCol;
    } cases[] = {
        {Qt::Key_Return, 2, 1, 2, 2}, {Qt::Key_Return, 2, 2, 3, 1}, {Qt::Key_Enter, 4, 2, 4, 2},
        {Qt::Key_Up, 1, 1, 1, 1},     {Qt::Key_Up, 3, 2, 2, 2},     {Qt::Key_Left, 2, 1, 2, 1},
        {Qt::Key_Left, 2, 2, 2, 1},   {Qt::Key_Right, 2, 2, 2, 2},  {Qt::Key_Right, 2, 1, 2, 2},
        {Qt::Key_Down, 4, 1, 4, 1},   {Qt::Key_Down, 2, 1, 3, 1},   {Qt::Key_A, 2, 1, 2, 1},
    };
    QWidget window;
    CFlexGridTable grid(5, 3, 1, 1, &window);
    CCtrlGridEdit edit(&window);
    edit.SetGrid(&grid);
    window.show();
    window.activateWindow();
    // Focus needs an active window, and the last check depends on it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const auto& each : cases) {
        SCOPED_TRACE(::testing::Message() << "key " << each.key << " at " << each.row << ", " << each.col);
        grid.setCurrentCell(each.row, each.col);
        edit.show();
        edit.setFocus();
        QTest::keyClick(&edit, Qt::Key(each.key));
        EXPECT_EQ(grid.GetRow(), each.expectedRow);
        EXPECT_EQ(grid.GetCol(), each.expectedCol);
    }
    QTest::keyClick(&edit, Qt::Key_Escape);
    EXPECT_TRUE(edit.isHidden());
    EXPECT_EQ(QApplication::focusWidget(), &grid);
}

} // namespace
