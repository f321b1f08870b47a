// The helper grid hands a click on a cell past its second row and column to its owner.

#include "controls/lists/HelperGridControl.h"
#include "platform/testing/QtTestApp.h"

#include <QTest>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// Keeps the cells in the order they arrive, so the final comparison checks the order of the calls
// as well as which ones came.
class CellRecorder : public CHelperGridOwner {
public:
    void SelectCell(LONG row, LONG column) override { cells.emplace_back(row, column); }
    std::vector<std::pair<LONG, LONG>> cells;
};

class HelperGridControlTest : public platform::testing::WidgetsTest {};

TEST_F(HelperGridControlTest, OnlyCellsFromRowAndColumnTwoReachTheOwner) {
    CellRecorder owner;
    CHelperGridControl grid(&owner);
    grid.SetRowCount(4);
    grid.SetColCount(4);
    grid.resize(400, 300);
    grid.show();
    // {1, 3} fails by its row alone and {3, 1} by its column alone, while {2, 2} lies exactly on
    // both limits. A check of just one index would let one of the first two through.
    for (const auto& [row, column] : {std::pair{1, 3}, {3, 1}, {2, 2}, {4, 3}}) {
        const QRect cell = grid.visualRect(grid.model()->index(row, column));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    }
    EXPECT_EQ(owner.cells, (std::vector<std::pair<LONG, LONG>>{{2, 2}, {4, 3}}));
}

} // namespace
