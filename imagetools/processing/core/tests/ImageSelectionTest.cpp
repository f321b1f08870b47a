/*
 * Takes parts out of images and collections and checks which results share samples with their
 * source and which own a copy. Most source images hold their plane, channel or member number in
 * each sample, so one sample read back tells where a result came from. A selection is a view, and
 * writing to it changes the source; clones and copied images have samples of their own. The
 * remaining tests cover the limits: ranges outside a dimension, unequal plane counts, too many
 * channels, and positions past the last plane.
 */
#include "imagetools/processing/core/ImageSelection.h"
#include "imagetools/processing/core/ImageViews.h"
#include "imagetools/processing/core/tests/ToolImages.h"

#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDTimeInfo.h"
#include "store/base/ThreadLock.h"

#include <thread>
#include <vector>

namespace {

using tool_testing::ReadAll;

using ImageSelectionTest = tool_testing::StoreTest;

// 8 × 4 planes whose samples hold their plane index.
std::unique_ptr<CNDMultiDimImage> Stack(uint32_t planes) {
    // A plane has 8 * 4 = 32 samples, so i / 32 is the plane index.
    auto stack = StoredImage({{NDKind::X, 8}, {NDKind::Y, 4}, {NDKind::Z, planes}}, 1, 8);
    WriteSamples<uint8_t>(*stack, [](size_t i) { return i / 32; });
    stack->SetNameAndComment(L"Stack", L"ten planes");
    return stack;
}

TEST_F(ImageSelectionTest, ASelectionViewsTheSourcePlanes) {
    const auto stack = Stack(10);
    // Both ends of the range are included: 2 to 4 gives three planes with 96 samples.
    const auto selection = CNDILAlgorithmIPSelect::CreateSelection(stack.get(), NDKind::Z, 2, 4);
    ASSERT_NE(selection, nullptr);
    const CNDDimensionSingle* z = selection->GetDescription()->GetDimension(2);
    EXPECT_EQ(z->GetSize(), 3u);
    // The new axis has no unit and starts at 3 for the selected index 2, so its origin must not be
    // taken for an index into the source.
    EXPECT_DOUBLE_EQ(z->GetOrigin().GetValue(), 3);
    EXPECT_DOUBLE_EQ(z->GetLength().GetValue(), 3);
    EXPECT_TRUE(z->GetOrigin().GetUnitText().IsEmpty());
    EXPECT_TRUE(z->GetLength().GetUnitText().IsEmpty());
    EXPECT_TRUE(selection->GetName().IsEmpty());
    CString comment;
    // The comment names the indices as they were passed, 2 and 4, and not the origin of the new
    // axis.
    comment.Format(L"Selection %s from %d to %d of %s", L"z", 2, 4, stack->GetName().GetString());
    EXPECT_EQ(selection->GetComment(), comment);
    const std::vector<uint8_t> samples = ReadAll<uint8_t>(*selection);
    ASSERT_EQ(samples.size(), 96u);
    EXPECT_EQ(samples.front(), 2);
    EXPECT_EQ(samples.back(), 4);
    // The view shares the samples rather than copying them.
    WriteSamples<uint8_t>(*selection, [](size_t) { return 99; });
    // Sample 64 is the first one of plane 2 in the source, which is plane 0 of the selection.
    EXPECT_EQ(ReadAll<uint8_t>(*stack)[2 * 32], 99);
}

// A scan stamps the frames of the image it fills under the image's lock while a viewer selects from it: the
// selection copies the stamps as they stand at one moment.
TEST_F(ImageSelectionTest, ASelectionCopiesTheStampsThatAScanAddsMeanwhile) {
    const auto stack = Stack(10);
    CNDImageDescription& description = *stack->GetDescription();
    // The time info has to be in place before the thread starts, because the thread only adds
    // stamps to it.
    description.SetTimeInfo(std::make_unique<CNDTimeInfo>());
    constexpr int kStamps = 20000;
    std::thread scan([&] {
        for (int i = 0; i < kStamps; ++i) {
            // The lock is taken anew for each stamp, which leaves room for a selection between two
            // stamps and never during one.
            const KetraVessamo::CThreadLock lock(stack->GetImageLock());
            description.GetTimeInfo()->AddTimeStamp(std::make_unique<CNDTimeStamp>());
        }
    });
    int copied = 0;
    // Selections go on until one has copied all 20000 stamps. As stamps are only added, a later
    // selection can never hold fewer than an earlier one.
    while (copied < kStamps) {
        const auto selection = CNDILAlgorithmIPSelect::CreateSelection(stack.get(), NDKind::Z, 0, 9);
        ASSERT_NE(selection, nullptr);
        const int now = selection->GetDescription()->GetTimeInfo()->GetTimeStampCount();
        ASSERT_GE(now, copied);
        copied = now;
    }
    scan.join();
}

TEST_F(ImageSelectionTest, OnlyRangesInsideTheDimensionAreSelected) {
    const auto stack = Stack(10);
    const auto single = CNDILAlgorithmIPSelect::CreateSelection(stack.get(), NDKind::Z, 9, 9);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->GetDescription()->GetDimension(2)->GetSize(), 1u);
    EXPECT_EQ(ReadAll<uint8_t>(*single).front(), 9);
    // Index 10 is one past the last of ten planes. A reversed range, a negative start, a dimension
    // the image lacks and a null source are refused with null in the same way, not trimmed to fit.
    EXPECT_EQ(CNDILAlgorithmIPSelect::CreateSelection(stack.get(), NDKind::Z, 2, 10), nullptr);
    EXPECT_EQ(CNDILAlgorithmIPSelect::CreateSelection(stack.get(), NDKind::Z, 4, 2), nullptr);
    EXPECT_EQ(CNDILAlgorithmIPSelect::CreateSelection(stack.get(), NDKind::Z, -1, 2), nullptr);
    EXPECT_EQ(CNDILAlgorithmIPSelect::CreateSelection(stack.get(), NDKind::T, 0, 0), nullptr);
    EXPECT_EQ(CNDILAlgorithmIPSelect::CreateSelection(nullptr, NDKind::Z, 0, 0), nullptr);
}

TEST_F(ImageSelectionTest, CopiesNeedTheSamePlaneCount) {
    const auto source = Stack(10);
    const auto shorter = StoredImage({{NDKind::X, 8}, {NDKind::Y, 4}, {NDKind::Z, 3}}, 1, 8);
    // Three planes cannot take ten, so the call fails, yet the name and comment have been passed
    // on by then. A failed copy therefore does not leave the target as it was.
    EXPECT_FALSE(CopyImageData(shorter.get(), source.get()));
    EXPECT_EQ(shorter->GetName(), source->GetName());
    EXPECT_EQ(shorter->GetComment(), source->GetComment());

    const auto target = StoredImage({{NDKind::X, 8}, {NDKind::Y, 4}, {NDKind::Z, 10}}, 1, 8);
    ASSERT_TRUE(CopyImageData(target.get(), source.get()));
    EXPECT_EQ(ReadAll<uint8_t>(*target), ReadAll<uint8_t>(*source));
    // The target began with three dimensions. A successful copy adds a channel dimension of size
    // one at the end, so code that counts dimensions has to expect four.
    ASSERT_EQ(target->GetDimensionCount(), 4);
    const CNDDimensionSingle* channel = target->GetDescription()->GetDimension(3);
    EXPECT_EQ(channel->GetDegreeOfFreedom().GetKind(), NDKind::Channel);
    EXPECT_EQ(channel->GetSize(), 1u);
}

TEST_F(ImageSelectionTest, ACloneOwnsItsSamples) {
    const auto source = Stack(4);
    std::unique_ptr<CNDMultiDimImage> clone = CloneImageWithData(source.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(ReadAll<uint8_t>(*clone), ReadAll<uint8_t>(*source));
    WriteSamples<uint8_t>(*clone, [](size_t) { return 7; });
    // Plane 0 of the source still holds 0 after the clone was filled with 7, so the two share no
    // samples.
    EXPECT_EQ(ReadAll<uint8_t>(*source)[0], 0);
    // The pointer gives up the clone before Destroy is called on it, so that it does not delete
    // the same image again at the end of its scope.
    clone.release()->Destroy();
    EXPECT_EQ(CloneImageWithData(nullptr), nullptr);
}

TEST_F(ImageSelectionTest, ChannelViewsAreLimitedTo32) {
    const auto image = StoredImage({{NDKind::X, 4}, {NDKind::Y, 2}, {NDKind::Channel, 40}}, 1, 8);
    WriteSamples<uint8_t>(*image, [](size_t i) { return i / 8; });
    const OwnedCollection views = SplitIntoChannelImages(image.get());
    ASSERT_NE(views, nullptr);
    // Of the 40 channels the first 32 get a view, and the last view shows channel 31. The other
    // eight are dropped without an error.
    ASSERT_EQ(views->GetCount(), 32);
    EXPECT_EQ(ReadAll<uint8_t>(*views->GetAt(31)->AsMultiDimImage()).front(), 31);
    const auto plain = StoredImage({{NDKind::X, 4}, {NDKind::Y, 2}}, 1, 8);
    // An image without a channel dimension gives an empty collection, whereas a null image gives
    // null.
    EXPECT_EQ(SplitIntoChannelImages(plain.get())->GetCount(), 0);
    EXPECT_EQ(SplitIntoChannelImages(nullptr), nullptr);
}

TEST_F(ImageSelectionTest, TheMaskPicksCopiesOfMembers) {
    std::vector<std::unique_ptr<CNDMultiDimImage>> images;
    CNDImageCollection collection;
    for (uint8_t i = 0; i < 4; ++i) {
        images.push_back(StoredImage({{NDKind::X, 4}, {NDKind::Y, 2}}, 1, 8));
        WriteSamples<uint8_t>(*images.back(), [i](size_t) { return i; });
        collection.Add(images.back().get());
    }
    // Bit i of the mask stands for member i: 5 is binary 101 and picks members 0 and 2, which
    // become members 0 and 1 of the result.
    const OwnedCollection selected = SelectImagesByMask(&collection, 5);
    ASSERT_EQ(selected->GetCount(), 2);
    EXPECT_EQ(ReadAll<uint8_t>(*selected->GetAt(0)->AsMultiDimImage()).front(), 0);
    EXPECT_EQ(ReadAll<uint8_t>(*selected->GetAt(1)->AsMultiDimImage()).front(), 2);
    EXPECT_NE(selected->GetAt(0), images[0].get());
}

TEST_F(ImageSelectionTest, APositionBeyondThePlanesFallsBackToTheFirst) {
    const auto stack = Stack(5);
    CNDImageCollection collection;
    collection.Add(stack.get());
    // The position is both input and output: 7 is beyond the five planes, so the call sets it to 0
    // and uses the first plane. The count returns the number of planes.
    int32_t position = 7, count = 0;
    std::wstring text;
    OwnedCollection planes = CreatePlaneCollection(&collection, position, count, &text);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(count, 5);
    ASSERT_EQ(planes->GetCount(), 1);
    EXPECT_EQ(ReadAll<uint8_t>(*planes->GetAt(0)->AsMultiDimImage()).front(), 0);

    position = 3;
    // A collection inside a collection keeps its level in the result, so plane 3 is found one
    // collection further down. The text may be left out by passing null.
    CNDImageCollection nested;
    nested.Add(&collection);
    planes = CreatePlaneCollection(&nested, position, count, nullptr);
    ASSERT_EQ(planes->GetCount(), 1);
    CNDImageCollection* inner = planes->GetAt(0)->AsImageCollection();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(ReadAll<uint8_t>(*inner->GetAt(0)->AsMultiDimImage()).front(), 3);
}

} // namespace
