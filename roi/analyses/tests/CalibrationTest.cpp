/*
 * Draws images whose line positions and value counts are known and compares the scan field
 * correction and the channel intensity ranges with numbers worked out by hand. The correction
 * tests follow one path: an image is summed along its rows and columns, the two lines on each axis
 * are found in those sums, and their distance and midpoint give stretch and displacement. The
 * range tests count values per channel, over the whole image or inside a ROI. One test installs a
 * correction function that outlives it, which is why the fixture resets it after every test.
 */
#include "roi/analyses/CalibrationMeasurements.h"
#include "roi/analyses/tests/AnalysisFixtures.h"

#include "automation/core/ScanFieldCorrection.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIs.h"

#include <set>

namespace {

using namespace analysis_testing;

class CalibrationTest : public AnalysisTest {
protected:
    // The installed function is shared by the whole process. Left in place, it would break the
    // check that nothing is computed before the installation when the tests run again or in
    // another order.
    void TearDown() override {
        SetScanFieldCorrectionFunction(nullptr);
        AnalysisTest::TearDown();
    }

    // A pattern of bright columns and rows (200) on a background of 10.
    static std::unique_ptr<CNDMultiDimImage> Pattern(uint32_t nx, uint32_t ny, std::set<uint32_t> columns,
                                                     std::set<uint32_t> rows, int32_t bytes = 1,
                                                     int32_t bits = 8) {
        auto image = RawImage({{NDKind::X, nx}, {NDKind::Y, ny}}, bytes, bits);
        // Index i lies in column i % nx and row i / nx. A crossing of two lines is 200 like the
        // rest of them, not a sum.
        const auto value = [=](size_t i) { return columns.count(i % nx) || rows.count(i / nx) ? 200 : 10; };
        if (bytes == 1)
            WriteSamples<uint8_t>(*image, value);
        else
            WriteSamples<uint16_t>(*image, value);
        return image;
    }
};

TEST_F(CalibrationTest, ACentredPatternOfNominalSizeNeedsNoCorrection) {
    for (const int32_t bits : {8, 12}) {
        // Lines at 47 and 143 lie 96 apart around 95, the middle of 190 pixels, which the
        // calculation takes as nominal.
        const auto image = Pattern(190, 190, {47, 143}, {47, 143}, bits == 8 ? 1 : 2, bits);
        SScanFieldCorrectionResult result;
        ASSERT_TRUE(CScanFieldCorrectionCalc().Calculate(image.get(), {0.2, 0.2}, result)) << bits;
        EXPECT_EQ(result.xLines, (std::vector<double>{47, 143}));
        EXPECT_EQ(result.yLines, (std::vector<double>{47, 143}));
        EXPECT_DOUBLE_EQ(result.displacementX, 0);
        EXPECT_DOUBLE_EQ(result.displacementY, 0);
        EXPECT_DOUBLE_EQ(result.stretchFactorX, 1);
        EXPECT_DOUBLE_EQ(result.stretchFactorY, 1);
        EXPECT_EQ(result.rowSums.size(), 190u);
        // Column 47 is bright in all 190 rows and sums to 38000; a background column has 188 x 10
        // + 2 x 200 = 2280.
        EXPECT_EQ(result.columnSums[47], 190u * 200);
    }
    // Shifted by 5 and stretched by 100 / 96 along x.
    const auto image = Pattern(190, 190, {50, 150}, {47, 143});
    SScanFieldCorrectionResult result;
    ASSERT_TRUE(CScanFieldCorrectionCalc().Calculate(image.get(), {0.2, 0.2}, result));
    EXPECT_DOUBLE_EQ(result.stretchFactorX, 100.0 / 96.0);
    // The midpoint of 50 and 150 is 100, 5 pixels past the middle. The shift is divided by the
    // stretch and then by the width: 5 x 0.96 / 190, about 0.0253.
    EXPECT_DOUBLE_EQ(result.displacementX, 5.0 / (100.0 / 96.0) / 190.0);
}

TEST_F(CalibrationTest, ALineInAMarginIsFoundByTheRetryOnItsSide) {
    // x: both lines in the first half, the first in the start margin; y: both in the second half, the
    // last in the end margin.
    const auto image = Pattern(100, 100, {10, 40}, {60, 90});
    SScanFieldCorrectionResult result;
    ASSERT_TRUE(CScanFieldCorrectionCalc().Calculate(image.get(), {0.2, 0.2}, result));
    EXPECT_EQ(result.xLines, (std::vector<double>{10, 40}));
    EXPECT_EQ(result.yLines, (std::vector<double>{60, 90}));
}

TEST_F(CalibrationTest, AnAxisWithoutExactlyTwoLinesFailsAndLeavesTheNumbers) {
    // Three lines; one line in the start margin while the other lies in the second half, so that the
    // retry keeps the start margin; a bit depth the projection does not take.
    for (const auto& [columns, bits] : {std::pair{std::set<uint32_t>{30, 50, 70}, 8},
                                        {std::set<uint32_t>{10, 50}, 8},
                                        {std::set<uint32_t>{30, 70}, 10}}) {
        // The rows at 30 and 70 are a good pair, so in the 8-bit cases the columns alone cause the
        // failure.
        const auto image = Pattern(100, 100, columns, {30, 70}, bits == 8 ? 1 : 2, bits);
        SScanFieldCorrectionResult result;
        // Starting values that a failed calculation must not overwrite, not even with defaults.
        result.stretchFactorX = result.displacementY = 7;
        EXPECT_FALSE(CScanFieldCorrectionCalc().Calculate(image.get(), {0.2, 0.2}, result));
        EXPECT_EQ(result.stretchFactorX, 7);
        EXPECT_EQ(result.displacementY, 7);
    }
    SScanFieldCorrectionResult result;
    EXPECT_FALSE(CScanFieldCorrectionCalc().Calculate(nullptr, {0.2, 0.2}, result));
}

TEST_F(CalibrationTest, RowSumsOfBrightWideImagesDoNotWrap) {
    const auto image = RawImage({{NDKind::X, 70000}, {NDKind::Y, 2}}, 2, 16);
    WriteSamples<uint16_t>(*image, [](size_t) { return 65535; });
    SScanFieldCorrectionResult result;
    // A flat image has no lines, so the call fails, but the sums it made on the way stay in the
    // result. Each is 4 587 450 000, more than 32 bits can hold.
    EXPECT_FALSE(CScanFieldCorrectionCalc().Calculate(image.get(), {0.2, 0.2}, result));
    EXPECT_EQ(result.rowSums, std::vector<uint64_t>(2, 70000ull * 65535));
}

TEST_F(CalibrationTest, LinesAreTheCentresOfRunsThatTouchNeitherEnd) {
    struct SCase {
        std::vector<std::pair<size_t, size_t>> runs; // first and last index above the threshold
        std::vector<double> lines;
    };
    // Indices 10 to 12 give their middle, 11, and 10 to 11 give 10.5 rounded up to 11. The runs 0
    // to 3 and 17 to 19 touch the ends of the 20 values and are dropped.
    for (const SCase& c : {SCase{{{10, 12}}, {11}}, SCase{{{10, 11}}, {11}}, SCase{{{0, 3}, {10, 10}}, {10}},
                           SCase{{{10, 10}, {17, 19}}, {10}}}) {
        std::vector<uint64_t> profile(20, 5);
        for (const auto& [first, last] : c.runs)
            for (size_t i = first; i <= last; ++i)
                profile[i] = 100;
        EXPECT_EQ(CScanFieldCorrectionCalc::FindLines(profile, 0.2, 0, 0), c.lines) << c.runs[0].first;
    }
}

TEST_F(CalibrationTest, TheInstalledCorrectionServesImageModels) {
    const auto image = Pattern(190, 190, {47, 143}, {47, 143});
    // Without an installed function there is no result, so this check has to stand before the
    // installation.
    EXPECT_FALSE(ComputeScanFieldCorrection(*image, 0.2, 0.2));
    InstallScanFieldCorrection();
    const std::optional<SScanFieldCorrection> correction = ComputeScanFieldCorrection(*image, 0.2, 0.2);
    ASSERT_TRUE(correction);
    EXPECT_DOUBLE_EQ(correction->stretchFactorX, 1);
    EXPECT_DOUBLE_EQ(correction->displacementY, 0);
}

TEST_F(CalibrationTest, IntensityRangesLeaveOutTheFaintestTailOfEveryChannel) {
    // 1000 pixels: the threshold is 1, so the extreme occupied bins count.
    auto image = RawImage({{NDKind::X, 50}, {NDKind::Y, 20}, {NDKind::Channel, 2}}, 1, 8);
    WriteSamples<uint8_t>(*image, [](size_t i) {
        // The first 1000 samples are channel 0, with a single pixel at 3 and a single one at 250;
        // the second channel is 77 throughout.
        return i >= 1000 ? 77 : i == 3 ? 3 : i == 999 ? 250 : 100;
    });
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    ASSERT_TRUE(GetChannelIntensityRanges(image.get(), nullptr, ranges));
    EXPECT_EQ(ranges, (std::vector<std::pair<uint32_t, uint32_t>>{{3, 250}, {77, 77}}));

    // Inside a ROI over columns 0 .. 9 of row 0 the bright pixel is not counted.
    CROIs rois;
    // Sample 3, which holds the value 3, lies inside the box, while sample 999 is in column 49 of
    // row 19. The maximum therefore falls to 100.
    const auto roi = Box(0, 0, 10, 1);
    rois.AddTail(roi.get());
    ranges.clear();
    ASSERT_TRUE(GetChannelIntensityRanges(image.get(), &rois, ranges));
    EXPECT_EQ(ranges, (std::vector<std::pair<uint32_t, uint32_t>>{{3, 100}, {77, 77}}));
    // roi is declared after rois and so destroyed first; the list lets go of its pointer while the
    // ROI still exists.
    rois.RemoveAll();

    // 100 000 pixels: the threshold is 50; 49 pixels at 5 and at 250 are left out, 50 at 6 are not.
    image = RawImage({{NDKind::X, 400}, {NDKind::Y, 250}, {NDKind::Channel, 1}}, 1, 8);
    // Indices 0 to 48 hold 5, 49 to 98 hold 6 and 99 to 147 hold 250. No value lies between 100
    // and 250, so leaving out the bright tail takes the maximum straight down to 100.
    WriteSamples<uint8_t>(*image, [](size_t i) { return i < 49 ? 5 : i < 99 ? 6 : i < 148 ? 250 : 100; });
    ranges.clear();
    ASSERT_TRUE(GetChannelIntensityRanges(image.get(), nullptr, ranges));
    EXPECT_EQ(ranges, (std::vector<std::pair<uint32_t, uint32_t>>{{6, 100}}));

    // Channels between x and y: each plane's rows lie apart.
    image = RawImage({{NDKind::X, 4}, {NDKind::Channel, 2}, {NDKind::Y, 3}}, 2, 12);
    // Samples 0 to 3 are row 0 of the first channel, 4 to 7 row 0 of the second, 8 to 11 row 1 of
    // the first. Reading a channel as one unbroken block would mix 5 and 4000.
    WriteSamples<uint16_t>(*image, [](size_t i) { return i / 4 % 2 ? 4000 : 5; });
    ranges.clear();
    ASSERT_TRUE(GetChannelIntensityRanges(image.get(), nullptr, ranges));
    EXPECT_EQ(ranges, (std::vector<std::pair<uint32_t, uint32_t>>{{5, 5}, {4000, 4000}}));

    // An image without a channel dimension is refused and adds no range.
    const auto grey = RawImage({{NDKind::X, 4}, {NDKind::Y, 4}}, 1, 8);
    ranges.clear();
    EXPECT_FALSE(GetChannelIntensityRanges(grey.get(), nullptr, ranges));
    EXPECT_TRUE(ranges.empty());
}

} // namespace
