/*
 * Runs the seeded region growing tool on whole images and checks the label images it gives back.
 * Source images go in through a collection that only borrows them, parameters follow, and after
 * Run the target is taken out as a collection of its own. The tests cover the choice of time point
 * and channel, the label value for the bit depth, the LUT that is carried over, the progress and a
 * seed outside the image.
 */
#include "imagetools/processing/NDILToolCPSeededRegionGrowing.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDLUTAttachment.h"
#include "imagetools/processing/core/tests/ToolImages.h"

namespace {

using tool_testing::ReadAll;
using tool_testing::WriteAll;

class SeededRegionGrowingToolTest : public tool_testing::StoreTest {
protected:
    // Grows the image with the parameters; the target's samples, empty when there is no target image.
    template <typename T>
    std::vector<T> Grow(const CNDMultiDimImage& image, SSeededRegionGrowingParameters parameters,
                        bool expected, uint32_t* timePoints = nullptr) {
        CNDImageCollection source;
        source.Add(const_cast<CNDMultiDimImage*>(&image));
        CNDILToolCPSeededRegionGrowing tool;
        tool.SetSource(&source);
        tool.SetParameters(parameters);
        EXPECT_EQ(tool.Run(), expected);
        // The image belongs to the caller, so the collection lets go of it before it is destroyed.
        source.RemoveAll();
        OwnedImage target = tool.TakeTarget();
        CNDImageCollection* targets = target ? target->AsImageCollection() : nullptr;
        if (!targets || targets->GetCount() == 0)
            return {};
        const CNDMultiDimImage& grown = *targets->GetAt(0)->AsMultiDimImage();
        // Reads the third dimension, so a caller may pass timePoints only for an image that has
        // one.
        if (timePoints)
            *timePoints = grown.GetDescription()->GetDimension(2)->GetSize();
        return ReadAll<T>(grown);
    }
};

TEST_F(SeededRegionGrowingToolTest, AnUpsideDownWindowIsTurnedRound) {
    SSeededRegionGrowingParameters parameters;
    parameters.lowerThreshold = 200;
    parameters.upperThreshold = 100;
    CNDILToolCPSeededRegionGrowing tool;
    tool.SetParameters(parameters);
    EXPECT_EQ(tool.GetParameters().lowerThreshold, 100);
    EXPECT_EQ(tool.GetParameters().upperThreshold, 200);
}

TEST_F(SeededRegionGrowingToolTest, ATimeIndexInsideTheRangeGrowsThatTimePointOnly) {
    // Three time points of a 4 x 2 plane: at each a bright run of t + 1 samples from the left.
    const auto series = StoredImage({{NDKind::X, 4}, {NDKind::Y, 2}, {NDKind::T, 3}}, 1, 8);
    // Sample i lies at x = i % 4 and time i / 8, so at time 1 the samples at x = 0 and 1 are
    // bright in both rows.
    WriteSamples<uint8_t>(*series, [](size_t i) { return i % 4 <= i / 8 ? 200 : 10; });
    SSeededRegionGrowingParameters parameters;
    parameters.lowerThreshold = 1000;
    parameters.seed = {0, 0, 0};
    parameters.fourthDimensionIndex = 1;
    uint32_t timePoints = 0;
    EXPECT_EQ(Grow<uint8_t>(*series, parameters, true, &timePoints),
              (std::vector<uint8_t>{255, 255, 0, 0, 255, 255, 0, 0}));
    EXPECT_EQ(timePoints, 1u);

    // The valid indices are 0 to 2; 3 lies outside, and then each time point is grown.
    parameters.fourthDimensionIndex = 3;
    const auto all = Grow<uint8_t>(*series, parameters, true, &timePoints);
    EXPECT_EQ(timePoints, 3u);
    ASSERT_EQ(all.size(), 24u);
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i], i % 4 <= i / 8 ? 255 : 0) << i;
}

TEST_F(SeededRegionGrowingToolTest, TwelveBitSamplesGetTwelveBitLabels) {
    const auto image = StoredImage({{NDKind::X, 3}, {NDKind::Y, 1}}, 2, 12);
    WriteAll<uint16_t>(*image, {3000, 3100, 40});
    SSeededRegionGrowingParameters parameters;
    // The window keeps 3000 and 3100 and shuts out 40. The label is the largest 12-bit value,
    // 4095, not 65535.
    parameters.lowerThreshold = 2000;
    parameters.seed = {1, 0, 0};
    EXPECT_EQ(Grow<uint16_t>(*image, parameters, true), (std::vector<uint16_t>{4095, 4095, 0}));
}

TEST_F(SeededRegionGrowingToolTest, TheGrownChannelKeepsItsLUTAndEachImageItsShareOfTheProgress) {
    const auto image = StoredImage({{NDKind::X, 3}, {NDKind::Y, 1}, {NDKind::Channel, 3}}, 1, 8);
    // The channels have bright runs of 1, 2 and 3 samples, so the result {255, 255, 0} shows that
    // channel index 1 was the one grown.
    WriteAll<uint8_t>(*image, {200, 10, 10, 200, 200, 10, 200, 200, 200});
    CNDLUTAttachment defaults;
    defaults.SetDefault();
    auto luts = std::make_unique<CNDLUTAttachment>();
    luts->SetKind(NDKind::Channel);
    for (int32_t i = 0; i < 3; ++i)
        luts->Add(defaults.ElementAt(i));
    // Read before the move below, which leaves luts empty.
    const CString secondName = luts->ElementAt(1).GetName();
    image->GetDescription()->SetLUTAttachment(std::move(luts));

    CNDImageCollection source;
    source.Add(image.get());
    // The same image is added twice to give two runs; the progress reaches 1.0 only if their
    // shares add up.
    source.Add(image.get());
    CIToolCtrl_ProgressCreater creator;
    CNDILToolCPSeededRegionGrowing tool;
    tool.SetSource(&source);
    tool.SetProgressContext(creator.GetRootProgress());
    SSeededRegionGrowingParameters parameters;
    parameters.lowerThreshold = 1000;
    parameters.seed = {0, 0, 0};
    parameters.channelIndex = 1;
    tool.SetParameters(parameters);
    ASSERT_TRUE(tool.Run());
    source.RemoveAll();
    EXPECT_NEAR(creator.GetRootProgress()->GetFraction(), 1.0, 1e-9);
    OwnedImage target = tool.TakeTarget();
    ASSERT_NE(target, nullptr);
    CNDImageCollection* targets = target->AsImageCollection();
    ASSERT_EQ(targets->GetCount(), 2);
    const CNDMultiDimImage& grown = *targets->GetAt(0)->AsMultiDimImage();
    EXPECT_EQ(ReadAll<uint8_t>(grown), (std::vector<uint8_t>{255, 255, 0}));
    const CNDLUTAttachment* kept = grown.GetDescription()->GetLUTAttachment();
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->GetSize(), 1);
    EXPECT_EQ(kept->ElementAt(0).GetName(), secondName);
}

TEST_F(SeededRegionGrowingToolTest, TheDefaultSeedOutsideTheImageFailsWithABackgroundTarget) {
    const auto image = StoredImage({{NDKind::X, 3}, {NDKind::Y, 2}}, 1, 8);
    WriteSamples<uint8_t>(*image, [](size_t) { return 200; });
    // The run fails, yet a target exists: six background samples, not the empty vector that stands
    // for no target.
    EXPECT_EQ(Grow<uint8_t>(*image, SSeededRegionGrowingParameters{}, false), std::vector<uint8_t>(6, 0));
}

} // namespace
