/*
 * Checks conversions between wide strings, UTF-8, UTF-16 and Latin-1, including input that cannot
 * be converted.
 */
#include "platform/Utf.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(UtfTest, RoundTripsThroughEveryEncoding) {
    const std::wstring text = L"µm Ä \U0001F52C end";
    EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
    EXPECT_EQ(Utf16ToWide(WideToUtf16(text)), text);
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(WideToUtf8(text))), WideToUtf8(text));
    // One code point above the basic plane takes a surrogate pair.
    EXPECT_EQ(WideToUtf16(L"\U0001F52C").size(), 2u);
}

TEST(UtfTest, MalformedInputBecomesReplacementCharacters) {
    // The lead byte 0xC3 announces a second byte that is missing; the letter before it is kept.
    EXPECT_EQ(Utf8ToWide("a\xC3"), L"a\uFFFD");
    EXPECT_EQ(Utf8ToWide("\xC0\xAF"), L"\uFFFD"); // overlong
    // A low surrogate without its high partner.
    EXPECT_EQ(Utf16ToWide(std::u16string(1, char16_t(0xDC00))), L"\uFFFD");
}

TEST(UtfTest, Latin1KeepsSingleBytes) {
    // The micro sign fits into one byte, 0xB5; the euro sign has no place in Latin-1 and becomes a
    // question mark.
    EXPECT_EQ(WideToLatin1(L"488 nm µ \u20AC"), "488 nm \xB5 ?");
    EXPECT_EQ(Latin1ToWide("\xB5m"), L"µm");
}

} // namespace
} // namespace platform
