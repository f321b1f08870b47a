/*
 * Checks a list of named, typed values and its binary form, a 24-byte header followed by
 * fixed-size records. FillImageParameters fills a finder, MakeBlock or MakeGroupBlock serialises
 * it, and ReadBlock or AppendBlock loads the bytes into another finder, where values are looked up
 * by name. PutDword, PutUnits and Block build expected or deliberately inconsistent bytes by hand,
 * independently of the writer under test. A block is checked against its own header before records
 * are taken from it, so a refused block leaves the list as it was.
 */
#include "foundation/IOValueFinder.h"
#include "ValuePrinters.h"
#include "platform/com/OleVariant.h"
#include "platform/testing/HermeticTest.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

using Bytes = std::vector<BYTE>;

// Writes the lowest byte first; at() throws if a test's offset lies outside the buffer.
void PutDword(Bytes& bytes, size_t offset, DWORD value) {
    for (int i = 0; i < 4; ++i)
        bytes.at(offset + i) = BYTE(value >> (8 * i));
}

// Adds no closing zero: a shorter text ends in the zeros already in the buffer, and a text as wide
// as its field stays unterminated.
void PutUnits(Bytes& bytes, size_t offset, const std::u16string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        bytes.at(offset + 2 * i) = BYTE(text[i]);
        bytes.at(offset + 2 * i + 1) = BYTE(text[i] >> 8);
    }
}

// A block made by hand, with any record size and count.
Bytes Block(DWORD recordSize, DWORD count, size_t records) {
    // The count in the header is separate from the number of records allocated, so the two can be
    // made to disagree. The field at offset 12 stays zero and is set by the tests that compare
    // whole headers.
    Bytes bytes(24 + recordSize * records, 0);
    PutDword(bytes, 4, recordSize);
    PutDword(bytes, 16, count);
    return bytes;
}

class IOValueFinderTest : public platform::testing::HermeticTest {
protected:
    // The parameters the image-file layer hands to a file adapter.
    void FillImageParameters(CIOValueFinder& finder) {
        finder.AddShort(L"nImageWidth", 512, L"Width");
        finder.AddShort(L"nBitsPerSample", -12, L"Bits per Sample");
        finder.AddFloat(L"dblImageWidth", 1.5e-4f, L"Size-Width");
        finder.AddString(L"tcScanMode", L"xyz", L"Scan Mode");
        // The third extra value is the record's group, which MakeGroupBlock selects by: 30 here,
        // 50 for the two records below.
        const DWORD version[3] = {1, 2, 30};
        finder.AddValue(L"dwVersion", COleVariant(LONG(2000)), version, L"");
        const DWORD group50[3] = {0, 0, 50};
        finder.AddValue(L"dblZoom", COleVariant(2.25), group50, L"Zoom");
        finder.AddValue(L"bChannel", COleVariant(BYTE(200)), group50, L"Channel");
        // Filled by hand to get a date, a type that travels through blocks but that FormatText
        // prints as "unknown type".
        VARIANT date;
        VariantInit(&date);
        date.vt = VT_DATE;
        date.date = 45000.5;
        finder.AddValue(L"dtScan", date, version, L"Date");
    }

    static std::unique_ptr<BYTE[]> Exact(std::span<const BYTE> bytes) {
        auto copy = std::make_unique<BYTE[]>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), copy.get());
        return copy;
    }
};

TEST_F(IOValueFinderTest, BlocksAreLaidOutByteForByte) {
    CIOValueFinder finder;
    FillImageParameters(finder);
    const std::span<const BYTE> block = finder.MakeBlock();
    ASSERT_EQ(block.size(), 24u + 8 * 288);
    EXPECT_EQ(CIOValueFinder::GetBlockSize(block), block.size());

    // The header holds the record size at 4, the offset of the first record at 12 and the record
    // count at 16; the other bytes are zero.
    Bytes header(24, 0);
    PutDword(header, 4, 288);
    PutDword(header, 12, 24);
    PutDword(header, 16, 8);
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 24), header);

    // Within a record the name starts at 0, the label at 128, the text at 192, the variant at 256
    // with its value at 264, and the three extra values at 272. The type byte 2 is VT_I2.
    Bytes width(288, 0);
    PutUnits(width, 0, u"nImageWidth");
    PutUnits(width, 128, u"Width");
    width[256] = 2;
    PutDword(width, 264, 512);
    EXPECT_EQ(Bytes(block.begin() + 24, block.begin() + 24 + 288), width);

    Bytes scanMode(288, 0);
    PutUnits(scanMode, 0, u"tcScanMode");
    PutUnits(scanMode, 128, u"Scan Mode");
    PutUnits(scanMode, 192, u"xyz");
    // Type 8 is VT_BSTR. The characters travel in the text field, and the variant's value at 264
    // stays zero because a string pointer means nothing outside the process.
    scanMode[256] = 8;
    EXPECT_EQ(Bytes(block.begin() + 24 + 3 * 288, block.begin() + 24 + 4 * 288), scanMode);

    Bytes version(288, 0);
    PutUnits(version, 0, u"dwVersion");
    version[256] = 3;
    PutDword(version, 264, 2000);
    PutDword(version, 272, 1);
    PutDword(version, 276, 2);
    PutDword(version, 280, 30);
    EXPECT_EQ(Bytes(block.begin() + 24 + 4 * 288, block.begin() + 24 + 5 * 288), version);

    CIOValueFinder empty;
    const std::span<const BYTE> headerOnly = empty.MakeBlock();
    Bytes expectedEmpty = Block(288, 0, 0);
    PutDword(expectedEmpty, 12, 24);
    EXPECT_EQ(Bytes(headerOnly.begin(), headerOnly.end()), expectedEmpty);
}

TEST_F(IOValueFinderTest, TheTextFormListsLabelledRecords) {
    CIOValueFinder finder;
    FillImageParameters(finder);
    CString text;
    EXPECT_TRUE(finder.FormatText(text));
    // Seven lines for eight records: dwVersion has an empty label and is left out. Floating-point
    // values get six decimals, so 1.5e-4 becomes 0.000150.
    EXPECT_EQ(text, L"[Parameter-Settings]\r\n"
                    L"Width\t=\t512\r\n"
                    L"Bits per Sample\t=\t-12\r\n"
                    L"Size-Width\t=\t0.000150\r\n"
                    L"Scan Mode\t=\txyz\r\n"
                    L"Zoom\t=\t2.250000\r\n"
                    L"Channel\t=\t200\r\n"
                    L"Date\t=\tunknown type\r\n");
}

TEST_F(IOValueFinderTest, RecordsAreFoundByNameAfterTheWayThroughABlock) {
    CIOValueFinder writer;
    FillImageParameters(writer);
    const std::span<const BYTE> block = writer.MakeBlock();
    const auto bytes = Exact(block);
    CIOValueFinder reader;
    // ReadBlock replaces the whole list, so this record must be gone afterwards.
    reader.AddShort(L"replaced", 1, L"");
    ASSERT_TRUE(reader.ReadBlock({bytes.get(), block.size()}));
    ASSERT_EQ(reader.GetCount(), 8);

    int32_t number = 0;
    EXPECT_TRUE(reader.GetLong(L"nBitsPerSample", number));
    EXPECT_EQ(number, -12);
    DWORD word = 0;
    // Look-ups convert between number types: the record was stored as a short.
    EXPECT_TRUE(reader.GetDword(L"nImageWidth", word));
    EXPECT_EQ(word, 512u);
    float real = 0;
    EXPECT_TRUE(reader.GetFloat(L"dblImageWidth", real));
    EXPECT_EQ(real, 1.5e-4f);
    CString text;
    EXPECT_TRUE(reader.GetString(L"tcScanMode", text));
    EXPECT_EQ(text, L"xyz");
    COleVariant value;
    DWORD extra[3] = {};
    EXPECT_TRUE(reader.GetVariant(L"dwVersion", value, extra));
    EXPECT_EQ(value.vt, VT_I4);
    EXPECT_EQ(value.lVal, 2000);
    EXPECT_EQ(extra[0], 1u);
    EXPECT_EQ(extra[2], 30u);
    EXPECT_TRUE(reader.GetVariant(L"tcScanMode", value, extra));
    EXPECT_EQ(value.vt, VT_BSTR);
    EXPECT_EQ(platform::BstrToWide(value.bstrVal), L"xyz");
    // The extra values are optional; null skips them.
    EXPECT_TRUE(reader.GetVariant(L"dblZoom", value, nullptr));
    EXPECT_EQ(value.vt, VT_R8);
    EXPECT_EQ(value.dblVal, 2.25);
    EXPECT_TRUE(reader.GetVariant(L"dtScan", value, nullptr));
    EXPECT_EQ(value.vt, VT_DATE);
    EXPECT_EQ(value.date, 45000.5);

    EXPECT_FALSE(reader.GetLong(L"nimagewidth", number)); // names are case-sensitive
    // A failed look-up resets its output, here from -12 to 0 and for the text below from "xyz" to
    // empty.
    EXPECT_EQ(number, 0);
    EXPECT_FALSE(reader.GetString(L"replaced", text));
    EXPECT_EQ(text, L"");
    EXPECT_EQ(reader.GetRecord(7).GetName(), L"dtScan");
    EXPECT_THROW(reader.GetRecord(8), std::out_of_range);

    CString writtenText, readText;
    writer.FormatText(writtenText);
    reader.FormatText(readText);
    EXPECT_EQ(readText, writtenText);
}

TEST_F(IOValueFinderTest, GroupBlocksHoldTheirGroupOnly) {
    CIOValueFinder finder;
    FillImageParameters(finder);
    CIOValueFinder group;
    ASSERT_TRUE(group.ReadBlock(finder.MakeGroupBlock(50)));
    ASSERT_EQ(group.GetCount(), 2);
    EXPECT_EQ(group.GetRecord(0).GetName(), L"dblZoom");
    EXPECT_EQ(group.GetRecord(1).GetName(), L"bChannel");
    // No record is in group 99, so not even a header is produced and the finder holds no block;
    // FreeBlock therefore returns false until MakeBlock is called.
    EXPECT_TRUE(finder.MakeGroupBlock(99).empty());
    EXPECT_FALSE(finder.FreeBlock());
    finder.MakeBlock();
    EXPECT_TRUE(finder.FreeBlock());
    // Returns true when there were records to remove, hence false on the second call.
    EXPECT_TRUE(finder.Clear());
    EXPECT_FALSE(finder.Clear());
    // Group 30 had two records, dwVersion and dtScan, before the list was cleared.
    EXPECT_TRUE(finder.MakeGroupBlock(30).empty());
}

TEST_F(IOValueFinderTest, SettersAndLookUpsUseTheFirstRecordOfAName) {
    CIOValueFinder finder;
    const DWORD extra[3] = {7, 8, 9};
    finder.AddValue(L"n", COleVariant(SHORT(1)), extra, L"First");
    finder.AddShort(L"n", 2, L"Second");
    finder.AddString(L"s", L"one", L"");
    EXPECT_TRUE(finder.SetShort(L"n", 5));
    EXPECT_TRUE(finder.SetString(L"s", L"two"));
    EXPECT_FALSE(finder.SetFloat(L"missing", 1));
    int32_t value = 0;
    finder.GetLong(L"n", value);
    EXPECT_EQ(value, 5);
    // Setting a value zeroes the first extra value and keeps the other two, so {7, 8, 9} becomes
    // {0, 8, 9}.
    EXPECT_EQ(finder.GetRecord(0).extra, (std::array<DWORD, 3>{0, 8, 9}));
    // Byte 8 of the variant is the low byte of its value; the second record named "n" still holds
    // 2.
    EXPECT_EQ(finder.GetRecord(1).variant[8], 2);
    // A setter also changes the type: the record held a short and now holds a float.
    EXPECT_TRUE(finder.SetFloat(L"n", 0.25f));
    float real = 0;
    finder.GetFloat(L"n", real);
    EXPECT_EQ(real, 0.25f);
    CString text;
    finder.GetString(L"s", text);
    EXPECT_EQ(text, L"two");
}

TEST_F(IOValueFinderTest, LongTextsAreCutSoThatEveryFieldEndsWithAZero) {
    CIOValueFinder finder;
    // One character longer than the fields or more: a name has 64 units and a label or text 32,
    // each including the closing zero, so 63 and 31 characters remain.
    const CString name(L'n', 70);
    const CString label(L'l', 40);
    const CString text(L't', 40);
    finder.AddString(name, text, label);
    finder.AddValue(L"v", COleVariant(text), nullptr, L"");
    // 30 letters and a surrogate pair make 32 units where 31 fit. Keeping half of the pair would
    // leave an invalid text, so the whole pair is dropped.
    finder.AddString(L"pair", CString(L'a', 30) + L"\U0001F52C", L""); // the pair would be split
    EXPECT_EQ(finder.GetRecord(0).GetName(), name.Left(63));
    EXPECT_EQ(finder.GetRecord(0).GetLabel(), label.Left(31));
    EXPECT_EQ(finder.GetRecord(0).GetText(), text.Left(31));
    EXPECT_EQ(finder.GetRecord(1).GetText(), text.Left(31));
    EXPECT_EQ(finder.GetRecord(2).GetText(), CString(L'a', 30));
    EXPECT_TRUE(finder.SetString(L"v", CString(L'u', 50)));
    EXPECT_EQ(finder.GetRecord(1).GetText(), CString(L'u', 31));

    const std::span<const BYTE> block = finder.MakeBlock();
    EXPECT_EQ(block[24 + 126], 0); // the name field's last unit
    // The last unit of the label is at 128 + 62 = 190 and that of the text at 192 + 62 = 254.
    EXPECT_EQ(block[24 + 190], 0);
    EXPECT_EQ(block[24 + 254], 0);
}

TEST_F(IOValueFinderTest, FullWidthFieldsFromABlockAreReadWithinTheirField) {
    Bytes bytes = Block(300, 2, 2); // records larger than 288 bytes are read at their own stride
    for (size_t record = 0; record < 2; ++record) {
        const size_t at = 24 + record * 300;
        // Each text fills its field with no closing zero, so a reader looking for one would run on
        // into the next field.
        PutUnits(bytes, at, std::u16string(64, u'N'));
        PutUnits(bytes, at + 128, std::u16string(32, u'L'));
        PutUnits(bytes, at + 192, std::u16string(32, u'T'));
        bytes[at + 256] = 8;
        PutDword(bytes, at + 264, 0xDEADBEEF); // a string address of the writer
        PutDword(bytes, at + 280, DWORD(record));
    }
    const auto exact = Exact(bytes);
    CIOValueFinder finder;
    ASSERT_TRUE(finder.ReadBlock({exact.get(), bytes.size()}));
    ASSERT_EQ(finder.GetCount(), 2);
    // The second record begins at 24 + 300 = 324; a fixed stride of 288 would read it from the
    // wrong place.
    const SIODataSub& record = finder.GetRecord(1);
    EXPECT_EQ(record.name, std::u16string(64, u'N'));
    EXPECT_EQ(record.label, std::u16string(32, u'L'));
    EXPECT_EQ(record.text, std::u16string(32, u'T'));
    EXPECT_EQ(record.GetType(), VT_BSTR);
    // The writer's address is cleared on reading, so it can't later be taken for a string pointer
    // of this process.
    EXPECT_TRUE(std::all_of(record.variant.begin() + 8, record.variant.end(), [](BYTE b) { return b == 0; }));
    EXPECT_EQ(record.extra[2], 1u);
    COleVariant value;
    EXPECT_TRUE(finder.GetVariant(CString(L'N', 64), value, nullptr));
    EXPECT_EQ(platform::BstrToWide(value.bstrVal), std::wstring(32, L'T'));
}

TEST_F(IOValueFinderTest, BlocksThatDoNotMatchTheirLengthAreRefused) {
    CIOValueFinder source;
    FillImageParameters(source);
    const std::span<const BYTE> good = source.MakeBlock();
    Bytes huge = Block(288, 0, 1);
    PutDword(huge, 16, 0xFFFFFFFF);
    // Its length of 24 + 100 agrees with its header, so the record size alone is the reason for
    // refusal.
    Bytes shortRecords = Block(100, 1, 1);
    Bytes longer(good.begin(), good.end());
    longer.push_back(0);

    const std::pair<const char*, Bytes> refused[] = {
        {"no header", Bytes(good.begin(), good.begin() + 23)},
        {"last record cut", Bytes(good.begin(), good.end() - 1)},
        {"one record missing", Bytes(good.begin(), good.end() - 288)},
        {"count beyond the bytes", huge},
        {"records shorter than 288 bytes", shortRecords},
        {"bytes beyond the count", longer},
    };
    for (const auto& [what, bytes] : refused) {
        const auto exact = Exact(bytes);
        CIOValueFinder finder;
        // This record must survive both calls, which shows that ReadBlock checks a block before
        // dropping the old list.
        finder.AddShort(L"kept", 1, L"");
        EXPECT_FALSE(finder.ReadBlock({exact.get(), bytes.size()})) << what;
        EXPECT_FALSE(finder.AppendBlock({exact.get(), bytes.size()})) << what;
        ASSERT_EQ(finder.GetCount(), 1) << what;
        EXPECT_EQ(finder.GetRecord(0).GetName(), L"kept");
    }
    EXPECT_EQ(CIOValueFinder::GetBlockSize(Bytes(23, 0)), 0u);
    // The size is computed in 64 bits. In 32 bits it would wrap to 0xFFFFFEF8 and no longer
    // reflect the count.
    EXPECT_EQ(CIOValueFinder::GetBlockSize(huge), 0xFFFFFFFFull * 288 + 24);
}

TEST_F(IOValueFinderTest, AppendingKeepsTheRecordsBefore) {
    CIOValueFinder source;
    FillImageParameters(source);
    CIOValueFinder finder;
    finder.AddShort(L"nLoadCount", 3, L"Loads");
    ASSERT_TRUE(finder.AppendBlock(source.MakeBlock()));
    ASSERT_EQ(finder.GetCount(), 9);
    EXPECT_EQ(finder.GetRecord(0).GetName(), L"nLoadCount");
    EXPECT_EQ(finder.GetRecord(1).GetName(), L"nImageWidth");
    // The temporary finder lives until the end of the full expression, so its block can be read
    // here. A header with no records is a valid block and empties the list.
    ASSERT_TRUE(finder.ReadBlock(CIOValueFinder().MakeBlock()));
    EXPECT_EQ(finder.GetCount(), 0);
}

} // namespace
