/*
 * Checks sequence configurations by their channel masks, LUT names, archive form, copies, shutter
 * flags and exchange with the scan settings, and the typed reads of named values beneath them.
 * Records are built in memory by Named and WithMasks, while CRecordingSettings plays the scan
 * settings' part and notes what Apply hands over. The registered face and the message log outlive
 * a single test body, so the capture test removes its face at the end and the log test compares
 * with a starting count.
 */
#include "scanning/core/SequenceConfiguration.h"

#include "foundation/LErrorList.h"
#include "foundation/LMessageManager.h"
#include "imagemodel/NDImageDescription.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/ArchiveStream.h"
#include "platform/testing/HermeticTest.h"
#include "scanning/core/ScanSettingsFace.h"
#include "scanning/core/ScannerSettingValues.h"

#include <gtest/gtest.h>

namespace {

class SequenceConfigurationTest : public platform::testing::HermeticTest {
protected:
    static CScannerSettingRecord Named(const wchar_t* identifier, const CLVariant& value) {
        CScannerSettingRecord record;
        record.m_csIdentifier = identifier;
        record.m_Variant = value;
        return record;
    }
    // Gives a configuration whose scanner setting has exactly two records, the masks; nChannels is
    // deliberately not among them, so GetChannelCount answers -1 for it.
    static CSequenceConfiguration WithMasks(LONG logical, LONG physical) {
        CScannerSetting scanner;
        scanner.AddRecord(Named(L"dwLogiChMask", CLVariant(logical)));
        scanner.AddRecord(Named(L"dwChannelMask", CLVariant(physical)));
        CSequenceConfiguration configuration;
        configuration.Assign(L"Sequence 1", CFilterSetting(), scanner);
        return configuration;
    }
};

TEST_F(SequenceConfigurationTest, ChannelMasksGiveTheirChannelNumbers) {
    struct Case {
        LONG mask;
        std::vector<LONG> channels;
    };
    // 0x05 has bits 0 and 2 set, hence channels 1 and 3. In 0x180 bit 8 lies past the eight tested
    // bits, so only bit 7 counts, as channel 8.
    for (const Case& c :
         {Case{0x05, {1, 3}}, Case{0, {}}, Case{0xFF, {1, 2, 3, 4, 5, 6, 7, 8}}, Case{0x180, {8}}}) {
        std::vector<LONG> logical, physical;
        // The physical mask stays at 0x02, bit 1 and so channel 2, while the logical one varies;
        // mixing up the two record names would fail.
        const CSequenceConfiguration configuration = WithMasks(c.mask, 0x02);
        configuration.GetLogicalChannels(logical);
        configuration.GetPhysicalChannels(physical);
        EXPECT_EQ(logical, c.channels) << c.mask;
        EXPECT_EQ(physical, std::vector<LONG>{2});
    }
    std::vector<LONG> none;
    // Without a mask record the mask reads as 0, so nothing is appended.
    CSequenceConfiguration().GetLogicalChannels(none);
    EXPECT_TRUE(none.empty());
}

TEST_F(SequenceConfigurationTest, OnlyTheLutsOfMaskedChannelsAreNamed) {
    CScannerSetting scanner;
    // Bits 0 and 2 select the first and the third LUT record; Red sits at bit 1 and is passed over
    // but still counted.
    scanner.AddRecord(Named(L"dwLogiChMask", CLVariant(LONG(0x05))));
    scanner.AddRecord(Named(L"csLutName0", CLVariant(CString(L"Green"))));
    scanner.AddRecord(Named(L"csLutName1", CLVariant(CString(L"Red"))));
    scanner.AddRecord(Named(L"csLutName2", CLVariant(CString(L"Blue"))));
    CSequenceConfiguration configuration;
    EXPECT_TRUE(configuration.Assign(L"Seq", CFilterSetting(), scanner));
    // The entry put in beforehand shows that names are appended, and that the answer 2 counts the
    // new ones rather than the size of the vector.
    std::vector<CString> names{L"kept"};
    EXPECT_EQ(configuration.GetLutNames(names), 2);
    EXPECT_EQ(names, (std::vector<CString>{L"kept", L"Green", L"Blue"}));
    configuration.AddNameTo(names);
    EXPECT_EQ(names.back(), L"Seq");
}

TEST_F(SequenceConfigurationTest, TheArchiveFormNeedsItsVersionWord) {
    CSequenceConfiguration stored = WithMasks(0x03, 0x01);
    platform::MemoryArchiveStream stream;
    {
        CArchive archive(stream, CArchive::store);
        stored.Store(archive);
        // Flushed, and the archive closed with its scope, before the stream's bytes are taken, so
        // that they hold the whole form.
        archive.Flush();
    }
    std::vector<BYTE> bytes = stream.Bytes();
    {
        platform::MemoryArchiveStream input(bytes);
        CArchive archive(input, CArchive::load);
        CSequenceConfiguration loaded;
        loaded.Load(archive);
        EXPECT_EQ(loaded.GetName(), L"Sequence 1");
        EXPECT_EQ(loaded.GetNamedInteger(L"dwLogiChMask"), 0x03);
    }
    // 999 ends the form: nothing else is read.
    bytes[0] = 0xE7;
    // The version word lies low byte first: 0xE7 + 0x03 * 256 = 231 + 768 = 999. The two high
    // bytes are already 0 from the stored 1000.
    bytes[1] = 0x03;
    platform::MemoryArchiveStream input(bytes);
    CArchive archive(input, CArchive::load);
    CSequenceConfiguration loaded;
    loaded.Load(archive);
    EXPECT_EQ(loaded.GetName(), L"");
    EXPECT_TRUE(loaded.GetScannerSetting().empty());
    DWORD next = 0;
    // The version word took bytes 0 to 3, so getting bytes 4 to 7 next proves that Load stopped
    // right after it.
    archive >> next;
    EXPECT_EQ(next, bytes[4] | DWORD(bytes[5]) << 8 | DWORD(bytes[6]) << 16 | DWORD(bytes[7]) << 24);
}

// What the scan settings do with a configuration: take and apply fixed records, and remember what
// they were given.
class CRecordingSettings : public CScanSettingsFace {
public:
    // Adds one record to each setting and clears nothing. The scanner count of 1 asserted later
    // therefore holds only if Capture emptied the two mask records first.
    bool CaptureSetting(CFilterSetting& filter, CScannerSetting& scanner) override {
        CFilterSettingRecord record;
        record.m_csClassName = L"CDetectionUnit";
        filter.AddRecord(record);
        scanner_setting_values::Add(scanner, L"nChannels", L"Channels", CLVariant(LONG(2)));
        return true;
    }
    // Notes the sizes and the mask's address, which is enough to tell that the configuration's own
    // records and the caller's very mask object arrived.
    bool ApplySetting(CFilterSetting& filter, const CScannerSetting& scanner,
                      const CInstrumentSettingsMask& mask) override {
        appliedFilterRecords = filter.size();
        appliedScannerRecords = scanner.size();
        appliedMask = &mask;
        return true;
    }
    size_t appliedFilterRecords = 0;
    size_t appliedScannerRecords = 0;
    const CInstrumentSettingsMask* appliedMask = nullptr;
};

TEST_F(SequenceConfigurationTest, CaptureAndApplyGoThroughTheRegisteredScanSettings) {
    CSequenceConfiguration configuration = WithMasks(0x01, 0x01);
    CInstrumentSettingsMask mask;
    // No face is registered yet, so both calls answer false and the configuration keeps its mask
    // records.
    EXPECT_FALSE(configuration.Capture());
    EXPECT_FALSE(configuration.Apply(mask));
    EXPECT_EQ(configuration.GetChannelCount(), -1);

    CRecordingSettings settings;
    // The slot now points to a local object, which has to outlive the calls that go through it.
    CScanSettingsFace::Register(&settings);
    EXPECT_TRUE(configuration.Capture());
    // The capture replaced what the configuration held.
    EXPECT_EQ(configuration.GetChannelCount(), 2);
    // The mask 0x01 from WithMasks went with the old records, and an absent mask reads as 0.
    EXPECT_EQ(configuration.GetLogicalChannelMask(), 0);
    EXPECT_EQ(configuration.GetFilterSetting().size(), 1u);
    EXPECT_TRUE(configuration.Apply(mask));
    EXPECT_EQ(settings.appliedFilterRecords, 1u);
    EXPECT_EQ(settings.appliedScannerRecords, 1u);
    EXPECT_EQ(settings.appliedMask, &mask);
    // Has to run before settings goes out of scope, or the slot would keep a dangling pointer for
    // later tests. The checks above are EXPECT, not ASSERT, so a failed one still lets the test
    // get here.
    CScanSettingsFace::Register(nullptr);
}

TEST_F(SequenceConfigurationTest, CopiesKeepTheirOwnSettings) {
    CSequenceConfiguration original = WithMasks(0x06, 0x03);
    CSequenceConfiguration copy;
    copy = original;
    // Changing the source after the assignment shows that the copy does not share its name.
    original.SetName(L"changed");
    EXPECT_EQ(copy.GetName(), L"Sequence 1");
    EXPECT_EQ(copy.GetLogicalChannelMask(), 0x06);
    EXPECT_EQ(copy.GetPhysicalChannelMask(), 0x03);
    EXPECT_NE(&copy.GetScannerSetting(), &original.GetScannerSetting());

    EXPECT_FALSE(copy.SetFilterSetting(nullptr));
    CFilterSetting filter;
    CFilterSettingRecord record;
    record.m_csClassName = L"CPinhole";
    filter.AddRecord(record);
    EXPECT_TRUE(copy.SetFilterSetting(&filter));
    SSequenceInfo info;
    // Must carry over the name that the copy kept and the single CPinhole record set just before.
    copy.CopyTo(info);
    EXPECT_EQ(info.name, L"Sequence 1");
    EXPECT_EQ(info.filterSetting.size(), 1u);
    EXPECT_TRUE(info.scannerSetting == copy.GetScannerSetting());
}

TEST_F(SequenceConfigurationTest, ShutterUseFillsOnlyTheFlagsTheSettingHolds) {
    // A setting of a system without chaser lasers.
    CScannerSetting scanner;
    // The bytes 1, 0 and 2 cover on, off and a value that is neither.
    scanner.AddRecord(Named(L"bUseVisibleShutter", CLVariant(COleVariant(BYTE(1)))));
    scanner.AddRecord(Named(L"bUseUVShutter", CLVariant(COleVariant(BYTE(0)))));
    scanner.AddRecord(Named(L"bUseMPShutter", CLVariant(COleVariant(BYTE(2)))));
    CSequenceConfiguration configuration;
    configuration.Assign(L"Seq", CFilterSetting(), scanner);
    // The first three presets are the opposite of the results expected, so a flag that was not
    // written would fail. The last two have no record and must keep their true.
    bool use[CSequenceConfiguration::kShutterGroups] = {false, true, true, true, true};
    EXPECT_TRUE(configuration.GetShutterUse(use));
    EXPECT_TRUE(use[0]);
    EXPECT_FALSE(use[1]);
    // A byte other than 1 is off.
    EXPECT_FALSE(use[2]);
    EXPECT_TRUE(use[3]);
    EXPECT_TRUE(use[4]);
    // With no shutter record at all the answer is false.
    EXPECT_FALSE(CSequenceConfiguration().GetShutterUse(use));
}

// Values from a setting file written elsewhere: converted in the C locale, or skipped with a log entry.
TEST_F(SequenceConfigurationTest, NamedValuesAreReadInTheTypeTheReaderExpects) {
    CScannerSetting scanner;
    // The blanks around the digits do not hinder the conversion, which gives 12.
    scanner.AddRecord(Named(L"text", CLVariant(CString(L" 12 "))));
    scanner.AddRecord(Named(L"decimal", CLVariant(CString(L"2.5e-1"))));
    scanner.AddRecord(Named(L"word", CLVariant(CString(L"twelve"))));
    scanner.AddRecord(Named(L"number", CLVariant(LONG(7))));
    scanner.AddRecord(Named(L"flag", CLVariant(CString(L"1"))));
    // A valid number, but far beyond the range of a 32-bit integer, so reading it as a LONG fails
    // just as the word does.
    scanner.AddRecord(Named(L"huge", CLVariant(CString(L"1e300"))));
    CLErrorList* log = CLMessageManager::GetInstance()->GetList(L"general");
    // Taken as a baseline, because the list may already hold entries.
    const size_t entries = log->GetCount();

    LONG whole = 0;
    EXPECT_TRUE(scanner_setting_values::ReadLong(scanner, L"text", whole));
    EXPECT_EQ(whole, 12);
    double real = 0.0;
    EXPECT_TRUE(scanner_setting_values::ReadDouble(scanner, L"decimal", real));
    EXPECT_DOUBLE_EQ(real, 0.25);
    CString text;
    // The conversion also runs from number to text: the stored 7 is read as "7".
    EXPECT_TRUE(scanner_setting_values::ReadString(scanner, L"number", text));
    EXPECT_EQ(text, L"7");
    bool flag = false;
    EXPECT_TRUE(scanner_setting_values::ReadByteFlag(scanner, L"flag", flag));
    EXPECT_TRUE(flag);
    // A conversion from another type that succeeds leaves no log entry.
    EXPECT_EQ(log->GetCount(), entries);

    // A value that no record here would give, so its survival shows that the failed reads wrote
    // nothing.
    whole = -3;
    EXPECT_FALSE(scanner_setting_values::ReadLong(scanner, L"word", whole));
    EXPECT_FALSE(scanner_setting_values::ReadLong(scanner, L"huge", whole));
    EXPECT_EQ(whole, -3);
    // One entry each for the word and the number out of range.
    EXPECT_EQ(log->GetCount(), entries + 2);
    // A missing record also answers false but is not logged, so the count stays where it was.
    EXPECT_FALSE(scanner_setting_values::ReadLong(scanner, L"absent", whole));
    EXPECT_EQ(log->GetCount(), entries + 2);
}

} // namespace
