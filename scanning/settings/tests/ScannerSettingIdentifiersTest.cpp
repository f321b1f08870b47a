/*
 * Checks the table of scanner setting identifiers in both directions. Writing through a row takes
 * the identifier, description, variant type and unit from that row, and reading through it
 * converts the type the setting holds to the row's own. The write test therefore looks at raw
 * records, while the read test plants raw records of types that a write through the rows would not
 * produce.
 */
#include "scanning/settings/ScannerSettingIdentifiers.h"

#include "platform/testing/HermeticTest.h"
#include "scanning/core/ScannerSettingValues.h"

#include <gtest/gtest.h>

namespace {

namespace ids = scanner_setting_identifiers;

using ScannerSettingIdentifiersTest = platform::testing::HermeticTest;

// The returned reference points into the given setting and is valid only as long as that record
// stays there.
const CScannerSettingRecord& OnlyRecord(const CScannerSetting& setting, const CString& identifier) {
    EXPECT_EQ(setting.count(identifier), 1u) << identifier.ToUtf8();
    return setting.find(identifier)->second;
}

TEST_F(ScannerSettingIdentifiersTest, RecordsCarryTheRowsTextsTypesAndUnits) {
    CScannerSetting setting;
    ids::WriteLong(setting, ids::kChannels, 2);
    // WriteLong on a flag row: the row's type wins, so the 1 is stored as VT_UI1 and not as VT_I4.
    ids::WriteLong(setting, ids::kValidBegin, 1);
    ids::WriteLong(setting, ids::kDelayMinutes, 2);
    // This row has no unit of its own, so the given one is kept.
    ids::WriteDouble(setting, ids::kStepSize, 0.5, 0, L"µm");
    ids::Write(setting, ids::kScanMode, CLVariant(CString(L"xyt")));
    ids::WriteDouble(setting, ids::kLambdaEndRight, 640.0, 2);

    struct Case {
        const wchar_t* identifier;
        const wchar_t* description;
        VARTYPE type;
        const wchar_t* unit;
    };
    for (const Case& c :
         {Case{L"nChannels", L"Channels", VT_I4, L""}, Case{L"bValidBegin", L"", VT_UI1, L""},
          Case{L"nDelayTime_min", L"Delay[min]", VT_I4, L"min"},
          Case{L"dblStepSize", L"StepSize", VT_R8, L"µm"}, Case{L"csScanMode", L"ScanMode", VT_BSTR, L""},
          // The identifier counts the channel from 0, the description from 1.
          Case{L"dblLambdaEndRight_2", L"LambdaEndRight 3", VT_R8, L""}}) {
        const CScannerSettingRecord& record = OnlyRecord(setting, c.identifier);
        EXPECT_EQ(record.m_csDescription, c.description) << record.m_csIdentifier.ToUtf8();
        EXPECT_EQ(record.m_Variant.vt, c.type) << record.m_csIdentifier.ToUtf8();
        EXPECT_EQ(record.m_csUnit, c.unit) << record.m_csIdentifier.ToUtf8();
        EXPECT_EQ(record.m_dwData, 0u);
    }
    // A literal unit of the row wins over the one given.
    CScannerSetting hours;
    ids::Write(hours, ids::kDelayHours, CLVariant(LONG(1)), 0, L"s");
    EXPECT_EQ(OnlyRecord(hours, L"nDelayTime_h").m_csUnit, L"h");
}

TEST_F(ScannerSettingIdentifiersTest, ReadingConvertsToTheRowsType) {
    CScannerSetting setting;
    // As a setting file from elsewhere may hold them.
    scanner_setting_values::Add(setting, L"nChannels", L"", CLVariant(CString(L"3")));
    scanner_setting_values::Add(setting, L"dblZoom", L"", CLVariant(CString(L"1.5")));
    scanner_setting_values::Add(setting, L"bMinimizeMode", L"", CLVariant(LONG(1)));
    scanner_setting_values::Add(setting, L"csScanMode", L"", CLVariant(LONG(4)));
    // No number can be made of this text, so the read below must fail.
    scanner_setting_values::Add(setting, L"nSections", L"", CLVariant(CString(L"many")));
    LONG channels = 0;
    double zoom = 0.0;
    bool minimize = false;
    CString mode;
    // Starts at 7 to show that a failed conversion leaves the caller's variable alone.
    LONG sections = 7;
    EXPECT_TRUE(ids::ReadLong(setting, ids::kChannels, channels));
    EXPECT_TRUE(ids::ReadDouble(setting, ids::kZoom, zoom));
    EXPECT_TRUE(ids::ReadFlag(setting, ids::kMinimizeMode, minimize));
    EXPECT_TRUE(ids::ReadString(setting, ids::kScanMode, mode));
    EXPECT_FALSE(ids::ReadLong(setting, ids::kSections, sections));
    EXPECT_EQ(channels, 3);
    EXPECT_DOUBLE_EQ(zoom, 1.5);
    EXPECT_TRUE(minimize);
    EXPECT_EQ(mode, L"4");
    EXPECT_EQ(sections, 7);
}

} // namespace
