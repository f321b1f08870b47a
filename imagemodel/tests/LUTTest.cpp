/*
 * Checks the description of a colour table and the attachment that holds a list of them, without a
 * store. Descriptions come from three sources: a name, a binary fixture and the text of a LUT
 * file. The fixture tests read bytes, compare the fields and write them back, then damage single
 * values to see them refused. The file tests call ReadHeader first, since it supplies the path and
 * sizes that ReadColors works from.
 */
#include "imagemodel/NDLUTAttachment.h"
#include "imagemodel/tests/BlockFixtures.h"

#include "numerics/core/Crc32.h"
#include "platform/testing/HermeticTest.h"

#include <fstream>

namespace {

class LUTTest : public platform::testing::HermeticTest {
protected:
    // Each call replaces the same file, so a description read from an earlier text would now find
    // the new one. Binary mode keeps the line ends as given.
    std::filesystem::path WriteLut(const std::string& text) const {
        const std::filesystem::path path = Root() / "ice.lut";
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

// Takes the description through the reader under test, so the tests that use it also depend on the
// fixture being read correctly.
CNDLUTDescription IceDescription() {
    CIODataBlockGenerator reader;
    const std::vector<BYTE> bytes = ReadHexFixture("lut.hex");
    reader.BeginRead(bytes.data(), DWORD(bytes.size()));
    CNDLUTDescription ice;
    ice.Read(reader);
    return ice;
}

TEST_F(LUTTest, NamesSchemesAndInvertedTables) {
    const CNDLUTDescription glow = CNDLUTDescription::FromName(L"Glow,Inverted");
    EXPECT_EQ(glow.GetName(), L"Glow");
    EXPECT_TRUE(glow.IsInverted());
    EXPECT_EQ(glow.GetFullName(), L"Glow,Inverted");
    // The 22 schemes have the IDs 0 to 21. An ID beyond them gives a description without a name.
    EXPECT_FALSE(CNDLUTDescription::FromID(22).HasName());
    EXPECT_FALSE(CNDLUTDescription::FromID(99).HasName());
    // IDs are not catalogue positions: the catalogue lists this scheme at index 19.
    EXPECT_EQ(CNDLUTDescription::FromID(21).GetName(), L"P.Color 7");
    EXPECT_EQ(CNDLUTDescription::GetBuiltInID(L"gray"), 3);
    // An unknown name yields 22, one past the last valid ID, and not a negative number.
    EXPECT_EQ(CNDLUTDescription::GetBuiltInID(L"Fire"), 22);

    CNDLUTAttachment attachment;
    attachment.SetDefault();
    ASSERT_EQ(attachment.GetSize(), 32);
    EXPECT_EQ(attachment.ElementAt(3).GetName(), L"Green");
    EXPECT_EQ(attachment.ElementAt(31).GetName(), L"Red");
    EXPECT_EQ(attachment.GetDegreeOfFreedom().GetKind(), NDKind::Channel);
    EXPECT_THROW(attachment.ElementAt(32), std::invalid_argument);
}

TEST_F(LUTTest, EqualityAndCheckValues) {
    CNDLUTDescription a = IceDescription();
    CNDLUTDescription b = CNDLUTDescription::FromName(L"Ice,Inverted");
    // The fixture's description has a text, a path and 256 entries that the other lacks, yet they
    // are equal. The check value does cover these, so equal descriptions may have different check
    // values.
    EXPECT_TRUE(a.IsEqual(b));
    EXPECT_NE(a.GetCheckValue(), b.GetCheckValue());

    // The register after the name, description and path as UTF-16, the two counts and the flag.
    const CNDLUTDescription green = CNDLUTDescription::FromName(L"Green");
    CCrc32 crc;
    // Five characters of two bytes each, without a terminator. The lengths are given by hand
    // because the literals contain zero bytes.
    crc.Update("G\0r\0e\0e\0n\0", 10);
    // The counts 1 and -1 as little-endian 32-bit values, then one byte for the flag that is not
    // set.
    crc.Update("\x01\0\0\0\xff\xff\xff\xff\0", 9);
    EXPECT_EQ(green.GetCheckValue(), crc.GetValue());

    CNDLUTDescription composite = green;
    auto data = std::make_unique<CLUTInteractorPersistentData>();
    data->inner = a;
    composite.SetInteractorData(std::move(data));
    EXPECT_NE(composite.GetCheckValue(), green.GetCheckValue());
    // A copy must bring the interactor data along, or its check value would fall back to that of
    // the plain table.
    const CNDLUTDescription copy = composite;
    ASSERT_NE(copy.GetInteractorData(), nullptr);
    EXPECT_EQ(copy.GetCheckValue(), composite.GetCheckValue());

    CNDLUTAttachment two;
    two.Add(green);
    CCrc32 padded;
    const uint32_t value = green.GetCheckValue();
    padded.Update(&value, 4);
    // The attachment's check value runs over 100 values of four bytes: one for the single entry
    // and 99 zeros for the unused places.
    const std::vector<BYTE> zeros(99 * 4, 0);
    padded.Update(zeros.data(), zeros.size());
    EXPECT_EQ(two.GetCheckValue(), padded.GetValue());
}

TEST_F(LUTTest, DescriptionAndAttachmentMatchTheirFixturesBothWays) {
    CNDLUTDescription ice = IceDescription();
    EXPECT_EQ(ice.GetName(), L"Ice");
    EXPECT_EQ(ice.GetDescriptionText(), L"Ice blue");
    EXPECT_EQ(ice.GetFilePath(), L"/luts/ice.lut");
    EXPECT_EQ(ice.GetEntryCount(), 256);
    EXPECT_TRUE(ice.IsInverted());
    EXPECT_EQ(WrittenBytes(ice), ReadHexFixture("lut.hex"));

    CNDLUTAttachment attachment;
    attachment.SetKind(NDKind::Channel);
    attachment.Add(CNDLUTDescription::FromName(L"Green"));
    attachment.Add(ice);
    CIODataAkkumulator accumulator;
    accumulator.AddBlockSet();
    ASSERT_TRUE(attachment.WriteToDataBlocks(accumulator));
    EXPECT_EQ(BlockBytes(accumulator, CNDLUTAttachment::kBlockTag), ReadHexFixture("lut_attachment.hex"));
    EXPECT_EQ(BlockVersion(accumulator, CNDLUTAttachment::kBlockTag), 2000u);
    CNDLUTAttachment read;
    ASSERT_TRUE(read.ReadFromDataBlocks(accumulator));
    EXPECT_TRUE(read == attachment);
    // Compared separately, because descriptions can be equal while their texts differ.
    EXPECT_EQ(read.ElementAt(1).GetDescriptionText(), L"Ice blue");
}

TEST_F(LUTTest, EmptyOrMissingAttachmentsReadAsTheDefaultAndDamagedOnesAreRefused) {
    CIODataAkkumulator accumulator;
    accumulator.AddBlockSet();
    CNDLUTAttachment read;
    ASSERT_TRUE(read.ReadFromDataBlocks(accumulator));
    EXPECT_EQ(read.GetSize(), 32);
    // The first four bytes are an entry count of zero, which reads as the 32 default entries, just
    // as a missing block does.
    const BYTE empty[8] = {0, 0, 0, 0, 0x63, 0, 0x68, 0};
    accumulator.AddBlock(CNDLUTAttachment::kBlockTag, 2000, 8, empty);
    ASSERT_TRUE(read.ReadFromDataBlocks(accumulator));
    EXPECT_EQ(read.GetSize(), 32);

    struct Case {
        size_t offset;
        uint32_t value;
        DWORD version;
    };
    // entry count, a text of 512 bytes, a text beyond the block, a description version, a block version
    for (const Case& c : {Case{0, 3, 2000}, Case{13, 512, 2000}, Case{13, 500, 2000}, Case{8, 1001, 2000},
                          Case{0, 2, 1000}}) {
        // Every case starts from the intact fixture and overwrites four bytes, lowest byte first:
        // 512 becomes 00 02 00 00. The last case writes the count of 2 that is already there, so
        // only its block version is wrong.
        std::vector<BYTE> bytes = ReadHexFixture("lut_attachment.hex");
        for (size_t i = 0; i < 4; ++i)
            bytes[c.offset + i] = BYTE(c.value >> (8 * i));
        CIODataAkkumulator damaged;
        damaged.AddBlockSet();
        damaged.AddBlock(CNDLUTAttachment::kBlockTag, c.version, DWORD(bytes.size()), bytes.data());
        EXPECT_FALSE(CNDLUTAttachment().ReadFromDataBlocks(damaged)) << c.offset;
    }

    CNDLUTDescription longName = CNDLUTDescription::FromName(CString(L'n', 255));
    CIODataBlockGenerator writer;
    writer.BeginWrite();
    EXPECT_FALSE(longName.Write(writer));
    // One character fewer is accepted, and by the same writer, so a refused description does not
    // block the next one.
    EXPECT_TRUE(CNDLUTDescription::FromName(CString(L'n', 254)).Write(writer));
}

TEST_F(LUTTest, ReadsHeadersAndColoursOfLutFiles) {
    const auto path =
        WriteLut("[LUTHeader]\r\nName=Ice\r\nDescription=Ice blue\r\nSizeDim0=4\r\nSizeDim1=2\r\n"
                 "  [lutcolors]\r\n0 1 2 3\r\nbroken line\r\n9 255 0 0\r\n 2 0 255 0\r\n3 0 0 255\r\n"
                 "4 1 1 1\r\n5 2 2 2\r\n6 3 3 3\r\n7 4 4 4\r\n8 5 5 5\r\n");
    CNDLUTDescription description;
    ASSERT_TRUE(description.ReadHeader(path));
    EXPECT_EQ(description.GetName(), L"Ice");
    EXPECT_EQ(description.GetDescriptionText(), L"Ice blue");
    EXPECT_EQ(description.GetDimensionCount(), 2);
    EXPECT_EQ(description.GetEntryCount(), 8);
    std::vector<uint32_t> entries;
    ASSERT_TRUE(description.ReadColors(entries));
    // Colours are placed by the order of their lines, not by the number in front: the line
    // starting with 9 fills entry 1. The broken line takes no place, and the ninth colour is
    // dropped because 4 times 2 gives 8 entries.
    EXPECT_EQ(entries, (std::vector<uint32_t>{0x010203, 0xFF0000, 0x00FF00, 0x0000FF, 0x010101, 0x020202,
                                              0x030303, 0x040404}));

    const auto shortFile =
        WriteLut("[LUTHeader]\r\nSizeDim0=4\r\n[LUTColors]\r\n0 9 9 9\r\n[Other]\r\n1 8 8 8\r\n");
    CNDLUTDescription partial;
    ASSERT_TRUE(partial.ReadHeader(shortFile));
    ASSERT_TRUE(partial.ReadColors(entries));
    // The next section ends the colours, so the line under it is not read. Entries without a line
    // are zero, and nothing remains of the eight from the previous read.
    EXPECT_EQ(entries, (std::vector<uint32_t>{0x090909, 0, 0, 0}));
}

TEST_F(LUTTest, RefusesSizesThatAreNoTable) {
    // No size, a negative one, zero, and two products that are too large. 65536 times 65536 is 2
    // to the power of 32, which would wrap to 0 in 32 bits and so must be caught before it is
    // used.
    for (const char* sizes : {"", "SizeDim0=-4\r\n", "SizeDim0=0\r\n", "SizeDim0=65536\r\nSizeDim1=65536\r\n",
                              "SizeDim0=4096\r\nSizeDim1=4096\r\nSizeDim2=2\r\n"}) {
        const auto path =
            WriteLut(std::string("[LUTHeader]\r\nName=Big\r\n") + sizes + "[LUTColors]\r\n0 1 1 1\r\n");
        CNDLUTDescription description;
        EXPECT_FALSE(description.ReadHeader(path)) << sizes;
        EXPECT_EQ(description.GetEntryCount(), -1);
        // Starts with one entry, to show that a failed read empties the caller's vector.
        std::vector<uint32_t> entries{1};
        EXPECT_FALSE(description.ReadColors(entries)) << sizes;
        EXPECT_TRUE(entries.empty());
    }
    // A name alone gives no file to read colours from.
    CNDLUTDescription missing = CNDLUTDescription::FromName(L"x");
    std::vector<uint32_t> entries;
    EXPECT_FALSE(missing.ReadColors(entries));
    EXPECT_FALSE(missing.ReadHeader(Root() / "absent.lut"));
}

} // namespace
