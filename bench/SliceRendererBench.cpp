// The slice renderer: a 4096 x 4096 slice of 16-bit samples converted into a 1024 x 1024 window through
// a 65536-entry table, against a plain loop that looks every source sample up in the same table and
// writes its three bytes into a bitmap row (goal: within 1.5 times the loop).

#include "bench/BenchGoal.h"
#include "viewer/display/NDV2DViewerRenderer.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kSource = 4096;
constexpr int32_t kWindow = 1024;
constexpr size_t kEntries = 65536;

struct Slice {
    Slice() : samples(size_t(kSource) * kSource), table(kEntries) {
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = uint16_t(i * 2654435761u >> 8);
        for (size_t i = 0; i < kEntries; ++i)
            table[i] = RGBQUAD{BYTE(i), BYTE(i >> 8), BYTE(i >> 4), 0};
    }
    std::vector<uint16_t> samples;
    std::vector<RGBQUAD> table;
};

const Slice& TheSlice() {
    static const Slice slice;
    return slice;
}

void BM_RendererConvertAll(benchmark::State& state) {
    const Slice& slice = TheSlice();
    CNDV2DViewerRenderer renderer;
    renderer.SetLUT(slice.table);
    renderer.SetWindowSize(SIZE{kWindow, kWindow});
    renderer.SetSource(1, kSource, kSource, kSource, CNDV2DViewerRenderer::kKindIndexed, 16);
    for (auto _ : state) {
        renderer.ConvertAll(slice.samples.data());
        benchmark::DoNotOptimize(renderer.GetPixelBuffer()->GetPixels());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSource * kSource);
}

void BM_PlainLookUpLoop(benchmark::State& state) {
    const Slice& slice = TheSlice();
    std::vector<BYTE> row(size_t(kSource) * 3);
    std::vector<BYTE> bitmap(size_t(kWindow) * kWindow * 3);
    for (auto _ : state) {
        for (int32_t y = 0; y < kSource; ++y) {
            const uint16_t* samples = slice.samples.data() + size_t(y) * kSource;
            for (int32_t x = 0; x < kSource; ++x)
                std::memcpy(&row[3 * size_t(x)], &slice.table[samples[x]], 3);
            if (y % 4 == 0)
                std::memcpy(&bitmap[size_t(y / 4) * kWindow * 3], row.data(), size_t(kWindow) * 3);
        }
        benchmark::DoNotOptimize(bitmap.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSource * kSource);
}

BENCHMARK(BM_RendererConvertAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLookUpLoop)->Unit(benchmark::kMillisecond);
BENCH_GOAL("BM_RendererConvertAll", "BM_PlainLookUpLoop", 1.5);

} // namespace

BENCHMARK_MAIN();
