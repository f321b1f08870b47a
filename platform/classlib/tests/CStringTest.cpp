/*
 * Checks the string class against fixed literals: positions outside the text are clamped, searches
 * that find nothing give -1, and edits change the object itself. In the editing test each step
 * works on the text the step before it left, so their order matters.
 */
#include "platform/classlib/CString.h"

#include <gtest/gtest.h>

namespace {

TEST(CStringTest, ExtractionClampsLikeTheClassLibrary) {
    const CString text(L"abcde");
    EXPECT_EQ(text.Mid(2, 10), L"cde");
    EXPECT_EQ(text.Mid(7, 1), L"");
    // The start moves up to 0 while the count stays 2; shortening the count by the same amount
    // would give an empty text.
    EXPECT_EQ(text.Mid(-2, 2), L"ab");
    EXPECT_EQ(text.Left(-3), L"");
    EXPECT_EQ(text.Left(9), L"abcde");
    EXPECT_EQ(text.Right(2), L"de");
    EXPECT_EQ(text.SpanIncluding(L"ba"), L"ab");
    EXPECT_EQ(text.SpanExcluding(L"d"), L"abc");
}

TEST(CStringTest, SearchesReturnMinusOneWhenAbsent) {
    const CString path(L"C:/data/run/file.ext");
    EXPECT_EQ(path.Find(L'/'), 2);
    EXPECT_EQ(path.Find(L'/', 3), 7);
    EXPECT_EQ(path.Find(L"run"), 8);
    EXPECT_EQ(path.Find(L'#'), -1);
    EXPECT_EQ(path.Find(L'a', 99), -1);
    EXPECT_EQ(path.ReverseFind(L'/'), 11);
    // The earliest position wins, not the order of the set: the colon at 1 comes before the dot.
    EXPECT_EQ(path.FindOneOf(L".:"), 1);
}

TEST(CStringTest, EditingOperations) {
    CString text(L"  a|b|c \t");
    EXPECT_EQ(text.Trim(), L"a|b|c");
    EXPECT_EQ(text.Replace(L"|", L"||"), 2);
    EXPECT_EQ(text, L"a||b||c");
    EXPECT_EQ(text.Remove(L'|'), 4);
    text.Insert(1, L"-");
    EXPECT_EQ(text, L"a-bc");
    text.Delete(0, 2);
    EXPECT_EQ(text, L"bc");
    EXPECT_EQ(CString(L"Abc").CompareNoCase(L"aBC"), 0);
    EXPECT_LT(CString(L"abc").Compare(L"abd"), 0);
}

TEST(CStringTest, ConvertsToAndFromUtf8AndUtf16) {
    const CString text(L"2 µm");
    EXPECT_EQ(text.ToUtf8(), "2 \xC2\xB5m");
    EXPECT_EQ(CString::FromUtf8(text.ToUtf8()), text);
    EXPECT_EQ(CString::FromUtf16(text.ToUtf16()), text);
    EXPECT_EQ(CString("2 \xC2\xB5m"), text);
}

} // namespace
