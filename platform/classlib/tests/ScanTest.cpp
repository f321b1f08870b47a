/*
 * Checks scanf-style reading of wide text, where the result counts the fields stored and reading
 * ends at the first one that does not match. Targets preset to known values show that a field that
 * fails or is not reached leaves its variable alone.
 */
#include "platform/classlib/Scan.h"

#include "platform/testing/CommaLocale.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(ScanTest, ReadsIntegersHexAndSeveralFields) {
    int32_t a = -1, b = -1, c = -1;
    EXPECT_EQ(Scan(L"  -123", L"%ld", &a), 1);
    EXPECT_EQ(a, -123);
    // The blank before 7 has no match in the format; the number conversion skips it itself.
    EXPECT_EQ(Scan(L"4010,2, 7", L"%ld,%d,%ld", &a, &b, &c), 3);
    EXPECT_EQ(a, 4010);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 7);
    EXPECT_EQ(Scan(L"1f", L"%x", &a), 1);
    EXPECT_EQ(a, 31);
    EXPECT_EQ(Scan(L"0xFFFFFFFF", L"%x", &a), 1);
    EXPECT_EQ(a, -1);
    uint32_t word = 0;
    EXPECT_EQ(Scan(L"ff", L"%lx", &word), 1);
    EXPECT_EQ(word, 255u);
}

TEST(ScanTest, StopsAtTheFirstMismatchAndCountsWhatWasStored) {
    int32_t a = 5, b = 6;
    double d = 9.0;
    EXPECT_EQ(Scan(L"", L"%ld", &a), 0);
    EXPECT_EQ(Scan(L"O.K.", L"%ld", &a), 0);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(Scan(L"12;x", L"%ld;%ld", &a, &b), 1);
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, 6);
    EXPECT_EQ(Scan(L"V 3", L"X %ld", &b), 0);
    // The value is above the 32-bit maximum of 2147483647 and counts as a mismatch, so it is
    // neither wrapped nor clamped.
    EXPECT_EQ(Scan(L"99999999999", L"%ld", &b), 0);
    EXPECT_EQ(b, 6);
    EXPECT_EQ(Scan(L"abc", L"%lf", &d), 0);
    EXPECT_EQ(d, 9.0);
}

class ScanLocaleTest : public testing::HermeticTest {};

TEST_F(ScanLocaleTest, DoublesIgnoreTheUserLocale) {
    testing::ScopedCommaLocale comma(Root());
    if (!comma.IsActive())
        GTEST_SKIP() << "no locale with a decimal comma can be built here";
    double a = 0, b = 0;
    int32_t n = 0;
    // A reader that followed the comma locale would stop at the dot behind the first 2 and return
    // 1.
    EXPECT_EQ(Scan(L"2.5 -1e3 4", L"%lf %lf %d", &a, &b, &n), 3);
    EXPECT_EQ(a, 2.5);
    EXPECT_EQ(b, -1000.0);
    EXPECT_EQ(n, 4);
}

} // namespace
} // namespace platform
