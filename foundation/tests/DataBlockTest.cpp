/*
 * Checks that the block generator packs fields into little-endian bytes and reads them back, and
 * that the accumulator keeps such blocks in ordered sets under a numeric tag. SampleBlock writes
 * bytes with one generator; the set test stores them in an accumulator, fetches them by tag and
 * parses them with a second generator. A generator needs BeginWrite or BeginRead before it moves
 * data, and refuses the opposite direction. An accumulator works on a current set, so one must be
 * added or selected before blocks are stored or fetched.
 */
#include "ValuePrinters.h"
#include "foundation/IODataAkkumulator.h"
#include "foundation/IODataBlockGenerator.h"
#include "platform/testing/HermeticTest.h"

#include <memory>
#include <stdexcept>

namespace {

using Bytes = std::vector<BYTE>;

class DataBlockTest : public platform::testing::HermeticTest {
protected:
    // A heap copy of exactly the given bytes, so that a read past them is caught.
    static std::unique_ptr<BYTE[]> Exact(const Bytes& bytes, size_t size) {
        // The array is value-initialised, so when size exceeds the bytes given, the rest reads as
        // zero; the std::min below keeps the copy from running past the source.
        auto copy = std::make_unique<BYTE[]>(size);
        std::copy(bytes.begin(), bytes.begin() + std::min(size, bytes.size()), copy.get());
        return copy;
    }

    // A block as the image objects write one: version, a count, a double, a flag and a text.
    static Bytes SampleBlock(DWORD count, const CString& name) {
        // The order of writes fixes the offsets the tests rely on: 4 + 4 + 8 + 1 = 17 bytes
        // precede the text's count. A nine-character name then takes 4 + (9 + 1) × 2 = 24 bytes,
        // which gives a block of 41.
        CIODataBlockGenerator generator;
        generator.BeginWrite();
        generator.WriteValue(DWORD(2000));
        generator.WriteValue(count);
        generator.WriteValue(2.5e-6);
        generator.WriteValue(BYTE(1));
        generator.WriteText(name);
        return generator.DetachBuffer();
    }
};

TEST_F(DataBlockTest, FieldsAreLittleEndianWithoutPadding) {
    CIODataBlockGenerator generator;
    generator.BeginWrite();
    // The type of the argument decides how many bytes are written, hence the explicit casts:
    // DWORD(2000) takes four bytes, BYTE(1) one and 0.5f four where 1.5 takes eight.
    EXPECT_TRUE(generator.WriteValue(DWORD(2000)));
    EXPECT_TRUE(generator.WriteValue(int32_t(-2)));
    EXPECT_TRUE(generator.WriteValue(1.5));
    EXPECT_TRUE(generator.WriteValue(BYTE(1)));
    EXPECT_TRUE(generator.WriteText(L"\u00B5m"));
    EXPECT_TRUE(generator.WriteValue(0.5f));
    EXPECT_TRUE(generator.WriteValue(uint16_t(0x1234)));
    EXPECT_TRUE(generator.WriteText(L""));
    EXPECT_TRUE(generator.WriteText(L"\U0001F52C")); // one character, two UTF-16 units
    // 4 + 4 + 8 + 1 + 10 + 4 + 2 + 6 + 10 = 49, each text counted with its four-byte length and
    // its closing zero.
    EXPECT_EQ(generator.GetLength(), 49u);
    const Bytes expected = {
        0xD0, 0x07, 0x00, 0x00,                                     // version 2000
        0xFE, 0xFF, 0xFF, 0xFF,                                     // -2
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F,             // 1.5
        0x01,                                                       // flag
        0x06, 0x00, 0x00, 0x00, 0xB5, 0x00, 0x6D, 0x00, 0x00, 0x00, // (2 + 1) × 2 bytes, "µm", zero
        0x00, 0x00, 0x00, 0x3F,                                     // 0.5f
        0x34, 0x12,                                                 //
        0x02, 0x00, 0x00, 0x00, 0x00, 0x00,                         // the empty text is its zero
        0x06, 0x00, 0x00, 0x00, 0x3D, 0xD8, 0x2C, 0xDD, 0x00, 0x00, // a surrogate pair
    };
    // Detaching hands the bytes out and leaves the generator closed, empty and in read mode, so
    // the same object can be opened again below.
    const Bytes written = generator.DetachBuffer();
    EXPECT_EQ(written, expected);
    EXPECT_TRUE(generator.IsReadMode());
    EXPECT_FALSE(generator.IsOpen());
    EXPECT_EQ(generator.GetLength(), 0u);

    generator.BeginRead(written.data(), DWORD(written.size()));
    DWORD version = 0;
    int32_t negative = 0;
    double real = 0;
    BYTE flag = 0;
    CString text;
    float single = 0;
    uint16_t word = 0;
    // Starts non-empty so that reading the empty text has to overwrite it to pass.
    CString empty = L"x";
    CString wide;
    // The && chain reads in exactly the order of writing and stops at the first failure; a field
    // out of order would shift the ones after it.
    EXPECT_TRUE(generator.ReadValue(version) && generator.ReadValue(negative) && generator.ReadValue(real) &&
                generator.ReadValue(flag) && generator.ReadText(text) && generator.ReadValue(single) &&
                generator.ReadValue(word) && generator.ReadText(empty) && generator.ReadText(wide));
    EXPECT_EQ(version, 2000u);
    EXPECT_EQ(negative, -2);
    EXPECT_EQ(real, 1.5);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(text, L"\u00B5m");
    EXPECT_EQ(single, 0.5f);
    EXPECT_EQ(word, 0x1234);
    EXPECT_EQ(empty, L"");
    EXPECT_EQ(wide, L"\U0001F52C");
    EXPECT_EQ(generator.GetRemaining(), 0u);
    EXPECT_FALSE(generator.Read(&flag, 1));
}

TEST_F(DataBlockTest, ModesGuardReadingAndWriting) {
    const Bytes bytes = {1, 2, 3};
    CIODataBlockGenerator generator;
    BYTE out[4] = {};
    EXPECT_FALSE(generator.Write(out, 1)); // nothing open
    generator.BeginRead(bytes.data(), 3);
    EXPECT_FALSE(generator.Write(out, 1));
    EXPECT_FALSE(generator.WriteText(L"x"));
    // Asking for four bytes when three remain fails as a whole instead of delivering the three.
    EXPECT_FALSE(generator.Read(out, 4));
    EXPECT_TRUE(generator.Read(out, 3)); // the refused read took nothing
    EXPECT_EQ(out[2], 3);
    generator.BeginWrite();
    EXPECT_FALSE(generator.Read(out, 1));
    CString text;
    EXPECT_FALSE(generator.ReadText(text));
    // Even a request for zero characters is refused while the generator is in write mode.
    EXPECT_FALSE(generator.ReadUtf16(text, 0));
}

TEST_F(DataBlockTest, TruncatedAndOversizedTextsAreRefusedWithinTheBuffer) {
    const Bytes block = SampleBlock(7, L"Channel 1"); // text count at 17, 20 bytes of text
    ASSERT_EQ(block.size(), 41u);

    // Cut anywhere inside the text: the count promises more than there is.
    for (size_t size : {40u, 22u, 21u, 20u}) {
        // Of the 20 text bytes, size 40 leaves 19, size 22 leaves one and size 21 none. Size 20
        // cuts into the count itself, leaving three of its four bytes.
        const auto truncated = Exact(block, size);
        CIODataBlockGenerator generator;
        generator.BeginRead(truncated.get(), DWORD(size));
        BYTE skipped[17];
        ASSERT_TRUE(generator.Read(skipped, 17));
        CString text = L"kept";
        EXPECT_FALSE(generator.ReadText(text)) << size;
        EXPECT_EQ(text, L"kept");
        // A refused text rewinds to its count, so the caller can still read those bytes in another
        // way. With size 40, 23 bytes remain.
        EXPECT_EQ(generator.GetRemaining(), DWORD(size - 17)) << "the count is not consumed";
    }

    // Counts that no writer makes: odd, larger than the reader's limit, larger than the block.
    for (DWORD count : {DWORD(19), DWORD(0xFFFFFFFE), DWORD(22)}) {
        // The block holds 20 text bytes after the count. 19 cannot be whole UTF-16 units, and 22
        // is even but reaches one unit past the end.
        Bytes changed = block;
        for (int i = 0; i < 4; ++i)
            changed[17 + i] = BYTE(count >> (8 * i));
        const auto exact = Exact(changed, changed.size());
        CIODataBlockGenerator generator;
        generator.BeginRead(exact.get(), DWORD(changed.size()));
        BYTE skipped[17];
        generator.Read(skipped, 17);
        CString text;
        EXPECT_FALSE(generator.ReadText(text)) << count;
    }
    const auto exact = Exact(block, block.size());
    CIODataBlockGenerator generator;
    generator.BeginRead(exact.get(), DWORD(block.size()));
    BYTE skipped[17];
    generator.Read(skipped, 17);
    CString text;
    // The second argument limits the text in bytes, closing zero included: 20 does not fit in 18.
    // Because the refusal consumes nothing, the next call starts at the same count and succeeds.
    EXPECT_FALSE(generator.ReadText(text, 18));
    EXPECT_TRUE(generator.ReadText(text, 20));
    EXPECT_EQ(text, L"Channel 1");

    // A text without its zero ends with its bytes.
    const Bytes unterminated = {4, 0, 0, 0, 'a', 0, 'b', 0};
    generator.BeginRead(unterminated.data(), DWORD(unterminated.size()));
    EXPECT_TRUE(generator.ReadText(text));
    EXPECT_EQ(text, L"ab");
}

TEST_F(DataBlockTest, BlockSetsAreWrittenAndReadBackEqual) {
    CIODataAkkumulator accumulator;
    const Bytes images[2][2] = {{SampleBlock(1, L"first"), SampleBlock(2, L"second")},
                                {SampleBlock(3, L"third"), SampleBlock(4, L"")}};
    for (const auto& image : images) {
        accumulator.AddBlockSet();
        EXPECT_TRUE(accumulator.AddBlock(10, 2000, DWORD(image[0].size()), image[0].data()));
        EXPECT_TRUE(accumulator.AddBlock(90, 2000, DWORD(image[1].size()), image[1].data()));
        // A null pointer is accepted here because the size is zero. Its version of 1000 differs
        // from the first block's 2000, so the look-up below shows which of the two is found.
        EXPECT_TRUE(accumulator.AddBlock(10, 1000, 0, nullptr)); // a later block of the same tag
    }
    EXPECT_EQ(accumulator.GetSetCount(), 2);
    // Adding a set also makes it current, so after two additions the index is 1.
    EXPECT_EQ(accumulator.GetCurrentIndex(), 1);

    accumulator.FirstBlockSet();
    for (const auto& image : images) {
        const CDataBlockArray& set = accumulator.GetCurrentSet();
        ASSERT_EQ(set.size(), 3u);
        DWORD version = 0;
        DWORD size = 0;
        const BYTE* bytes = nullptr;
        // Two blocks carry tag 10; the look-up returns the earlier one, with version 2000 and the
        // bytes of image[0].
        ASSERT_TRUE(accumulator.GetBlock(10, version, size, bytes));
        EXPECT_EQ(version, 2000u);
        EXPECT_EQ(Bytes(bytes, bytes + size), image[0]);
        ASSERT_TRUE(accumulator.GetBlock(90, version, size, bytes));
        EXPECT_EQ(Bytes(bytes, bytes + size), image[1]);

        CIODataBlockGenerator reader;
        reader.BeginRead(bytes, size);
        DWORD written = 0, count = 0;
        double real = 0;
        BYTE flag = 0;
        CString name;
        EXPECT_TRUE(reader.ReadValue(written) && reader.ReadValue(count) && reader.ReadValue(real) &&
                    reader.ReadValue(flag) && reader.ReadText(name));
        EXPECT_EQ(reader.GetRemaining(), 0u);
        // Writing the parsed count and name again must give the same bytes, which checks both
        // fields in one comparison.
        EXPECT_EQ(SampleBlock(count, name), image[1]);

        EXPECT_FALSE(accumulator.GetBlock(50, version, size, bytes));
        EXPECT_EQ(Bytes(bytes, bytes + size), image[1]) << "outputs unchanged";
        // After the second turn this steps past the last set, so FirstBlockSet has to be called
        // before the current set is used again.
        accumulator.NextBlockSet();
    }

    // Copies of a set share the bytes and compare equal.
    accumulator.FirstBlockSet();
    // Taken before FreeBlocks: the copy shares ownership of the bytes, so they can still be
    // compared with images[0][0] after the accumulator has dropped its sets.
    const CDataBlockArray copy = accumulator.GetCurrentSet();
    EXPECT_EQ(copy, accumulator.GetCurrentSet());
    EXPECT_EQ(copy[0].bytes, accumulator.GetCurrentSet()[0].bytes);
    EXPECT_TRUE(accumulator.FreeBlocks());
    EXPECT_EQ(accumulator.GetCurrentIndex(), -1);
    EXPECT_EQ(accumulator.GetSetCount(), 0);
    EXPECT_EQ(Bytes(copy[0].bytes.get(), copy[0].bytes.get() + copy[0].size), images[0][0]);
}

TEST_F(DataBlockTest, StoredBlocksAreCopies) {
    CIODataAkkumulator accumulator;
    accumulator.AddBlockSet();
    Bytes bytes = {1, 2, 3};
    accumulator.AddBlock(20, 3002, 3, bytes.data());
    // The source is overwritten and then released, so a stored pointer to it, in place of a copy,
    // would show up in the comparison below.
    bytes.assign(3, 9);
    bytes.clear();
    bytes.shrink_to_fit();
    DWORD version = 0, size = 0;
    const BYTE* stored = nullptr;
    ASSERT_TRUE(accumulator.GetBlock(20, version, size, stored));
    EXPECT_EQ(Bytes(stored, stored + size), (Bytes{1, 2, 3}));
    // A size of 4 without data is refused, and the set keeps its single block.
    EXPECT_FALSE(accumulator.AddBlock(21, 1, 4, nullptr));
    EXPECT_EQ(accumulator.GetCurrentSet().size(), 1u);
}

// A set inserted before another takes its place, and blocks of a tag move from one set to another in
// their order, the other blocks staying where they were.
TEST_F(DataBlockTest, AnInsertedSetTakesItsPlaceAndBlocksOfATagMoveIntoIt) {
    CIODataAkkumulator accumulator;
    const BYTE one = 1, two = 2, three = 3;
    accumulator.AddBlockSet();
    accumulator.AddBlock(10, 1, 1, &one);
    accumulator.AddBlock(20, 1, 1, &two);
    accumulator.AddBlock(10, 1, 1, &three);
    accumulator.AddBlockSet();

    // The new set becomes index 0 and current; the filled set moves to index 1 and the empty one
    // to index 2.
    accumulator.InsertBlockSet(0);
    EXPECT_EQ(accumulator.GetCurrentIndex(), 0);
    EXPECT_TRUE(accumulator.GetCurrentSet().empty());
    // Takes the blocks of tag 10 out of set 1 and puts them into the current set, 0. Values 1 and
    // 3 arrive in that order, and tag 20 stays behind.
    accumulator.MoveBlocks(1, 10);
    accumulator.MoveBlocks(7, 20); // no such set
    ASSERT_EQ(accumulator.GetCurrentSet().size(), 2u);
    EXPECT_EQ(accumulator.GetCurrentSet()[0].bytes[0], one);
    EXPECT_EQ(accumulator.GetCurrentSet()[1].bytes[0], three);
    accumulator.NextBlockSet();
    ASSERT_EQ(accumulator.GetCurrentSet().size(), 1u);
    EXPECT_EQ(accumulator.GetCurrentSet()[0].tag, 20u);

    // Three sets exist, so position 9 is cut to the end and the new set gets index 3.
    accumulator.InsertBlockSet(9);
    EXPECT_EQ(accumulator.GetCurrentIndex(), 3) << "past the last set: appended";
    EXPECT_EQ(accumulator.GetSetCount(), 4);
}

TEST_F(DataBlockTest, WorkWithoutACurrentSetIsRefused) {
    CIODataAkkumulator accumulator;
    DWORD version = 0, size = 0;
    const BYTE* bytes = nullptr;
    const BYTE one = 1;
    EXPECT_THROW(accumulator.GetCurrentSet(), std::out_of_range);
    EXPECT_THROW(accumulator.AddBlock(10, 2000, 1, &one), std::out_of_range);
    EXPECT_THROW(accumulator.GetBlock(10, version, size, bytes), std::out_of_range);

    accumulator.AddBlockSet();
    accumulator.AddBlock(10, 2000, 1, &one);
    // Stepping past the end is allowed and leaves no current set. The following AddBlock throws
    // instead of adding to the last set, whose size is still 1 afterwards.
    accumulator.NextBlockSet(); // past the last set
    EXPECT_THROW(accumulator.AddBlock(10, 2000, 1, &one), std::out_of_range);
    accumulator.FirstBlockSet();
    EXPECT_EQ(accumulator.GetCurrentSet().size(), 1u);
}

} // namespace
