/*
 * Checks a string class of UTF-16 code units together with its converter to narrow text and its
 * formatting helper. The tests share no state and concentrate on the edges: positions outside the
 * text, null pointers, characters beyond ASCII and codes without a message. Lengths and positions
 * count code units throughout, not characters or bytes.
 */
#include "store/base/VeskString.h"
#include "store/base/CharStrObj.h"
#include "store/base/VeskStringHelper.h"

#include "platform/testing/HermeticTest.h"

#include <cerrno>
#include <map>

namespace KetraVessamo {
namespace {

class VeskStringTest : public platform::testing::HermeticTest {};

TEST_F(VeskStringTest, CutsAreClampedAtBothEnds) {
    const CVeskString text(u"abcde");
    struct Case {
        CVeskString result;
        const char16_t* expected;
    };
    // Mid(2, 10) asks for more than is left and gets the remaining "cde", while a start at or
    // beyond the length of 5 gives an empty string. A negative start moves to 0 and keeps the
    // count in full, so Mid(-2, 2) is "ab". Negative counts give an empty string.
    const Case cases[] = {
        {text.Mid(2, 10), u"cde"}, {text.Mid(7, 1), u""},   {text.Mid(5, 1), u""}, {text.Mid(-2, 2), u"ab"},
        {text.Mid(1, -1), u""},    {text.Mid(1, 2), u"bc"}, {text.Left(-3), u""},  {text.Left(2), u"ab"},
        {text.Left(9), u"abcde"},  {text.Right(2), u"de"},  {text.Right(-1), u""}, {text.Right(7), u"abcde"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected)
            << c.result.ToUtf8() << " expected " << CVeskString(c.expected).ToUtf8();
}

TEST_F(VeskStringTest, FindsUnitsAndTextsFromTheStart) {
    const CVeskString text(u"a/b/c");
    EXPECT_EQ(text.Find(u'/'), 1);
    EXPECT_EQ(text.Find(u'/', 2), 3);
    EXPECT_EQ(text.Find(u'/', 4), CVeskString::NPos);
    // The literal -1 pins the value of NPos, for callers that compare with the number.
    EXPECT_EQ(text.Find(u'x'), -1);
    // A negative start counts as 0.
    EXPECT_EQ(text.Find(u'a', -5), 0);
    EXPECT_EQ(text.Find(CVeskString(u"b/c")), 2);
    EXPECT_EQ(text.Find(CVeskString(u"a"), 1), CVeskString::NPos);
    EXPECT_EQ(text.ReverseFind(u'/'), 3);
    EXPECT_EQ(text.ReverseFind(u'x'), CVeskString::NPos);
}

TEST_F(VeskStringTest, NullTextEqualsNothingAndEmptiesOnAssignment) {
    const CVeskString empty;
    const char16_t* none = nullptr;
    // A null pointer is not the same as an empty text: even an empty string compares unequal to
    // it.
    EXPECT_FALSE(empty == none);
    EXPECT_TRUE(empty != none);
    EXPECT_TRUE(empty == u"");

    CVeskString text(u"abc");
    text += none;
    EXPECT_EQ(text, u"abc");
    text = none;
    EXPECT_TRUE(text.IsEmpty());
    text.Set(u"xyz", 0);
    EXPECT_TRUE(text.IsEmpty());
    // The count cuts the source short, and the string adds its own terminator behind the two
    // units.
    text.Set(u"xyz", 2);
    EXPECT_EQ(text, u"xy");
    EXPECT_EQ(text.GetStr()[2], u'\0');
}

TEST_F(VeskStringTest, ComparesCodeUnitsExactly) {
    EXPECT_NE(CVeskString(u"Abc"), CVeskString(u"abc"));
    // Units above the sign bit of a 16-bit value sort after ASCII.
    EXPECT_LT(CVeskString(u"z"), CVeskString(u"\u00e9"));
    // The map relies on operator<, so "a" comes first although it was inserted second.
    std::map<CVeskString, int> sorted{{CVeskString(u"b"), 2}, {CVeskString(u"a"), 1}};
    EXPECT_EQ(sorted.begin()->second, 1);
    EXPECT_EQ(CVeskString(u"ab") + u"c" + CVeskString(u"d"), u"abcd");
}

TEST_F(VeskStringTest, ConvertsToAndFromUtf8AndWide) {
    // The letter e is written as \x65 because a plain e after \x9F would be read as one more hex
    // digit. The length of 8 is made up of G, r, two accented letters, e, the space and two
    // surrogates.
    const CVeskString text = CVeskString::FromUtf8("Gr\xC3\xBC\xC3\x9F\x65 \xF0\x9F\x94\xAC");
    EXPECT_EQ(text.Length(), 8); // the microscope sign is a surrogate pair
    EXPECT_EQ(text.ToUtf8(), "Gr\xC3\xBC\xC3\x9F\x65 \xF0\x9F\x94\xAC");
    EXPECT_EQ(text.ToWide(), L"Gr\u00fc\u00dfe \U0001F52C");
    EXPECT_EQ(CVeskString::FromWide(L"\u00fc"), u"\u00fc");

    CVeskString fromChar;
    fromChar.SetFromChar("\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(fromChar, u"\u00e9t\u00e9");
    fromChar.SetFromChar(nullptr);
    EXPECT_TRUE(fromChar.IsEmpty());

    EXPECT_STREQ(CCharStrObj(fromChar).Get(), "");
    // Null input gives an empty text and not a null pointer, which this comparison would reject.
    EXPECT_STREQ(CCharStrObj(static_cast<const char16_t*>(nullptr)), "");
    EXPECT_STREQ(CCharStrObj(u"\u00e9"), "\xC3\xA9");
}

TEST_F(VeskStringTest, HelperFormatsNumbersAndSystemErrors) {
    EXPECT_EQ(CVeskStringHelper::IntString(int32_t(-42)), u"-42");
    EXPECT_EQ(CVeskStringHelper::IntString(uint32_t(4294967295u)), u"4294967295");
    EXPECT_EQ(CVeskStringHelper::DecodeError(ENOENT), u"No such file or directory");
    // Numbers without a known error get this fixed text instead of a message made up by the
    // system. The next value is -1 when read as a signed int and is treated alike.
    EXPECT_EQ(CVeskStringHelper::DecodeError(99999), u"No Message");
    EXPECT_EQ(CVeskStringHelper::DecodeError(0xFFFFFFFFu), u"No Message");
}

} // namespace
} // namespace KetraVessamo
