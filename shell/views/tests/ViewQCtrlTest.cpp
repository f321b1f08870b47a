/*
 * Checks that columns outside a narrow pane can be scrolled into sight, by filling a grid, fitting
 * its columns to their text and moving the horizontal bar to its end.
 */
#include "shell/views/ViewQCtrl.h"

#include "controls/lists/GXGridTable.h"
#include "platform/testing/QtTestApp.h"

#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using ViewQCtrlTest = platform::testing::WidgetsTest;

// Two channels' statistics of 16-bit samples, wider than the pane: the second channel's values are
// reached with the grid's scroll bar.
TEST_F(ViewQCtrlTest, ValuesBeyondTheWidthOfThePaneAreReachedWithTheScrollBar) {
    CViewQCtrl view;
    view.resize(260, 160);
    CGXGridTable& grid = view.GetGrid();
    grid.SetRowCount(3);
    grid.SetColCount(6);
    for (uint32_t channel = 0; channel < 2; ++channel)
        for (uint32_t row = 1; row <= 3; ++row) {
            // Cells count from 1: channel 0 fills columns 1 to 3, channel 1 columns 4 to 6.
            grid.SetValueRange(row, 1 + 3 * channel, L"Mean Energy");
            grid.SetValueRange(row, 2 + 3 * channel, L"=");
            grid.SetValueRange(row, 3 + 3 * channel, L"1970520729.56");
        }
    grid.ResizeColWidthsToFit();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    // Both rectangles are in viewport coordinates, so a partly visible cell counts as shown.
    const auto shown = [&grid](int column) {
        return grid.visualRect(grid.model()->index(1, column)).intersects(grid.viewport()->rect());
    };
    ASSERT_FALSE(shown(6));
    QScrollBar& bar = *grid.horizontalScrollBar();
    ASSERT_TRUE(bar.isVisible());
    bar.setValue(bar.maximum());
    EXPECT_TRUE(shown(6));
}

} // namespace
