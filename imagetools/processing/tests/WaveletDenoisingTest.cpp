/*
 * Tests wavelet denoising from its parts up to the whole tool: the filter table, the shrink rule
 * for one coefficient, the converter between samples and the padded float buffer, and then
 * complete runs on stored images. Denoise does the wiring for the complete runs. They mostly use
 * option 2, which leaves coefficients as they are, so that the target has to match the input apart
 * from rounding.
 */
#include "imagetools/processing/NDILToolCPWavelet_Denoising.h"
#include "imagetools/processing/NDImageToTypeConverterAlgo.h"
#include "imagetools/processing/WaveletFilters.h"
#include "imagetools/processing/core/tests/ToolImages.h"

#include "imagemodel/NDImageCollection.h"

#include <cmath>
#include <numeric>
#include <vector>

namespace {

using tool_testing::ReadAll;
using Tool = CNDILToolCPWavelet_Denoising;

using WaveletDenoisingTest = tool_testing::StoreTest;

std::unique_ptr<CNDMultiDimImage> Denoise(CNDMultiDimImage& image, int32_t basis, double threshold,
                                          int32_t option) {
    CNDImageCollection source;
    source.Add(&image);
    const std::unique_ptr<Tool> tool = tool_testing::CreateTool<Tool>(Tool::kClassName);
    // A tool that cannot be created ends the helper with null, which the callers assert against.
    if (!tool)
        return nullptr;
    tool->SetSource(&source);
    Tool::SParameters parameters;
    parameters.basis = basis;
    parameters.threshold = threshold;
    parameters.option = option;
    tool->SetParameters(parameters);
    EXPECT_TRUE(tool->Run());
    return tool_testing::TakeOnlyTarget(*tool);
}

TEST(WaveletFilters, RecordsHoldTheirTapsOffsetsAndSums) {
    // The four offsets are listed in the order low analysis, high analysis, low synthesis, high
    // synthesis, and the comparison below has to gather them in that order. The last column tells
    // whether both directions share one array of taps.
    const struct {
        int32_t basis;
        const wchar_t* name;
        int32_t first, second;
        std::array<int32_t, 4> offsets;
        bool sameArray;
    } records[] = {
        {eBattleLemarie, L"Battle-Lemarie", 24, 24, {11, 11, 11, 11}, true},
        {eBurtAdelson, L"Burt-Adelson", 6, 8, {2, 2, 4, 2}, false},
        {eCoiflet2, L"Coiflet2", 6, 6, {3, 1, 3, 1}, true},
        {eCoiflet4, L"Coiflet4", 12, 12, {6, 4, 6, 4}, true},
        {eCoiflet6, L"Coiflet6", 18, 18, {6, 10, 6, 10}, true},
        {eDaubechies4, L"Daubechies4", 4, 4, {1, 1, 1, 1}, true},
        {eDaubechies6, L"Daubechies6", 6, 6, {1, 3, 1, 3}, true},
        {eDaubechies8, L"Daubechies8", 8, 8, {1, 5, 1, 5}, true},
        {eDaubechies10, L"Daubechies10", 10, 10, {1, 7, 1, 7}, true},
        {eDaubechies12, L"Daubechies12", 12, 12, {1, 9, 1, 9}, true},
        {eDaubechies20, L"Daubechies20", 20, 20, {2, 16, 2, 16}, true},
        {eHaar, L"Haar", 2, 2, {0, 0, 0, 0}, true},
        {ePseudocoiflet4_4, L"Pseudocoiflet4_4", 14, 8, {6, 2, 4, 6}, false},
    };
    for (const auto& r : records) {
        // Taken by reference, because the last checks compare addresses: an index outside the
        // table has to give the Haar record itself, not an equal copy.
        const SWaveletFilter& f = GetWaveletFilter(r.basis);
        EXPECT_EQ(CString(GetWaveletFilterName(r.basis)), CString(r.name));
        EXPECT_EQ(f.lowAnalysisCount, r.first) << r.basis;
        EXPECT_EQ(f.lowSynthesisCount, r.second) << r.basis;
        // This compares pointers, not taps. The two bases with separate arrays also differ in
        // length, 6 and 8 or 14 and 8.
        EXPECT_EQ(f.lowAnalysis == f.lowSynthesis, r.sameArray) << r.basis;
        EXPECT_EQ((std::array<int32_t, 4>{f.analysisLowOffset, f.analysisHighOffset, f.synthesisLowOffset,
                                          f.synthesisHighOffset}),
                  r.offsets)
            << r.basis;
        // The listed Daubechies8 taps carry eleven decimals; their sum is off by about 1.1e-9.
        const double tolerance = r.basis == eDaubechies8 ? 2e-9 : 1e-9;
        // Low-pass taps that sum to √2 scale a constant signal by √2 in each step; a mistyped tap
        // would shift the sum and show up here.
        EXPECT_NEAR(std::accumulate(f.lowAnalysis, f.lowAnalysis + f.lowAnalysisCount, 0.0), std::sqrt(2.0),
                    tolerance)
            << r.basis;
        EXPECT_NEAR(std::accumulate(f.lowSynthesis, f.lowSynthesis + f.lowSynthesisCount, 0.0),
                    std::sqrt(2.0), tolerance)
            << r.basis;
    }
    // Outside the table: Haar.
    EXPECT_EQ(&GetWaveletFilter(13), &GetWaveletFilter(eHaar));
    // An index below the table needs its own check, since a test against the upper end alone would
    // let it through.
    EXPECT_EQ(&GetWaveletFilter(-1), &GetWaveletFilter(eHaar));
}

TEST(WaveletShrink, OptionsAndAZeroThreshold) {
    // The hard option clears a coefficient below the threshold and keeps one above it, so 0.5
    // becomes 0 and 3.0 stays.
    EXPECT_FLOAT_EQ(Tool::Shrink(0.5f, 2.0f, Tool::kHard), 0.0f);
    // The smooth option reduces a small coefficient instead of clearing it: (-0.5)² / 2.0 = 0.125,
    // and the expected result is positive although the input is negative.
    EXPECT_FLOAT_EQ(Tool::Shrink(-0.5f, 2.0f, Tool::kSmooth), 0.125f);
    // Option 2 returns the coefficient unchanged even though it is below the threshold.
    EXPECT_FLOAT_EQ(Tool::Shrink(0.5f, 2.0f, 2), 0.5f);
    EXPECT_FLOAT_EQ(Tool::Shrink(3.0f, 2.0f, Tool::kHard), 3.0f);
    EXPECT_FLOAT_EQ(Tool::Shrink(0.5f, 0.0f, Tool::kHard), 0.5f) << "a threshold of 0 keeps the coefficients";
}

TEST(WaveletConverter, PaddedBoxIsHeldInTheSampleRange) {
    // One line of three samples. The padded buffer rounds that up to the next power of two, 4, so
    // its last element has no sample to go to.
    const CNDImageToTypeConverterAlgo::DimensionTable axes{{{1, 3}, {3, 1}, {0, 1}}};
    std::vector<float> padded = {4200.0f, -3.0f, 100.9f, 77.0f};
    // Filled with 9, so a sample that the conversion skipped would be noticed.
    std::vector<uint16_t> samples(3, 9);
    // Going back to samples, values are held to the 12 bit range and cut, not rounded: 4200
    // becomes 4095, -3 becomes 0 and 100.9 becomes 100. The 77 in the padding is dropped.
    TCNDImageToTypeConverterAlgo<uint16_t, float>(3, &axes).Convert(samples.data(), padded.data(), false,
                                                                    kConverterPadded, 1.0, 12);
    EXPECT_EQ(samples, (std::vector<uint16_t>{4095, 0, 100}));
    std::vector<uint8_t> bytes = {0};
    std::vector<float> one = {300.7f};
    const CNDImageToTypeConverterAlgo::DimensionTable single{{{1, 1}, {0, 1}, {0, 1}}};
    TCNDImageToTypeConverterAlgo<uint8_t, float>(3, &single)
        .Convert(bytes.data(), one.data(), false, kConverterPadded, 1.0, 8);
    // Without the limit, 300 would not fit into a byte.
    EXPECT_EQ(bytes[0], 255);
    // Into the buffer: the power-of-two box, x fastest, elements outside untouched.
    std::vector<float> box(4, -1.0f);
    samples = {1, 2, 3};
    // The flag is true here, which turns the direction round: samples go into the float buffer,
    // and the -1 in the padding has to survive.
    TCNDImageToTypeConverterAlgo<uint16_t, float>(3, &axes).Convert(samples.data(), box.data(), true,
                                                                    kConverterPadded, 1.0, 12);
    EXPECT_EQ(box, (std::vector<float>{1.0f, 2.0f, 3.0f, -1.0f}));
}

TEST_F(WaveletDenoisingTest, PlanesOfEveryChannelAndTimeKeepTheLayout) {
    auto image =
        StoredImage({{NDKind::X, 512}, {NDKind::Y, 512}, {NDKind::Channel, 3}, {NDKind::T, 10}}, 1, 8);
    // Rows are 512 long and 512 × 7 leaves 70 modulo 251, so each row is shifted against the one
    // before. Planes or rows that got mixed up would therefore differ from the input.
    WriteSamples<uint8_t>(*image, [](size_t i) { return (i * 7) % 251; });
    const auto target = Denoise(*image, eHaar, 1.0, 2);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->GetDescription()->HasSameDimensions(*image->GetDescription()));
    EXPECT_EQ(target->GetBitsPerSample(), 8);
    const std::vector<uint8_t> in = ReadAll<uint8_t>(*image), out = ReadAll<uint8_t>(*target);
    ASSERT_EQ(in.size(), out.size());
    size_t off = 0;
    // The deviations are counted and checked once, so a failure gives one message instead of one
    // for each of nearly eight million samples.
    for (size_t i = 0; i < in.size(); ++i)
        off += std::abs(int(in[i]) - int(out[i])) > 1;
    EXPECT_EQ(off, 0u) << "option 2 returns the input within 1";
}

TEST_F(WaveletDenoisingTest, HaarBasesAndHardThresholds) {
    // x and t only: every time point is a line along x.
    auto image = StoredImage({{NDKind::X, 8}, {NDKind::T, 3}}, 2, 12);
    // The largest sample is 1000 + 37 × 23 = 1851, well inside 12 bits, so limiting to the range
    // plays no part.
    WriteSamples<uint16_t>(*image, [](size_t i) { return 1000 + 37 * i; });
    const std::vector<uint16_t> in = ReadAll<uint16_t>(*image);
    // The cast gives all three list entries one type, which a braced list in a range-based for
    // needs. The numbers 13 and -1 lie outside the filter table and have to behave like Haar.
    for (int32_t basis : {int32_t(eHaar), 13, -1}) {
        const auto kept = Denoise(*image, basis, 0.5, 2);
        ASSERT_NE(kept, nullptr);
        const std::vector<uint16_t> out = ReadAll<uint16_t>(*kept);
        for (size_t i = 0; i < in.size(); ++i)
            EXPECT_LE(std::abs(int(in[i]) - int(out[i])), 1) << basis << " at " << i;
    }
    // A line's lowest coefficient is its sum over √8; every coefficient is below 1e6.
    const auto cleared = Denoise(*image, eHaar, 1e6, Tool::kHard);
    ASSERT_NE(cleared, nullptr);
    EXPECT_EQ(ReadAll<uint16_t>(*cleared), std::vector<uint16_t>(in.size(), 0));
    // Lines are transformed one by one: a constant line stays constant.
    auto flat = StoredImage({{NDKind::X, 8}, {NDKind::T, 2}}, 1, 8);
    // The first eight samples are the line at the first time point, the next eight the line at the
    // second; samples 3 and 12 below are taken from one each.
    WriteSamples<uint8_t>(*flat, [](size_t i) { return i < 8 ? 10 : 200; });
    // The lowest coefficients, 80 / √8 ≈ 28 and 1600 / √8 ≈ 566, are far above 0.5 and survive,
    // while the differences within a constant line are 0 anyway.
    const auto smooth = Denoise(*flat, eHaar, 0.5, Tool::kHard);
    ASSERT_NE(smooth, nullptr);
    const std::vector<uint8_t> lines = ReadAll<uint8_t>(*smooth);
    EXPECT_LE(std::abs(int(lines[3]) - 10), 1);
    EXPECT_LE(std::abs(int(lines[12]) - 200), 1);
}

TEST_F(WaveletDenoisingTest, OtherDepthsLeaveTheTargetUnfilled) {
    // With these depths the run still reports success, which Denoise expects, and a target exists;
    // its samples just stay 0 although the input is 500 throughout.
    for (int32_t bits : {10, 14}) {
        auto image = StoredImage({{NDKind::X, 4}, {NDKind::Y, 4}}, 2, bits);
        WriteSamples<uint16_t>(*image, [](size_t) { return 500; });
        const auto target = Denoise(*image, eHaar, 0.5, 2);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(ReadAll<uint16_t>(*target), std::vector<uint16_t>(16, 0)) << bits;
    }
}

} // namespace
