/*
 * Checks the tool that turns a z stack into a height map, where each sample tells which plane won
 * at that position. Stack and Bright build a tiny stack with chosen values along z, Topography
 * runs the tool on it, and Height returns the one sample of interest. The remaining tests look at
 * the target's dimensions and value range and at runs without usable input.
 */
#include "imagetools/processing/core/TopographyTools.h"
#include "imagetools/processing/core/tests/ToolImages.h"

#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"

#include <vector>

namespace {

using tool_testing::ReadAll;

using TopographyTest = tool_testing::StoreTest;

// The defaults are the settings that most tests use; a test names just what differs.
struct TopoRun {
    int32_t method = CNDILToolCPTopo::kMaximumIntensity;
    int32_t threshold = 120;
    bool invert = false;
};

// The height map of the tool run on the image.
std::unique_ptr<CNDMultiDimImage> Topography(CNDMultiDimImage& image, const TopoRun& run) {
    CNDImageCollection source;
    source.Add(&image);
    const std::unique_ptr<CNDILToolCPTopo> tool =
        tool_testing::CreateTool<CNDILToolCPTopo>(CNDILToolCPTopo::kClassName);
    // Without a tool there is nothing to run; callers get null and have to check for it.
    if (!tool)
        return nullptr;
    tool->SetSource(&source);
    tool->m_method = run.method;
    tool->m_threshold = run.threshold;
    tool->m_invertHeight = run.invert;
    EXPECT_TRUE(tool->Run(CNDILToolCP::kTargetCollection));
    return tool_testing::TakeOnlyTarget(*tool);
}

// A 2 × 1 × planes stack, z ascending from 0 to 10 µm: sample (0, 0) has the values at the planes, sample
// (1, 0) is always 0.
std::unique_ptr<CNDMultiDimImage> Stack(const std::vector<uint32_t>& planes, int32_t bytes, int32_t bits) {
    // The two quantities of an axis are its start and its length, not its first and last position:
    // a start of 2 and a length of 8 are expected to end at 10 in the target test below.
    auto image = StoredImage(
        {{NDKind::X, 2}, {NDKind::Y, 1}, {NDKind::Z, uint32_t(planes.size()), Q(0, L"µm"), Q(10, L"µm")}},
        bytes, bits);
    // With two samples per plane, the flat index is 2 × plane + x: odd indices are the dark
    // column, and i / 2 is the plane.
    WriteIntegerSamples(*image, bytes, [&](size_t i) { return i % 2 ? 0u : planes[i / 2]; });
    return image;
}

// Planes that are not listed stay 0. A listed plane has to be below the plane count, as the index
// is not checked.
std::vector<uint32_t> Bright(size_t planes, std::vector<std::pair<size_t, uint32_t>> samples) {
    std::vector<uint32_t> values(planes, 0);
    for (const auto& [plane, value] : samples)
        values[plane] = value;
    return values;
}

uint32_t Height(const std::vector<uint32_t>& planes, const TopoRun& run, int32_t bytes = 1,
                int32_t bits = 8) {
    const auto image = Stack(planes, bytes, bits);
    const auto map = Topography(*image, run);
    // UINT32_MAX lies outside the 8 and 16 bit sample ranges, so a missing map cannot pass for a
    // height.
    if (!map)
        return UINT32_MAX;
    return bytes == 1 ? ReadAll<uint8_t>(*map)[0] : ReadAll<uint16_t>(*map)[0];
}

TEST_F(TopographyTest, MaximumPlaneGivesTheScaledHeight) {
    // An ascending z axis counts planes up unless the height is inverted.
    const TopoRun up{}, down{CNDILToolCPTopo::kMaximumIntensity, 120, true};
    // The height is the plane index over the last index, scaled to full range. Of 11 planes, plane
    // 5 gives 5 / 10 × 255 = 127.5, rounded to 128, and it is the middle, so inverting changes
    // nothing. Plane 2 gives 51, or 8 / 10 × 255 = 204 when inverted.
    EXPECT_EQ(Height(Bright(11, {{5, 200}}), up), 128u);
    EXPECT_EQ(Height(Bright(11, {{5, 200}}), down), 128u);
    EXPECT_EQ(Height(Bright(11, {{2, 200}}), up), 51u);
    EXPECT_EQ(Height(Bright(11, {{2, 200}}), down), 204u);
    // Equal maxima keep the plane scanned first.
    EXPECT_EQ(Height(Bright(11, {{2, 200}, {5, 200}}), up), 51u);
    // A single plane has no height range.
    EXPECT_EQ(Height({200}, up), 0u);
}

TEST_F(TopographyTest, ThresholdIsOnATwelveBitScale) {
    const TopoRun up{};
    // On 8 bits 120 works as 7.
    EXPECT_EQ(Height(Bright(11, {{2, 7}}), up), 0u);
    // The sample has to exceed the threshold: 7 counts as dark and 8 gives the height of plane 2.
    EXPECT_EQ(Height(Bright(11, {{2, 8}}), up), 51u);
    // On 12 bits it stays 120; the height scales to 4095.
    EXPECT_EQ(Height(Bright(11, {{2, 120}}), up, 2, 12), 0u);
    // Plane 2 of 11 on the 12 bit scale: 2 / 10 × 4095 = 819.
    EXPECT_EQ(Height(Bright(11, {{2, 121}}), up, 2, 12), 819u);
}

TEST_F(TopographyTest, CentreOfMassWeighsThePlanes) {
    const TopoRun mass{1, 120, false};
    // Equal weights in planes 1 and 3 balance at plane 2. The expected 127 is half the 8 bit
    // scale, whereas the maximum method's scaling by the last index would give 170.
    EXPECT_EQ(Height(Bright(4, {{1, 100}, {3, 100}}), mass), 127u);
}

TEST_F(TopographyTest, TargetIsAPlaneCarryingTheProjectedAxis) {
    // Channel stands before y here on purpose of the check: the map is expected to put x and y
    // first, drop z and keep the other axes in order.
    auto image = StoredImage({{NDKind::X, 4},
                              {NDKind::Channel, 2},
                              {NDKind::Y, 3},
                              {NDKind::Z, 5, Q(2, L"µm"), Q(8, L"µm")},
                              {NDKind::T, 2}},
                             1, 8);
    const auto map = Topography(*image, {});
    ASSERT_NE(map, nullptr);
    const CNDImageDescription& description = *map->GetDescription();
    ASSERT_EQ(description.GetDimensionCount(), 4);
    const uint32_t kinds[] = {NDKind::X, NDKind::Y, NDKind::Channel, NDKind::T};
    const uint32_t sizes[] = {4, 3, 2, 2};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(description.GetDimension(i)->GetDegreeOfFreedom().GetKind(), kinds[i]) << i;
        EXPECT_EQ(description.GetDimension(i)->GetSize(), sizes[i]) << i;
    }
    const CNDSampleDescription& samples = description.GetSampleDescription();
    EXPECT_EQ(samples.GetQuantityName(), CString(L"z"));
    // The projected axis survives as the value range of the samples: z starts at 2 and is 8 long,
    // so it ends at 10.
    EXPECT_DOUBLE_EQ(samples.GetMinimum().GetValue(), 2.0);
    EXPECT_DOUBLE_EQ(samples.GetMaximum().GetValue(), 10.0);
    EXPECT_EQ(map->GetBitsPerSample(), 8);
}

TEST_F(TopographyTest, AToolThatIsNotReadyFails) {
    CNDILToolCPTopo tool;
    EXPECT_FALSE(tool.Run(CNDILToolCP::kTargetCollection));
    CNDImageCollection empty;
    tool.SetSource(&empty);
    EXPECT_FALSE(tool.Run(CNDILToolCP::kTargetCollection));
}

} // namespace
