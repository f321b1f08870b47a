/*
 * Checks searching, reading by position and copying of a string queue.
 */
#include "workspace/core/StringQue.h"

#include <gtest/gtest.h>

namespace {

TEST(StringQueTest, FindsAndReadsByPosition) {
    CStringQue queue;
    queue.Push(L"a");
    queue.Push(L"b");
    queue.Push(L"a");
    EXPECT_EQ(queue.IndexOf(L"b"), 1);
    // With duplicates the first position wins, and the search respects case, as the failed search
    // for "B" shows.
    EXPECT_EQ(queue.IndexOf(L"a"), 0);
    EXPECT_EQ(queue.IndexOf(L"c"), -1);
    EXPECT_EQ(queue.IndexOf(L"B"), -1);
    EXPECT_EQ(queue.GetAt(2), L"a");
    // Positions past the end or below zero yield an empty string instead of an error.
    EXPECT_TRUE(queue.GetAt(5).IsEmpty());
    EXPECT_TRUE(queue.GetAt(-1).IsEmpty());
}

TEST(StringQueTest, CopiesAreIndependentAndAssignReplaces) {
    CStringQue queue;
    queue.Push(L"x");
    CStringQue copy(queue);
    queue.Clear();
    EXPECT_EQ(copy.GetAt(0), L"x");
    EXPECT_EQ(queue.GetCount(), 0);

    CStringQue other;
    other.Push(L"old");
    other.Assign(copy);
    EXPECT_EQ(other.GetCount(), 1);
    EXPECT_EQ(other.GetAt(0), L"x");
    // Assigning a queue to itself must not empty it before copying.
    other.Assign(other);
    EXPECT_EQ(other.GetCount(), 1);
}

} // namespace
