/*
 * Walks one or two stored images with CMultiBlockIterator and compares chunk lengths, block
 * counts, byte offsets and addresses with values worked out from the layouts. Images are
 * registered first, then Begin or BeginMain starts a walk and reports its first chunk, and
 * NextBlock moves on until it returns false. In between, the chunk and offset getters answer for
 * the current chunk, by the index that registration gave the image. The iterator gets bare
 * pointers, so the images are declared before it and outlive it. The last test needs no store and
 * checks the order lists of dimension kinds.
 */
#include "imagetools/framework/core/MultiBlockIterator.h"

#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "store/client/testing/RealVessamoService.h"

#include <vector>

namespace {

using KetraVessamo::CVeskMemoryAccess;
using KetraVessamo::VeskFlushNone;

class MultiBlockIteratorTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    MultiBlockIteratorTest() : RealVessamoServiceTest(u"imagetools_framework_core_tests") {}

    // The chunk sizes of the whole walk.
    static std::vector<uint32_t> Chunks(CMultiBlockIterator& iterator, uint32_t chunkLength) {
        std::vector<uint32_t> chunks;
        uint32_t samples = 0;
        uint64_t blocks = 0;
        // Begin already delivers the first chunk, so the loop below records before it advances. An
        // empty result therefore means that Begin refused the walk.
        if (!iterator.Begin(chunkLength, samples, blocks))
            return chunks;
        // The cap of 100 chunks ends a walk whose NextBlock keeps returning true, so the test
        // fails on a wrong list and does not hang.
        do
            chunks.push_back(samples);
        while (iterator.NextBlock(samples) && chunks.size() < 100);
        return chunks;
    }
};

TEST_F(MultiBlockIteratorTest, DenseImagesWalkInChunksOfOneBlock) {
    // 10 x 10 x 25 gives 2500 samples without gaps in both images, so one block spans the three
    // dimensions. Chunks are counted in samples, so the widths of 1 and 2 bytes do not matter for
    // their lengths.
    const auto a = StoredImage({{NDKind::X, 10}, {NDKind::Y, 10}, {NDKind::Z, 25}}, 1, 8);
    const auto b = StoredImage({{NDKind::X, 10}, {NDKind::Y, 10}, {NDKind::Z, 25}}, 2, 16);
    CMultiBlockIterator iterator(a.get());
    EXPECT_EQ(iterator.GetMainIndex(), 0);
    EXPECT_EQ(iterator.AddImage(b.get()), 1);
    EXPECT_EQ(iterator.AddImage(nullptr), -1);
    EXPECT_EQ(Chunks(iterator, 1000), (std::vector<uint32_t>{1000, 1000, 500}));
    EXPECT_FALSE(iterator.IsRunning());

    uint32_t stride = 0, samples = 0;
    uint64_t blocks = 0;
    // A chunk length of 0 sets no limit, so the first chunk is the whole block of 2500 samples.
    ASSERT_TRUE(iterator.BeginMain(0, stride, samples, blocks));
    EXPECT_EQ(stride, 1u);
    EXPECT_EQ(samples, 2500u);
    EXPECT_EQ(blocks, 1u);
    EXPECT_EQ(iterator.GetBlockLength(), 2500u);
    // Index 2 is one past the two registered images. GetEntryOffset answers a bad index with 0,
    // which is also the offset of a first chunk, so 0 alone does not prove the index valid.
    EXPECT_FALSE(iterator.GetBlockStride(2, stride));
    EXPECT_EQ(iterator.GetChunkMemory(-1, 0, VeskFlushNone), nullptr);
    EXPECT_EQ(iterator.GetEntryOffset(2), 0u);
    // The second chunk of the 16-bit image starts 2000 bytes in.
    ASSERT_TRUE(iterator.Begin(1000, samples, blocks));
    ASSERT_TRUE(iterator.NextBlock(samples));
    const VeskHeld<CVeskMemoryAccess> chunk(iterator.GetChunkMemory(1, 0, VeskFlushNone));
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(chunk->GetOffset(), 2000u);
}

TEST_F(MultiBlockIteratorTest, AGapInOneImageMakesTheDimensionACounterWithItsOwnStep) {
    const auto source = StoredImage({{NDKind::X, 4}, {NDKind::Y, 3}, {NDKind::Z, 2}}, 2, 16);
    const auto store = StoredImage({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Z, 2}}, 2, 16);
    // The first three lines of every plane of the larger image: a gap after y.
    CNDMultiDimImage view;
    // The second argument is the stride in samples. A dense plane of 4 x 3 would let z step by 12,
    // but the planes of the larger image hold 16, so 4 samples are skipped after each plane.
    view.AddDimension(Dimension(NDKind::X, 4), 1);
    view.AddDimension(Dimension(NDKind::Y, 3), 4);
    view.AddDimension(Dimension(NDKind::Z, 2), 16);
    view.GetDescription()->SetBytesPerSample(2);
    view.GetDescription()->SetBitsPerSample(16);
    ASSERT_TRUE(view.AttachAsSubImage(store.get(), 0));

    CMultiBlockIterator iterator;
    ASSERT_EQ(iterator.AddImage(source.get()), 0);
    ASSERT_EQ(iterator.AddImage(&view), 1);
    uint32_t samples = 0;
    uint64_t blocks = 0;
    ASSERT_TRUE(iterator.Begin(0, samples, blocks));
    EXPECT_EQ(samples, 12u);
    EXPECT_EQ(blocks, 2u);
    ASSERT_TRUE(iterator.NextBlock(samples));
    // Offsets are in bytes and advance separately for each image: one z step is 12 samples of 2
    // bytes in the dense source, and 16 samples of 2 bytes in the view.
    EXPECT_EQ(iterator.GetEntryOffset(0), 24u);
    EXPECT_EQ(iterator.GetEntryOffset(1), 32u);
    EXPECT_FALSE(iterator.NextBlock(samples));
}

TEST_F(MultiBlockIteratorTest, LayoutsThatDifferLimitOrRefuseTheBlock) {
    {
        // y against t: the block is the first dimension; both others are walked.
        const auto a = StoredImage({{NDKind::X, 4}, {NDKind::Y, 3}}, 1, 8);
        const auto b = StoredImage({{NDKind::X, 4}, {NDKind::T, 3}}, 1, 8);
        CMultiBlockIterator iterator(a.get());
        iterator.AddImage(b.get());
        uint32_t samples = 0;
        uint64_t blocks = 0;
        // Only x is common to both images, so a block holds 4 samples. y and t are counted
        // independently of each other, hence 3 x 3 = 9 blocks.
        ASSERT_TRUE(iterator.Begin(0, samples, blocks));
        EXPECT_EQ(samples, 4u);
        EXPECT_EQ(blocks, 9u);
    }
    {
        const auto five = StoredImage({{NDKind::X, 4}, {NDKind::Y, 2}, {NDKind::T, 5}}, 1, 8);
        const auto six = StoredImage({{NDKind::X, 4}, {NDKind::Z, 2}, {NDKind::T, 6}}, 1, 8);
        CMultiBlockIterator iterator(five.get());
        iterator.AddImage(six.get());
        // T is in both images, but with 5 elements in one and 6 in the other, so there is no
        // common walk and Begin returns false.
        EXPECT_TRUE(Chunks(iterator, 0).empty());
    }
    {
        // A dimension of one element is not recorded and keeps the run.
        const auto a = StoredImage({{NDKind::X, 4}, {NDKind::Y, 1}, {NDKind::Z, 3}}, 1, 8);
        const auto b = StoredImage({{NDKind::X, 4}, {NDKind::Z, 3}}, 1, 8);
        CMultiBlockIterator iterator(a.get());
        iterator.AddImage(b.get());
        EXPECT_EQ(Chunks(iterator, 0), (std::vector<uint32_t>{12}));
    }
    {
        // One image has no counters.
        const auto a = StoredImage({{NDKind::X, 4}, {NDKind::Y, 3}, {NDKind::Z, 2}}, 1, 8);
        CMultiBlockIterator iterator(a.get());
        EXPECT_EQ(Chunks(iterator, 0), (std::vector<uint32_t>{24}));
    }
}

TEST_F(MultiBlockIteratorTest, ConsecutiveChunksComeFromOneMappedWindow) {
    const auto image = StoredImage({{NDKind::X, 2048}, {NDKind::Y, 1024}}, 1, 8);
    CMultiBlockIterator iterator(image.get());
    uint32_t samples = 0;
    uint64_t blocks = 0;
    ASSERT_TRUE(iterator.Begin(1000, samples, blocks));
    const VeskHeld<CVeskMemoryAccess> first(iterator.GetChunkMemory(0, 0, VeskFlushNone));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetSize(), 1000u);
    ASSERT_TRUE(iterator.NextBlock(samples));
    // The first chunk is still held here, so its address stays valid for the comparison. A
    // distance of exactly 1000 bytes shows that the second chunk continues the same mapping.
    const VeskHeld<CVeskMemoryAccess> second(iterator.GetChunkMemory(0, 0, VeskFlushNone));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetSize(), 1000u);
    EXPECT_EQ(second->GetMemoryPtr(), first->GetMemoryPtr() + 1000);
}

// A tool's chunks then touch the pages its whole access faulted in, rather than mapping them anew.
TEST_F(MultiBlockIteratorTest, ChunksLieInTheViewOfTheWholeSamples) {
    const auto image = StoredImage({{NDKind::X, 2048}, {NDKind::Y, 1024}}, 1, 8);
    const VeskHeld<CVeskMemoryAccess> whole(image->GetDataPointer(VeskFlushNone));
    ASSERT_TRUE(whole && whole->GetMemoryPtr());
    CMultiBlockIterator iterator(image.get());
    uint32_t samples = 0;
    uint64_t blocks = 0;
    ASSERT_TRUE(iterator.Begin(1000, samples, blocks));
    for (uint64_t offset = 0; offset < 3000; offset += 1000) {
        const VeskHeld<CVeskMemoryAccess> chunk(iterator.GetChunkMemory(0, 0, VeskFlushNone));
        ASSERT_NE(chunk, nullptr);
        EXPECT_EQ(chunk->GetMemoryPtr(), whole->GetMemoryPtr() + offset);
        ASSERT_TRUE(iterator.NextBlock(samples));
    }
}

TEST_F(MultiBlockIteratorTest, ChunkPointersLieInTheWindowAndAWriteAfterAReadCounts) {
    const auto image = StoredImage({{NDKind::X, 2048}, {NDKind::Y, 1024}}, 1, 8);
    // The stamp is taken before the iterator exists and compared after its scope has closed, so a
    // write that is registered as late as the destructor still counts.
    const uint32_t stamp = image->GetSampleStamp();
    {
        CMultiBlockIterator iterator(image.get());
        uint32_t samples = 0;
        uint64_t blocks = 0;
        ASSERT_TRUE(iterator.Begin(1000, samples, blocks));
        const BYTE* first = iterator.GetChunkPointer(0, 0, VeskFlushNone);
        ASSERT_NE(first, nullptr);
        const VeskHeld<CVeskMemoryAccess> chunk(iterator.GetChunkMemory(0, 0, VeskFlushNone));
        ASSERT_NE(chunk, nullptr);
        EXPECT_EQ(chunk->GetMemoryPtr(), first);
        ASSERT_TRUE(iterator.NextBlock(samples));
        EXPECT_EQ(iterator.GetChunkPointer(0, 0, VeskFlushNone), first + 1000);
        EXPECT_EQ(iterator.GetChunkPointer(1, 0, VeskFlushNone), nullptr);
        // The window mapped for reading is not written through.
        BYTE* written = iterator.GetChunkPointer(0, 0, KetraVessamo::VeskFlushSync);
        ASSERT_NE(written, nullptr);
        // The iterator stands on the second chunk, so byte 0 of the chunk is byte 1000 of the
        // image, which the last check reads through an access of its own.
        written[0] = 7;
    }
    EXPECT_NE(image->GetSampleStamp(), stamp);
    const VeskHeld<CVeskMemoryAccess> whole(image->GetDataPointer(VeskFlushNone));
    EXPECT_EQ(whole->GetMemoryPtr()[1000], 7);
}

TEST_F(MultiBlockIteratorTest, ExplicitLayoutsAndRefusedRegistrations) {
    const auto image = StoredImage({{NDKind::X, 8}, {NDKind::Y, 8}}, 1, 8);
    // Every other sample of every other line: a stride of 2 and no run longer than a line.
    CMultiBlockIterator iterator(image.get(), 0, {{{2, 4}, {16, 4}, {64, 1}}});
    ASSERT_EQ(iterator.GetMainIndex(), 0);
    uint32_t stride = 0, samples = 0;
    uint64_t blocks = 0;
    // Each pair of the layout is a stride and a size. Four samples 2 apart span 8, but the next
    // dimension steps by 16, so the run ends after 4 samples. The second dimension then gives 4
    // blocks, and the one of size 1 adds none.
    ASSERT_TRUE(iterator.BeginMain(0, stride, samples, blocks));
    EXPECT_EQ(stride, 2u);
    EXPECT_EQ(samples, 4u);
    EXPECT_EQ(blocks, 4u); // a lone image with gaps is walked whole
    ASSERT_TRUE(iterator.NextBlock(samples));
    EXPECT_EQ(iterator.GetEntryOffset(0), 16u);

    CMultiBlockIterator refused;
    EXPECT_EQ(refused.AddImageWithDimensions(image.get(), 0, {}), -1);
    CDOF_IDList excluded;
    excluded.Append(NDKind::Y);
    // Without y there is still x to walk, so this succeeds. It gets index 0 because the refused
    // registration before it used up no index.
    EXPECT_EQ(refused.AddImageExcluding(image.get(), 0, excluded), 0);
    CNDDimensionSingle twice = Dimension(NDKind::X, 4);
    EXPECT_EQ(refused.AddImageWithDimensions(image.get(), 0, {twice, twice}), -1);
    EXPECT_EQ(refused.GetImageCount(), 1);
}

TEST(DOFOrderListTest, OrderListsKeepTheFirstOfEachKindAndTheChannelThird) {
    // The reference to the base type takes either list without slicing it, so the channel list
    // keeps its own behaviour.
    auto fill = [](CDOF_OrderList&& list, std::vector<uint32_t> kinds) {
        for (uint32_t kind : kinds)
            list.Add(kind);
        return std::vector<uint32_t>(list.Kinds().begin(), list.Kinds().end());
    };
    using namespace NDKind;
    EXPECT_EQ(fill(CDOF_OrderList(), {X, Y, X, Z}), (std::vector<uint32_t>{X, Y, Z}));
    EXPECT_EQ(fill(CDoF_OrderList_WithChannel(), {Y, X, Channel, Z}),
              (std::vector<uint32_t>{Y, X, Channel, Z}));
    // Adding T as the third kind first puts Channel in third place, so T becomes the fourth. A
    // Channel offered as the first kind is ignored, and with only two kinds nothing is inserted
    // yet.
    EXPECT_EQ(fill(CDoF_OrderList_WithChannel(), {X, Y, T}), (std::vector<uint32_t>{X, Y, Channel, T}));
    EXPECT_EQ(fill(CDoF_OrderList_WithChannel(), {Channel}), (std::vector<uint32_t>{}));
    EXPECT_EQ(fill(CDoF_OrderList_WithChannel(), {X, Y}), (std::vector<uint32_t>{X, Y}));
    CDOF_IDList empty;
    EXPECT_EQ(empty.IndexOf(X), -1);
}

} // namespace
