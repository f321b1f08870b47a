#include "imagetools/processing/FilterRefinementTools.h"
#include "imagetools/processing/NDILToolCPLinearFiltering.h"
#include "imagetools/processing/core/tests/ToolImages.h"

#include "imagemodel/NDImageCollection.h"

#include <vector>

namespace {

using tool_testing::ReadAll;
using tool_testing::WriteAll;

using LinearFilteringToolTest = tool_testing::StoreTest;

struct FilterSettings {
    std::vector<uint32_t> directions = {NDKind::X};
    int32_t kernelSize = 3;
    int32_t type = CNDILToolCPLinearFiltering::kSmooth;
};

std::unique_ptr<CNDMultiDimImage> Filtered(CNDMultiDimImage& image, const FilterSettings& settings) {
    CNDImageCollection source;
    source.Add(&image);
    CNDILToolCPLinearFiltering tool;
    tool.SetSource(&source);
    tool.SetFilterDOFs(settings.directions);
    tool.SetKernelSize(settings.kernelSize);
    tool.SetFilterType(settings.type);
    EXPECT_TRUE(tool.Run());
    source.RemoveAll();
    return tool_testing::TakeOnlyTarget(tool);
}

template <typename T>
std::vector<T> FilterLineOf(const std::vector<T>& samples, const FilterSettings& settings, int32_t bits) {
    const auto image = StoredImage({{NDKind::X, uint32_t(samples.size())}}, int32_t(sizeof(T)), bits);
    WriteAll(*image, samples);
    const auto target = Filtered(*image, settings);
    return target ? ReadAll<T>(*target) : std::vector<T>{};
}

TEST_F(LinearFilteringToolTest, LinesAreSmoothedWithTheBinomialKernel) {
    const std::vector<uint8_t> line = {10, 20, 30, 40};
    EXPECT_EQ(FilterLineOf(line, {}, 8), (std::vector<uint8_t>{10, 20, 30, 27}));
    // A single tap copies: its weight is a whole 1.0 in 16.16 fixed point.
    EXPECT_EQ(FilterLineOf(line, {.kernelSize = 1}, 8), line);
}

TEST_F(LinearFilteringToolTest, LinesNotLongerThanTheKernelAreLeftAlone) {
    const auto image = StoredImage({{NDKind::X, 3}}, 1, 8);
    WriteAll<uint8_t>(*image, {10, 20, 30});
    // The short line is not written: the new target keeps its zeros.
    const auto target = Filtered(*image, {});
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(ReadAll<uint8_t>(*target), (std::vector<uint8_t>{0, 0, 0}));
}

TEST_F(LinearFilteringToolTest, ConstantPlaneFallsOffAtTheLineEnds) {
    const auto image = StoredImage({{NDKind::X, 5}, {NDKind::Y, 2}}, 1, 8);
    WriteAll(*image, std::vector<uint8_t>(10, 100));
    const auto target = Filtered(*image, {});
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(ReadAll<uint8_t>(*target),
              (std::vector<uint8_t>{75, 100, 100, 100, 75, 75, 100, 100, 100, 75}));
}

TEST_F(LinearFilteringToolTest, SixteenBitFullScaleStaysInsideAVolume) {
    const auto image = StoredImage({{NDKind::X, 5}, {NDKind::Y, 5}, {NDKind::Z, 5}}, 2, 16);
    WriteAll(*image, std::vector<uint16_t>(125, 65535));
    const auto target = Filtered(*image, {.directions = {NDKind::X, NDKind::Y, NDKind::Z}});
    ASSERT_NE(target, nullptr);
    const std::vector<uint16_t> out = ReadAll<uint16_t>(*target);
    for (uint32_t z = 1; z < 4; ++z)
        for (uint32_t y = 1; y < 4; ++y)
            for (uint32_t x = 1; x < 4; ++x)
                EXPECT_EQ(out[x + 5 * y + 25 * z], 65535) << x << " " << y << " " << z;
}

TEST_F(LinearFilteringToolTest, MissingDirectionStopsTheLaterOnes) {
    const auto image = StoredImage({{NDKind::X, 5}, {NDKind::Y, 5}}, 1, 8);
    WriteAll(*image, std::vector<uint8_t>(25, 100));
    // x is filtered, z is missing, y is then not filtered: the top and bottom rows stay 100 inside.
    const auto target = Filtered(*image, {.directions = {NDKind::X, NDKind::Z, NDKind::Y}});
    ASSERT_NE(target, nullptr);
    const std::vector<uint8_t> out = ReadAll<uint8_t>(*target);
    for (uint32_t y = 0; y < 5; ++y)
        EXPECT_EQ((std::vector<uint8_t>(out.begin() + 5 * y, out.begin() + 5 * y + 5)),
                  (std::vector<uint8_t>{75, 100, 100, 100, 75}))
            << y;
}

// The refinement of a source line against a low-passed line of the same length.
std::vector<uint8_t> Refined(int32_t type, const std::vector<uint8_t>& source,
                             const std::vector<uint8_t>& lowPass) {
    const auto in = StoredImage({{NDKind::X, uint32_t(source.size())}}, 1, 8);
    const auto out = StoredImage({{NDKind::X, uint32_t(source.size())}}, 1, 8);
    WriteAll(*in, source);
    WriteAll(*out, lowPass);
    const std::unique_ptr<CFilterRefinementTool> refinement = CreateFilterRefinement(type, 8, 2.0);
    EXPECT_NE(refinement, nullptr);
    if (!refinement)
        return {};
    refinement->SetImages(in.get(), out.get());
    EXPECT_TRUE(refinement->Run());
    return ReadAll<uint8_t>(*out);
}

TEST_F(LinearFilteringToolTest, HighPassAndSharpenCombineSourceAndLowPass) {
    EXPECT_EQ(Refined(CNDILToolCPLinearFiltering::kHighPass, {90, 10, 250}, {90, 210, 50}),
              (std::vector<uint8_t>{127, 0, 255}));
    EXPECT_EQ(Refined(CNDILToolCPLinearFiltering::kSharpen, {100, 10, 250}, {90, 90, 90}),
              (std::vector<uint8_t>{120, 0, 255}));
    EXPECT_EQ(CreateFilterRefinement(CNDILToolCPLinearFiltering::kSmooth, 8, 2.0), nullptr);
    EXPECT_EQ(CreateFilterRefinement(CNDILToolCPLinearFiltering::kSharpen, 40, 2.0), nullptr);
}

TEST_F(LinearFilteringToolTest, ConstantImageHighPassesToMidScale) {
    const auto image = StoredImage({{NDKind::X, 6}}, 1, 8);
    WriteAll(*image, std::vector<uint8_t>(6, 100));
    const auto target = Filtered(*image, {.type = CNDILToolCPLinearFiltering::kHighPass});
    ASSERT_NE(target, nullptr);
    // Inside the low-pass equals the source; at the ends it lies 25 below.
    EXPECT_EQ(ReadAll<uint8_t>(*target), (std::vector<uint8_t>{152, 127, 127, 127, 127, 152}));
}

TEST(LinearFilteringFifoTest, ThirtyTwoBitSamplesDoNotOverflow) {
    const double kernel[] = {0.25, 0.5, 0.25};
    _TConvolutionFIFO<uint32_t> fifo(kernel, 3);
    for (int i = 0; i < 3; ++i)
        fifo.Push(0xFFFFFFFFu);
    EXPECT_EQ(fifo.Evaluate(), 0xFFFFFFFFu);
}

} // namespace
