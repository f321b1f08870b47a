/*
 * Checks the mean of an image under an ROI and the two analyses that report such means, one from
 * four separate images and one from the channels of a single image. The test images hold constants
 * or simple index formulas, so each expected mean can be worked out by hand. Failure is part of
 * the contract tested here: the calls return false and the affected results read 0.
 */
#include "roi/analyses/FRETROIAnalyse.h"
#include "roi/analyses/tests/AnalysisFixtures.h"

#include "roi/core/ROI.h"

#include <cmath>

namespace {

using namespace analysis_testing;

class FRETTest : public AnalysisTest {
protected:
    // With equal samples everywhere the mean does not depend on where the ROI lies.
    static std::unique_ptr<CNDMultiDimImage> Constant(uint8_t value) {
        auto image = RawImage({{NDKind::X, 6}, {NDKind::Y, 4}}, 1, 8);
        WriteSamples<uint8_t>(*image, [=](size_t) { return value; });
        return image;
    }
};

TEST_F(FRETTest, EfficiencyComesFromTheDonorsDequenchingOnly) {
    struct SCase {
        uint8_t before, after;
        double efficiency;
    };
    // The efficiency is 1 - before / after: 1 - 100 / 125 = 0.2. A donor that got darker would
    // give 1 - 100 / 80 = -0.25 and is reported as 0, as is the pair 0 and 0, where the quotient
    // is undefined.
    for (const SCase& c :
         {SCase{100, 125, 0.2}, SCase{100, 100, 0.0}, SCase{100, 80, 0.0}, SCase{0, 0, 0.0}}) {
        const auto donorPre = Constant(c.before), donorPost = Constant(c.after);
        const auto acceptorPre = Constant(40), acceptorPost = Constant(10);
        const auto roi = Box(1, 1, 4, 3);
        CNDILAlgorithmFRET_ROI_Analyse fret;
        EXPECT_TRUE(fret.Calculate(donorPre.get(), donorPost.get(), acceptorPre.get(), acceptorPost.get(),
                                   roi.get()));
        EXPECT_DOUBLE_EQ(fret.donorPre, c.before);
        EXPECT_DOUBLE_EQ(fret.donorPost, c.after);
        EXPECT_DOUBLE_EQ(fret.acceptorPre, 40);
        EXPECT_DOUBLE_EQ(fret.acceptorPost, 10);
        // The casts make the message show numbers; a uint8_t would be printed as a character.
        EXPECT_NEAR(fret.efficiency, c.efficiency, 1e-12) << int(c.before) << " " << int(c.after);
    }
    // A failing image still leaves the other three measured.
    const auto good = Constant(50);
    const auto roi = Box(0, 0, 2, 2);
    CNDILAlgorithmFRET_ROI_Analyse fret;
    EXPECT_FALSE(fret.Calculate(good.get(), nullptr, good.get(), good.get(), roi.get()));
    EXPECT_DOUBLE_EQ(fret.donorPre, 50);
    EXPECT_DOUBLE_EQ(fret.donorPost, 0);
    EXPECT_DOUBLE_EQ(fret.acceptorPost, 50);
}

TEST_F(FRETTest, TheMeanCoversTheMaskOfEveryPlaneAndMapsIntoTheSampleRange) {
    // Plane z holds 10 z + x + 6 y.
    const auto stack = RawImage({{NDKind::X, 6}, {NDKind::Y, 4}, {NDKind::Z, 3}}, 2, 12);
    WriteSamples<uint16_t>(*stack, [](size_t i) { return 10 * (i / 24) + i % 24; });
    const auto roi = Box(2, 1, 4, 3); // pixels (2..3, 1..2): 8, 9, 14, 15 in plane 0
    double mean = -1;
    ASSERT_TRUE(CalculateROIMean(stack.get(), roi.get(), mean));
    // The planes have the means 11.5, 21.5 and 31.5, so the average over the stack equals that of
    // the middle plane.
    EXPECT_DOUBLE_EQ(mean, (8 + 9 + 14 + 15) / 4.0 + 10);
    // The ROI keeps the geometry of the image measured last.
    EXPECT_EQ(roi->GetContext().width, 6u);
    EXPECT_EQ(roi->GetContext().height, 4u);

    // Physical units: samples 0 .. 4095 span -1 .. 1.
    stack->GetDescription()->GetSampleDescription().SetMinimumValue(-1, L"");
    stack->GetDescription()->GetSampleDescription().SetMaximumValue(1, L"");
    ASSERT_TRUE(CalculateROIMean(stack.get(), roi.get(), mean));
    EXPECT_NEAR(mean, -1 + 2 * (21.5 / 4095), 1e-12);

    // A mask that covers no sample gives the range's minimum, and succeeds.
    const auto outside = Box(20, 20, 24, 24);
    ASSERT_TRUE(CalculateROIMean(stack.get(), outside.get(), mean));
    EXPECT_DOUBLE_EQ(mean, -1);

    // The mean still holds -1 from the call before, so reading 0 proves that a failing call resets
    // it.
    EXPECT_FALSE(CalculateROIMean(nullptr, roi.get(), mean));
    EXPECT_EQ(mean, 0.0);
    EXPECT_FALSE(CalculateROIMean(stack.get(), nullptr, mean));
    // An image without a y axis is refused.
    const auto line = RawImage({{NDKind::X, 6}}, 1, 8);
    EXPECT_FALSE(CalculateROIMean(line.get(), roi.get(), mean));
}

TEST_F(FRETTest, ThirtyTwoBitSamplesAreNormalisedWithTheFull32BitScale) {
    const auto image = RawImage({{NDKind::X, 2}, {NDKind::Y, 1}}, 4, 32);
    image->GetDescription()->GetSampleDescription().SetMaximumValue(1, L"");
    // The second sample is half of full scale to within the tolerance, so both average to 0.75.
    // Their sum no longer fits in 32 bits, so a 32-bit accumulator would wrap.
    WriteAll<uint32_t>(*image, {0xFFFFFFFFu, 0x80000000u});
    const auto both = Box(0, 0, 2, 1), first = Box(0, 0, 1, 1);
    double mean = 0;
    ASSERT_TRUE(CalculateROIMean(image.get(), first.get(), mean));
    EXPECT_DOUBLE_EQ(mean, 1.0);
    ASSERT_TRUE(CalculateROIMean(image.get(), both.get(), mean));
    EXPECT_NEAR(mean, 0.75, 1e-9);
}

TEST_F(FRETTest, SensitizedEmissionUsesTheFirstTwoAndTheLastChannel) {
    for (const uint32_t channels : {3u, 5u}) {
        const auto image = RawImage({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, channels}}, 1, 8);
        // Each channel has 16 samples, all 10 x (channel + 1). With five channels meanC must be
        // 50, the last one, and not the third channel's 30.
        WriteSamples<uint8_t>(*image, [](size_t i) { return 10 * (i / 16 + 1); });
        const auto roi = Box(0, 0, 4, 4);
        CNDILAlgorithmFRET_SEM_ROI_Analyse sem;
        ASSERT_TRUE(sem.Calculate(image.get(), roi.get()));
        EXPECT_DOUBLE_EQ(sem.meanA, 10);
        EXPECT_DOUBLE_EQ(sem.meanB, 20);
        EXPECT_DOUBLE_EQ(sem.meanC, 10.0 * channels);
    }
    // Two channels cannot supply three means, so the call fails and meanA stays 0.
    const auto two = RawImage({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 2}}, 1, 8);
    const auto roi = Box(0, 0, 4, 4);
    CNDILAlgorithmFRET_SEM_ROI_Analyse sem;
    EXPECT_FALSE(sem.Calculate(two.get(), roi.get()));
    EXPECT_EQ(sem.meanA, 0.0);
}

} // namespace
