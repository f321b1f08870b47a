/*
 * Checks how variants convert, copy, move and release what they hold. Small builders make source
 * and expected values, and Same compares a result with its expectation by type and stored bits.
 * Two tables run rows through VariantChangeType, the first also checking that a failed conversion
 * leaves its destination alone. The later tests cover references, conversion in place, ownership
 * of strings, arrays and interface pointers, and the types the constructors choose. Plain VARIANT
 * locals stand beside COleVariant ones on purpose: nothing clears them at the end of a scope, so
 * they suit borrowed pointers.
 */
#include "platform/Utf.h"
#include "platform/com/OleVariant.h"
#include "platform/com/SafeArray.h"

#include "CountedObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

COleVariant Text(const wchar_t* text) {
    return COleVariant(text);
}

// The bits go into the 8-byte member as they are, whatever the type says. Under VT_I8, 1ULL << 63
// is therefore the lowest value, -9223372036854775808, and ~0ULL under VT_UI8 is the highest one.
COleVariant Typed(VARTYPE type, ULONGLONG bits) {
    COleVariant variant;
    variant.vt = type;
    variant.ullVal = bits;
    return variant;
}

COleVariant Real(double value) {
    return COleVariant(value);
}

// SHORT(true) is 1 while VARIANT_TRUE is -1, so this counts on the constructor to turn 1 into
// VARIANT_TRUE when asked for VT_BOOL. Same compares the stored bits, so a plain 1 would not
// match.
COleVariant Bool(bool value) {
    return COleVariant(SHORT(value), VT_BOOL);
}

// Whole days count from 30 December 1899 and the fraction is the time of day: 38051.25 is
// 2004-03-05 at 06:00.
COleVariant Date(DATE days) {
    COleVariant variant;
    variant.vt = VT_DATE;
    variant.date = days;
    return variant;
}

// VT_CY is a 64-bit integer scaled by 10000, so 12345 stands for 1.2345. The cast keeps the bits
// of a negative amount.
COleVariant Currency(LONGLONG tenThousandths) {
    return Typed(VT_CY, ULONGLONG(tenThousandths));
}

// The value is (high * 2^64 + low) / 10^scale, with the sign held apart: Decimal(1500, 3, true) is
// -1.5.
COleVariant Decimal(ULONGLONG low, BYTE scale, bool negative = false, ULONG high = 0) {
    COleVariant variant;
    variant.vt = VT_DECIMAL;
    variant.decVal = DECIMAL{0, scale, BYTE(negative ? DECIMAL_NEG : 0), high, low};
    return variant;
}

// Compares the representation, not the number: 1.5 as 15 with scale 1 differs from 150 with scale
// 2. The tables thus fix the scale a conversion must choose as well as its value.
bool SameDecimal(const DECIMAL& a, const DECIMAL& b) {
    return a.scale == b.scale && a.sign == b.sign && a.Hi32 == b.Hi32 && a.Lo64 == b.Lo64;
}

// Equal type and value: strings by their text, everything else by its value bytes.
::testing::AssertionResult Same(const VARIANT& actual, const VARIANT& expected) {
    // The types are compared first, so that both sides are read through the same member. The last
    // branch compares eight bytes even for narrower types, and so tells 0.0 from -0.0.
    const bool same =
        actual.vt == expected.vt &&
        (actual.vt == VT_BSTR ? platform::BstrView(actual.bstrVal) == platform::BstrView(expected.bstrVal)
         : actual.vt == VT_DECIMAL ? SameDecimal(actual.decVal, expected.decVal)
                                   : actual.ullVal == expected.ullVal);
    if (same)
        return ::testing::AssertionSuccess();
    // Reached on a mismatch, just to put the actual value into the message as text.
    COleVariant shown;
    shown.ChangeType(VT_BSTR, &actual);
    return ::testing::AssertionFailure() << "type " << actual.vt << " value \""
                                         << platform::WideToUtf8(platform::BstrToWide(shown.bstrVal)) << "\"";
}

TEST(VariantTest, ConversionsFollowTheAutomationRulesInTheCLocale) {
    // Numbers round half to even: 2.5 gives 2 and 3.5 gives 4. The range is checked after
    // rounding, so 2147483647.4 still fits a LONG while 2147483647.5 would become 2147483648 and
    // overflows. A double prints with 15 significant digits, which is why 0.1 comes out short and
    // a third ends after fifteen threes. Text must be a number as a whole, apart from blanks
    // around it.
    const struct {
        COleVariant source;
        VARTYPE type;
        USHORT flags;
        HRESULT result;
        // Left empty in rows that fail, where the loop compares with the old destination instead.
        COleVariant expected;
    } cases[] = {
        {COleVariant(LONG(42)), VT_BSTR, 0, S_OK, Text(L"42")},
        {COleVariant(LONG(-7)), VT_R8, 0, S_OK, Real(-7)},
        {COleVariant(SHORT(-5)), VT_I4, 0, S_OK, COleVariant(LONG(-5))},
        {Real(2.5), VT_I4, 0, S_OK, COleVariant(LONG(2))},
        {Real(3.5), VT_I4, 0, S_OK, COleVariant(LONG(4))},
        {Real(-2.5), VT_I4, 0, S_OK, COleVariant(LONG(-2))},
        {Real(2147483647.4), VT_I4, 0, S_OK, COleVariant(LONG(2147483647))},
        {Real(2147483647.5), VT_I4, 0, DISP_E_OVERFLOW, {}},
        {Real(std::nan("")), VT_I4, 0, DISP_E_OVERFLOW, {}},
        {Real(0.1), VT_BSTR, 0, S_OK, Text(L"0.1")},
        {Real(1.0 / 3.0), VT_BSTR, 0, S_OK, Text(L"0.333333333333333")},
        {Real(1e20), VT_BSTR, 0, S_OK, Text(L"1E+20")},
        {Real(1e-5), VT_BSTR, 0, S_OK, Text(L"1E-05")},
        {Real(123456789012345.0), VT_BSTR, 0, S_OK, Text(L"123456789012345")},
        {COleVariant(0.1f), VT_BSTR, 0, S_OK, Text(L"0.1")},
        {Real(1e300), VT_R4, 0, DISP_E_OVERFLOW, {}},
        {Bool(true), VT_BSTR, 0, S_OK, Text(L"-1")},
        {Bool(true), VT_BSTR, VARIANT_ALPHABOOL, S_OK, Text(L"True")},
        {Bool(false), VT_BSTR, VARIANT_ALPHABOOL, S_OK, Text(L"False")},
        {Bool(true), VT_I4, 0, S_OK, COleVariant(LONG(-1))},
        {COleVariant(LONG(5)), VT_BOOL, 0, S_OK, Bool(true)},
        {Real(0), VT_BOOL, 0, S_OK, Bool(false)},
        {Text(L" 12 "), VT_I4, 0, S_OK, COleVariant(LONG(12))},
        {Text(L"+12"), VT_I4, 0, S_OK, COleVariant(LONG(12))},
        {Text(L"1e3"), VT_I4, 0, S_OK, COleVariant(LONG(1000))},
        {Text(L"2.5"), VT_I4, 0, S_OK, COleVariant(LONG(2))},
        {Text(L"1.5"), VT_R8, 0, S_OK, Real(1.5)},
        {Text(L"1,5"), VT_R8, 0, DISP_E_TYPEMISMATCH, {}},
        {Text(L"1e400"), VT_R8, 0, DISP_E_OVERFLOW, {}},
        {Text(L"1e-400"), VT_R8, 0, S_OK, Real(0)},
        {Text(L"abc"), VT_I4, 0, DISP_E_TYPEMISMATCH, {}},
        {Text(L""), VT_I4, 0, DISP_E_TYPEMISMATCH, {}},
        {Text(L"+-1"), VT_I4, 0, DISP_E_TYPEMISMATCH, {}},
        {Text(L"0x10"), VT_I4, 0, DISP_E_TYPEMISMATCH, {}},
        {Text(L"nan"), VT_R8, 0, DISP_E_TYPEMISMATCH, {}},
        {Text(L"True"), VT_BOOL, 0, S_OK, Bool(true)},
        {Text(L"false"), VT_BOOL, 0, S_OK, Bool(false)},
        {Text(L"0"), VT_BOOL, 0, S_OK, Bool(false)},
        {Text(L"18446744073709551615"), VT_UI8, 0, S_OK, Typed(VT_UI8, ~0ULL)},
        {Text(L"-9223372036854775808"), VT_I8, 0, S_OK, Typed(VT_I8, 1ULL << 63)},
        {Typed(VT_UI8, ~0ULL), VT_BSTR, 0, S_OK, Text(L"18446744073709551615")},
        {COleVariant(LONG(300)), VT_UI1, 0, DISP_E_OVERFLOW, {}},
        {COleVariant(LONG(-1)), VT_UI4, 0, DISP_E_OVERFLOW, {}},
        {COleVariant(LONG(70000)), VT_I2, 0, DISP_E_OVERFLOW, {}},
        {COleVariant(LONG(255)), VT_UI1, 0, S_OK, COleVariant(BYTE(255))},
        {COleVariant(), VT_I4, 0, S_OK, COleVariant(LONG(0))},
        {COleVariant(), VT_BSTR, 0, S_OK, Text(L"")},
        {Typed(VT_NULL, 0), VT_I4, 0, DISP_E_TYPEMISMATCH, {}},
        {COleVariant(LONG(DISP_E_PARAMNOTFOUND), VT_ERROR), VT_I4, 0, DISP_E_TYPEMISMATCH, {}},
        {COleVariant(LONG(1)), VT_I4 | VT_BYREF, 0, DISP_E_BADVARTYPE, {}},
    };
    for (const auto& test : cases) {
        // A value that no row expects, so that a conversion which reports success without storing
        // anything is noticed, as is a failed one that touches its destination.
        COleVariant result(LONG(-99));
        EXPECT_EQ(VariantChangeType(&result, &test.source, test.flags, test.type), test.result)
            << "type " << test.source.vt << " to " << test.type;
        if (test.result == S_OK)
            EXPECT_TRUE(Same(result, test.expected)) << "type " << test.source.vt << " to " << test.type;
        else
            EXPECT_TRUE(Same(result, COleVariant(LONG(-99)))) << "a failed conversion keeps the destination";
    }
}

TEST(VariantTest, DatesCurrencyAndDecimalsConvertExactly) {
    // A date without a time prints the day alone, and one within day 0 prints the time alone.
    // Before day 0 the fraction still counts forward: -1.25 is day -1, 1899-12-29, plus a quarter
    // day, so 06:00. Text made of a bare number is no date, though the same number as a double is.
    // 3e6 lies past the end of the year 9999, which is day 2958465.
    const struct {
        COleVariant source;
        // Currency keeps four decimals, rounded half to even: 1.23456 is 12345.6 units and becomes
        // 12346, while 0.00005 is half a unit and becomes 0. The largest amount is the largest
        // 64-bit integer over 10000, so one more unit overflows.
        VARTYPE type;
        HRESULT result;
        // Decimals must match in scale and sign too: "-12.5e-1" becomes 125 with scale 2, "1e2"
        // becomes 100 with scale 0, and "-0" loses its sign. The limit is 2^96 - 1, with 96 bits
        // set; one more overflows. Decimal(0, 0, false, 1) is 2^64, too large for VT_I8.
        COleVariant expected;
    } cases[] = {
        {Date(38051.25), VT_BSTR, S_OK, Text(L"2004-03-05 06:00:00")},
        {Date(38051), VT_BSTR, S_OK, Text(L"2004-03-05")},
        {Date(0.75), VT_BSTR, S_OK, Text(L"18:00:00")},
        {Date(-1.25), VT_BSTR, S_OK, Text(L"1899-12-29 06:00:00")},
        {Date(1e9), VT_BSTR, DISP_E_OVERFLOW, {}},
        {Text(L" 2004-03-05 06:00 "), VT_DATE, S_OK, Date(38051.25)},
        {Text(L"18:00"), VT_DATE, S_OK, Date(0.75)},
        {Text(L"2004-02-30"), VT_DATE, DISP_E_TYPEMISMATCH, {}},
        {Text(L"38051"), VT_DATE, DISP_E_TYPEMISMATCH, {}},
        {Real(38051.5), VT_DATE, S_OK, Date(38051.5)},
        {Real(3e6), VT_DATE, DISP_E_OVERFLOW, {}},
        {Date(2.5), VT_I4, S_OK, COleVariant(LONG(2))},
        {Date(2.25), VT_R8, S_OK, Real(2.25)},

        {Currency(12345), VT_BSTR, S_OK, Text(L"1.2345")},
        {Currency(-15000), VT_BSTR, S_OK, Text(L"-1.5")},
        {Currency(std::numeric_limits<LONGLONG>::min()), VT_BSTR, S_OK, Text(L"-922337203685477.5808")},
        {Text(L"1.23456"), VT_CY, S_OK, Currency(12346)},
        {Text(L"0.00005"), VT_CY, S_OK, Currency(0)}, // half to even
        {Text(L"0.00015"), VT_CY, S_OK, Currency(2)},
        {Text(L"922337203685477.5807"), VT_CY, S_OK, Currency(std::numeric_limits<LONGLONG>::max())},
        {Text(L"922337203685477.5808"), VT_CY, DISP_E_OVERFLOW, {}},
        {Text(L"1,5"), VT_CY, DISP_E_TYPEMISMATCH, {}},
        {Real(1.005), VT_CY, S_OK, Currency(10050)},
        {COleVariant(LONG(-3)), VT_CY, S_OK, Currency(-30000)},
        {Currency(25000), VT_I4, S_OK, COleVariant(LONG(2))},
        {Currency(35000), VT_I4, S_OK, COleVariant(LONG(4))},
        {Currency(12500), VT_R8, S_OK, Real(1.25)},

        {Decimal(12345, 3), VT_BSTR, S_OK, Text(L"12.345")},
        {Decimal(1500, 3, true), VT_BSTR, S_OK, Text(L"-1.5")},
        {Decimal(5, 28), VT_BSTR, S_OK, Text(L"0.0000000000000000000000000005")},
        {Decimal(~0ULL, 0, false, ~0U), VT_BSTR, S_OK, Text(L"79228162514264337593543950335")},
        {Text(L"79228162514264337593543950335"), VT_DECIMAL, S_OK, Decimal(~0ULL, 0, false, ~0U)},
        {Text(L"79228162514264337593543950336"), VT_DECIMAL, DISP_E_OVERFLOW, {}},
        {Text(L"-12.5e-1"), VT_DECIMAL, S_OK, Decimal(125, 2, true)},
        {Text(L"1e2"), VT_DECIMAL, S_OK, Decimal(100, 0)},
        {Text(L"-0"), VT_DECIMAL, S_OK, Decimal(0, 0)},
        {Text(L"1.2.3"), VT_DECIMAL, DISP_E_TYPEMISMATCH, {}},
        {Text(L"e5"), VT_DECIMAL, DISP_E_TYPEMISMATCH, {}},
        {Real(0.1), VT_DECIMAL, S_OK, Decimal(1, 1)},
        {Real(std::nan("")), VT_DECIMAL, DISP_E_OVERFLOW, {}},
        {Typed(VT_I8, 1ULL << 63), VT_DECIMAL, S_OK, Decimal(1ULL << 63, 0, true)},
        {Currency(-12345), VT_DECIMAL, S_OK, Decimal(12345, 4, true)},
        {Decimal(12345, 4, true), VT_CY, S_OK, Currency(-12345)},
        {Decimal(25, 1), VT_I4, S_OK, COleVariant(LONG(2))},
        {Decimal(7, 0, true), VT_I4, S_OK, COleVariant(LONG(-7))},
        {Decimal(1ULL << 63, 0, true), VT_I8, S_OK, Typed(VT_I8, 1ULL << 63)},
        {Decimal(0, 0, false, 1), VT_I8, DISP_E_OVERFLOW, {}},
        {Decimal(125, 2), VT_R8, S_OK, Real(1.25)},
    };
    for (const auto& test : cases) {
        COleVariant result(LONG(-99));
        const COleVariant& source = test.source;
        EXPECT_EQ(VariantChangeType(&result, &source, 0, test.type), test.result)
            << "type " << source.vt << " to " << test.type;
        // A failed row is judged by its result code alone, since its expected value is just an
        // empty filler.
        if (test.result == S_OK) {
            EXPECT_TRUE(Same(result, test.expected)) << "type " << source.vt << " to " << test.type;
        }
    }
    // Through a reference: all 16 bytes of a decimal.
    DECIMAL referred = Decimal(~0ULL, 5, true, 7).decVal;
    VARIANT reference;
    VariantInit(&reference);
    reference.vt = VT_DECIMAL | VT_BYREF;
    reference.pdecVal = &referred;
    COleVariant copy;
    ASSERT_EQ(VariantCopyInd(&copy, &reference), S_OK);
    EXPECT_TRUE(Same(copy, Decimal(~0ULL, 5, true, 7)));
}

TEST(VariantTest, ReferencesAreConvertedAndCopiedByWhatTheyPointTo) {
    LONG number = 9;
    // A plain VARIANT, because the reference borrows number and must not release anything when it
    // goes out of scope.
    VARIANT reference;
    VariantInit(&reference);
    reference.vt = VT_BYREF | VT_I4;
    reference.plVal = &number;
    COleVariant text;
    EXPECT_EQ(text.ChangeType(VT_BSTR, &reference), S_OK);
    EXPECT_TRUE(Same(text, Text(L"9")));

    COleVariant inner(L"3.5");
    VARIANT toVariant;
    VariantInit(&toVariant);
    toVariant.vt = VT_BYREF | VT_VARIANT;
    toVariant.pvarVal = &inner;
    COleVariant real;
    // The conversion looks through the reference to the string "3.5" and parses that.
    EXPECT_EQ(real.ChangeType(VT_R8, &toVariant), S_OK);
    EXPECT_TRUE(Same(real, Real(3.5)));

    // A copy of a reference is the reference; the indirect copy owns a copy of the value.
    COleVariant shallow(toVariant);
    EXPECT_EQ(shallow.vt, VT_BYREF | VT_VARIANT);
    EXPECT_EQ(shallow.pvarVal, &inner);
    COleVariant deep;
    EXPECT_EQ(VariantCopyInd(&deep, &toVariant), S_OK);
    EXPECT_TRUE(Same(deep, inner));
    // Different pointers show that the string was duplicated; a shared one would be freed by both
    // wrappers.
    EXPECT_NE(deep.bstrVal, inner.bstrVal);

    // One level of VT_VARIANT reference is followed; a reference to a variant that is itself such
    // a reference is refused.
    VARIANT twice;
    VariantInit(&twice);
    twice.vt = VT_BYREF | VT_VARIANT;
    twice.pvarVal = &toVariant;
    EXPECT_EQ(VariantCopyInd(&deep, &twice), E_INVALIDARG);
    VARIANT dangling;
    VariantInit(&dangling);
    dangling.vt = VT_BYREF | VT_I4;
    EXPECT_EQ(VariantChangeType(&deep, &dangling, 0, VT_I4), E_INVALIDARG);
}

TEST(VariantTest, ConvertingInPlaceReplacesTheOldValue) {
    COleVariant value(L"17");
    // Without a source argument the variant is both source and destination, so the string has to
    // be read before the number takes its place.
    EXPECT_EQ(value.ChangeType(VT_I4), S_OK);
    EXPECT_TRUE(Same(value, COleVariant(LONG(17))));
    COleVariant word(L"x");
    // When the text cannot be converted, the string stays in the variant unchanged.
    EXPECT_EQ(word.ChangeType(VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_TRUE(Same(word, Text(L"x")));
}

TEST(VariantTest, VariantsOwnTheirStringsArraysAndReferences) {
    // The count starts at 1, the test's own reference. The holder makes it 2, the copy 3, the move
    // leaves it at 3, and the converted variant makes it 4. Three variants then release theirs as
    // the block ends, which brings it back to 1.
    CountedObject object;
    {
        COleVariant holder;
        holder.vt = VT_DISPATCH;
        holder.pdispVal = &object;
        // Filling the members by hand takes no reference, but the holder's destructor will release
        // one.
        object.AddRef();
        COleVariant copy = holder;
        EXPECT_EQ(object.References(), 3u);
        COleVariant moved(std::move(copy));
        // The moved-from variant must be empty, or its destructor would release a reference that
        // now belongs to moved.
        EXPECT_EQ(copy.vt, VT_EMPTY);
        EXPECT_EQ(object.References(), 3u);
        COleVariant converted;
        EXPECT_EQ(converted.ChangeType(VT_DISPATCH, &holder), S_OK);
        EXPECT_EQ(object.References(), 4u);
        // The refused conversion must keep the reference it holds, which the final count confirms.
        EXPECT_EQ(converted.ChangeType(VT_BSTR), DISP_E_TYPEMISMATCH);
    }
    EXPECT_EQ(object.References(), 1u);

    COleVariant array;
    array.vt = VT_ARRAY | VT_I4;
    array.parray = SafeArrayCreateVector(VT_I4, 0, 4);
    COleVariant arrayCopy = array;
    // The copy needs an array of its own, as both variants destroy theirs.
    EXPECT_NE(arrayCopy.parray, array.parray);
    EXPECT_EQ(SafeArrayGetDim(arrayCopy.parray), 1u);

    COleVariant text(L"owned");
    // From here until Attach the string belongs to a plain VARIANT, which would not free it by
    // itself. Attach then empties that variant, so that there is one owner again.
    VARIANT detached = text.Detach();
    EXPECT_EQ(text.vt, VT_EMPTY);
    COleVariant attached;
    attached.Attach(detached);
    EXPECT_EQ(detached.vt, VT_EMPTY);
    EXPECT_TRUE(Same(attached, Text(L"owned")));

    VARIANT unknownType;
    VariantInit(&unknownType);
    unknownType.vt = 0x0FFF;
    EXPECT_EQ(VariantClear(&unknownType), DISP_E_BADVARTYPE);
    // The refusal has to come before the destination is cleared, so the string attached above
    // survives.
    EXPECT_EQ(VariantCopy(&attached, &unknownType), DISP_E_BADVARTYPE);
    EXPECT_TRUE(Same(attached, Text(L"owned")));
}

TEST(VariantTest, TheWrapperMakesTheTypesItIsAskedFor) {
    EXPECT_EQ(COleVariant(LONG(1), VT_BOOL).boolVal, VARIANT_TRUE);
    EXPECT_EQ(COleVariant(LONG(0), VT_BOOL).boolVal, VARIANT_FALSE);
    // The Automation convention for an optional argument that the caller left out.
    const COleVariant missing(LONG(DISP_E_PARAMNOTFOUND), VT_ERROR);
    EXPECT_EQ(missing.vt, VT_ERROR);
    EXPECT_EQ(missing.scode, DISP_E_PARAMNOTFOUND);
    // VT_R8 is not a type this constructor makes from a LONG, so the value keeps the LONG's own
    // type, VT_I4.
    EXPECT_EQ(COleVariant(LONG(3), VT_R8).vt, VT_I4);
    EXPECT_EQ(COleVariant(SHORT(3)).vt, VT_I2);
    EXPECT_EQ(COleVariant(BYTE(3)).vt, VT_UI1);
    EXPECT_EQ(COleVariant(CString(L"c")).vt, VT_BSTR);
}

} // namespace
