/*
 * Runs the morphology tool over small stored images and compares its targets with values worked
 * out by hand or by a slow direct filter. Mask builds the parameters, Morph takes a run from a
 * source collection to owned targets, and MorphPlane narrows that to one plane of samples. The
 * parts below the tool are tested on their own too: mask shapes, the median, the plan of steps and
 * the selection networks. The rank filters are run without the tool, from a step description, and
 * held against DirectRank under several worker limits. That limit is set by a static call, not per
 * filter, so whoever changes it has to set it back.
 */
#include "imagetools/processing/MorphologyAlgo.h"
#include "imagetools/processing/NDILToolCPMorphology.h"
#include "imagetools/processing/RankSelectionNetwork.h"
#include "imagetools/processing/core/tests/ToolImages.h"

#include "Applications/core/ImageToolControls.h"
#include "imagemodel/NDImageCollection.h"
#include "numerics/core/ParallelBlocks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <random>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using tool_testing::ReadAll;
using tool_testing::WriteAll;
using Tool = CNDILToolCPMorphology;

using MorphologyTest = tool_testing::StoreTest;

// The centre is half the size, rounded down: 5 gives 2, 2 gives 1 and 1 gives 0. A test that needs
// another centre changes the field afterwards.
Tool::SParameters Mask(int32_t sx, int32_t sy, int32_t sz, int32_t type, int32_t operation = Tool::kErosion,
                       int32_t iterations = 1) {
    return {sx, sy, sz, sx / 2, sy / 2, sz / 2, type, operation, iterations};
}

// The indexes of the mask's set elements.
std::vector<size_t> SetElements(const Tool::SParameters& parameters) {
    std::vector<uint8_t> mask;
    EXPECT_TRUE(Tool::BuildMask(parameters, mask));
    std::vector<size_t> set;
    // Indexes run along x first, then y, then z, so (x, y) in a mask 5 wide is y * 5 + x. A value
    // other than 0 or 255 fails the test.
    for (size_t i = 0; i < mask.size(); ++i)
        if (mask[i] == 255)
            set.push_back(i);
        else
            EXPECT_EQ(mask[i], 0);
    return set;
}

// ok is what RunDefault answered. The images are owned here and may be present although ok is
// false, because a failing run can still leave targets.
struct Targets {
    bool ok = false;
    std::vector<std::unique_ptr<CNDMultiDimImage>> images;
};

// The targets of the tool run over the images.
Targets Morph(const std::vector<CNDMultiDimImage*>& images, const Tool::SParameters& parameters,
              CIToolCtrl_CancelTester* cancelTester = nullptr) {
    CNDImageCollection source;
    for (CNDMultiDimImage* image : images)
        source.Add(image);
    Tool tool;
    tool.SetCancelTester(cancelTester);
    tool.SetSource(&source);
    tool.SetParameters(parameters);
    Targets result;
    result.ok = tool.RunDefault();
    // Taken whatever RunDefault answered, so that a failed or cancelled run still shows how many
    // targets it left.
    OwnedImage target = tool.TakeTarget();
    if (CNDImageCollection* collection = target ? target->AsImageCollection() : nullptr) {
        for (int32_t i = 0; i < collection->GetCount(); ++i)
            result.images.emplace_back(collection->GetAt(i)->AsMultiDimImage());
        // The unique_ptrs own the images from here on, so the collection lets go of them before
        // the target is destroyed at the end of this function.
        collection->RemoveAll();
    }
    return result;
}

// The bytes per sample follow from Sample, while bits is given apart from it, so 12-bit data can
// sit in uint16_t. If the run does not leave exactly one target, the result is empty and a
// comparison with the expected samples fails.
template <typename Sample>
std::vector<Sample> MorphPlane(int32_t width, int32_t height, int32_t bits,
                               const std::vector<Sample>& samples, const Tool::SParameters& parameters) {
    const auto image = StoredImage({{NDKind::X, uint32_t(width)}, {NDKind::Y, uint32_t(height)}},
                                   int32_t(sizeof(Sample)), bits);
    WriteAll(*image, samples);
    Targets targets = Morph({image.get()}, parameters);
    EXPECT_TRUE(targets.ok);
    if (targets.images.size() != 1)
        return {};
    EXPECT_EQ(targets.images[0]->GetBitsPerSample(), bits);
    return ReadAll<Sample>(*targets.images[0]);
}

TEST(MorphologyMask, ShapesHoldTheirElements) {
    // A box is full.
    EXPECT_EQ(SetElements(Mask(3, 3, 1, Tool::kBox)).size(), 9u);
    EXPECT_EQ(SetElements(Mask(3, 3, 1, 7)).size(), 9u) << "an unknown type is a box";
    // The cross: the lines through the centre, the centre once.
    EXPECT_EQ(SetElements(Mask(5, 5, 1, Tool::kCross)),
              (std::vector<size_t>{2, 7, 10, 11, 12, 13, 14, 17, 22}));
    // Three lines of three elements share one centre: 3 * 3 - 2 = 7.
    EXPECT_EQ(SetElements(Mask(3, 3, 3, Tool::kCross)).size(), 7u);
    // The ellipsoid 5 × 3: the centre row and (2, 0), (2, 2).
    EXPECT_EQ(SetElements(Mask(5, 3, 1, Tool::kEllipsoid)), (std::vector<size_t>{2, 5, 6, 7, 8, 9, 12}));
    // A centre coordinate 0 ignores its axis: every row of the 5 × 2 mask is the full x extent.
    Tool::SParameters flat = Mask(5, 2, 1, Tool::kEllipsoid);
    flat.centreY = 0;
    EXPECT_EQ(SetElements(flat).size(), 10u);
}

TEST(MorphologyMask, SizesBelowOneAreRefused) {
    std::vector<uint8_t> mask;
    EXPECT_FALSE(Tool::BuildMask(Mask(0, 3, 1, Tool::kBox), mask));
    EXPECT_FALSE(Tool::BuildMask(Mask(3, 3, -1, Tool::kBox), mask));
}

TEST(MorphologyMedian, PicksTheUpperMiddleValue) {
    TCMorphMedian<uint8_t> median(255);
    // Not among the values added below, so an output left alone can be told from a written one.
    uint8_t value = 99;
    median.Reset();
    EXPECT_FALSE(median.Result(value)) << "no value leaves the output";
    EXPECT_EQ(value, 99);
    // Sorted these are 1, 2, 3, 4. An even count has no single middle, and index 4 / 2 = 2 picks
    // 3, the same rule as window[size / 2] in DirectRank.
    for (uint8_t v : {4, 2, 1, 3})
        median.Add(v);
    ASSERT_TRUE(median.Result(value));
    EXPECT_EQ(value, 3);
    // Had the first four values survived this Reset, the seven would sort to 1, 1, 2, 3, 4, 5, 5
    // and give 3 instead of 5.
    median.Reset();
    for (uint8_t v : {5, 1, 5})
        median.Add(v);
    ASSERT_TRUE(median.Result(value));
    EXPECT_EQ(value, 5);
}

// The plan is built without any image. A single step goes straight from source to target, while
// four steps write temporary, target, temporary, target: the parity of the count decides where the
// first one writes. No step in either plan writes the source.
TEST(MorphologySteps, AlternateSoThatTheLastWritesTheTarget) {
    using S = Tool::SStep;
    const auto roles = [](const std::deque<S>& steps) {
        std::vector<std::tuple<int, int, int>> out;
        for (const S& s : steps)
            out.emplace_back(s.input, s.output, s.operation);
        return out;
    };
    Tool tool;
    tool.SetParameters(Mask(3, 3, 1, Tool::kBox, Tool::kErosion, 1));
    ASSERT_TRUE(tool.BuildSteps());
    EXPECT_EQ(roles(tool.GetSteps()), (std::vector<std::tuple<int, int, int>>{
                                          {Tool::kSourceImage, Tool::kTargetImage, kMorphErosion}}));
    // Opening is erosion followed by dilation. Each is repeated in full before the other begins,
    // so 2 iterations make two erosions and then two dilations, not two pairs of both.
    tool.SetParameters(Mask(3, 3, 1, Tool::kBox, Tool::kOpening, 2));
    ASSERT_TRUE(tool.BuildSteps());
    EXPECT_EQ(tool.GetOperationName(), CString(L"Opening"));
    EXPECT_EQ(roles(tool.GetSteps()), (std::vector<std::tuple<int, int, int>>{
                                          {Tool::kSourceImage, Tool::kTemporaryImage, kMorphErosion},
                                          {Tool::kTemporaryImage, Tool::kTargetImage, kMorphErosion},
                                          {Tool::kTargetImage, Tool::kTemporaryImage, kMorphDilation},
                                          {Tool::kTemporaryImage, Tool::kTargetImage, kMorphDilation}}));
    // 7 is no known operation, and 0 iterations would leave no step to write the target;
    // BuildSteps refuses both.
    tool.SetParameters(Mask(3, 3, 1, Tool::kBox, 7, 1));
    EXPECT_FALSE(tool.BuildSteps());
    tool.SetParameters(Mask(3, 3, 1, Tool::kBox, Tool::kErosion, 0));
    EXPECT_FALSE(tool.BuildSteps());
}

TEST_F(MorphologyTest, BoxErosionIsTheMinimumInsideTheImage) {
    // 4 × 4 with distinct values: every output is the minimum of the clipped 3 × 3 neighbourhood.
    const std::vector<uint8_t> in = {50, 40, 90, 80, 60, 30, 70, 20, 95, 85, 75, 65, 10, 99, 98, 97};
    const std::vector<uint8_t> out = MorphPlane<uint8_t>(4, 4, 8, in, Mask(3, 3, 1, Tool::kBox));
    std::vector<uint8_t> expected(16);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t low = 255;
            // Neighbours outside the image are left out and not replaced by a border value, so a
            // corner's window has 4 samples and an edge's has 6.
            for (int j = std::max(0, y - 1); j <= std::min(3, y + 1); ++j)
                for (int i = std::max(0, x - 1); i <= std::min(3, x + 1); ++i)
                    low = std::min(low, in[size_t(j * 4 + i)]);
            expected[size_t(y * 4 + x)] = low;
        }
    EXPECT_EQ(out, expected);
    // The corner (0, 0) only sees the 2 × 2 inside: 50, 40, 60, 30.
    EXPECT_EQ(out[0], 30);
    // Dilation is the maximum.
    const std::vector<uint8_t> grown =
        MorphPlane<uint8_t>(4, 4, 8, in, Mask(3, 3, 1, Tool::kBox, Tool::kDilation));
    // The same 2 × 2 corner has 60 as its largest value; the opposite corner sees 75, 65, 98 and
    // 97.
    EXPECT_EQ(grown[0], 60);
    EXPECT_EQ(grown[15], 98);
}

// The stored samples are 60000 although the image declares 12 bits. The erosion's minimum is
// bounded by 2^12 - 1 = 4095, so that bound comes out and not the stored value.
TEST_F(MorphologyTest, TwelveBitErosionNeverExceedsTheLargestValue) {
    const std::vector<uint16_t> out =
        MorphPlane<uint16_t>(3, 3, 12, std::vector<uint16_t>(9, 60000), Mask(3, 3, 1, Tool::kBox));
    EXPECT_EQ(out, std::vector<uint16_t>(9, 4095));
}

TEST_F(MorphologyTest, MedianFiltersANoiseSpike) {
    std::vector<uint8_t> in(25, 10);
    // Index 12 is the centre of the 5 × 5 plane. Every window that reaches it lies wholly inside
    // and holds nine samples, eight of them 10, so the sorted middle at index 4 is 10.
    in[12] = 200;
    const std::vector<uint8_t> out =
        MorphPlane<uint8_t>(5, 5, 8, in, Mask(3, 3, 1, Tool::kBox, Tool::kMedian));
    EXPECT_EQ(out, std::vector<uint8_t>(25, 10));
}

TEST_F(MorphologyTest, HatsKeepNarrowDetailsAndAreNeverNegative) {
    // A flat background of 20 with a one-sample bright detail of 120, and one with a dark pit of 5.
    std::vector<uint8_t> bright(49, 20), pit(49, 20);
    bright[3 * 7 + 3] = 120;
    pit[3 * 7 + 3] = 5;
    // Every 3 × 3 erosion window that holds the bright sample also holds a 20, so the opening
    // removes it. Source minus opening is then 120 - 20 = 100 at the detail and 0 elsewhere.
    std::vector<uint8_t> detail(49, 0);
    detail[3 * 7 + 3] = 100;
    const auto hat = [](const std::vector<uint8_t>& in, int32_t operation) {
        return MorphPlane<uint8_t>(7, 7, 8, in, Mask(3, 3, 1, Tool::kBox, operation));
    };
    EXPECT_EQ(hat(bright, Tool::kTopHat), detail);
    // The closing fills the pit up to 20, and closing minus source leaves its depth, 20 - 5 = 15.
    std::vector<uint8_t> depth(49, 0);
    depth[3 * 7 + 3] = 15;
    EXPECT_EQ(hat(pit, Tool::kBottomHat), depth);
    // The other hat would be negative there and is clamped to 0.
    EXPECT_EQ(hat(bright, Tool::kBottomHat), std::vector<uint8_t>(49, 0));
    EXPECT_EQ(hat(pit, Tool::kTopHat), std::vector<uint8_t>(49, 0));
}

TEST_F(MorphologyTest, StacksAndChannelsAreFilteredPerSubVolume) {
    // x, channel, y: the box works inside each channel's plane only.
    const auto image = StoredImage({{NDKind::X, 3}, {NDKind::Channel, 2}, {NDKind::Y, 3}}, 1, 8);
    // The index is x + 3 * channel + 6 * y, so (i / 3) % 2 is the channel.
    WriteSamples<uint8_t>(*image, [](size_t i) { return (i / 3) % 2 ? 200 : 100 + i; });
    Targets targets = Morph({image.get()}, Mask(3, 3, 1, Tool::kBox));
    ASSERT_TRUE(targets.ok);
    ASSERT_EQ(targets.images.size(), 1u);
    const std::vector<uint8_t> out = ReadAll<uint8_t>(*targets.images[0]);
    // Channel 0 sits at 0..2, 6..8, 12..14 with 100 + index; its centre (1, 1) sees 100 .. 108.
    EXPECT_EQ(out[7], 100);
    // Index 13 is (1, 2) in channel 0. The last row sees only rows 1 and 2, whose smallest sample
    // is 100 + 6.
    EXPECT_EQ(out[13], 106);
    // A window that crossed into channel 0 would bring values near 100 in here.
    EXPECT_EQ(out[4], 200) << "channel 1 stays flat";
}

// The second image has a time axis and no spatial one. Its run fails, yet it gets a target and the
// loop goes on to the next image. The answer is that of the last image, so the same failure does
// not show in the first run and does in the second, where nothing follows it.
TEST_F(MorphologyTest, RunAnswersTheLastImagesSuccess) {
    const auto first = StoredImage({{NDKind::X, 3}, {NDKind::Y, 3}}, 1, 8);
    const auto spatialless = StoredImage({{NDKind::T, 3}}, 1, 8);
    const auto third = StoredImage({{NDKind::X, 3}, {NDKind::Y, 3}}, 1, 8);
    WriteSamples<uint8_t>(*third, [](size_t i) { return i + 1; });
    Targets targets = Morph({first.get(), spatialless.get(), third.get()}, Mask(3, 3, 1, Tool::kBox));
    EXPECT_TRUE(targets.ok);
    ASSERT_EQ(targets.images.size(), 3u);
    // The samples are 1 to 9, so the centre's minimum is 1. This shows that the third image was
    // really filtered after the second had failed.
    EXPECT_EQ(ReadAll<uint8_t>(*targets.images[2])[4], 1);
    Targets failing = Morph({first.get(), spatialless.get()}, Mask(3, 3, 1, Tool::kBox));
    EXPECT_FALSE(failing.ok);
    EXPECT_EQ(failing.images.size(), 2u);
}

// Cancels from its second question on. The tool asks at most every few milliseconds, and a run may take
// less: the first answer takes longer, so that the second question comes within the first image's run.
class SecondQuestionCancels : public CIToolCtrl_CancelTester {
public:
    bool IsCancelRequested() override {
        // The count is raised before it is compared, so the first call answers false and the
        // second true.
        if (++questions == 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return questions >= 2;
    }
    int questions = 0;
};

TEST_F(MorphologyTest, ACancelEndsTheRunBeforeTheNextImage) {
    std::vector<std::unique_ptr<CNDMultiDimImage>> images;
    for (int i = 0; i < 3; ++i) {
        images.push_back(StoredImage({{NDKind::X, 512}, {NDKind::Y, 512}}, 1, 8));
        WriteSamples<uint8_t>(*images.back(), [](size_t index) { return uint8_t(index * 37); });
    }
    SecondQuestionCancels tester;
    Targets targets = Morph({images[0].get(), images[1].get(), images[2].get()},
                            Mask(5, 5, 1, Tool::kBox, Tool::kMedian), &tester);
    // The image during which the cancel is heard still leaves its target; the two after it add
    // none.
    EXPECT_EQ(targets.images.size(), 1u) << "the first image's run heard the cancel";
    EXPECT_EQ(tester.questions, 2) << "a cancel once heard is not asked again";
}

// Each run breaks one precondition: a known operation, at least one iteration, mask sizes of at
// least one, and at least one source image. An empty collection counts as a failure, not as an
// empty success.
TEST_F(MorphologyTest, WrongOperationOrNoIterationsFail) {
    const auto image = StoredImage({{NDKind::X, 3}, {NDKind::Y, 3}}, 1, 8);
    EXPECT_FALSE(Morph({image.get()}, Mask(3, 3, 1, Tool::kBox, 7, 1)).ok);
    EXPECT_FALSE(Morph({image.get()}, Mask(3, 3, 1, Tool::kBox, Tool::kErosion, 0)).ok);
    EXPECT_FALSE(Morph({image.get()}, Mask(0, 3, 1, Tool::kBox)).ok) << "a refused mask fails the image";
    EXPECT_FALSE(Morph({}, Mask(3, 3, 1, Tool::kBox)).ok);
}

// The cast shows that the name leads to this very class. A null pointer from Create would stay
// null through the cast and fail here too.
TEST(MorphologyRegistry, ToolIsMadeByClassName) {
    EXPECT_NE(dynamic_cast<Tool*>(CNDILToolCP::Create(Tool::kClassName).get()), nullptr);
}

// The minimum (at most the largest value), maximum or median of the mask's elements inside the volume,
// sorted in full, for every voxel. A voxel whose window is empty gets the largest value, 0, or keeps what
// the output held.
template <typename T>
std::vector<T> DirectRank(int32_t operation, const std::vector<T>& in, const std::array<uint32_t, 3>& size,
                          const std::vector<uint8_t>& mask, const std::array<uint32_t, 3>& maskSize,
                          const std::array<int32_t, 3>& centre, T untouched, T largest) {
    std::vector<T> out(in.size(), untouched);
    std::vector<T> window;
    for (int32_t z = 0; z < int32_t(size[2]); ++z)
        for (int32_t y = 0; y < int32_t(size[1]); ++y)
            for (int32_t x = 0; x < int32_t(size[0]); ++x) {
                window.clear();
                for (int32_t k = 0; k < int32_t(maskSize[2]); ++k)
                    for (int32_t j = 0; j < int32_t(maskSize[1]); ++j)
                        for (int32_t i = 0; i < int32_t(maskSize[0]); ++i) {
                            // Mask element (i, j, k) reads the voxel shifted by its distance from
                            // the centre: i = 3 with centre 2 reads one to the right. The
                            // coordinates are signed so that those before the volume come out
                            // negative and can be left out.
                            const int32_t u = x + i - centre[0], v = y + j - centre[1], w = z + k - centre[2];
                            if (!mask[size_t((k * int32_t(maskSize[1]) + j) * int32_t(maskSize[0]) + i)] ||
                                u < 0 || v < 0 || w < 0 || u >= int32_t(size[0]) || v >= int32_t(size[1]) ||
                                w >= int32_t(size[2]))
                                continue;
                            window.push_back(in[(size_t(w) * size[1] + size_t(v)) * size[0] + size_t(u)]);
                        }
                T& voxel = out[(size_t(z) * size[1] + size_t(y)) * size[0] + size_t(x)];
                std::sort(window.begin(), window.end());
                // In the sorted window the ends are the minimum and the maximum, and size / 2 is
                // the upper middle. A median voxel with an empty window is not assigned and so
                // keeps untouched.
                if (operation == kMorphErosion)
                    voxel = window.empty() ? largest : std::min(window.front(), largest);
                else if (operation == kMorphDilation)
                    voxel = window.empty() ? T(0) : window.back();
                else if (!window.empty())
                    voxel = window[window.size() / 2];
            }
    return out;
}

// One volume and mask to compare. The centre is signed because it may lie beside the mask; bits
// picks both the sample type and the factory that makes the filter.
struct RankCase {
    std::array<uint32_t, 3> size;
    std::array<uint32_t, 3> maskSize;
    std::array<int32_t, 3> centre;
    // Every n-th mask element set (1: a box); the mask's first element is always clear when above 1.
    uint32_t maskEvery;
    int32_t bits;
};

// Runs one case through the three rank operations under three worker limits and expects exact
// equality with DirectRank. The random input is seeded from the case itself, so a failure can be
// repeated.
template <typename T> void ExpectRanksEqualDirect(const RankCase& c) {
    std::mt19937 random(uint32_t(c.size[0] * 31 + c.maskSize[0] * 7 + uint32_t(c.bits)));
    const uint64_t top = c.bits >= 32 ? UINT32_MAX : (uint64_t(1) << c.bits) - 1;
    std::vector<T> in(size_t(c.size[0]) * c.size[1] * c.size[2]);
    // A narrow range as well as the full one, so that windows hold many equal values.
    const uint64_t range = in.size() % 2 ? std::min<uint64_t>(top, 5) : top;
    for (T& v : in)
        v = T(std::uniform_int_distribution<uint64_t>(0, range)(random));
    std::vector<uint8_t> mask(size_t(c.maskSize[0]) * c.maskSize[1] * c.maskSize[2]);
    // With maskEvery 4 and five elements only index 3 is set. In the case of 20 voxels and centre
    // 2 that element reads x + 1, so voxel 19 has an empty window.
    for (size_t i = 0; i < mask.size(); ++i)
        mask[i] = c.maskEvery == 1 || (i % c.maskEvery == c.maskEvery - 1) ? 255 : 0;

    SMorphStepDescription step;
    // The layouts are packed: a volume of 9 × 8 × 7 gets the strides 1, 9 and 72. Input and output
    // share one layout, and the mask has its own.
    for (size_t axis = 0, stride = 1, maskStride = 1; axis < 3; ++axis) {
        step.input[axis] = step.output[axis] = {uint32_t(stride), c.size[axis]};
        step.maskLayout[axis] = {uint32_t(maskStride), c.maskSize[axis]};
        stride *= c.size[axis];
        maskStride *= c.maskSize[axis];
    }
    step.mask = mask.data();
    step.centre = c.centre;
    // Differs from 0 and from top, which empty windows get in dilation and erosion, so a median
    // that wrote one of those there would be noticed.
    const T untouched = T(std::min<uint64_t>(top, 3));
    for (const int32_t operation : {kMorphErosion, kMorphDilation, kMorphMedian}) {
        const std::vector<T> expected =
            DirectRank(operation, in, c.size, mask, c.maskSize, c.centre, untouched, T(top));
        // One thread, every core, and a count that splits the bands unevenly.
        for (const unsigned workers : {1u, 0u, 3u}) {
            CParallelBlocks::SetWorkerLimit(workers);
            const std::unique_ptr<CMorphologyAlgo> algo =
                CMorphologyAlgoFactory::ForBits(c.bits)->CreateAlgo(operation);
            std::vector<T> out(in.size(), untouched);
            const bool ran = algo->Initialize(step) && algo->Process(in.data(), out.data(), nullptr);
            // Set back before ASSERT_TRUE, which returns from this function on failure and would
            // leave the limit in force for later tests.
            CParallelBlocks::SetWorkerLimit(0);
            ASSERT_TRUE(ran);
            EXPECT_EQ(out, expected) << "operation " << operation << " on " << workers
                                     << " threads (0: every core)";
        }
    }
}

// By the 0-1 principle a comparator network puts every input's value of a rank in place when it does so
// for every input of zeros and ones; those are run 64 at a time, one a bit.
TEST(RankSelectionNetwork, PlacesTheRankOfEveryInputOfZerosAndOnes) {
    // 25 wires match a 5 × 5 window and take 2^25 / 64 = 524288 rounds for a rank. The ranks are
    // those of the minimum, the upper median and the maximum.
    for (size_t n = 1; n <= 25; ++n)
        for (const size_t rank : {size_t(0), n / 2, n - 1}) {
            const CRankSelectionNetwork network(n, rank);
            std::vector<uint64_t> wires(n);
            bool placed = true;
            // One round covers the inputs base to base + 63. With up to six wires a single round
            // holds them all, and the first wrong round ends the loop.
            for (uint64_t base = 0; base < (uint64_t(1) << n) && placed; base += 64) {
                // Bit i of input base + b: from b below bit 6, from base above.
                constexpr uint64_t kLowBits[6] = {0xAAAAAAAAAAAAAAAA, 0xCCCCCCCCCCCCCCCC, 0xF0F0F0F0F0F0F0F0,
                                                  0xFF00FF00FF00FF00, 0xFFFF0000FFFF0000, 0xFFFFFFFF00000000};
                // Wire i holds bit i of all 64 inputs. With base 64, input 69 is column 5:
                // kLowBits sets its wires 0 and 2, and base sets wire 6.
                for (size_t i = 0; i < n; ++i)
                    wires[i] = i < 6 ? kLowBits[i] : (base >> i & 1 ? ~uint64_t(0) : 0);
                // On single bits AND is the minimum and OR the maximum, so one comparator orders
                // 64 pairs at once. The pair holds both results before tie assigns them, so the OR
                // does not see a changed low wire.
                for (const auto& [low, high] : network.GetComparators())
                    std::tie(wires[low], wires[high]) =
                        std::pair(wires[low] & wires[high], wires[low] | wires[high]);
                uint64_t expected = 0;
                // Sorted upwards, the ones fill the last places, so the wire at rank is one when
                // at least n - rank inputs are ones: rank 2 of 5 needs three.
                for (uint64_t b = 0; b < 64; ++b)
                    expected |= uint64_t(size_t(std::popcount(base + b)) >= n - rank) << b;
                // Below 6 wires only 2^n columns are real inputs: n = 3 keeps the low 8 bits. From
                // 6 on all 64 count, and the shift by 2^n would be undefined.
                const uint64_t valid = n >= 6 ? ~uint64_t(0) : (uint64_t(1) << (uint64_t(1) << n)) - 1;
                placed = ((wires[rank] ^ expected) & valid) == 0;
            }
            EXPECT_TRUE(placed) << "rank " << rank << " of " << n;
        }
}

TEST(MorphologyRankFilters, EqualTheSortedWindowOfEveryVoxelBordersIncludedOnAnyNumberOfThreads) {
    // The fields are volume, mask, centre, mask density and bits. Among the cases are a mask
    // larger than its volume, centres off the middle and volumes of a single row. In the last case
    // centre y is 3 for a mask 3 high, so row 0 reads rows -3 to -1 and all its windows are empty.
    const RankCase cases[] = {
        {{37, 23, 1}, {5, 5, 1}, {2, 2, 0}, 1, 16},
        {{37, 23, 1}, {5, 5, 1}, {2, 2, 0}, 1, 8},
        {{16, 9, 1}, {3, 3, 1}, {1, 1, 0}, 1, 12},
        {{9, 8, 7}, {3, 3, 3}, {1, 1, 1}, 1, 16},
        {{9, 8, 7}, {4, 3, 2}, {0, 2, 1}, 3, 32},
        {{12, 11, 3}, {7, 5, 1}, {6, 0, 0}, 2, 8},
        {{3, 2, 1}, {5, 5, 1}, {2, 2, 0}, 1, 16},
        {{1, 1, 5}, {1, 1, 4}, {0, 0, 2}, 1, 32},
        {{20, 1, 1}, {5, 1, 1}, {2, 0, 0}, 4, 16},
        // Rows with several runs of windows side by side, and a remainder.
        {{75, 7, 1}, {5, 5, 1}, {2, 2, 0}, 1, 8},
        {{29, 8, 1}, {5, 5, 1}, {2, 2, 0}, 1, 32},
        {{75, 6, 4}, {3, 3, 3}, {1, 1, 1}, 1, 16},
        {{43, 14, 1}, {11, 11, 1}, {5, 5, 0}, 1, 16},
        {{41, 9, 2}, {7, 7, 1}, {3, 1, 0}, 3, 32},
        // A centre beside the mask.
        {{45, 7, 1}, {3, 3, 1}, {-1, 3, 0}, 1, 8},
    };
    for (const RankCase& c : cases) {
        // The checks sit in a shared helper, so this trace is what tells which case failed.
        SCOPED_TRACE(::testing::Message() << c.size[0] << "x" << c.size[1] << "x" << c.size[2] << " mask "
                                          << c.maskSize[0] << "x" << c.maskSize[1] << "x" << c.maskSize[2]
                                          << " every " << c.maskEvery << ", " << c.bits << " bits");
        if (c.bits <= 8)
            ExpectRanksEqualDirect<uint8_t>(c);
        else if (c.bits <= 16)
            ExpectRanksEqualDirect<uint16_t>(c);
        else
            ExpectRanksEqualDirect<uint32_t>(c);
    }
}

} // namespace
