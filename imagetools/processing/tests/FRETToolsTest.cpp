/*
 * Runs FRET calculations and the bleach check on small images with known samples. The sensitized
 * emission calculator is tried first on single pixels, then through its tool, which takes a source
 * collection, runs and hands over one target. The acceptor bleach tool reads its sources as pairs
 * of images before and after bleaching and returns one result per pair. The remaining tests cover
 * the reduction of deep samples to eight bits and the level check, which needs a reference from a
 * region before it can judge an image.
 */
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDLUTAttachment.h"
#include "imagetools/processing/NDILToolCPFRETCalc.h"
#include "imagetools/processing/NDILToolCPFRETSensCalc.h"
#include "imagetools/processing/core/tests/ToolImages.h"
#include "roi/core/ROIs.h"
#include "roi/core/tests/ROIFixtures.h"

#include <array>
#include <numbers>

namespace {

using namespace tool_testing;
using roi_testing::PolygonROI;
using roi_testing::Square;

// The defaults must be neutral: each case changes a single field, so its expected value shows the
// effect of that field alone.
SFRETSensParameters Identity() {
    return SFRETSensParameters{};
}

// One pixel, its channels next to each other.
uint8_t Pixel(const SFRETSensParameters& parameters, std::vector<uint8_t> channels) {
    TCFRETSEMCalc<uint8_t, uint8_t> calc(8, 8);
    calc.SetParameters(parameters, 1, 1, 1, int32_t(channels.size()));
    // 77 is none of the expected values, so a calculator that reports success without writing the
    // pixel fails the comparison.
    uint8_t out = 77;
    EXPECT_TRUE(calc.CalcLine(channels.data(), &out, 1));
    return out;
}

TEST(FRETSensCalcTest, PixelsFollowTheCorrectedIntensity) {
    // With four channels C is read from the fourth: 50 - 1.0 * 30 = 20. The 99 in the third
    // channel must not enter.
    SFRETSensParameters subtractC = Identity();
    subtractC.factorC = 1.0;
    SFRETSensParameters backgroundC = Identity();
    backgroundC.backgroundC = 30.0;
    SFRETSensParameters thresholdA = Identity();
    // Thresholds are fractions of the full scale, so 10/255 stands for sample 10 at 8 bits. A
    // pixel at the threshold gives 0; only from 11 on does channel B come through.
    thresholdA.thresholdA = 10.0 / 255.0;
    SFRETSensParameters efficiency = Identity();
    // Efficiency mode yields a ratio: 100 against 200 is one half, and 0.5 * 255 = 127.5 is
    // rounded up to 128.
    efficiency.emissionMode = FALSE;
    SFRETSensParameters negative = Identity();
    negative.scale = -1.0;
    struct Case {
        const char* name;
        SFRETSensParameters parameters;
        std::vector<uint8_t> channels;
        uint8_t expected;
    } cases[] = {
        {"the fourth channel is C", subtractC, {10, 50, 99, 30}, 20},
        {"IC at 0", backgroundC, {10, 50, 30}, 0},
        {"A at its threshold", thresholdA, {10, 50, 30}, 0},
        {"A above its threshold", thresholdA, {11, 50, 30}, 50},
        {"plain emission is channel B", Identity(), {1, 123, 7}, 123},
        {"efficiency", efficiency, {1, 100, 200}, 128},
        {"a negative scale saturates", negative, {1, 100, 200}, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pixel(c.parameters, c.channels), c.expected) << c.name;

    // Two channels are too few: the line is refused and the output keeps its 9.
    TCFRETSEMCalc<uint8_t, uint8_t> twoChannels(8, 8);
    twoChannels.SetParameters(Identity(), 1, 1, 1, 2);
    const uint8_t in[2] = {1, 2};
    uint8_t out = 9;
    EXPECT_FALSE(twoChannels.CalcLine(in, &out, 1));
    EXPECT_EQ(out, 9);
    EXPECT_EQ(CreateFRETSEMCalc(17, 8), nullptr);
}

using FRETToolsTest = StoreTest;

TEST_F(FRETToolsTest, SensitizedEmissionMakesOneChannelOfTheSourceDepth) {
    const auto image = StoredImage({{NDKind::X, 2}, {NDKind::Y, 2}, {NDKind::Channel, 3}}, 2, 12);
    // The channel is the slowest dimension, so samples 4 to 7 are the second channel. With neutral
    // parameters exactly these four must come out, while the 1s and 5s of the other channels leave
    // no trace.
    WriteAll<uint16_t>(*image, {1, 1, 1, 1, 400, 0, 4000, 9, 5, 5, 5, 5});
    CNDImageCollection sources;
    sources.Add(image.get());
    const auto tool = CreateTool<CNDILToolCPFRETSensCalc>(CNDILToolCPFRETSensCalc::kClassName);
    ASSERT_NE(tool, nullptr);
    tool->SetSource(&sources);
    tool->SetParameters(Identity());
    ASSERT_TRUE(tool->Run());
    const auto target = TakeOnlyTarget(*tool);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetBitsPerSample(), 12);
    EXPECT_EQ(GetImageChannelCount(target.get()), 1);
    EXPECT_EQ(ReadAll<uint16_t>(*target), (std::vector<uint16_t>{400, 0, 4000, 9}));
    // 4095 is 2^12 - 1: the value range follows the 12 significant bits, not the two bytes each
    // sample occupies.
    EXPECT_EQ(target->GetDescription()->GetSampleDescription().GetRange().GetMaximum().GetValue(), 4095.0);

    const auto twoChannels = StoredImage({{NDKind::X, 2}, {NDKind::Y, 2}, {NDKind::Channel, 2}}, 1, 8);
    CNDImageCollection refused;
    refused.Add(twoChannels.get());
    CNDILToolCPFRETSensCalc other;
    other.SetSource(&refused);
    EXPECT_FALSE(other.Run());
}

TEST_F(FRETToolsTest, AcceptorBleachGivesTheDequenchingOfEachPair) {
    const auto pre = StoredImage({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 2}}, 1, 8);
    const auto same = StoredImage({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 2}}, 1, 8);
    const auto brighter = StoredImage({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 2}}, 1, 8);
    WriteSamples<uint8_t>(*pre, [](size_t i) { return i < 16 ? 100 : 7; });
    // The second channel jumps from 7 to 200 while the first stays at 100. The result of this pair
    // must still be 0 everywhere, so a change in the second channel alone must not count as
    // dequenching.
    WriteSamples<uint8_t>(*same, [](size_t i) { return i < 16 ? 100 : 200; });
    // The donor rises to twice its level in the right half of the first channel.
    WriteSamples<uint8_t>(*brighter, [](size_t i) { return i < 16 ? (i % 4 >= 2 ? 200 : 100) : 3; });
    CNDImageCollection sources;
    // The order makes the pairs: image before, image after, twice over. The same image before
    // bleaching serves both pairs.
    for (CNDAImage* image :
         std::initializer_list<CNDAImage*>{pre.get(), same.get(), pre.get(), brighter.get()})
        sources.Add(image);
    const auto tool = CreateTool<CNDILToolCPFRETCalc>(CNDILToolCPFRETCalc::kClassName);
    ASSERT_NE(tool, nullptr);
    tool->SetSource(&sources);
    ASSERT_TRUE(tool->Run());
    // Two pairs give a collection as target. The results are reached through plain pointers into
    // it, so it has to be held until the last check.
    const OwnedImage targets = tool->TakeTarget();
    ASSERT_NE(targets, nullptr);
    CNDImageCollection* results = targets->AsImageCollection();
    ASSERT_EQ(results->GetCount(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        const CNDMultiDimImage* result = results->GetAt(i)->AsMultiDimImage();
        const CNDLUTAttachment* luts = result->GetDescription()->GetLUTAttachment();
        ASSERT_NE(luts, nullptr);
        EXPECT_EQ(luts->ElementAt(0).GetName(), L"P.Color 4");
        EXPECT_LE(GetImageChannelCount(result), 1);
    }
    // Reads a result at whatever depth the tool chose and widens the samples to 32 bits, so the
    // checks below don't depend on that depth.
    const auto values = [](const CNDMultiDimImage* image) {
        std::vector<uint32_t> read;
        if (image->GetBitsPerSample() <= 8)
            for (const uint8_t v : ReadAll<uint8_t>(*image))
                read.push_back(v);
        else
            for (const uint16_t v : ReadAll<uint16_t>(*image))
                read.push_back(v);
        return read;
    };
    for (const uint32_t value : values(results->GetAt(0)->AsMultiDimImage()))
        EXPECT_EQ(value, 0u);
    const CNDMultiDimImage* rising = results->GetAt(1)->AsMultiDimImage();
    const std::vector<uint32_t> efficiency = values(rising);
    ASSERT_EQ(efficiency.size(), 16u);
    // i - i % 4 is the first pixel of the row, where the donor did not change. Columns 2 and 3
    // must lie above it and column 1 must not.
    for (size_t i = 0; i < efficiency.size(); ++i)
        EXPECT_EQ(efficiency[i] > efficiency[i - i % 4], i % 4 >= 2) << i;
    // The stored sample is turned into a fraction of its full scale and mapped through the image's
    // value range. The donor rose from 100 to 200, so the efficiency is 1 - 100/200 = 0.5; the
    // tolerance leaves room for the steps of the stored depth.
    EXPECT_NEAR(rising->GetDescription()->GetSampleDescription().GetRange().InterpolateValue(
                    double(efficiency[3]) / double(MaxValueOfBits(uint32_t(rising->GetBitsPerSample())))),
                0.5, 0.01);

    // A fifth image has no partner, so the run is refused.
    sources.Add(pre.get());
    CNDILToolCPFRETCalc odd;
    odd.SetSource(&sources);
    EXPECT_FALSE(odd.Run());
}

// Depths above 8 bits are shifted down by the surplus: 12 bits by 4 with 8 added first, 16 bits by
// 8 with 128. Nine bits shift by 1 with nothing added, and depths up to 8 stay as they are.
TEST(PreBleachAverageTest, DeepSamplesAreReducedToEightBits) {
    struct Case {
        int32_t bits;
        uint32_t shift, rounding;
    } cases[] = {{12, 4, 8}, {9, 1, 0}, {8, 0, 0}, {4, 0, 0}, {16, 8, 128}};
    for (const Case& c : cases) {
        std::unique_ptr<CCalcPreBleachAverage> made = CreatePreBleachAverage(c.bits);
        ASSERT_NE(made, nullptr) << c.bits;
        uint32_t shift = 0, rounding = 0;
        if (c.bits <= 8) {
            auto* typed = dynamic_cast<TCCalcPreBleachAverage<uint8_t>*>(made.get());
            shift = typed->GetShift();
            rounding = typed->GetRounding();
        } else {
            auto* typed = dynamic_cast<TCCalcPreBleachAverage<uint16_t>*>(made.get());
            shift = typed->GetShift();
            rounding = typed->GetRounding();
        }
        EXPECT_EQ(shift, c.shift) << c.bits;
        EXPECT_EQ(rounding, c.rounding) << c.bits;
    }
    // A step of 2 over 3 samples reads 4095, 8 and 7 and skips the zeros between. (4095 + 8) >> 4
    // = 256, so the rounded value may pass 255; (8 + 8) >> 4 = 1 and (7 + 8) >> 4 = 0.
    TCCalcPreBleachAverage<uint16_t> twelve(12);
    const uint16_t samples[] = {4095, 0, 8, 0, 7};
    uint64_t sum = 0, count = 0;
    EXPECT_TRUE(twelve.Accumulate(samples, 2, 3, sum, count));
    EXPECT_EQ(sum, 256u + 1u + 0u);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(CreatePreBleachAverage(33), nullptr);
}

TEST_F(FRETToolsTest, TheBleachCheckComparesTheRegionMeanWithTheReference) {
    // Only columns 4 to 7 carry the given value. The 250 around them would shift the mean if the
    // region took in a sample too many.
    const auto image = [](uint8_t inside) {
        auto made = StoredImage({{NDKind::X, 16}, {NDKind::Y, 16}}, 1, 8);
        WriteSamples<uint8_t>(*made,
                              [inside](size_t i) { return (i % 16) >= 4 && (i % 16) < 8 ? inside : 250; });
        return made;
    };
    auto region = PolygonROI(Square(4, 2, 7.5, 10));
    CROIs regions;
    regions.AddTail(region.get());
    const auto before = image(200);

    CNDILAlgorithmBleachLevelCheck check;
    // Each refused call leaves its own status. A fraction of 1.0 is already out of range, and a
    // missing region and a missing image are told apart.
    EXPECT_FALSE(check.IsBleached(before.get()));
    EXPECT_EQ(check.GetStatus(), CNDILAlgorithmBleachLevelCheck::kNoAccumulatorOrRegion);
    EXPECT_FALSE(check.SetReference(before.get(), &regions, 1.0));
    EXPECT_EQ(check.GetStatus(), CNDILAlgorithmBleachLevelCheck::kFractionOutOfRange);
    EXPECT_FALSE(check.SetReference(before.get(), nullptr, 0.5));
    EXPECT_EQ(check.GetStatus(), CNDILAlgorithmBleachLevelCheck::kNoBleachRegion);
    EXPECT_FALSE(check.SetReference(nullptr, &regions, 0.5));
    EXPECT_EQ(check.GetStatus(), CNDILAlgorithmBleachLevelCheck::kImageNotValid);

    // The reference is the region mean times the fraction, 200 * 0.5 = 100. The comparison
    // includes the level itself: 101 is not bleached, 100 is.
    ASSERT_TRUE(check.SetReference(before.get(), &regions, 0.5));
    EXPECT_DOUBLE_EQ(check.GetReferenceLevel(), 100.0);
    EXPECT_FALSE(check.IsBleached(image(101).get()));
    EXPECT_TRUE(check.IsBleached(image(100).get()));
    EXPECT_TRUE(check.IsBleached(image(0).get()));
    check.ReleaseROI();
    EXPECT_FALSE(check.IsBleached(before.get()));
}

TEST_F(FRETToolsTest, TheBleachCheckSumsLargeStacksWithoutWrapping) {
    // Two planes of 4096 × 4096 samples at 255 add up to 8,556,380,160, past the 32-bit limit of
    // 4,294,967,295; one plane would still fit. A wrapped sum would give a mean of 127 instead of
    // 255.
    const auto stack = StoredImage({{NDKind::X, 4096}, {NDKind::Y, 4096}, {NDKind::Z, 2}}, 1, 8);
    WriteSamples<uint8_t>(*stack, [](size_t) { return 255; });
    auto region = PolygonROI(Square(-1, -1, 4097, 4097));
    CROIs regions;
    regions.AddTail(region.get());
    CNDILAlgorithmBleachLevelCheck check;
    ASSERT_TRUE(check.SetReference(stack.get(), &regions, 0.5));
    EXPECT_DOUBLE_EQ(check.GetReferenceLevel(), 127.5);
}

} // namespace
