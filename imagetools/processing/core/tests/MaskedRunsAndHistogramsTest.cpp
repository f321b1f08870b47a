/*
 * Checks the ways of visiting the pixels under a region and counting their values: runs over
 * several images, histograms, sums over mapped planes, and a packed histogram of value tuples.
 * Regions are polygons whose pixels can be counted by hand, and images are filled from the sample
 * index, so expected counts and sums follow by arithmetic. Sums over planes are also compared with
 * region counts in bins, which reach the same totals another way. A histogram has to be created
 * with its bit width before it is filled, and filled before statistics are taken from it.
 */
#include "imagetools/processing/core/HistogramTools.h"
#include "imagetools/processing/core/MappedPlanes.h"
#include "imagetools/processing/core/NDIAPackedHistogram.h"
#include "imagetools/processing/core/NDILMaskedRunIterator.h"

#include "imagemodel/NDImageCollection.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "roi/core/ROI.h"
#include "roi/core/tests/ROIFixtures.h"
#include "store/client/testing/RealVessamoService.h"

#include <cstring>
#include <map>

namespace {

using roi_testing::PolygonROI;
using roi_testing::Square;

class MaskedRunsAndHistogramsTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    MaskedRunsAndHistogramsTest() : RealVessamoServiceTest(u"imagetools_processing_core_tests") {}

    static std::vector<uint32_t> Counts(const CNDMultiDimImage& histogram) {
        // The access is held while the bins are copied into the returned vector, which stays valid
        // after the release. A bin is four bytes.
        VeskHeld<KetraVessamo::CVeskMemoryAccess> data(histogram.GetDataPointer(KetraVessamo::VeskFlushNone));
        const auto* counts = reinterpret_cast<const uint32_t*>(data->GetMemoryPtr());
        return {counts, counts + data->GetSize() / 4};
    }
};

TEST_F(MaskedRunsAndHistogramsTest, RunsPointAtTheSamePixelsOfEveryImageAndStopAtThePlane) {
    const auto first = StoredImage({{NDKind::X, 8}, {NDKind::Y, 4}}, 1, 8);
    const auto second = StoredImage({{NDKind::X, 8}, {NDKind::Y, 4}}, 2, 16);
    WriteSamples<uint8_t>(*first, [](size_t i) { return i; });
    // Both images store their sample index, the second with 1000 added, so the two samples of one
    // pixel can be matched below.
    WriteSamples<uint16_t>(*second, [](size_t i) { return 1000 + i; });
    CNDImageCollection images;
    images.Add(first.get());
    images.Add(second.get());
    // Reaches past the right edge: the runs end at column 7.
    const auto roi = PolygonROI(Square(5, 1, 12, 3));
    CNDILMaskedRunIterator runs;
    runs.SetPointSet(roi->GetPointSet());
    ASSERT_TRUE(runs.SetImages(&images));
    // Start gives the number of pixels still to visit, and NextRun lowers it through the
    // reference. The loop needs both conditions, since an empty region would start at 0.
    int32_t left = runs.Start();
    EXPECT_GT(left, 0);
    std::map<uint32_t, uint32_t> seen;
    uint32_t length = 0;
    while (left > 0 && runs.NextRun(length, left)) {
        for (uint32_t k = 0; k < length; ++k) {
            const uint32_t a = runs.GetSample(0)[k];
            uint16_t b = 0;
            // Samples are addressed in bytes whatever their size, so the 16-bit image is stepped
            // by 2 * k and copied out without assuming alignment.
            std::memcpy(&b, runs.GetSample(1) + 2 * k, 2);
            seen[a] = b;
        }
    }
    ASSERT_FALSE(seen.empty());
    for (const auto& [a, b] : seen) {
        EXPECT_EQ(b, 1000 + a);
        // This also proves the clipping at the right edge: a run going on past column 7 would
        // reach columns 0 to 4 of the next row, where a % 8 is below 5.
        EXPECT_GE(a % 8, 5u);
        EXPECT_GE(a / 8, 1u);
    }
    EXPECT_FALSE(runs.NextRun(length, left));

    // Images that differ in their plane cannot be walked together.
    const auto other = StoredImage({{NDKind::X, 7}, {NDKind::Y, 4}}, 1, 8);
    images.Add(other.get());
    EXPECT_FALSE(runs.SetImages(&images));
    // A refused collection leaves nothing to walk, not even the two images accepted earlier.
    EXPECT_EQ(runs.Start(), 0);
}

TEST_F(MaskedRunsAndHistogramsTest, HistogramsCountTheImageOrAddTheRegionOfEveryPlane) {
    const auto image = StoredImage({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Z, 2}}, 1, 2);
    // 32 samples with the values 0 to 3 in turn, so each of the four bins gets 8.
    WriteSamples<uint8_t>(*image, [](size_t i) { return i % 4; });
    std::unique_ptr<CNDMultiDimImage> histogram = CreateHistogram(image.get(), 2);
    ASSERT_NE(histogram, nullptr);
    EXPECT_EQ(histogram->GetName(), CString(L"Histogram"));
    EXPECT_EQ(Counts(*histogram), (std::vector<uint32_t>{0, 0, 0, 0}));

    ASSERT_TRUE(FillHistogram(histogram.get(), image.get(), nullptr));
    EXPECT_EQ(Counts(*histogram), (std::vector<uint32_t>{8, 8, 8, 8}));
    // Without a region the fill starts afresh, so repeating it leaves 8 and not 16.
    ASSERT_TRUE(FillHistogram(histogram.get(), image.get(), nullptr));
    EXPECT_EQ(Counts(*histogram), (std::vector<uint32_t>{8, 8, 8, 8}));

    // Columns 2 and 3 of every row of both planes, added to what the histogram holds.
    const auto roi = PolygonROI(Square(2, 0, 4, 4));
    // Two columns by four rows by two planes are 16 pixels, 8 of value 2 and 8 of value 3. With a
    // region the counts are added, so these bins rise from 8 to 16.
    ASSERT_TRUE(FillHistogram(histogram.get(), image.get(), roi.get()));
    EXPECT_EQ(Counts(*histogram), (std::vector<uint32_t>{8, 8, 16, 16}));

    SStatisticValues values;
    ASSERT_TRUE(ComputeHistogramStatistics(histogram.get(), values));
    // The first statistic is the number of counted pixels: 8 + 8 + 16 + 16.
    EXPECT_DOUBLE_EQ(values[0].GetValue(), 48);
    EXPECT_EQ(CreateHistogram(nullptr, 8), nullptr);
    // Bins are two to the power of the bits, except for 24 bits, which give 3 * 256 = 768.
    for (const auto& [bits, bins] : {std::pair{12, 4096u}, {24, 768u}, {1, 2u}}) {
        CNDDimensionSingle axis;
        ASSERT_TRUE(CreateHistogram(image.get(), bits)->GetDimension(0, axis));
        EXPECT_EQ(axis.GetSize(), bins) << bits;
    }
}

// A rectangle drawn between pixels, as a zoomed view hands it, counts width x height pixels wherever
// its corner lies within a pixel.
TEST_F(MaskedRunsAndHistogramsTest, ARectangleCountsItsWidthTimesItsHeightAtEveryCornerFraction) {
    const auto image = StoredImage({{NDKind::X, 16}, {NDKind::Y, 16}}, 1, 2);
    WriteSamples<uint8_t>(*image, [](size_t) { return 0; });
    for (const double x : {0.0, 0.3, 0.5, 0.7})
        for (const double y : {0.0, 0.3, 0.5, 0.7}) {
            // A new histogram for each corner, because region counts add up and would otherwise
            // carry over.
            std::unique_ptr<CNDMultiDimImage> histogram = CreateHistogram(image.get(), 2);
            ASSERT_NE(histogram, nullptr);
            // From x 2.7 to 7.7 the rectangle touches six columns but must count five; counting
            // touched pixels, or only those fully inside, would make the area change with the
            // corner.
            const auto roi = PolygonROI(Square(2 + x, 3 + y, 2 + x + 5, 3 + y + 4));
            ASSERT_TRUE(FillHistogram(histogram.get(), image.get(), roi.get()));
            EXPECT_EQ(Counts(*histogram)[0], 5u * 4u) << "corner at " << 2 + x << ", " << 3 + y;
        }
}

TEST_F(MaskedRunsAndHistogramsTest, RegionSumsAgreeWithTheRegionsCountedIntoBins) {
    // Two planes of 8 and 16-bit samples, each into bins for every value, and 12-bit samples whose
    // values from 4096 on have no bin.
    struct SCase {
        int32_t bytes, bits;
        size_t bins;
    };
    // The 16-bit pattern runs up to 5999. With 12 bits the values from 4096 on must be left out of
    // the sum and of its count as well, or the totals would part from the bins.
    for (const auto& [bytes, bits, bins] : {SCase{1, 8, 256}, {2, 16, 65536}, {2, 12, 4096}}) {
        const auto image = StoredImage({{NDKind::X, 16}, {NDKind::Y, 8}, {NDKind::Z, 2}}, bytes, bits);
        if (bytes == 1)
            WriteSamples<uint8_t>(*image, [](size_t i) { return (i * 7) % 256; });
        else
            WriteSamples<uint16_t>(*image, [](size_t i) { return (i * 997) % 6000; });
        const std::optional<SSampleBinning> binning = SSampleBinning::OfHistogram(bits);
        ASSERT_TRUE(binning);
        EXPECT_EQ(binning->count, bins);
        const CMappedPlanes planes(*image);
        ASSERT_TRUE(planes.IsValid());
        EXPECT_EQ(planes.GetPlaneCount(), 2u);
        const auto left = PolygonROI(Square(0, 0, 9, 8));
        const auto right = PolygonROI(Square(6, 2, 16, 7));
        // The regions share columns 6 to 8, but each is summed on its own.
        for (CROI* roi : {left.get(), right.get()}) {
            SMaskedSum sum;
            // The runs are made once for a plane of 16 by 8 and applied to both planes, whose
            // totals end up in one sum.
            ASSERT_TRUE(planes.SumEveryPlane(CPlaneMaskRuns(*roi->GetPointSet(), 16, 8), sum, *binning));
            std::vector<uint32_t> counts(bins);
            ASSERT_TRUE(AccumulateRegionCounts(*image, *roi, counts.data(), bins));
            uint64_t count = 0, binSum = 0;
            for (size_t bin = 0; bin < bins; ++bin) {
                count += counts[bin];
                // A bin adds its index once per pixel. The product is 64-bit because the index is
                // a size_t, so large counts do not wrap.
                binSum += counts[bin] * bin;
            }
            EXPECT_GT(count, 0u);
            EXPECT_EQ(sum.count, count) << bits;
            EXPECT_EQ(sum.sum, binSum) << bits;
        }
        // Runs made for another plane size are refused.
        SMaskedSum sum;
        EXPECT_FALSE(planes.SumEveryPlane(CPlaneMaskRuns(*left->GetPointSet(), 15, 8), sum));
        EXPECT_EQ(sum.count, 0u);
    }
    // 0 and 25 bits give no binning; 24 is still accepted when a histogram is created.
    EXPECT_FALSE(SSampleBinning::OfHistogram(0));
    EXPECT_FALSE(SSampleBinning::OfHistogram(25));
}

TEST_F(MaskedRunsAndHistogramsTest, MappedPlanesFollowTheStridesOfAView) {
    // Channels interleaved with x, then y, then z: the view of channel 1 steps two samples along x.
    const auto image =
        StoredImage({{NDKind::Channel, 2}, {NDKind::X, 6}, {NDKind::Y, 4}, {NDKind::Z, 3}}, 2, 16);
    WriteSamples<uint16_t>(*image, [](size_t i) { return i; });
    CNDImageDescription* whole = image->GetDescription();
    auto view = std::make_unique<CNDMultiDimImage>();
    auto description = whole->Copy(false, 0);
    // The copied dimensions are replaced by an empty array, then x, y and z are added with the
    // strides of the whole image: 2, 12 and 48 samples. Strides worked out anew from the sizes
    // would treat the samples as packed and mix the channels.
    description->SetDimensionArray(std::make_unique<CNDDimensionArray>());
    for (int32_t d = 1; d < 4; ++d)
        description->AddDimension(*whole->GetDimension(d), whole->GetDimension(d)->GetStride());
    ASSERT_TRUE(view->SetDescription(*description));
    // The offset is in bytes: 2 is one 16-bit sample and so the start of channel 1.
    ASSERT_TRUE(view->AttachAsSubImage(image.get(), 2));
    const CMappedPlanes planes(*view);
    ASSERT_TRUE(planes.IsValid());
    ASSERT_EQ(planes.GetPlaneCount(), 3u);
    const auto roi = PolygonROI(Square(1, 1, 3, 3));
    const CPlaneMaskRuns runs(*roi->GetPointSet(), 6, 4);
    for (uint32_t z = 0; z < 3; ++z) {
        // Plane offsets count samples from the start of the view, so the one sample before channel
        // 1 does not appear in them.
        EXPECT_EQ(planes.GetPlaneOffset(z), z * 48u);
        // Sample index of (c 1, x, y, z) is 1 + 2x + 12y + 48z; x and y each 1 or 2.
        uint64_t expected = 0;
        // For z 0 the four samples are 15, 17, 27 and 29, together 88; each further plane adds 4 *
        // 48 = 192.
        for (uint32_t y = 1; y < 3; ++y)
            for (uint32_t x = 1; x < 3; ++x)
                expected += 1 + 2 * x + 12 * y + 48 * z;
        SMaskedSum sum;
        ASSERT_TRUE(planes.Sum(planes.GetPlaneOffset(z), runs, sum));
        EXPECT_EQ(sum.count, 4u);
        EXPECT_EQ(sum.sum, expected) << z;
    }
    // A plane starting past the last one would read beyond the samples.
    SMaskedSum sum;
    EXPECT_FALSE(planes.Sum(planes.GetPlaneOffset(2) + 48, runs, sum));
}

TEST_F(MaskedRunsAndHistogramsTest, StatisticsOfTwoOccupiedBins) {
    const auto image = StoredImage({{NDKind::X, 10}}, 1, 2, NDSampleKind::Single);
    // The range 0 to 3 over four bins makes a bin stand for its own index, so the statistics come
    // out in sample values.
    image->GetDescription()->GetSampleDescription().SetMinimumValue(0, L"");
    image->GetDescription()->GetSampleDescription().SetMaximumValue(3, L"");
    // Five samples of 3 and five of 1, with a mean of 2 and every sample 1 away from it.
    WriteSamples<uint8_t>(*image, [](size_t i) { return i % 2 ? 1 : 3; });
    std::unique_ptr<CNDMultiDimImage> histogram = CreateHistogram(image.get(), 2);
    ASSERT_TRUE(FillHistogram(histogram.get(), image.get(), nullptr));
    SStatisticValues v;
    ASSERT_TRUE(ComputeHistogramStatistics(histogram.get(), v));
    EXPECT_DOUBLE_EQ(v[0].GetValue(), 10);
    EXPECT_DOUBLE_EQ(v[1].GetValue(), 2);
    EXPECT_DOUBLE_EQ(v[8].GetValue(), 3);
    EXPECT_DOUBLE_EQ(v[9].GetValue(), 1);
    EXPECT_DOUBLE_EQ(v[4].GetValue(), 1);
    // The ten squared deviations of 1 are divided by n - 1, which is 9.
    EXPECT_DOUBLE_EQ(v[2].GetValue(), 10.0 / 9.0);
    // The root of the mean square: (9 + 1) / 2 = 5.
    EXPECT_DOUBLE_EQ(v[6].GetValue(), std::sqrt(5.0));
    EXPECT_DOUBLE_EQ(v[7].GetValue(), 0);
}

TEST_F(MaskedRunsAndHistogramsTest, PackedHistogramFindsEveryTupleThroughItsBucketTree) {
    CNDIAPackedHistogram histogram;
    // Room for 16 different tuples of three 12-bit values, of which the first two choose the
    // bucket.
    ASSERT_TRUE(histogram.Allocate(16, 3, 12, 2));
    // The first two values share one bucket; the third decides in the tree.
    const std::vector<std::array<uint16_t, 3>> tuples{
        {1, 2, 300}, {1, 2, 100}, {1, 2, 500}, {1, 2, 100}, {4095, 2, 7}};
    for (const auto& tuple : tuples)
        ASSERT_TRUE(histogram.AddSample(tuple.data()));
    // The repeated {1, 2, 100} raises the count of its entry instead of adding one. Entries are
    // numbered in the order they first appear: 300 is 0, 100 is 1, 500 is 2 and the last tuple is
    // 3.
    EXPECT_EQ(histogram.GetEntryCount(), 4u);
    EXPECT_EQ(histogram.GetMaxCount(), 2u);
    const std::array<uint16_t, 3> twice{1, 2, 100}, absent{1, 2, 200};
    const uint32_t entry = histogram.Find(twice.data());
    EXPECT_EQ(entry, 1u);
    EXPECT_EQ(histogram.GetEntryPixelCount(entry), 2u);
    EXPECT_EQ(histogram.GetEntryValue(2, 2), 500u);
    // A search adds nothing: 200 goes from 300 to the smaller 100, finds no greater entry there
    // and ends.
    EXPECT_EQ(histogram.Find(absent.data()), CNDIAPackedHistogram::kNoEntry);
    // Smaller tuples hang on the second link, greater ones on the first.
    EXPECT_EQ(histogram.GetChild(0, 1), 1u);
    EXPECT_EQ(histogram.GetChild(0, 0), 2u);
    EXPECT_TRUE(histogram.IsSelected(3));
    histogram.SetSelectionBit(4);
    EXPECT_FALSE(histogram.IsSelected(3));

    CNDIAPackedHistogram full;
    ASSERT_TRUE(full.Allocate(1, 1, 8, 1));
    const uint16_t a = 5, b = 6;
    EXPECT_TRUE(full.AddSample(&a));
    // The single entry is taken by 5, so a new value is refused while a repeated 5 still counts.
    EXPECT_FALSE(full.AddSample(&b));
    EXPECT_TRUE(full.AddSample(&a));
    // Eleven values in a tuple are more than can be allocated.
    EXPECT_FALSE(CNDIAPackedHistogram().Allocate(4, 11, 8, 1));
}

} // namespace
