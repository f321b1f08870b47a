/*
 * Pins down how CLDoubleArray handles its size, copies and indices outside its range, including
 * the states left by Release and Resize.
 */
#include "numerics/core/DoubleArray.h"

#include <gtest/gtest.h>

namespace {

TEST(DoubleArrayTest, ASizeBelowOneGivesOneElement) {
    for (const int32_t size : {0, -5})
        EXPECT_EQ(CLDoubleArray(size).GetCount(), 1) << size;
    const CLDoubleArray three(3);
    EXPECT_EQ(three.GetCount(), 3);
    EXPECT_NE(three.GetData(), nullptr);
}

TEST(DoubleArrayTest, CopiesShareNothing) {
    CLDoubleArray original(3);
    for (int32_t i = 0; i < 3; ++i)
        original.ElementAt(i) = i + 1.0;
    CLDoubleArray copy(original);
    ASSERT_EQ(copy.GetCount(), 3);
    EXPECT_NE(copy.GetData(), original.GetData());
    copy.ElementAt(1) = 20.0;
    EXPECT_EQ(original.ElementAt(1), 2.0);
    CLDoubleArray assigned(1);
    assigned = original;
    // Writing to the source after the assignment shows that the assigned array has storage of its
    // own.
    original.ElementAt(2) = 30.0;
    EXPECT_EQ(assigned.ElementAt(2), 3.0);

    CLDoubleArray empty(1);
    // A released array has count 0 and a null pointer, and a copy must reproduce that state.
    empty.Release();
    const CLDoubleArray emptyCopy(empty);
    EXPECT_EQ(emptyCopy.GetCount(), 0);
    EXPECT_EQ(emptyCopy.GetData(), nullptr);
}

TEST(DoubleArrayTest, ResizingToAnotherCountZeroesAndAnIndexOutsideGivesTheSpare) {
    CLDoubleArray values(2);
    values.ElementAt(0) = 7.0;
    values.Resize(2);
    EXPECT_EQ(values.ElementAt(0), 7.0) << "the same count keeps the contents";
    values.Resize(4);
    EXPECT_EQ(values.ElementAt(0), 0.0);
    // Index 9 is outside the four elements, so the write lands in the spare, and reading index -1
    // returns the same 5.
    values.ElementAt(9) = 5.0;
    EXPECT_EQ(values.GetCount(), 4);
    EXPECT_EQ(values.ElementAt(-1), 5.0);
}

} // namespace
