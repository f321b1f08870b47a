/*
 * Runs the local threshold tool on small generated images and compares the per-cell thresholds and
 * the target's samples with values worked out by hand. LocalThreshold carries one run from source
 * and parameters to an SOutcome that holds the cells and the samples. Pattern supplies an image
 * whose threshold is the same in each window, so the expected cell value does not depend on where
 * a window lies. The 16-bit test drives the tool itself, because SOutcome holds 8-bit samples.
 */
#include "imagetools/processing/NDILToolCPLocalThreshold.h"
#include "imagetools/processing/core/tests/ToolImages.h"

#include "imagemodel/NDImageCollection.h"

#include <algorithm>
#include <vector>

namespace {

using tool_testing::ReadAll;

using LocalThresholdToolTest = tool_testing::StoreTest;

SLocalThresholdParameters Parameters(uint32_t window, uint32_t cell) {
    SLocalThresholdParameters parameters;
    parameters.windowSize = {window, window, 1};
    parameters.cellSize = {cell, cell, 1};
    return parameters;
}

// Runs the tool on the image; the target's samples and the cells.
struct SOutcome {
    std::vector<uint8_t> samples;
    SLocalThresholdCells cells;
};

// The collection gets the address of the caller's image, which must therefore outlive the call. A
// failed run is recorded as a test failure but still yields an outcome.
SOutcome LocalThreshold(CNDMultiDimImage& image, const SLocalThresholdParameters& parameters) {
    CNDImageCollection source;
    source.Add(&image);
    CNDILToolCPLocalThreshold tool;
    tool.SetSource(&source);
    tool.SetParameters(parameters);
    EXPECT_TRUE(tool.Run(CNDILToolCP::kTargetCollection));
    // The cells are put into the outcome because the tool is local to this function; the samples
    // start empty.
    SOutcome outcome{{}, tool.GetCells()};
    OwnedImage target = tool.TakeTarget();
    // With no target, or with a count other than one, the samples stay empty. Tests that index
    // them should check the size first.
    CNDImageCollection* targets = target ? target->AsImageCollection() : nullptr;
    if (targets && targets->GetCount() == 1)
        outcome.samples = ReadAll<uint8_t>(*targets->GetAt(0)->AsMultiDimImage());
    return outcome;
}

// Four values in a repeating pattern, so that every window sees the channel's histogram: bins 50, 51,
// 100 and 102 of 128, a global threshold of 51 (bin 51 << 1 = sample 102).
uint8_t Pattern(size_t x, size_t y) {
    static constexpr uint8_t kValues[] = {100, 102, 200, 204};
    // Row 0 reads 100, 102, 200, 204 and row 1 starts two values later with 200, 204, 100, 102.
    // Four neighbours in a row thus hold the four values once.
    return kValues[(x + 2 * y) % 4];
}

TEST_F(LocalThresholdToolTest, EveryCellOfTheGridIsSet) {
    const auto image = StoredImage({{NDKind::X, 512}, {NDKind::Y, 512}, {NDKind::Channel, 1}}, 1, 8);
    WriteSamples<uint8_t>(*image, [](size_t i) { return Pattern(i % 512, i / 512); });
    const SOutcome outcome = LocalThreshold(*image, Parameters(101, 50));
    // 512 / 50 = 10.24 is rounded up to 11, so the partial cell at the far edge counts too; 11 *
    // 11 * 1 gives the 121 thresholds.
    EXPECT_EQ(outcome.cells.counts, (std::array<uint32_t, 3>{11, 11, 1}));
    ASSERT_EQ(outcome.cells.thresholds.size(), 121u);
    // Windows equal to the whole channel keep its threshold: t << s.
    for (uint16_t cell : outcome.cells.thresholds)
        EXPECT_EQ(cell, 102);
    ASSERT_EQ(outcome.samples.size(), 512u * 512u);
    // A sample equal to its threshold is set, one below it is not.
    for (size_t i : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(512 * 300 + 77)})
        EXPECT_EQ(outcome.samples[i], Pattern(i % 512, i / 512) < 102 ? 0 : 255) << i;
}

// The shift follows the bit depth: 128 bins take 7 bits, so 8-bit samples shift by 1 and 16-bit
// samples by 16 - 7 = 9.
TEST_F(LocalThresholdToolTest, SixteenBitSamplesGetTheirShift) {
    const auto image = StoredImage({{NDKind::X, 64}, {NDKind::Y, 64}, {NDKind::Channel, 1}}, 2, 16);
    // The largest value, 204 << 8 = 52224, still fits into 16 bits.
    WriteSamples<uint16_t>(*image, [](size_t i) { return uint16_t(Pattern(i % 64, i / 64)) << 8; });
    CNDImageCollection source;
    source.Add(image.get());
    CNDILToolCPLocalThreshold tool;
    tool.SetSource(&source);
    tool.SetParameters(Parameters(16, 8));
    ASSERT_TRUE(tool.Run(CNDILToolCP::kTargetCollection));
    // Bin 51 of 128 is sample 51 << 9.
    for (uint16_t cell : tool.GetCells().thresholds)
        EXPECT_EQ(cell, 51u << 9);
    OwnedImage target = tool.TakeTarget();
    const std::vector<uint16_t> samples =
        ReadAll<uint16_t>(*target->AsImageCollection()->GetAt(0)->AsMultiDimImage());
    ASSERT_EQ(samples.size(), 64u * 64u);
    EXPECT_EQ(samples[0], 0);     // 100 << 8 is below 102 << 8
    EXPECT_EQ(samples[1], 65535); // 102 << 8 equals 51 << 9
}

TEST_F(LocalThresholdToolTest, LowCellThresholdsAreRaisedToTwo) {
    // Seven bits need no shift: an empty channel's threshold, bin 1, stays 1 and is raised.
    const auto image = StoredImage({{NDKind::X, 32}, {NDKind::Y, 32}, {NDKind::Channel, 1}}, 1, 7);
    // A single sample of 2 among 1024 leaves the histogram practically empty, yet it equals the
    // raised threshold.
    WriteSamples<uint8_t>(*image, [](size_t i) { return i == 5 ? 2 : 0; });
    const SOutcome outcome = LocalThreshold(*image, Parameters(8, 4));
    // all_of is true for an empty range, so without this line the next check would pass with no
    // cells at all.
    ASSERT_FALSE(outcome.cells.thresholds.empty());
    EXPECT_TRUE(std::all_of(outcome.cells.thresholds.begin(), outcome.cells.thresholds.end(),
                            [](uint16_t cell) { return cell == 2; }));
    EXPECT_EQ(outcome.samples[0], 0);
    EXPECT_EQ(outcome.samples[5], 255);
}

TEST_F(LocalThresholdToolTest, WindowsLargerThanTheVolumeStayInside) {
    const auto image = StoredImage({{NDKind::X, 20}, {NDKind::Y, 10}, {NDKind::Channel, 1}}, 1, 8);
    WriteSamples<uint8_t>(*image, [](size_t i) { return Pattern(i % 20, i / 20); });
    const SOutcome outcome = LocalThreshold(*image, Parameters(101, 4));
    // Partial cells count here as well: 20 / 4 = 5, and 10 / 4 = 2.5 becomes 3.
    EXPECT_EQ(outcome.cells.counts, (std::array<uint32_t, 3>{5, 3, 1}));
    for (uint16_t cell : outcome.cells.thresholds)
        EXPECT_EQ(cell, 102);
}

// An image without a channel axis is no failure: LocalThreshold expects Run to answer true, and a
// target of 16 * 16 samples exists although no cell was computed. The sample values are left
// unchecked.
TEST_F(LocalThresholdToolTest, WithoutChannelsTheTargetStaysAsMade) {
    const auto image = StoredImage({{NDKind::X, 16}, {NDKind::Y, 16}}, 1, 8);
    WriteSamples<uint8_t>(*image, [](size_t i) { return Pattern(i % 16, i / 16); });
    const SOutcome outcome = LocalThreshold(*image, Parameters(8, 4));
    EXPECT_TRUE(outcome.cells.thresholds.empty());
    EXPECT_EQ(outcome.samples.size(), 256u);
    EXPECT_NE(dynamic_cast<CNDILToolCPLocalThreshold*>(
                  CNDILToolCP::Create(CNDILToolCPLocalThreshold::kClassName).get()),
              nullptr);
}

} // namespace
