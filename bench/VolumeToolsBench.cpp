// The volume tools on the real service, each against a plain loop over the same mapped samples: the
// maximum projection of 1024 x 1024 x 64 16-bit samples along z (goal: within 1.3 times; the average and
// the transparent projection within 2 times of their loops); one deconvolution position of 256 x 256 x 64
// against the bare FFTW 3 transforms it performs (two forward, one backward) on arrays of that size
// (goal: within 1.5 times), on one core and on every core (goal: 5 times faster on 8 cores); the 4Pi
// filter of 512 x 512 x 64 16-bit samples (goal: within 1.3 times).

#include "bench/BenchGoal.h"
#include "bench/BenchService.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/processing/core/COMDegreeOfFreedom.h"
#include "numerics/NDILToolCP4PIDeconvFilter.h"
#include "numerics/NDILToolCPDeConvolution.h"
#include "numerics/core/ParallelBlocks.h"
#include "numerics/imagecore/ProjectionTools.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <stdexcept>
#include <vector>

namespace {

using namespace KetraVessamo;

// A stored x, y, ch (one channel), z stack of 16-bit samples, each set by the function of its index.
template <typename Value>
std::unique_ptr<CNDMultiDimImage> NewStack(uint32_t side, uint32_t planes, int32_t bytes, Value value) {
    auto image = NewStoredImage(
        {{NDKind::X, side}, {NDKind::Y, side}, {NDKind::Channel, 1u}, {NDKind::Z, planes}}, bytes, 8 * bytes);
    if (bytes == 1)
        FillSamples<BYTE>(*image, value);
    else
        FillSamples<uint16_t>(*image, value);
    return image;
}

class Images {
public:
    Images()
        : m_service("volume_tools_bench"),
          projection(NewStack(1024, 64, 2, [](ULONG i) { return i * 2654435761u >> 20; })),
          deconvolution(NewStack(256, 64, 1, [](ULONG i) { return i * 2654435761u >> 24; })),
          psf(NewStack(256, 64, 1, [](ULONG i) { return i == 128 + 256 * (128 + 256 * 32) ? 255 : 0; })),
          filter(NewStack(512, 64, 2, [](ULONG i) { return i * 2654435761u >> 20; })) {}
    ~Images() {
        for (auto* image : {&projection, &deconvolution, &psf, &filter})
            image->release()->Destroy();
    }

private:
    BenchService m_service;

public:
    std::unique_ptr<CNDMultiDimImage> projection, deconvolution, psf, filter;
};

Images* s_images = nullptr;

// Runs the tool on the image and destroys what it made.
void RunTool(CNDILToolCP& tool, CNDMultiDimImage& image, CNDMultiDimImage* second = nullptr) {
    CNDImageCollection source;
    source.Add(&image);
    if (second)
        source.Add(second);
    tool.SetSource(&source);
    tool.Run(CNDILToolCP::kTargetCollection);
    tool.TakeTarget();
}

void BM_Projection(benchmark::State& state) {
    const std::unique_ptr<CNDILToolCP> tool = CNDILToolCP::Create(CNDILToolCPOrthoProjection::kClassName);
    auto* projection = dynamic_cast<CNDILToolCPOrthoProjection*>(tool.get());
    if (!projection)
        throw std::runtime_error("no projection tool");
    for (auto _ : state) {
        projection->m_method = int32_t(state.range(0));
        projection->SetProjectionDirection(eITCZ);
        projection->SetProjectionThreshold(0);
        RunTool(*projection, *s_images->projection);
    }
}
BENCHMARK(BM_Projection)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The same arithmetic as the tool's, over the mapped planes into a new target.
void BM_PlainProjection(benchmark::State& state) {
    constexpr size_t kPlane = 1024 * 1024;
    for (auto _ : state) {
        const VeskHeld<CVeskMemoryAccess> access(s_images->projection->GetDataPointer(VeskFlushNone));
        const auto* samples = reinterpret_cast<const uint16_t*>(access->GetMemoryPtr());
        std::vector<uint16_t> target(kPlane, 0);
        std::vector<uint64_t> sums(state.range(0) == 1 ? kPlane : 0, 0);
        for (size_t z = 0; z < 64; ++z) {
            const uint16_t* plane = samples + (state.range(0) == 2 ? 63 - z : z) * kPlane;
            for (size_t i = 0; i < kPlane; ++i) {
                const uint64_t v = plane[i];
                if (state.range(0) == 0)
                    target[i] = std::max(target[i], uint16_t(v));
                else if (state.range(0) == 1)
                    target[i] = uint16_t((sums[i] += v) / 64);
                else
                    target[i] = uint16_t(std::min<uint64_t>(
                        65535,
                        ((v << 8) + target[i] * ((((256 - ((v << 8) >> 16)) * 25) + 128) >> 8) + 128) >> 8));
            }
        }
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(BM_PlainProjection)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCH_GOAL("BM_Projection/0", "BM_PlainProjection/0", 1.3);
BENCH_GOAL("BM_Projection/1", "BM_PlainProjection/1", 2.0);
BENCH_GOAL("BM_Projection/2", "BM_PlainProjection/2", 2.0);

// On the number of cores of the argument, 0 for all of them.
void BM_DeconvolutionPosition(benchmark::State& state) {
    CParallelBlocks::SetWorkerLimit(unsigned(state.range(0)));
    SDeConvolutionOptions options;
    options.method = 1;
    for (auto _ : state) {
        CNDILToolCPDeConvolution tool;
        tool.SetOptions(options);
        RunTool(tool, *s_images->deconvolution, s_images->psf.get());
    }
    CParallelBlocks::SetWorkerLimit(0);
}
BENCHMARK(BM_DeconvolutionPosition)
    ->ArgName("cores")
    ->Arg(1)
    ->Arg(0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_BareTransforms(benchmark::State& state) {
    constexpr int kCount = 256 * 256 * 64;
    auto* image = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * kCount));
    auto* psf = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * kCount));
    std::fill_n(&image[0][0], 2 * kCount, 1.0f);
    std::fill_n(&psf[0][0], 2 * kCount, 1.0f);
    const fftwf_plan forward = fftwf_plan_dft_3d(256, 256, 64, image, image, FFTW_FORWARD, FFTW_ESTIMATE);
    const fftwf_plan backward = fftwf_plan_dft_3d(256, 256, 64, image, image, FFTW_BACKWARD, FFTW_ESTIMATE);
    for (auto _ : state) {
        fftwf_execute_dft(forward, psf, psf);
        fftwf_execute_dft(forward, image, image);
        fftwf_execute_dft(backward, image, image);
        benchmark::DoNotOptimize(image);
    }
    fftwf_destroy_plan(forward);
    fftwf_destroy_plan(backward);
    fftwf_free(image);
    fftwf_free(psf);
}
BENCHMARK(BM_BareTransforms)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCH_GOAL("BM_DeconvolutionPosition/cores:1/real_time", "BM_BareTransforms/real_time", 1.5);
BENCH_GOAL("BM_DeconvolutionPosition/cores:0/real_time", "BM_DeconvolutionPosition/cores:1/real_time", 0.2);

void BM_FourPiFilter(benchmark::State& state) {
    for (auto _ : state) {
        CNDILToolCP4PIDeconvFilter tool;
        tool.SetKernel({{0, 0.0}, {-10, -0.4}, {0, 1.0}, {10, -0.4}, {0, 0.0}});
        RunTool(tool, *s_images->filter);
    }
}
BENCHMARK(BM_FourPiFilter)->Unit(benchmark::kMillisecond);

void BM_PlainFourPiFilter(benchmark::State& state) {
    constexpr size_t kPlane = 512 * 512;
    for (auto _ : state) {
        const VeskHeld<CVeskMemoryAccess> access(s_images->filter->GetDataPointer(VeskFlushNone));
        const auto* samples = reinterpret_cast<const uint16_t*>(access->GetMemoryPtr());
        std::vector<uint16_t> target(kPlane * 64, 0);
        for (size_t i = 0; i < kPlane; ++i)
            for (size_t z = 10; z < 54; ++z) {
                const double sum = samples[i + z * kPlane] -
                                   0.4 * (samples[i + (z - 10) * kPlane] + samples[i + (z + 10) * kPlane]);
                target[i + z * kPlane] = uint16_t(std::clamp(sum, 0.0, 65535.0));
            }
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(BM_PlainFourPiFilter)->Unit(benchmark::kMillisecond);
BENCH_GOAL("BM_FourPiFilter", "BM_PlainFourPiFilter", 1.3);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWith(argc, argv, s_images);
}
