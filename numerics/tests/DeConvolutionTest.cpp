/*
 * Checks the deconvolution code at several levels: the filters against a reference in double
 * precision, the converter between samples and complex array, and the tool on stored images. The
 * tool tests share one path: StoredImage and the writers build an image and a PSF, Deconvolve puts
 * them into a collection in that order and runs the tool, and ReadValues returns the target's
 * samples for comparison. One test changes the worker limit of CParallelBlocks, which outlives the
 * tool, and so has to put it back. The last test reaches the deconvolution through the image tool
 * operation, which finds its images by name.
 */
#include "foundation/ToolCtrlProgress.h"
#include "imagetools/framework/ImageToolMorphology.h"
#include "imagetools/framework/core/testing/NamedImages.h"
#include "numerics/DeConvolutionAlgo.h"
#include "numerics/NDILToolCPDeConvolution.h"
#include "numerics/core/ParallelBlocks.h"
#include "numerics/imagecore/tests/StoredImages.h"

#include "store/client/testing/RealVessamoService.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace {

using Complex = std::complex<double>;
using KetraVessamo::VeskFlushNone;

// The filters as the rules state them, on complex doubles.
Complex Reference(int32_t method, const std::array<double, 3>& r, double maximumH, uint32_t n, Complex g,
                  Complex h) {
    // r[0] is a threshold for method 0 and a noise power for the others. p falls below zero where
    // |G|^2 / n is less than k, so method 3 takes a complex root; a root on doubles would give NaN
    // there.
    const double k = r[0];
    const double h2 = std::norm(h);
    const double p = std::norm(g) / n - k;
    switch (method) {
    case 0:
        // The threshold is a share of the largest |H|: with k 0.3 and a maximum of 1.2, values
        // whose |H| is below 0.36 give 0. With k 0 nothing is below it, and the result is the
        // plain inverse filter.
        return h2 < std::pow(k * maximumH, 2) ? Complex(0) : g * std::conj(h) / h2;
    case 1:
        return g * std::conj(h) / (h2 + k + 1e-7);
    case 2:
        return g * std::conj(h) * p / (h2 * p + k + 1e-7);
    case 3:
        return g * std::sqrt(Complex(p / (h2 * p + k + 1e-7)));
    default: {
        // w1 is the inverse filter and w2 the Wiener filter with its noise term scaled by r[2].
        // Here 1e-7 only replaces a denominator of exactly 0, while methods 1 to 3 add it to
        // theirs.
        const Complex w1 = std::conj(h) / (h2 == 0 ? 1e-7 : h2);
        const double d2 = h2 * p + k * r[2];
        const Complex w2 = std::conj(h) * p / (d2 == 0 ? 1e-7 : d2);
        const bool wiener = k != 0 && r[2] != 0;
        // The exponent r[1] blends the two filters: 0 gives w2, 1 gives w1, and 0.5 their
        // geometric mean. A k or r[2] of 0 leaves w1 whatever the exponent. The ends return before
        // the ratio w1 / w2 is formed, which would be 0 / 0 where H is 0.
        if (r[1] == 0 && wiener)
            return g * w2;
        if (r[1] > 0 && r[1] < 1 && wiener)
            return std::pow(w1 / w2, r[1]) * w2 * g;
        return g * w1;
    }
    }
}

TEST(DeConvolutionFilters, MatchTheComplexReference) {
    constexpr uint32_t n = 200;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<mycomplex> g(n), h(n), out(n);
    // |G|^2 / N stays above the noise powers of the cases: where the object power estimate is negative
    // the geometric mean's ratio lies on the branch cut of its root, and rounding picks the side.
    for (uint32_t i = 0; i < n; ++i) {
        g[i] = {value(random), value(random)};
        // After this |G|^2 is at least 0.25, so |G|^2 / 200 is at least 0.00125 and stays above
        // the noise power 0.001 of the cases that use it.
        if (std::norm(Complex(g[i].re, g[i].im)) < 0.25)
            g[i].re = 0.5f;
        h[i] = {value(random), value(random)};
    }
    std::vector<mycomplex> hWithZeros = h;
    for (uint32_t i = 0; i < n; i += 9)
        hWithZeros[i] = {0.0f, 0.0f};
    struct Case {
        const char* name;
        int32_t method;
        std::array<double, 3> regularisation;
        const std::vector<mycomplex>* h;
    };
    const std::vector<Case> cases{
        {"zero-stabilised, eps 0", 0, {0.0, 0, 0}, &h},
        {"zero-stabilised, eps 1", 0, {1.0, 0, 0}, &h},
        {"zero-stabilised, eps 0.3", 0, {0.3, 0, 0}, &hWithZeros},
        {"energy-stabilised, K 0 with H 0", 1, {0.0, 0, 0}, &hWithZeros},
        {"energy-stabilised, K 0.05", 1, {0.05, 0, 0}, &h},
        {"Wiener, K 0", 2, {0.0, 0, 0}, &h},
        {"Wiener, K 0.001", 2, {0.001, 0, 0}, &h},
        {"power spectrum, K 0.001", 3, {0.001, 0, 0}, &h},
        {"geometric mean, alpha 0.5", 4, {0.001, 0.5, 0.1}, &h},
        {"geometric mean, alpha 1", 4, {0.001, 1.0, 0.1}, &hWithZeros},
        {"geometric mean, alpha 0", 4, {0.001, 0.0, 0.1}, &h},
        {"geometric mean, gamma 0", 4, {0.001, 0.5, 0.0}, &h},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CDeConvolutionAlgoBase> filter = CDeConvolutionAlgoBase::Create(c.method);
        filter->SetParameters(c.regularisation);
        // ApplyFilter gets bare pointers, so the length has to be set before it. The same n
        // divides |G|^2 in the reference.
        filter->SetCount(n);
        filter->ApplyFilter(g.data(), c.h->data(), out.data());
        double maximumH = 0;
        for (const mycomplex& e : *c.h)
            maximumH = std::max(maximumH, std::abs(Complex(e.re, e.im)));
        int32_t kept = 0;
        for (uint32_t i = 0; i < n; ++i) {
            const Complex expected =
                Reference(c.method, c.regularisation, maximumH, n, Complex(g[i].re, g[i].im),
                          Complex((*c.h)[i].re, (*c.h)[i].im));
            const Complex actual(out[i].re, out[i].im);
            // The error is relative to the expected value, as the results span many magnitudes.
            // The floor of 1e-30 keeps the bound above 0 when 0 is expected, yet leaves
            // practically no room for anything else.
            EXPECT_LE(std::abs(actual - expected), 1e-5 * std::max(std::abs(expected), 1e-30)) << i;
            kept += actual != Complex(0);
        }
        // With eps 1 the threshold is the largest |H| itself. The comparison is strict, so the
        // value that holds the maximum survives and the other 199 become 0.
        if (c.method == 0 && c.regularisation[0] == 1.0) {
            EXPECT_EQ(kept, 1);
        }
    }
    // The same array as G and output.
    std::vector<mycomplex> inPlace = g;
    // Method 7 is outside the numbers in the table and still has to give a usable filter. Only the
    // agreement of the two calls is checked, not which formula it applies.
    const std::unique_ptr<CDeConvolutionAlgoBase> filter = CDeConvolutionAlgoBase::Create(7);
    filter->SetParameters({0.0, 0, 0});
    filter->SetCount(n);
    filter->ApplyFilter(inPlace.data(), h.data(), inPlace.data());
    // inPlace is a copy, so g still holds the input for this second run into a separate array.
    filter->ApplyFilter(g.data(), h.data(), out.data());
    EXPECT_EQ(std::memcmp(inPlace.data(), out.data(), n * sizeof(mycomplex)), 0);
}

// Written back, every value lands in the sample range; one that is not finite gives 0.
TEST(DeConvolutionConverter, CopiesBetweenSamplesAndTheArrayInRowMajorOrder) {
    // x of 2 (stride 1) slowest, z of 3 (stride 2) fastest.
    const CNDImageToTypeConverterAlgo::DimensionTable table{{{1, 2}, {0, 1}, {2, 3}}};
    // The pairs are stride and count, so array element (x, z) is sample x + 2 * z. For x 0 that
    // reads samples 0, 2 and 4 (10, 20, 30), then for x 1 samples 1, 3 and 5.
    const TCNDImageToTypeConverterAlgo<uint8_t, mycomplex> converter(3, &table);
    std::vector<uint8_t> samples{10, 11, 20, 21, 30, 31};
    std::vector<mycomplex> array(6);
    converter.Convert(samples.data(), array.data(), true, 0, 1.0, 8);
    std::vector<float> real;
    for (const mycomplex& e : array)
        real.push_back(e.re);
    EXPECT_EQ(real, (std::vector<float>{10, 20, 30, 11, 21, 31}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // Elements go back through the same strides: 300 is element 3, at x 1 and z 0, and lands in
    // sample 1 as 255. 12.9 is element 4 and lands in sample 3 as 12, so the converter itself
    // drops the fraction. Infinity gives 0 and not the upper limit.
    array = {{nan, 0}, {infinity, 0}, {-5, 0}, {300, 0}, {12.9f, 0}, {255, 0}};
    converter.Convert(samples.data(), array.data(), false, 0, 1.0, 8);
    EXPECT_EQ(samples, (std::vector<uint8_t>{0, 255, 0, 12, 0, 255}));
}

// Samples must be 1 or 2 bytes wide: a width other than 1 is read as 16 bits. Without memory
// access the result is empty, so callers that index into it need a size check first.
std::vector<double> ReadValues(const CNDMultiDimImage& image) {
    const int32_t bytes = image.GetDescription()->GetBytesPerSample();
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image.GetDataPointer(VeskFlushNone));
    std::vector<double> values;
    for (size_t i = 0; access && i < access->GetSize() / size_t(bytes); ++i)
        values.push_back(bytes == 1 ? reinterpret_cast<const uint8_t*>(access->GetMemoryPtr())[i]
                                    : reinterpret_cast<const uint16_t*>(access->GetMemoryPtr())[i]);
    return values;
}

class DeConvolutionTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    DeConvolutionTest() : RealVessamoServiceTest(u"numerics_tests") {}

    // The tool's answer and its target images.
    static bool Deconvolve(const std::vector<CNDMultiDimImage*>& sources,
                           const SDeConvolutionOptions& options, OwnedImage& targets,
                           CIToolCtrl_Progress* progress = nullptr) {
        // The order of the sources matters: the image comes first and its PSF second. The
        // collection is declared before the tool that points to it, so it is destroyed after it.
        CNDImageCollection collection;
        for (CNDMultiDimImage* source : sources)
            collection.Add(source);
        CNDILToolCPDeConvolution tool;
        tool.SetSource(&collection);
        tool.SetOptions(options);
        tool.SetProgressContext(progress);
        const bool answer = tool.Run();
        // The target is taken whatever the answer was, so a test can also look at what a refused
        // run left behind. It has to leave the tool here, before the tool is destroyed.
        targets = tool.TakeTarget();
        return answer;
    }

    // A missing target counts as 0 images, which lets Target answer null instead of dereferencing
    // an empty holder.
    static int32_t TargetCount(const OwnedImage& targets) {
        return targets ? targets->AsImageCollection()->GetCount() : 0;
    }

    static const CNDMultiDimImage* Target(const OwnedImage& targets) {
        return TargetCount(targets) ? targets->AsImageCollection()->GetAt(0)->AsMultiDimImage() : nullptr;
    }

    // A PSF of one bright sample at the centre index of every axis.
    static std::unique_ptr<CNDMultiDimImage> DeltaPSF(const std::vector<TestAxis>& axes, int32_t bytes,
                                                      int32_t bits) {
        auto psf = StoredImage(axes, bytes, bits);
        size_t centre = 0;
        size_t stride = 1;
        for (const TestAxis& axis : axes) {
            // The first axis is the fastest. For 16 x 12 x 8 the index is 8 + 6 * 16 + 4 * 192 =
            // 872, the sample at (8, 6, 4).
            centre += axis.size / 2 * stride;
            stride *= axis.size;
        }
        WriteIntegerSamples(*psf, bytes, [&](size_t i) { return i == centre ? 200 : 0; });
        return psf;
    }
};

TEST_F(DeConvolutionTest, ADeltaPSFGivesTheInputStretchedToTheFullRangeAndRounded) {
    struct Case {
        const char* name;
        std::vector<TestAxis> axes;
        int32_t bytes;
        int32_t bits;
        uint64_t top;
    };
    // Samples up to half the range, stretched, and up to its end, given back as they are.
    const std::vector<Case> cases{
        {"8 bits", {{NDKind::X, 16}, {NDKind::Y, 12}, {NDKind::Z, 8}}, 1, 8, 128},
        {"8 bits to the end", {{NDKind::X, 16}, {NDKind::Y, 12}, {NDKind::Z, 8}}, 1, 8, 256},
        {"12 bits end at 4095", {{NDKind::X, 16}, {NDKind::Y, 12}, {NDKind::Z, 8}}, 2, 12, 4096},
        {"16 bits, two time points",
         {{NDKind::X, 8}, {NDKind::Y, 6}, {NDKind::Z, 5}, {NDKind::T, 2}},
         2,
         16,
         32768},
        {"no z: two dimensions", {{NDKind::X, 16}, {NDKind::Y, 12}}, 1, 8, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = StoredImage(c.axes, c.bytes, c.bits);
        // 37 shares no factor with these powers of two, so the values run through the range: with
        // top 4096, sample 1107 is 40959 % 4096 = 4095, the end of the 12 bits. The 480 samples of
        // the 16-bit case never reach 32768, so they simply rise.
        WriteIntegerSamples(*image, c.bytes, [&](size_t i) { return i * 37 % c.top; });
        // One PSF volume serves every time point.
        auto psf = DeltaPSF({c.axes.begin(), c.axes.begin() + long(std::min<size_t>(3, c.axes.size()))},
                            c.bytes, c.bits);
        for (const int32_t method : {0, 1, 2}) {
            SCOPED_TRACE(method);
            SDeConvolutionOptions options;
            options.method = method;
            // The spectrum of a single bright sample has the same magnitude everywhere, so a
            // threshold of 0.01 of the maximum removes nothing. For methods 1 and 2 a tiny K keeps
            // the filter close to a plain division; a larger one would alter the result.
            options.regularisation = {method == 0 ? 0.01 : 1e-9, 0.1, 0.1};
            OwnedImage targets;
            EXPECT_TRUE(Deconvolve({image.get(), psf.get()}, options, targets));
            ASSERT_NE(Target(targets), nullptr);
            const std::vector<double> input = ReadValues(*image);
            const std::vector<double> output = ReadValues(*Target(targets));
            ASSERT_EQ(output.size(), input.size());
            const double full = double((1u << c.bits) - 1);
            // Each time point is stretched by itself, and each sample rounded to the nearest level: a
            // truncation would lose up to a whole one.
            const size_t volume = c.axes.size() > 3 ? input.size() / c.axes[3].size : input.size();
            // In the 16-bit case a volume has 480 / 2 = 240 samples. The first ends at 239 * 37 =
            // 8843 and the second at 479 * 37 = 17723, so the same input level is stretched about
            // twice as far in the first.
            for (size_t start = 0; start < input.size(); start += volume) {
                const double top =
                    *std::max_element(input.begin() + long(start), input.begin() + long(start + volume));
                for (size_t i = start; i < start + volume; ++i)
                    ASSERT_NEAR(output[i], input[i] * full / top, 0.55) << i;
            }
        }
    }
}

TEST_F(DeConvolutionTest, TheEnergyStabilisedFilterRestoresABlurredBead) {
    constexpr uint32_t nx = 32, ny = 32, nz = 16;
    constexpr uint32_t bx = 13, by = 17, bz = 7;
    const double sigma = 1.2;
    const auto gaussian = [&](int dx, int dy, int dz) {
        return std::exp(-(dx * dx + dy * dy + dz * dz) / (2 * sigma * sigma));
    };
    // Takes the shorter way round a periodic axis: for n 32 a distance of 18 becomes -14. This
    // matches the circular convolution that a product of spectra stands for. With this sigma the
    // samples round to 0 from a distance of six, so the bead does not reach an edge where it
    // stands now.
    const auto wrapped = [](int d, int n) { return d > n / 2 ? d - n : d < -n / 2 ? d + n : d; };
    const std::vector<TestAxis> axes{{NDKind::X, nx}, {NDKind::Y, ny}, {NDKind::Z, nz}};
    auto image = StoredImage(axes, 2, 16);
    auto psf = StoredImage(axes, 2, 16);
    // The bead blurred by circular convolution with the Gaussian, and the Gaussian about the centre index.
    const auto coordinates = [&](size_t i) {
        return std::array<int, 3>{int(i % nx), int(i / nx % ny), int(i / nx / ny)};
    };
    WriteSamples<uint16_t>(*image, [&](size_t i) {
        const auto [x, y, z] = coordinates(i);
        return std::lround(
            60000 * gaussian(wrapped(x - int(bx), nx), wrapped(y - int(by), ny), wrapped(z - int(bz), nz)));
    });
    // The PSF has its peak at (16, 16, 8), not at index 0. The tool has to treat that centre as
    // the origin, or the restored bead would appear shifted by half the size of the volume.
    WriteSamples<uint16_t>(*psf, [&](size_t i) {
        const auto [x, y, z] = coordinates(i);
        return std::lround(60000 * gaussian(x - int(nx / 2), y - int(ny / 2), z - int(nz / 2)));
    });
    SDeConvolutionOptions options;
    options.method = 1;
    options.regularisation = {1e-4, 0.1, 0.1};
    OwnedImage targets;
    ASSERT_TRUE(Deconvolve({image.get(), psf.get()}, options, targets));
    ASSERT_NE(Target(targets), nullptr);
    const std::vector<double> output = ReadValues(*Target(targets));
    const auto at = [&](int x, int y, int z) {
        return output[(size_t(z) * ny + size_t(y)) * nx + size_t(x)];
    };
    // max_element returns the first maximum. The bead's place is index (7 * 32 + 17) * 32 + 13 =
    // 7725.
    const size_t peak = size_t(std::max_element(output.begin(), output.end()) - output.begin());
    EXPECT_EQ(coordinates(peak), (std::array<int, 3>{int(bx), int(by), int(bz)}));
    // The restored bead holds the blurred one's light in a few samples, far above the range: it is
    // scaled into it.
    EXPECT_EQ(output[peak], 65535.0);
    const double half = at(bx, by, bz) / 2;
    for (const int d : {-2, 2}) {
        EXPECT_LT(at(int(bx) + d, by, bz), half);
        EXPECT_LT(at(bx, int(by) + d, bz), half);
        EXPECT_LT(at(bx, by, int(bz) + d), half);
    }
}

TEST_F(DeConvolutionTest, AStackOnEveryCoreEqualsTheStackOnOneSampleForSample) {
    // Odd sizes give transform pieces of every alignment and a short last batch of columns.
    const std::vector<TestAxis> axes{{NDKind::X, 45}, {NDKind::Y, 31}, {NDKind::Z, 9}};
    auto image = StoredImage(axes, 2, 16);
    auto psf = StoredImage(axes, 2, 16);
    // A multiplicative hash gives scattered but repeatable values below 40000, so both runs get
    // the same input. Sample 1 is 40503 % 40000 = 503.
    WriteIntegerSamples(*image, 2, [](size_t i) { return (i * 2654435761u >> 16) % 40000; });
    WriteIntegerSamples(*psf, 2, [](size_t i) {
        // The offsets 22, 15 and 4 are the centre indices of 45, 31 and 9. The factor 4 on z * z
        // makes the PSF half as wide along z as in the plane.
        const double x = double(i % 45) - 22, y = double(i / 45 % 31) - 15, z = double(i / 45 / 31) - 4;
        return uint64_t(std::lround(50000 * std::exp(-(x * x + y * y + 4 * z * z) / 8)));
    });
    // A failed ASSERT returns from the test at once. The destructor still runs then, so the limit
    // of one worker cannot leak into later tests.
    struct SWorkerLimitReset {
        ~SWorkerLimitReset() { CParallelBlocks::SetWorkerLimit(0); }
    } reset;
    for (const int32_t method : {1, 3}) {
        SCOPED_TRACE(method);
        SDeConvolutionOptions options;
        options.method = method;
        options.regularisation = {1e-3, 0.1, 0.1};
        std::vector<std::vector<double>> results;
        for (const unsigned workers : {1u, 0u}) {
            CParallelBlocks::SetWorkerLimit(workers);
            OwnedImage targets;
            ASSERT_TRUE(Deconvolve({image.get(), psf.get()}, options, targets));
            ASSERT_NE(Target(targets), nullptr);
            results.push_back(ReadValues(*Target(targets)));
        }
        // The comparison is exact on purpose: splitting the work must not change the arithmetic of
        // a sample. Two black images would also be equal, so the next check demands some signal.
        EXPECT_EQ(results[0], results[1]);
        EXPECT_GT(*std::max_element(results[0].begin(), results[0].end()), 0.0);
    }
}

TEST_F(DeConvolutionTest, PairsThatCannotBeDeconvolvedAnswerFalse) {
    const std::vector<TestAxis> axes{{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Z, 4}};
    auto image = StoredImage(axes, 1, 8);
    WriteIntegerSamples(*image, 1, [](size_t i) { return i % 200; });
    auto psf = DeltaPSF(axes, 1, 8);
    auto zeroPSF = StoredImage(axes, 1, 8);
    auto smallPSF = DeltaPSF({{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Z, 3}}, 1, 8);
    auto tenBits = StoredImage(axes, 2, 10);
    auto tenBitPSF = DeltaPSF(axes, 2, 10);
    OwnedImage targets;
    // A wrong number of sources is refused before a target exists, whereas a pair with an
    // unsuitable PSF below leaves a target of zeros.
    EXPECT_FALSE(Deconvolve({image.get(), psf.get(), image.get()}, {}, targets));
    EXPECT_EQ(TargetCount(targets), 0);
    // A PSF of all zeros, or of other counts, is refused; the target stays blank.
    for (CNDMultiDimImage* refused : {zeroPSF.get(), smallPSF.get()}) {
        EXPECT_FALSE(Deconvolve({image.get(), refused}, {}, targets));
        ASSERT_NE(Target(targets), nullptr);
        const std::vector<double> output = ReadValues(*Target(targets));
        EXPECT_TRUE(std::all_of(output.begin(), output.end(), [](double v) { return v == 0; }));
    }
    // The depth is refused here, not the PSF: 10 bits in 2 bytes fail although both images have
    // the same counts, while the 12-bit pair of an earlier test is accepted.
    EXPECT_FALSE(Deconvolve({tenBits.get(), tenBitPSF.get()}, {}, targets));
    // The PSF is read with its own strides: a PSF stored z first gives what the dense one gives.
    auto zFirst = StoredImage({{NDKind::Z, 4}, {NDKind::X, 8}, {NDKind::Y, 8}}, 1, 8);
    // With z fastest the index is z + 4 * (x + 8 * y), so the centre (4, 4, 2) is sample 146. In
    // the dense PSF the same place is 4 + 4 * 8 + 2 * 64 = 164.
    WriteIntegerSamples(*zFirst, 1, [](size_t i) { return i == 2 + 4 * (4 + 8 * 4) ? 200 : 0; });
    SDeConvolutionOptions options;
    options.method = 0;
    options.regularisation = {0.01, 0, 0};
    OwnedImage dense, strided;
    EXPECT_TRUE(Deconvolve({image.get(), psf.get()}, options, dense));
    EXPECT_TRUE(Deconvolve({image.get(), zFirst.get()}, options, strided));
    ASSERT_NE(Target(strided), nullptr);
    EXPECT_EQ(ReadValues(*Target(strided)), ReadValues(*Target(dense)));
}

// The texts and fractions a progress display was shown.
class CProgressRecorder : public CIToolCtrl_ProgressCtrlRef {
public:
    LONG SetFraction(double fraction) override {
        // The values are appended as they arrive, so the order of the calls can be checked
        // afterwards as well as their content.
        fractions.push_back(fraction);
        return 1;
    }
    void SetText(const CString& text) override { texts.push_back(text); }
    std::vector<CString> texts;
    std::vector<double> fractions;
};

TEST_F(DeConvolutionTest, TheProgressNamesEveryStepOfEveryPositionAndEndsComplete) {
    const std::vector<TestAxis> axes{{NDKind::X, 8}, {NDKind::Y, 6}, {NDKind::Z, 4}, {NDKind::T, 2}};
    auto image = StoredImage(axes, 1, 8);
    WriteIntegerSamples(*image, 1, [](size_t i) { return 1 + i % 100; });
    auto psf = DeltaPSF({axes.begin(), axes.begin() + 3}, 1, 8);
    // The creator is given a bare pointer to the display, so the display is declared first and
    // outlives it.
    CProgressRecorder display;
    CIToolCtrl_ProgressCreater creator;
    creator.AddDisplay(&display);
    OwnedImage targets;
    ASSERT_TRUE(
        Deconvolve({image.get(), psf.get()}, SDeConvolutionOptions(), targets, creator.GetRootProgress()));
    const std::vector<CString> position{L"Converting...",   L"FFT(PSF)",    L"FFT(Image)",
                                        L"Deconvolving...", L"IFFT(Image)", L"Converting..."};
    // The first three texts come once per run and the six of a position once per time point, 3 + 2
    // * 6 = 15 in all. The lists are compared whole, so a repeated, missing or reordered text
    // fails.
    std::vector<CString> expected{L"Prepare", L"Analysing...", L"Preparing..."};
    for (int time = 0; time < 2; ++time)
        expected.insert(expected.end(), position.begin(), position.end());
    EXPECT_EQ(display.texts, expected);
    ASSERT_FALSE(display.fractions.empty());
    // is_sorted accepts equal neighbours: the progress may stand still but not go back.
    EXPECT_TRUE(std::is_sorted(display.fractions.begin(), display.fractions.end()));
    EXPECT_NEAR(display.fractions.back(), 1.0, 1e-9);
}

TEST_F(DeConvolutionTest, TheImageToolOperationRunsTheToolMadeByClassNameWithItsRecord) {
    const std::unique_ptr<CNDILToolCP> made = CNDILToolCP::Create(CNDILToolCPDeConvolutionBase::kClassName);
    // made keeps the ownership and tool only borrows from it. The cast gives null if the class
    // name leads to another type.
    auto* tool = dynamic_cast<CNDILToolCPDeConvolution*>(made.get());
    ASSERT_NE(tool, nullptr);
    SDeConvolutionParameters record;
    record.method = 2;
    record.regularisation = {0.5, 0.25, 0.125};
    tool->SetParameters(record);
    EXPECT_EQ(tool->GetParameters().method, 2);

    const std::vector<TestAxis> axes{{NDKind::X, 16}, {NDKind::Y, 16}, {NDKind::Z, 4}};
    auto image = StoredImage(axes, 1, 8);
    auto psf = StoredImage(axes, 1, 8);
    // The bead is at (8, 8) of the first slice, on a background of 10. The PSF's bright sample is
    // at 2 * 256 + 8 * 16 + 8 = 648, the centre (8, 8, 2).
    WriteSamples<uint8_t>(*image, [](size_t i) { return i == 8 * 16 + 8 ? 200 : 10; });
    WriteSamples<uint8_t>(*psf, [](size_t i) { return i == 2 * 256 + 8 * 16 + 8 ? 255 : 0; });
    tool_testing::CNamedImages experiments;
    experiments.images[L"Bead"] = image.get();
    experiments.images[L"PSF"] = psf.get();
    CImageTool_DeConvolution operation;
    // The names are set on this local set and reach the operation through SetParameters.
    // CheckParameters is the call that gets the named images, so it has to come before Run, which
    // takes only the result.
    CImageToolOperationParameter parameters = operation.GetParameterSet();
    ASSERT_TRUE(parameters.SetValueByName(L"Source_Image", CString(L"Bead")));
    ASSERT_TRUE(parameters.SetValueByName(L"PSF_Image", CString(L"PSF")));
    ASSERT_TRUE(operation.SetParameters(parameters));
    CImageToolResult result;
    ASSERT_TRUE(operation.CheckParameters(experiments, result));
    ASSERT_TRUE(operation.Run(result));
    ASSERT_NE(result.GetImage(), nullptr);
    ASSERT_NE(result.GetImage()->AsMultiDimImage(), nullptr);
    EXPECT_EQ(result.GetImage()->AsMultiDimImage()->GetDataSize(), image->GetDataSize());
}

} // namespace
