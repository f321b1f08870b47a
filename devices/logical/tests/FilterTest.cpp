/*
 * Tests a filter device: the name it builds from its optical values, its automation properties,
 * its archive records and its lookup by name in an array. Setting a value rebuilds the name unless
 * the simple flag is on, in which case a name given by the user stays. Because the name is stored
 * in the record and used to find the filter, the tests of storage and lookup rest on the naming
 * rules checked first. Records are written out word by word, so a change of the layout shows up as
 * a difference in bytes.
 */
#include "devices/logical/Filter.h"

#include "devices/framework/DeviceClassRegistry.h"
#include "devices/logical/tests/LogicalDeviceFixture.h"
#include "platform/com/Bstr.h"
#include "platform/com/testing/Automation.h"
#include "platform/testing/CommaLocale.h"

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

namespace {

using FilterTest = LogicalDeviceFixture;
using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;

// The tests fill this by position, so the order of the fields must match the value lists below.
struct SValues {
    const wchar_t* type;
    double waveLength1, waveLength2, waveLength3, bandpass, reflection, transmission, magnification;
};

void Put(CFilter& filter, const SValues& values) {
    BSTR type = platform::AllocBstr(values.type);
    filter.put_Type(type);
    // The caller keeps ownership of the string it passes in and frees it after the call.
    SysFreeString(type);
    filter.put_WaveLength1(values.waveLength1);
    filter.put_WaveLength2(values.waveLength2);
    filter.put_WaveLength3(values.waveLength3);
    filter.put_BandpassWidth(values.bandpass);
    filter.put_Reflection(values.reflection);
    filter.put_Transmission(values.transmission);
    filter.put_Magnification(values.magnification);
}

// The logical-device part of a record: its version 1, the device's and the base's parts, an empty link.
ArchiveBytes& LogicalRecord(ArchiveBytes& bytes, const std::u16string& name) {
    // Returns the same builder, so the filter's own fields can be chained straight after this
    // part.
    return bytes.Dword(1).Dword(0).Dword(0).Text(name).Dword(0).Dword(0).Text(u"");
}

TEST_F(FilterTest, NameIsBuiltFromTheValues) {
    EXPECT_EQ(CFilter().GetName(), L"?? ");
    EXPECT_EQ(CFilter().GetInternalName(), L"");
    // The values present choose the form. One wavelength is followed by the bandpass, as in
    // 525/50, while two or three stand alone and drop it. Without a wavelength the reflection and
    // transmission are used, then the magnification. A bandpass alone adds nothing, so "BP " keeps
    // its blank. A wavelength of -525 counts as absent, which lets the reflection give "120/", and
    // the slash stays although the transmission is 0. Numbers have six significant digits, so
    // 1234567 becomes 1.23457e+06.
    const std::pair<SValues, const wchar_t*> cases[] = {
        {{L"BP", 525, 0, 0, 50, 0, 0, 0}, L"BP 525/50"},
        {{L"DD", 488, 568, 0, 50, 0, 0, 0}, L"DD 488/568"},
        {{L"TD", 488, 568, 633, 0, 0, 0, 0}, L"TD 488/568/633"},
        {{L"LP", 525.5, 0, 0, 0, 0, 0, 0}, L"LP 525.5"},
        {{L"RT", 0, 0, 0, 0, 30, 70, 0}, L"RT 30/70"},
        {{L"BP", 0, 0, 0, 50, 0, 0, 0}, L"BP "},
        {{L"RT", 0, 0, 0, 0, 50, 0, 0}, L"RT 50/"},
        {{L"Lens", 0, 0, 0, 0, 0, 0, 10}, L"Lens 10"},
        {{L"BP", -525, 0, 0, 50, 120, 0, 0}, L"BP 120/"},
        {{L"XX", 1234567, 0, 0, 0, 0, 0, 0}, L"XX 1.23457e+06"},
    };
    for (const auto& [values, name] : cases) {
        CFilter filter;
        Put(filter, values);
        EXPECT_EQ(filter.GetName(), name);
    }
}

TEST_F(FilterTest, NameIgnoresTheUsersLocale) {
    platform::testing::ScopedCommaLocale comma(Root());
    // Without a locale that writes decimal commas the test would prove nothing, so it is skipped.
    if (!comma.IsActive())
        GTEST_SKIP() << "no comma locale";
    CFilter filter;
    Put(filter, {L"BP", 525.5, 0, 0, 12.5, 0, 0, 0});
    EXPECT_EQ(filter.GetName(), L"BP 525.5/12.5");
}

TEST_F(FilterTest, SimpleKeepsTheUsersName) {
    CFilter filter;
    filter.SetName(L"My mirror");
    // A nonzero value is stored as 1, so the 5 reads back as 1.
    ASSERT_EQ(filter.put_Simple(5), S_OK);
    LONG simple = 0;
    filter.get_Simple(&simple);
    EXPECT_EQ(simple, 1);
    // Both a renaming put and a changed link would rebuild the name if the flag were off.
    filter.put_WaveLength1(488);
    filter.OnLinkChanged();
    EXPECT_EQ(filter.GetName(), L"My mirror");
    // Clearing the flag renames only at the next renaming put.
    filter.put_Simple(0);
    EXPECT_EQ(filter.GetName(), L"My mirror");
    filter.put_BandpassWidth(10);
    EXPECT_EQ(filter.GetName(), L"?? 488/10");
}

TEST_F(FilterTest, AutomationMembers) {
    auto* filter = Add<CFilter>(plain);
    EXPECT_EQ(filter->GetState(), 87);
    EXPECT_EQ(filter->GetInterfaceId(), IID_IFilter1);
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(filter->QueryDispatch(dispatch.Put()), S_OK);
    EXPECT_EQ(PutProperty(dispatch.Get(), u"Type", COleVariant(CString(L"BP"))).hr, S_OK);
    EXPECT_EQ(PutProperty(dispatch.Get(), u"WaveLength1", COleVariant(525.0)).hr, S_OK);
    EXPECT_EQ(PutProperty(dispatch.Get(), u"BandpassWidth", COleVariant(50.0)).hr, S_OK);
    EXPECT_EQ(filter->GetName(), L"BP 525/50");
    // The internal name is separate from the built one: setting it leaves "BP 525/50" as it is.
    EXPECT_EQ(PutProperty(dispatch.Get(), u"InternalName", COleVariant(CString(L"inner"))).hr, S_OK);
    EXPECT_EQ(filter->GetName(), L"BP 525/50");
    EXPECT_EQ(platform::BstrToWide(GetProperty(dispatch.Get(), u"InternalName").result.bstrVal), L"inner");
    EXPECT_EQ(GetProperty(dispatch.Get(), u"WaveLength1").result.dblVal, 525.0);
    const std::pair<const char16_t*, const wchar_t*> units[] = {
        {u"WaveLength1_Unit", L"nm"},   {u"WaveLength2_Unit", L"nm"}, {u"WaveLength3_Unit", L"nm"},
        {u"BandpassWidth_Unit", L"nm"}, {u"Reflection_Unit", L"%"},   {u"Transmission_Unit", L"%"}};
    for (const auto& [member, unit] : units)
        EXPECT_EQ(platform::BstrToWide(GetProperty(dispatch.Get(), member).result.bstrVal), unit);

    COleVariant choices = GetProperty(dispatch.Get(), u"Simple_Choices").result;
    EXPECT_EQ(ChoicesIn(choices), (ChoiceList{{L"TRUE", 1}, {L"FALSE", 0}}));
}

TEST_F(FilterTest, RecordRoundTripsByteForByte) {
    CFilter filter;
    Put(filter, {L"DD", 488, 568, 0, 10, 30, 70, 2});
    BSTR inner = platform::AllocBstr(L"inner");
    filter.put_InternalName(inner);
    SysFreeString(inner);
    // Set after the values: with the flag already on, Put would not have built the name "DD
    // 488/568" that the record expects.
    filter.put_Simple(1);
    ArchiveBytes expected;
    expected.Dword(5);
    LogicalRecord(expected, u"DD 488/568").Text(u"inner").Text(u"DD");
    // The values follow in the order of SValues, each as the eight bytes of a double with the low
    // word first. For example, 488.0 has the bits 0x407E800000000000 and is written as 0 and then
    // 0x407E8000.
    for (const double value : {488.0, 568.0, 0.0, 10.0, 30.0, 70.0, 2.0}) {
        LONGLONG bits = 0;
        std::memcpy(&bits, &value, 8);
        expected.Dword(DWORD(bits)).Dword(DWORD(bits >> 32));
    }
    expected.Dword(1);
    ASSERT_EQ(Store(filter), expected.Get());

    CFilter loaded;
    Load(loaded, expected.Get());
    // Storing the loaded filter again covers the fields that have no check of their own below.
    EXPECT_EQ(Store(loaded), expected.Get());
    EXPECT_EQ(loaded.GetWaveLength2(), 568.0);
    EXPECT_EQ(loaded.GetMagnification(), 2.0);
    EXPECT_TRUE(loaded.IsSimple());
}

TEST_F(FilterTest, OlderRecordsRead) {
    // Version 1: integers.
    ArchiveBytes version1;
    version1.Dword(1);
    LogicalRecord(version1, u"BP 488/20").Text(u"").Text(u"BP");
    // Six whole numbers stand where version 5 has seven doubles. There is no magnification and no
    // flag word, so the filter loads as not simple.
    for (const DWORD value : {488u, 0u, 0u, 20u, 0u, 0u})
        version1.Dword(value);
    CFilter fromIntegers;
    Load(fromIntegers, version1.Get());
    EXPECT_EQ(fromIntegers.GetWaveLength1(), 488.0);
    EXPECT_EQ(fromIntegers.GetBandpassWidth(), 20.0);
    EXPECT_EQ(fromIntegers.GetName(), L"BP 488/20");
    EXPECT_FALSE(fromIntegers.IsSimple());

    // Version 4: the flag word, overruled by a lens name of the table (compared without case).
    const auto version4 = [](const std::u16string& name, DWORD simple) {
        ArchiveBytes bytes;
        bytes.Dword(4);
        LogicalRecord(bytes, name).Text(u"").Text(u"??");
        // Seven doubles of zero, written as two words each.
        for (int i = 0; i < 7 * 2; ++i)
            bytes.Dword(0);
        return bytes.Dword(simple).Get();
    };
    // "Lens 10X" turns a stored 0 into true and " Lens 63xW" turns a stored 1 into false. With
    // blanks around it, " lens 10x " is no match, so the stored word decides and both of its
    // values are tried.
    const std::tuple<std::u16string, DWORD, bool> cases[] = {
        {u"Lens 10X", 0, true},    {u" lens 10x ", 0, false}, {u" lens 10x ", 1, true},
        {u" Lens 63xW", 1, false}, {u"Lens 40", 1, true},     {u"Mirror", 0, false},
    };
    for (const auto& [name, simple, expected] : cases) {
        CFilter filter;
        Load(filter, version4(name, simple));
        EXPECT_EQ(filter.IsSimple(), expected) << std::string(name.begin(), name.end());
    }

    // Version 0: the logical-device part only.
    ArchiveBytes version0;
    version0.Dword(0);
    LogicalRecord(version0, u"Lens 25");
    CFilter bare;
    Load(bare, version0.Get());
    // No flag is stored in this version, so the name "Lens 25" alone makes the filter simple. The
    // type keeps its default.
    EXPECT_TRUE(bare.IsSimple());
    EXPECT_EQ(bare.GetType(), L"??");

    std::vector<BYTE> version6 = version1.Get();
    // Changes the low byte of the version word from 1 to 6, one above the version the filter
    // writes.
    version6[0] = 6;
    const auto error = ErrorOf([&] { Load(bare, version6); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(FilterTest, CreatedByClassNameAndSavedInTheTree) {
    CDeviceOwner created = CreateDeviceByClassName(L"CFilter");
    ASSERT_TRUE(dynamic_cast<CFilter*>(created.get()));
    // The container takes over ownership; the raw pointer is kept just to set the values.
    auto* filter = static_cast<CFilter*>(container.AddDevice(plain, std::move(created)));
    Put(*filter, {L"BP", 525, 0, 0, 50, 0, 0, 0});
    CDeviceTreeContainer loaded;
    ASSERT_TRUE(SaveAndReload(loaded));
    // The reloaded device is found by the name built from its values, so that name was saved with
    // it.
    EXPECT_EQ(loaded.FindByName(L"BP 525/50")->GetClassName(), L"CFilter");
    loaded.DeleteAllDevices();
}

} // namespace

namespace {

TEST_F(FilterTest, FindByNameIgnoresTrailingBlanksButNotCaseAndTakesTheFirstMatch) {
    CFilter bandpass, longpass, second;
    Put(bandpass, {L"BP", 525, 0, 0, 50, 0, 0, 0});
    Put(longpass, {L"LP", 590, 0, 0, 0, 0, 0, 0});
    Put(second, {L"BP", 525, 0, 0, 50, 0, 0, 0});
    CFilter unnamed; // "?? ", with its own trailing blank
    CFilterArray filters;
    // The null entry at index 0 must be skipped and still counts as a position, so the first real
    // filter has index 1. The equal filter at index 3 is never reported.
    filters.assign({nullptr, &bandpass, &longpass, &second, &unnamed});
    const std::pair<const wchar_t*, LONG> cases[] = {
        {L"BP 525/50", 1}, {L"BP 525/50 ", 1}, {L"bp 525/50", -1}, {L"LP 590", 2},
        {L"??", 4},        {L"?? ", 4},        {L"", -1},          {L"BP", -1},
    };
    for (const auto& [name, index] : cases)
        EXPECT_EQ(filters.FindByName(name), index) << CString(name).ToUtf8();
    EXPECT_EQ(CFilterArray().FindByName(L"BP 525/50"), -1);
}

} // namespace
