/*
 * Checks finding the unmixing matrix from the image alone. A synthetic image mixes three stains
 * with a known matrix, the analyser derives a correction from it, and the cross-talk tool applies
 * that correction to bring the stains back. Bad types or counts give a false result and leave the
 * caller's matrix as it was, while a channel with too few values raises an error instead. The
 * vector arithmetic behind the spectra is checked by itself at the end.
 */
#include "imagetools/processing/ImageAnalyserSpectral.h"
#include "imagetools/processing/NDILToolCPCrossTalkManipulation.h"

#include "foundation/LErrorPtr.h"
#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/NDImageCollection.h"
#include "imagetools/processing/core/tests/ToolImages.h"

#include <cmath>

namespace {

using tool_testing::ReadAll;

// The height is three bands of 16 rows, one for each stain.
constexpr uint32_t kWidth = 64, kHeight = 48;
// Column k is stain k's share in each of the three channels.
constexpr double kMixing[3][3] = {{0.85, 0.15, 0.05}, {0.10, 0.75, 0.15}, {0.05, 0.10, 0.80}};

// Stain k fills rows 16k to 16k + 15 with an intensity rising from 0 to 255 along x.
double StainAt(uint32_t x, uint32_t y, uint32_t stain) {
    return y / 16 == stain ? std::round(x * 255.0 / (kWidth - 1)) : 0.0;
}

class SpectralAnalysisTest : public tool_testing::StoreTest {
protected:
    // Three channels, each the stains mixed by its row of the mixing matrix.
    std::unique_ptr<CNDMultiDimImage> MixedStains() {
        auto image = StoredImage({{NDKind::X, kWidth}, {NDKind::Y, kHeight}, {NDKind::Channel, 3}}, 1, 8);
        WriteSamples<uint8_t>(*image, [](size_t i) {
            // x runs fastest, then y, then the channel, with 64 * 48 = 3072 samples to a channel.
            // Sample 3136 is x 0, y 1 of channel 1.
            const uint32_t x = uint32_t(i % kWidth), y = uint32_t(i / kWidth % kHeight),
                           c = uint32_t(i / (kWidth * kHeight));
            // Only one stain is present at a pixel and no share is above 0.85, so the sum stays
            // within eight bits: full stain 0 gives 216.75, stored as 217, in channel 0 and 12.75,
            // stored as 13, in channel 2.
            double value = 0;
            for (uint32_t k = 0; k < 3; ++k)
                value += kMixing[c][k] * StainAt(x, y, k);
            return uint8_t(std::lround(value));
        });
        return image;
    }
};

TEST_F(SpectralAnalysisTest, TheCorrectionUnmixesKnownStains) {
    const auto image = MixedStains();
    CLMatrix<double> correction;
    CImageAnalyserSpectral analyser(image.get(), false);
    CIToolCtrl_ProgressCreater creator;
    ASSERT_TRUE(analyser.Analyse(correction, MeanSpectralTraces, 3, creator.GetRootProgress()));
    // A successful analysis has to bring the progress it was given to its end.
    EXPECT_DOUBLE_EQ(creator.GetRootProgress()->GetFraction(), 1.0);
    ASSERT_EQ(correction.GetRows(), 3);
    ASSERT_EQ(correction.GetColumns(), 3);

    // Correction x mixing is diagonal: each output sees one stain only.
    for (int32_t k = 0; k < 3; ++k) {
        // Row k of the correction is multiplied with each stain's column. The off-diagonal results
        // are only required to be small, not zero, since the samples were rounded to whole
        // numbers. The bound also fails if product[k] is zero or negative, because an absolute
        // value can not lie below it.
        double product[3] = {};
        for (int32_t s = 0; s < 3; ++s)
            for (int32_t c = 0; c < 3; ++c)
                product[s] += correction(k, c) * kMixing[c][s];
        for (int32_t s = 0; s < 3; ++s) {
            if (s != k) {
                EXPECT_LT(std::abs(product[s]), 0.05 * product[k]) << k << ", " << s;
            }
        }
    }

    SCrossTalkParameters parameters;
    parameters.matrix.SetSize(3, 3);
    // The analyser's matrix counts from 0 and the tool's from 1, hence the shift by one in both
    // indices. Rows are stains and columns are channels in both.
    for (int32_t k = 0; k < 3; ++k)
        for (int32_t c = 0; c < 3; ++c)
            parameters.matrix.Set(k + 1, c + 1, correction(k, c));
    // The checks above leave the scale of each correction row open, while the comparison below
    // expects the outputs to match stains running from 0 to 255.
    parameters.perChannelRanges = true;
    CNDImageCollection source;
    source.Add(image.get());
    CNDILToolCPCrossTalkManipulation tool;
    tool.SetSource(&source);
    tool.SetParameters(parameters);
    ASSERT_TRUE(tool.Run());
    // The collection is emptied before the target is taken, so the result is read without the
    // source image in it.
    source.RemoveAll();
    const auto unmixed = tool_testing::TakeOnlyTarget(tool);
    ASSERT_NE(unmixed, nullptr);
    const auto samples = ReadAll<uint8_t>(*unmixed);
    ASSERT_EQ(samples.size(), size_t(kWidth) * kHeight * 3);
    for (size_t i = 0; i < samples.size(); ++i) {
        const uint32_t x = uint32_t(i % kWidth), y = uint32_t(i / kWidth % kHeight),
                       k = uint32_t(i / (kWidth * kHeight));
        // The output channel is now the stain number. The tolerance of 2 leaves room for rounding
        // in the mixed samples and again in the output.
        EXPECT_NEAR(samples[i], StainAt(x, y, k), 2.0) << x << ", " << y << ", stain " << k;
    }
}

TEST_F(SpectralAnalysisTest, TheBoundaryTracesAlsoSeparateTheStains) {
    const auto image = MixedStains();
    CLMatrix<double> correction;
    CImageAnalyserSpectral analyser(image.get(), true);
    // Progress is optional: the analysis also runs with a null pointer.
    ASSERT_TRUE(analyser.Analyse(correction, BoundarySpectralTraces, 3, nullptr));
    for (int32_t k = 0; k < 3; ++k) {
        const CSpectrumVector& spectrum = analyser.GetSpectrum(k);
        // The spectra come out scaled to length 1, so only their shape tells the stains apart.
        EXPECT_NEAR(spectrum.Norm(), 1.0, 1e-9);
        // Spectrum k shows most in channel k.
        for (int32_t c = 0; c < 3; ++c) {
            if (c != k) {
                EXPECT_GT(spectrum[k], spectrum[c]) << k;
            }
        }
    }
}

TEST_F(SpectralAnalysisTest, ManualOrBadCountsLeaveTheMatrixAlone) {
    const auto image = MixedStains();
    CLMatrix<double> untouched;
    untouched.Create(1, 1);
    // A 1 x 1 matrix holding 7 shows both a resize and an overwrite by a refused analysis.
    untouched(0, 0) = 7.0;
    CImageAnalyserSpectral analyser(image.get(), false);
    CIToolCtrl_ProgressCreater creator;
    // Manual is refused even with a usable count; 0 and 11 lie just outside the allowed range of
    // counts.
    for (const auto& [type, count] :
         {std::pair{Manual, 3}, {MeanSpectralTraces, 0}, {MeanSpectralTraces, 11}}) {
        EXPECT_FALSE(analyser.Analyse(untouched, type, count, creator.GetRootProgress())) << count;
        EXPECT_EQ(untouched.GetRows(), 1);
        EXPECT_EQ(untouched(0, 0), 7.0);
    }
    // A refused count does not complete the progress.
    EXPECT_LT(creator.GetRootProgress()->GetFraction(), 1.0);
    // More stains than the three channels cannot be unmixed.
    EXPECT_FALSE(analyser.Analyse(untouched, MeanSpectralTraces, 4, nullptr));
    EXPECT_EQ(untouched(0, 0), 7.0);

    // An image without channels has nothing to analyse, one of eleven more than the spectra hold.
    const auto plane = StoredImage({{NDKind::X, 4}, {NDKind::Y, 4}}, 1, 8);
    CImageAnalyserSpectral planeAnalyser(plane.get(), false);
    EXPECT_FALSE(planeAnalyser.Analyse(untouched, MeanSpectralTraces, 1, nullptr));
    const auto eleven = StoredImage({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 11}}, 1, 8);
    // The samples vary so that the refusal comes from the number of channels and not from flat
    // ones. As 37 is odd, the 16 values within a channel are all different.
    WriteSamples<uint8_t>(*eleven, [](size_t i) { return uint8_t(i * 37 % 256); });
    CImageAnalyserSpectral elevenAnalyser(eleven.get(), false);
    EXPECT_FALSE(elevenAnalyser.Analyse(untouched, MeanSpectralTraces, 3, nullptr));
    EXPECT_EQ(untouched(0, 0), 7.0);
}

TEST_F(SpectralAnalysisTest, AChannelOfFewerThanEightValuesCanNotBeAnalysed) {
    // Eight values are the least that work. From 20 to 27 the value 23 is both 3 above the
    // smallest and 4 below the largest; from 20 to 26 it would have to be at least 23 and at most
    // 22.
    const auto image = StoredImage({{NDKind::X, 16}, {NDKind::Y, 1}, {NDKind::Channel, 2}}, 1, 8);
    // The second channel spans 20 to 26: no value lies 3 above its smallest and 4 below its largest.
    WriteSamples<uint8_t>(*image, [](size_t i) { return i < 16 ? uint8_t(i * 10) : uint8_t(20 + i % 7); });
    CLMatrix<double> correction;
    CImageAnalyserSpectral analyser(image.get(), false);
    try {
        analyser.Analyse(correction, MeanSpectralTraces, 2, nullptr);
        // Without this line a run that does not throw would pass the test unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const CLErrorPtr& error) {
        ASSERT_NE(error.GetMessage(), nullptr);
        EXPECT_EQ(error.GetMessage()->GetText(), CString(L"Can not analyse image!"));
        EXPECT_EQ(error.GetMessage()->GetFile(), CString(L"ImageAnalyserSpectral"));
    }
}

TEST(SpectrumVectorTest, NormalizingLeavesAZeroVectorZero) {
    CSpectrumVector zero;
    // Dividing by the length 0 would give NaN, which the comparison with 0 below would not accept.
    zero.Normalize();
    EXPECT_EQ(zero.Norm(), 0.0);
    CSpectrumVector vector;
    vector[0] = 3.0;
    // Entry 9 is the tenth, so the length has to cover the far end as well: 3 and 4 give 5, and 4
    // / 5 = 0.8.
    vector[9] = 4.0;
    EXPECT_DOUBLE_EQ(vector.Norm(), 5.0);
    vector.Normalize();
    EXPECT_DOUBLE_EQ(vector[9], 0.8);
    const CSpectrumVector difference = vector - vector * 0.5;
    // 3 / 5 = 0.6, less half of itself, leaves 0.3.
    EXPECT_DOUBLE_EQ(difference[0], 0.3);
}

} // namespace
