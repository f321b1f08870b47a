/*
 * Checks CAotf against a test driver that writes down the commands it receives, so that a test can
 * compare them and their order. The fixture supplies four laser lines, 458, 488, 514 and 633 nm at
 * indices 0 to 3, and a kind number that a test can change on the way: at 10 the device acts as an
 * AOTF, at 60 as the beam splitter, which publishes and saves differently. Several tests
 * initialise the device, clear the commands of that start and then look only at what their own
 * steps cause. Messages are collected apart from commands, since a value can be sent without being
 * published.
 */
#include "devices/logical/Aotf.h"

#include "automation/core/FilterSetting.h"
#include "devices/logical/tests/LightPathFixture.h"
#include "foundation/LMessageManager.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "platform/com/Bstr.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;

namespace {

using Calls = std::vector<std::string>;

class AotfTest : public LightPathFixture {
protected:
    // The mask with every group of the program.
    static CInstrumentSettingsMask FullMask() {
        CInstrumentSettingsMask mask;
        mask.Initialize();
        return mask;
    }
    // A normal intensity record of the line of that wavelength.
    CFilterSettingRecord Record(LONG wavelength, CLVariant value, bool low = false) const {
        CFilterSettingRecord record;
        // Low intensities are filed under the device name with "Low" appended, so the normal and
        // the low record of one line can stand side by side.
        record.m_csObjectName = aotf->GetName() + (low ? L"Low" : L"");
        record.m_csClassName = L"CAotf";
        record.m_csAttribute = L"Intensity";
        // The record names its line by wavelength, not by index, so a load has to find the line
        // again.
        record.m_dwData = DWORD(wavelength);
        record.m_Variant = value;
        return record;
    }
};

TEST_F(AotfTest, InitializeDarkensEveryLineAfterTheCrystals) {
    aotf->Initialize();
    // A SetIntensity entry reads line, value, bank. All four lines go to 0 after DisableBlanking
    // and SwitchOff.
    EXPECT_EQ(aotfDriver->m_calls, (Calls{"Initialize", "DisableBlanking", "SwitchOff", "SetIntensity 0 0 0",
                                          "SetIntensity 1 0 0", "SetIntensity 2 0 0", "SetIntensity 3 0 0"}));
    EXPECT_EQ(crystalDriver->m_calls, (Calls{"Initialize"}));
    EXPECT_TRUE(crystal->IsInitialized());
    EXPECT_EQ(crystal->GetName(), CString(L"Crystal"));
    EXPECT_TRUE(aotf->IsInitialized());

    aotfDriver->m_calls.clear();
    // Shutting down repeats the darkening sequence ahead of the driver's DeInitialize, so the
    // lines are dark when the driver is closed.
    aotf->DeInitialize();
    EXPECT_EQ(aotfDriver->m_calls,
              (Calls{"DisableBlanking", "SwitchOff", "SetIntensity 0 0 0", "SetIntensity 1 0 0",
                     "SetIntensity 2 0 0", "SetIntensity 3 0 0", "DeInitialize"}));
    EXPECT_EQ(crystalDriver->m_calls, (Calls{"Initialize", "DeInitialize"}));
    EXPECT_FALSE(aotf->IsInitialized());
    EXPECT_EQ(aotf->GetLaserLineCount(), 0);
}

TEST_F(AotfTest, AFailingDriverLeavesTheErrorState) {
    aotfDriver->m_failInitialize = true;
    EXPECT_EQ(ErrorOf([&] { aotf->Initialize(); })->code, E_HW_PERFORMACTIONERROR);
    EXPECT_TRUE(aotf->HasError());
    EXPECT_FALSE(aotf->IsInitialized());
    // The crystals are started only once the AOTF's own driver has succeeded, so its failure
    // leaves them untouched.
    EXPECT_TRUE(crystalDriver->m_calls.empty());
}

TEST_F(AotfTest, WithoutADriverTheReadersAnswerNothing) {
    auto* lone = Add<CAotf>(plain);
    EXPECT_EQ(lone->GetLaserLineCount(), 0);
    EXPECT_EQ(lone->GetAotfType(), 0);
    EXPECT_FALSE(lone->IsChaserAotf());
    EXPECT_EQ(lone->GetLaserLineWavelength(0), 0);
    EXPECT_EQ(lone->FindLaserLine(488), -1);
    // The texts start out filled to show that the calls empty them rather than leave them alone.
    CString unit = L"x", names = L"x";
    lone->GetWavelengthUnit(unit);
    lone->GetLaserNames(names);
    EXPECT_TRUE(unit.IsEmpty());
    EXPECT_TRUE(names.IsEmpty());
    // Reading an intensity throws, unlike the readers above: an answer of 0 would pass for a dark
    // line.
    EXPECT_EQ(ErrorOf([&] { lone->GetLaserLineIntensity(0, 0); })->code, E_HW_PERFORMACTIONERROR);
    EXPECT_EQ(ErrorOf([&] { lone->Initialize(); })->code, E_HW_CONFIGERROR);
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(lone->QueryDispatch(dispatch.Put()), S_OK);
    EXPECT_EQ(platform::BstrToWide(GetProperty(dispatch.Get(), u"Type").result.bstrVal), L"unknown");
    EXPECT_EQ(GetProperty(dispatch.Get(), u"NumberOfLaserLines").result.lVal, 0);
}

TEST_F(AotfTest, OnlyChangedValuesAreSentAndPublished) {
    aotf->Initialize();
    aotfDriver->m_calls.clear();
    LightPathMessages messages;
    aotf->SetLaserLineIntensity(1, 0, true, 0);
    aotf->SetLaserLineIntensity(1, 200, true, 2);
    aotf->SetLaserLineIntensity(2, 100, false, 0);
    aotf->SetLowIntensity(3, 0, true);
    aotf->SetLowIntensity(3, 50, true);
    // From here the device is the beam splitter, which announces a change as a Welvar message
    // instead of an Aotf one, for normal and low values alike.
    aotfDriver->m_kind = 60;
    aotf->SetLaserLineIntensity(0, 7, true, 0);
    aotf->SetLowIntensity(0, 8, true);
    EXPECT_EQ(aotfDriver->m_calls,
              (Calls{"SetIntensity 1 200 2", "SetIntensity 2 100 0", "SetLowIntensity 3 50",
                     "SetIntensity 0 7 0", "SetLowIntensity 0 8"}));
    EXPECT_EQ(messages.received, (Calls{"Aotf 10 1 2 200", "Aotf 10 3 0 50 low", "Welvar 0", "Welvar 0"}));
    EXPECT_EQ(aotf->GetLaserLineIntensity(1, 2), 200);
    EXPECT_EQ(aotf->GetLaserLineLowValue(3), 50);
}

TEST_F(AotfTest, BlankingAndRoiRequestsReachTheDriver) {
    // Blanking needs an initialised device and throws until then.
    EXPECT_EQ(ErrorOf([&] { aotf->BlankingOn(); })->code, E_HW_PERFORMACTIONERROR);
    aotf->Initialize();
    aotfDriver->m_calls.clear();
    aotf->BlankingOn();
    EXPECT_TRUE(aotf->IsBlankingEnabled());
    aotf->BlankingMode2();
    aotf->BlankingOff();
    aotf->BlankingOffIfOn();
    aotf->SetBlankingMode(true, false);
    aotf->EnableRoiMask(true);
    EXPECT_TRUE(aotf->WriteRoiMaskEntry(1, 2, 3, 4, 5));
    // The reset has no driver command of its own; it arrives as PrepareRoiMask with three zeros.
    EXPECT_TRUE(aotf->ResetRoiMask());
    aotf->SetRoiMode(true);
    EXPECT_DOUBLE_EQ(aotf->GetRoiTiming(3, 1), 2.5);
    EXPECT_EQ(
        aotfDriver->m_calls,
        (Calls{"EnableBlanking", "SwitchOn", "SwitchOff", "DisableBlanking", "SetBlankingMode 1 0",
               "EnableRoiMask 1", "WriteRoiMaskEntry 1 2 3 4 5", "PrepareRoiMask 0 0 0", "SetRoiMode 1"}));
    CString unit, names;
    aotf->GetWavelengthUnit(unit);
    aotf->GetLaserNames(names);
    EXPECT_EQ(unit, CString(L"nm"));
    EXPECT_EQ(names, CString(L"Argon/HeNe"));
    EXPECT_EQ(aotf->FindLaserLine(514), 2);
    // The wavelength must match exactly: one nanometre beside the 514 line finds nothing, and -1
    // is used because 0 is a valid index.
    EXPECT_EQ(aotf->FindLaserLine(515), -1);
}

TEST_F(AotfTest, ConversionsBetweenDeviceUnitsAndPercent) {
    struct Case {
        LONG devMin, devMax;
        double min, max;
        LONG dev;
        double percent;
        LONG back;
    };
    // The conversion is linear between the two ranges: 51 of 0 to 255 gives 20 %, and with the
    // device range reversed (51 - 255) / (0 - 255) gives 80 %. A range of no width has no slope,
    // so the answer is the lowest value of the other range: 0 % for devices values 10 to 10, and
    // device value 0 for percentages 50 to 50.
    for (const Case& c : {Case{0, 255, 0.0, 100.0, 51, 20.0, 51}, Case{0, 255, 0.0, 100.0, 255, 100.0, 255},
                          Case{255, 0, 0.0, 100.0, 51, 80.0, 51}, Case{10, 10, 0.0, 100.0, 10, 0.0, 10},
                          Case{0, 255, 50.0, 50.0, 51, 50.0, 0}}) {
        aotf->put_IntensityDevMin(c.devMin);
        aotf->put_IntensityDevMax(c.devMax);
        aotf->put_IntensityMin(c.min);
        aotf->put_IntensityMax(c.max);
        EXPECT_DOUBLE_EQ(aotf->DevToPhysicalIntensity(c.dev), c.percent) << c.devMin << " " << c.devMax;
        if (c.devMin <= c.devMax) {
            EXPECT_EQ(aotf->PhysicalToDevIntensity(c.percent), c.back) << c.devMin << " " << c.devMax;
        }
    }
    // The last case left the percentages at 50 to 50, so the full ranges are set again before the
    // limits are tested.
    aotf->put_IntensityDevMin(0);
    aotf->put_IntensityDevMax(255);
    aotf->put_IntensityMin(0.0);
    aotf->put_IntensityMax(100.0);
    // Half of 255 is 127.5, which is rounded up.
    EXPECT_EQ(aotf->PhysicalToDevIntensity(50.0), 128);
    const auto error = ErrorOf([&] { aotf->DevToPhysicalIntensity(256); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_VAL_OUTOFRANGE);
    EXPECT_EQ(error->text, L"Aotf 0: Intensity = 256 is not in [0, 255]");
    EXPECT_EQ(ErrorOf([&] { aotf->PhysicalToDevIntensity(100.5); })->code, E_VAL_OUTOFRANGE);
    EXPECT_TRUE(aotf->IsIntensityDevInRange(0));
    EXPECT_FALSE(aotf->IsIntensityInRange(-0.1));
    EXPECT_DOUBLE_EQ(aotf->GetIntensityResolution(), 100.0 / 255);
    // A device range of no width has no steps to divide by; the resolution then becomes infinite
    // and nothing is thrown.
    aotf->put_IntensityDevMax(0);
    EXPECT_TRUE(std::isinf(aotf->GetIntensityResolution()));
}

TEST_F(AotfTest, LineColoursByWavelength) {
    struct Case {
        LONG wavelength;
        COLORREF colour;
    };
    // The cases sit at the edges of the colour bands. A band includes its first wavelength and
    // ends just below the next one, so 479 still has the first blue and 480 has the second; 399
    // and 670 fall outside and are grey.
    for (const Case& c :
         {Case{399, RGB(100, 100, 100)}, Case{400, RGB(100, 100, 255)}, Case{479, RGB(100, 100, 255)},
          Case{480, RGB(150, 150, 255)}, Case{590, RGB(255, 100, 100)}, Case{669, RGB(255, 100, 100)},
          Case{670, RGB(100, 100, 100)}})
        EXPECT_EQ(CAotf::GetLineColour(c.wavelength), c.colour) << c.wavelength;
}

TEST_F(AotfTest, SavedRecordsDescribeEveryLine) {
    aotf->Initialize();
    aotf->SetLaserLineIntensity(1, 51, false, 0);
    aotf->SetLaserLineIntensity(2, 255, false, 1);
    // A line whose low value is -1 gets no low record, hence three of them for four lines below.
    aotfDriver->m_low[2] = -1;
    CFilterSetting setting;
    aotf->SaveFilterSetting(setting, FullMask());
    const auto normal = setting.FindRecords(L"CAotf" + aotf->GetName());
    ASSERT_EQ(normal.size(), 4u);
    EXPECT_EQ(normal[1].m_csDescription, CString(L"AOTF (488)"));
    EXPECT_EQ(normal[1].m_dwData, 488u);
    double value = 0.0;
    EXPECT_EQ(normal[1].m_Variant.GetAsDouble(value), VT_R8);
    // The record holds a percentage, not the device value: 51 of 255 is 20.0.
    EXPECT_DOUBLE_EQ(value, 20.0);
    EXPECT_EQ(setting.FindRecords(L"CAotf" + aotf->GetName() + L"Low").size(), 3u);

    // Another bank replaces the records.
    aotf->ReplaceFilterSetting(&setting, 0, 1);
    const auto replaced = setting.FindRecords(L"CAotf" + aotf->GetName());
    ASSERT_EQ(replaced.size(), 4u);
    EXPECT_EQ(replaced[2].m_Variant.GetAsDouble(value), VT_R8);
    EXPECT_DOUBLE_EQ(value, 100.0);

    // The beam splitter describes its lines by index and applies none of them.
    aotfDriver->m_kind = 60;
    CFilterSetting splitter;
    aotf->SaveFilterSetting(splitter, 0);
    const auto lines = splitter.FindRecords(L"CAotf" + aotf->GetName());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3].m_csDescription, CString(L"Welvar (3)"));
    EXPECT_EQ(lines[3].m_dwData, 3u);
    // The added record names an existing line by its index and asks for 70 %, and the load still
    // reports no change.
    splitter.AddRecord(Record(2, CLVariant(COleVariant(70.0))));
    EXPECT_FALSE(aotf->LoadFilterSetting(splitter, FullMask()));
}

TEST_F(AotfTest, LoadingSwitchesDarkLinesFirst) {
    aotf->Initialize();
    aotf->SetLaserLineIntensity(1, 100, false, 0);
    aotfDriver->m_calls.clear();
    LightPathMessages messages;
    CFilterSetting setting;
    // 120 % lies above the range and is limited to device value 255.
    setting.AddRecord(Record(458, CLVariant(COleVariant(120.0))));
    setting.AddRecord(Record(488, CLVariant(COleVariant(0.0))));
    setting.AddRecord(Record(514, CLVariant(COleVariant(20.0))));
    // No line has 700 nm, and NaN is no intensity, so neither this record nor the next leads to a
    // command.
    setting.AddRecord(Record(700, CLVariant(COleVariant(20.0))));
    setting.AddRecord(Record(633, CLVariant(COleVariant(std::numeric_limits<double>::quiet_NaN()))));
    // 10 % of 255 is 25.5, which is rounded to 26.
    setting.AddRecord(Record(633, CLVariant(COleVariant(10.0)), true));
    EXPECT_TRUE(aotf->LoadFilterSetting(setting, FullMask()));
    // The dark line comes first, so nothing is raised while a line that is to go off is still lit.
    // The lit ones follow with the later line ahead of the earlier, not in record order, and the
    // low value comes last.
    EXPECT_EQ(aotfDriver->m_calls, (Calls{"SetIntensity 1 0 0", "SetIntensity 2 51 0", "SetIntensity 0 255 0",
                                          "SetLowIntensity 3 26"}));
    EXPECT_EQ(messages.received.size(), 4u);
    // The lines already hold these values, and a load that changes nothing answers false.
    EXPECT_FALSE(aotf->LoadFilterSetting(setting, FullMask()));

    // Applying publishes nothing; a kept dark line stays lit, yet the load counts as a change.
    aotf->SetLaserLineIntensity(1, 100, false, 0);
    aotfDriver->m_calls.clear();
    messages.received.clear();
    CInstrumentSettingsMask keep = FullMask();
    keep.SetKeepDarkLines(true);
    EXPECT_TRUE(aotf->ApplyFilterSetting(setting, keep));
    EXPECT_TRUE(aotfDriver->m_calls.empty());
    EXPECT_TRUE(messages.received.empty());
}

// A line goes dark at the lowest device value, whatever the lowest percentage is.
TEST_F(AotfTest, DarkMeansTheLowestDeviceValue) {
    aotf->put_IntensityMin(10.0);
    aotf->Initialize();
    aotf->SetLaserLineIntensity(0, 100, false, 0);
    aotfDriver->m_calls.clear();
    CFilterSetting setting;
    setting.AddRecord(Record(458, CLVariant(COleVariant(10.0))));
    // With percentages running from 10 to 100, this is (13.53 - 10) / 90 * 255, about 10.0.
    setting.AddRecord(Record(488, CLVariant(COleVariant(13.53))));
    setting.AddRecord(Record(514, CLVariant(COleVariant(100.0))));
    EXPECT_TRUE(aotf->LoadFilterSetting(setting, FullMask()));
    // 13.53 % is device value 10, the lowest percentage taken as a number: it goes up, after the dark line.
    EXPECT_EQ(aotfDriver->m_calls,
              (Calls{"SetIntensity 0 0 0", "SetIntensity 2 255 0", "SetIntensity 1 10 0"}));
}

TEST_F(AotfTest, LoadingNeedsItsGroupAndAnInitializedDevice) {
    CFilterSetting setting;
    setting.AddRecord(Record(458, CLVariant(COleVariant(50.0))));
    // A device that is not initialised declines the load with false and does not throw.
    EXPECT_FALSE(aotf->LoadFilterSetting(setting, FullMask()));
    aotf->Initialize();
    CInstrumentSettingsMask mask = FullMask();
    mask.SetGroup(CInstrumentSettingsMask::kGroupAotf, false);
    EXPECT_FALSE(aotf->LoadFilterSetting(setting, mask));
    aotfDriver->m_kind = 60;
    EXPECT_TRUE(mask.IsGroupSet(CInstrumentSettingsMask::kGroupWelvar));
    aotfDriver->m_kind = 10;
    mask.SetGroup(CInstrumentSettingsMask::kGroupAotf, true);
    // At kind 10 a cleared Welvar group does not stop the load; at kind 60 the same mask ends in
    // false.
    mask.SetGroup(CInstrumentSettingsMask::kGroupWelvar, false);
    EXPECT_TRUE(aotf->LoadFilterSetting(setting, mask));
    aotfDriver->m_kind = 60;
    EXPECT_FALSE(aotf->LoadFilterSetting(setting, mask));
}

TEST_F(AotfTest, TemperatureErrorsAreRecordedNeverThrown) {
    // Only a device that is not initialised makes this call throw; afterwards a failed poll ends
    // up in the message list.
    EXPECT_EQ(ErrorOf([&] { aotf->CheckTemperatureRegulation(); })->code, E_HW_PERFORMACTIONERROR);
    aotf->Initialize();
    const std::filesystem::path log = Root() / "general.log";
    ASSERT_TRUE(CLMessageManager::GetInstance()->OpenLog(L"general", CString(log.c_str()), 0));
    const size_t before = GeneralMessageCount();
    aotf->CheckTemperatureRegulation();
    aotfDriver->m_pollFailure = 1;
    EXPECT_FALSE(ErrorOf([&] { aotf->CheckTemperatureRegulation(); }));
    aotfDriver->m_pollFailure = 2;
    EXPECT_FALSE(ErrorOf([&] { aotf->CheckTemperatureRegulation(); }));
    // The driver's own error, then one entry for each failed poll.
    EXPECT_EQ(GeneralMessageCount(), before + 3);
    // Initialize accounts for seven commands; the three polls were each recorded, the two failed
    // ones included.
    EXPECT_EQ(aotfDriver->m_calls.size(), 7u + 3u);
    // The log is closed before the file is read, so that its entries can be found there.
    CLMessageManager::GetInstance()->CloseLog(L"general");
    std::ifstream file(log, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("AOTF Temp. Regulation Error:"), std::string::npos) << text;
    EXPECT_NE(text.find("crystal 2 at 31 C"), std::string::npos);
    // One failure brings its reason along, the crystal and its temperature; the other has none,
    // and its entry says so.
    EXPECT_NE(text.find(" Unknown reason."), std::string::npos);
}

TEST_F(AotfTest, AutomationStoresTheRangesAndTheArchiveKeepsThem) {
    aotf->Initialize();
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(aotf->QueryDispatch(dispatch.Put()), S_OK);
    EXPECT_EQ(platform::BstrToWide(GetProperty(dispatch.Get(), u"Type").result.bstrVal), L"Visible");
    EXPECT_EQ(GetProperty(dispatch.Get(), u"NumberOfLaserLines").result.lVal, 4);
    EXPECT_EQ(platform::BstrToWide(GetProperty(dispatch.Get(), u"UVThreshold_Unit").result.bstrVal), L"%");
    ASSERT_EQ(PutProperty(dispatch.Get(), u"IntensityDevMax", COleVariant(LONG(4095))).hr, S_OK);
    ASSERT_EQ(PutProperty(dispatch.Get(), u"IntensityMin", COleVariant(5.0)).hr, S_OK);
    ASSERT_EQ(PutProperty(dispatch.Get(), u"UVThreshold", COleVariant(LONG(350))).hr, S_OK);
    EXPECT_EQ(CAotf::KindText(80), CString(L"Chaser UV"));
    aotfDriver->m_kind = 70;
    EXPECT_TRUE(aotf->IsChaserAotf());

    // The copy starts with its own defaults, such as a threshold of 400, so the 350 checked below
    // can only come from the archive.
    CAotf copy;
    Load(copy, Store(*aotf));
    EXPECT_EQ(copy.GetIntensityDevMax(), 4095);
    EXPECT_EQ(copy.GetIntensityMin(), 5.0);
    EXPECT_EQ(copy.GetUVThreshold(), 350);

    // Version 0 has no threshold; version 2 is unknown.
    std::vector<BYTE> older = Store(*aotf);
    // The threshold takes the last four bytes of the archive and the version begins at the first.
    // Cutting off the one and zeroing the other turns the current archive into one of version 0.
    older.resize(older.size() - 4);
    older[0] = 0;
    CAotf fromOlder;
    Load(fromOlder, older);
    EXPECT_EQ(fromOlder.GetIntensityDevMax(), 4095);
    // A threshold the archive does not hold stays at the default of 400 and does not become the
    // 350 of the source.
    EXPECT_EQ(fromOlder.GetUVThreshold(), 400);
    older[0] = 2;
    EXPECT_EQ(ErrorOf([&] { Load(fromOlder, older); })->code, E_HW_INVALIDMACHINEDAT);
}

} // namespace
