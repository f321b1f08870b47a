/*
 * Checks that one iterator moves several images of the same shape, but of different sample types,
 * through their sub-spaces together. Images join a collection, the collection is attached, a
 * sub-space is chosen, and each position then yields a collection with one view per image. The
 * views go back to the iterator after use.
 */
#include "imagetools/processing/core/NDILCollectionSubSpaceIterator.h"
#include "imagetools/processing/core/tests/ToolImages.h"

#include "imagemodel/NDImageCollection.h"

namespace {

using tool_testing::ReadAll;

using NDILCollectionSubSpaceIteratorTest = tool_testing::StoreTest;

TEST_F(NDILCollectionSubSpaceIteratorTest, EveryImageMovesToTheSameSubSpace) {
    const auto bytes = StoredImage({{NDKind::X, 4}, {NDKind::Y, 3}, {NDKind::Z, 2}}, 1, 8);
    const auto words = StoredImage({{NDKind::X, 4}, {NDKind::Y, 3}, {NDKind::Z, 2}}, 2, 16);
    WriteSamples<uint8_t>(*bytes, [](size_t i) { return i; });
    WriteSamples<uint16_t>(*words, [](size_t i) { return 100 + i; });
    CNDImageCollection collection;
    // The collection gets bare pointers; the unique_ptrs above keep the ownership.
    collection.Add(bytes.get());
    collection.Add(words.get());

    CNDILCollectionSubSpaceIterator planes;
    planes.Attach(&collection);
    planes.AttachBlockwise();
    ASSERT_EQ(planes.GetCount(), 2);
    ASSERT_NE(planes.GetSubSpaceDescription(), nullptr);
    EXPECT_EQ(planes.GetSubSpaceDescription()->GetDimensionCount(), 2);
    planes.SetPosition(1);
    auto views = planes.CreateSubImages();
    ASSERT_NE(views, nullptr);
    ASSERT_EQ(views->GetCount(), 2);
    // A plane holds 4 * 3 = 12 samples, so plane 1 starts at sample 12, which holds 12 in the
    // first image and 100 + 12 in the second.
    EXPECT_EQ(ReadAll<uint8_t>(*views->GetAt(0)->AsMultiDimImage())[0], 12);
    EXPECT_EQ(ReadAll<uint16_t>(*views->GetAt(1)->AsMultiDimImage())[0], 112);
    planes.ReleaseSubImages(std::move(views));

    // Lines of the first dimension.
    const auto line = bytes->GetDescription()->CopyPart(1, false, 0);
    EXPECT_TRUE(planes.SetSubSpaceDescription(line.get()));
    // Each line leaves y and z outside: 3 * 2 = 6 positions.
    EXPECT_EQ(planes.GetCount(), 6);
    EXPECT_FALSE(planes.SetSubSpaceDescription(nullptr));
    planes.Detach();
    EXPECT_EQ(planes.GetCount(), 0);

    CNDImageCollection empty;
    planes.Attach(&empty);
    EXPECT_EQ(planes.GetCount(), 0);
    EXPECT_EQ(planes.GetSubSpaceDescription(), nullptr);
    // With an empty collection there is no image to compare with, and a description is still
    // accepted.
    EXPECT_TRUE(planes.SetSubSpaceDescription(line.get()));
    // Empties the collection while the images it points to still exist.
    collection.RemoveAll();
}

} // namespace
