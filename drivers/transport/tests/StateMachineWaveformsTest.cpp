/*
 * Checks the tables that the waveform builders compute for frames, lines, the pixel clock and the
 * sequencer, without any board or simulation. A builder fills a buffer the test supplies, and the
 * test then picks out the entries where a ramp, gate or flag changes. Values lie in the low 12
 * bits of a word and flags above them, so the checks mask one or the other.
 */
#include "drivers/transport/StateMachineWaveforms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace statemachine;

constexpr WORD kBit12 = 1 << 12;
constexpr WORD kBit13 = 1 << 13;
constexpr WORD kBit15 = 1 << 15;

// Four words make an entry: word 0 holds gate A, word 1 gate B and word 2 the Y value with its
// flags. Word 3 repeats word 2.
struct FrameTable {
    std::vector<WORD> words;
    size_t entries() const { return words.size() / 4; }
    LONG Y(size_t entry) const { return words[4 * entry + 2] & 0xFFF; }
    WORD Flags(size_t entry) const { return WORD(words[4 * entry + 2] & 0xF000); }
};

FrameTable Frame(LONG n, LONG m, EFrameGates gates = EFrameGates::kFirstGeneration) {
    std::vector<WORD> frame(65536), gateA(8192), gateB(8192);
    // The builder returns the number of words it used, and the buffer is cut to that, so entries()
    // counts only real entries.
    frame.resize(BuildFrameWaveform(frame, gateA, gateB, n, m, gates));
    return {frame};
}

// The entry of the lowest Y value and that value.
std::pair<size_t, LONG> Lowest(const FrameTable& table) {
    size_t at = 0;
    for (size_t entry = 1; entry < table.entries(); ++entry)
        if (table.Y(entry) < table.Y(at))
            at = entry;
    return {at, table.Y(at)};
}

TEST(StateMachineWaveformsTest, FramesOfUpTo64LinesUseTheShortFlyback) {
    const FrameTable table = Frame(64, kFlybackEntries);
    // That is 111 entries more than there are lines, against 131 more for the 512-line frame
    // below.
    EXPECT_EQ(table.entries(), 175u);
    EXPECT_EQ(table.Y(0), 4064);
    EXPECT_EQ(Lowest(table), std::make_pair(size_t(73), LONG(6)));
}

TEST(StateMachineWaveformsTest, AFrameOf512LinesRampsBetweenItsFlybackAndRunOut) {
    const FrameTable table = Frame(512, 110);
    // 2572 words are 643 entries: 110 of flyback, 512 lines at entries 110 to 621, and 21 of
    // run-out.
    ASSERT_EQ(table.words.size(), 2572u);
    EXPECT_EQ(table.Y(0), 3644);
    EXPECT_EQ(Lowest(table), std::make_pair(size_t(92), LONG(433)));
    EXPECT_EQ(table.Y(109), 506);
    for (LONG line = 0; line < 512; ++line)
        ASSERT_EQ(table.Y(size_t(110 + line)), 512 + 6 * line) << line;
    // The last entry returns to the value of the first, which is also ParkValue(512), so repeated
    // frames join without a jump.
    EXPECT_EQ(table.Y(642), 3644);

    for (size_t entry = 0; entry < table.entries(); ++entry) {
        const WORD flags = table.Flags(entry);
        // Bit 12 runs from one entry before the first line to two after the last. Bit 15 drops for
        // entries 623 to 641 and returns in the last entry, the only one without bit 13.
        EXPECT_EQ((flags & kBit12) != 0, entry >= 109 && entry <= 623) << entry;
        EXPECT_EQ((flags & kBit15) != 0, entry < 623 || entry == 642) << entry;
        EXPECT_EQ((flags & kBit13) != 0, entry != 642) << entry;
    }
    // The gate words of an entry: A opens two entries before the ramp, B twelve.
    EXPECT_EQ(table.words[4 * 107] & 0xFFF, 2048);
    EXPECT_EQ(table.words[4 * 108] & 0xFFF, 4095);
    EXPECT_EQ(table.words[4 * 97 + 1] & 0xFFF, 2048);
    EXPECT_EQ(table.words[4 * 98 + 1] & 0xFFF, 4095);
    EXPECT_EQ(table.words[4 * 624] & 0xFFF, 2048);
    EXPECT_EQ(table.words[4 * 5 + 3], table.words[4 * 5 + 2]);
}

TEST(StateMachineWaveformsTest, TheSecondGenerationKeepsGateAAndTheLineFlagsOpenLonger) {
    const FrameTable first = Frame(512, 110);
    const FrameTable table = Frame(512, 110, EFrameGates::kSecondGeneration);
    ASSERT_EQ(table.words.size(), first.words.size());
    for (size_t entry = 0; entry < table.entries(); ++entry) {
        ASSERT_EQ(table.Y(entry), first.Y(entry)) << entry;
        ASSERT_EQ(table.words[4 * entry + 1] & 0xFFF, first.words[4 * entry + 1] & 0xFFF) << entry;
        const WORD flags = table.Flags(entry);
        // Bit 12 lasts two entries longer than in the first generation, with a single gap at entry
        // 112. Gate A likewise stays open through 625 instead of closing at 624.
        EXPECT_EQ((flags & kBit12) != 0, entry >= 109 && entry <= 625 && entry != 112) << entry;
        EXPECT_EQ((flags & kBit15) != 0, entry < 623 || entry == 642) << entry;
        EXPECT_EQ((flags & kBit13) != 0, entry != 642) << entry;
        EXPECT_EQ(table.words[4 * entry] & 0xFFF, entry >= 108 && entry <= 625 ? 4095 : 2048) << entry;
    }
}

TEST(StateMachineWaveformsTest, TheSecondFrameTableKeepsTheLow16BitsOfValuesOutsideTheDacRange) {
    std::vector<WORD> out(65536);
    ASSERT_EQ(BuildFrameWaveformB(out, 512, 110), 4u * (732 + 110 + 1));
    // Entry 109 holds 4238, entry 110 holds -196, both with bit 12 cleared and bits 13 and 15 set.
    const auto expected = [](LONG value) { return WORD((WORD(value) & ~kBit12) | kBit13 | kBit15); };
    // 365 * 6 + 2048 = 4238, or 0x108E. It is not clamped to 4095: clearing bit 12 and setting the
    // flags gives 0xA08E.
    EXPECT_EQ(out[4 * 109], expected((109 + 256) * 6 + 2048));
    // From entry 110 on, 732 is subtracted: -366 * 6 + 2048 = -148, whose low 16 bits are 0xFF6C.
    // Clearing bit 12 leaves 0xEF6C, with bits 13 and 15 already set.
    EXPECT_EQ(out[4 * 110], expected((110 + 256 - 732) * 6 + 2048));
    EXPECT_EQ(out[4 * 110 + 3], out[4 * 110]);
    EXPECT_EQ(out[4 * 219] & kBit12, kBit12);
    EXPECT_EQ(out[4 * 732] & (kBit12 | kBit15), kBit12);
    EXPECT_EQ(out[4 * 842] & (kBit13 | kBit15), kBit15);
}

TEST(StateMachineWaveformsTest, WithoutBlankingPositionsEveryControlWordBlanks) {
    const LONG n = LineSamples(400);
    ASSERT_EQ(n, 10485);
    std::vector<WORD> out(65536);
    BuildLineTable(out, n, kLineTriggers, false, {0, 0, 0, 0});
    // Every fourth word is a control word. Sample 10484 would be one too, but it is the line's
    // last and lacks bit 13, so the loop stops short of it.
    for (LONG i = 0; i < n - 1; i += 4)
        ASSERT_EQ(out[i] & ~kBit12, 0x2FFF) << i;
    EXPECT_EQ(out[0], 0x3FFF);
    // Bit 12 is still set in control word 31 and gone in word 32.
    EXPECT_EQ(out[4 * 31], 0x3FFF);
    EXPECT_EQ(out[4 * 32], 0x2FFF);
    EXPECT_EQ(out[n - 1], 0x0FFF);
    // The sine's samples follow their control word.
    EXPECT_EQ(out[1], 0x2000 | 2047);
    EXPECT_EQ(out[3], out[1]);
}

TEST(StateMachineWaveformsTest, BlankingPositionsOpenTheLineBetweenTheirPerMilleMarks) {
    constexpr LONG n = 4000;
    struct Case {
        bool bidirectional;
        std::array<LONG, 4> positions;
        // Control words blanked at these samples, open at the others of the probes.
        std::vector<LONG> blanked;
    } cases[] = {
        {false, {100, 250, 750, 900}, {1000, 2996}},
        {true, {100, 250, 750, 900}, {0, 396, 1000, 2996, 3600, 3996}},
        {true, {0, 250, 750, 0}, {1000, 2996}},
    };
    // The probes straddle each mark, taking the last control word before it and the first one at
    // it.
    const LONG probes[] = {0, 396, 400, 996, 1000, 2996, 3000, 3596, 3600, 3996};
    for (const Case& c : cases) {
        std::vector<WORD> out(n + 4);
        BuildLineTable(out, n, 0, c.bidirectional, c.positions);
        for (LONG i : probes) {
            const bool blanked = std::find(c.blanked.begin(), c.blanked.end(), i) != c.blanked.end();
            EXPECT_EQ(out[size_t(i)] & 0x0FFF, blanked ? 0xFFF : 0x900) << c.bidirectional << " " << i;
        }
    }
}

TEST(StateMachineWaveformsTest, BidirectionalLinesTriggerAgainHalfWay) {
    std::vector<WORD> out(1100);
    BuildLineTable(out, 1000, 2, true, {0, 0, 0, 0});
    // The half-way point of 1000 samples is 500. The two requested triggers sit in the last words
    // of the groups starting at 500 and 504, and the next group has none.
    EXPECT_EQ(out[503] & kBit12, kBit12);
    EXPECT_EQ(out[507] & kBit12, kBit12);
    EXPECT_EQ(out[511] & kBit12, 0);
}

TEST(StateMachineWaveformsTest, PixelClockAndParkValues) {
    EXPECT_EQ(PixelClockDividers(512, 1), std::make_pair(WORD(8847), WORD(3205)));
    EXPECT_EQ(PixelClockDividers(2048, 0), std::make_pair(WORD(8974), WORD(3719)));
    // A short line at the slow code is stretched to the clock's range first.
    EXPECT_EQ(PixelClockDividers(64, 2), PixelClockDividers(128, 2));
    EXPECT_EQ(ParkValue(512), 3644);
    EXPECT_EQ(ParkValue(2048), 3599);
    // The codes fall as speed rises: 2 below 400, 1 from 400 and 0 at 800.
    EXPECT_EQ(SpeedRangeCode(399), 2);
    EXPECT_EQ(SpeedRangeCode(400), 1);
    EXPECT_EQ(SpeedRangeCode(800), 0);
}

TEST(StateMachineWaveformsTest, TheSequencerProgramEndsWithItsStopWord) {
    std::vector<WORD> out(64);
    BuildSequencerProgram(out, kSequencerCount);
    // Sixteen output words precede the stop word. Their high bytes match those that the indexed
    // outputs carry, for instance 0x30 at index 7 and 0x20 at index 10.
    const std::vector<WORD> expected = {0x2000, 0x3000, 0x2000, 0x3000, 0x2000, 0x3000,
                                        0x2000, 0x3000, 0x2000, 0x2000, 0x2000, 0x2000,
                                        0x2000, 0x2000, 0x2000, 0x2000, 0x4000};
    EXPECT_EQ(std::vector<WORD>(out.begin(), out.begin() + 17), expected);
}

} // namespace
