// The helper grid hands the data cells the operator clicks or edits to its owner, before storing an edit.

#include "Applications/imagetool_forms/core/HelperGridControl.h"
#include "platform/testing/QtTestApp.h"

#include <QTest>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// Keeps the reported cells in order, so a comparison also catches a missing or repeated report.
class CellRecorder : public CHelperGridOwner {
public:
    void SelectCell(LONG row, LONG column) override { cells.emplace_back(row, column); }
    std::vector<std::pair<LONG, LONG>> cells;
};

class HelperGridControlTest : public platform::testing::WidgetsTest {};

TEST_F(HelperGridControlTest, OnlyCellsFromRowAndColumnTwoReachTheOwner) {
    CellRecorder owner;
    CHelperGridControl grid;
    grid.SetOwner(&owner);
    grid.SetRowCount(4);
    grid.SetColCount(4);
    grid.resize(400, 300);
    // The grid must be shown and sized, since the clicks are aimed at the cells' laid-out
    // rectangles.
    grid.show();
    // The first two cells each have one coordinate below two and must stay unreported. Indices are
    // used unshifted: with four rows set, row 4 is still a valid index.
    for (const auto& [row, column] : {std::pair{1, 3}, {3, 1}, {2, 2}, {4, 3}}) {
        const QRect cell = grid.visualRect(grid.model()->index(row, column));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    }
    EXPECT_EQ(owner.cells, (std::vector<std::pair<LONG, LONG>>{{2, 2}, {4, 3}}));
}

TEST_F(HelperGridControlTest, OperatorEditsOfDataCellsAreReportedBeforeTheyAreStored) {
    CellRecorder owner;
    CHelperGridControl grid;
    grid.SetOwner(&owner);
    grid.SetRowCount(4);
    grid.SetColCount(4);
    // Three cases: an operator edit of a data cell is reported, one in row 1 is stored silently,
    // and a data cell set without the flag is silent too.
    EXPECT_TRUE(grid.SetValueRowCol(2, 2, L"1.5", CHelperGridControl::kOperatorEdit));
    EXPECT_TRUE(grid.SetValueRowCol(1, 2, L"2.5", CHelperGridControl::kOperatorEdit));
    EXPECT_TRUE(grid.SetValueRowCol(3, 3, L"3.5", 0));
    grid.SetValueRange(3, 2, L"by code");
    EXPECT_EQ(owner.cells, (std::vector<std::pair<LONG, LONG>>{{2, 2}}));
    EXPECT_EQ(grid.GetValueRowCol(2, 2), L"1.5");
    EXPECT_EQ(grid.GetValueRowCol(1, 2), L"2.5");

    // The operator typing into a data cell.
    grid.item(3, 3)->setText(QStringLiteral("4.5"));
    // Text set through the Qt item counts as an operator edit, although cell (3, 3) was filled
    // silently before.
    EXPECT_EQ(owner.cells, (std::vector<std::pair<LONG, LONG>>{{2, 2}, {3, 3}}));
}

} // namespace
