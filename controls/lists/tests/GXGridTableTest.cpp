// The statistics grid's Qt table: numbers kept as numbers and shown in their cell's format whatever the
// locale, styles merged cell by cell, and hidden header row and column.

#include "controls/lists/GXGridTable.h"

#include "platform/testing/QtTestApp.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

using GXGridTableTest = platform::testing::WidgetsTest;

// German swaps the roles of comma and point, so a result that followed the default locale would
// differ. The cases also fix the order of steps: 999.5 is rounded to 1000 before grouping gives
// 1,000, -0.001 loses its minus once it rounds to zero, and 0.12345 is multiplied to 12.345 before
// it is rounded to 12.35%. kGeneral ignores the decimals.
TEST_F(GXGridTableTest, NumberFormatsGroupThousandsAndShowPercentagesWhateverTheLocale) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct {
        double value;
        EGXNumberFormat format;
        int32_t decimals;
        const wchar_t* text;
    } cases[] = {
        {1234567.891, EGXNumberFormat::kThousands, 2, L"1,234,567.89"},
        {999.5, EGXNumberFormat::kThousands, 0, L"1,000"},
        {123.0, EGXNumberFormat::kThousands, 0, L"123"},
        {-1234.5, EGXNumberFormat::kThousands, 1, L"-1,234.5"},
        {-0.001, EGXNumberFormat::kThousands, 2, L"0.00"},
        {0.12345, EGXNumberFormat::kPercent, 2, L"12.35%"},
        {12.5, EGXNumberFormat::kPercent, 0, L"1250%"},
        {0.1, EGXNumberFormat::kGeneral, 2, L"0.1"},
        {1.0 / 3.0, EGXNumberFormat::kGeneral, 0, L"0.3333333333333"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(CGXGridTable::FormatNumber(c.value, c.format, c.decimals), CString(c.text));
    }
    // The default locale is shared by the whole process, so it is put back for the tests that
    // follow.
    QLocale::setDefault(QLocale::c());
}

TEST_F(GXGridTableTest, ANumericCellKeepsItsNumberAndShowsItInItsStyle) {
    CGXGridTable grid;
    grid.SetRowCount(3);
    grid.SetColCount(2);
    ASSERT_TRUE(grid.SetNumberRowCol(1, 1, 12345.678));
    SGXStyle count;
    count.numberFormat = EGXNumberFormat::kThousands;
    count.decimals = 0;
    count.alignment = EGXHorizontalAlignment::kRight;
    grid.SetStyleRange(SGXRange::Cell(1, 1), count);
    double number = 0;
    ASSERT_TRUE(grid.GetNumberRowCol(1, 1, number));
    EXPECT_EQ(number, 12345.678);
    // The value keeps all its digits; just the text shown by the Qt item is rounded and grouped.
    EXPECT_EQ(grid.GetValueRowCol(1, 1), CString(L"12345.678"));
    EXPECT_EQ(grid.item(1, 1)->text(), QString("12,346"));
    EXPECT_TRUE(grid.item(1, 1)->textAlignment() & Qt::AlignRight);
    // A text replaces the number.
    grid.SetValueRange(1, 1, L"none");
    EXPECT_FALSE(grid.GetNumberRowCol(1, 1, number));
    // The grid has rows 0 to 3, row 0 being the header, so row 4 is refused.
    EXPECT_FALSE(grid.SetNumberRowCol(4, 1, 1.0));
}

TEST_F(GXGridTableTest, StylesMergeAndRangesAreClippedToTheTable) {
    CGXGridTable grid;
    grid.SetRowCount(2);
    grid.SetColCount(2);
    SGXStyle table;
    table.background = RGB(220, 220, 220);
    table.readOnly = false;
    // The range reaches to 10 but is cut to rows and columns 0 to 2; cell 3, 3 further down
    // therefore has no style.
    grid.SetStyleRange(SGXRange::Cells(0, 0, 10, 10), table);
    SGXStyle bold;
    bold.bold = true;
    bold.readOnly = true;
    grid.SetStyleRange(SGXRange::Cell(2, 2), bold);
    // The second style left the background unset, so the first one's colour stays, while the later
    // readOnly replaces the earlier.
    const SGXStyle merged = grid.GetStyleRowCol(2, 2);
    EXPECT_EQ(merged.background, RGB(220, 220, 220));
    EXPECT_EQ(merged.bold, true);
    EXPECT_EQ(merged.readOnly, true);
    EXPECT_FALSE(grid.item(2, 2)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(grid.item(1, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(grid.item(2, 2)->font().bold());
    EXPECT_FALSE(grid.GetStyleRowCol(3, 3).background.has_value());

    grid.SetValueRange(grid.GetTableRange(), L"x");
    EXPECT_EQ(grid.GetValueRowCol(2, 1), CString(L"x"));
    grid.SetColWidth(0, 0, 0);
    grid.SetRowHeight(0, 0, 0);
    grid.SetColWidth(1, 2, 90);
    EXPECT_EQ(grid.GetColWidth(0), 0);
    EXPECT_EQ(grid.GetRowHeight(0), 0);
    EXPECT_EQ(grid.GetColWidth(2), 90);
    // Shrinking forgets the styles of the cells left out.
    grid.SetRowCount(1);
    // Row 2 comes back as a new row, and the bold set before must not reappear.
    grid.SetRowCount(2);
    EXPECT_FALSE(grid.GetStyleRowCol(2, 2).bold.has_value());
}

} // namespace
