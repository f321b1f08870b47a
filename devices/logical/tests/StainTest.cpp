/*
 * Checks CStain from four sides: its defaults, its automation properties, its stored record and
 * its place in a device tree. Record, Spectrum and Double build the expected bytes by hand, so
 * storing and loading are each held against a fixed layout and not just against each other. Record
 * stops before the read-only word, which a test appends itself when the version it writes has one.
 */
#include "devices/logical/Stain.h"

#include "automation/core/FilterSetting.h"
#include "devices/framework/DeviceClassRegistry.h"
#include "devices/logical/tests/LogicalDeviceFixture.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using StainTest = LogicalDeviceFixture;
using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;

// Writes the low half of the bit pattern first: 1.0 is 0x3FF0000000000000 and becomes the words 0
// and 0x3FF00000. The memcpy is needed because reading a double through an integer pointer is
// undefined behaviour.
ArchiveBytes& Double(ArchiveBytes& bytes, double value) {
    ULONGLONG bits = 0;
    std::memcpy(&bits, &value, 8);
    return bytes.Dword(DWORD(bits)).Dword(DWORD(bits >> 32));
}

// A spectrum's form: the 16-bit count (51 here), then position, padding and value of each point.
ArchiveBytes& Spectrum(ArchiveBytes& bytes, double value) {
    // Low byte first. The loop below must yield as many points as this count says: (800 - 300) /
    // 10 + 1 = 51.
    bytes.Raw({51, 0});
    for (LONG wavelength = 300; wavelength <= 800; wavelength += 10)
        Double(bytes.Dword(DWORD(wavelength)).Dword(0), value);
    return bytes;
}

// The version word, the logical-device part (its version 1, the device's and the base's parts, an
// empty link) and the spectra of a stain called Dye.
ArchiveBytes Record(DWORD version, bool spectra) {
    ArchiveBytes bytes;
    bytes.Dword(version).Dword(1).Dword(0).Dword(0).Text(u"Dye").Dword(1).Dword(0).Text(u"");
    // The inner call runs first, so 0.5 fills the spectrum GetOtherSpectrum returns and 0.25 the
    // emission spectrum stored after it.
    if (spectra)
        Spectrum(Spectrum(bytes, 0.5), 0.25);
    return bytes;
}

bool IsFreshSampling(const CSpectrumGraph& spectrum) {
    // Checked before the loop, which indexes up to 50. Point 3, for example, must be position 330
    // with value 0.
    if (spectrum.GetSize() != 51)
        return false;
    for (LONG i = 0; i < 51; ++i)
        if (spectrum[i] != CSpectrumBasePoint{300 + 10 * i, 0.0})
            return false;
    return true;
}

TEST_F(StainTest, NewStainHasTwoEmptySpectra) {
    CStain stain;
    EXPECT_TRUE(IsFreshSampling(stain.GetOtherSpectrum()));
    EXPECT_TRUE(IsFreshSampling(stain.GetEmissionSpectrum()));
    EXPECT_FALSE(stain.IsReadOnly());
    EXPECT_EQ(stain.GetSpectrumBegin(), 300);
    EXPECT_EQ(stain.GetSpectrumEnd(), 800);
    EXPECT_EQ(stain.GetState(), 84);

    // Spoils one point first; otherwise the check would pass even if InitSpectrum did nothing.
    stain.GetEmissionSpectrum()[3].value = 7.0;
    stain.InitSpectrum(stain.GetEmissionSpectrum());
    EXPECT_TRUE(IsFreshSampling(stain.GetEmissionSpectrum()));
}

TEST_F(StainTest, SettingsNeverChangeAStain) {
    auto* stain = Add<CStain>(plain);
    CFilterSetting setting;
    CInstrumentSettingsMask mask;
    stain->SaveFilterSetting(setting, mask);
    EXPECT_TRUE(setting.empty());
    EXPECT_FALSE(stain->LoadFilterSetting(setting, mask));
    const CString name = stain->GetName();
    stain->OnLinkChanged();
    EXPECT_EQ(stain->GetName(), name);
}

TEST_F(StainTest, AutomationMembers) {
    auto* stain = Add<CStain>(plain);
    EXPECT_EQ(stain->GetInterfaceId(), IID_IStain);
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(stain->QueryDispatch(dispatch.Put()), S_OK);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"SpectrumBegin").result.lVal, 300);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"SpectrumEnd").result.lVal, 800);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"SpectrumStepSize").result.lVal, 10);
    // Only 1 switches the flag on. The second 1 sets it again so that the following 0 is seen to
    // clear it; -1, the value of VARIANT_TRUE, does not count as on when it arrives as a number.
    const std::pair<LONG, bool> puts[] = {{1, true}, {2, false}, {1, true}, {0, false}, {-1, false}};
    for (const auto& [value, readOnly] : puts) {
        EXPECT_EQ(PutProperty(dispatch.Get(), u"ReadOnly", COleVariant(value, VT_I4)).hr, S_OK);
        EXPECT_EQ(stain->IsReadOnly(), readOnly) << value;
        EXPECT_EQ(GetProperty(dispatch.Get(), u"ReadOnly").result.lVal, readOnly ? 1 : 0);
    }
    COleVariant choices = GetProperty(dispatch.Get(), u"ReadOnly_Choices").result;
    EXPECT_EQ(ChoicesIn(choices), (ChoiceList{{L"Yes", 1}, {L"No", 0}}));
}

TEST_F(StainTest, RecordRoundTripsByteForByte) {
    CStain stain;
    stain.SetName(L"Dye");
    stain.SetID(1);
    // 0.5 and 0.25 have exact binary forms, so the byte comparison cannot fail on rounding.
    for (LONG i = 0; i < 51; ++i) {
        stain.GetOtherSpectrum()[i].value = 0.5;
        stain.GetEmissionSpectrum()[i].value = 0.25;
    }
    stain.SetReadOnly(true);
    const std::vector<BYTE> expected = Record(2, true).Dword(1).Get();
    ASSERT_EQ(Store(stain), expected);
    CStain loaded;
    Load(loaded, expected);
    // Storing the loaded stain again shows that loading restored everything the record holds.
    EXPECT_EQ(Store(loaded), expected);
    EXPECT_TRUE(loaded.IsReadOnly());
    EXPECT_EQ(loaded.GetEmissionSpectrum()[50], (CSpectrumBasePoint{800, 0.25}));

    // Only the word 1 means read-only.
    CStain writable;
    Load(writable, Record(2, true).Dword(2).Get());
    EXPECT_FALSE(writable.IsReadOnly());
}

TEST_F(StainTest, OlderRecordsRead) {
    // Version 1 has spectra but no read-only word, and such a stain comes out read-only. Version 0
    // has neither, and comes out writable with fresh spectra.
    CStain version1;
    Load(version1, Record(1, true).Get());
    EXPECT_TRUE(version1.IsReadOnly());
    EXPECT_EQ(version1.GetOtherSpectrum()[0].value, 0.5);

    CStain version0;
    Load(version0, Record(0, false).Get());
    EXPECT_EQ(version0.GetName(), L"Dye");
    EXPECT_FALSE(version0.IsReadOnly());
    EXPECT_TRUE(IsFreshSampling(version0.GetEmissionSpectrum()));

    CStain refused;
    const auto error = ErrorOf([&] { Load(refused, Record(3, true).Dword(1).Get()); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_INVALIDMACHINEDAT);
    // Still the default name and not Dye: the version is refused before the record's name is taken
    // over.
    EXPECT_EQ(refused.GetName(), L"Stain 0");
}

TEST_F(StainTest, LongSpectraTakeTheCountEscape) {
    CStain stain;
    stain.GetEmissionSpectrum().RemoveAll();
    // 65535 is 0xFFFF, the smallest count that no longer fits the 16-bit form, because that value
    // announces a 32-bit count. The values are eighths and therefore exact.
    for (LONG i = 0; i < 65535; ++i)
        stain.GetEmissionSpectrum().Add({i, i / 8.0});
    const std::vector<BYTE> bytes = Store(stain);
    CStain loaded;
    Load(loaded, bytes);
    EXPECT_EQ(loaded.GetEmissionSpectrum(), stain.GetEmissionSpectrum());
    EXPECT_EQ(Store(loaded), bytes);
}

TEST_F(StainTest, CountBeyondTheDataIsRefused) {
    // Without spectra the record ends where the first count belongs, so the bytes added next are
    // read as that count: the escape 0xFFFF, then 0x00010000 with its low byte first.
    ArchiveBytes bytes = Record(2, false);
    bytes.Raw({0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}); // 65536 points, then a single one
    bytes.Dword(300).Dword(0);
    Double(bytes, 1.0);
    CStain stain;
    const auto error = ErrorOf([&] { Load(stain, bytes.Get()); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(StainTest, CreatedByClassNameAndSavedInTheTree) {
    CDeviceOwner created = CreateDeviceByClassName(L"CStain");
    // Guards the static_cast in the next statement, after which the container owns the stain and
    // the test keeps a plain pointer.
    ASSERT_TRUE(dynamic_cast<CStain*>(created.get()));
    auto* stain = static_cast<CStain*>(container.AddDevice(plain, std::move(created)));
    stain->SetName(L"FITC");
    stain->GetEmissionSpectrum()[20].value = 0.75;
    CDeviceTreeContainer loaded;
    ASSERT_TRUE(SaveAndReload(loaded));
    auto* copy = dynamic_cast<CStain*>(loaded.FindByName(L"FITC"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetEmissionSpectrum(), stain->GetEmissionSpectrum());
    loaded.DeleteAllDevices();
}

} // namespace
