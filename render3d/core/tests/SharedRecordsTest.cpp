/*
 * Checks the small records that the render code shares: lookup table identifiers and their arrays,
 * the axis assignment and the grid's axis texts. The array tests build their input and their
 * expected result with one helper and compare them through the array's own equality, which the
 * other tests here pin down as exact in number, name and length.
 */
#include "render3d/core/LutIdentifier.h"
#include "render3d/core/MIVAxisAssignment.h"
#include "render3d/core/MeshContext.h"

#include <gtest/gtest.h>

namespace {

// The names are wide literals that become the identifier's own string type when the element is
// built in place.
CLutIdentifierArray Luts(std::initializer_list<std::pair<LONG, const wchar_t*>> entries) {
    CLutIdentifierArray luts;
    for (const auto& [number, name] : entries)
        luts.emplace_back(number, name);
    return luts;
}

TEST(SharedRecordsTest, IdentifiersCompareNumberAndNameExactly) {
    CLutIdentifier lut;
    EXPECT_EQ(lut.GetNumber(), 0);
    EXPECT_TRUE(lut.GetName().IsEmpty());
    EXPECT_TRUE(lut.Set(3, L"Green"));
    EXPECT_EQ(lut, CLutIdentifier(3, L"Green"));
    EXPECT_FALSE(lut == CLutIdentifier(3, L"green"));
    EXPECT_FALSE(lut == CLutIdentifier(4, L"Green"));
}

TEST(SharedRecordsTest, SortingByNumberKeepsTheOrderOfEqualNumbers) {
    // The first case carries the point of the test: 3a, 1, 3b, 2 becomes 1, 2, 3a, 3b. The names a
    // and b show that equal numbers were not swapped, which an unstable sort could do.
    const struct {
        CLutIdentifierArray input;
        CLutIdentifierArray sorted;
    } cases[] = {
        {Luts({{3, L"a"}, {1, L""}, {3, L"b"}, {2, L""}}), Luts({{1, L""}, {2, L""}, {3, L"a"}, {3, L"b"}})},
        {Luts({}), Luts({})},
        {Luts({{5, L"x"}}), Luts({{5, L"x"}})},
    };
    for (const auto& c : cases) {
        // The cases are const and SortByNumber works in place, so a copy is sorted.
        CLutIdentifierArray luts = c.input;
        luts.SortByNumber();
        EXPECT_EQ(luts, c.sorted);
    }
}

TEST(SharedRecordsTest, ArraysOfOtherLengthAreNeverEqual) {
    EXPECT_EQ(Luts({}), Luts({}));
    EXPECT_FALSE(Luts({{1, L"a"}}) == Luts({{1, L"a"}, {2, L"b"}}));
    EXPECT_FALSE(Luts({{1, L"a"}, {2, L"b"}}) == Luts({{1, L"a"}}));
    EXPECT_FALSE(Luts({{1, L"a"}}) == Luts({{1, L"A"}}));
}

TEST(SharedRecordsTest, ANewAxisAssignmentIsAllZero) {
    const CMIVAxisAssignment assignment;
    for (int axis = 0; axis < CMIVAxisAssignment::kAxes; ++axis) {
        EXPECT_EQ(assignment.imageIndex[size_t(axis)], 0);
        EXPECT_EQ(assignment.flags[size_t(axis)], 0);
    }
}

TEST(SharedRecordsTest, GridDataHandsOutCopiesOfItsAxisTexts) {
    C3DGridData grid;
    // The unit comes before the caption in the arguments.
    grid.SetAxisTexts(0, L"µm", L"x");
    grid.SetAxisTexts(1, L"V", L"Intensity");
    grid.SetAxisTexts(2, L"mm", L"y");
    EXPECT_EQ(grid.GetUnitText0(), L"µm");
    EXPECT_EQ(grid.GetUnitText1(), L"V");
    EXPECT_EQ(grid.GetUnitText2(), L"mm");
    EXPECT_EQ(grid.GetCaption0(), L"x");
    EXPECT_EQ(grid.GetCaption1(), L"Intensity");
    EXPECT_EQ(grid.GetCaption2(), L"y");
    // Valid axes are 0 to 2; the next index throws.
    EXPECT_THROW(grid.SetAxisTexts(3, L"", L""), std::out_of_range);
}

} // namespace
