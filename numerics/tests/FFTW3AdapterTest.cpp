/*
 * Checks the adapter's 3-D transform in two steps: its output must be identical bit for bit on
 * different numbers of threads, and close to what FFTW's own 3-D plan gives for the same noise.
 * Transform sets the worker limit, plans, copies the input and runs in place. The limit outlives a
 * call, so the fixture's destructor restores it.
 */
#include "numerics/FFTW3Adapter.h"
#include "numerics/core/ParallelBlocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fftw3.h>
#include <random>
#include <vector>

namespace {

class FFTW3AdapterTest : public ::testing::Test {
protected:
    ~FFTW3AdapterTest() override { CParallelBlocks::SetWorkerLimit(0); }

    struct Size {
        int nx, ny, nz;
        size_t Count() const { return size_t(nx) * size_t(ny) * size_t(nz); }
    };

    static std::vector<mycomplex> Noise(size_t count) {
        std::mt19937 random(11);
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        std::vector<mycomplex> samples(count);
        for (mycomplex& sample : samples)
            sample = {value(random), value(random)};
        return samples;
    }

    // The adapter's transform of the samples on the given number of threads.
    static std::vector<mycomplex> Transform(const Size& size, int direction,
                                            const std::vector<mycomplex>& input, unsigned workers) {
        CParallelBlocks::SetWorkerLimit(workers);
        const FFTWPlanPtr plan(
            fftw3d_create_plan(size.nx, size.ny, size.nz, direction, FFTW_IN_PLACE_ESTIMATE));
        // ASSERT macros do not compile in a function that returns a value, so this check reports a
        // missing plan but does not stop.
        EXPECT_NE(plan, nullptr);
        const SpectrumPtr array = AllocateSpectrum(input.size());
        std::copy(input.begin(), input.end(), array.get());
        fftwnd_one(plan.get(), array.get(), nullptr);
        return {array.get(), array.get() + input.size()};
    }
};

// Sizes with odd planes (their pieces start unaligned), a last batch of columns shorter than the others,
// a single plane and flat volumes.
TEST_F(FFTW3AdapterTest, ThePiecesGiveTheWholeTransformAndTheSameSamplesOnAnyNumberOfThreads) {
    // In 21 x 13 x 7 a plane has 91 samples of 8 bytes, 728 bytes, so every second plane starts 8
    // bytes off a 16-byte boundary.
    for (const Size& size :
         {Size{21, 13, 7}, Size{16, 12, 8}, Size{1, 9, 5}, Size{33, 1, 1}, Size{8, 64, 3}}) {
        SCOPED_TRACE(testing::Message() << size.nx << " x " << size.ny << " x " << size.nz);
        const std::vector<mycomplex> input = Noise(size.Count());
        for (const int direction : {FFTW_FORWARD_DIRECTION, FFTW_BACKWARD_DIRECTION}) {
            const std::vector<mycomplex> one = Transform(size, direction, input, 1);
            for (const unsigned workers : {3u, 0u}) {
                const std::vector<mycomplex> many = Transform(size, direction, input, workers);
                ASSERT_EQ(std::memcmp(one.data(), many.data(), one.size() * sizeof(mycomplex)), 0) << workers;
            }
            // FFTW's own 3-D transform of the same samples.
            std::vector<mycomplex> whole = input;
            // The cast needs mycomplex to be two floats, real part first, as in fftwf_complex.
            auto* array = reinterpret_cast<fftwf_complex*>(whole.data());
            // The array already holds the input, which FFTW_ESTIMATE leaves untouched while
            // planning; FFTW_MEASURE would overwrite it.
            const fftwf_plan plan =
                fftwf_plan_dft_3d(size.nx, size.ny, size.nz, array, array,
                                  direction < 0 ? FFTW_FORWARD : FFTW_BACKWARD, FFTW_ESTIMATE);
            fftwf_execute(plan);
            fftwf_destroy_plan(plan);
            // Neither transform is normalised, so values and rounding errors grow with the size.
            // For 16 x 12 x 8 the bound is 1e-5 * 39.2 * 10.6, about 0.004.
            const double tolerance =
                1e-5 * std::sqrt(double(size.Count())) * std::log2(double(size.Count()) + 1);
            for (size_t i = 0; i < one.size(); ++i) {
                ASSERT_NEAR(one[i].re, whole[i].re, tolerance) << i;
                ASSERT_NEAR(one[i].im, whole[i].im, tolerance) << i;
            }
        }
    }
}

} // namespace
