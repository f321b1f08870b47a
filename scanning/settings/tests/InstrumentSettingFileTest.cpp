/*
 * Checks that a filter setting and a scanner setting saved to one file load back equal, and that a
 * failure leaves a defined state. A failed save must keep the old file, and a failed load must
 * empty both settings; both report an error with its own code and the path in its text. The tests
 * fill settings of chosen sizes, save them, damage the file through the fixture's helpers and load
 * it again. All of them use the same file name under the test's own root.
 */
#include "scanning/settings/InstrumentSettingFile.h"

#include "automation/core/FilterSetting.h"
#include "automation/core/ScannerSetting.h"
#include "foundation/LErrorCodes.h"
#include "platform/com/OleVariant.h"
#include "platform/testing/FileSizeLimit.h"
#include "platform/testing/HermeticTest.h"
#include "scanning/settings/tests/SettingsTestSupport.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

using settings_testing::ThrownError;

class InstrumentSettingFileTest : public platform::testing::HermeticTest {
protected:
    CString Path() const { return CString::FromUtf8((Root() / "Setting.IPS").string()); }

    // The records differ by their index, so settings of different counts differ in content as well
    // as in size: for i = 2 the filter gets PMT2 with 602 and the scanner nValue2 with 2. Nothing
    // is cleared first.
    static void Fill(CFilterSetting& filter, CScannerSetting& scanner, int records) {
        for (int i = 0; i < records; ++i) {
            CFilterSettingRecord record;
            record.m_csClassName = L"CDetectionUnit";
            record.m_csObjectName.Format(L"PMT%d", i);
            record.m_csAttribute = L"HighVoltage";
            record.m_Variant = COleVariant(LONG(600 + i));
            filter.AddRecord(record);
            CScannerSettingRecord value;
            CString identifier;
            identifier.Format(L"nValue%d", i);
            value.Set(identifier, COleVariant(LONG(i)), 0, L"", L"Value");
            scanner.AddRecord(value);
        }
    }
    void ExpectFileHolds(const CFilterSetting& filter, const CScannerSetting& scanner) const {
        CFilterSetting loadedFilter;
        CScannerSetting loadedScanner;
        instrument_setting_file::Load(loadedFilter, loadedScanner, Path());
        EXPECT_TRUE(loadedFilter == filter);
        EXPECT_TRUE(loadedScanner == scanner);
    }
    std::uintmax_t FileSize() const { return std::filesystem::file_size(Root() / "Setting.IPS"); }
    void Cut(std::uintmax_t size) const { std::filesystem::resize_file(Root() / "Setting.IPS", size); }
    // Overwrites the first two bytes, low byte first, so version 2 becomes 02 00. Opening for both
    // reading and writing keeps the rest of the file; opening for writing alone would truncate it.
    void WriteVersion(WORD version) const {
        std::fstream file(Root() / "Setting.IPS", std::ios::binary | std::ios::in | std::ios::out);
        const char bytes[2] = {char(version & 0xFF), char(version >> 8)};
        file.write(bytes, 2);
    }
};

TEST_F(InstrumentSettingFileTest, SavedSettingsLoadBackEqualAndTheFileIsNewOnlyOnce) {
    CFilterSetting filter;
    CScannerSetting scanner;
    Fill(filter, scanner, 3);
    // Save returns true when it creates the file and false when it replaces one.
    EXPECT_TRUE(instrument_setting_file::Save(filter, scanner, Path()));
    EXPECT_FALSE(instrument_setting_file::Save(filter, scanner, Path()));

    ExpectFileHolds(filter, scanner);
}

TEST_F(InstrumentSettingFileTest, ASmallerSettingLeavesNoStaleBytesBehind) {
    CFilterSetting large;
    CScannerSetting largeScanner;
    Fill(large, largeScanner, 20);
    instrument_setting_file::Save(large, largeScanner, Path());
    const auto largeSize = FileSize();

    CFilterSetting small;
    CScannerSetting smallScanner;
    Fill(small, smallScanner, 1);
    instrument_setting_file::Save(small, smallScanner, Path());
    EXPECT_LT(FileSize(), largeSize);
    // Growing again must give exactly the first size, so the size follows from the content and not
    // from what the file held before.
    instrument_setting_file::Save(large, largeScanner, Path());
    EXPECT_EQ(FileSize(), largeSize);
}

TEST_F(InstrumentSettingFileTest, AFailedSaveKeepsTheOldFileAndNamesThePath) {
    CFilterSetting filter;
    CScannerSetting scanner;
    Fill(filter, scanner, 1);
    instrument_setting_file::Save(filter, scanner, Path());
    const auto oldSize = FileSize();

    CFilterSetting large;
    CScannerSetting largeScanner;
    Fill(large, largeScanner, 400);
    std::optional<settings_testing::SThrownError> error;
    {
        // The limit leaves room for the old size and 16 bytes more, far too little for 400
        // records, so the save fails on the way. It applies to this block only and is gone before
        // the old file is loaded for comparison.
        const platform::testing::FileSizeLimit limit(oldSize + 16);
        error = ThrownError([&] { instrument_setting_file::Save(large, largeScanner, Path()); });
    }
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_CANNOTSAVEFILE);
    EXPECT_NE(error->text.find(Path().Str()), std::wstring::npos);

    ExpectFileHolds(filter, scanner);
}

TEST_F(InstrumentSettingFileTest, AnUnreadableFileLeavesBothSettingsEmpty) {
    CFilterSetting filter;
    CScannerSetting scanner;
    Fill(filter, scanner, 4);
    instrument_setting_file::Save(filter, scanner, Path());
    const auto size = FileSize();

    const struct {
        const char* what;
        std::function<void()> damage;
    } cases[] = {
        {"other version", [&] { WriteVersion(2); }},
        {"cut in the scanner setting", [&] { Cut(size - 5); }},
        {"cut in the filter setting", [&] { Cut(40); }},
        {"missing", [&] { std::filesystem::remove(Root() / "Setting.IPS"); }},
    };
    for (const auto& c : cases) {
        // The damage of the case before is still on disk, so every case starts from a whole file;
        // this also brings the file back if it was removed.
        instrument_setting_file::Save(filter, scanner, Path());
        c.damage();
        CFilterSetting loaded;
        CScannerSetting loadedScanner;
        // Two records are put in beforehand, so that empty settings afterwards prove that Load
        // cleared them and did not merely leave them alone.
        Fill(loaded, loadedScanner, 2);
        const auto error = ThrownError([&] { instrument_setting_file::Load(loaded, loadedScanner, Path()); });
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->code, E_CANNOTLOADFILE) << c.what;
        EXPECT_NE(error->text.find(Path().Str()), std::wstring::npos) << c.what;
        EXPECT_TRUE(loaded.empty()) << c.what;
        EXPECT_TRUE(loadedScanner.empty()) << c.what;
    }
}

// A damaged disk changes any byte: each load either gives a setting or refuses the file by its path,
// and never raises anything else or reads beyond what the file holds.
TEST_F(InstrumentSettingFileTest, EveryChangedByteIsLoadedOrRefusedWithThePath) {
    CFilterSetting filter;
    CScannerSetting scanner;
    Fill(filter, scanner, 3);
    instrument_setting_file::Save(filter, scanner, Path());
    const auto size = FileSize();
    std::string original(size, '\0');
    std::ifstream(Root() / "Setting.IPS", std::ios::binary).read(original.data(), std::streamsize(size));
    // A change is applied by exclusive or, so none of these values can leave a byte as it was:
    // 0x41 becomes 0xBE, 0xC1 or 0x40.
    for (const unsigned char change : {0xFF, 0x80, 0x01}) {
        for (std::size_t at = 0; at < original.size(); ++at) {
            std::string damaged = original;
            damaged[at] = char(damaged[at] ^ change);
            // The temporary stream is closed at the end of this statement, so the damaged bytes
            // are in the file before Load opens it.
            std::ofstream(Root() / "Setting.IPS", std::ios::binary | std::ios::trunc) << damaged;
            CFilterSetting loaded;
            CScannerSetting loadedScanner;
            try {
                const auto error =
                    ThrownError([&] { instrument_setting_file::Load(loaded, loadedScanner, Path()); });
                // A load without an error is accepted whatever it gives, since a changed byte
                // inside a value can still form a valid setting.
                if (error) {
                    EXPECT_EQ(error->code, E_CANNOTLOADFILE) << "byte " << at;
                    EXPECT_NE(error->text.find(Path().Str()), std::wstring::npos) << "byte " << at;
                }
            } catch (const std::exception& other) {
                // An exception of another kind is recorded with its byte and mask, and the loop
                // goes on, so one run shows all such places.
                ADD_FAILURE() << "byte " << at << " ^ " << int(change) << ": " << other.what();
            }
        }
    }
}

} // namespace
