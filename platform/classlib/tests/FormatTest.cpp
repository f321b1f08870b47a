/*
 * Checks printf-style formatting by comparing whole results: a table of wide formats, a run under
 * a locale with a decimal comma, and a narrow format that gives UTF-8. String arguments may be
 * wide or narrow whatever the width of the format.
 */
#include "platform/classlib/Format.h"
#include "platform/classlib/CString.h"

#include "platform/testing/CommaLocale.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(FormatTest, ConversionsFollowTheWindowsRules) {
    const std::wstring name = L"Gener";
    // Among the rows, a missing argument prints nothing, so "%d %d" with just 1 gives "1 ". %n
    // writes nothing and takes no argument, which leaves 9 for the %d after it. %hd keeps the low
    // 16 bits, 70000 - 65536 = 4464, and %hhu the low 8, 300 - 256 = 44.
    struct Case {
        std::wstring got;
        std::wstring expected;
    } cases[] = {
        {Format(L"%4d %5s %9Xh", 12, name, 0x20000006u), L"  12 Gener  20000006h"},
        {Format(L"%9Xh", 0xFFFFFFFFu), L" FFFFFFFFh"},
        {Format(L"0x%X", -1), L"0xFFFFFFFF"},
        {Format(L"%s:%#03d", "14:03:07", 45), L"14:03:07:045"},
        {Format(L"%ld|%lu", int32_t(-5), uint32_t(7)), L"-5|7"},
        {Format(L"%I64d %lld", int64_t(1) << 40, -(int64_t(1) << 40)), L"1099511627776 -1099511627776"},
        {Format(L"%S and %ls", "narrow", L"wide"), L"narrow and wide"},
        {Format(L"%-6s|%.2s|%*d", L"ab", L"abcdef", 4, 7), L"ab    |ab|   7"},
        {Format(L"%c%c", L'µ', 'm'), L"µm"},
        {Format(L"%05.1f %e", 3.14159, 1500.0), L"003.1 1.500000e+03"},
        {Format(L"100%% %s", static_cast<const wchar_t*>(nullptr)), L"100% (null)"},
        {Format(L"%d %d", 1), L"1 "},
        {Format(L"%hd %hhu", 70000, 300), L"4464 44"},
        {Format(L"%n%d", 9), L"9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

class FormatLocaleTest : public testing::HermeticTest {};

TEST_F(FormatLocaleTest, NumbersIgnoreTheUserLocale) {
    testing::ScopedCommaLocale comma(Root());
    // Without a comma locale in force the expectation below would pass and prove nothing about
    // locales.
    if (!comma.IsActive())
        GTEST_SKIP() << "no locale with a decimal comma can be built here";
    EXPECT_EQ(Format(L"%f %.1e %g", 2.5, 1500.0, 0.25), L"2.500000 1.5e+03 0.25");
}

TEST(FormatTest, NarrowFormatGivesUtf8) {
    EXPECT_EQ(Format(std::string_view("%s %d"), L"µm", 3), "\xC2\xB5m 3");
    CString text;
    text.Format(L"%s=%d", CString(L"count"), 4);
    EXPECT_EQ(text, L"count=4");
}

} // namespace
} // namespace platform
