/*
 * Checks three small value classes: objects with a name and number, string arrays, and variants
 * read as automation arguments. The variant readers share one convention that the tests rely on:
 * the result is the type that was read, 0 if there was no value, and the output variable is
 * written only on success. Callers can therefore put their default into the variable first.
 */
#include "foundation/NamedObject.h"
#include "foundation/LStringArray.h"
#include "foundation/LVariant.h"

#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class CRegion : public CNamedObject {
public:
    // Supplies the base alone; GetDefaultName adds the number, as in "ROI -2".
    CString GetDefaultBaseName() const override { return L"ROI"; }
};

TEST(NamedObjectTest, WithoutANameTheDefaultNameFollowsTheNumber) {
    CNamedObject object;
    object.SetNumber(3);
    EXPECT_EQ(object.GetName(), L"Unknown 3");
    // The comparison with the default "Unknown 3" ignores case, so this counts as having no name
    // of its own. That is why the name moves on to "Unknown 4" with the number.
    object.SetName(L"unknown 3");
    object.SetNumber(4);
    EXPECT_EQ(object.GetName(), L"Unknown 4") << "setting the default name stores none";

    CRegion region;
    region.SetNumber(-2);
    EXPECT_EQ(region.GetDefaultName(), L"ROI -2");
    region.SetName(L"Nucleus");
    region.SetNumber(9);
    EXPECT_EQ(region.GetName(), L"Nucleus");

    CNamedObject copy;
    EXPECT_TRUE(region.CopyTo(copy));
    EXPECT_EQ(copy.GetName(), L"Nucleus");
    EXPECT_EQ(copy.GetNumber(), 9);
}

TEST(NamedObjectTest, TheArchiveFormIsVersionNameAndNumber) {
    CRegion region;
    region.SetName(L"N");
    region.SetNumber(7);
    platform::MemoryArchiveStream stream;
    CArchive storing(stream, CArchive::store);
    region.Serialize(storing);
    // A little-endian 32-bit version, then the string as the marker FF FE FF, its length in
    // characters and UTF-16 text, then the 32-bit number.
    EXPECT_EQ(stream.Bytes(), (std::vector<BYTE>{1, 0, 0, 0, 0xFF, 0xFE, 0xFF, 1, 'N', 0, 7, 0, 0, 0}));

    platform::MemoryArchiveStream input(stream.Bytes());
    CArchive loading(input, CArchive::load);
    CRegion loaded;
    loaded.Serialize(loading);
    EXPECT_EQ(loaded.GetName(), L"N");
    EXPECT_EQ(loaded.GetNumber(), 7);

    platform::MemoryArchiveStream other(std::vector<BYTE>{2, 0, 0, 0, 0xFF, 0xFE, 0xFF, 0, 7, 0, 0, 0});
    CArchive otherVersion(other, CArchive::load);
    try {
        loaded.Serialize(otherVersion);
        FAIL() << "an unknown version was read";
    } catch (const CArchiveException& error) {
        EXPECT_EQ(error.GetCause(), CArchiveException::badSchema);
    }
    // These bytes carry an empty name, so "N" survives only if the version is checked before
    // anything is assigned.
    EXPECT_EQ(loaded.GetName(), L"N");
}

TEST(StringArrayTest, SearchesAndDifferencesCountDuplicates) {
    const CLStringArray texts{L"a", L"ABC", L"a", L"b"};
    EXPECT_EQ(texts.Find(L"a"), 0);
    EXPECT_EQ(texts.Find(L"abc"), -1);
    EXPECT_EQ(texts.FindNoCase(L"abc"), 1);

    const CLStringArray other{L"a", L"abc", L"c"};
    // Each text in other cancels one equal text, so one of the two "a" stays. "ABC" goes only when
    // case is ignored, and "c" matches nothing.
    EXPECT_EQ(*texts.Difference(other), (CLStringArray{L"ABC", L"a", L"b"}));
    EXPECT_EQ(*texts.DifferenceNoCase(other), (CLStringArray{L"a", L"b"}));
    EXPECT_EQ(*texts.Clone(), texts);
}

// A variant as an automation argument arrives: by value, by reference, or as a referenced variant.
class ArgumentTest : public ::testing::Test {
protected:
    // The variant holds just the address, so value must outlive it and every copy of it.
    VARIANT ByReference(VARTYPE type, void* value) {
        VARIANT variant;
        VariantInit(&variant);
        variant.vt = VT_BYREF | type;
        variant.byref = value;
        return variant;
    }
};

TEST_F(ArgumentTest, IntegersAreReadByValueByReferenceAndInsideAReferencedVariant) {
    SHORT small = -3;
    LONG big = 70000;
    CLVariant inner(LONG(12));
    const struct {
        CLVariant argument;
        VARTYPE longType;
        LONG longValue;
        VARTYPE shortType;
        SHORT shortValue;
    } cases[] = {
        {CLVariant(COleVariant(SHORT(-3))), VT_I2, -3, VT_I2, -3},
        {CLVariant(LONG(70000)), VT_I4, 70000, VT_I2, SHORT(70000 & 0xFFFF)},
        {CLVariant(ByReference(VT_I2, &small)), VT_I2, -3, VT_I2, -3},
        {CLVariant(ByReference(VT_I4, &big)), VT_I4, 70000, VT_I2, SHORT(70000 & 0xFFFF)},
        {CLVariant(ByReference(VT_VARIANT, static_cast<VARIANT*>(&inner))), VT_I4, 12, VT_I2, 12},
    };
    // GetShort takes the low 16 bits of a 32-bit integer, 70000 - 65536 = 4464, and reports VT_I2.
    // For a referenced variant the type of the inner value is reported, not VT_VARIANT.
    for (const auto& test : cases) {
        LONG longValue = 0;
        SHORT shortValue = 0;
        EXPECT_EQ(test.argument.GetLong(longValue), test.longType);
        EXPECT_EQ(longValue, test.longValue);
        EXPECT_EQ(test.argument.GetShort(shortValue), test.shortType);
        EXPECT_EQ(shortValue, test.shortValue);
    }
}

TEST_F(ArgumentTest, AMissingArgumentLeavesTheCallersDefault) {
    // Automation passes an omitted optional argument as this error code.
    const CLVariant missing(LONG(DISP_E_PARAMNOTFOUND), VT_ERROR);
    LONG number = 5;
    SHORT small = 6;
    bool flag = true;
    double real = 1.5;
    CString text = L"default";
    EXPECT_EQ(missing.GetLong(number), 0);
    EXPECT_EQ(missing.GetShort(small), 0);
    EXPECT_EQ(missing.GetBool(flag), 0);
    EXPECT_EQ(missing.GetAsDouble(real), 0);
    EXPECT_EQ(missing.GetString(text), 0);
    EXPECT_EQ(number, 5);
    EXPECT_EQ(small, 6);
    EXPECT_TRUE(flag);
    EXPECT_EQ(real, 1.5);
    EXPECT_EQ(text, L"default");

    // A type the reader does not take is reported, and the output stays.
    EXPECT_EQ(CLVariant(COleVariant(2.5)).GetLong(number), VT_R8);
    EXPECT_EQ(number, 5);
    EXPECT_EQ(CLVariant(LONG(3)).GetAsDouble(real), VT_ERROR);
    EXPECT_EQ(real, 1.5);
    EXPECT_EQ(CLVariant().GetAsDouble(real), 0);
    EXPECT_EQ(real, 1.5);
}

TEST_F(ArgumentTest, BooleansAreTrueOnlyWithAllBitsSet) {
    bool flag = true;
    CLVariant one;
    one.vt = VT_BOOL;
    one.boolVal = 1;
    EXPECT_EQ(one.GetBool(flag), VT_BOOL);
    EXPECT_FALSE(flag);
    VARIANT_BOOL yes = VARIANT_TRUE;
    EXPECT_EQ(CLVariant(ByReference(VT_BOOL, &yes)).GetBool(flag), VT_BOOL);
    EXPECT_TRUE(flag);
    // The rule about all bits holds for VT_BOOL. An integer goes through GetShort and is true if
    // not zero: 0x10000 leaves 0, while 2 stays 2.
    EXPECT_EQ(CLVariant(LONG(0x10000)).GetBool(flag), VT_I2) << "through the low 16 bits";
    EXPECT_FALSE(flag);
    EXPECT_EQ(CLVariant(LONG(2)).GetBool(flag), VT_I2);
    EXPECT_TRUE(flag);
}

TEST_F(ArgumentTest, DoublesTextsAndRounding) {
    double real = 0;
    double value = 2.375;
    EXPECT_EQ(CLVariant(ByReference(VT_R8, &value)).GetAsDouble(real), VT_R8);
    EXPECT_EQ(real, 2.375);
    EXPECT_EQ(CLVariant(COleVariant(SHORT(-4))).GetAsDouble(real), VT_R8);
    EXPECT_EQ(real, -4.0);

    EXPECT_TRUE(CLVariant(ByReference(VT_R8, &value)).GetRounded(2, real));
    EXPECT_DOUBLE_EQ(real, 2.38) << "half up";
    // Halves go toward plus infinity, so -2.5 becomes -2 and not -3.
    EXPECT_TRUE(CLVariant(COleVariant(-2.5)).GetRounded(0, real));
    EXPECT_EQ(real, -2.0);
    EXPECT_FALSE(CLVariant(LONG(3)).GetRounded(2, real)) << "a 32-bit integer is no double to round";

    CString text;
    BSTR stored = platform::AllocBstr(L"by reference");
    EXPECT_EQ(CLVariant(ByReference(VT_BSTR, &stored)).GetString(text), VT_BSTR);
    EXPECT_EQ(text, L"by reference");
    // A variant by reference does not own the string, so the test frees it.
    SysFreeString(stored);
    EXPECT_EQ(CLVariant(COleVariant(0.25)).GetAsString(), L"0.25");
    EXPECT_EQ(CLVariant(LONG(-8)).GetAsString(), L"-8");
    EXPECT_EQ(CLVariant().GetAsString(), L"");
    EXPECT_EQ(CLVariant(CString(L"text")).GetAsString(), L"text");
}

} // namespace
