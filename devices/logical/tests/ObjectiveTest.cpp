/*
 * Checks how an objective derives its name, title, colour, class and resolutions from its optics,
 * and how it survives storage and automation calls. The early tests set optics through Put and
 * read back what the setters or FinishStandData computed. The record tests feed archive bytes,
 * from hex files or from RecordWithoutImmersion, into Load and check which values are taken as
 * stored and which are recomputed for old versions. The last test does the same work through
 * IDispatch, where some values are converted on the way in or out.
 */
#include "devices/logical/Objective.h"

#include "devices/framework/DeviceClassRegistry.h"
#include "devices/logical/Filter.h"
#include "devices/logical/tests/LogicalDeviceFixture.h"
#include "platform/com/Bstr.h"
#include "platform/com/testing/Automation.h"
#include "platform/testing/HexFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace {

using ObjectiveTest = LogicalDeviceFixture;
using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;

// Reads a hex file from the test data directory and copies its bytes into the BYTE vector that
// Load takes.
std::vector<BYTE> Fixture(const char* name) {
    const std::vector<uint8_t> bytes =
        platform::testing::ReadHexFile(std::filesystem::path(DEVICES_LOGICAL_TEST_DATA) / name);
    return {bytes.begin(), bytes.end()};
}

// The six values that make up a composed name. The text pointers are not owned, so they must
// outlive the struct; the tests use string literals.
struct SOptics {
    const wchar_t* type;
    double magnification;
    double aperture;
    const wchar_t* immersion;
    const wchar_t* technique;
    bool uv;
};

// The name is complete only after the last setter, because it is recomposed from whatever is set
// so far. The stand flag is left alone, so tests set it afterwards.
void Put(CObjective& objective, const SOptics& optics) {
    objective.SetType(optics.type);
    objective.SetMagnification(optics.magnification);
    objective.SetNumericalAperture(optics.aperture);
    objective.SetImmersion(optics.immersion);
    objective.SetTechnique(optics.technique);
    objective.SetUV(optics.uv);
}

TEST_F(ObjectiveTest, NameFollowsTheNamingSetters) {
    CObjective fresh;
    EXPECT_EQ(fresh.GetName(), L"Objective 0");
    // One naming setter is enough to replace the default name. The untouched optics then show
    // their defaults, magnification 0.0 and aperture 1.00.
    fresh.SetType(L"xxx");
    EXPECT_EQ(fresh.GetName(), L"xxx   0.0x1.00");

    // The magnification takes five characters with one decimal, so 10 gives " 10.0" and 100 gives
    // "100.0", each after one separating blank. DRY is left out in upper or lower case, but "DRY "
    // with a trailing blank is not recognised and stays in the name, blank included.
    const std::pair<SOptics, const wchar_t*> cases[] = {
        {{L"xxx", 10, 0.3, L"DRY", L"", false}, L"xxx  10.0x0.30"},
        {{L"xxx", 63, 1.4, L"OIL", L"", true}, L"xxx  63.0x1.40 OIL UV"},
        {{L"xxx", 10, 0.3, L"dry", L"", false}, L"xxx  10.0x0.30"},
        {{L"xxx", 10, 0.3, L"DRY ", L"", false}, L"xxx  10.0x0.30 DRY "},
        {{L"PL", 100, 1.25, L"", L"PH3", false}, L"PL 100.0x1.25 PH3"},
    };
    for (const auto& [optics, name] : cases) {
        CObjective objective;
        Put(objective, optics);
        EXPECT_EQ(objective.GetName(), name);
        // For an objective without the stand flag, display text and name are the same;
        // StandDataNamesAndFinishes shows them part.
        EXPECT_EQ(objective.GetDisplayText(), name);
    }
    // Setters outside the name only store.
    CObjective objective;
    objective.SetType(L"xxx");
    objective.SetDescription(L"described");
    objective.SetFocusDepth(2.0);
    EXPECT_EQ(objective.GetName(), L"xxx   0.0x1.00");
}

TEST_F(ObjectiveTest, StandDataNamesAndFinishes) {
    CObjective objective;
    Put(objective, {L"PL APO", 63, 1.4, L"OIL", L"DIC", true});
    // The flag has to be set before FinishStandData, which otherwise leaves the objective as it
    // is.
    objective.SetStandData(true);
    objective.SetStandName(L"PL APO 63x");
    objective.FinishStandData();
    EXPECT_EQ(objective.GetName(), L"PL APO 63x");
    // The name now comes from the stand, while the display text is still composed from the optics.
    // FinishStandData has cleared the technique DIC, and its place shows as a second blank before
    // UV.
    EXPECT_EQ(objective.GetDisplayText(), L"PL APO  63.0x1.40 OIL  UV");
    EXPECT_EQ(objective.GetTechnique(), L"");
    EXPECT_EQ(objective.GetColorRef(), 0xC40000u);
    EXPECT_EQ(objective.GetMagnificationClass(), 0);
    // The lateral resolution is 0.4 * wavelength / aperture at 488 nm, here 195.2 / 1.4, about
    // 139.43.
    EXPECT_NEAR(objective.GetResolutionXY(), 0.4 * 488 / 1.4, 1e-9);

    CObjective empty;
    empty.SetUV(true);
    Put(empty, {L"Empty position", 10, 0.3, L"W", L"", true});
    // The UV flag must already be on here, since a lens text set on a non-UV objective is dropped.
    empty.SetUVLensStand(L"Lens 10");
    empty.SetStandData(true);
    empty.SetStandName(L"Empty");
    // A non-zero value, so that the zero expected below can only come from FinishStandData.
    empty.SetResolutionXY(12);
    empty.FinishStandData();
    EXPECT_EQ(empty.GetName(), L"Empty");
    // For an empty position the type and the stand name stay, while optics, immersion, UV flag and
    // resolution are wiped, even though Put had filled them.
    EXPECT_EQ(empty.GetType(), L"Empty position");
    EXPECT_EQ(empty.GetMagnification(), 0.0);
    EXPECT_EQ(empty.GetNumericalAperture(), 0.0);
    EXPECT_EQ(empty.GetResolutionXY(), 0.0);
    EXPECT_FALSE(empty.IsUV());
    EXPECT_EQ(empty.GetImmersion(), L"");
    EXPECT_EQ(empty.GetEmptyPositionText(), L"---");

    // Without the stand flag nothing changes.
    CObjective own;
    Put(own, {L"xxx", 10, 0.3, L"", L"PH3", false});
    own.FinishStandData();
    EXPECT_EQ(own.GetTechnique(), L"PH3");
}

// A stand's objective too: its name is its slot's, its title its optics.
TEST_F(ObjectiveTest, TheTitleShowsOnlyTheDecimalsTheOpticsNeed) {
    // Trailing zeros go: 63 becomes "63x" and 1.4 stays "1.4", but 0.07 keeps both decimals.
    // Unlike the composed name, the title also shows DRY, and the immersion keeps its spelling, as
    // in "Oil".
    const std::pair<SOptics, const wchar_t*> cases[] = {
        {{L"PL APO", 63, 1.4, L"OIL", L"", false}, L"PL APO 63x 1.4 OIL"},
        {{L"N PLAN", 2.5, 0.75, L"DRY", L"", false}, L"N PLAN 2.5x 0.75 DRY"},
        {{L"Plan", 2.5, 0.07, L"Oil", L"", false}, L"Plan 2.5x 0.07 Oil"},
        {{L"PL FLUOR", 10, 0.3, L"DRY", L"", false}, L"PL FLUOR 10x 0.3 DRY"},
    };
    for (const auto& [optics, title] : cases) {
        CObjective objective;
        Put(objective, optics);
        objective.SetStandData(true);
        // Each case gets the same stand name, so a title taken from the name instead of the optics
        // would fail.
        objective.SetStandName(L"Dummy1");
        objective.FinishStandData();
        EXPECT_EQ(objective.GetName(), L"Dummy1");
        EXPECT_EQ(objective.GetTitle(), title);
    }
}

TEST_F(ObjectiveTest, RefractiveIndexAndResolutions) {
    CObjective objective;
    // Immersion names match in either case, as "corr" and "w" show. COMBI depends on the aperture:
    // 0.5 gives 1.0, 1.2 gives 1.33 and 1.4 gives 1.518, and an aperture of 0 also gives 1.518.
    // The name "glycerol" is not known here and falls back to 1.0.
    const std::tuple<const wchar_t*, double, double> table[] = {
        {L"DRY", 0.3, 1.0},     {L"corr", 0.3, 1.0},     {L"W CORR", 1.2, 1.33}, {L"w", 1.2, 1.33},
        {L"IMM", 1.2, 1.33},    {L"COMBI", 0.5, 1.0},    {L"COMBI", 1.2, 1.33},  {L"COMBI", 1.4, 1.518},
        {L"COMBI", 0.0, 1.518}, {L"IMM/CORR", 1, 1.518}, {L"OIL", 1.4, 1.518},   {L"glycerol", 1.4, 1.0},
    };
    for (const auto& [immersion, aperture, index] : table)
        EXPECT_EQ(objective.GetRefractiveIndex(immersion, aperture), index) << CString(immersion).ToUtf8();

    // With the stand flag on, another set of immersion names applies, and AIR yields 0 instead of
    // the 1.0 that "glycerol" got above.
    objective.SetStandData(true);
    EXPECT_EQ(objective.GetRefractiveIndex(L"WATER", 1.2), 1.33);
    EXPECT_EQ(objective.GetRefractiveIndex(L"OIL/GLY", 1.2), 1.45);
    EXPECT_EQ(objective.GetRefractiveIndex(L"AIR", 0.3), 0.0);
    // The resolutions below are expected for an objective without stand data, so the flag is taken
    // back first.
    objective.SetStandData(false);

    Put(objective, {L"xxx", 63, 1.4, L"OIL", L"", false});
    // Zero for index or aperture means the objective's own value, here 1.518 for OIL and 1.4. The
    // result agrees with 0.45 * 488 / (1.518 - sqrt(1.518² - 1.4²)), about 235.82.
    EXPECT_NEAR(objective.GetAxialResolution(488, 0, 0), 235.8, 0.05);
    // An aperture of 1.6 exceeds the index 1.518, which would put a negative number under the
    // root; the answer is 0 instead.
    EXPECT_EQ(objective.GetAxialResolution(488, 0, 1.6), 0.0);
    EXPECT_NEAR(objective.GetLateralResolution(488, 0), 139.43, 0.01);
    // An explicit aperture replaces the objective's own: 0.4 * 500 / 1.0 is 200.
    EXPECT_NEAR(objective.GetLateralResolution(500, 1.0), 200.0, 1e-9);
    // With its own aperture at 0 as well, there is nothing left to fall back on, and both
    // resolutions answer 0 rather than divide by it.
    objective.SetNumericalAperture(0);
    EXPECT_EQ(objective.GetLateralResolution(488, 0), 0.0);
    EXPECT_EQ(objective.GetAxialResolution(488, 1.518, 0), 0.0);
}

TEST_F(ObjectiveTest, ColourAndClassFromTheMagnification) {
    // COLORREF holds blue in the high byte and red in the low one, so 0x0000FF for 5x is red and
    // 0xC40000 for 63x is blue. A magnification without a colour of its own, such as 1.6, gets the
    // grey 0xC0C0C0. Colour and class do not go together: 40x and 60x share a colour but are in
    // classes 1 and 0.
    const std::tuple<double, COLORREF, LONG> cases[] = {
        {1.0, 0x000000, 4}, {2.5, 0x0E1343, 4}, {5, 0x0000FF, 4},  {10, 0x00FFFF, 3},  {20, 0x00F000, 2},
        {40, 0xFF7171, 1},  {60, 0xFF7171, 0},  {63, 0xC40000, 0}, {100, 0xFFFFFF, 0}, {1.6, 0xC0C0C0, 4},
    };
    for (const auto& [magnification, color, magnificationClass] : cases) {
        CObjective objective;
        objective.SetMagnification(magnification);
        objective.UpdateColor();
        objective.UpdateMagnificationClass();
        EXPECT_EQ(objective.GetColorRef(), color) << magnification;
        EXPECT_EQ(objective.GetMagnificationClass(), magnificationClass) << magnification;
    }
}

TEST_F(ObjectiveTest, UVLensTextsAreKeptOnlyForUVObjectives) {
    CObjective objective;
    objective.SetUV(true);
    objective.SetUVLensStand(L"Lens 10");
    objective.SetUVLensOld(L"Lens 63");
    // Switching UV off hides the lens text without erasing it.
    objective.SetUV(false);
    EXPECT_EQ(objective.GetUVLensStand(), L"");
    // A text set while UV is off is ignored, so "Lens 10" comes back when UV returns.
    objective.SetUVLensStand(L"Lens 25");
    objective.SetUV(true);
    EXPECT_EQ(objective.GetUVLensStand(), L"Lens 10");
    objective.SetUV(false);
    // An empty text is the exception: it is taken while UV is off and erases the stored one.
    objective.SetUVLensStand(L"");
    objective.SetUV(true);
    EXPECT_EQ(objective.GetUVLensStand(), L"");
    // The old lens text is kept separately and has outlived both switches and the clearing of the
    // stand text.
    EXPECT_EQ(objective.GetUVLensOld(), L"Lens 63");
}

TEST_F(ObjectiveTest, ImmersionCheck) {
    CObjective current;
    // Blanks around the text and its case do not matter when immersions are compared.
    current.SetImmersion(L" oil ");
    CObjective selected;
    selected.SetImmersion(L"OIL");
    CString message;
    // No selected objective counts as a match.
    EXPECT_TRUE(current.CheckImmersion(nullptr, message));
    EXPECT_TRUE(current.CheckImmersion(&selected, message));
    EXPECT_EQ(message, L"");
    // An empty immersion is treated as air, and the message says so; it also shows the current
    // immersion trimmed.
    selected.SetImmersion(L"");
    EXPECT_FALSE(current.CheckImmersion(&selected, message));
    EXPECT_EQ(message, L"Immersion of current objective (oil) is different from selected objective (air)!");
}

TEST_F(ObjectiveTest, OldRecordsMigrate) {
    CObjective first;
    Load(first, Fixture("objective-v1.hex"));
    EXPECT_EQ(first.GetName(), L"Old");
    EXPECT_EQ(first.GetImmersion(), L"DRY");
    EXPECT_EQ(first.GetTechnique(), L"");
    EXPECT_EQ(first.GetFreeWorkingDistance(), 2.0);
    EXPECT_EQ(first.GetOrderNumber(), 12);
    EXPECT_TRUE(first.IsUV());
    // Colour, class and resolution are worked out on loading: yellow and class 3 are what the
    // colour test expects for 10x, and 0.4 * 488 / 0.3 is about 650.67.
    EXPECT_EQ(first.GetColorRef(), 0x00FFFFu);
    EXPECT_EQ(first.GetMagnificationClass(), 3);
    EXPECT_NEAR(first.GetResolutionXY(), 0.4 * 488 / 0.3, 1e-9);

    CObjective uv;
    Load(uv, Fixture("objective-v4.hex"));
    EXPECT_EQ(uv.GetOrderNumber(), 506511);
    EXPECT_TRUE(uv.IsUV());
    EXPECT_EQ(uv.GetUVLensOld(), L"Lens 10");
    EXPECT_EQ(uv.GetUVLensNew(), L"Lens 10x");
    EXPECT_EQ(uv.GetCoverGlassThickness(), 0.17);
    EXPECT_TRUE(uv.HasImmersion());
}

// A record of versions 6 to 9 with an empty immersion and magnification class 2 stored where it is.
std::vector<BYTE> RecordWithoutImmersion(DWORD version) {
    ArchiveBytes bytes;
    // The version comes first, since it decides which fields the loader expects after the common
    // ones.
    bytes.Dword(version).Dword(1).Dword(0).Dword(0).Text(u"").Dword(0).Dword(0).Text(u"");
    // Writes a double as two DWORDs, low half first: 100.0 has the bits 0x4059000000000000 and
    // goes out as 0 and 0x40590000. The memcpy reads the bits without breaking the aliasing rules.
    const auto real = [&](double value) {
        ULONGLONG bits = 0;
        std::memcpy(&bits, &value, 8);
        bytes.Dword(DWORD(bits)).Dword(DWORD(bits >> 32));
    };
    bytes.Text(u"xxx");
    real(100.0);
    real(1.4);
    real(0.1);
    // The empty text is the immersion. The colour 0xABCDEF fits no magnification, so a test can
    // tell whether it was kept or recomputed.
    bytes.Text(u"").Dword(506000).Dword(0).Dword(0xABCDEF);
    real(0.17);
    bytes.Text(u"");
    real(150.0);
    real(400.0);
    bytes.Text(u"").Text(u"");
    real(0);
    real(0);
    real(0);
    bytes.Text(u"").Text(u"").Text(u"");
    // Later versions only append: the data level from version 7 on, the magnification class from
    // version 9 on.
    if (version >= 7)
        bytes.Dword(3);
    if (version >= 9)
        bytes.Dword(2);
    return bytes.Get();
}

TEST_F(ObjectiveTest, AnEmptyImmersionBecomesDryUpToVersion7) {
    // Class 2 in the last case can only come from the record, because 100x alone gives 0, as the
    // versions before 9 show.
    const std::tuple<DWORD, const wchar_t*, LONG> cases[] = {
        {6, L"DRY", 0}, {7, L"DRY", 0}, {8, L"", 0}, {9, L"", 2}};
    for (const auto& [version, immersion, magnificationClass] : cases) {
        CObjective objective;
        Load(objective, RecordWithoutImmersion(version));
        EXPECT_EQ(objective.GetImmersion(), immersion) << version;
        // HasImmersion only asks whether the text is non-empty, so the DRY filled in for old
        // records counts too.
        EXPECT_EQ(objective.HasImmersion(), *immersion != 0) << version;
        EXPECT_EQ(objective.GetMagnificationClass(), magnificationClass) << version;
        EXPECT_EQ(objective.GetDataLevel(), version >= 7 ? 3 : 0) << version;
        // White is the colour for 100x, so the stored 0xABCDEF was replaced in all four versions.
        EXPECT_EQ(objective.GetColorRef(), 0xFFFFFFu) << version;
        // The stored resolution is kept, although the aperture 1.4 would give about 139.43.
        EXPECT_EQ(objective.GetResolutionXY(), 150.0) << version;
    }
}

TEST_F(ObjectiveTest, Version12RoundTripsFieldByField) {
    const std::vector<BYTE> record = Fixture("objective-v12.hex");
    CObjective objective;
    Load(objective, record);
    // The record holds the name and the stand name separately, and they differ here so that a
    // mix-up would show.
    EXPECT_EQ(objective.GetName(), L"Stand 63x");
    EXPECT_EQ(objective.GetType(), L"PL APO");
    EXPECT_EQ(objective.GetMagnification(), 63.0);
    EXPECT_EQ(objective.GetNumericalAperture(), 1.4);
    EXPECT_EQ(objective.GetFreeWorkingDistance(), 0.14);
    EXPECT_EQ(objective.GetImmersion(), L"OIL");
    EXPECT_EQ(objective.GetOrderNumber(), 506192);
    EXPECT_TRUE(objective.IsUV());
    // From here on the values must be the stored ones: 63x would give colour 0xC40000 and class 0,
    // not 0x123456 and 2.
    EXPECT_EQ(objective.GetColorRef(), 0x123456u);
    EXPECT_EQ(objective.GetCoverGlassThickness(), 0.17);
    EXPECT_EQ(objective.GetTechnique(), L"PH3");
    EXPECT_EQ(objective.GetResolutionXY(), 195.5);
    EXPECT_EQ(objective.GetResolutionXZ(), 235.8);
    EXPECT_EQ(objective.GetUVLensOld(), L"Lens 63");
    EXPECT_EQ(objective.GetUVLensNew(), L"Lens 63xW");
    EXPECT_EQ(objective.GetFocusDepth(), 0.5);
    EXPECT_EQ(objective.GetFocusOffset(), -1.25);
    EXPECT_EQ(objective.GetRelBrightness(), 0.8);
    EXPECT_EQ(objective.GetPhaseRing(), L"Ph 3");
    EXPECT_EQ(objective.GetICPrism(), L"D");
    EXPECT_EQ(objective.GetDescription(), L"oil objective");
    EXPECT_EQ(objective.GetDataLevel(), 4);
    EXPECT_EQ(objective.GetMagnificationClass(), 2);
    EXPECT_EQ(objective.GetCoverGlass(), L"0.17");
    EXPECT_TRUE(objective.IsStandData());
    EXPECT_EQ(objective.GetStandName(), L"PL APO 63x/1.40 OIL");
    // The bytes must match exactly, so storing has to write version 12 again and lose no field,
    // including those without a check above.
    EXPECT_EQ(Store(objective), record);
}

TEST_F(ObjectiveTest, ANewerRecordIsRefusedAndTheTreeKept) {
    CObjective objective;
    const auto error = ErrorOf([&] { Load(objective, Fixture("objective-v13.hex")); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_INVALIDMACHINEDAT);
    // The error text ends with the device's name, still the default one because the refused record
    // did not replace it.
    EXPECT_TRUE(error->text.ends_with(L" Objective 0")) << CString(error->text.c_str()).ToUtf8();

    // The same record inside a tree file: the loaded tree stays as it was.
    auto* saved = Add<CObjective>(plain);
    Put(*saved, {L"xxx", 40, 0.75, L"", L"", false});
    CDeviceTreeContainer loaded;
    ASSERT_TRUE(SaveAndReload(loaded));
    const std::filesystem::path path = Root() / "MACHINE.KZF";
    std::vector<char> file(std::filesystem::file_size(path));
    std::ifstream(path, std::ios::binary).read(file.data(), std::streamsize(file.size()));
    const std::u16string name = saved->GetName().ToUtf16();
    // The start of the saved record: four little-endian DWORDs (12, 1, 0, 0), then the MFC marker
    // FF FE FF for a Unicode string and its length in one byte. That form holds only for short
    // names; this one, "xxx  40.0x0.75", has 14 characters.
    std::vector<char> record = {12, 0, 0, 0, 1, 0, 0,          0,          0,          0,
                                0,  0, 0, 0, 0, 0, char(0xFF), char(0xFE), char(0xFF), char(name.size())};
    for (char16_t unit : name)
        record.insert(record.end(), {char(unit & 0xFF), char(unit >> 8)});
    // Header and name together pick out this objective's record. The match begins at the low byte
    // of the version, so changing that byte alone turns 12 into 13 and leaves the rest of the file
    // intact.
    const auto at = std::search(file.begin(), file.end(), record.begin(), record.end());
    ASSERT_NE(at, file.end());
    *at = 13;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(file.data(), std::streamsize(file.size()));

    // Comparing the pointers shows that the very same devices are still there, not equal ones
    // built anew.
    const std::vector<CDevice*> before = loaded.GetDevices();
    const auto refused = ErrorOf([&] { loaded.LoadFromFile(CString(path.c_str())); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, E_HW_INVALIDMACHINEDAT);
    EXPECT_EQ(loaded.GetDevices(), before);
    loaded.DeleteAllDevices();
}

TEST_F(ObjectiveTest, DrivenByNameThroughItsInterface) {
    CDeviceOwner created = CreateDeviceByClassName(L"CObjective");
    ASSERT_TRUE(dynamic_cast<CObjective*>(created.get()));
    // The container takes over ownership and hands back a plain pointer; the cast is covered by
    // the dynamic_cast check above.
    auto* objective = static_cast<CObjective*>(container.AddDevice(plain, std::move(created)));
    EXPECT_EQ(objective->GetState(), 6);
    EXPECT_EQ(objective->GetInterfaceId(), IID_IObjective);
    // Two filters, of which only the one named as a lens may turn up among the UV lens choices
    // further down.
    auto* lens = Add<CFilter>(plain);
    lens->SetName(L"Lens 10x");
    Add<CFilter>(plain)->SetName(L"BP 525/50");

    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(objective->QueryDispatch(dispatch.Put()), S_OK);
    const auto put = [&](const char16_t* member, const COleVariant& value) {
        EXPECT_EQ(PutProperty(dispatch.Get(), member, value).hr, S_OK) << CString::FromUtf16(member).ToUtf8();
    };
    put(u"Type", COleVariant(CString(L"xxx")));
    put(u"Magnification", COleVariant(63.0));
    put(u"NumericalAperture", COleVariant(1.4));
    put(u"Immersion", COleVariant(CString(L"OIL")));
    put(u"UV", COleVariant(LONG(1)));
    EXPECT_EQ(objective->GetName(), L"xxx  63.0x1.40 OIL UV");
    // Only 1 switches UV on. The value 2 is accepted with S_OK but switches it off, and the name
    // loses its " UV".
    put(u"UV", COleVariant(LONG(2)));
    EXPECT_FALSE(objective->IsUV());
    EXPECT_EQ(objective->GetName(), L"xxx  63.0x1.40 OIL");
    EXPECT_EQ(GetProperty(dispatch.Get(), u"UV").result.lVal, 0);

    put(u"ResolutionXY", COleVariant(195.428));
    // The property cuts to two decimals on reading, since rounding would give 195.43. The
    // objective itself keeps 195.428.
    EXPECT_DOUBLE_EQ(GetProperty(dispatch.Get(), u"ResolutionXY").result.dblVal, 195.42);
    EXPECT_EQ(objective->GetResolutionXY(), 195.428);
    // UV is off at this point. Unlike the stand lens text, the old lens text is still stored and
    // returned.
    put(u"UVLensOld", COleVariant(CString(L"Lens 10")));
    EXPECT_EQ(platform::BstrToWide(GetProperty(dispatch.Get(), u"UVLensOld").result.bstrVal), L"Lens 10");
    put(u"Description", COleVariant(CString(L"described")));
    EXPECT_EQ(objective->GetDescription(), L"described");
    put(u"ColorRef", COleVariant(LONG(0x0E1343)));
    EXPECT_EQ(objective->GetColorRef(), 0x0E1343u);

    const std::pair<const char16_t*, const wchar_t*> units[] = {{u"FreeWorkingDistance_Unit", L"\u00B5m"},
                                                                {u"ResolutionXY_Unit", L"nm"},
                                                                {u"ResolutionXZ_Unit", L"nm"}};
    for (const auto& [member, unit] : units)
        EXPECT_EQ(platform::BstrToWide(GetProperty(dispatch.Get(), member).result.bstrVal), unit);
    COleVariant uvChoices = GetProperty(dispatch.Get(), u"UV_Choices").result;
    EXPECT_EQ(ChoicesIn(uvChoices), (ChoiceList{{L"UV", 1}, {L"none", 0}}));
    COleVariant lenses = GetProperty(dispatch.Get(), u"UVLensNew_Choices").result;
    // The list is gathered from the neighbouring filters; "BP 525/50" is not offered.
    EXPECT_EQ(ChoicesIn(lenses), (ChoiceList{{L"Lens 10x", -1}}));

    CDeviceTreeContainer loaded;
    ASSERT_TRUE(SaveAndReload(loaded));
    auto* reloaded = dynamic_cast<CObjective*>(loaded.FindByName(L"xxx  63.0x1.40 OIL"));
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->GetDescription(), L"described");
    loaded.DeleteAllDevices();
}

} // namespace
