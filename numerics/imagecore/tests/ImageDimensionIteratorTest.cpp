#include "numerics/imagecore/ImageDimensionIterator.h"
#include "numerics/imagecore/tests/StoredImages.h"

#include "store/client/testing/RealVessamoService.h"

#include <vector>

namespace {

using KetraVessamo::VeskFlushNone;

class ImageDimensionIteratorTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    ImageDimensionIteratorTest() : RealVessamoServiceTest(u"numerics_imagecore_tests") {}

    // The offsets of the image at every position, in walking order.
    static std::vector<uint64_t> Walk(CImageDimensionIterator& iterator, int index) {
        std::vector<uint64_t> offsets;
        do
            offsets.push_back(iterator.GetCurrentOffset(index));
        while (iterator.Next() && offsets.size() < 1000);
        return offsets;
    }
};

TEST_F(ImageDimensionIteratorTest, ImagesStepTogetherAndOneWithoutADimensionStaysInPlace) {
    const auto stack = StoredImage({{NDKind::X, 4}, {NDKind::Y, 3}, {NDKind::Z, 5}}, 2, 16);
    const auto plane = StoredImage({{NDKind::X, 4}, {NDKind::Y, 3}}, 1, 8);
    WriteSamples<uint16_t>(*stack, [](size_t i) { return i; });
    CImageDimensionIterator iterator;
    EXPECT_EQ(iterator.AddImage(nullptr), -1);
    ASSERT_EQ(iterator.AddImage(stack.get()), 0);
    ASSERT_EQ(iterator.AddImage(plane.get()), 1);
    iterator.ExcludeDimension(NDKind::X, true);
    iterator.ExcludeDimension(NDKind::Y, true);
    EXPECT_EQ(iterator.GetPositionCount(), 0u);
    ASSERT_TRUE(iterator.Start());
    EXPECT_EQ(iterator.GetPositionCount(), 5u);
    // The block of a position spans x and y: 12 samples.
    EXPECT_EQ(iterator.GetBlockSize(0), 24u);
    EXPECT_EQ(iterator.GetBlockSize(1), 12u);
    EXPECT_EQ(iterator.GetBlockSize(2), 0u);

    std::vector<uint64_t> stackOffsets, planeOffsets;
    std::vector<uint16_t> firstSamples;
    do {
        stackOffsets.push_back(iterator.GetCurrentOffset(0));
        planeOffsets.push_back(iterator.GetCurrentOffset(1));
        const VeskHeld<KetraVessamo::CVeskMemoryAccess> block(iterator.GetCurrentBlock(0, VeskFlushNone));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->GetSize(), 24u);
        firstSamples.push_back(reinterpret_cast<const uint16_t*>(block->GetMemoryPtr())[0]);
    } while (iterator.Next());
    EXPECT_EQ(stackOffsets, (std::vector<uint64_t>{0, 24, 48, 72, 96}));
    EXPECT_EQ(planeOffsets, std::vector<uint64_t>(5, 0));
    EXPECT_EQ(firstSamples, (std::vector<uint16_t>{0, 12, 24, 36, 48}));
    EXPECT_FALSE(iterator.Next());
    EXPECT_EQ(iterator.GetCurrentBlock(0, VeskFlushNone), nullptr);
}

TEST_F(ImageDimensionIteratorTest, TheFirstSteppedDimensionRunsFastest) {
    const auto image = StoredImage({{NDKind::X, 2}, {NDKind::Z, 3}, {NDKind::T, 2}}, 1, 8);
    CImageDimensionIterator iterator;
    iterator.AddImage(image.get());
    iterator.ExcludeDimension(NDKind::X);
    ASSERT_TRUE(iterator.Start());
    EXPECT_EQ(iterator.GetBlockSize(0), 1u); // x is no block dimension here
    EXPECT_EQ(Walk(iterator, 0), (std::vector<uint64_t>{0, 2, 4, 6, 8, 10}));
    ASSERT_TRUE(iterator.Start());
    std::vector<std::vector<int32_t>> positions;
    CNDGenericCoordinate position;
    do {
        ASSERT_TRUE(iterator.GetCurrentPosition(0, position));
        positions.push_back(position.Entries());
    } while (iterator.Next());
    EXPECT_EQ(positions, (std::vector<std::vector<int32_t>>{
                             {0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 0, 1}, {0, 1, 1}, {0, 2, 1}}));
    EXPECT_FALSE(iterator.GetCurrentPosition(0, position));
    EXPECT_FALSE(iterator.GetCurrentPosition(1, position));
    // Started again, the walk begins anew.
    ASSERT_TRUE(iterator.Start());
    EXPECT_EQ(Walk(iterator, 0).size(), 6u);
}

TEST_F(ImageDimensionIteratorTest, SizesOfAStepTogetherOrAreOne) {
    const auto five = StoredImage({{NDKind::X, 2}, {NDKind::T, 5}}, 1, 8);
    const auto one = StoredImage({{NDKind::X, 2}, {NDKind::T, 1}}, 1, 8);
    const auto four = StoredImage({{NDKind::X, 2}, {NDKind::T, 4}}, 1, 8);
    {
        CImageDimensionIterator iterator;
        iterator.AddImage(one.get());
        iterator.AddImage(five.get());
        iterator.ExcludeDimension(NDKind::X);
        ASSERT_TRUE(iterator.Start());
        EXPECT_EQ(iterator.GetPositionCount(), 5u);
        EXPECT_EQ(Walk(iterator, 0), std::vector<uint64_t>(5, 0));
    }
    {
        CImageDimensionIterator iterator;
        iterator.AddImage(four.get());
        iterator.AddImage(five.get());
        iterator.ExcludeDimension(NDKind::X);
        EXPECT_FALSE(iterator.Start());
        EXPECT_FALSE(iterator.Next());
        // Not stepped, the sizes may differ.
        iterator.ExcludeDimension(NDKind::T);
        EXPECT_TRUE(iterator.Start());
        EXPECT_EQ(iterator.GetPositionCount(), 1u);
        EXPECT_FALSE(iterator.Next());
    }
    CImageDimensionIterator empty;
    EXPECT_FALSE(empty.Start());
}

TEST_F(ImageDimensionIteratorTest, ThePositionTextNamesTheSteppedDimensionsSlowestFirst) {
    const auto image = StoredImage({{NDKind::X, 2},
                                    {NDKind::Z, 5, Q(0, L"m"), Q(4e-6, L"m")},
                                    {NDKind::Angle, 3, Q(0, L"°"), Q(90, L"°")},
                                    {NDKind::T, 3, Q(0, L"s"), Q(2, L"s")}},
                                   1, 8);
    CImageDimensionIterator iterator;
    iterator.AddImage(image.get());
    iterator.ExcludeDimensionOf(nullptr);
    iterator.ExcludeDimension(NDKind::X);
    EXPECT_EQ(iterator.GetPositionText(false), CString());
    ASSERT_TRUE(iterator.Start());
    for (int i = 0; i < 1 + 5 + 1; ++i) // to t = 0, angle 1, z = 2
        ASSERT_TRUE(iterator.Next());
    EXPECT_EQ(iterator.GetPositionText(false).Str(), L"t=0.000 s   z=2.000 µm");
    EXPECT_EQ(iterator.GetPositionText(true).Str(), L"t=0.000 s   A0=45.000 °   z=2.000 µm");
}

} // namespace
