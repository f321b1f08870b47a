/*
 * Runs the pairwise and the constant arithmetic tool on small stored images and compares the
 * samples, depths, value ranges, LUTs and messages they produce. A test builds its sources with
 * Image, hands them over as raw pointers, sets the parameters, calls Run and reads the result back
 * through Target and Read. The images stay owned by the test's unique_ptrs, so they have to
 * outlive the run and the collection that refers to them. The fixture holds one source collection
 * and one message list, which tests that loop over cases must empty between turns.
 */
#include "imagetools/arithmetic/core/NDILToolCPCalculation.h"
#include "imagetools/arithmetic/core/NDILToolCPConstCalculation.h"

#include "Applications/core/ImageToolControls.h"
#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDColourSchemes.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "store/client/testing/RealVessamoService.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

using Samples = std::vector<uint64_t>;

// Depths between the byte sizes round up, so 12-bit samples take 2 bytes and anything above 16
// bits takes 4.
int32_t BytesOf(int32_t bits) {
    return bits <= 8 ? 1 : bits <= 16 ? 2 : 4;
}

// A stored image whose samples repeat the list; a value range when max > min.
std::unique_ptr<CNDMultiDimImage> Image(const std::vector<TestAxis>& axes, int32_t bits,
                                        const Samples& samples, double min = 0, double max = 0) {
    auto image = StoredImage(axes, BytesOf(bits), bits);
    // With the default 0 and 0 the range is left as StoredImage set it; the scaled tests depend on
    // passing a real one.
    if (max > min) {
        image->GetDescription()->GetSampleDescription().SetMinimumValue(min, L"");
        image->GetDescription()->GetSampleDescription().SetMaximumValue(max, L"");
    }
    // The list wraps round, so {1} fills an image of any size and {200, 1} alternates. It must not
    // be empty, because the index is taken modulo its size.
    WriteIntegerSamples(*image, BytesOf(bits), [&](size_t i) { return samples[i % samples.size()]; });
    return image;
}

// Returns the samples in memory order, widened to 64 bits so that 1, 2 and 4 byte images compare
// against the same kind of list. The buffer size divided by the bytes per sample gives the count,
// 4 for a kXYCh image.
Samples Read(const CNDMultiDimImage& image) {
    const int32_t bytes = image.GetDescription()->GetBytesPerSample();
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image.GetDataPointer(KetraVessamo::VeskFlushNone));
    Samples samples(access->GetSize() / size_t(bytes));
    for (size_t i = 0; i < samples.size(); ++i) {
        // Cleared for each sample because the copy fills just the low 1 or 2 bytes of a narrower
        // sample on a little-endian machine. A sample wider than 4 bytes would overrun this
        // variable.
        uint32_t value = 0;
        std::memcpy(&value, access->GetMemoryPtr() + i * size_t(bytes), size_t(bytes));
        samples[i] = value;
    }
    return samples;
}

// Four samples with x running fastest: the first two belong to channel 0, the last two to channel
// 1.
const std::vector<TestAxis> kXYCh = {{NDKind::X, 2}, {NDKind::Y, 1}, {NDKind::Channel, 2}};

// Counts the abort requests, giving one after the given number, and notes the progress at each.
class CountingCancel : public CIToolCtrl_CancelTester {
public:
    // The progress is optional and not owned, so it must live as long as requests can come in.
    explicit CountingCancel(int32_t allowed, CIToolCtrl_Progress* progress = nullptr)
        : m_allowed(allowed), m_progress(progress) {}
    bool IsCancelRequested() override {
        if (m_progress)
            fractions.push_back(m_progress->GetFraction());
        // Counts before comparing: with 1 allowed, the first request gets false and the second
        // gets true, as does any later one.
        return ++m_asked > m_allowed;
    }
    std::vector<double> fractions;

private:
    int32_t m_allowed;
    int32_t m_asked = 0;
    CIToolCtrl_Progress* m_progress;
};

class CalculationToolsTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    CalculationToolsTest() : RealVessamoServiceTest(u"imagetools_arithmetic_core_tests") {}
    void TearDown() override {
        // The lookup table singleton would otherwise carry over into the next test of the process.
        // It goes before the base class takes down its own set-up.
        CDBLookUpTables::DestroyInstance();
        RealVessamoServiceTest::TearDown();
    }

    // The images of the list as sources of the tool.
    void SetSources(CNDILToolCP& tool, const std::vector<const std::unique_ptr<CNDMultiDimImage>*>& images) {
        // The list holds pointers to the unique_ptrs because an initializer list copies its
        // elements and a unique_ptr cannot be copied. Images are appended to what m_sources
        // already holds, so a second call in one test needs RemoveAll first.
        for (const auto* image : images)
            m_sources.Add(image->get());
        tool.SetSource(&m_sources);
        tool.SetNotifier(&m_messages);
    }
    // Refers into the tool's own target collection without copying, so the reference is good while
    // the tool keeps that target. The index counts targets, not sources: with the pairwise tool,
    // target 1 comes from sources 2 and 3.
    static CNDMultiDimImage& Target(CNDILToolCP& tool, int32_t index) {
        return *tool.GetTarget()->GetAt(index)->AsMultiDimImage();
    }

    CNDImageCollection m_sources;
    CImageToolMessageList m_messages;
};

// Sources are taken two by two in list order, a with b and c with d. The second pair gives 100 + 7
// = 107, 200 + 8 = 208, 5 + 9 = 14 and 6 + 10 = 16.
TEST_F(CalculationToolsTest, SourcesCombineInPairsIntoOneTargetEach) {
    const auto a = Image(kXYCh, 8, {1, 2, 3, 4}), b = Image(kXYCh, 8, {10, 20, 30, 40});
    const auto c = Image(kXYCh, 8, {100, 200, 5, 6}), d = Image(kXYCh, 8, {7, 8, 9, 10});
    CNDILToolCPCalculation tool;
    SetSources(tool, {&a, &b, &c, &d});
    tool.SetParameters(kArithmeticAddition, 0, {});
    ASSERT_TRUE(tool.Run());
    ASSERT_EQ(tool.GetTarget()->GetCount(), 2);
    EXPECT_EQ(Read(Target(tool, 0)), (Samples{11, 22, 33, 44}));
    // Clipped at the 8-bit maximum.
    EXPECT_EQ(Read(Target(tool, 1)), (Samples{107, 208, 14, 16}));

    // An odd number of sources fails as a whole: not even the complete pair a and b leaves a
    // target. A collection of its own is used because m_sources already holds four images.
    CNDILToolCPCalculation three;
    CNDImageCollection odd;
    for (const auto* image : {&a, &b, &c})
        odd.Add(image->get());
    three.SetSource(&odd);
    three.SetParameters(kArithmeticAddition, 0, {});
    EXPECT_FALSE(three.Run());
    EXPECT_EQ(three.GetTarget()->GetCount(), 0);
}

TEST_F(CalculationToolsTest, RangeTransformsDimensionKindsAndPassesOnTheirOwn) {
    // Starting at -1, which neither call should produce, shows that both outputs are really
    // written.
    double offset = -1, scale = -1;
    GetSampleRangeTransform(*Image(kXYCh, 12, {0}, 0, 4095), offset, scale);
    EXPECT_EQ(offset, 0.0);
    EXPECT_EQ(scale, 1.0);
    // One step of a 32-bit sample over the range 0 to 1 is 1 / (2^32 - 1). In the 12-bit case
    // above, 4095 steps cover 4095 units, hence a scale of 1.
    GetSampleRangeTransform(*Image(kXYCh, 32, {0}, 0, 1), offset, scale);
    EXPECT_DOUBLE_EQ(scale, 1.0 / 4294967295.0);

    // The list collects kinds over both calls. The first image gives X, Y and Channel; the second
    // adds just T at the end, since its X and Y are already present.
    CDoF_OrderList_WithChannel order;
    const auto planes = Image({{NDKind::X, 2}, {NDKind::Y, 1}, {NDKind::T, 2}}, 8, {0});
    EXPECT_TRUE(CNDILToolCPCalculation::AddDimensionKinds(CImageAnalyser(Image(kXYCh, 8, {0}).get()), order));
    EXPECT_TRUE(CNDILToolCPCalculation::AddDimensionKinds(CImageAnalyser(planes.get()), order));
    EXPECT_EQ(order.Kinds(), (std::deque<uint32_t>{NDKind::X, NDKind::Y, NDKind::Channel, NDKind::T}));

    // A raw addition cut at the maximum saturates; passes outside the three leave the target alone.
    const auto a = Image(kXYCh, 8, {200, 100}), b = Image(kXYCh, 8, {100, 100});
    CNDILToolCPCalculation tool;
    SetSources(tool, {&a, &b});
    tool.SetParameters(kArithmeticAddition, 0, {true, false, false, false});
    ASSERT_TRUE(tool.Run());
    CNDMultiDimImage& target = Target(tool, 0);
    EXPECT_EQ(Read(target), (Samples{255, 200, 255, 200}));
    // Wiping the target makes any write by a later pass visible.
    WriteIntegerSamples(target, 1, [](size_t) { return 0; });
    // Pass numbers outside the known ones report success and write nothing, so a caller cannot
    // tell them from a real pass by the return value.
    for (int32_t pass : {3, -1})
        EXPECT_TRUE(tool.CalculateBlocks(pass, nullptr)) << pass;
    EXPECT_EQ(Read(target), Samples(4, 0));
    // The rounding pass alone rebuilds the full result, 200 + 100 cut to 255 and 100 + 100 = 200.
    // It relies on the sources, target and parameters still being in place after Run.
    EXPECT_TRUE(tool.CalculateBlocks(kRoundingPass, nullptr));
    EXPECT_EQ(Read(target), (Samples{255, 200, 255, 200}));
}

TEST_F(CalculationToolsTest, TheTargetDepthIsTheLargerSourceDepthOr12) {
    struct SRow {
        int32_t bits1, bits2;
        bool higherResolution;
        int32_t outBits, outBytes;
        uint64_t sum; // of the samples 3 and 4, 4 and 3
    };
    // Without the flag the deeper source decides, in whichever position it stands; with it the
    // target has 12 bits, even for two 16-bit sources. The sum 7 just fits the 3 bits of the 2 and
    // 3 bit pair, while a 1-bit target cuts it to 1.
    const SRow rows[] = {{8, 8, false, 8, 1, 7},   {8, 16, false, 16, 2, 7}, {8, 32, false, 32, 4, 7},
                         {32, 8, false, 32, 4, 7}, {8, 8, true, 12, 2, 7},   {16, 16, true, 12, 2, 7},
                         {2, 3, false, 3, 1, 7},   {1, 1, false, 1, 1, 1}};
    for (const SRow& row : rows) {
        const auto a = Image(kXYCh, row.bits1, {3, 4}), b = Image(kXYCh, row.bits2, {4, 3});
        CNDILToolCPCalculation tool;
        // The images of the previous row are destroyed by now, so their pointers must leave the
        // collection before the tool gets it.
        m_sources.RemoveAll();
        SetSources(tool, {&a, &b});
        tool.SetParameters(kArithmeticAddition, 0, {true, false, false, row.higherResolution});
        ASSERT_TRUE(tool.Run()) << row.bits1 << ' ' << row.bits2;
        const CNDImageDescription& target = *Target(tool, 0).GetDescription();
        EXPECT_EQ(target.GetBitsPerSample(), row.outBits) << row.bits1 << ' ' << row.bits2;
        EXPECT_EQ(target.GetBytesPerSample(), row.outBytes) << row.bits1 << ' ' << row.bits2;
        // 3 + 4 and 4 + 3 are equal on purpose, so one number describes all four samples.
        EXPECT_EQ(Read(Target(tool, 0)), Samples(4, row.sum)) << row.bits1 << ' ' << row.bits2;
    }
}

TEST_F(CalculationToolsTest, TheTargetSpansBothSourcesAndPairsThatDoNotWalkTogetherFail) {
    // The extents differ in X and Y but not in the channel count. This pair stands first in the
    // list, so that the good pair has to be reached after a failure.
    const auto large = Image({{NDKind::X, 512}, {NDKind::Y, 512}, {NDKind::Channel, 2}}, 8, {1});
    const auto small = Image({{NDKind::X, 256}, {NDKind::Y, 256}, {NDKind::Channel, 2}}, 8, {2});
    const auto a = Image(kXYCh, 8, {1}), b = Image(kXYCh, 8, {2});
    CNDILToolCPCalculation tool;
    SetSources(tool, {&large, &small, &a, &b});
    tool.SetParameters(kArithmeticAddition, 0, {});
    // One failed pair makes the whole run return false although the other pair succeeds. Callers
    // therefore cannot take false to mean that there are no usable targets.
    EXPECT_FALSE(tool.Run());
    // The pair after the one that could not be combined is still computed.
    ASSERT_EQ(tool.GetTarget()->GetCount(), 2);
    EXPECT_EQ(Read(Target(tool, 1)), Samples(4, 3));
    // The failed pair still has a target, and its size in each dimension is the larger of the two
    // sources' sizes.
    const CNDImageDescription& target = *Target(tool, 0).GetDescription();
    ASSERT_EQ(target.GetDimensionCount(), 3);
    EXPECT_EQ(target.GetDimension(0)->GetSize(), 512u);
    EXPECT_EQ(target.GetDimension(1)->GetSize(), 512u);
    EXPECT_EQ(target.GetDimension(2)->GetSize(), 2u);
    // One message for one failed pair; the pair that worked adds none.
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text, CString(L"Source Images Are Not Compatible"));
}

// Single-channel instrument images and planes without a channel dimension combine like any other:
// the target keeps the sources' dimensions, with no channel added.
TEST_F(CalculationToolsTest, PlanesAndSingleChannelImagesCombineIntoTheirOwnShape) {
    const std::vector<std::vector<TestAxis>> shapes{
        {{NDKind::X, 4}, {NDKind::Y, 3}},
        {{NDKind::X, 4}, {NDKind::Y, 3}, {NDKind::Channel, 1}},
        {{NDKind::X, 4}, {NDKind::Y, 3}, {NDKind::Z, 2}},
        {{NDKind::X, 4}, {NDKind::Y, 3}, {NDKind::Channel, 1}, {NDKind::T, 2}}};
    for (const std::vector<TestAxis>& shape : shapes) {
        const auto a = Image(shape, 8, {200, 1}), b = Image(shape, 8, {100, 2});
        CNDImageCollection sources;
        sources.Add(a.get());
        sources.Add(b.get());
        CNDILToolCPCalculation tool;
        tool.SetSource(&sources);
        // Default options cut at the maximum: 200 + 100 = 300 becomes 255, and 1 + 2 gives 3.
        tool.SetParameters(kArithmeticAddition, 0, {});
        ASSERT_TRUE(tool.Run()) << shape.size();
        ASSERT_EQ(tool.GetTarget()->GetCount(), 1) << shape.size();
        CNDMultiDimImage& target = Target(tool, 0);
        const CNDImageDescription& description = *target.GetDescription();
        ASSERT_EQ(description.GetDimensionCount(), int32_t(shape.size()));
        for (size_t i = 0; i < shape.size(); ++i) {
            EXPECT_EQ(description.GetDimension(int32_t(i))->GetDegreeOfFreedom().GetKind(), shape[i].kind);
            EXPECT_EQ(description.GetDimension(int32_t(i))->GetSize(), shape[i].size);
        }
        // The two-value list repeats without a break through all 12 or 24 samples, so even
        // positions hold 255 and odd ones 3 in each shape.
        Samples sums;
        for (size_t i = 0; i < Read(*a).size(); ++i)
            sums.push_back(i % 2 ? 3 : 255);
        EXPECT_EQ(Read(target), sums) << shape.size();

        CNDILToolCPConstCalculation constant;
        CNDImageCollection one;
        one.Add(a.get());
        constant.SetSource(&one);
        SConstCalculationParameters parameters;
        // A single constant also works for images with no channel dimension, unlike a longer list.
        // Sample 1 holds 1, so 11 is expected there.
        parameters.constants = {10};
        constant.SetParameters(parameters);
        ASSERT_TRUE(constant.Run()) << shape.size();
        ASSERT_EQ(constant.GetTarget()->GetCount(), 1);
        EXPECT_EQ(Read(Target(constant, 0)).at(1), 11u) << shape.size();
    }
}

TEST_F(CalculationToolsTest, ChannelLUTsComeFromTheFirstImageElseTheCatalogue) {
    const auto a = Image(kXYCh, 8, {1}), b = Image(kXYCh, 8, {1});
    auto luts = std::make_unique<CNDLUTAttachment>();
    luts->Add(CNDLUTDescription::FromID(NDColourScheme::Cyan));
    luts->Add(CNDLUTDescription::FromID(NDColourScheme::Red));
    // Attaches a copy, because the original is compared with the target's attachment below and
    // then reused for the three-channel images.
    a->GetDescription()->SetLUTAttachment(std::make_unique<CNDLUTAttachment>(*luts));
    CNDILToolCPCalculation tool;
    SetSources(tool, {&a, &b});
    tool.SetParameters(kArithmeticAddition, 0, {});
    ASSERT_TRUE(tool.Run());
    const CNDLUTAttachment* copied = Target(tool, 0).GetDescription()->GetLUTAttachment();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(*copied, *luts);

    const std::vector<TestAxis> threeChannels = {{NDKind::X, 2}, {NDKind::Y, 1}, {NDKind::Channel, 3}};
    const auto c = Image(threeChannels, 8, {1}), d = Image(threeChannels, 8, {1});
    // Two LUTs do not cover three channels, so this attachment is not taken over, nor is the
    // single LUT of the second image. All three channels then come from the catalogue, with no
    // mixing of the two origins.
    c->GetDescription()->SetLUTAttachment(std::make_unique<CNDLUTAttachment>(*luts));
    luts->RemoveAll();
    luts->Add(CNDLUTDescription::FromID(NDColourScheme::Cyan));
    // The pointer is empty from here on; the list must not be used again.
    d->GetDescription()->SetLUTAttachment(std::move(luts));
    CNDILToolCPCalculation catalogued;
    CNDImageCollection pair;
    pair.Add(c.get());
    pair.Add(d.get());
    catalogued.SetSource(&pair);
    catalogued.SetParameters(kArithmeticAddition, 0, {});
    ASSERT_TRUE(catalogued.Run());
    const CNDLUTAttachment* fromCatalogue = Target(catalogued, 0).GetDescription()->GetLUTAttachment();
    ASSERT_NE(fromCatalogue, nullptr);
    ASSERT_EQ(fromCatalogue->GetSize(), 3);
    for (int32_t channel = 0; channel < 3; ++channel)
        EXPECT_EQ(fromCatalogue->ElementAt(channel).GetName(),
                  CDBLookUpTables::GetInstance()->GetLUTDescription(channel).GetName());
}

TEST_F(CalculationToolsTest, ScaledArithmeticComputesWithCalibratedValuesAndRecordsTheRange) {
    // 12 bits over 0 to 40.95: a sample of 100 stands for 1.0.
    const auto a = Image(kXYCh, 12, {100, 200, 0, 4095}, 0.0, 40.95);
    // Over 0 to 255 an 8-bit sample equals its calibrated value, so 5 stands for 5.0.
    const auto b = Image(kXYCh, 8, {5, 10, 0, 255}, 0.0, 255.0);
    CNDILToolCPCalculation tool;
    SetSources(tool, {&a, &b});
    tool.SetParameters(kArithmeticAddition, 1, {});
    ASSERT_TRUE(tool.Run());
    CNDMultiDimImage& target = Target(tool, 0);
    const CNDSampleDescription& sample = target.GetDescription()->GetSampleDescription();
    EXPECT_DOUBLE_EQ(sample.GetMinimum().GetValue(), 0.0);
    // The target's range ends at the sum of both maxima, 295.95, so no sum of two calibrated
    // values can exceed it.
    EXPECT_DOUBLE_EQ(sample.GetMaximum().GetValue(), 40.95 + 255.0);
    // Samples per calibrated unit in the 12-bit target, about 13.84. The first sample is 1.0 + 5.0
    // = 6.0, times the factor 83.02, stored as 83; the second is 12.0, stored as 166.
    const double factor = 4095.0 / (40.95 + 255.0);
    const Samples samples = Read(target);
    EXPECT_EQ(samples[0], uint64_t(6.0 * factor));
    EXPECT_EQ(samples[1], uint64_t(12.0 * factor));
    EXPECT_EQ(samples[2], 0u);
    // Both sources are at their maximum here, so the exact result is 4095. Floating-point error
    // followed by truncation may give 4094, hence the lower bound instead of equality.
    EXPECT_GE(samples[3], 4094u);
}

// The end of the range follows the target's depth: 8-bit sources with a 12-bit result end at 4095,
// not 255. The samples stay at 100 - 20 = 80 and 50 - 10 = 40 in all rows, as a raw result is not
// stretched to the greater depth.
TEST_F(CalculationToolsTest, ARawResultsValueRangeEndsAtItsOwnDepthsMaximum) {
    const struct {
        int32_t bits;
        bool higherResolution;
        double maximum;
    } rows[] = {{8, false, 255.0}, {8, true, 4095.0}, {16, false, 65535.0}};
    for (const auto& row : rows) {
        const auto a = Image(kXYCh, row.bits, {100, 50}), b = Image(kXYCh, row.bits, {20, 10});
        CNDILToolCPCalculation tool;
        m_sources.RemoveAll();
        SetSources(tool, {&a, &b});
        SCalculationOptions options;
        options.useHigherResolution = row.higherResolution;
        tool.SetParameters(kArithmeticSubtraction, 0, options);
        ASSERT_TRUE(tool.Run()) << row.bits;
        const CNDSampleDescription& sample = Target(tool, 0).GetDescription()->GetSampleDescription();
        EXPECT_EQ(sample.GetMaximum().GetValue(), row.maximum) << row.bits << " " << row.higherResolution;
        EXPECT_EQ(Read(Target(tool, 0)), (Samples{80, 40, 80, 40})) << row.bits;
    }
}

TEST_F(CalculationToolsTest, TheRangePassTakesHalfOfTheProgress) {
    const auto a = Image(kXYCh, 8, {100, 50}), b = Image(kXYCh, 8, {20, 10});
    CIToolCtrl_ProgressCreater creator;
    CIToolCtrl_Progress* root = creator.GetRootProgress();
    CNDILToolCPCalculation tool;
    SetSources(tool, {&a, &b});
    tool.SetProgressContext(root);
    // The limit of 100 is far above the five requests expected, so this tester records the
    // progress without stopping the run.
    CountingCancel counting(100, root);
    tool.SetCancelTester(&counting);
    // The third option adds a pass that finds the results' range before the one that writes them.
    // The smallest result, 40, then maps to 0 and the largest, 80, to 255.
    tool.SetParameters(kArithmeticSubtraction, 0, {true, false, true, false});
    ASSERT_TRUE(tool.Run());
    // Asked before the calculation, then twice for the one chunk of each pass.
    EXPECT_EQ(counting.fractions, (std::vector<double>{0.0, 0.0, 0.0, 0.5, 0.5}));
    EXPECT_DOUBLE_EQ(root->GetFraction(), 1.0);
    // Rescaled from the results' range 40 to 80.
    EXPECT_EQ(Read(Target(tool, 0)), (Samples{255, 0, 255, 0}));
}

TEST_F(CalculationToolsTest, ConstantArithmetic) {
    struct SRow {
        const char* what;
        int32_t bits;
        Samples samples;
        SConstCalculationParameters parameters;
        Samples expected;
        double min = 0, max = 0; // value range of the target in scaled arithmetic
    };
    // Sets nothing but the constant, so this row also checks the defaults: raw addition, cut at
    // the maximum.
    SConstCalculationParameters clipped;
    clipped.constants = {10};
    // The parameter sets derived from others are copies, so the constants must be filled in before
    // the copy is made.
    SConstCalculationParameters unclipped = clipped;
    // Without the cut the sum wraps in its 8 bits: 250 + 10 = 260, less 256, is 4.
    unclipped.cutAtMaximum = false;
    SConstCalculationParameters minus20;
    minus20.operation = kArithmeticSubtraction;
    minus20.constants = {20};
    // 5 - 20 = -15 is stored as 15 with the absolute value and as 0 without it.
    SConstCalculationParameters absolute = minus20;
    absolute.absoluteValue = true;
    // Division by zero yields 0 whatever the sample, in raw and in scaled arithmetic. The scaled
    // target's value range collapses to 0 to 0 as well.
    SConstCalculationParameters byZero;
    byZero.operation = kArithmeticDivision;
    byZero.constants = {0};
    SConstCalculationParameters byZeroScaled = byZero;
    byZeroScaled.arithmeticType = 1;
    SConstCalculationParameters times10;
    times10.operation = kArithmeticMultiplication;
    times10.constants = {10};
    // The 12-bit target leaves room for 255 x 10 = 2550, which 8 bits would cut to 255.
    times10.useHigherResolution = true;
    // Adding nothing isolates the change of depth: 1000 passes unchanged from 16 to 12 bits, while
    // 5000 is cut to 4095 and not scaled down.
    SConstCalculationParameters plusZero;
    plusZero.constants = {0};
    plusZero.useHigherResolution = true;
    // In scaled arithmetic the constant moves the value range and not the samples: 0 to 255
    // becomes 100 to 355, so a stored 0 now stands for 100.
    SConstCalculationParameters scaled;
    scaled.arithmeticType = 1;
    scaled.constants = {100};
    const SRow rows[] = {
        {"250 + 10 clipped", 8, {250}, clipped, {255}},
        {"250 + 10 unclipped", 8, {250}, unclipped, {4}},
        {"5 - 20", 8, {5}, minus20, {0}},
        {"5 - 20 absolute", 8, {5}, absolute, {15}},
        {"division by 0", 8, {7, 200}, byZero, {0, 0}},
        {"division by 0, scaled", 8, {7, 200}, byZeroScaled, {0, 0}, 0.0, 0.0},
        {"255 x 10 at 12 bits", 8, {255}, times10, {2550}},
        {"16 bits into 12, clipped", 16, {1000, 5000}, plusZero, {1000, 4095}},
        {"scaled + 100", 8, {0, 255}, scaled, {0, 255}, 100.0, 355.0},
    };
    for (const SRow& row : rows) {
        // The range spans the full depth, so a sample and its calibrated value are the same number
        // in the scaled rows.
        const auto image =
            Image(kXYCh, row.bits, row.samples, 0.0, double(MaxValueOfBits(uint32_t(row.bits))));
        CNDILToolCPConstCalculation tool;
        m_sources.RemoveAll();
        SetSources(tool, {&image});
        tool.SetParameters(row.parameters);
        ASSERT_TRUE(tool.Run()) << row.what;
        CNDMultiDimImage& target = Target(tool, 0);
        Samples expected;
        for (size_t i = 0; i < 4; ++i)
            expected.push_back(row.expected[i % row.expected.size()]);
        EXPECT_EQ(Read(target), expected) << row.what;
        // Raw rows leave min and max at 0 in the table, so comparing the range makes sense for
        // scaled rows alone.
        if (row.parameters.arithmeticType != 0) {
            const CNDSampleDescription& sample = target.GetDescription()->GetSampleDescription();
            EXPECT_EQ(sample.GetMinimum().GetValue(), row.min) << row.what;
            EXPECT_EQ(sample.GetMaximum().GetValue(), row.max) << row.what;
        }
    }
}

TEST_F(CalculationToolsTest, OneConstantPerChannelTheLastForTheChannelsBeyondTheList) {
    // The channel axis lies between X and Y, so the constant has to be chosen by the channel's
    // coordinate and not by blocks at the end of the buffer.
    const auto image = Image({{NDKind::X, 2}, {NDKind::Channel, 5}, {NDKind::Y, 2}}, 8, {10});
    CNDILToolCPConstCalculation tool;
    SetSources(tool, {&image});
    SConstCalculationParameters parameters;
    parameters.constants = {1, 2, 3};
    tool.SetParameters(parameters);
    ASSERT_TRUE(tool.Run());
    const Samples samples = Read(Target(tool, 0));
    // 2 x 5 x 2 samples. In the expected value, i / 2 % 5 is the channel, and limiting it to 2
    // selects the last constant for channels 3 and 4. Sample 9 is in channel 4 and gives 10 + 3 =
    // 13; sample 12 is in channel 1 of the second row and gives 12.
    ASSERT_EQ(samples.size(), 20u);
    // x fastest, then ch, then y.
    for (size_t i = 0; i < samples.size(); ++i)
        EXPECT_EQ(samples[i], 10 + std::min<uint64_t>(i / 2 % 5, 2) + 1) << i;
}

// Two sources are refused: 32-bit samples, and an image without a channel dimension given more
// than one constant. In both cases the target has already been added when the run fails, so a
// count of 1 is no sign of success.
TEST_F(CalculationToolsTest, SourcesTheConstantToolCannotCombineFailWithAMessage) {
    const auto wide = Image(kXYCh, 32, {1});
    const auto plane = Image({{NDKind::X, 4}, {NDKind::Y, 4}}, 8, {1});
    SConstCalculationParameters one, several;
    one.constants = {1};
    several.constants = {1, 2};
    const std::pair<const std::unique_ptr<CNDMultiDimImage>*, SConstCalculationParameters> cases[] = {
        {&wide, one}, {&plane, several}};
    for (const auto& [image, parameters] : cases) {
        CNDILToolCPConstCalculation tool;
        m_sources.RemoveAll();
        // The list belongs to the fixture and would otherwise still hold the previous case's
        // message.
        m_messages.clear();
        SetSources(tool, {image});
        tool.SetParameters(parameters);
        EXPECT_FALSE(tool.Run());
        EXPECT_EQ(tool.GetTarget()->GetCount(), 1);
        EXPECT_EQ(m_messages.size(), 1u);
    }
}

TEST_F(CalculationToolsTest, BothToolsAreMadeByClassNameAndStopAtTheCancelButton) {
    const auto a = Image(kXYCh, 8, {1}), b = Image(kXYCh, 8, {2});
    const std::unique_ptr<CNDILToolCP> calculation = CNDILToolCP::Create(CNDILToolCPCalculation::kClassName);
    const std::unique_ptr<CNDILToolCP> constant =
        CNDILToolCP::Create(CNDILToolCPConstCalculation::kClassName);
    // Proves the concrete types first, as the static_casts below have no check of their own.
    ASSERT_NE(dynamic_cast<CNDILToolCPCalculation*>(calculation.get()), nullptr);
    ASSERT_NE(dynamic_cast<CNDILToolCPConstCalculation*>(constant.get()), nullptr);
    SetSources(*calculation, {&a, &b});
    static_cast<CNDILToolCPCalculation&>(*calculation).SetParameters(kArithmeticAddition, 0, {});
    SConstCalculationParameters parameters;
    parameters.constants = {5};
    CNDImageCollection single;
    single.Add(a.get());
    constant->SetSource(&single);
    static_cast<CNDILToolCPConstCalculation&>(*constant).SetParameters(parameters);
    // Stopped at the first chunk, after the check before the calculation.
    for (CNDILToolCP* tool : {calculation.get(), constant.get()}) {
        // The check before the calculation uses up the one allowed request, so the next, at the
        // first chunk, is the one that cancels. The tester must stay alive until Run returns.
        CountingCancel cancel(1);
        tool->SetCancelTester(&cancel);
        // A cancelled run still returns true and keeps its target, so the return value does not
        // tell a stopped run from a finished one.
        EXPECT_TRUE(tool->Run(CNDILToolCP::kTargetCollection));
        ASSERT_EQ(tool->GetTarget()->GetCount(), 1);
        // All zeros show that no chunk was written; a finished run would have left 1 + 2 = 3 or 1
        // + 5 = 6.
        EXPECT_EQ(Read(Target(*tool, 0)), Samples(4, 0));
    }
}

} // namespace
