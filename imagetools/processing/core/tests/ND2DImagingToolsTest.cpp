/*
 * Exercises the grey-image tools on tiny images whose results can be worked out by hand. The
 * fixture builds images in a store service, fills them sample by sample and reads results back as
 * plain byte vectors, so that a whole image is compared in one expectation. The conversions,
 * filters and threshold return new images, which the tests hand back through Free. The region
 * collector and the magic wand instead write their outline into a polygon that the caller passes
 * in.
 */
#include "imagetools/processing/core/ND2DImagingTools.h"

#include "imagemodel/NDImageDescription.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "store/client/testing/RealVessamoService.h"

#include <algorithm>
#include <cstring>

namespace {

class ND2DImagingToolsTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    ND2DImagingToolsTest() : RealVessamoServiceTest(u"imagetools_processing_core_tests") {}

    static std::unique_ptr<CNDMultiDimImage> Grey(uint32_t width, uint32_t height,
                                                  std::vector<uint8_t> values) {
        auto image = StoredImage({{NDKind::X, width}, {NDKind::Y, height}}, 1, 8);
        // Samples beyond the end of values become 0, so an empty list gives a black image.
        WriteSamples<uint8_t>(*image, [&](size_t i) { return i < values.size() ? values[i] : 0; });
        return image;
    }
    static std::vector<uint8_t> Bytes(const CNDMultiDimImage& image) {
        VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image.GetDataPointer(KetraVessamo::VeskFlushNone));
        const BYTE* memory = access->GetMemoryPtr();
        // Pointers do not convert to uint8_t, so the braces pick the iterator-range constructor.
        // The copy is complete before access goes out of scope.
        return {memory, memory + access->GetSize()};
    }
    // A mask with the points of the rectangle set.
    static std::unique_ptr<CNDMultiDimImage> Mask(uint32_t width, uint32_t height, RECT set) {
        std::vector<uint8_t> values(size_t(width) * height, 0);
        for (LONG y = set.top; y < set.bottom; ++y)
            for (LONG x = set.left; x < set.right; ++x)
                values[size_t(y) * width + size_t(x)] = 255;
        return Grey(width, height, values);
    }
    // Results of the tools end through Destroy, so the pointer is released first to keep the
    // unique_ptr from deleting it as well. Null is accepted.
    static void Free(std::unique_ptr<CNDMultiDimImage> image) {
        if (image)
            image.release()->Destroy();
    }
};

TEST_F(ND2DImagingToolsTest, ConversionsGiveGreyBytes) {
    const auto grey = Grey(2, 1, {7, 200});
    auto copy = CND2DImagingTools::ConvertToGrey8(*grey);
    ASSERT_NE(copy, nullptr);
    // Even an image that is already 8-bit grey comes back as a separate image, so freeing the
    // result leaves the source alone.
    EXPECT_NE(copy.get(), grey.get());
    EXPECT_EQ(Bytes(*copy), (std::vector<uint8_t>{7, 200}));
    Free(std::move(copy));

    const auto deep = StoredImage({{NDKind::X, 1}, {NDKind::Y, 1}}, 2, 16);
    WriteSamples<uint16_t>(*deep, [](size_t) { return 0x1234; });
    auto high = CND2DImagingTools::ConvertToGrey8(*deep);
    // The high byte survives: 0x1234 becomes 0x12.
    EXPECT_EQ(Bytes(*high), (std::vector<uint8_t>{0x12}));
    EXPECT_EQ(high->GetBitsPerSample(), 8);
    Free(std::move(high));

    const auto colour = StoredImage({{NDKind::X, 2}, {NDKind::Y, 1}}, 3, 8, NDSampleKind::Rgb);
    const uint8_t rgb[] = {255, 255, 255, 255, 0, 0};
    WriteSamples<uint8_t>(*colour, [&](size_t i) { return rgb[i]; });
    auto root = CND2DImagingTools::ConvertToGrey8(*colour);
    // The expected values fit a root mean square of the channels: pure red gives sqrt(255 * 255 /
    // 3) = 147.2, hence 147, where a plain mean would give 85. White stays 255.
    EXPECT_EQ(Bytes(*root), (std::vector<uint8_t>{255, 147}));
    Free(std::move(root));
}

TEST_F(ND2DImagingToolsTest, TheThresholdKeepsTheClosedInterval) {
    const auto image = Grey(5, 1, {9, 10, 15, 20, 21});
    auto mask = CND2DImagingTools::Threshold(*image, 10, 20);
    EXPECT_EQ(Bytes(*mask), (std::vector<uint8_t>{0, 255, 255, 255, 0}));
    Free(std::move(mask));
    const auto deep = StoredImage({{NDKind::X, 2}, {NDKind::Y, 2}}, 2, 16);
    // A 16-bit image is refused with an exception rather than converted on the way.
    EXPECT_ANY_THROW(CND2DImagingTools::Threshold(*deep, 0, 1));
}

TEST_F(ND2DImagingToolsTest, SmoothingKeepsAConstantImageFlatUpToItsBorders) {
    const auto image = Grey(10, 10, std::vector<uint8_t>(100, 255));
    auto smooth = CND2DImagingTools::SmoothLog(*image);
    EXPECT_EQ(Bytes(*smooth), std::vector<uint8_t>(100, 255));
    Free(std::move(smooth));

    auto half = CND2DImagingTools::HalveImage(*image);
    EXPECT_EQ(CND2DImagingTools::GetSize(*half).x, 5);
    EXPECT_EQ(CND2DImagingTools::GetSize(*half).y, 5);
    EXPECT_EQ(Bytes(*half), std::vector<uint8_t>(25, 255));
    Free(std::move(half));

    // The weights add up to 16/16, so a flat image must come out unchanged. With only 3 rows, a
    // five-tap column pass would reach past the image from each row, which makes the border
    // handling count.
    const std::vector<double> binomial = {1 / 16.0, 4 / 16.0, 6 / 16.0, 4 / 16.0, 1 / 16.0};
    const std::vector<uint16_t> flat(7 * 3, 40000);
    std::vector<uint16_t> filtered(flat.size());
    CND2DImagingTools::FilterImage16(flat.data(), filtered.data(), 7, 3, binomial);
    EXPECT_EQ(filtered, flat);
    // Negative arguments give null instead of an image.
    EXPECT_EQ(CND2DImagingTools::Reduce(*image, -1), nullptr);
    EXPECT_EQ(CND2DImagingTools::Segment(*image, {5, 5}, -1), nullptr);
}

TEST_F(ND2DImagingToolsTest, TheOutlineOfABlockIsItsCornersAndTheClosingPoint) {
    const auto mask = Mask(7, 7, {2, 2, 5, 5});
    C2DRegionCollector collector;
    ASSERT_TRUE(collector.SetImage(*mask));
    std::vector<POINT> polygon;
    collector.CollectRegion({3, 3}, polygon);
    collector.TraceOutline(polygon);
    // The block covers pixels 2 to 4, so its corners are pixel positions, not the exclusive edge
    // 5. The last point, {2, 3}, is the pixel just below the start, where the walk round the block
    // closes.
    const std::vector<std::pair<LONG, LONG>> expected{{2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 3}};
    ASSERT_EQ(polygon.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(polygon[i].x, expected[i].first) << i;
        EXPECT_EQ(polygon[i].y, expected[i].second) << i;
    }

    // Border pixels never belong to a region.
    const auto full = Mask(7, 7, {0, 0, 7, 7});
    C2DRegionCollector border;
    ASSERT_TRUE(border.SetImage(*full));
    // The polygon still holds the five points from above, so this also shows that a seed without a
    // region empties it.
    border.CollectRegion({0, 3}, polygon);
    border.TraceOutline(polygon);
    EXPECT_TRUE(polygon.empty());
}

TEST_F(ND2DImagingToolsTest, TheMagicWandOutlinesTheBrightSquareAtFullResolution) {
    std::vector<uint8_t> values(32 * 32, 20);
    for (size_t y = 8; y < 24; ++y)
        for (size_t x = 8; x < 24; ++x)
            values[y * 32 + x] = 220;
    const auto image = Grey(32, 32, values);
    std::vector<POINT> polygon;
    CND2DImagingTools::GetRegionOutline(*image, {16, 16}, polygon);
    ASSERT_GE(polygon.size(), 4u);
    // The smoothing widens the square by a few pixels; the outline encloses its centre.
    LONG left = 32, right = 0;
    for (const POINT p : polygon) {
        // Odd coordinates fit an outline found at half size and mapped back as 2 * i + 1. The
        // limits agree: inside a 16 by 16 image the non-border pixels run from 1 to 14, giving 3
        // and 29.
        EXPECT_EQ(p.x % 2, 1);
        EXPECT_EQ(p.y % 2, 1);
        EXPECT_GE(std::min(p.x, p.y), 3);
        EXPECT_LE(std::max(p.x, p.y), 29);
        left = std::min(left, p.x);
        right = std::max(right, p.x);
    }
    EXPECT_LT(left, 16);
    EXPECT_GT(right, 16);
}

TEST_F(ND2DImagingToolsTest, TheEdgeDistanceOfAnXZSection) {
    const auto section = StoredImage({{NDKind::X, 100}, {NDKind::Z, 100, Q(0, L"m"), Q(40, L"m")}}, 1, 8);
    WriteSamples<uint8_t>(*section, [](size_t i) {
        const size_t row = i / 100;
        // Two bright rows, each with equal neighbours on both sides, so a symmetric peak estimate
        // lands exactly on rows 20 and 70.
        return row == 20 || row == 70 ? 70 : row == 19 || row == 21 || row == 69 || row == 71 ? 60 : 10;
    });
    SEdgeDistance result;
    ASSERT_TRUE(CND2DImagingTools::MeasureEdgeDistance(*section, result));
    EXPECT_EQ(result.upper.rows, 20.0);
    EXPECT_EQ(result.lower.rows, 70.0);
    EXPECT_EQ(result.distance.rows, 50.0);
    // 50 rows at 40 / 100 each make 20.
    EXPECT_DOUBLE_EQ(result.distance.quantity.GetValue(), 20.0);

    // A short profile keeps the search inside it.
    const auto shallow = StoredImage({{NDKind::X, 4}, {NDKind::Z, 3}}, 1, 8);
    WriteSamples<uint8_t>(*shallow, [](size_t i) { return i / 4 == 1 ? 50 : 0; });
    ASSERT_TRUE(CND2DImagingTools::MeasureEdgeDistance(*shallow, result));
    EXPECT_LT(result.lower.rows, 3.0);

    const auto plane = Grey(4, 4, {});
    // An image without a Z dimension is refused, and the distance reads 0 although result was used
    // by the calls before.
    EXPECT_FALSE(CND2DImagingTools::MeasureEdgeDistance(*plane, result));
    EXPECT_EQ(result.distance.rows, 0.0);
}

} // namespace
