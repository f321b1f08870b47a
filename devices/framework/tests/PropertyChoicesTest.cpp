/*
 * Checks the list of text and value pairs that a property offers as choices: lookup in both
 * directions, conversion to and from a variant array, and choices that stand for devices.
 * Throughout, "------" is the text for no match and -1 the value for an undefined or unknown
 * choice. Lists are filled choice by choice or taken over from a variant, and the lookups must
 * give the same kind of answers either way.
 */
#include "devices/framework/PropertyChoices.h"

#include "devices/framework/testing/DeviceTestSupport.h"
#include "devices/framework/tests/TreeTestDevices.h"
#include "platform/com/SafeArray.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using PropertyChoicesTest = DeviceTest;

// Gives the tests a known list of two, both to extend and to see whether SetFromVariant replaces
// or keeps earlier content.
CPropertyChoices States() {
    CPropertyChoices choices;
    choices.AddChoice(L"not initialized", 0);
    choices.AddChoice(L"initialized", 1);
    return choices;
}

// Borrows the pointer without adding a reference, so the object has to outlive the variant and the
// variant must not be cleared. Null is allowed and stands for no object.
VARIANT Dispatch(IDispatch* object) {
    VARIANT value;
    value.vt = VT_DISPATCH;
    value.pdispVal = object;
    return value;
}

TEST_F(PropertyChoicesTest, ListsKeepOrderAndAnswerFromTheFirstMatch) {
    CPropertyChoices choices = States();
    // AddChoice returns the index of the new entry. Duplicate texts and values are accepted; later
    // lookups answer from the earlier entry, so "initialized" gives 1 and not 7.
    EXPECT_EQ(choices.AddChoice(L"initialized", 7), 2);
    EXPECT_EQ(choices.AddChoice(L"twin", 1), 3);
    EXPECT_TRUE(choices.AllValuesDefined());

    EXPECT_EQ(choices.MatchText(L"initialized"), CString(L"initialized"));
    EXPECT_EQ(choices.MatchText(L"Initialized"), CString(L"------"));
    EXPECT_EQ(choices.ValueOfText(L"initialized"), CString(L"1"));
    EXPECT_EQ(choices.ValueOfText(L"Initialized"), CString(L"-1"));
    EXPECT_EQ(choices.TextOfValue(COleVariant(LONG(1))), CString(L"initialized"));

    // Text is converted by its leading number: "1abc" gives 1, while an empty text and "x1" give 0
    // and so match the choice with value 0. "12abc" gives 12, which has no choice yet, and the
    // last number does not fit a 32-bit LONG.
    const struct {
        const wchar_t* text;
        const wchar_t* expected;
    } typed[] = {{L"12abc", L"------"},      {L"1abc", L"initialized"},   {L"", L"not initialized"},
                 {L"  +1", L"initialized"},  {L"-0", L"not initialized"}, {L"x1", L"not initialized"},
                 {L"99999999999", L"------"}};
    for (const auto& item : typed)
        EXPECT_EQ(choices.TextOfValue(COleVariant(item.text)), CString(item.expected))
            << CString(item.text).ToUtf8();
    // The same text now finds a match, which shows that it was read as 12 before and not rejected
    // as malformed.
    choices.AddChoice(L"twelve", 12);
    EXPECT_EQ(choices.TextOfValue(COleVariant(L"12abc")), CString(L"twelve"));

    choices.AddChoice(L"unset", -1);
    EXPECT_FALSE(choices.AllValuesDefined());
    EXPECT_THROW(choices.GetAt(choices.GetSize()), std::invalid_argument);
    EXPECT_THROW(choices.GetAt(-1), std::invalid_argument);
    // Growing the list adds entries with an empty text and the undefined value -1.
    choices.SetSize(choices.GetSize() + 1);
    EXPECT_EQ(choices.GetAt(choices.GetSize() - 1).GetValue(), -1);
    EXPECT_TRUE(choices.GetAt(choices.GetSize() - 1).GetText().IsEmpty());
}

TEST_F(PropertyChoicesTest, VariantFormRoundTrips) {
    for (LONG size : {0, 1, 3}) {
        CPropertyChoices choices;
        // Texts and values differ on purpose: size 3 gives "0", "10", "20" with -1, 9, 19, so
        // swapped columns would show, and an undefined value makes the trip too.
        for (LONG i = 0; i < size; ++i)
            choices.AddChoice(CString(std::to_wstring(i * 10).c_str()), i * 10 - 1);
        COleVariant form;
        choices.GetAsVariant(&form);
        ASSERT_EQ(form.vt, VT_ARRAY | VT_VARIANT);
        ASSERT_EQ(SafeArrayGetDim(form.parray), 2u);
        LONG upper1 = 0, upper2 = 0;
        SafeArrayGetUBound(form.parray, 1, &upper1);
        SafeArrayGetUBound(form.parray, 2, &upper2);
        // The first dimension holds the two columns, text at 0 and value at 1; the second runs
        // over the choices. An empty list therefore has the upper bound -1 there.
        EXPECT_EQ(upper1, 1);
        EXPECT_EQ(upper2, size - 1);
        if (size > 0) {
            // Column 1 of choice 0, the value of the first entry.
            const LONG valueIndex[2] = {1, 0};
            COleVariant value;
            ASSERT_EQ(SafeArrayGetElement(form.parray, valueIndex, &value), S_OK);
            EXPECT_EQ(value.vt, VT_I4);
        }

        // Starts with two entries, so the size check also proves that old content is replaced,
        // even by an empty list.
        CPropertyChoices read = States();
        read.SetFromVariant(form);
        // SetFromVariant takes the array over and leaves the caller's variant empty.
        EXPECT_EQ(form.vt, VT_EMPTY);
        ASSERT_EQ(read.GetSize(), size);
        for (LONG i = 0; i < size; ++i) {
            EXPECT_EQ(read.GetAt(i).GetText(), choices.GetAt(i).GetText());
            EXPECT_EQ(read.GetAt(i).GetValue(), choices.GetAt(i).GetValue());
        }
        if (size == 0) {
            EXPECT_TRUE(read.AllValuesDefined());
            EXPECT_EQ(read.MatchText(L""), CString(L"------"));
            EXPECT_EQ(read.ValueOfText(L""), CString(L"-1"));
            EXPECT_EQ(read.TextOfValue(COleVariant(LONG(0))), CString(L"------"));
        }
    }
}

TEST_F(PropertyChoicesTest, ForeignVariantsAreRefusedAndStillTakenOver) {
    // Each bound is an element count followed by a lower bound. The three arrays deviate in one
    // way each: three columns instead of two, a first index of 1 instead of 0, and one dimension
    // instead of two.
    const SAFEARRAYBOUND threeRows[2] = {{3, 0}, {1, 0}};
    const SAFEARRAYBOUND offset[2] = {{2, 1}, {1, 0}};
    const SAFEARRAYBOUND vector[1] = {{2, 0}};
    VARIANT forms[4];
    // Detach leaves the variant without an owner that would clear it, as with the arrays below, so
    // freeing it is up to SetFromVariant.
    forms[0] = COleVariant(LONG(3)).Detach();
    for (int i = 1; i < 4; ++i) {
        VariantInit(&forms[i]);
        forms[i].vt = VT_ARRAY | VT_VARIANT;
    }
    forms[1].parray = SafeArrayCreate(VT_VARIANT, 2, threeRows);
    forms[2].parray = SafeArrayCreate(VT_VARIANT, 2, offset);
    forms[3].parray = SafeArrayCreate(VT_VARIANT, 1, vector);
    for (VARIANT& form : forms) {
        CPropertyChoices choices = States();
        // The refusal still consumes the variant, but the list keeps its two entries.
        EXPECT_THROW(choices.SetFromVariant(form), std::invalid_argument);
        EXPECT_EQ(form.vt, VT_EMPTY); // freed, as the sanitizer checks
        EXPECT_EQ(choices.GetSize(), 2);
    }
}

// Device choices carry handles, which find a device only while it lives; no number turns into a pointer.
TEST_F(PropertyChoicesTest, DeviceChoicesNameLiveDevicesByHandle) {
    CTestLaserDriver argon;
    argon.SetName(L"Argon");
    // Created on the heap so that it can be deleted in mid-test while the choice list still holds
    // its handle.
    auto* krypton = new CTestLaserDriver;
    CTestShutter shutter;
    CPropertyChoices choices;
    choices.AddDeviceChoice(argon);
    choices.AddDeviceChoice(*krypton);
    EXPECT_EQ(choices.GetAt(0).GetText(), CString(L"Argon"));
    EXPECT_NE(choices.GetAt(0).GetValue(), choices.GetAt(1).GetValue());
    EXPECT_TRUE(choices.AllValuesDefined());
    for (LONG i = 0; i < 2; ++i)
        EXPECT_NE(choices.GetAt(i).GetValue(), 0);

    EXPECT_EQ(choices.TextOfValue(Dispatch(argon.GetDispatch())), CString(L"Argon"));
    // The shutter is a live device but was not added to the list, so it has no text here.
    EXPECT_EQ(choices.TextOfValue(Dispatch(shutter.GetDispatch())), CString(L"------"));
    EXPECT_EQ(choices.TextOfValue(Dispatch(nullptr)), CString(L"------"));

    // A typed value goes back to a device only through the handle table.
    const CString typed = choices.ValueOfText(L"Argon");
    EXPECT_EQ(CDevice::FromHandle(std::stol(typed.Str())), &argon);
    const LONG kryptonHandle = choices.GetAt(1).GetValue();
    // The list still holds the handle after this, but the handle no longer finds a device.
    CDevice::Delete(krypton);
    EXPECT_EQ(CDevice::FromHandle(kryptonHandle), nullptr);
    // Zero, the undefined value and the largest 32-bit LONG must all be answered with null.
    for (LONG unknown : {0, -1, 0x7FFFFFFF})
        EXPECT_EQ(CDevice::FromHandle(unknown), nullptr);
}

} // namespace
