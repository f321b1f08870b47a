/*
 * Checks a grid view that shows a table stored as a nested subject: two size parameters and one
 * record per cell, named by row and column. Show writes the table, connects the grid to it and
 * creates the window, after which a new Write reaches the grid through the owner's change notices.
 * Editing goes the other way, and Owned reads back what the grid stored. Row 0 and column 0 of the
 * widget are headers, so the record R1_C1 appears at item (1, 1).
 */
#include "Applications/core/App_BaseTable.h"

#include "Applications/core/App_GridControlWnd.h"
#include "Applications/core/App_ViewGridControl.h"
#include "foundation/LSubjectOwner.h"
#include "foundation/gui/ControlId.h"
#include "platform/testing/QtTestApp.h"

#include <QDir>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <clocale>
#include <memory>

namespace {

// The colours are distinct and fixed so that a test can tell the border from the text colour in
// the finished item.
CGridEntry Cell(const wchar_t* text, int16_t span = 1) {
    CGridEntry cell;
    cell.m_text = text;
    cell.m_span = span;
    cell.m_borderColour = RGB(1, 2, 3);
    cell.m_textColour = RGB(0, 0, 200);
    return cell;
}

CLSubject Table(int rows, int columns, const std::vector<std::pair<CString, CGridEntry>>& cells) {
    CLSubject table(true);
    table.AddParamTyped<int>(L"MaxRows", rows);
    table.AddParamTyped<int>(L"MaxColumns", columns);
    for (const auto& [name, cell] : cells)
        table.AddParamTyped<CGridEntry>(name, cell);
    return table;
}

// An owner whose "TableData" the grid shows.
class BaseTableTest : public platform::testing::WidgetsTest {
protected:
    // The table is written before the grid is connected and its modes are set before the view is
    // created, so the first fill already finds all of them.
    void Show(const CLSubject& table, bool editable = false, int headerMode = 2) {
        Write(table);
        m_grid.ConnectTableData(m_tableId, 0);
        m_owner.GetOwnChangeManager().AddObserver(&m_grid);
        m_grid.SetEditable(editable);
        m_grid.SetHeaderMode(headerMode);
        m_parent = std::make_unique<QWidget>();
        ASSERT_TRUE(m_grid.CreateView(m_parent.get(), 5, RECT{0, 0, 300, 200}));
    }
    void TearDown() override {
        // The view is taken down while its parent widget still exists, and the grid stops
        // observing before the members are destroyed.
        m_grid.DestroyView();
        m_parent.reset();
        m_owner.GetOwnChangeManager().RemoveObserver(&m_grid);
        WidgetsTest::TearDown();
    }
    void Write(const CLSubject& table) {
        CLSubjectFullAccess access = m_owner.GetFullAccess();
        access->SetValue(m_tableId, table);
    }
    CLSubject Owned() {
        CLSubject table(true);
        m_owner.GetOwnSubject().GetValue(m_tableId, table);
        return table;
    }
    QTableWidget& Grid() { return *m_grid.GetView()->GetGridWindow(); }
    QString Text(int row, int column) {
        const QTableWidgetItem* item = Grid().item(row, column);
        // A cell without an item reads as an empty string, so tests can ask for cells that have no
        // record.
        return item ? item->text() : QString();
    }

    CLSubjectOwner m_owner{true};
    // The initialiser uses m_owner, which must therefore stay declared above it.
    uint32_t m_tableId = m_owner.GetOwnSubject().AddParamTyped<CLSubject>(L"TableData", CLSubject(true));
    CApp_BaseTable m_grid;
    std::unique_ptr<QWidget> m_parent;
};

TEST_F(BaseTableTest, AnEmptyTableShowsNoRowsAndNoColumns) {
    // With no rows the four columns are dropped as well, and the record for R1_C1 is ignored
    // because it lies outside the table.
    Show(Table(0, 4, {{L"R1_C1", Cell(L"x")}}));
    EXPECT_EQ(m_grid.GetView()->GetGridWindow()->GetRowCount(), 0u);
    EXPECT_EQ(m_grid.GetView()->GetGridWindow()->GetColCount(), 0u);
    EXPECT_EQ(GetDlgCtrlID(*m_grid.GetView()), 5u);
}

TEST_F(BaseTableTest, CellsShowTheirRecordsAndASpanMergesToTheRight) {
    Show(Table(2, 6, {{L"R1_C4", Cell(L"wide", 3)}, {L"R2_C1", Cell(L"a")}}));
    EXPECT_EQ(Grid().rowSpan(1, 4), 1);
    // A span of 3 starting at column 4 covers columns 4 to 6, just up to the last of the six.
    EXPECT_EQ(Grid().columnSpan(1, 4), 3);
    EXPECT_EQ(Grid().columnSpan(2, 1), 1);
    EXPECT_EQ(Text(1, 4), QString("wide"));
    EXPECT_EQ(Text(2, 1), QString("a"));
    EXPECT_EQ(Text(1, 1), QString());
    EXPECT_EQ(Grid().item(2, 1)->foreground().color(), QColor(0, 0, 200));
    EXPECT_EQ(Grid().item(2, 1)->data(CApp_ViewGridControl::kBorderColourRole).value<QColor>(),
              QColor(1, 2, 3));
    EXPECT_TRUE(Grid().item(2, 1)->textAlignment() & Qt::AlignVCenter);
    // Header mode 2 hides the header row and column; the grid is read-only.
    EXPECT_TRUE(Grid().isRowHidden(0));
    EXPECT_TRUE(Grid().isColumnHidden(0));
    EXPECT_FALSE(Grid().item(2, 1)->flags() & Qt::ItemIsEditable);
}

TEST_F(BaseTableTest, HeaderModeOneNamesTheColumnsAfterChannelsAndTheRowsAfterDyes) {
    Show(Table(2, 3,
               {{L"R1_C1", Cell(L"1")},
                {L"R1_C2", Cell(L"2")},
                {L"R1_C3", Cell(L"3")},
                {L"R2_C1", Cell(L"4")},
                {L"R2_C2", Cell(L"5")},
                {L"R2_C3", Cell(L"6")}}),
         true, 1);
    EXPECT_FALSE(Grid().isRowHidden(0));
    EXPECT_EQ(Text(0, 1), QString("Ch1"));
    EXPECT_EQ(Text(0, 3), QString("Ch3"));
    EXPECT_EQ(Text(1, 0), QString("Dye1"));
    EXPECT_EQ(Text(2, 0), QString("Dye2"));
    EXPECT_TRUE(Grid().item(2, 3)->flags() & Qt::ItemIsEditable);
    // Header items stay read-only even when the grid is editable.
    EXPECT_FALSE(Grid().item(0, 3)->flags() & Qt::ItemIsEditable);
    // Saving an image does not create missing directories, so the folder has to exist first.
    QDir().mkpath(APPLICATIONS_CORE_ARTIFACT_DIR);
    m_parent->resize(300, 200);
    EXPECT_TRUE(m_parent->grab().save(QString(APPLICATIONS_CORE_ARTIFACT_DIR) + "/grid-table.png"));
}

TEST_F(BaseTableTest, OneChangedCellRefreshesOnlyItselfAndANewRowCountRefillsTheGrid) {
    Show(Table(2, 2, {{L"R1_C1", Cell(L"a")}, {L"R2_C2", Cell(L"b")}}));
    // A mark the grid keeps until it fills itself again.
    Grid().item(1, 2)->setText("mark");
    Write(Table(2, 2, {{L"R1_C1", Cell(L"changed")}, {L"R2_C2", Cell(L"b")}}));
    EXPECT_EQ(Text(1, 1), QString("changed"));
    EXPECT_EQ(Text(1, 2), QString("mark"));
    Write(Table(3, 2, {{L"R1_C1", Cell(L"changed")}, {L"R2_C2", Cell(L"b")}}));
    // Three table rows and the header row.
    EXPECT_EQ(Grid().rowCount(), 4);
    // The mark is gone because a changed size refills the whole grid, whereas the changed text
    // before it touched one cell.
    EXPECT_EQ(Text(1, 2), QString());
    EXPECT_EQ(Text(2, 2), QString("b"));
}

TEST_F(BaseTableTest, AnEditedCellKeepsANumberWithTwoDecimalsInTheGridAndTheRecord) {
    // The user's locale does not change the decimal point.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    Show(Table(1, 2, {{L"R1_C1", Cell(L"1")}, {L"R1_C2", Cell(L"2")}}), true);
    struct Case {
        const wchar_t* typed;
        const wchar_t* stored;
    };
    // The number is padded to five characters with two decimals: 3.14159 becomes " 3.14", while
    // -12.50 needs six and is not cut. Text that is no number counts as zero.
    for (const Case& c : {Case{L"3.14159", L" 3.14"}, Case{L"abc", L" 0.00"}, Case{L"-12.5", L"-12.50"}}) {
        EXPECT_TRUE(m_grid.GetView()->GetGridWindow()->OnEndEditing(1, 2, c.typed));
        EXPECT_EQ(Text(1, 2), QString::fromWCharArray(c.stored)) << c.typed;
        CGridEntry record;
        // Read from the owner and not from the grid, to prove that the edit was written back to
        // the table.
        ASSERT_TRUE(Owned().GetValueByName(L"R1_C2", record));
        EXPECT_EQ(record.m_text, CString(c.stored)) << c.typed;
    }
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_NUMERIC, "C");
}

TEST(GridCellNameTest, NamesAreRowThenColumnAndParseInEitherOrder) {
    CString name;
    CApp_ViewGridControl::FormatCellName(2, 14, name);
    EXPECT_EQ(name, CString(L"R2_C14"));
    EXPECT_EQ(CApp_BaseTable::CellName(3, 1), CString(L"R3_C1"));
    struct Case {
        const wchar_t* name;
        bool valid;
        int row, column;
    };
    // A name needs both letters, digits after each and an underscore between them: "R_C1" lacks
    // the row number, "R1C1" the separator, and "R1_Cx" has no column number.
    for (const Case& c :
         {Case{L"R2_C4", true, 2, 4}, Case{L"C4_R2", true, 2, 4}, Case{L"R10_C1", true, 10, 1},
          Case{L"MaxRows", false, 0, 0}, Case{L"R_C1", false, 0, 0}, Case{L"R1C1", false, 0, 0},
          Case{L"R1_Cx", false, 0, 0}}) {
        int row = 0, column = 0;
        EXPECT_EQ(CApp_ViewGridControl::ParseCellName(c.name, row, column), c.valid) << c.name;
        // Row and column are compared only for valid names; for the others nothing is expected of
        // them.
        if (c.valid) {
            EXPECT_EQ(row, c.row) << c.name;
            EXPECT_EQ(column, c.column) << c.name;
        }
    }
}

} // namespace
