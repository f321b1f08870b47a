/*
 * Combines, copies and clones stored images through ImageUtilities and reads the samples back.
 * Images have to agree in each dimension and not just in their number of samples, and copying
 * follows the strides of source and target separately. The last test runs without any registered
 * tool, where the calls return null and the reason is found in the message log.
 */
#include "imagetools/processing/core/ImageUtilities.h"
#include "imagetools/processing/core/tests/ToolImages.h"

#include "foundation/LMessageManager.h"
#include "imagemodel/NDImageCollection.h"
#include "imagetools/processing/core/ChannelCombinationTools.h"
#include "imagetools/processing/core/ImageCopy.h"

#include <stdexcept>
#include <vector>

namespace {

using tool_testing::ReadAll;
using tool_testing::WriteAll;

using ImageUtilitiesTest = tool_testing::StoreTest;

TEST_F(ImageUtilitiesTest, ImagesCombineAsChannelsOfANewDimension) {
    std::vector<std::unique_ptr<CNDMultiDimImage>> planes;
    CNDImageCollection collection;
    for (uint8_t c = 0; c < 3; ++c) {
        planes.push_back(StoredImage({{NDKind::X, 256}, {NDKind::Y, 256}}, 1, 8));
        // Each plane is shifted by 7 against the one before, so sample 5 reads 5, 12 and 19 in the
        // three channels and a swapped or repeated plane would show.
        WriteSamples<uint8_t>(*planes.back(), [c](size_t i) { return (i + c * 7) % 256; });
        collection.Add(planes.back().get());
    }
    auto combined = ImageUtilities::CombineAsChannels(&collection);
    ASSERT_NE(combined, nullptr);
    ASSERT_EQ(combined->GetDimensionCount(), 3);
    const CNDDimensionSingle* channels = combined->GetDescription()->GetDimension(2);
    EXPECT_EQ(channels->GetDegreeOfFreedom().GetKind(), NDKind::Channel);
    EXPECT_EQ(channels->GetSize(), 3u);
    EXPECT_DOUBLE_EQ(channels->GetOrigin().GetValue(), 0.0);
    EXPECT_DOUBLE_EQ(channels->GetLength().GetValue(), 3.0);
    const std::vector<uint8_t> samples = ReadAll<uint8_t>(*combined);
    ASSERT_EQ(samples.size(), 3u * 65536);
    for (size_t c = 0; c < 3; ++c)
        EXPECT_EQ(samples[c * 65536 + 5], (5 + c * 7) % 256) << c;
    combined->ReleaseData();

    // 128 * 512 has the same 65536 samples as 256 * 256, so it is the different shape that is
    // refused.
    const auto other = StoredImage({{NDKind::X, 128}, {NDKind::Y, 512}}, 1, 8);
    collection.Add(other.get());
    EXPECT_EQ(ImageUtilities::CombineAsChannels(&collection), nullptr);
    EXPECT_EQ(ImageUtilities::CombineAsChannels(nullptr), nullptr);
    CNDImageCollection empty;
    // An empty collection throws, although a null collection and unequal images return null; a
    // caller has to handle both ways of failing.
    EXPECT_THROW(ImageUtilities::CombineAsChannels(&empty), std::invalid_argument);
    // The last image was declared after the collection and is destroyed before it, so the
    // collection is emptied first and never holds a pointer to a destroyed image.
    collection.RemoveAll();
}

TEST_F(ImageUtilitiesTest, CopiesNeedTheSameDimensionsAndFollowTheStridesOfEachSide) {
    const auto wide = StoredImage({{NDKind::X, 16}, {NDKind::Y, 4}}, 1, 8);
    const auto square = StoredImage({{NDKind::X, 8}, {NDKind::Y, 8}}, 1, 8);
    // Both images have 64 samples, so a check of the total size alone would let this copy through.
    EXPECT_FALSE(ImageUtilities::CopyImageData(*wide, *square));

    // Every other sample of a line: only the target's samples lie next to each other.
    const auto store = StoredImage({{NDKind::X, 8}, {NDKind::Y, 2}}, 1, 8);
    WriteSamples<uint8_t>(*store, [](size_t i) { return i; });
    CNDMultiDimImage view;
    // Stride 2 along X takes the even samples of each line of 8: 0, 2, 4, 6 from the first and 8,
    // 10, 12, 14 from the second. The gaps are why the view is not densely packed and cannot be
    // copied as one block.
    view.AddDimension(Dimension(NDKind::X, 4), 2);
    view.AddDimension(Dimension(NDKind::Y, 2), 8);
    ASSERT_TRUE(view.AttachAsSubImage(store.get(), 0));
    EXPECT_FALSE(view.IsDensePacked());
    const auto dense = StoredImage({{NDKind::X, 4}, {NDKind::Y, 2}}, 1, 8);
    ASSERT_TRUE(ImageUtilities::CopyImageData(view, *dense));
    EXPECT_EQ(ReadAll<uint8_t>(*dense), (std::vector<uint8_t>{0, 2, 4, 6, 8, 10, 12, 14}));
    // A copy of the view holds the view's samples, not the bytes where the view starts.
    const std::unique_ptr<CNDMultiDimImage> copied = CopyImage(view);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(ReadAll<uint8_t>(*copied), (std::vector<uint8_t>{0, 2, 4, 6, 8, 10, 12, 14}));
    copied->ReleaseData();

    auto clone = ImageUtilities::CloneImage(dense.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(ReadAll<uint8_t>(*clone), ReadAll<uint8_t>(*dense));
    clone->ReleaseData();
    EXPECT_EQ(ImageUtilities::CloneImage(nullptr), nullptr);
}

TEST_F(ImageUtilitiesTest, WithoutRegisteredToolsThePanesGetNothingAndTheLogSaysWhy) {
    CNDImageCollection source, overlays;
    SRatioCalibration calibration;
    EXPECT_EQ(ImageUtilities::CreatePhysiologyImage(&source, nullptr, calibration), nullptr);
    // The last message is read before the next tool call, which could add a message of its own to
    // the same list.
    const CLMessageBase* logged = CLMessageManager::GetInstance()->GetList(L"general")->GetLast();
    ASSERT_NE(logged, nullptr);
    EXPECT_EQ(logged->GetText(), CString(L"No image tool is registered as CNDILToolCPPhysiology."));
    EXPECT_EQ(ImageUtilities::CreateOverlayImage(nullptr, &source, &overlays, nullptr, nullptr, false, false,
                                                 0, 0xFFFF, nullptr),
              nullptr);
}

} // namespace
