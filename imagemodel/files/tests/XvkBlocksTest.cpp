/*
 * Pins the byte layout of three payloads of a container: the experiment header, the plane file
 * list and the experiment texts. Expected payloads are put together from little-endian words and
 * zero-terminated UTF-16 texts, compared with what ToBytes gives, and read back with FromBytes.
 * Cut or inconsistent payloads have to be refused. The header's nameUnits ties two of the blocks
 * together, as it sets the width of the name fields in the plane file list.
 */
#include "imagemodel/files/XvkBlocks.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<BYTE>;

class XvkBlocksTest : public platform::testing::HermeticTest {};

Bytes Word(DWORD value) {
    // Low byte first whatever the machine's own byte order: 2000 is 0x07D0 and becomes D0 07 00
    // 00.
    return {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// UTF-16 units of an ASCII text and its terminating zero.
Bytes Units(const char* text) {
    // Two bytes for each character and two for the zero, so "tif" takes 8 bytes. That holds for
    // ASCII alone, as the high byte is set to 0.
    Bytes units;
    for (; *text; ++text)
        units.insert(units.end(), {BYTE(*text), 0});
    units.insert(units.end(), {0, 0});
    return units;
}

TEST_F(XvkBlocksTest, TheExperimentHeaderHasItsLayout) {
    SXvkExperimentHeader header;
    header.imageCount = 3;
    header.extension = L"tif";
    // The words are the version, the image count, the default name width of 256 units, and the
    // length of the extension in bytes: three characters and the zero, two bytes each, make 8.
    const Bytes expected = Concat({Word(2000), Word(3), Word(256), Word(8), Units("tif")});
    EXPECT_EQ(header.ToBytes(), expected);

    CIODataAkkumulator accumulator;
    accumulator.AddBlockSet();
    ASSERT_TRUE(header.AddTo(accumulator));
    DWORD version = 0;
    DWORD size = 0;
    const BYTE* bytes = nullptr;
    ASSERT_TRUE(accumulator.GetBlock(10, version, size, bytes));
    EXPECT_EQ(version, 2000u);
    SXvkExperimentHeader read;
    ASSERT_TRUE(read.ReadFrom(accumulator));
    EXPECT_EQ(read.imageCount, 3u);
    EXPECT_EQ(read.nameUnits, 256u);
    EXPECT_EQ(read.extension, L"tif");

    // One byte less than the length word promises is enough for a refusal.
    EXPECT_FALSE(read.FromBytes(std::span(expected).first(expected.size() - 1)));
}

TEST_F(XvkBlocksTest, ThePlaneFileListHasFixedNameFields) {
    SXvkPlaneFileList list;
    list.width = 512;
    list.length = 256;
    list.bitsPerSample = 16;
    list.samplesPerPixel = 1;
    list.names = {L"Exp_Series003_ch001_z00.tif", L"Exp_Series003_ch001_z01.tif"};
    Bytes bytes;
    ASSERT_TRUE(list.ToBytes(256, bytes));
    // Five words make 20 bytes, and each name takes a fixed field of 256 units, or 512 bytes,
    // however short it is.
    ASSERT_EQ(bytes.size(), 20u + 2 * 512);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 20),
              Concat({Word(2), Word(512), Word(256), Word(16), Word(1)}));
    // The second field starts at 20 + 512 and is zero up to its end, so a shorter name leaves no
    // stray bytes in the file.
    Bytes second(512, 0);
    const Bytes name = Units("Exp_Series003_ch001_z01.tif");
    std::copy(name.begin(), name.end(), second.begin());
    EXPECT_EQ(Bytes(bytes.begin() + 20 + 512, bytes.end()), second);

    SXvkPlaneFileList read;
    ASSERT_TRUE(read.FromBytes(bytes, 256));
    EXPECT_EQ(read.names, list.names);
    EXPECT_EQ(read.width, 512u);
    EXPECT_EQ(read.bitsPerSample, 16u);
    // A count that claims more names than the payload holds.
    EXPECT_FALSE(read.FromBytes(std::span(bytes).first(bytes.size() - 2), 256));
    // A field width of 0 is refused, as no name could be read from such fields.
    EXPECT_FALSE(read.FromBytes(bytes, 0));
}

TEST_F(XvkBlocksTest, ANameMustLeaveRoomForItsZero) {
    SXvkPlaneFileList list;
    Bytes bytes;
    // The limit from both sides: 255 characters and the zero just fill 256 units, and one
    // character more does not fit. The name is refused, not shortened.
    list.names = {CString(L'n', 255)};
    EXPECT_TRUE(list.ToBytes(256, bytes));
    list.names = {CString(L'n', 256)};
    EXPECT_FALSE(list.ToBytes(256, bytes));
    CIODataAkkumulator accumulator;
    accumulator.AddBlockSet();
    EXPECT_FALSE(list.AddTo(accumulator, 256));
    // A refused list adds no block, so the set stays as it was.
    EXPECT_TRUE(accumulator.GetCurrentSet().empty());
}

TEST_F(XvkBlocksTest, TheExperimentTextsKeepTheFormatInTheirOrder) {
    SXvkExperimentTexts texts;
    texts.imageCount = 2;
    texts.format = SFileFormat{L"D", L"x", L"a", L"t"};
    // The members are initialised as D, x, a, t, but the payload holds D, x, t, a: the last two
    // change places. The lengths here count units with the zero, so "D" is 2, unlike the header's
    // extension, whose length is in bytes.
    const Bytes expected = Concat({Word(2000), Word(2), Word(2), Units("D"), Word(2), Units("x"), Word(2),
                                   Units("t"), Word(2), Units("a")});
    EXPECT_EQ(texts.ToBytes(), expected);

    SXvkExperimentTexts read;
    ASSERT_TRUE(read.FromBytes(expected));
    EXPECT_EQ(read.imageCount, 2u);
    EXPECT_EQ(read.format, texts.format);

    // Before version 2000 nothing follows the version word that a reader takes.
    SXvkExperimentTexts old;
    // An older version is accepted but leaves the defaults in place: the 7 is not taken for an
    // image count.
    ASSERT_TRUE(old.FromBytes(Concat({Word(1999), Word(7)})));
    EXPECT_EQ(old.imageCount, 0u);
    EXPECT_EQ(old.format, SFileFormat{});
    // From version 2000 on the texts are required. A length of 40 units with just two present is
    // refused.
    EXPECT_FALSE(old.FromBytes(Concat({Word(2000), Word(2), Word(40), Units("D")})));
}

TEST_F(XvkBlocksTest, AnExperimentDescriptionFollowsTheFormatAsAFifthText) {
    SXvkExperimentTexts texts;
    texts.imageCount = 1;
    texts.format = SFileFormat{L"D", L"x", L"a", L"t"};
    texts.description = L"dish 3";
    const Bytes format = Concat({Word(2000), Word(1), Word(2), Units("D"), Word(2), Units("x"), Word(2),
                                 Units("t"), Word(2), Units("a")});
    // The description is appended to an otherwise unchanged payload; 7 is six characters and the
    // zero.
    const Bytes described = Concat({format, Word(7), Units("dish 3")});
    EXPECT_EQ(texts.ToBytes(), described);

    SXvkExperimentTexts read;
    ASSERT_TRUE(read.FromBytes(described));
    EXPECT_EQ(read.description, L"dish 3");
    EXPECT_EQ(read.format, texts.format);
    // Without one, and after bytes that are no text, the description is empty and the format still reads.
    for (const Bytes& bytes : {format, Concat({format, Word(40)})}) {
        // The object still holds the description from the read above, so each read has to clear
        // it. A length of 40 with nothing behind it costs the description alone, as the format was
        // complete before it.
        ASSERT_TRUE(read.FromBytes(bytes));
        EXPECT_TRUE(read.description.IsEmpty());
        EXPECT_EQ(read.format, texts.format);
    }
}

} // namespace
