/*
 * Tests the SAFEARRAY functions: making arrays, reaching elements, copying, locking and destroying
 * them, for numbers, variants, texts, interfaces and memory that belongs to someone else. Putting
 * an element stores a copy and getting one returns another, so the tests free what they put in and
 * what they got out separately from the array. An index list names the first dimension first, and
 * calls that take a dimension count from one.
 */
#include "platform/com/SafeArray.h"

#include "CountedObject.h"

#include <gtest/gtest.h>

namespace {

TEST(SafeArrayTest, AChoiceTableOfTwoRowsAndNColumns) {
    const ULONG n = 3;
    const SAFEARRAYBOUND bounds[] = {{2, 0}, {n, 0}};
    SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 2, bounds);
    ASSERT_NE(array, nullptr);
    for (LONG i = 0; i < LONG(n); ++i) {
        VARIANT text;
        VariantInit(&text);
        text.vt = VT_BSTR;
        text.bstrVal = platform::AllocBstr(L"choice " + std::to_wstring(i));
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_I4;
        value.lVal = 100 + i;
        // The row comes first in the index: texts go to row 0 and numbers to row 1, with one
        // column for each choice.
        const LONG textAt[] = {0, i};
        const LONG valueAt[] = {1, i};
        EXPECT_EQ(SafeArrayPutElement(array, textAt, &text), S_OK);
        EXPECT_EQ(SafeArrayPutElement(array, valueAt, &value), S_OK);
        // The array has its own copy of the text, so this one must be freed. The VT_I4 variant
        // owns nothing and needs no clearing.
        VariantClear(&text);
    }
    LONG upper;
    // Upper bounds are inclusive: dimension 2 has three columns from 0, which gives 2, and
    // dimension 1 has two rows, which gives 1.
    EXPECT_EQ(SafeArrayGetUBound(array, 2, &upper), S_OK);
    EXPECT_EQ(upper, LONG(n) - 1);
    EXPECT_EQ(SafeArrayGetUBound(array, 1, &upper), S_OK);
    EXPECT_EQ(upper, 1);
    // The descriptor keeps the last dimension first.
    EXPECT_EQ(array->rgsabound[0].cElements, n);
    EXPECT_EQ(SafeArrayGetUBound(array, 3, &upper), DISP_E_BADINDEX);

    const LONG at[] = {0, 2};
    VARIANT element;
    EXPECT_EQ(SafeArrayGetElement(array, at, &element), S_OK);
    EXPECT_EQ(element.vt, VT_BSTR);
    EXPECT_EQ(platform::BstrToWide(element.bstrVal), L"choice 2");
    VariantClear(&element);

    SAFEARRAY* copy = nullptr;
    EXPECT_EQ(SafeArrayCopy(array, &copy), S_OK);
    // The original goes before the copy is read, so 101 at row 1, column 1 comes from elements the
    // copy owns.
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
    const LONG valueAt[] = {1, 1};
    EXPECT_EQ(SafeArrayGetElement(copy, valueAt, &element), S_OK);
    EXPECT_EQ(element.vt, VT_I4);
    EXPECT_EQ(element.lVal, 101);
    EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
}

TEST(SafeArrayTest, TheFirstDimensionVariesFastestAndBoundsAreChecked) {
    // Each bound is a count and a lower limit: x runs from 1 to 3 and y from -1 to 0, six elements
    // in all.
    const SAFEARRAYBOUND bounds[] = {{3, 1}, {2, -1}};
    SAFEARRAY* array = SafeArrayCreate(VT_I4, 2, bounds);
    ASSERT_NE(array, nullptr);
    for (LONG x = 1; x <= 3; ++x)
        for (LONG y = -1; y <= 0; ++y) {
            const LONG at[] = {x, y};
            LONG value = 10 * x + y;
            EXPECT_EQ(SafeArrayPutElement(array, at, &value), S_OK);
        }
    void* data;
    EXPECT_EQ(SafeArrayAccessData(array, &data), S_OK);
    const auto* values = static_cast<const LONG*>(data);
    // Memory holds x = 1, 2, 3 for y = -1, which gives 9, 19, 29, and then the same for y = 0,
    // which gives 10, 20, 30.
    EXPECT_EQ((std::vector<LONG>(values, values + 6)), (std::vector<LONG>{9, 19, 29, 10, 20, 30}));
    // The lock taken by SafeArrayAccessData still stands, so the refused call must leave the array
    // whole. It is used further below and destroyed at the end.
    EXPECT_EQ(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayUnaccessData(array), S_OK);

    LONG value = 0;
    // Each pair has one index just outside its range: 0 and 4 for x, -2 and 1 for y.
    for (const auto& at : std::vector<std::vector<LONG>>{{0, 0}, {4, 0}, {1, -2}, {1, 1}})
        EXPECT_EQ(SafeArrayPutElement(array, at.data(), &value), DISP_E_BADINDEX);
    LONG lower;
    EXPECT_EQ(SafeArrayGetLBound(array, 2, &lower), S_OK);
    EXPECT_EQ(lower, -1);
    VARTYPE type;
    EXPECT_EQ(SafeArrayGetVartype(array, &type), S_OK);
    EXPECT_EQ(type, VT_I4);
    EXPECT_EQ(SafeArrayGetDim(array), 2u);
    EXPECT_EQ(SafeArrayGetElemsize(array), 4u);
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

TEST(SafeArrayTest, StringsAndInterfacesAreOwnedByTheArray) {
    SAFEARRAY* texts = SafeArrayCreateVector(VT_BSTR, 0, 2);
    ASSERT_NE(texts, nullptr);
    BSTR text = platform::AllocBstr(L"kept by the caller");
    const LONG first[] = {0};
    // For a BSTR the element argument is the string itself, whereas a number is passed by its
    // address. Reading it back takes the address of a BSTR.
    EXPECT_EQ(SafeArrayPutElement(texts, first, text), S_OK);
    EXPECT_EQ(SafeArrayPutElement(texts, first, text), S_OK); // replaces, freeing the first copy
    SysFreeString(text);
    BSTR out = nullptr;
    EXPECT_EQ(SafeArrayGetElement(texts, first, &out), S_OK);
    EXPECT_EQ(platform::BstrToWide(out), L"kept by the caller");
    SysFreeString(out);
    EXPECT_EQ(SafeArrayDestroy(texts), S_OK);

    // Starts with one reference, held by the test. Putting it in the array makes 2, copying the
    // array 3 and getting the element 4; the Release and the two destroyed arrays bring it back to
    // 1.
    CountedObject object;
    SAFEARRAY* objects = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
    ASSERT_NE(objects, nullptr);
    EXPECT_EQ(SafeArrayPutElement(objects, first, static_cast<IDispatch*>(&object)), S_OK);
    EXPECT_EQ(object.References(), 2u);
    SAFEARRAY* copy = nullptr;
    EXPECT_EQ(SafeArrayCopy(objects, &copy), S_OK);
    EXPECT_EQ(object.References(), 3u);
    IDispatch* got = nullptr;
    EXPECT_EQ(SafeArrayGetElement(copy, first, &got), S_OK);
    EXPECT_EQ(got, &object);
    EXPECT_EQ(object.References(), 4u);
    got->Release();
    EXPECT_EQ(SafeArrayDestroy(objects), S_OK);
    EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
    EXPECT_EQ(object.References(), 1u);
}

TEST(SafeArrayTest, ArraysThatCannotBeMadeAreRefused) {
    // 0x10000 times 0x10000 is 2 to the power of 32, which wraps to 0 in a 32-bit count. Without a
    // check the array would be made far smaller than its bounds claim.
    const SAFEARRAYBOUND huge[] = {{0x10000, 0}, {0x10000, 0}};
    EXPECT_EQ(SafeArrayCreate(VT_I4, 2, huge), nullptr);
    EXPECT_EQ(SafeArrayCreate(VT_I4, 0, huge), nullptr);
    EXPECT_EQ(SafeArrayCreateVector(VT_EMPTY, 0, 1), nullptr);
    EXPECT_EQ(SafeArrayCreateVector(VT_I4 | VT_BYREF, 0, 1), nullptr);
    // Zero elements is a valid size, unlike zero dimensions, and such an array must still be
    // destroyed.
    SAFEARRAY* empty = SafeArrayCreateVector(VT_R8, 0, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SafeArrayDestroy(empty), S_OK);
}

TEST(SafeArrayTest, AnArrayOverHeldMemoryReleasesItsHolderOnceInsteadOfFreeingTheElements) {
    // Being static, the numbers and the counter can be used by the release function without a
    // capture.
    alignas(8) static LONG held[4] = {1, 2, 3, 4};
    static int releases = 0;
    const auto release = [](void* holder) {
        EXPECT_EQ(holder, held);
        ++releases;
    };
    const SAFEARRAYBOUND bound{4, 0};
    // The memory is passed twice, as the elements and as the holder that is later given to the
    // release function.
    SAFEARRAY* array = SafeArrayCreateOver(VT_I4, 1, &bound, held, held, release);
    ASSERT_NE(array, nullptr);
    LONG index = 2, value = 0;
    ASSERT_EQ(SafeArrayGetElement(array, &index, &value), S_OK);
    EXPECT_EQ(value, 3);
    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(array, &copy), S_OK);
    // A copy has memory of its own, so destroying it leaves the holder alone. Only the array made
    // over the memory releases it.
    EXPECT_NE(copy->pvData, array->pvData);
    EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
    EXPECT_EQ(releases, 0);
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
    EXPECT_EQ(releases, 1);
    // Elements that own something, or memory not aligned for them, are not taken.
    EXPECT_EQ(SafeArrayCreateOver(VT_BSTR, 1, &bound, held, held, release), nullptr);
    // One byte past the start is no valid address for a LONG, which needs an alignment of four.
    EXPECT_EQ(SafeArrayCreateOver(VT_I4, 1, &bound, reinterpret_cast<BYTE*>(held) + 1, held, release),
              nullptr);
    // Refused calls do not release the holder; it stays with the caller.
    EXPECT_EQ(releases, 1);
}

} // namespace
