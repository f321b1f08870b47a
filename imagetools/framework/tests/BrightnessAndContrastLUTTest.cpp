/*
 * Reads back the lookup tables of CreateBrightnessAndContrastLUTCreater and CreateGammaLUT and
 * compares them with values worked out here. The first function takes a depth in bits and the
 * second a number of entries, so 12 and 4096 ask for tables of the same length. Tables of 256
 * entries are read as bytes and longer ones as 16-bit words, and the type given to ReadAll has to
 * match.
 */
#include "imagetools/framework/BrightnessAndContrastLUT.h"
#include "imagetools/processing/core/tests/ToolImages.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

using tool_testing::ReadAll;

using BrightnessAndContrastLUTTest = tool_testing::StoreTest;

std::vector<uint8_t> Table8(double brightness, double contrast, bool linear) {
    const auto table = CreateBrightnessAndContrastLUTCreater(brightness, contrast, linear, 8);
    // EXPECT records a missing table but goes on, and the caller gets an empty vector. Callers
    // that index the result therefore assert its size first.
    EXPECT_NE(table, nullptr);
    return table ? ReadAll<uint8_t>(*table) : std::vector<uint8_t>{};
}

TEST_F(BrightnessAndContrastLUTTest, LinearModelShiftsAndStretches) {
    const std::vector<uint8_t> identity = Table8(0, 0, true);
    ASSERT_EQ(identity.size(), 256u);
    for (uint32_t i = 0; i < 256; ++i)
        EXPECT_EQ(identity[i], i);
    const std::vector<uint8_t> brighter = Table8(0.5, 0, true);
    ASSERT_EQ(brighter.size(), 256u);
    // Half of 255 is 127.5 and the fraction is cut, so entry 127 becomes 127 + 127 = 254. From 128
    // on the result is held at 255.
    for (uint32_t i = 0; i < 256; ++i)
        EXPECT_EQ(brighter[i], i <= 127 ? i + 127 : 255) << i;
    const std::vector<uint8_t> steep = Table8(0, 1, true);
    ASSERT_EQ(steep.size(), 256u);
    EXPECT_EQ(steep[0], 0);
    // Full contrast turns the ramp into a step right after 0.
    for (uint32_t i = 1; i < 256; ++i)
        EXPECT_EQ(steep[i], 255) << i;
    // A brightness out of range counts as 0.
    EXPECT_EQ(Table8(2, 0, true), identity);
}

TEST_F(BrightnessAndContrastLUTTest, NonLinearModelRampsBetweenItsBounds) {
    const std::vector<uint8_t> darker = Table8(-0.5, 0, false);
    ASSERT_EQ(darker.size(), 256u);
    EXPECT_EQ(darker.front(), 0);
    // The upper bound is 127.5; the last segment ends just below it.
    EXPECT_GE(darker.back(), 126);
    // The exact curve is left open: entries must not fall from one to the next and must stay below
    // the bound. The loop starts at 1 because it looks back one entry.
    for (uint32_t i = 1; i < 256; ++i) {
        EXPECT_GE(darker[i], darker[i - 1]) << i;
        EXPECT_LE(darker[i], 127) << i;
    }
}

TEST_F(BrightnessAndContrastLUTTest, EntriesFollowTheDepth) {
    const auto twelve = CreateBrightnessAndContrastLUTCreater(0, 0, true, 12);
    ASSERT_NE(twelve, nullptr);
    EXPECT_EQ(twelve->GetEntryCount(), 4096u);
    EXPECT_EQ(twelve->GetDescription()->GetBytesPerSample(), 2);
    EXPECT_EQ(ReadAll<uint16_t>(*twelve)[4095], 4095);
    // Beyond 16 bits one entry per value is no table.
    EXPECT_EQ(CreateBrightnessAndContrastLUTCreater(0, 0, true, 32), nullptr);
    EXPECT_EQ(CreateBrightnessAndContrastLUTCreater(0, 0, true, 40), nullptr);
}

// The gamma table's entry straight from its formula: trunc(i^e * (1 / M^e) * M), e = 1 / gamma.
uint32_t GammaEntry(double gamma, uint32_t max, uint32_t i) {
    const double e = 1.0 / gamma;
    // For gamma 2 and a maximum of 255, entry 64 is 8 * (1 / 15.97) * 255 = 127.75, cut to 127.
    // The order of the operations matters, since another order can round differently and move an
    // entry by one at the cut.
    return uint32_t(std::pow(double(i), e) * (1.0 / std::pow(double(max), e)) * max);
}

TEST_F(BrightnessAndContrastLUTTest, GammaTablesOfEveryDepthFollowTheFormula) {
    const auto gamma2 = CreateGammaLUT(2.0, 256);
    ASSERT_NE(gamma2, nullptr);
    EXPECT_EQ(ReadAll<uint8_t>(*gamma2)[64], 127);
    const auto gamma1 = CreateGammaLUT(1.0, 4096);
    ASSERT_NE(gamma1, nullptr);
    const std::vector<uint16_t> words = ReadAll<uint16_t>(*gamma1);
    ASSERT_EQ(words.size(), 4096u);
    for (uint32_t i = 0; i < 4096; ++i)
        EXPECT_EQ(words[i], i);
    const auto identity = CreateGammaLUT(1.0, 256);
    ASSERT_NE(identity, nullptr);
    const std::vector<uint8_t> bytes = ReadAll<uint8_t>(*identity);
    for (uint32_t i = 0; i < 256; ++i)
        EXPECT_EQ(bytes[i], i);
    for (const auto& [gamma, entries] : {std::pair{0.5, 256u}, {2.0, 1024u}, {0.5, 65536u}, {2.0, 65536u}}) {
        const auto table = CreateGammaLUT(gamma, entries);
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->GetEntryCount(), entries);
        // Both sides are widened to 32 bits so that one comparison serves byte and word tables.
        // The highest index is also the highest value: 65535 for 65536 entries, which still fits a
        // word.
        std::vector<uint32_t> expected(entries), actual(entries);
        for (uint32_t i = 0; i < entries; ++i)
            expected[i] = GammaEntry(gamma, entries - 1, i);
        if (entries <= 256) {
            const std::vector<uint8_t> bytes = ReadAll<uint8_t>(*table);
            actual.assign(bytes.begin(), bytes.end());
        } else {
            const std::vector<uint16_t> wide = ReadAll<uint16_t>(*table);
            actual.assign(wide.begin(), wide.end());
        }
        EXPECT_EQ(actual, expected) << gamma << " " << entries;
    }
}

} // namespace
