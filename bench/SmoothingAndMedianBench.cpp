// The median and the binomial smoothing of a 2048 x 2048 16-bit plane of noise on the real service, each
// tool against a plain well-known baseline of the same result written here: the 5 x 5 median against a
// sorting network (goal: within 2 times), the 5-tap binomial smoothing along x and y against a separable
// integer convolution (goal: within 1.5 times), both tools on one core; and each tool on every core against
// itself on one (goal: 5 times faster on 8 cores). Each result is checked against the baseline's.

#include "bench/BenchGoal.h"
#include "bench/BenchService.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/processing/NDILToolCPLinearFiltering.h"
#include "imagetools/processing/NDILToolCPMorphology.h"
#include "numerics/core/ParallelBlocks.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace {

using namespace KetraVessamo;

constexpr uint32_t kSide = 2048;
constexpr size_t kSamples = size_t(kSide) * kSide;

// Member order matters here: m_service is declared before plane, so it is constructed first and
// destroyed last, and the plane exists only while the service object does. That is why a second
// public section follows the private one.
class Images {
public:
    Images() : m_service("smoothing_median_bench"), plane(NewStoredStack(kSide, kSide, 1, 16)) {
        VeskHeld<CVeskMemoryAccess> access(plane->GetDataPointer(VeskFlushSync));
        auto* samples = reinterpret_cast<uint16_t*>(access->GetMemoryPtr());
        // The fixed seed gives the same noise in each process, so runs work on identical input;
        // the cast keeps the low 16 bits of each 32-bit number.
        std::mt19937 random(11);
        for (size_t i = 0; i < kSamples; ++i)
            samples[i] = uint16_t(random());
    }
    // The image is ended through Destroy, so the unique_ptr must give it up first or it would
    // delete it as well.
    ~Images() { plane.release()->Destroy(); }

private:
    BenchService m_service;

public:
    std::unique_ptr<CNDMultiDimImage> plane;
};

// The benchmark bodies read the shared plane through this pointer without a null check, so it must
// be set before the first of them runs.
Images* s_images = nullptr;

std::vector<uint16_t> SamplesOf(const CNDMultiDimImage& image) {
    VeskHeld<CVeskMemoryAccess> access(image.GetDataPointer(VeskFlushNone));
    const auto* samples = reinterpret_cast<const uint16_t*>(access->GetMemoryPtr());
    // Copies the samples out while the mapping is held, so the result stays valid after the image
    // is destroyed. The image must hold at least kSamples 16-bit samples.
    return {samples, samples + kSamples};
}

// Runs the configured tool on the plane; the samples of its target when asked for, the target destroyed.
template <typename Tool, typename Configure>
bool RunTool(Configure configure, std::vector<uint16_t>* result = nullptr) {
    CNDImageCollection source;
    source.Add(s_images->plane.get());
    Tool tool;
    tool.SetSource(&source);
    configure(tool);
    const bool ran = tool.Run(CNDILToolCP::kTargetCollection);
    // The plane belongs to Images and serves the next run too, so it is taken out of the
    // collection before that goes out of scope.
    source.RemoveAll();
    OwnedImage target = tool.TakeTarget();
    CNDImageCollection* targets = target ? target->AsImageCollection() : nullptr;
    // A run counts as successful only with exactly one target image; an empty or larger collection
    // is reported as failure.
    if (!ran || !targets || targets->GetCount() != 1)
        return false;
    if (result)
        *result = SamplesOf(*targets->GetAt(0)->AsMultiDimImage());
    // The samples had to be copied before this point; the entry is then removed so that the
    // collection does not keep a pointer to a destroyed image.
    targets->GetAt(0)->Destroy();
    targets->RemoveAll();
    return true;
}

// Runs the plain loop from the plane into a new stored plane; its samples when asked for.
template <typename Loop> void RunPlainLoop(Loop loop, std::vector<uint16_t>* result = nullptr) {
    // A new target is created and destroyed on each call, inside the timed loop of the baselines,
    // just as RunTool takes and destroys a target for each run of the tool.
    auto target = NewStoredStack(kSide, kSide, 1, 16);
    {
        // Both mappings end with this scope, before SamplesOf maps the target again and before
        // Destroy.
        VeskHeld<CVeskMemoryAccess> in(s_images->plane->GetDataPointer(VeskFlushNone));
        VeskHeld<CVeskMemoryAccess> out(target->GetDataPointer(VeskFlushSync));
        auto* to = reinterpret_cast<uint16_t*>(out->GetMemoryPtr());
        loop(reinterpret_cast<const uint16_t*>(in->GetMemoryPtr()), to);
        benchmark::DoNotOptimize(to);
    }
    if (result)
        *result = SamplesOf(*target);
    target.release()->Destroy();
}

// The tool on the cores the case's argument names (0: every core), its result first checked against the
// baseline's.
template <typename Tool, typename Configure, typename Loop>
void RunToolAgainstBaseline(benchmark::State& state, Configure configure, Loop baseline) {
    CParallelBlocks::SetWorkerLimit(unsigned(state.range(0)));
    std::vector<uint16_t> tool, plain;
    if (!RunTool<Tool>(configure, &tool)) {
        state.SkipWithError("the tool failed");
        return;
    }
    RunPlainLoop(baseline, &plain);
    // The comparison is exact and covers the border too, so the baseline must match the tool's
    // edge handling and rounding, not only its interior. It happens before the timed loop and
    // costs no measured time.
    if (tool != plain) {
        state.SkipWithError("the tool's result differs from the baseline's");
        return;
    }
    for (auto _ : state)
        if (!RunTool<Tool>(configure)) {
            state.SkipWithError("the tool failed");
            return;
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kSamples));
    CParallelBlocks::SetWorkerLimit(0);
}

template <typename Loop> void RunBaseline(benchmark::State& state, Loop loop) {
    for (auto _ : state)
        RunPlainLoop(loop);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kSamples));
}

// Batcher's odd-even merge sort of n elements, pruned to the comparators that decide element k.
template <size_t n, size_t k> struct SelectionNetwork {
    // Counts the comparators first, because the array below needs its size as a constant; both
    // loops must stay identical. p is the length of the runs already sorted, s the distance
    // compared, and the division keeps a pair within one block of 2p. For n = 4 the pairs are
    // (0,1), (2,3), (0,2), (1,3), (1,2), so the count is 5.
    static constexpr size_t kFullSize = [] {
        size_t count = 0;
        for (size_t p = 1; p < n; p *= 2)
            for (size_t s = p; s >= 1; s /= 2)
                for (size_t j = s % p; j + s < n; j += 2 * s)
                    for (size_t i = 0; i < s && i + j + s < n; ++i)
                        count += (i + j) / (2 * p) == (i + j + s) / (2 * p);
        return count;
    }();
    static constexpr std::array<std::pair<size_t, size_t>, kFullSize> kFull = [] {
        std::array<std::pair<size_t, size_t>, kFullSize> pairs{};
        size_t count = 0;
        for (size_t p = 1; p < n; p *= 2)
            for (size_t s = p; s >= 1; s /= 2)
                for (size_t j = s % p; j + s < n; j += 2 * s)
                    for (size_t i = 0; i < s && i + j + s < n; ++i)
                        if ((i + j) / (2 * p) == (i + j + s) / (2 * p))
                            pairs[count++] = {i + j, i + j + s};
        return pairs;
    }();
    // Walks the network backwards from element k. A comparator that touches a deciding position is
    // needed, and both its inputs then decide as well, since either may carry the value. For n = 4
    // and k = 0, (1,2) and (1,3) fall away, while (0,2), (2,3) and (0,1) stay.
    static constexpr std::array<bool, kFullSize> kNeeded = [] {
        std::array<bool, kFullSize> needed{};
        std::array<bool, n> decides{};
        decides[k] = true;
        for (size_t c = kFullSize; c-- > 0;)
            if (decides[kFull[c].first] || decides[kFull[c].second])
                needed[c] = decides[kFull[c].first] = decides[kFull[c].second] = true;
        return needed;
    }();
    static constexpr size_t kSize = [] {
        size_t count = 0;
        for (const bool b : kNeeded)
            count += b;
        return count;
    }();
    // Keeps the surviving comparators in their original order, on which the network's result
    // depends.
    static constexpr std::array<std::pair<size_t, size_t>, kSize> kPairs = [] {
        std::array<std::pair<size_t, size_t>, kSize> pairs{};
        for (size_t c = 0, count = 0; c < kFullSize; ++c)
            if (kNeeded[c])
                pairs[count++] = kFull[c];
        return pairs;
    }();

    // Leaves the smaller value in a and the larger in b. The minimum goes through a temporary
    // because b still needs the old a.
    template <typename T> static void CompareSwap(T& a, T& b) {
        const T low = std::min(a, b);
        b = std::max(a, b);
        a = low;
    }
    // The comma fold runs the comparators strictly from left to right, with each index pair known
    // at compile time, so there is no loop over a table at run time.
    template <typename T, size_t... c> static void Apply(T* v, std::index_sequence<c...>) {
        (CompareSwap(v[kPairs[c].first], v[kPairs[c].second]), ...);
    }
    // Works in place on n elements. Afterwards only v[k] is sure to be in its sorted position, so
    // callers refill the whole window for each sample.
    template <typename T> static T Select(T* v) {
        Apply(v, std::make_index_sequence<kSize>());
        return v[k];
    }
};

void BM_Median5x5Tool(benchmark::State& state) {
    RunToolAgainstBaseline<CNDILToolCPMorphology>(
        state,
        [](CNDILToolCPMorphology& tool) {
            tool.SetParameters(
                {5, 5, 1, 2, 2, 0, CNDILToolCPMorphology::kBox, CNDILToolCPMorphology::kMedian, 1});
        },
        [](const uint16_t* in, uint16_t* out) {
            constexpr int32_t n = int32_t(kSide);
            std::array<uint16_t, 25> window{};
            for (int32_t y = 0; y < n; ++y)
                for (int32_t x = 0; x < n; ++x) {
                    // Only samples at least 2 away from each edge have all 25 neighbours; index 12
                    // is then the median, with twelve values on either side.
                    if (y >= 2 && y < n - 2 && x >= 2 && x < n - 2) {
                        for (int32_t j = 0; j < 5; ++j)
                            std::memcpy(&window[size_t(j) * 5], in + (y + j - 2) * n + x - 2,
                                        5 * sizeof(uint16_t));
                        out[y * n + x] = SelectionNetwork<25, 12>::Select(window.data());
                        continue;
                    }
                    // The window cut at the border, sorted.
                    std::vector<uint16_t> cut;
                    // At the corner (0,0) the window shrinks to 3 x 3, and element 4 of 9 is
                    // taken. At x = 1, y = 0 it has 12 samples, and element 6, the upper of the
                    // two middle ones, is taken.
                    for (int32_t j = std::max(y - 2, 0); j <= std::min(y + 2, n - 1); ++j)
                        for (int32_t i = std::max(x - 2, 0); i <= std::min(x + 2, n - 1); ++i)
                            cut.push_back(in[j * n + i]);
                    std::sort(cut.begin(), cut.end());
                    out[y * n + x] = cut[cut.size() / 2];
                }
        });
}
BENCHMARK(BM_Median5x5Tool)->ArgName("cores")->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PlainSortingNetworkMedian5x5(benchmark::State& state) {
    RunBaseline(state, [](const uint16_t* in, uint16_t* out) {
        constexpr int32_t n = int32_t(kSide);
        std::array<uint16_t, 25> window{};
        // This timed loop leaves the 2-sample border unwritten, as its result is never compared.
        // It computes 2044 x 2044 medians, less than 0.4 percent fewer than the sample count
        // reported.
        for (int32_t y = 2; y < n - 2; ++y)
            for (int32_t x = 2; x < n - 2; ++x) {
                for (int32_t j = 0; j < 5; ++j)
                    std::memcpy(&window[size_t(j) * 5], in + (y + j - 2) * n + x - 2, 5 * sizeof(uint16_t));
                out[y * n + x] = SelectionNetwork<25, 12>::Select(window.data());
            }
    });
}
BENCHMARK(BM_PlainSortingNetworkMedian5x5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCH_GOAL("BM_Median5x5Tool/cores:1/real_time", "BM_PlainSortingNetworkMedian5x5/real_time", 2.0);
// A factor of 0.2 asks for a fifth of the one-core time, that is, five times faster. The names
// carry "cores:" from ArgName and "real_time" from UseRealTime, and must change with them.
BENCH_GOAL("BM_Median5x5Tool/cores:0/real_time", "BM_Median5x5Tool/cores:1/real_time", 0.2);

// 1 4 6 4 1 sixteenths in 16.16 fixed point, the end samples repeated: rows, then columns a row at a time.
void SeparableBinomial5(const uint16_t* in, uint16_t* out) {
    // The weights add up to 65536, so a flat area keeps its value, and the largest sum, 65535 x
    // 65536, still fits in 32 bits. The shift truncates: 10, 20, 30, 40, 50 give exactly 30, but a
    // lone 1 among zeros gives 0.
    constexpr uint32_t w[5] = {4096, 16384, 24576, 16384, 4096};
    constexpr size_t n = kSide;
    std::vector<uint16_t> padded(n + 4);
    for (size_t y = 0; y < n; ++y) {
        const uint16_t* row = in + y * n;
        // Two repeated samples at each end shift the row by 2, so padded[x + 2] is row[x] and the
        // inner loop needs no edge test.
        padded[0] = padded[1] = row[0];
        std::memcpy(&padded[2], row, n * sizeof(uint16_t));
        padded[n + 2] = padded[n + 3] = row[n - 1];
        for (size_t x = 0; x < n; ++x)
            out[y * n + x] = uint16_t((w[0] * padded[x] + w[1] * padded[x + 1] + w[2] * padded[x + 2] +
                                       w[3] * padded[x + 3] + w[4] * padded[x + 4]) >>
                                      16);
    }
    // The column pass overwrites out while later rows still need the row-filtered values above
    // them, so it reads from a copy.
    std::vector<uint16_t> rows(out, out + kSamples);
    const auto rowAt = [&](size_t y, ptrdiff_t d) {
        // The offset is signed so that it can go below zero before clamping: row 0 with d = -2
        // reads row 0, and row 2047 with d = 2 reads row 2047.
        return rows.data() + size_t(std::clamp<ptrdiff_t>(ptrdiff_t(y) + d, 0, ptrdiff_t(n) - 1)) * n;
    };
    for (size_t y = 0; y < n; ++y) {
        const uint16_t *a = rowAt(y, -2), *b = rowAt(y, -1), *c = rowAt(y, 0), *d = rowAt(y, 1),
                       *e = rowAt(y, 2);
        for (size_t x = 0; x < n; ++x)
            out[y * n + x] =
                uint16_t((w[0] * a[x] + w[1] * b[x] + w[2] * c[x] + w[3] * d[x] + w[4] * e[x]) >> 16);
    }
}

void BM_Binomial5Tool(benchmark::State& state) {
    RunToolAgainstBaseline<CNDILToolCPLinearFiltering>(
        state,
        [](CNDILToolCPLinearFiltering& tool) {
            // The size and the two directions must describe the same filter as SeparableBinomial5,
            // or the exact comparison ends the benchmark with an error.
            tool.SetKernelSize(5);
            tool.SetFilterDOFs({NDKind::X, NDKind::Y});
        },
        SeparableBinomial5);
}
BENCHMARK(BM_Binomial5Tool)->ArgName("cores")->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PlainSeparableBinomial5(benchmark::State& state) {
    RunBaseline(state, SeparableBinomial5);
}
BENCHMARK(BM_PlainSeparableBinomial5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCH_GOAL("BM_Binomial5Tool/cores:1/real_time", "BM_PlainSeparableBinomial5/real_time", 1.5);
BENCH_GOAL("BM_Binomial5Tool/cores:0/real_time", "BM_Binomial5Tool/cores:1/real_time", 0.2);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWith(argc, argv, s_images);
}
