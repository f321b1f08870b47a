/*
 * Takes scanner and filter settings through their stored forms (XML, archive, packed table and
 * data blocks) and compares what comes back with what went in. The fixture builds one sample of
 * each kind and supplies the helpers that store, load and reparse them. Later tests pin down
 * single rules: unit scaling, key building, duplicates and the cap on sequence tags. The last
 * group feeds in foreign versions and damaged input, where a target has to keep the records it had
 * before the load.
 */
#include "automation/core/FilterSetting.h"
#include "automation/core/ScannerSetting.h"
#include "automation/core/SettingStrings.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/ArchiveStream.h"
#include "platform/testing/HermeticTest.h"
#include "store/base/XML_DOMDocument.h"

#include <gtest/gtest.h>

using KetraVessamo::CVeskString;
using KetraVessamo::CXML_DOMDocument;
using KetraVessamo::CXML_DOMNode;

namespace {

// Builds a scanner record in one expression. Arguments left out give data 0 and an empty unit and
// description, and GetValue later reads that 0 back.
CScannerSettingRecord ScannerRecord(const CString& identifier, const VARIANT& value, DWORD data = 0,
                                    const CString& unit = L"", const CString& description = L"") {
    CScannerSettingRecord record;
    record.Set(identifier, value, data, unit, description);
    return record;
}

// Fills the fields one by one. Class and object name together become the key in the setting, while
// the attribute is no part of it, so records for two attributes of one object share a key.
CFilterSettingRecord FilterRecord(const CString& className, const CString& object, const CString& attribute,
                                  const VARIANT& value, DWORD data = 0, const CString& description = L"") {
    CFilterSettingRecord record;
    record.m_csClassName = className;
    record.m_csObjectName = object;
    record.m_csAttribute = attribute;
    record.m_Variant = value;
    record.m_dwData = data;
    record.m_csDescription = description;
    return record;
}

class SettingTest : public platform::testing::HermeticTest {
protected:
    // A setting with numbers, texts, a unit in metres and keys out of order.
    static CScannerSetting SampleScanner() {
        CScannerSetting setting;
        setting.AddRecord(ScannerRecord(L"nChannels", COleVariant(LONG(3)), 4, L"", L"Channels"));
        // One third has no finite decimal form, so a text form that drops digits would make the
        // comparison with the original fail.
        setting.AddRecord(ScannerRecord(L"dblZoom", COleVariant(1.0 / 3.0), 0, L"", L"Zoom"));
        setting.AddRecord(ScannerRecord(L"dblVoxelX", COleVariant(0.000002), 0, L"m", L"Voxel-Width"));
        setting.AddRecord(ScannerRecord(L"csName", COleVariant(L"Scan A"), 1, L"", L"Name"));
        return setting;
    }
    // The first two records share the key CDetectorPMT1 and differ in their attribute, and CAotf
    // is added last although it sorts first. A form that loses the order of equal keys, or one of
    // the duplicates, is noticed.
    static CFilterSetting SampleFilter() {
        CFilterSetting setting;
        setting.AddRecord(FilterRecord(L"CDetector", L"PMT1", L"Gain", COleVariant(612.5), 2, L"Gain"));
        setting.AddRecord(
            FilterRecord(L"CDetector", L"PMT1", L"Offset", COleVariant(LONG(-3)), 0, L"Offset"));
        setting.AddRecord(FilterRecord(L"CAotf", L"VIS", L"Line", COleVariant(L"488"), 7, L"Laser line"));
        return setting;
    }

    // Takes a non-const reference because the same Serialize member both stores and loads. Callers
    // with a const sample cast it.
    template <typename Setting> static std::vector<BYTE> Store(Setting& setting) {
        platform::MemoryArchiveStream stream;
        CArchive archive(stream, CArchive::store);
        setting.Serialize(archive);
        // The archive buffers its output and is still open when the bytes are taken, so without
        // the flush the end of the data could be missing.
        archive.Flush();
        return stream.Bytes();
    }
    // An exception raised by the archive passes through to the caller, which the tests on damaged
    // data rely on.
    template <typename Setting> static void Load(Setting& setting, const std::vector<BYTE>& bytes) {
        platform::MemoryArchiveStream stream(bytes);
        CArchive archive(stream, CArchive::load);
        setting.Serialize(archive);
    }
    // Turns the node into text and parses it again, so the reader sees what a file would hold and
    // not the tree just built. The caller supplies the document, which therefore still exists
    // while the returned root is read. The checks are EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    static CXML_DOMNode Reparse(const CXML_DOMNode& node, CXML_DOMDocument& document) {
        CVeskString text;
        EXPECT_TRUE(node.GetNodeAsString(text));
        EXPECT_TRUE(document.LoadXML(text));
        return document.GetRootElementNode();
    }
};

TEST_F(SettingTest, ScannerSettingEveryFormReadsBackEqual) {
    const CScannerSetting original = SampleScanner();

    CXML_DOMDocument document;
    EXPECT_TRUE(CScannerSetting(Reparse(original.GetAsXML(), document)) == original);

    CScannerSetting fromArchive;
    std::vector<BYTE> bytes = Store(const_cast<CScannerSetting&>(original));
    Load(fromArchive, bytes);
    EXPECT_TRUE(fromArchive == original);

    CIODataAkkumulator blocks;
    blocks.AddBlockSet();
    CScannerSetting copy(original);
    // The same setting goes into one block set twice, once without a sequence index and once under
    // index 3. The reads below use the same two forms, each into a fresh setting.
    EXPECT_TRUE(copy.WriteDataBlocks(blocks));
    EXPECT_TRUE(copy.WriteDataBlocks(blocks, 3));
    CScannerSetting single;
    CScannerSetting sequence;
    EXPECT_TRUE(single.ReadDataBlocks(blocks));
    EXPECT_TRUE(sequence.ReadDataBlocks(blocks, 3));
    EXPECT_TRUE(single == original);
    EXPECT_TRUE(sequence == original);
}

TEST_F(SettingTest, FilterSettingEveryFormReadsBackEqual) {
    const CFilterSetting original = SampleFilter();
    // Compares key and record pair by pair, so order counts, also among records with equal keys.
    // The sizes are compared first because the loop stops at the end of the original alone and
    // would otherwise run past a shorter list.
    const auto equal = [&original](const CFilterSetting& other) {
        if (other.size() != original.size())
            return false;
        for (auto a = original.begin(), b = other.begin(); a != original.end(); ++a, ++b)
            if (!(a->first == b->first) || !(a->second == b->second))
                return false;
        return true;
    };
    CXML_DOMDocument document;
    EXPECT_TRUE(equal(CFilterSetting(Reparse(original.GetAsXML(), document))));

    CFilterSetting fromArchive;
    Load(fromArchive, Store(const_cast<CFilterSetting&>(original)));
    EXPECT_TRUE(equal(fromArchive));

    CIODataAkkumulator blocks;
    blocks.AddBlockSet();
    CFilterSetting copy(original);
    copy.WriteDataBlocks(blocks);
    CFilterSetting fromBlock;
    EXPECT_TRUE(fromBlock.ReadDataBlocks(blocks));
    EXPECT_TRUE(equal(fromBlock));
}

TEST_F(SettingTest, MetreUnitTravelsAsMicrometreInTheTable) {
    CScannerSetting setting;
    setting.AddRecord(ScannerRecord(L"dblVoxelX", COleVariant(0.000002), 0, L"m", L"Voxel-Width"));
    CIOValueFinder table;
    ASSERT_TRUE(table.ReadBlock(setting.PackTable()));
    const SIODataSub& entry = table.GetRecord(0);
    // The label joins the description and the bracketed unit with a tab. The unit m is written as
    // micrometre and the value is scaled to match: 0.000002 m becomes 2.0 in the table.
    EXPECT_EQ(entry.GetLabel(), CString(L"Voxel-Width\t[\u00B5m]"));
    double value = 0;
    // GetAsDouble gives the variant type as its result and writes the number to its argument, so
    // one line checks the type and the next the value.
    EXPECT_EQ(CLVariant(setting_forms::EntryValue(entry)).GetAsDouble(value), VT_R8);
    EXPECT_DOUBLE_EQ(value, 2.0);
    EXPECT_EQ(entry.extra[2], DWORD(50));

    CScannerSetting back;
    // Reading the table undoes both steps: the label is split into description and unit again, and
    // 2.0 goes back to 0.000002 with the unit m.
    back.AddPackedTable(setting.PackTable());
    const CScannerSettingRecord& record = back.begin()->second;
    EXPECT_EQ(record.m_csUnit, CString(L"m"));
    EXPECT_EQ(record.m_csDescription, CString(L"Voxel-Width"));
    EXPECT_DOUBLE_EQ(record.m_Variant.dblVal, 0.000002);
}

TEST_F(SettingTest, FilterRecordTableNameAndUnnamedDescription) {
    CFilterSetting setting;
    setting.AddRecord(FilterRecord(L"CDetector", L"PMT1", L"Gain", COleVariant(1.5), 9));
    CIOValueFinder table;
    ASSERT_TRUE(table.ReadBlock(setting.PackTable()));
    // The table name carries class, object, attribute and data, joined by bars, so the 9 passed as
    // data above ends up as its last part.
    EXPECT_EQ(table.GetRecord(0).GetName(), CString(L"CDetector|PMT1|Gain|9"));
    // A record without a description gets this placeholder as its label. Reading back does not
    // turn it into an empty text again, as the last check of this test shows.
    EXPECT_EQ(table.GetRecord(0).GetLabel(), CString(L"unnamed"));
    EXPECT_EQ(table.GetRecord(0).extra[2], DWORD(30));
    CFilterSetting back;
    back.AddPackedTable(setting.PackTable());
    ASSERT_EQ(back.size(), 1u);
    // The key is the class name directly followed by the object name, with no separator: CDetector
    // and PMT1 give CDetectorPMT1.
    EXPECT_EQ(back.begin()->first, CString(L"CDetectorPMT1"));
    EXPECT_EQ(back.begin()->second.m_csAttribute, CString(L"Gain"));
    EXPECT_EQ(back.begin()->second.m_csDescription, CString(L"unnamed"));
}

TEST_F(SettingTest, XmlDoubleReadsBackExactly) {
    // The sum is 0.30000000000000004, which needs 17 significant digits. Written with 15 or 16 it
    // would read back as 0.3, a different double.
    const double value = 0.1 + 0.2;
    CScannerSetting setting;
    setting.AddRecord(ScannerRecord(L"dbl", COleVariant(value)));
    CXML_DOMDocument document;
    const CScannerSetting back(Reparse(setting.GetAsXML(), document));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back.begin()->second.m_Variant.vt, VT_R8);
    // EXPECT_EQ is deliberate here: EXPECT_DOUBLE_EQ accepts values a few units in the last place
    // apart and would hide a lost digit.
    EXPECT_EQ(back.begin()->second.m_Variant.dblVal, value);
}

TEST_F(SettingTest, ScannerKeysAndExperimentRecords) {
    CScannerSetting setting;
    // The identifier is the key, so a record with an empty one is refused and the setting stays
    // empty.
    EXPECT_FALSE(setting.AddRecord(ScannerRecord(L"", COleVariant(LONG(1)))));
    EXPECT_TRUE(setting.empty());

    setting.AddRecord(ScannerRecord(L"Experiment_Parameter", COleVariant(LONG(1))));
    // A parameter record with no information record beside it is not kept, so nothing is left.
    setting.KeepExperimentRecords();
    EXPECT_TRUE(setting.empty());

    setting.AddRecord(ScannerRecord(L"Experiment_Information", COleVariant(L"info")));
    setting.AddRecord(ScannerRecord(L"Experiment_Parameter", COleVariant(LONG(1))));
    setting.AddRecord(ScannerRecord(L"Experiment_Parameter", COleVariant(LONG(2))));
    setting.AddRecord(ScannerRecord(L"dblZoom", COleVariant(2.0)));
    // Three of the four records stay: the information record and both parameter records, which
    // share one identifier. The zoom record goes, which is why it is added again before the
    // opposite call is tried.
    setting.KeepExperimentRecords();
    EXPECT_EQ(setting.size(), 3u);
    setting.AddRecord(ScannerRecord(L"dblZoom", COleVariant(2.0)));
    setting.RemoveExperimentRecords();
    ASSERT_EQ(setting.size(), 1u);

    COleVariant value;
    // Starts at a value the record does not have, so a GetValue that leaves the data unwritten
    // fails the check for 0 below.
    DWORD data = 99;
    EXPECT_TRUE(setting.GetValue(L"dblZoom", value, data));
    EXPECT_EQ(value.dblVal, 2.0);
    EXPECT_EQ(data, DWORD(0));
    EXPECT_FALSE(setting.GetValue(L"missing", value, data));
}

TEST_F(SettingTest, DuplicateFilterRecordsAreKeptAndRemovedTogether) {
    CFilterSetting setting;
    setting.AddRecord(FilterRecord(L"CDetector", L"PMT1", L"Gain", COleVariant(1.0)));
    // Has the same key as the record before it, and neither replaces it nor is refused.
    setting.AddRecord(FilterRecord(L"CDetector", L"PMT1", L"Gain", COleVariant(2.0)));
    ASSERT_EQ(setting.size(), 2u);
    EXPECT_EQ(setting.begin()->second.m_Variant.dblVal, 1.0); // insertion order among equal keys
    // Removal goes by key and takes both records at once, so the second call finds nothing and
    // gives false.
    EXPECT_TRUE(setting.RemoveRecord(L"CDetectorPMT1"));
    EXPECT_TRUE(setting.empty());
    EXPECT_FALSE(setting.RemoveRecord(L"CDetectorPMT1"));
}

TEST_F(SettingTest, SequenceIndexTagsAreCapped) {
    CIODataAkkumulator blocks;
    blocks.AddBlockSet();
    CScannerSetting scanner = SampleScanner();
    CFilterSetting filter = SampleFilter();
    // Index 800 is beyond the range of tags for both kinds. The scanner block is then found under
    // tag 699 and the filter block under 1199, the two tags asked for below.
    scanner.WriteDataBlocks(blocks, 800);
    filter.WriteDataBlocks(blocks, 800);
    DWORD version = 0;
    DWORD size = 0;
    const BYTE* bytes = nullptr;
    EXPECT_TRUE(blocks.GetBlock(699, version, size, bytes));
    EXPECT_EQ(version, DWORD(2000));
    EXPECT_TRUE(blocks.GetBlock(1199, version, size, bytes));
}

TEST_F(SettingTest, ArchiveOfAnotherVersionLoadsNothing) {
    CFilterSetting setting = SampleFilter();
    std::vector<BYTE> bytes = Store(setting);
    // Unlike damaged data, an unknown version is no error: Load returns without an exception and
    // the record already in the target stays.
    bytes[0] = 1; // the setting's version
    CFilterSetting target;
    // With an empty object name the key is the class name alone.
    target.AddRecord(FilterRecord(L"CKeep", L"", L"", COleVariant(LONG(1))));
    Load(target, bytes);
    ASSERT_EQ(target.size(), 1u);
    EXPECT_EQ(target.begin()->first, CString(L"CKeep"));

    // A single record has a version of its own. The stream made below starts with 7 and the text
    // X; since that version is not accepted, the class name stays A.
    CFilterSettingRecord record = FilterRecord(L"A", L"B", L"C", COleVariant(LONG(5)), 1, L"D");
    platform::MemoryArchiveStream stream;
    {
        // The inner block ends the storing archive before the stream's bytes are copied for
        // reading.
        CArchive archive(stream, CArchive::store);
        archive << DWORD(7) << CString(L"X");
        archive.Flush();
    }
    platform::MemoryArchiveStream input(stream.Bytes());
    CArchive archive(input, CArchive::load);
    record.Serialize(archive);
    EXPECT_EQ(record.m_csClassName, CString(L"A"));
}

// Cut or garbled archives raise the archive's error and leave the target as it was.
TEST_F(SettingTest, DamagedArchiveIsRefusedAndChangesNothing) {
    CFilterSetting filter = SampleFilter();
    CScannerSetting scanner = SampleScanner();
    const std::vector<BYTE> filterBytes = Store(filter);
    const std::vector<BYTE> scannerBytes = Store(scanner);
    // The cuts fall near the start, in the middle and one byte before the end, so a loader that
    // adds records as it reads them would be caught with a changed target.
    for (size_t cut : {size_t(6), filterBytes.size() / 2, filterBytes.size() - 1}) {
        CFilterSetting target;
        target.AddRecord(FilterRecord(L"CKeep", L"", L"", COleVariant(LONG(1))));
        EXPECT_THROW(Load(target, std::vector<BYTE>(filterBytes.begin(), filterBytes.begin() + long(cut))),
                     CArchiveException);
        EXPECT_EQ(target.size(), 1u);
    }
    std::vector<BYTE> hugeCount = scannerBytes;
    // The count follows the four version bytes. Setting all of its bytes to 0xFF claims
    // 4294967295, far more than the archive holds, and the load has to end in the archive's
    // exception.
    hugeCount[4] = hugeCount[5] = hugeCount[6] = hugeCount[7] = 0xFF;
    // One byte short, with the count saying so: the table no longer matches its own header.
    std::vector<BYTE> garbledTable(scannerBytes.begin(), scannerBytes.end() - 1);
    // The count is stored low byte first, so lowering byte 4 makes it agree with the shortened
    // data. The archive's own length check then passes, and the table's header has to reveal the
    // damage.
    --garbledTable[4];
    for (const auto& bytes : {hugeCount, garbledTable}) {
        CScannerSetting target;
        EXPECT_THROW(Load(target, bytes), CArchiveException);
        EXPECT_TRUE(target.empty());
    }
}

TEST_F(SettingTest, DamagedXmlAndBlocksGiveNoRecords) {
    CXML_DOMDocument document;
    EXPECT_FALSE(document.LoadXML(CVeskString(u"<ScannerSetting><ScannerSettingRecord Identifier=")));
    // After a failed parse the root node can still be handed to the constructor, which then gives
    // an empty setting.
    EXPECT_TRUE(CScannerSetting(document.GetRootElementNode()).empty());

    // This text is well formed and parses, yet it gives no filter records.
    ASSERT_TRUE(document.LoadXML(
        CVeskString(u"<FilterSettings><FilterSettingRecord ClassName=\"C\"/></FilterSettings>")));
    EXPECT_TRUE(CFilterSetting(document.GetRootElementNode()).empty());

    // Of the three children the first has another element name and the second lacks an identifier,
    // so both are skipped. The third names type 3, VT_I4, but x12 is no integer.
    ASSERT_TRUE(document.LoadXML(CVeskString(
        u"<ScannerSetting><Other Identifier=\"a\"/><ScannerSettingRecord Description=\"no id\"/>"
        u"<ScannerSettingRecord Identifier=\"n\" Variant=\"x12\" VariantType=\"3\"/></ScannerSetting>")));
    const CScannerSetting read(document.GetRootElementNode());
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read.begin()->second.m_Variant.vt, VT_BSTR); // a value that is no number is kept as its text

    CIODataAkkumulator blocks;
    blocks.AddBlockSet();
    // Ten bytes, the last seven of them zero, that form no valid table. The read reports false and
    // adds nothing.
    const BYTE garbage[10] = {1, 2, 3};
    blocks.AddBlock(50, 2000, sizeof(garbage), garbage);
    CScannerSetting target;
    EXPECT_FALSE(target.ReadDataBlocks(blocks));
    EXPECT_TRUE(target.empty());
}

TEST_F(SettingTest, StringConvertersKeepTheText) {
    // Mixes ASCII, two Latin letters outside it and one character above U+FFFF, so the conversion
    // has to handle surrogate pairs in both directions.
    const CString text = L"Gr\u00FC\u00DFe \U0001F52C";
    EXPECT_EQ(VeskStringToString(StringToVeskString(text)), text);
    // Five letters and the space take six units, and the pair brings the length to 8.
    EXPECT_EQ(StringToVeskString(text).Length(), 8); // the microscope takes two UTF-16 units
}

} // namespace
