// The multi-channel analyses on samples in memory, each against a plain loop over the same samples:
// the dense worker of the packed histogram on two 2048 x 2048 8-bit channels against counting into
// 65536 bins (goal: within 1.5 times), inserting three 16-bit channels against counting in a hash map
// (goal: no slower), recombining four 2048 x 2048 16-bit channels against a fixed-point loop (goal:
// within 1.5 times), and growing a region over 512 x 512 x 128 samples against a breadth-first fill
// with a visited array (goal: within 1.5 times).

#include "bench/BenchGoal.h"
#include "imagetools/processing/ChannelCrossTalkAlg.h"
#include "imagetools/processing/SeededRegionGrowingAlgo.h"
#include "imagetools/processing/core/NDILToolPackedHistogram.h"

#include <benchmark/benchmark.h>
#include <deque>
#include <unordered_map>
#include <vector>

namespace {

// The cast to size_t comes first so that the products are computed in that type. Each count also
// fits the int32_t it is cast to for the tools: the largest, kVolume, is 33,554,432.
constexpr size_t kPlane = size_t(2048) * 2048;
constexpr size_t kInserted = size_t(1024) * 1024;
constexpr int32_t kWidth = 512, kHeight = 512, kDepth = 128;
constexpr size_t kVolume = size_t(kWidth) * kHeight * kDepth;

// Channel c's samples, a smooth pattern with some spread.
template <typename T> std::vector<T> Channel(size_t count, uint32_t c, uint32_t range) {
    std::vector<T> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = T((i % 2048 + i / 2048 * (c + 1) + (i * 2654435761u >> 28) * c) % range);
    return samples;
}

void BM_DenseWorkerTwoChannels(benchmark::State& state) {
    const auto first = Channel<uint8_t>(kPlane, 0, 256), second = Channel<uint8_t>(kPlane, 1, 256);
    const BYTE* samples[] = {first.data(), second.data()};
    const CNDILToolPackedHistogram owner;
    for (auto _ : state) {
        // Made anew in each iteration, so its allocation is part of the measured time, while the
        // samples and the owner are prepared once outside the loop.
        CNDIAPackedHistogram histogram;
        histogram.Allocate(65536, 2, 8, 1);
        CIPWorkerBuffer2D8 worker(&histogram, &owner);
        worker.Init();
        worker.Process(samples, int32_t(kPlane));
        // Flushed before the entry count is read, within the timed part.
        worker.Flush();
        benchmark::DoNotOptimize(histogram.GetEntryCount());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kPlane));
}
BENCHMARK(BM_DenseWorkerTwoChannels)->Unit(benchmark::kMillisecond);

void BM_PlainTwoChannelBins(benchmark::State& state) {
    const auto first = Channel<uint8_t>(kPlane, 0, 256), second = Channel<uint8_t>(kPlane, 1, 256);
    std::vector<uint32_t> bins(65536);
    for (auto _ : state) {
        // Clearing is timed too, as each iteration of the worker's case starts with a new
        // histogram.
        std::fill(bins.begin(), bins.end(), 0u);
        // The second channel picks the row of 256 bins and the first the bin in it: samples 3 and
        // 2 count in bin 2 * 256 + 3 = 515. The highest index is 65535, so 65536 bins suffice.
        for (size_t i = 0; i < kPlane; ++i)
            ++bins[size_t(second[i]) * 256 + first[i]];
        benchmark::DoNotOptimize(bins.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kPlane));
}
BENCHMARK(BM_PlainTwoChannelBins)->Unit(benchmark::kMillisecond);

void BM_InsertThreeWideChannels(benchmark::State& state) {
    std::vector<std::vector<uint16_t>> channels;
    for (uint32_t c = 0; c < 3; ++c)
        channels.push_back(Channel<uint16_t>(kInserted, c, 4096));
    const BYTE* samples[3];
    // The worker takes byte pointers whatever the sample type, so the 16-bit channels are passed
    // recast; channels must outlive these pointers.
    for (size_t c = 0; c < 3; ++c)
        samples[c] = reinterpret_cast<const BYTE*>(channels[c].data());
    const CNDILToolPackedHistogram owner;
    for (auto _ : state) {
        CNDIAPackedHistogram histogram;
        // The 12 matches the range of 4096 used for the samples, 2 to the power of 12.
        histogram.Allocate(int32_t(kInserted), 3, 12, 2);
        CIPWorkerGeneric<uint16_t> worker(&histogram, &owner, 3);
        worker.Process(samples, int32_t(kInserted));
        benchmark::DoNotOptimize(histogram.GetEntryCount());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kInserted));
}
BENCHMARK(BM_InsertThreeWideChannels)->Unit(benchmark::kMillisecond);

void BM_PlainHashMapCounting(benchmark::State& state) {
    std::vector<std::vector<uint16_t>> channels;
    for (uint32_t c = 0; c < 3; ++c)
        channels.push_back(Channel<uint16_t>(kInserted, c, 4096));
    for (auto _ : state) {
        // Starts empty in each iteration, so growing and destroying the map are timed along with
        // the counting.
        std::unordered_map<uint64_t, uint32_t> counts;
        // Each channel has its own 16 bits of the key, so different triples never share one:
        // samples 1, 2, 3 give 1 + 2 * 65536 + 3 * 2^32. The casts come before the shifts because
        // a uint16_t would be promoted only to int, too narrow for a shift by 32.
        for (size_t i = 0; i < kInserted; ++i)
            ++counts[uint64_t(channels[0][i]) | uint64_t(channels[1][i]) << 16 |
                     uint64_t(channels[2][i]) << 32];
        benchmark::DoNotOptimize(counts.size());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kInserted));
}
BENCHMARK(BM_PlainHashMapCounting)->Unit(benchmark::kMillisecond);

// Four channels of a plane, one after the other, and a matrix mixing each with its neighbour.
std::vector<uint16_t> FourChannels() {
    std::vector<uint16_t> samples;
    // Channel c starts at c * kPlane, the layout by which the plain loop addresses its input.
    for (uint32_t c = 0; c < 4; ++c) {
        const auto channel = Channel<uint16_t>(kPlane, c, 65536);
        samples.insert(samples.end(), channel.begin(), channel.end());
    }
    return samples;
}

CChannelCrossTalkManipulationMatrix Mixing() {
    CChannelCrossTalkManipulationMatrix matrix(4, 4);
    // The matrix counts from 1, and k % 4 + 1 wraps the last channel to the first: row 1 is
    // channel 1 less a quarter of channel 2, row 4 is channel 4 less a quarter of channel 1.
    for (int32_t k = 1; k <= 4; ++k) {
        matrix.Set(k, k, 1.0);
        matrix.Set(k, k % 4 + 1, -0.25);
    }
    return matrix;
}

void BM_CrossTalkFourChannels(benchmark::State& state) {
    const auto input = FourChannels();
    std::vector<uint16_t> output(input.size());
    const SCrossTalkChannels channels{int32_t(kPlane), 4};
    TCChannelCrossTalkTemplate<uint16_t> alg(16);
    for (auto _ : state) {
        // Two rounds over all four channels, the first with the measure flag set, to match the
        // range pass and the scaling pass of the plain loop.
        for (bool measure : {true, false}) {
            alg.Setup(Mixing(), channels, channels, int32_t(kPlane), 1, 1, measure, true, false);
            // The whole plane is passed as a single line; each output channel reads all four input
            // channels and goes to its own plane.
            for (int32_t k = 0; k < 4; ++k)
                alg.ProcessLine(output.data() + size_t(k) * kPlane, input.data(), k);
        }
        benchmark::DoNotOptimize(output.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(input.size()));
}
BENCHMARK(BM_CrossTalkFourChannels)->Unit(benchmark::kMillisecond);

void BM_PlainFixedPointLoop(benchmark::State& state) {
    const auto input = FourChannels();
    std::vector<uint16_t> output(input.size());
    const auto matrix = Mixing();
    for (auto _ : state) {
        for (int32_t k = 0; k < 4; ++k) {
            int64_t coefficients[4];
            // Fixed point with 12 fractional bits: 1.0 becomes 4096 and -0.25 becomes -1024, both
            // exactly.
            for (int32_t j = 0; j < 4; ++j)
                coefficients[j] = int64_t(matrix.Get(k + 1, j + 1) * 4096.0);
            // high can start at 0 because the results are never negative; low starts at the
            // largest value so that the first result replaces it.
            int64_t low = INT64_MAX, high = 0;
            for (size_t i = 0; i < kPlane; ++i) {
                int64_t sum = 0;
                for (size_t j = 0; j < 4; ++j)
                    sum += int64_t(input[j * kPlane + i]) * coefficients[j];
                // The shift takes the factor 4096 out again. Samples 1000 and 400 give (4096000 -
                // 409600) >> 12 = 900; samples 100 and 800 give -100, which is raised to 0.
                const int64_t r = std::max<int64_t>(sum >> 12, 0);
                low = std::min(low, r);
                high = std::max(high, r);
            }
            // If all results are equal, a scale of 0 avoids the division by zero and the channel
            // is written as 0.
            const double scale = high == low ? 0.0 : 65535.0 / double(high - low);
            for (size_t i = 0; i < kPlane; ++i) {
                int64_t sum = 0;
                for (size_t j = 0; j < 4; ++j)
                    sum += int64_t(input[j * kPlane + i]) * coefficients[j];
                const int64_t r = std::max<int64_t>(sum >> 12, 0);
                // Maps low to 0 and high to 65535: with low 100 and high 1100 the scale is 65.535,
                // and a result of 600 becomes 32767. The clamp keeps rounding from leaving the
                // 16-bit range.
                output[size_t(k) * kPlane + i] =
                    uint16_t(std::clamp<int64_t>(int64_t((r - low) * scale), 0, 65535));
            }
        }
        benchmark::DoNotOptimize(output.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(input.size()));
}
BENCHMARK(BM_PlainFixedPointLoop)->Unit(benchmark::kMillisecond);

// A bright ball in a dark volume.
std::vector<uint8_t> Ball() {
    std::vector<uint8_t> volume(kVolume, 10);
    for (int32_t z = 0; z < kDepth; ++z)
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) {
                // The factor 4 flattens the ball along z so that it fits the 128 planes: at its
                // centre it reaches 49 planes either way, as 49 * 4 = 196 is below 200 but 50 * 4
                // is not.
                const int64_t dx = x - kWidth / 2, dy = y - kHeight / 2, dz = (z - kDepth / 2) * 4;
                if (dx * dx + dy * dy + dz * dz < 200 * 200)
                    volume[(size_t(z) * kHeight + size_t(y)) * kWidth + size_t(x)] = 200;
            }
    return volume;
}

void BM_SeededRegionGrowing(benchmark::State& state) {
    const auto source = Ball();
    std::vector<uint8_t> target(kVolume);
    // A step and a size for each axis: x 1 and 512, y 512 and 512, z 262144 and 128. The loop
    // below writes them to both halves of the geometry, as source and target have the same layout.
    const std::array<int32_t, 6> axes{1, kWidth, kWidth, kHeight, kWidth * kHeight, kDepth};
    SGrowGeometry geometry{};
    for (size_t i = 0; i < 6; ++i)
        geometry[i] = geometry[6 + i] = axes[i];
    SSimilarTesterParameters window;
    window.lowerThreshold = 1000;
    for (auto _ : state) {
        const auto algo = TCSeededRegionGrowingAlgoFactory<uint8_t, uint8_t>(8, 8).CreateAlgo(0);
        algo->SetGeometry(geometry);
        algo->SetTesterParameters(window);
        algo->Grow(source.data(), target.data(), {kWidth / 2, kHeight / 2, kDepth / 2});
        benchmark::DoNotOptimize(target.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kVolume));
}
BENCHMARK(BM_SeededRegionGrowing)->Unit(benchmark::kMillisecond);

void BM_PlainBreadthFirstFill(benchmark::State& state) {
    const auto source = Ball();
    std::vector<uint8_t> target(kVolume);
    std::vector<bool> visited(kVolume);
    const int64_t steps[] = {-1, 1, -kWidth, kWidth, -int64_t(kWidth) * kHeight, int64_t(kWidth) * kHeight};
    for (auto _ : state) {
        std::fill(visited.begin(), visited.end(), false);
        std::fill(target.begin(), target.end(), uint8_t(0));
        // The centre of the volume, index (64 * 512 + 256) * 512 + 256 = 16908544, which lies in
        // the ball.
        const size_t seed = (size_t(kDepth / 2) * kHeight + kHeight / 2) * kWidth + kWidth / 2;
        std::deque<size_t> queue{seed};
        visited[seed] = true;
        while (!queue.empty()) {
            const size_t at = queue.front();
            queue.pop_front();
            target[at] = 255;
            // Takes the index apart again: 16908544 gives x = 256, y = 256 and z = 64.
            const int32_t x = int32_t(at % kWidth), y = int32_t(at / kWidth % kHeight),
                          z = int32_t(at / (size_t(kWidth) * kHeight));
            // In the order of steps, since both are indexed by k. Without the x tests a step from
            // the start of a row would land at the end of the row before; the z tests keep the
            // index inside the volume.
            const bool inside[] = {x > 0, x + 1 < kWidth, y > 0, y + 1 < kHeight, z > 0, z + 1 < kDepth};
            for (size_t k = 0; k < 6; ++k) {
                if (!inside[k])
                    continue;
                const size_t next = size_t(int64_t(at) + steps[k]);
                // The threshold 62 lies between the background of 10 and the ball's 200, so the
                // fill takes just the ball.
                if (!visited[next] && source[next] >= 62) {
                    // Marked when queued, not when taken out, so that a sample reached from
                    // several neighbours enters the queue once.
                    visited[next] = true;
                    queue.push_back(next);
                }
            }
        }
        benchmark::DoNotOptimize(target.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kVolume));
}
BENCHMARK(BM_PlainBreadthFirstFill)->Unit(benchmark::kMillisecond);
// Both cases of a pair process the same number of items per iteration, which the ratio of their
// times relies on. Each goal needs its own line, as the macro names its variable by the line
// number.
BENCH_GOAL("BM_DenseWorkerTwoChannels", "BM_PlainTwoChannelBins", 1.5);
BENCH_GOAL("BM_InsertThreeWideChannels", "BM_PlainHashMapCounting", 1.0);
BENCH_GOAL("BM_CrossTalkFourChannels", "BM_PlainFixedPointLoop", 1.5);
BENCH_GOAL("BM_SeededRegionGrowing", "BM_PlainBreadthFirstFill", 1.5);

} // namespace

// The plain main is enough here, as all samples are in memory and no service is needed.
BENCHMARK_MAIN();
