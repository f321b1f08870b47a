#include "scanning/core/SequenceConfiguration.h"

#include "platform/classlib/Archive.h"
#include "platform/classlib/ArchiveStream.h"
#include "platform/testing/HermeticTest.h"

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
    for (const Case& c :
         {Case{0x05, {1, 3}}, Case{0, {}}, Case{0xFF, {1, 2, 3, 4, 5, 6, 7, 8}}, Case{0x180, {8}}}) {
        std::vector<LONG> logical, physical;
        const CSequenceConfiguration configuration = WithMasks(c.mask, 0x02);
        configuration.GetLogicalChannels(logical);
        configuration.GetPhysicalChannels(physical);
        EXPECT_EQ(logical, c.channels) << c.mask;
        EXPECT_EQ(physical, std::vector<LONG>{2});
    }
    std::vector<LONG> none;
    CSequenceConfiguration().GetLogicalChannels(none);
    EXPECT_TRUE(none.empty());
}

TEST_F(SequenceConfigurationTest, OnlyTheLutsOfMaskedChannelsAreNamed) {
    CScannerSetting scanner;
    scanner.AddRecord(Named(L"dwLogiChMask", CLVariant(LONG(0x05))));
    scanner.AddRecord(Named(L"csLutName0", CLVariant(CString(L"Green"))));
    scanner.AddRecord(Named(L"csLutName1", CLVariant(CString(L"Red"))));
    scanner.AddRecord(Named(L"csLutName2", CLVariant(CString(L"Blue"))));
    CSequenceConfiguration configuration;
    EXPECT_TRUE(configuration.Assign(L"Seq", CFilterSetting(), scanner));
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
    bytes[1] = 0x03;
    platform::MemoryArchiveStream input(bytes);
    CArchive archive(input, CArchive::load);
    CSequenceConfiguration loaded;
    loaded.Load(archive);
    EXPECT_EQ(loaded.GetName(), L"");
    EXPECT_TRUE(loaded.GetScannerSetting().empty());
    DWORD next = 0;
    archive >> next;
    EXPECT_EQ(next, bytes[4] | DWORD(bytes[5]) << 8 | DWORD(bytes[6]) << 16 | DWORD(bytes[7]) << 24);
}

} // namespace
