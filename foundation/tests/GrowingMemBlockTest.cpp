/*
 * Checks a memory block that reserves an address range up front and commits it in whole steps as
 * callers ask for more. Construction or Reserve makes the reservation, EnsureCommitted extends the
 * usable part, and touching memory beyond that part ends the process.
 */
#include "foundation/GrowingMemBlock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <unistd.h>

namespace {

const DWORD kPage = DWORD(sysconf(_SC_PAGESIZE));

TEST(GrowingMemBlockTest, TheFirstTwoStepsAreCommittedAndMoreOnRequest) {
    CGrowingMemBlock block(1 << 20, 64 * 1024);
    ASSERT_NE(block.GetBase(), nullptr);
    EXPECT_EQ(block.GetMaximum(), 1u << 20);
    EXPECT_EQ(block.GetCommitted(), 2 * block.GetStep());
    // Writing every committed byte proves that the memory is really usable, not just counted.
    std::memset(block.GetBase(), 0x5A, block.GetCommitted());

    EXPECT_TRUE(block.EnsureCommitted(3 * block.GetStep() + 1));
    EXPECT_EQ(block.GetCommitted(), 4 * block.GetStep()) << "whole steps, as many as needed";
    std::memset(block.GetBase(), 0x5A, block.GetCommitted());
    EXPECT_EQ(block.GetBase()[0], 0x5A);

    // The reservation reaches one step beyond the maximum, so this request still succeeds and one
    // byte more fails.
    EXPECT_TRUE(block.EnsureCommitted(block.GetMaximum() + block.GetStep()));
    EXPECT_FALSE(block.EnsureCommitted(block.GetMaximum() + block.GetStep() + 1)) << "past the reservation";
}

TEST(GrowingMemBlockTest, ABlockSmallerThanOneStepCommitsJustOne) {
    CGrowingMemBlock block(100, 0);
    EXPECT_EQ(block.GetStep(), kPage);
    EXPECT_EQ(block.GetCommitted(), kPage);
    CGrowingMemBlock rounded(1 << 16, 100);
    EXPECT_EQ(rounded.GetStep(), kPage) << "steps are whole pages";
}

TEST(GrowingMemBlockTest, MemoryBeyondTheCommittedExtentCannotBeTouched) {
    CGrowingMemBlock block(1 << 20, 0);
    EXPECT_DEATH(block.GetBase()[block.GetCommitted()] = 1, "");
}

TEST(GrowingMemBlockTest, ReservationsThatCannotBeMadeAreRefused) {
    EXPECT_THROW(CGrowingMemBlock(0xFFFFFFFF, 0), std::bad_alloc);
    CGrowingMemBlock unreserved;
    EXPECT_EQ(unreserved.GetBase(), nullptr);
    EXPECT_FALSE(unreserved.EnsureCommitted(1));
    // A failed Reserve leaves the object unreserved with a maximum of 0, so the smaller request
    // below can still succeed.
    EXPECT_FALSE(unreserved.Reserve(0xFFFFFFFF));
    EXPECT_EQ(unreserved.GetMaximum(), 0u);
    EXPECT_TRUE(unreserved.Reserve(1 << 16));
    EXPECT_EQ(unreserved.GetCommitted(), 2 * kPage);
}

} // namespace
