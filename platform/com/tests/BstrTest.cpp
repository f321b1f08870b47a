/*
 * Pins down the memory layout of a BSTR, the treatment of null and the conversion between wide
 * text and UTF-16. Each string allocated here is freed by its test.
 */
#include "platform/com/Bstr.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(BstrTest, AStringCarriesItsByteCountInFrontAndAZeroBehind) {
    const char16_t units[] = {u'a', u'\0', u'b'};
    BSTR text = SysAllocStringLen(units, 3);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 3u);
    EXPECT_EQ(SysStringByteLen(text), 6u);
    // The prefix counts bytes without the terminator: 3 units of 2 bytes give 6.
    DWORD prefix;
    std::memcpy(&prefix, reinterpret_cast<const BYTE*>(text) - 4, 4);
    EXPECT_EQ(prefix, 6u);
    EXPECT_EQ(text[1], u'\0');
    EXPECT_EQ(text[2], u'b');
    EXPECT_EQ(text[3], u'\0');
    SysFreeString(text);
}

TEST(BstrTest, NullIsTheEmptyString) {
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(platform::BstrToWide(nullptr), L"");
    SysFreeString(nullptr);

    BSTR blank = SysAllocStringLen(nullptr, 4);
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(SysStringLen(blank), 4u);
    // The explicit length is needed, as a view of the bare literal would end at its first zero.
    EXPECT_EQ(platform::BstrView(blank), std::u16string_view(u"\0\0\0\0", 4));
    SysFreeString(blank);
}

TEST(BstrTest, WideTextGoesThroughUtf16) {
    BSTR text = platform::AllocBstr(L"\u00e9\U0001F600");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 3u); // one unit and a surrogate pair
    EXPECT_EQ(platform::BstrToWide(text), L"\u00e9\U0001F600");
    BSTR copy = SysAllocString(text);
    EXPECT_EQ(platform::BstrView(copy), platform::BstrView(text));
    SysFreeString(copy);
    SysFreeString(text);
    // 0x80000000 units of 2 bytes are 2^32 bytes, one more than the 32-bit prefix can hold.
    EXPECT_EQ(SysAllocStringLen(u"x", 0x80000000u), nullptr);
}

} // namespace
