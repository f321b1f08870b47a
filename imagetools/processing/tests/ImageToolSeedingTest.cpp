/*
 * Follows the parameters of the seeding tool from its parameter set to the block used for region
 * growing. Each test takes the tool's parameter set, names a source image, sets it back and lets
 * CheckParameters find the image among the named ones; only then is the growing block read. The
 * second test passes the block on to the growing tool.
 */
#include "imagetools/processing/ImageToolSeeding.h"

#include "imagetools/framework/core/ImageToolOperationList.h"
#include "imagetools/framework/core/testing/NamedImages.h"
#include "imagetools/processing/core/tests/ToolImages.h"

namespace {

class ImageToolSeedingTest : public tool_testing::StoreTest {
protected:
    void SetUp() override {
        tool_testing::StoreTest::SetUp();
        image = StoredImage({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 1}}, 2, 12);
        // The map holds a plain pointer; the fixture stays the owner of the image.
        experiments.images[L"Exp/Image"] = image.get();
    }
    // The image goes before the store does.
    void TearDown() override {
        image.reset();
        tool_testing::StoreTest::TearDown();
    }

    std::unique_ptr<CNDMultiDimImage> image;
    tool_testing::CNamedImages experiments;
};

TEST_F(ImageToolSeedingTest, TheManagersDefaultsMakeTheBlock) {
    CImageTool_OrthoSlicing tool;
    CImageToolOperationParameter parameters = tool.GetParameterSet();
    ASSERT_TRUE(parameters.SetValueByName(L"Source_Image", CString(L"Exp/Image")));
    ASSERT_TRUE(tool.SetParameters(parameters));
    CImageToolResult result;
    ASSERT_TRUE(tool.CheckParameters(experiments, result));
    const SSeededRegionGrowingParameters block = tool.GetGrowingParameters();
    EXPECT_EQ(block.method, 0);
    EXPECT_DOUBLE_EQ(block.tolerance, 0.5);
    EXPECT_TRUE(block.separateChannels);
    // 4095 is the highest value of the 12-bit image. With no position given, each seed coordinate
    // below is -1.
    EXPECT_EQ(block.lowerThreshold, 123);
    EXPECT_EQ(block.upperThreshold, 4095);
    EXPECT_EQ(std::vector<int32_t>({block.seed[0], block.seed[1], block.seed[2], block.channelIndex,
                                    block.fourthDimensionIndex}),
              std::vector<int32_t>({-1, -1, -1, 0, 0}));
}

TEST_F(ImageToolSeedingTest, ThresholdsReachTheToolInAscendingOrder) {
    // The tool is reached through a plain pointer from the list, so the list stays in scope for
    // the whole test.
    const CImageToolOperationList operations(nullptr, L"");
    auto* tool =
        dynamic_cast<CImageTool_OrthoSlicing*>(operations.FindById(CImageTool_OrthoSlicing::kToolId));
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->GetName(), CString(L"Seeding"));
    CImageToolOperationParameter parameters = tool->GetParameterSet();
    ASSERT_TRUE(parameters.SetValueByName(L"Source_Image", CString(L"Exp/Image")));
    // The thresholds are given the wrong way round on purpose.
    ASSERT_TRUE(parameters.SetValueByName(L"LowerThreshold", 3000));
    ASSERT_TRUE(parameters.SetValueByName(L"UpperThreshold", 1000));
    ASSERT_TRUE(parameters.SetValueByName(L"XPosition", 2));
    ASSERT_TRUE(tool->SetParameters(parameters));
    CImageToolResult result;
    ASSERT_TRUE(tool->CheckParameters(experiments, result));
    EXPECT_EQ(tool->GetGrowingParameters().seed[0], 2);
    CNDILToolCPSeededRegionGrowing growing;
    // The growing tool puts the thresholds in order when it takes the block: 3000 and 1000 are
    // read back as 1000 and 3000.
    growing.SetParameters(tool->GetGrowingParameters());
    EXPECT_EQ(growing.GetParameters().lowerThreshold, 1000);
    EXPECT_EQ(growing.GetParameters().upperThreshold, 3000);
}

} // namespace
