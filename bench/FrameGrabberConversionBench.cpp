// The frame-grabber boards' conversion of raw board lines into the channel planes: a two-channel
// 1,024 x 2,048 frame (the 4,194,304 bytes of the board memory) added to the running average and
// written out at frame counts 1 and 3 (a reciprocal multiply; three frames are converted, at k = 1, 2,
// 3). Each run reports, as "memcpy_ratio", its bytes per second over those of memcpy copying the same raw
// bytes in the same run; the goal is 0.1.

#include "bench/BenchGoal.h"
#include "drivers/peripherals/FrameAccumulator.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kWidth = 1024;
constexpr size_t kLines = 2048;
constexpr size_t kChannels = 2;

void BM_ConvertFrame(benchmark::State& state) {
    const auto frames = uint32_t(state.range(0));
    std::vector<std::vector<unsigned char>> planes(kChannels, std::vector<unsigned char>(kWidth * kLines));
    CScanDataSourceBuffer buffer;
    for (auto& plane : planes)
        buffer.push_back(plane.data());
    buffer.m_nPixelsPerLine = LONG(kWidth);
    buffer.m_nLines = LONG(kLines);
    const size_t lineBytes = kWidth * kChannels;
    std::vector<uint8_t> raw(lineBytes * kLines);
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = uint8_t(i * 7);

    CFrameAccumulator accumulator;
    accumulator.Prepare(buffer, 32);
    double convertSeconds = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        // The sums of k frames, averaged at k; the first frame starts a new average.
        for (uint32_t k = 1; k <= frames; ++k)
            accumulator.AddLines(raw.data(), lineBytes, 0, kLines, k);
        benchmark::ClobberMemory();
        convertSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }

    std::vector<uint8_t> copy(raw.size());
    const auto copyStarted = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < int64_t(state.iterations()) * frames; ++i) {
        std::memcpy(copy.data(), raw.data(), raw.size());
        benchmark::ClobberMemory();
    }
    const double copySeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - copyStarted).count();

    const int64_t bytes = int64_t(state.iterations()) * frames * int64_t(raw.size());
    state.SetBytesProcessed(bytes);
    state.counters["memcpy_ratio"] = convertSeconds > 0 ? copySeconds / convertSeconds : 0;
}

BENCHMARK(BM_ConvertFrame)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);
BENCH_COUNTER_GOAL("BM_ConvertFrame/1", "memcpy_ratio", ">=", 0.1);
BENCH_COUNTER_GOAL("BM_ConvertFrame/3", "memcpy_ratio", ">=", 0.1);

} // namespace

BENCHMARK_MAIN();
