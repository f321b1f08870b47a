#include "Applications/core/App_BaseTable.h"

#include "foundation/LSubjectOwner.h"
#include "platform/testing/QtTestApp.h"

#include <QHeaderView>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

class BaseTableTest : public platform::testing::WidgetsTest {};

// Header mode 1 names the columns after channels and the rows after dyes; cells keep their borders.
TEST_F(BaseTableTest, HeaderModeOneNamesColumnsAndRows) {
    CLSubjectOwner owner(true);
    CLSubject cells(true);
    cells.AddParamTyped<int>(L"MaxRows", 1);
    cells.AddParamTyped<int>(L"MaxColumns", 2);
    CGridEntry cell;
    cell.m_text = L"7";
    cell.m_borderColour = RGB(1, 2, 3);
    cells.AddParamTyped<CGridEntry>(CApp_BaseTable::CellName(1, 2), cell);
    const uint32_t table = owner.GetOwnSubject().AddParamTyped<CLSubject>(L"Table", CLSubject());
    CApp_BaseTable grid;
    grid.SetTableId(table);
    owner.GetOwnChangeManager().AddObserver(&grid);
    grid.SetHeaderMode(1);
    grid.SetEditable(true);
    QWidget parent;
    ASSERT_TRUE(grid.CreateGridWindow(&parent, RECT{0, 0, 200, 100}, 1));
    {
        CLSubjectFullAccess access = owner.GetFullAccess();
        access->SetValue(table, cells);
    }
    QTableWidget* window = grid.GetGridWindow();
    EXPECT_FALSE(window->horizontalHeader()->isHidden());
    EXPECT_EQ(window->horizontalHeaderItem(1)->text(), QString("Ch2"));
    EXPECT_EQ(window->verticalHeaderItem(0)->text(), QString("Dye1"));
    EXPECT_NE(window->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(window->item(0, 1)->data(CApp_BaseTable::kBorderColourRole).value<QColor>(), QColor(1, 2, 3));
    owner.GetOwnChangeManager().RemoveObserver(&grid);
}

} // namespace
