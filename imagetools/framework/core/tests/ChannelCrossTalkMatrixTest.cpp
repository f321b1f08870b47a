/*
 * Checks the cross-talk matrix through its entries: identity, resizing, block copy and comparison.
 * Numbered makes values that tell their own row and column and Entries lists them row after row,
 * so a misplaced value shows in the expected list.
 */
#include "imagetools/framework/core/ChannelCrossTalkMatrix.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using Matrix = CChannelCrossTalkManipulationMatrix;

// The entries row after row.
std::vector<double> Entries(const Matrix& matrix) {
    int32_t columns = 0, rows = 0;
    matrix.GetSize(columns, rows);
    std::vector<double> entries;
    for (int32_t row = 1; row <= rows; ++row)
        for (int32_t column = 1; column <= columns; ++column)
            entries.push_back(matrix.Get(row, column));
    return entries;
}

// Entry (row, column) = 10 row + column.
Matrix Numbered(int32_t columns, int32_t rows) {
    Matrix matrix(columns, rows);
    for (int32_t row = 1; row <= rows; ++row)
        for (int32_t column = 1; column <= columns; ++column)
            matrix.Set(row, column, 10.0 * row + column);
    return matrix;
}

TEST(ChannelCrossTalkMatrixTest, TheIdentityHasOnesOnTheDiagonalOnly) {
    // Sizes are given columns first, but Get and Set take the row first: this has 3 columns and 2
    // rows.
    Matrix wide = Numbered(3, 2);
    wide.SetIdentity();
    EXPECT_EQ(Entries(wide), (std::vector<double>{1, 0, 0, 0, 1, 0}));
    // Row 3 does not exist here, so Set refuses it and Get answers 0.
    EXPECT_FALSE(wide.Set(3, 1, 5.0));
    EXPECT_EQ(wide.Get(3, 1), 0.0);
    wide.SetZero();
    EXPECT_EQ(Entries(wide), std::vector<double>(6, 0.0));
}

TEST(ChannelCrossTalkMatrixTest, AResizeKeepsTheValuesOnlyForTheSameNumberOfEntries) {
    Matrix matrix = Numbered(2, 3);
    matrix.Resize(3, 2, false);
    // Six entries stay six, so the values keep their storage order under the new row length: 21
    // moves from row 2, column 1 to row 1, column 3.
    EXPECT_EQ(Entries(matrix), (std::vector<double>{11, 12, 21, 22, 31, 32}));
    matrix.Resize(2, 3, true);
    EXPECT_EQ(Entries(matrix), std::vector<double>(6, 0.0));
    matrix = Numbered(2, 3);
    matrix.Resize(4, 2, false);
    // Going from 6 to 8 entries drops the values even with false.
    EXPECT_EQ(Entries(matrix), std::vector<double>(8, 0.0));

    // No entries, but the size is kept and compares.
    matrix.Resize(0, 5, false);
    int32_t columns = -1, rows = -1;
    matrix.GetSize(columns, rows);
    EXPECT_EQ(columns, 0);
    EXPECT_EQ(rows, 5);
    EXPECT_TRUE(matrix.IsEqual(Matrix(0, 5)));
    EXPECT_FALSE(matrix.IsEqual(Matrix(5, 0)));
    matrix.Free();
    matrix.GetSize(columns, rows);
    EXPECT_EQ(rows, 0);
}

TEST(ChannelCrossTalkMatrixTest, ABlockCopyTakesTheSharedTopLeftEntries) {
    Matrix target(6, 2);
    for (int32_t row = 1; row <= 2; ++row)
        for (int32_t column = 1; column <= 6; ++column)
            target.Set(row, column, -1.0);
    target.CopyBlock(Numbered(4, 4));
    // Both have columns 1 to 4 and rows 1 to 2; columns 5 and 6 keep their -1.
    EXPECT_EQ(Entries(target), (std::vector<double>{11, 12, 13, 14, -1, -1, 21, 22, 23, 24, -1, -1}));
}

TEST(ChannelCrossTalkMatrixTest, CopiesAreEqualButANaNNeverIs) {
    const Matrix numbered = Numbered(3, 3);
    Matrix copy;
    EXPECT_TRUE(copy.Assign(numbered).IsEqual(numbered));
    EXPECT_TRUE(copy == numbered);
    copy.Set(2, 2, 7.0);
    EXPECT_FALSE(copy.IsEqual(numbered));
    Matrix withNaN = numbered;
    withNaN.Set(3, 1, std::nan(""));
    // Even the same object differs from itself here, so equality cannot be shortcut by comparing
    // addresses.
    EXPECT_FALSE(withNaN.IsEqual(withNaN));
    EXPECT_FALSE(Numbered(3, 2).IsEqual(Numbered(2, 3)));
}

} // namespace
