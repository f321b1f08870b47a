#include "roi/analyses/PSFROIAnalyse.h"
#include "roi/analyses/tests/AnalysisFixtures.h"

#include "foundation/ToolCtrlProgress.h"
#include "roi/core/ROI.h"

#include <cmath>

namespace {

using namespace analysis_testing;
using SPeak = CCalcPSF_ROI_Analyse::SPeak;

constexpr double kFullScale = 4294967295.0;

class ProfileTest : public AnalysisTest {
protected:
    // A 32-bit profile image of the values, its sample range that of 16-bit samples.
    static std::unique_ptr<CNDMultiDimImage> Profile(const std::vector<uint32_t>& values) {
        const auto source = RawImage({{NDKind::X, uint32_t(values.size())}, {NDKind::Y, 1}}, 2, 16);
        auto profile = CreateLineProfileImage(source.get(), 0, uint32_t(values.size()), false);
        WriteAll<uint32_t>(*profile, values);
        return profile;
    }

    static std::vector<SPeak> Analyse(const std::vector<uint32_t>& values, double threshold, uint32_t width) {
        const auto profile = Profile(values);
        std::vector<SPeak> peaks;
        EXPECT_TRUE(CNDILAlgorithmPSF_ROI_Analyse().AnalyseProfile(profile.get(), threshold, width, peaks));
        return peaks;
    }

    static CQuantityRange AxisRange(const CNDMultiDimImage& profile) {
        CNDDimensionSingle axis;
        EXPECT_TRUE(profile.GetDimension(0, axis));
        return axis.GetRange();
    }
};

TEST_F(ProfileTest, TheBoundingBoxIsClippedToTheImage) {
    // 10 x 6 pixels over 0 .. 9 and 0 .. 5 units; sample = 10 y + x.
    const auto image =
        RawImage({{NDKind::X, 10, Q(0, L"m"), Q(9, L"m")}, {NDKind::Y, 6, Q(0, L"m"), Q(5, L"m")}}, 1, 8);
    WriteSamples<uint8_t>(*image, [](size_t i) { return i; });
    struct SCase {
        double left, top, right, bottom;
        bool alongY;
        double first, last;
        std::vector<double> means;
    };
    const double f = kFullScale / 255;
    for (const SCase& c : {
             // Columns 0 .. 2 of rows 1 .. 2: the box starts left of the image.
             SCase{-3, 1, 2, 2, false, 0, 2, {15, 16, 17}},
             // Rows 4 .. 5 of columns 7 .. 9: the box reaches past the right and bottom edges.
             SCase{7, 4, 30, 30, true, 4, 5, {48, 58}},
         }) {
        const auto roi = Box(c.left, c.top, c.right, c.bottom);
        const auto profile = CNDILAlgorithmPSF_ROI_Analyse().CreateProfile(image.get(), roi.get(), c.alongY);
        ASSERT_NE(profile, nullptr);
        EXPECT_EQ(profile->GetName(), CString(L"Profile"));
        EXPECT_DOUBLE_EQ(AxisRange(*profile).GetMinimum().GetValue(), c.first);
        EXPECT_DOUBLE_EQ(AxisRange(*profile).GetMaximum().GetValue(), c.last);
        std::vector<uint32_t> expected;
        for (const double mean : c.means)
            expected.push_back(uint32_t(mean * f + 0.5));
        EXPECT_EQ(ReadSamples<uint32_t>(*profile), expected);
    }
    for (const auto& outside : {Box(10, 0, 14, 3), Box(0, 6, 3, 9), Box(-5, 0, 0, 3)})
        EXPECT_EQ(CNDILAlgorithmPSF_ROI_Analyse().CreateProfile(image.get(), outside.get(), false), nullptr);
    EXPECT_EQ(CNDILAlgorithmPSF_ROI_Analyse().CreateProfile(image.get(), nullptr, false), nullptr);
}

TEST_F(ProfileTest, AOnePixelBoxScalesItsSampleTo32Bits) {
    for (const auto& [bytes, bits, sample] : {std::tuple{1, 8, 200u}, {2, 12, 4095u}, {2, 16, 1u}}) {
        const auto image = RawImage({{NDKind::X, 4}, {NDKind::Y, 4}}, bytes, bits);
        WriteSamples<uint16_t>(*image, [&](size_t) { return bytes == 1 ? sample * 257 : sample; });
        const auto roi = Box(2.2, 1.1, 2.4, 1.3);
        const auto profile = CNDILAlgorithmPSF_ROI_Analyse().CreateProfile(image.get(), roi.get(), true);
        ASSERT_NE(profile, nullptr);
        const double scaled = sample * kFullScale / double((1u << bits) - 1);
        EXPECT_EQ(ReadSamples<uint32_t>(*profile), std::vector<uint32_t>{uint32_t(scaled + 0.5)}) << bits;
    }
}

TEST_F(ProfileTest, AGaussianLineGivesItsAnalyticHalfMaximumPositions) {
    const double centre = 30, sigma = 4;
    const auto image = RawImage({{NDKind::X, 64}, {NDKind::Y, 3}}, 2, 16);
    WriteSamples<uint16_t>(*image, [&](size_t i) {
        const double x = double(i % 64) - centre;
        return std::lround(60000 * std::exp(-x * x / (2 * sigma * sigma)));
    });
    const auto roi = Box(0, 0, 63, 2);
    CNDILAlgorithmPSF_ROI_Analyse psf;
    const auto profile = psf.CreateProfile(image.get(), roi.get(), false);
    ASSERT_NE(profile, nullptr);
    std::vector<SPeak> peaks;
    ASSERT_TRUE(psf.AnalyseProfile(profile.get(), 0.01, 5, peaks));
    ASSERT_EQ(peaks.size(), 1u);
    const double half = sigma * std::sqrt(2 * std::log(2.0));
    EXPECT_NEAR(peaks[0].leftHalfMaximum, centre - half, 0.05);
    EXPECT_NEAR(peaks[0].rightHalfMaximum, centre + half, 0.05);
    EXPECT_EQ(peaks[0].centroid, 30);
    EXPECT_EQ(peaks[0].mainPeakCentroid, 30);
    // Levels in the source's sample units.
    EXPECT_EQ(peaks[0].maximum, 60000u);
    EXPECT_EQ(peaks[0].globalMaximum, 60000u);
    EXPECT_EQ(peaks[0].background, 0.0);
}

TEST_F(ProfileTest, RunsAreFoundByWidthAndTheWidestThreeAnalysedInOrderOfPosition) {
    TCCalcPSF_ROI_Analyse<uint8_t> calculator(8);
    const std::vector<uint8_t> samples{9, 9, 0, 9, 9, 0, 0, 9, 9, 9};
    CCalcPSF_ROI_Analyse::CPeakMap byWidth;
    ASSERT_TRUE(calculator.FindPeaks(samples.data(), uint32_t(samples.size()), 5, 2, byWidth));
    ASSERT_EQ(byWidth.size(), 3u);
    std::vector<std::pair<uint32_t, int32_t>> found;
    for (const auto& [width, peak] : byWidth)
        found.push_back({width, peak.start});
    // Equal widths are both kept, in the order found; the run reaching the end starts at n - width.
    EXPECT_EQ(found, (std::vector<std::pair<uint32_t, int32_t>>{{2, 0}, {2, 3}, {3, 7}}));

    // Widths 5, 3, 3, 3: the later runs of equal width are taken first.
    const uint32_t hi = 0x80000000u, lo = 0x100000u;
    std::vector<uint32_t> values{hi, hi, hi, hi, hi, lo, hi, hi, hi, lo, hi, hi, hi, lo, hi, hi, hi};
    const std::vector<SPeak> peaks = Analyse(values, 0.25, 3);
    std::vector<int32_t> starts;
    for (const SPeak& peak : peaks)
        starts.push_back(peak.start);
    EXPECT_EQ(starts, (std::vector<int32_t>{0, 10, 14}));
    EXPECT_TRUE(Analyse({lo, lo, lo}, 0.25, 1).empty());
}

TEST_F(ProfileTest, TheBackgroundIsTheMinimumForOnePeakAndTheLowestSampleBetweenSeveral) {
    const uint32_t unit = 65537; // one 16-bit step in the 32-bit scale
    const auto u = [&](uint32_t v) { return v * unit; };
    // One peak: the profile's minimum, wherever it lies.
    std::vector<SPeak> peaks = Analyse({u(30), u(900), u(1000), u(900), u(30), u(7)}, 0.01, 3);
    ASSERT_EQ(peaks.size(), 1u);
    EXPECT_EQ(peaks[0].background, 7.0);
    // Two peaks: the smallest sample from the first peak's start to the second's, not the 5 after it.
    peaks = Analyse({u(1000), u(1000), u(20), u(800), u(800), u(5)}, 0.01, 2);
    ASSERT_EQ(peaks.size(), 2u);
    EXPECT_EQ(peaks[0].background, 20.0);
    EXPECT_EQ(peaks[1].background, 20.0);
    // Equal maxima: the first peak is the main one.
    peaks = Analyse({u(300), u(1000), u(300), u(30), u(300), u(1000), u(300)}, 0.002, 3);
    ASSERT_EQ(peaks.size(), 2u);
    EXPECT_EQ(peaks[0].mainPeakCentroid, 1);
    EXPECT_EQ(peaks[1].mainPeakCentroid, 1);
    EXPECT_EQ(peaks[1].centroid, 5);
}

TEST_F(ProfileTest, HalfMaximumSearchesStartAtTheCentroidForAMaximumAtIndexZero) {
    const uint32_t unit = 65537;
    // Centroid 1: the left search finds no sample at half height and keeps the centroid.
    std::vector<SPeak> peaks = Analyse({1000 * unit, 800 * unit, 600 * unit, 300 * unit, 0}, 0.001, 3);
    ASSERT_EQ(peaks.size(), 1u);
    EXPECT_EQ(peaks[0].firstMaxIndex, 0);
    EXPECT_EQ(peaks[0].centroid, 1);
    EXPECT_DOUBLE_EQ(peaks[0].leftHalfMaximum, 1.0);
    // Half height 500: between index 2 (600) and 3 (300).
    EXPECT_NEAR(peaks[0].rightHalfMaximum, 2 + 100.0 / 300.0, 1e-6);

    // A flat peak on a flat background: h is the maximum and both searches stop at their first
    // sample, the centroid (2) on the left and the last maximum (3) on the right.
    peaks = Analyse({400 * unit, 400 * unit, 400 * unit, 400 * unit}, 0.001, 2);
    ASSERT_EQ(peaks.size(), 1u);
    EXPECT_DOUBLE_EQ(peaks[0].leftHalfMaximum, 3.0);
    EXPECT_DOUBLE_EQ(peaks[0].rightHalfMaximum, 2.0);
}

TEST_F(ProfileTest, AveragedValuesBeyond32BitsSaturate) {
    TCCalcPSF_ROI_Analyse<uint16_t> calculator(16);
    const std::vector<uint16_t> samples{65535, 65535, 1, 3};
    uint32_t target[2] = {};
    ASSERT_TRUE(calculator.AverageProfile(samples.data(), 0, 2, 0, 2, 2, 2, 1, 2, target, 70000.0));
    EXPECT_EQ(target[0], 0xFFFFFFFFu);
    EXPECT_EQ(target[1], 140000u);
    EXPECT_FALSE(calculator.AverageProfile(samples.data(), 0, 2, 0, 0, 2, 2, 1, 2, target, 1.0));
}

TEST_F(ProfileTest, XTProfilesSumOrAverageTheROIsColumnsOfEveryLineWithoutWrapping) {
    // Two blocks of 120 columns x 3 lines of full-scale 16-bit samples.
    const auto image =
        RawImage({{NDKind::X, 120}, {NDKind::T, 3, Q(0, L"s"), Q(2, L"s")}, {NDKind::Z, 2}}, 2, 16);
    WriteSamples<uint16_t>(*image, [](size_t i) { return i < 360 ? 65535 : 1; });
    const auto profile = CreateXTProfileImage(image.get());
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->GetName(), CString(L"XT Profile"));
    EXPECT_EQ(AxisRange(*profile).GetMaximum().GetValue(), 4.0);
    const auto roi = Box(10, 0, 110, 1);
    ASSERT_TRUE(CalculateXTProfile(image.get(), profile.get(), roi.get(), 1));
    const uint32_t full = 65535u << 10;
    EXPECT_EQ(ReadSamples<uint32_t>(*profile), (std::vector<uint32_t>{full, full, full, 1024, 1024, 1024}));
    // 100 x 65535 x 1024 exceeds 32 bits: stored as the largest value.
    ASSERT_TRUE(CalculateXTProfile(image.get(), profile.get(), roi.get(), 0));
    EXPECT_EQ(ReadSamples<uint32_t>(*profile)[0], 0xFFFFFFFFu);
    EXPECT_EQ(ReadSamples<uint32_t>(*profile)[5], 102400u);

    const auto outside = Box(130, 0, 140, 1);
    EXPECT_FALSE(CalculateXTProfile(image.get(), profile.get(), outside.get(), 1));
    EXPECT_FALSE(CalculateXTProfile(nullptr, profile.get(), roi.get(), 1));
}

TEST_F(ProfileTest, ZProfilesTakeThePlaneMeansInTheOrderOfTheProfilesAxis) {
    const auto roi = Box(1, 1, 3, 2); // pixels 5 and 6 of a 4 x 3 plane
    // A plane image gives one value.
    const auto plane = RawImage({{NDKind::X, 4}, {NDKind::Y, 3}}, 1, 8);
    WriteSamples<uint8_t>(*plane, [](size_t i) { return i; });
    auto profile = CreateZProfileImage(plane.get());
    ASSERT_NE(profile, nullptr);
    ASSERT_TRUE(CalculateZProfile(plane.get(), profile.get(), roi.get(), nullptr));
    EXPECT_EQ(ReadSamples<uint32_t>(*profile), std::vector<uint32_t>{5500});

    // A z axis running from 4 down to 0: the profile runs 0 .. 4 and is filled back to front. 32-bit
    // samples are measured too.
    const auto stack =
        RawImage({{NDKind::X, 4}, {NDKind::Y, 3}, {NDKind::Z, 3, Q(4, L"m"), Q(-4, L"m")}}, 4, 32);
    WriteSamples<uint32_t>(*stack, [](size_t i) { return 100000 * (i / 12) + i % 12; });
    profile = CreateZProfileImage(stack.get());
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(AxisRange(*profile).GetMinimum().GetValue(), 0.0);
    EXPECT_EQ(AxisRange(*profile).GetMaximum().GetValue(), 4.0);
    CIToolCtrl_ProgressCreater creator;
    CIToolCtrl_Progress progress(&creator, nullptr, 1.0, false);
    ASSERT_TRUE(CalculateZProfile(stack.get(), profile.get(), roi.get(), &progress));
    EXPECT_EQ(ReadSamples<uint32_t>(*profile), (std::vector<uint32_t>{200005500, 100005500, 5500}));
    EXPECT_DOUBLE_EQ(progress.GetFraction(), 1.0);

    // A mask over no sample gives 0 rather than a division by nothing.
    const auto outside = Box(10, 10, 12, 12);
    ASSERT_TRUE(CalculateZProfile(stack.get(), profile.get(), outside.get(), nullptr));
    EXPECT_EQ(ReadSamples<uint32_t>(*profile), (std::vector<uint32_t>{0, 0, 0}));

    EXPECT_FALSE(CalculateZProfile(stack.get(), nullptr, roi.get(), nullptr));
    EXPECT_EQ(CreateZProfileImage(RawImage({{NDKind::X, 4}}, 1, 8).get()), nullptr);
}

TEST_F(ProfileTest, TheWrappersMeasureThroughASubImageOrTheSqueezedImage) {
    const auto image = RawImage({{NDKind::X, 4}, {NDKind::Channel, 1}, {NDKind::Y, 3}, {NDKind::Z, 2}}, 1, 8);
    WriteSamples<uint8_t>(*image, [](size_t i) { return i % 12 + 10 * (i / 12); });
    const auto roi = Box(0, 0, 1, 1);
    const std::array<uint32_t, 3> dofs{NDKind::X, NDKind::Y, NDKind::Z};
    auto profile = CreateZProfileImageOfSubImage(image.get(), dofs);
    ASSERT_NE(profile, nullptr);
    ASSERT_TRUE(CalculateZProfileOfSubImage(image.get(), dofs, profile.get(), roi.get(), nullptr));
    EXPECT_EQ(ReadSamples<uint32_t>(*profile), (std::vector<uint32_t>{0, 10000}));
    profile = CreateZProfileImageOfSqueezed(image.get());
    ASSERT_NE(profile, nullptr);
    ASSERT_TRUE(CalculateZProfileOfSqueezed(image.get(), profile.get(), roi.get(), nullptr));
    EXPECT_EQ(ReadSamples<uint32_t>(*profile), (std::vector<uint32_t>{0, 10000}));
    EXPECT_FALSE(CalculateZProfileOfSubImage(nullptr, dofs, profile.get(), roi.get(), nullptr));
}

} // namespace
