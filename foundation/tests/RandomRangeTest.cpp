/*
 * Draws values from inclusive random ranges and checks that swapped bounds are put in order, that
 * both ends can come up, and that the widest and the one-value range work.
 */
#include "foundation/RandomRange.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(RandomRangeTest, DrawsCoverTheClosedRangeWhateverTheOrderOfTheBounds) {
    CRandomRange::Seed();
    const CRandomRange range(9, 3);
    EXPECT_EQ(range.GetLower(), 3);
    EXPECT_EQ(range.GetUpper(), 9);
    std::set<LONG> seen;
    for (int i = 0; i < 10000; ++i) {
        const LONG value = range.Next();
        ASSERT_GE(value, 3);
        ASSERT_LE(value, 9);
        seen.insert(value);
    }
    // Both ends count: 9 - 3 + 1 = 7 values.
    EXPECT_EQ(seen.size(), 7u);

    const CRandomRange whole(INT32_MIN, INT32_MAX);
    for (int i = 0; i < 100; ++i)
        whole.Next(); // no overflow in the span
    EXPECT_EQ(CRandomRange(4, 4).Next(), 4);
}

} // namespace
