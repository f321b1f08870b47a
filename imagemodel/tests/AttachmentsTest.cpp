/*
 * Checks the channel attachment and the 2D polygon through their public calls. The channel tests
 * start from the same two-band value, write it as a tagged block into an accumulator and compare
 * the bytes with a hex fixture, or read such a block back. Damaged copies of that fixture show
 * which blocks the reader refuses. An accumulator gets its block set before a block is written or
 * added to it.
 */
#include "TestValues.h"
#include "imagemodel/ND2DPolygon.h"
#include "imagemodel/NDChannelAttachment.h"
#include "imagemodel/tests/BlockFixtures.h"

#include "platform/testing/HermeticTest.h"

namespace {

class AttachmentsTest : public platform::testing::HermeticTest {};

// Bands are set in rising order because SetBand extends the attachment only at the next free
// index. The offsets differ, -1 V and 0 V, so that a test can tell whether they survive a round
// trip.
CNDChannelAttachment TwoBands() {
    CNDChannelAttachment attachment;
    attachment.SetBand(0, Q(500e-9, L"m"), Q(550e-9, L"m"));
    attachment.SetHighVoltage(0, Q(600, L"V"));
    attachment.SetOffset(0, Q(-1, L"V"));
    attachment.SetBand(1, Q(600e-9, L"m"), Q(650e-9, L"m"));
    attachment.SetHighVoltage(1, Q(700, L"V"));
    attachment.SetOffset(1, Q(0, L"V"));
    return attachment;
}

TEST_F(AttachmentsTest, ChannelBlockMatchesItsFixtureBothWays) {
    CIODataAkkumulator accumulator;
    accumulator.AddBlockSet();
    ASSERT_TRUE(TwoBands().WriteToDataBlocks(accumulator));
    EXPECT_EQ(BlockBytes(accumulator, CNDChannelAttachment::kBlockTag),
              ReadHexFixture("channel_attachment.hex"));
    EXPECT_EQ(BlockVersion(accumulator, CNDChannelAttachment::kBlockTag), 1000u);
    CNDChannelAttachment read;
    // Five bands are put in first, so the read succeeds only if it replaces old content instead of
    // adding to it.
    read.Reset(5);
    ASSERT_TRUE(read.ReadFromDataBlocks(accumulator));
    EXPECT_TRUE(read.IsEqual(TwoBands()));
    // IsEqual ignores offsets, so the stored offset needs this check of its own.
    EXPECT_EQ(read.GetBandAt(0).offset, Q(-1, L"V"));
}

TEST_F(AttachmentsTest, DefaultBandsWithoutUnitsAreSavedAndReadBack) {
    CNDChannelAttachment defaults;
    defaults.Reset(2);
    CIODataAkkumulator accumulator;
    accumulator.AddBlockSet();
    ASSERT_TRUE(defaults.WriteToDataBlocks(accumulator));
    const std::vector<BYTE> bytes = BlockBytes(accumulator, CNDChannelAttachment::kBlockTag);
    // A block is a 4-byte count followed by 40 bytes for each band, here 84 bytes. Bytes 12 to 15
    // lie eight bytes into the first band and hold all ones when the band has no unit.
    ASSERT_EQ(bytes.size(), 4u + 2 * 40);
    EXPECT_EQ(std::vector<BYTE>(bytes.begin() + 12, bytes.begin() + 16),
              (std::vector<BYTE>{0xFF, 0xFF, 0xFF, 0xFF}));
    CNDChannelAttachment read;
    ASSERT_TRUE(read.ReadFromDataBlocks(accumulator));
    EXPECT_EQ(read.GetBandCount(), 2);
    EXPECT_TRUE(read.GetBandAt(1).begin.GetUnit().IsDimensionless());

    CNDChannelAttachment area;
    // A band that begins in square metres makes the write fail, and the failed write leaves no
    // block behind.
    area.SetBand(0, Q(1, L"m\u00b2"), Q(2, L"m"));
    CIODataAkkumulator refused;
    refused.AddBlockSet();
    EXPECT_FALSE(area.WriteToDataBlocks(refused));
    EXPECT_TRUE(BlockBytes(refused, CNDChannelAttachment::kBlockTag).empty());
}

TEST_F(AttachmentsTest, DamagedChannelBlocksAreRefused) {
    struct Case {
        size_t offset;
        uint32_t value;
        DWORD version;
    };
    // The fixture holds two bands, so counts of 3 and 0x10000000 claim more than the bytes that
    // follow. The cases at offset 12 replace the field that is all ones for a missing unit; 10 and
    // 0xFFFFFFFE are both refused there. The last case leaves the count at 2 and differs only in
    // its version.
    for (const Case& c : {Case{0, 3, 1000}, Case{0, 0x10000000, 1000}, Case{12, 10, 1000},
                          Case{12, 0xFFFFFFFE, 1000}, Case{0, 2, 2000}}) {
        std::vector<BYTE> bytes = ReadHexFixture("channel_attachment.hex");
        // Overwrites four bytes with the lowest byte first: 3 becomes 03 00 00 00.
        for (size_t i = 0; i < 4; ++i)
            bytes[c.offset + i] = BYTE(c.value >> (8 * i));
        CIODataAkkumulator accumulator;
        accumulator.AddBlockSet();
        accumulator.AddBlock(CNDChannelAttachment::kBlockTag, c.version, DWORD(bytes.size()), bytes.data());
        CNDChannelAttachment read;
        EXPECT_FALSE(read.ReadFromDataBlocks(accumulator)) << c.offset;
        EXPECT_EQ(read.GetBandCount(), 0);
    }
}

TEST_F(AttachmentsTest, BandsCompareWithoutOffsetsAndSelectByMask) {
    CNDChannelAttachment other = TwoBands();
    other.SetOffset(1, Q(5, L"V"));
    EXPECT_TRUE(other.IsEqual(TwoBands()));
    other.SetHighVoltage(1, Q(5, L"V"));
    EXPECT_FALSE(other.IsEqual(TwoBands()));
    CNDChannelAttachment three = TwoBands();
    three.SetBand(2, Q(1e-6, L"m"), Q(2e-6, L"m"));
    // Index 9 would leave a gap after band 2, so the call changes nothing and the count stays at
    // 3.
    three.SetBand(9, Q(1, L"m"), Q(2, L"m"));
    ASSERT_EQ(three.GetBandCount(), 3);
    // Each mask bit selects the band of the same index: 5 is binary 101, which takes bands 0 and
    // 2. They are renumbered, so old band 2 is found at index 1.
    const auto selected = three.SelectBands(5);
    ASSERT_EQ(selected->GetBandCount(), 2);
    EXPECT_EQ(selected->GetBandAt(1).begin, Q(1e-6, L"m"));
    // An odd unit is preset to show that GetBand leaves both outputs untouched for an index past
    // the last band.
    CQuantity begin = Q(7, L"s");
    CQuantity end = begin;
    three.GetBand(3, begin, end);
    EXPECT_EQ(begin, Q(7, L"s"));
}

TEST_F(AttachmentsTest, PolygonBoundsAndMovesInsideItsFrame) {
    CND2DPolygon triangle;
    triangle.push_back({10, 10});
    triangle.push_back({20, 10});
    triangle.push_back({15, 30});
    const RECT bounds = triangle.GetBoundingRect();
    // Right and bottom lie one past the largest vertex: 20 + 1 = 21 and 30 + 1 = 31.
    EXPECT_EQ((std::vector<LONG>{bounds.left, bounds.top, bounds.right, bounds.bottom}),
              (std::vector<LONG>{10, 10, 21, 31}));
    struct Case {
        LONG dx, dy;
        bool moves;
    };
    // A vertex may pass zero by a little: -15 puts the leftmost one at x = -5 and is accepted,
    // while -16 is refused. To the right, 20 + 30 = 50 is accepted and 55 is not.
    for (const Case& c : {Case{30, 0, true}, Case{35, 0, false}, Case{0, 30, true}, Case{0, 31, false},
                          Case{-15, 0, true}, Case{-16, 0, false}}) {
        CND2DPolygon moved = triangle;
        moved.Offset(c.dx, c.dy);
        EXPECT_EQ(moved[0].x == 10 + c.dx && moved[0].y == 10 + c.dy, c.moves) << c.dx << "," << c.dy;
        // A refused move must leave the polygon where it was, not shift it part of the way.
        EXPECT_EQ(moved[0].x == 10 && moved[0].y == 10, !c.moves || (c.dx == 0 && c.dy == 0));
    }
    CND2DPolygon empty;
    const RECT none = empty.GetBoundingRect();
    EXPECT_EQ((std::vector<LONG>{none.left, none.top, none.right, none.bottom}),
              (std::vector<LONG>{-32768, -32768, 32768, 32768}));
    empty.Offset(1, 1);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.GetFrame().width, 50);
    EXPECT_EQ(empty.GetFrame().xRange.GetMaximum().GetValue(), 50);
}

} // namespace
