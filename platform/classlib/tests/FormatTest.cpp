#include "platform/classlib/Format.h"
#include "platform/classlib/CString.h"

#include <clocale>
#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(FormatTest, ConversionsFollowTheWindowsRules) {
    const std::wstring name = L"Gener";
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

TEST(FormatTest, NumbersIgnoreTheUserLocale) {
    // A locale with a decimal comma, when the machine has one; the C locale must win regardless.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma on this machine";
    EXPECT_EQ(Format(L"%f", 2.5), L"2.500000");
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(FormatTest, NarrowFormatGivesUtf8) {
    EXPECT_EQ(Format(std::string_view("%s %d"), L"µm", 3), "\xC2\xB5m 3");
    CString text;
    text.Format(L"%s=%d", CString(L"count"), 4);
    EXPECT_EQ(text, L"count=4");
}

} // namespace
} // namespace platform
