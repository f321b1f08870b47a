/*
 * Checks the mixing of channels through a matrix by CNDILToolCPCrossTalkManipulation: how results
 * are stretched to the output range, how many output channels arise, which look-up tables they get
 * and how a matrix of the wrong size fails. Combine runs the tool on one image and returns its
 * target, with Identity supplying a matrix that leaves the channels unmixed. The last test makes
 * tools by class name.
 */
#include "imagetools/processing/NDILToolCPCrossTalkManipulation.h"
#include "imagetools/processing/NDILToolCPSeededRegionGrowing.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDImageCollection.h"
#include "imagetools/processing/core/tests/ToolImages.h"

namespace {

using tool_testing::ReadAll;
using tool_testing::WriteAll;

class CrossTalkToolTest : public tool_testing::StoreTest {
protected:
    // The tool's one target image, or null.
    std::unique_ptr<CNDMultiDimImage> Combine(CNDMultiDimImage& image, const SCrossTalkParameters& parameters,
                                              bool expected) {
        CNDImageCollection source;
        source.Add(&image);
        CNDILToolCPCrossTalkManipulation tool;
        tool.SetSource(&source);
        tool.SetParameters(parameters);
        EXPECT_EQ(tool.Run(), expected);
        source.RemoveAll();
        // The target is taken after a failed run as well, so callers can check what such a run
        // leaves behind.
        return tool_testing::TakeOnlyTarget(tool);
    }
    static SCrossTalkParameters Identity(int32_t channels) {
        SCrossTalkParameters parameters;
        parameters.matrix.SetSize(channels, channels);
        parameters.matrix.SetIdentity();
        parameters.perChannelRanges = true;
        return parameters;
    }
};

TEST_F(CrossTalkToolTest, TheIdentityStretchesEachChannelOverItsValues) {
    const auto image = StoredImage({{NDKind::X, 3}, {NDKind::Y, 1}, {NDKind::Channel, 2}}, 1, 8);
    // Channel 0 spans 10 to 200, so 105 becomes 95 * 255 / 190 = 127.5, cut to 127. Channel 1 has
    // a range of zero width, and its pixels become 0.
    WriteAll<uint8_t>(*image, {10, 105, 200, 50, 50, 50});
    const auto target = Combine(*image, Identity(2), true);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(ReadAll<uint8_t>(*target), (std::vector<uint8_t>{0, 127, 255, 0, 0, 0}));
}

TEST_F(CrossTalkToolTest, ATimeSeriesIsMeasuredOverAllPlanesBeforeWriting) {
    const auto image =
        StoredImage({{NDKind::X, 2}, {NDKind::Y, 1}, {NDKind::Channel, 1}, {NDKind::T, 2}}, 1, 8);
    // Measured plane by plane, 105 would be the maximum of the first plane and the minimum of the
    // second, giving 255 and 0. Over both planes it is 127 each time.
    WriteAll<uint8_t>(*image, {10, 105, 105, 200});
    const auto target = Combine(*image, Identity(1), true);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(ReadAll<uint8_t>(*target), (std::vector<uint8_t>{0, 127, 127, 255}));
}

TEST_F(CrossTalkToolTest, WavelengthsGiveOneChannelPerRowUnlessLimited) {
    const auto spectral = StoredImage({{NDKind::X, 2}, {NDKind::Y, 1}, {NDKind::Lambda, 32}}, 1, 8);
    WriteSamples<uint8_t>(*spectral, [](size_t i) { return i; });
    SCrossTalkParameters parameters;
    // The size is given as inputs, then outputs: 32 wavelengths feed 4 rows, and Set counts from
    // 1. Further down, 3 channels with 4 rows would give 4 outputs, but limitChannels cuts them to
    // 3.
    parameters.matrix.SetSize(32, 4);
    for (int32_t row = 1; row <= 4; ++row)
        parameters.matrix.Set(row, row, 1.0);
    auto target = Combine(*spectral, parameters, true);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetDescription()->FindChannelDimension()->GetSize(), 4u);

    const auto channels = StoredImage({{NDKind::X, 2}, {NDKind::Y, 1}, {NDKind::Channel, 3}}, 1, 8);
    parameters.matrix.SetSize(3, 4);
    parameters.limitChannels = true;
    target = Combine(*channels, parameters, true);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetDescription()->FindChannelDimension()->GetSize(), 3u);
}

TEST_F(CrossTalkToolTest, OutputChannelsTakeTheCatalogueLUTsInTurnAndTheRunItsProgress) {
    const CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    ASSERT_NE(catalogue, nullptr);
    // With a single LUT the names would agree whatever the order, so the test needs at least two.
    ASSERT_GT(catalogue->GetLUTCount(), 1);
    const auto image =
        StoredImage({{NDKind::X, 3}, {NDKind::Y, 1}, {NDKind::T, 2}, {NDKind::Channel, 2}}, 1, 8);
    WriteSamples<uint8_t>(*image, [](size_t i) { return 10 * i; });
    // One more output than the catalogue has LUTs: the last one starts again at the first.
    const int32_t outputs = catalogue->GetLUTCount() + 1;
    SCrossTalkParameters parameters;
    parameters.matrix.SetSize(2, outputs);
    parameters.assignLUTs = true;
    CNDImageCollection source;
    source.Add(image.get());
    CIToolCtrl_ProgressCreater creator;
    CNDILToolCPCrossTalkManipulation tool;
    tool.SetSource(&source);
    tool.SetProgressContext(creator.GetRootProgress());
    tool.SetParameters(parameters);
    ASSERT_TRUE(tool.Run());
    source.RemoveAll();
    EXPECT_NEAR(creator.GetRootProgress()->GetFraction(), 1.0, 1e-9);
    const auto target = tool_testing::TakeOnlyTarget(tool);
    ASSERT_NE(target, nullptr);
    const CNDLUTAttachment* luts = target->GetDescription()->GetLUTAttachment();
    ASSERT_NE(luts, nullptr);
    ASSERT_EQ(luts->GetSize(), outputs);
    for (int32_t k = 0; k < outputs; ++k)
        EXPECT_EQ(luts->ElementAt(k).GetName(), catalogue->GetLUTDescription(k % (outputs - 1)).GetName())
            << k;
}

TEST_F(CrossTalkToolTest, AMatrixSmallerThanTheChannelsIsReportedAsFailure) {
    const auto image = StoredImage({{NDKind::X, 3}, {NDKind::Y, 1}, {NDKind::Channel, 3}}, 1, 8);
    // The run must report failure for 3 channels and a 2 x 2 matrix, yet a target image is still
    // expected from the tool.
    EXPECT_NE(Combine(*image, Identity(2), false), nullptr);
}

} // namespace

namespace {

// The names are looked up at run time, so a class that is renamed or not registered shows up here
// and not when compiling.
TEST(ChannelToolRegistryTest, TheToolsAreMadeByClassName) {
    for (const char* name : {"CNDILToolCPCrossTalkManipulation", "CNDILToolCPSeededRegionGrowing"})
        EXPECT_NE(CNDILToolCP::Create(name), nullptr) << name;
}

} // namespace
