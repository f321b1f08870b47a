// The slicer of the oblique slicing tool: an unturned section through the middle of a 512 x 512 x 64
// volume of 16-bit samples into a 512 x 512 plane, against a plain loop copying the middle plane sample
// by sample in the same run (goal: within 2 times).

#include "bench/BenchGoal.h"
#include "imagetools/processing/core/OrthoSlicing.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t kSide = 512, kPlanes = 64;

class CVolume {
public:
    CVolume() : m_samples(size_t(kSide) * kSide * kPlanes), m_plane(size_t(kSide) * kSide) {
        for (size_t i = 0; i < m_samples.size(); ++i)
            m_samples[i] = uint16_t(i * 2654435761u >> 16);
    }
    const uint16_t* Samples() const { return m_samples.data(); }
    uint16_t* Plane() { return m_plane.data(); }

private:
    std::vector<uint16_t> m_samples;
    std::vector<uint16_t> m_plane;
};

CVolume& Volume() {
    static CVolume volume;
    return volume;
}

void BM_UnturnedSlice(benchmark::State& state) {
    TCOrthoSlicingRAW<uint16_t> slicer;
    slicer.SetSource({{{1, kSide}, {kSide, kSide}, {kSide * kSide, kPlanes}}});
    slicer.SetTarget({1, kSide}, {kSide, kSide});
    // The slice matrix of an unturned volume of cubic voxels cut at its own size.
    slicer.SetTransformation(CMatrix::Identity());
    for (auto _ : state) {
        slicer.Slice(Volume().Samples(), Volume().Plane());
        benchmark::DoNotOptimize(Volume().Plane());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}
BENCHMARK(BM_UnturnedSlice);

void BM_MiddlePlaneCopyLoop(benchmark::State& state) {
    for (auto _ : state) {
        const uint16_t* from = Volume().Samples() + size_t(kPlanes / 2) * kSide * kSide;
        uint16_t* to = Volume().Plane();
        for (uint32_t y = 0; y < kSide; ++y)
            for (uint32_t x = 0; x < kSide; ++x)
                to[size_t(y) * kSide + x] = from[size_t(y) * kSide + x];
        benchmark::DoNotOptimize(to);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}
BENCHMARK(BM_MiddlePlaneCopyLoop);
BENCH_GOAL("BM_UnturnedSlice", "BM_MiddlePlaneCopyLoop", 2.0);

} // namespace

BENCHMARK_MAIN();
