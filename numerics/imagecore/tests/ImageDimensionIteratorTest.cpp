/*
 * Walks small images made in the store with CImageDimensionIterator and compares the byte offsets,
 * positions, blocks and views it reports with values worked out by hand. StoredImage lays samples
 * out densely, first axis fastest, so an axis's stride is the sample size times the sizes of the
 * axes before it. The walking tests register images first, then exclude dimensions, call Start and
 * read a position before each Next. A walk that has run out must be started again before it can be
 * read. The last test checks the binomial kernel, which needs no store.
 */
#include "numerics/imagecore/ImageDimensionIterator.h"
#include "numerics/imagecore/tests/StoredImages.h"

#include "imagetools/framework/core/MultiBlockIterator.h"
#include "store/client/testing/RealVessamoService.h"

#include <functional>

#include <vector>

namespace {

using KetraVessamo::VeskFlushNone;

// The images allocate their data in the store, so the tests that build them run on this service
// fixture; the kernel test uses a plain TEST.
class ImageDimensionIteratorTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    ImageDimensionIteratorTest() : RealVessamoServiceTest(u"numerics_imagecore_tests") {}

    // The offsets of the image at every position, in walking order.
    static std::vector<uint64_t> Walk(CImageDimensionIterator& iterator, int index) {
        // Start must have succeeded before the call: an iterator that is not started would yield
        // the single offset 0, just like a valid walk of one position. The walk is used up on
        // return, so a caller has to call Start before reading the iterator again.
        std::vector<uint64_t> offsets;
        // Start already stands on the first position, so the offset is read before Next moves on.
        // The limit of 1000 ends the loop, and fails the comparison, if Next never returns false.
        do
            offsets.push_back(iterator.GetCurrentOffset(index));
        while (iterator.Next() && offsets.size() < 1000);
        return offsets;
    }
};

TEST_F(ImageDimensionIteratorTest, ImagesStepTogetherAndOneWithoutADimensionStaysInPlace) {
    // Strides are 2 bytes in x, 8 in y and 24 in z; the plane below has 1 and 4 and no z.
    const auto stack = StoredImage({{NDKind::X, 4}, {NDKind::Y, 3}, {NDKind::Z, 5}}, 2, 16);
    const auto plane = StoredImage({{NDKind::X, 4}, {NDKind::Y, 3}}, 1, 8);
    // Each sample holds its own index, so the first sample of plane z must read 12 * z.
    WriteSamples<uint16_t>(*stack, [](size_t i) { return i; });
    // Declared after the images and so destroyed before them, since the iterator keeps pointers to
    // images it does not own.
    CImageDimensionIterator iterator;
    // A null image uses up no index: the next one added still gets 0.
    EXPECT_EQ(iterator.AddImage(nullptr), -1);
    ASSERT_EQ(iterator.AddImage(stack.get()), 0);
    ASSERT_EQ(iterator.AddImage(plane.get()), 1);
    iterator.ExcludeDimension(NDKind::X, true);
    iterator.ExcludeDimension(NDKind::Y, true);
    // Before Start the count is 0, which differs from the 1 of a started walk with nothing to
    // step.
    EXPECT_EQ(iterator.GetPositionCount(), 0u);
    ASSERT_TRUE(iterator.Start());
    EXPECT_EQ(iterator.GetPositionCount(), 5u);
    // The block of a position spans x and y: 12 samples.
    EXPECT_EQ(iterator.GetBlockSize(0), 24u);
    // The same 12 samples take 12 bytes at one byte each, and an index of no image gives 0.
    EXPECT_EQ(iterator.GetBlockSize(1), 12u);
    EXPECT_EQ(iterator.GetBlockSize(2), 0u);

    std::vector<uint64_t> stackOffsets, planeOffsets;
    std::vector<uint16_t> firstSamples;
    do {
        stackOffsets.push_back(iterator.GetCurrentOffset(0));
        planeOffsets.push_back(iterator.GetCurrentOffset(1));
        // Each call hands over a reference; the holder releases it at the end of the pass.
        const VeskHeld<KetraVessamo::CVeskMemoryAccess> block(iterator.GetCurrentBlock(0, VeskFlushNone));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->GetSize(), 24u);
        firstSamples.push_back(reinterpret_cast<const uint16_t*>(block->GetMemoryPtr())[0]);
    } while (iterator.Next());
    EXPECT_EQ(stackOffsets, (std::vector<uint64_t>{0, 24, 48, 72, 96}));
    // The plane has no z, so its offset stays 0 while the stack moves on by 24 bytes.
    EXPECT_EQ(planeOffsets, std::vector<uint64_t>(5, 0));
    EXPECT_EQ(firstSamples, (std::vector<uint16_t>{0, 12, 24, 36, 48}));
    // Running past the last position ends the walk, so blocks are no longer available although the
    // image is still registered.
    EXPECT_FALSE(iterator.Next());
    EXPECT_EQ(iterator.GetCurrentBlock(0, VeskFlushNone), nullptr);
}

TEST_F(ImageDimensionIteratorTest, TheFirstSteppedDimensionRunsFastest) {
    // Strides are 2 bytes in z and 6 in t. With z fastest the offsets rise evenly by 2; with t
    // fastest they would begin 0, 6, 2.
    const auto image = StoredImage({{NDKind::X, 2}, {NDKind::Z, 3}, {NDKind::T, 2}}, 1, 8);
    CImageDimensionIterator iterator;
    iterator.AddImage(image.get());
    iterator.ExcludeDimension(NDKind::X);
    ASSERT_TRUE(iterator.Start());
    EXPECT_EQ(iterator.GetBlockSize(0), 1u); // x is no block dimension here
    EXPECT_EQ(Walk(iterator, 0), (std::vector<uint64_t>{0, 2, 4, 6, 8, 10}));
    // Walk ran to the end, so the positions can be read only after a new Start.
    ASSERT_TRUE(iterator.Start());
    std::vector<std::vector<int32_t>> positions;
    CNDGenericCoordinate position;
    do {
        ASSERT_TRUE(iterator.GetCurrentPosition(0, position));
        positions.push_back(position.Entries());
    } while (iterator.Next());
    // Entries are in the image's own order x, z, t; x is not stepped but keeps its place as 0.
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
        // The image with one element in t comes first, so the walk's 5 steps cannot be taken from
        // the first image alone.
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
        // Sizes 4 and 5 clash because neither is 1, and after the refused Start there is no
        // position to move from.
        EXPECT_FALSE(iterator.Start());
        EXPECT_FALSE(iterator.Next());
        // Not stepped, the sizes may differ.
        iterator.ExcludeDimension(NDKind::T);
        EXPECT_TRUE(iterator.Start());
        // With both kinds excluded one position remains, so the count is 1 and the first Next
        // already returns false.
        EXPECT_EQ(iterator.GetPositionCount(), 1u);
        EXPECT_FALSE(iterator.Next());
    }
    CImageDimensionIterator empty;
    EXPECT_FALSE(empty.Start());
}

TEST_F(ImageDimensionIteratorTest, ThePositionTextNamesTheSteppedDimensionsSlowestFirst) {
    // The length runs from the first to the last element: z steps by 4 µm / 4 = 1 µm, the angle by
    // 90 / 2 = 45° and t by 2 / 2 = 1 s.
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
    // Seven steps are 1 * 5 + 2: z wraps once, which carries the angle to 1, and then reaches 2.
    for (int i = 0; i < 1 + 5 + 1; ++i) // to t = 0, angle 1, z = 2
        ASSERT_TRUE(iterator.Next());
    EXPECT_EQ(iterator.GetPositionText(false).Str(), L"t=0.000 s   z=2.000 µm");
    EXPECT_EQ(iterator.GetPositionText(true).Str(), L"t=0.000 s   A0=45.000 °   z=2.000 µm");
}

// The layouts of the walk: each case registers its images, sets the iterator up and names the offsets of
// the image it watches at every position.
TEST_F(ImageDimensionIteratorTest, WalksFollowTheLayoutTable) {
    const auto xyz = StoredImage({{NDKind::X, 2}, {NDKind::Y, 2}, {NDKind::Z, 3}}, 1, 8);
    const auto xy = StoredImage({{NDKind::X, 2}, {NDKind::Y, 2}}, 1, 8);
    // Both images have the same sizes but opposite orders: here t steps by 4 bytes and z by 8, in
    // the next one z by 4 and t by 12.
    const auto zt = StoredImage({{NDKind::X, 2}, {NDKind::T, 2}, {NDKind::Z, 3}}, 2, 16);
    const auto tz = StoredImage({{NDKind::X, 2}, {NDKind::Z, 3}, {NDKind::T, 2}}, 2, 16);
    struct Case {
        const char* name;
        std::vector<const CNDMultiDimImage*> images;
        // Runs after the images are added and before Start, because SetReversed and SetStartOffset
        // refuse an index that has no image yet.
        std::function<void(CImageDimensionIterator&)> setUp;
        int watched;
        std::vector<uint64_t> offsets;
    };
    const std::vector<Case> cases{
        {"every kind excluded",
         {xyz.get()},
         [](CImageDimensionIterator& it) {
             for (const uint32_t kind : {NDKind::X, NDKind::Y, NDKind::Z})
                 it.ExcludeDimension(kind);
         },
         0,
         {0}},
        {"the image without z stays put",
         {xyz.get(), xy.get()},
         [](CImageDimensionIterator& it) { it.ExcludeDimension(NDKind::X), it.ExcludeDimension(NDKind::Y); },
         1,
         {0, 0, 0}},
        {"the other steps z",
         {xyz.get(), xy.get()},
         [](CImageDimensionIterator& it) { it.ExcludeDimension(NDKind::X), it.ExcludeDimension(NDKind::Y); },
         0,
         {0, 4, 8}},
        {"a reversed z of 3 steps 2s, s, 0",
         {xyz.get()},
         [](CImageDimensionIterator& it) {
             it.ExcludeDimension(NDKind::X), it.ExcludeDimension(NDKind::Y);
             // z steps by 4 bytes, so the reversed walk starts at 2 * 4 = 8 and comes down to 0.
             EXPECT_TRUE(it.SetReversed(0, NDKind::Z));
         },
         0,
         {8, 4, 0}},
        {"a start offset moves every position",
         {xyz.get()},
         [](CImageDimensionIterator& it) {
             it.ExcludeDimension(NDKind::X), it.ExcludeDimension(NDKind::Y);
             // The start offset counts bytes and is added on top of the z steps 0, 4, 8.
             EXPECT_TRUE(it.SetStartOffset(0, 1));
         },
         0,
         {1, 5, 9}},
        // The first image with the most dimensions orders the slots: t is the faster for both.
        {"slots follow the first longest image",
         {zt.get(), tz.get()},
         [](CImageDimensionIterator& it) { it.ExcludeDimension(NDKind::X); },
         1,
         {0, 12, 4, 16, 8, 20}},
        {"... whichever comes first: z is the faster",
         {tz.get(), zt.get()},
         [](CImageDimensionIterator& it) { it.ExcludeDimension(NDKind::X); },
         1,
         {0, 8, 16, 4, 12, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CImageDimensionIterator iterator;
        for (const CNDMultiDimImage* image : c.images)
            iterator.AddImage(image);
        c.setUp(iterator);
        ASSERT_TRUE(iterator.Start());
        // The number of expected offsets doubles as the expected position count.
        EXPECT_EQ(iterator.GetPositionCount(), c.offsets.size());
        EXPECT_EQ(Walk(iterator, c.watched), c.offsets);
    }
    CImageDimensionIterator iterator;
    EXPECT_FALSE(iterator.SetReversed(0, NDKind::Z));
    iterator.AddImage(xy.get());
    // The image exists now but has no z to reverse.
    EXPECT_FALSE(iterator.SetReversed(0, NDKind::Z));
    EXPECT_FALSE(iterator.SetStartOffset(1, 0));
}

TEST_F(ImageDimensionIteratorTest, ThePositionCountsTheSteppedDimensionsFastestFirst) {
    const auto image = StoredImage({{NDKind::X, 2}, {NDKind::Z, 3}, {NDKind::T, 2}}, 1, 8);
    CImageDimensionIterator iterator;
    iterator.AddImage(image.get());
    iterator.ExcludeDimension(NDKind::X);
    // Filled beforehand, so the last comparison also shows that GetPosition replaces the old
    // content.
    CNDGenericCoordinate position{7};
    EXPECT_FALSE(iterator.GetPosition(position));
    ASSERT_TRUE(iterator.Start());
    // Four steps with 3 elements in z give z = 4 - 3 = 1 and t = 1. The excluded x gets no entry
    // here, unlike in GetCurrentPosition.
    for (int i = 0; i < 4; ++i)
        iterator.Next();
    ASSERT_TRUE(iterator.GetPosition(position));
    EXPECT_EQ(position.Entries(), (std::vector<int32_t>{1, 1}));
}

TEST_F(ImageDimensionIteratorTest, BlocksSpanTheBlockDimensionsNotLeftOut) {
    // Strides are 2, 8, 24 and 48 bytes in x, y, z and t; the planes image steps t by 12.
    const auto stack = StoredImage({{NDKind::X, 4}, {NDKind::Y, 3}, {NDKind::Z, 2}, {NDKind::T, 2}}, 2, 16);
    const auto planes = StoredImage({{NDKind::X, 4}, {NDKind::Y, 3}, {NDKind::T, 2}}, 1, 8);
    WriteSamples<uint16_t>(*stack, [](size_t i) { return i; });
    CImageDimensionIterator iterator;
    iterator.AddImage(stack.get());
    iterator.AddImage(planes.get());
    iterator.ExcludeDimension(NDKind::X, true);
    iterator.ExcludeDimension(NDKind::Y, true);
    std::vector<CNDDimensionSingle> dimensions;
    EXPECT_FALSE(iterator.GetBlockDimensions(0, dimensions));
    EXPECT_EQ(iterator.CreateBlockIterator(), nullptr);
    ASSERT_TRUE(iterator.Start());
    ASSERT_TRUE(iterator.Next()); // z = 1
    // Without y the block is one row of x, 4 * 2 = 8 bytes.
    EXPECT_EQ(iterator.GetBlockSize(0, {NDKind::Y}), 8u);
    ASSERT_TRUE(iterator.GetBlockDimensions(0, dimensions, {NDKind::X}));
    ASSERT_EQ(dimensions.size(), 1u);
    EXPECT_EQ(dimensions[0].GetDegreeOfFreedom().GetKind(), NDKind::Y);
    EXPECT_FALSE(iterator.GetBlockDimensions(0, dimensions, {NDKind::X, NDKind::Y}));
    EXPECT_FALSE(iterator.GetBlockDimensions(2, dimensions));
    {
        // Four bytes from offset 24 cover samples 12 and 13, so the second one reads 13.
        const VeskHeld<KetraVessamo::CVeskMemoryAccess> block(iterator.GetBlock(0, 4, VeskFlushNone));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->GetSize(), 4u);
        EXPECT_EQ(reinterpret_cast<const uint16_t*>(block->GetMemoryPtr())[1], 13);
    }

    // The view of the current plane, one row on.
    const std::unique_ptr<CNDMultiDimImage> view = iterator.CreateCurrentSubImage(0, {}, 8);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDescription()->GetDimensionCount(), 2);
    {
        const VeskHeld<KetraVessamo::CVeskMemoryAccess> samples(view->GetDataPointer(VeskFlushNone));
        ASSERT_NE(samples, nullptr);
        EXPECT_EQ(reinterpret_cast<const uint16_t*>(samples->GetMemoryPtr())[0], 16);
    }
    EXPECT_EQ(iterator.CreateCurrentSubImage(0, {NDKind::X, NDKind::Y}), nullptr);
    EXPECT_EQ(iterator.CreateCurrentSubImage(2), nullptr);

    // z has 2 elements, so this step wraps it to 0 and carries into t.
    ASSERT_TRUE(iterator.Next()); // t = 1
    const std::unique_ptr<CMultiBlockIterator> blocks = iterator.CreateBlockIterator();
    ASSERT_NE(blocks, nullptr);
    EXPECT_EQ(blocks->GetImageCount(), 2);
    uint32_t samples = 0;
    uint64_t lines = 0;
    ASSERT_TRUE(blocks->Begin(0, samples, lines));
    // Only the product is fixed; how the 12 samples are split into lines is left to the block
    // iterator.
    EXPECT_EQ(samples * lines, 12u);
    // With t = 1 and z = 0 the stack is 48 bytes in, while the planes image, lacking z, has moved
    // by one plane of 12.
    EXPECT_EQ(blocks->GetEntryOffset(0), 2u * 24u);
    EXPECT_EQ(blocks->GetEntryOffset(1), 12u);
    EXPECT_EQ(iterator.CreateBlockIterator({NDKind::X, NDKind::Y}), nullptr);
}

TEST(BinomialKernel, GivesTheNormalisedBinomialWeights) {
    const std::unique_ptr<double[]> one = CreateBinomialKernel(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one[0], 1.0);
    const std::unique_ptr<double[]> three = CreateBinomialKernel(3);
    ASSERT_NE(three, nullptr);
    // The weights are 1, 2, 1 over 4. Fractions over a power of two are exact in a double, so
    // comparing without a tolerance works.
    EXPECT_EQ(std::vector<double>(three.get(), three.get() + 3), (std::vector<double>{0.25, 0.5, 0.25}));
    const std::unique_ptr<double[]> five = CreateBinomialKernel(5);
    EXPECT_EQ(std::vector<double>(five.get(), five.get() + 5),
              (std::vector<double>{1 / 16.0, 4 / 16.0, 6 / 16.0, 4 / 16.0, 1 / 16.0}));
    EXPECT_EQ(CreateBinomialKernel(0), nullptr);
    EXPECT_EQ(CreateBinomialKernel(-2), nullptr);
}

} // namespace
