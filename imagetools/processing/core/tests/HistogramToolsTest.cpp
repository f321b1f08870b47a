/*
 * Fills histograms from small stored images whose samples follow a formula, so that each expected
 * count can be worked out by hand. CreateHistogram fixes the number of bins from a bit depth, and
 * the fill functions then count a whole image, a region, a strided view or the first frames of a
 * series into it. Whole-image fills start from zero while region fills add to what is there. The
 * last test derives moments and scaled statistics from finished counts.
 */
#include "imagetools/processing/core/HistogramTools.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagetools/processing/core/ImageUtilities.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "roi/core/ROI.h"
#include "roi/core/tests/ROIFixtures.h"
#include "store/client/testing/RealVessamoService.h"

#include <cmath>
#include <numeric>

namespace {

using roi_testing::PolygonROI;
using roi_testing::Square;

// Keeps the reported fractions in the order they arrive, so that a test can check both their
// number and their values.
class CFractionRecorder : public CIToolCtrl_ProgressCtrlRef {
public:
    LONG SetFraction(double fraction) override {
        fractions.push_back(fraction);
        return 1;
    }
    void SetText(const CString&) override {}
    std::vector<double> fractions;
};

class HistogramToolsTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    HistogramToolsTest() : RealVessamoServiceTest(u"imagetools_processing_core_tests") {}

    // Copies the counts out while the memory access is still held, so the returned vector stays
    // valid after the access is released. The size is in bytes, and a bin takes four of them.
    static std::vector<uint32_t> Counts(const CNDMultiDimImage& histogram) {
        VeskHeld<KetraVessamo::CVeskMemoryAccess> data(histogram.GetDataPointer(KetraVessamo::VeskFlushNone));
        const auto* counts = reinterpret_cast<const uint32_t*>(data->GetMemoryPtr());
        return {counts, counts + data->GetSize() / 4};
    }
    static uint32_t BinCount(const CNDMultiDimImage& histogram) {
        CNDDimensionSingle axis;
        EXPECT_TRUE(histogram.GetDimension(0, axis));
        return axis.GetSize();
    }
};

TEST_F(HistogramToolsTest, BitDepthsGiveTheirBinsAndSamplesFoldIntoThem) {
    // 64 * 64 = 4096 samples numbered by their index hold each 12-bit value exactly once.
    const auto twelve = StoredImage({{NDKind::X, 64}, {NDKind::Y, 64}}, 2, 12);
    WriteSamples<uint16_t>(*twelve, [](size_t i) { return i; });
    // 24 bits stand for three bytes with 256 bins each, which gives 768 bins and not 2^24.
    for (const auto& [bits, bins] : {std::pair{8, 256u}, {12, 4096u}, {16, 65536u}, {24, 768u}})
        EXPECT_EQ(BinCount(*CreateHistogram(twelve.get(), bits)), bins) << bits;

    // 12-bit values into 256 bins: 16 values a bin, 0 to 15 in bin 0.
    auto coarse = CreateHistogram(twelve.get(), 8);
    ASSERT_TRUE(FillHistogram(coarse.get(), twelve.get(), nullptr));
    EXPECT_EQ(Counts(*coarse), std::vector<uint32_t>(256, 16));
    // More bins than values: each value keeps its own bin.
    auto fine = CreateHistogram(twelve.get(), 16);
    ASSERT_TRUE(FillHistogram(fine.get(), twelve.get(), nullptr));
    std::vector<uint32_t> expected(65536, 0);
    std::fill(expected.begin(), expected.begin() + 4096, 1);
    EXPECT_EQ(Counts(*fine), expected);

    // Colour samples without a chosen component: each byte into its own third.
    const auto colour = StoredImage({{NDKind::X, 4}}, 3, 24);
    WriteSamples<uint8_t>(*colour, [](size_t i) { return i % 3 == 0 ? 7 : i % 3 == 1 ? 20 : 255; });
    auto thirds = CreateHistogram(colour.get(), 24);
    ASSERT_TRUE(FillHistogram(thirds.get(), colour.get(), nullptr));
    std::vector<uint32_t> colours(768, 0);
    // Byte k of a colour sample with value v lands in bin 256 * k + v: 7, 276 and 767, each
    // counted once for each of the four pixels.
    colours[7] = colours[256 + 20] = colours[512 + 255] = 4;
    EXPECT_EQ(Counts(*thirds), colours);
    // With one component chosen, its bytes are counted from bin 0 instead of in their own third,
    // so the value 20 lands in bin 20 and not in 276. The counts left by the fill before are gone
    // afterwards.
    CNDILToolIAHistogram second;
    second.SetColourComponent(1);
    second.SetSourceImage(colour.get());
    second.SetTargetImage(thirds.get());
    second.SetSourceDescription(colour->GetDescription());
    second.Execute();
    std::vector<uint32_t> secondBytes(768, 0);
    secondBytes[20] = 4;
    EXPECT_EQ(Counts(*thirds), secondBytes);
}

TEST_F(HistogramToolsTest, StridedImagesCountAsTheirDenseCopies) {
    const auto store = StoredImage({{NDKind::X, 8}, {NDKind::Y, 3}}, 1, 8);
    WriteSamples<uint8_t>(*store, [](size_t i) { return i; });
    // Every other sample of each line; the first four samples of each line.
    for (const uint32_t xStride : {2u, 1u}) {
        CNDMultiDimImage view;
        // Strides count samples of the store, whose lines are 8 long. Stride 2 picks 16, 18, 20
        // and 22 from the last line, stride 1 picks 16 to 19.
        view.AddDimension(Dimension(NDKind::X, 4), xStride);
        view.AddDimension(Dimension(NDKind::Y, 3), 8);
        ASSERT_TRUE(view.AttachAsSubImage(store.get(), 0));
        const auto dense = StoredImage({{NDKind::X, 4}, {NDKind::Y, 3}}, 1, 8);
        ASSERT_TRUE(ImageUtilities::CopyImageData(view, *dense));
        auto fromView = CreateHistogram(&view, 8);
        auto fromDense = CreateHistogram(dense.get(), 8);
        ASSERT_TRUE(FillHistogram(fromView.get(), &view, nullptr));
        ASSERT_TRUE(FillHistogram(fromDense.get(), dense.get(), nullptr));
        EXPECT_EQ(Counts(*fromView), Counts(*fromDense)) << xStride;
        // The third sample of the last line is 20 for stride 2 and 18 for stride 1. The value 7
        // ends the first line of the store and belongs to neither view, so a count there would
        // mean that the gaps were read.
        EXPECT_EQ(Counts(*fromView)[16 + 2 * xStride], 1u) << xStride;
        EXPECT_EQ(Counts(*fromView)[7], 0u) << xStride;
    }
}

// One channel of a series scanned channel by channel, as the image window's gallery measures it: the
// counts take only the frames given, in the order the scan takes them.
TEST_F(HistogramToolsTest, FirstFramesCountOnlyThoseFramesOfTheChannel) {
    const auto series =
        StoredImage({{NDKind::X, 4}, {NDKind::Y, 2}, {NDKind::Channel, 2}, {NDKind::T, 2}}, 1, 8);
    // Channel c, time point t: every sample 10 * c + t + 1.
    WriteSamples<uint8_t>(*series, [](size_t i) { return 10 * (i / 8 % 2) + i / 16 + 1; });
    // The second channel starts at sample 8, and its next time point follows 16 samples on, past
    // the plane of the first channel. Its two frames hold 11 and 12.
    CNDMultiDimImage secondChannel;
    secondChannel.AddDimension(Dimension(NDKind::X, 4), 1);
    secondChannel.AddDimension(Dimension(NDKind::Y, 2), 4);
    secondChannel.AddDimension(Dimension(NDKind::T, 2), 16);
    ASSERT_TRUE(secondChannel.AttachAsSubImage(series.get(), 8));
    auto histogram = CreateHistogram(&secondChannel, 8);
    // Zero frames leave the histogram empty, and asking for 5 counts the two there are. The same
    // histogram serves all rounds, so the totals also show that each call starts from zero.
    for (const auto& [frames, first, second] :
         {std::tuple{0, 0u, 0u}, {1, 8u, 0u}, {2, 8u, 8u}, {5, 8u, 8u}}) {
        ASSERT_TRUE(FillHistogramOfFirstFrames(histogram.get(), &secondChannel, frames)) << frames;
        const std::vector<uint32_t> counts = Counts(*histogram);
        EXPECT_EQ(counts[11], first) << frames;
        EXPECT_EQ(counts[12], second) << frames;
        EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0u), first + second) << frames;
    }
    EXPECT_FALSE(FillHistogramOfFirstFrames(nullptr, &secondChannel, 1));
    EXPECT_FALSE(FillHistogramOfFirstFrames(histogram.get(), nullptr, 1));
}

TEST_F(HistogramToolsTest, RegionFillsAddUpAndReportEveryPlane) {
    const auto image = StoredImage({{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Z, 2}}, 1, 8);
    WriteSamples<uint8_t>(*image, [](size_t i) { return i % 8; });
    auto histogram = CreateHistogram(image.get(), 8);
    ASSERT_TRUE(FillHistogram(histogram.get(), image.get(), nullptr));
    // The value 3 occurs 8 * 2 = 16 times in the image. It is still 16 after the second fill,
    // because a fill without a region replaces the counts.
    ASSERT_TRUE(FillHistogram(histogram.get(), image.get(), nullptr));
    EXPECT_EQ(Counts(*histogram)[3], 16u);

    CFractionRecorder display;
    CIToolCtrl_ProgressCreater creator;
    creator.AddDisplay(&display);
    auto cleared = CreateHistogram(image.get(), 8);
    // The region covers columns 2 and 3 over the full height, 16 samples of each value in the two
    // planes.
    const auto roi = PolygonROI(Square(2, 0, 4, 8));
    ASSERT_TRUE(FillHistogram(cleared.get(), image.get(), roi.get(), creator.GetRootProgress()));
    ASSERT_GE(display.fractions.size(), 2u);
    // One report follows each of the two Z planes, hence a half and then the whole.
    EXPECT_DOUBLE_EQ(display.fractions[0], 0.5);
    EXPECT_DOUBLE_EQ(display.fractions[1], 1.0);
    ASSERT_TRUE(FillHistogram(cleared.get(), image.get(), roi.get()));
    const std::vector<uint32_t> counts = Counts(*cleared);
    // Two region fills of 16 samples each have added up to 32, unlike the fills without a region
    // above.
    EXPECT_EQ(counts[2], 32u);
    EXPECT_EQ(counts[3], 32u);
    EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0u), 64u);

    auto cumulative = CreateHistogram(image.get(), 8);
    ASSERT_TRUE(FillCumulativeHistogram(cumulative.get(), image.get()));
    EXPECT_EQ(Counts(*cumulative).back(), 128u);
    // Bin 1 holds the samples with the values 0 and 1, 16 of each; the last bin holds the total of
    // 128.
    EXPECT_EQ(Counts(*cumulative)[1], 32u);
}

TEST_F(HistogramToolsTest, MomentsAndStatisticsOfTwoOccupiedBins) {
    const uint32_t counts[4] = {0, 5, 0, 5};
    SHistogramMoments moments;
    // Five samples in bin 1 and five in bin 3 give 5 + 15 = 20, 5 + 45 = 50 and, around the mean
    // of 2, 50 - 20 * 20 / 10 = 10.
    ComputeHistogramMoments(4, counts, moments);
    EXPECT_EQ(moments.total, 10u);
    EXPECT_DOUBLE_EQ(moments.firstSum, 20);
    EXPECT_DOUBLE_EQ(moments.squareSum, 50);
    EXPECT_DOUBLE_EQ(moments.secondCentralSum, 10);
    EXPECT_EQ(moments.highestOccupied, 3u);
    EXPECT_EQ(moments.lowestOccupied, 1u);
    const uint32_t none[4] = {};
    ComputeHistogramMoments(4, none, moments);
    // Without a single count the lowest occupied bin is reported as 6, a number past the last of
    // the four bins, so it has to be checked before it is used as an index.
    EXPECT_EQ(moments.lowestOccupied, 6u);

    const auto image = StoredImage({{NDKind::X, 10}}, 1, 2);
    // Two bits give four bins, and the range from 0 to 3 µm makes the bin number equal to the
    // value in µm.
    image->GetDescription()->GetSampleDescription().SetMinimumValue(0, L"µm");
    image->GetDescription()->GetSampleDescription().SetMaximumValue(3, L"µm");
    WriteSamples<uint8_t>(*image, [](size_t i) { return i % 2 ? 1 : 3; });
    auto histogram = CreateHistogram(image.get(), 2);
    ASSERT_TRUE(FillHistogram(histogram.get(), image.get(), nullptr));
    SStatisticValues v;
    ASSERT_TRUE(ComputeHistogramStatistics(histogram.get(), v));
    EXPECT_DOUBLE_EQ(v[0].GetValue(), 10);
    EXPECT_DOUBLE_EQ(v[1].GetValue(), 2);
    EXPECT_DOUBLE_EQ(v[8].GetValue(), 3);
    EXPECT_DOUBLE_EQ(v[9].GetValue(), 1);
    EXPECT_DOUBLE_EQ(v[4].GetValue(), 1);
    // Entry 3 divides the central sum of 10 by n - 1 = 9 before the root, whereas entry 4 divides
    // it by n = 10. Entries 5 and 6 are the mean square 50 / 10 and its root.
    EXPECT_DOUBLE_EQ(v[3].GetValue(), std::sqrt(10.0 / 9.0));
    EXPECT_DOUBLE_EQ(v[6].GetValue(), std::sqrt(5.0));
    EXPECT_DOUBLE_EQ(v[5].GetValue(), 5);
    EXPECT_DOUBLE_EQ(v[7].GetValue(), 0);
    CQuantityRange range;
    range.Set(5, -2, L"µm");
    // The range runs downwards from 5 to -2, and the span comes out positive.
    EXPECT_DOUBLE_EQ(GetAbsoluteSpan(range).GetValue(), 7);
}

} // namespace
