/*
 * Checks the table that tells, for each tick of a line, which channels are blanked. Init gives the
 * table its size and clears it, SetBlankRange sets or clears channel bits over a range of pixels
 * in one line, and the tests read the entries back through Table. Calculators that are alive
 * together work on one and the same table, so an Init through one of them also changes what the
 * others see.
 */
#include "drivers/transport/Hadrel2XBlanking.h"

#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class Hadrel2XBlankingTest : public platform::testing::HermeticTest {};

// These bits are set in each entry of a clean table, so the expected values below are built on top
// of them.
constexpr DWORD kModulator = 0x300000;

// The entries of one line, as the controller reads them.
std::vector<DWORD> Line(const SHadrel2XBlankTable& table, LONG line) {
    std::vector<DWORD> entries;
    for (LONG tick = 0; tick < table.entriesPerLine; ++tick)
        entries.push_back(table.GetEntry(size_t(line * table.entriesPerLine + tick)));
    return entries;
}

TEST_F(Hadrel2XBlankingTest, InitBuildsACleanTableOfTheFormatsSize) {
    CHadrel2XBlanking sinusoidal;
    // Before Init there is no table to write to, and the range is refused.
    EXPECT_FALSE(sinusoidal.SetBlankRange(1, 0, 0, 10, true));
    // The cases sit on both sides of each limit. A height of 1024 is kept line for line, while
    // 1025 is shifted by 2 to 256 lines; 4096 gives 1024 lines, and 4097 is shifted by 3 to 512.
    // From a = 800 on, a line has 265 entries instead of 530.
    const struct {
        LONG a, height, lineShift, entriesPerLine;
    } cases[] = {{799, 1024, 0, 530}, {800, 1025, 2, 265}, {400, 4096, 2, 530}, {4000, 4097, 3, 265}};
    for (const auto& c : cases) {
        ASSERT_TRUE(sinusoidal.Init(c.a, 512, c.height, 3600));
        const SHadrel2XBlankTable& table = sinusoidal.Table();
        EXPECT_EQ(table.lineShift, c.lineShift) << c.height;
        EXPECT_EQ(table.lines, c.height >> c.lineShift);
        EXPECT_EQ(table.entriesPerLine, c.entriesPerLine) << c.a;
        EXPECT_EQ(table.halfShift, c.a < 800 ? 1 : 2);
        EXPECT_FALSE(table.enabled);
        EXPECT_TRUE(table.changed);
    }
    sinusoidal.Init(799, 512, 16, 3600);
    const SHadrel2XBlankTable& table = sinusoidal.Table();
    ASSERT_EQ(table.entries.size(), size_t(16 * 530 * 4));
    // Each clean entry is 0x00300000. Its low half is stored first, so the 0x30 ends up in the
    // fourth byte.
    for (size_t i = 0; i < table.entries.size(); i += 4)
        ASSERT_EQ((std::vector<BYTE>(table.entries.begin() + std::ptrdiff_t(i),
                                     table.entries.begin() + std::ptrdiff_t(i) + 4)),
                  (std::vector<BYTE>{0, 0, 0, 0x30}));
}

TEST_F(Hadrel2XBlankingTest, AnEntryIsTwoHalvesEachMostSignificantByteFirst) {
    SHadrel2XBlankTable table;
    table.entries.assign(4, 0);
    // The low half 0x5678 comes before the high half 0x1234.
    table.SetEntry(0, 0x12345678);
    EXPECT_EQ(table.entries, (std::vector<BYTE>{0x56, 0x78, 0x12, 0x34}));
    EXPECT_EQ(table.GetEntry(0), 0x12345678u);
}

TEST_F(Hadrel2XBlankingTest, LinearRangesCoverTheirTicksWithTheGroupFlag) {
    CHadrel2XBlankingNew linear;
    // 200 ticks for 100 pixels, so a pixel is two ticks wide.
    linear.Init(0, 100, 8, 200);
    const SHadrel2XBlankTable& table = linear.Table();
    ASSERT_EQ(table.entriesPerLine, 200);
    // Pixels 10 to 20 of 100 are ticks 20 to 40; the range comes in either order.
    ASSERT_TRUE(linear.SetBlankRange(1 << 2, 3, 20, 10, true));
    std::vector<DWORD> expected(200, kModulator);
    // The end is not included: tick 40, where pixel 20 starts, stays clear. Beside the channel's
    // own bit, 0x4, the entry gets the flag 0x2000000 of the visible group.
    for (LONG tick = 20; tick < 40; ++tick)
        expected[size_t(tick)] = kModulator | 0x4 | 0x2000000;
    EXPECT_EQ(Line(table, 3), expected);
    EXPECT_EQ(Line(table, 2), std::vector<DWORD>(200, kModulator));

    // A second visible channel and a UV channel; clearing the first keeps the visible flag set.
    linear.SetBlankRange(1 << 3, 3, 10, 15, true);
    linear.SetBlankRange(1 << 8, 3, 10, 12, true);
    linear.SetBlankRange(1 << 2, 3, 10, 20, false);
    linear.SetBlankRange(1 << 8, 3, 10, 12, false);
    // Ticks 20 to 29 still have channel 3, so the visible flag stays. From tick 30 on channel 2
    // was the only one, and clearing it takes the flag away too.
    for (LONG tick = 20; tick < 30; ++tick)
        EXPECT_EQ(table.GetEntry(size_t(3 * 200 + tick)), kModulator | 0x8 | 0x2000000) << tick;
    for (LONG tick = 30; tick < 40; ++tick)
        EXPECT_EQ(table.GetEntry(size_t(3 * 200 + tick)), kModulator) << tick;
    // Clearing never removes the modulator's channels.
    linear.SetBlankRange(kModulator, 3, 0, 99, false);
    // The modulator's bits survive the clearing, but the entry now has the flag 0x8000000 as well.
    EXPECT_EQ(table.GetEntry(size_t(3 * 200 + 50)), kModulator | 0x8000000);
}

TEST_F(Hadrel2XBlankingTest, RangesAreCutToTheLineAndTheImage) {
    CHadrel2XBlankingNew linear;
    linear.Init(0, 100, 8, 200);
    const SHadrel2XBlankTable& table = linear.Table();
    // Beyond the image: cut at width - 1 (tick 198); a line beyond the table is its last line.
    linear.SetBlankRange(1, 20, 90, 500, true);
    EXPECT_EQ(table.GetEntry(size_t(7 * 200 + 197)), kModulator | 0x1 | 0x2000000);
    EXPECT_EQ(table.GetEntry(size_t(7 * 200 + 198)), kModulator);
    // A negative start begins at the line's first tick; nothing before the table is written.
    linear.SetBlankRange(1, 0, -50, 5, true);
    EXPECT_EQ(table.GetEntry(0), kModulator | 0x1 | 0x2000000);
    EXPECT_EQ(table.GetEntry(10), kModulator);
    linear.SetBlankRange(1, -4, 0, 50, true);
    EXPECT_EQ(table.GetEntry(20), kModulator);
    // Narrower than a tick: nothing.
    CHadrel2XBlankingNew coarse;
    // Ten pixels share a tick here, so 41 and 44 both fall on tick 4 and the range is empty.
    coarse.Init(0, 100, 8, 10);
    // A copy is needed, since Table gives access to the live entries that the next call could
    // change.
    const std::vector<BYTE> before = coarse.Table().entries;
    coarse.SetBlankRange(1, 0, 41, 44, true);
    EXPECT_EQ(coarse.Table().entries, before);

    // The sinusoid's last pixels reach beyond the line's ticks: they end at the line's end.
    CHadrel2XBlanking sinusoidal;
    sinusoidal.Init(799, 4096, 2, 36000);
    const SHadrel2XBlankTable& wide = sinusoidal.Table();
    sinusoidal.SetBlankRange(1, 0, 4000, 4096, true);
    EXPECT_EQ(wide.GetEntry(size_t(wide.entriesPerLine - 1)), kModulator | 0x1 | 0x2000000);
    EXPECT_EQ(wide.GetEntry(size_t(wide.entriesPerLine)), kModulator);
}

TEST_F(Hadrel2XBlankingTest, EveryCalculatorSharesTheOneTableWhileAnyLives) {
    auto first = std::make_unique<CHadrel2XBlanking>();
    auto second = std::make_unique<CHadrel2XBlankingNew>();
    first->Init(799, 512, 4, 3600);
    EXPECT_EQ(&first->Table(), &second->Table());
    // Only the first calculator was initialised, yet the second one sees its format.
    EXPECT_EQ(second->Table().entriesPerLine, 530);
    first.reset();
    // The table outlives the calculator that sized it, as long as another one is alive.
    EXPECT_TRUE(second->SetBlankRange(1, 0, 0, 100, true));
    EXPECT_EQ(second->Table().entries.size(), size_t(4 * 530 * 4));
}

} // namespace
