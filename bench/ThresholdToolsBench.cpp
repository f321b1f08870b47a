// The threshold tool and the histogram cache on the real service: three classes over a 2048 x 2048 x 8
// 16-bit stack, and the histograms of two 2048 x 2048 16-bit channels, each against a plain loop doing
// the same work on the same mapped samples (goal: within 1.5 times).

#include "bench/BenchGoal.h"
#include "bench/BenchService.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/processing/ImageHistogramCache.h"
#include "imagetools/processing/NDILToolCPThreshold.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

using namespace KetraVessamo;

// Times a threshold tool and a histogram cache beside hand-written loops, so that each ratio shows
// what the tool adds to the bare work. One Images object owns the service connection, both sample
// images and the threshold ranges, and the cases reach it through s_images. A tool case and its
// plain twin report the same number of items, and the goals near the end pair them by registered
// name. The case for a lookup that finds its entry stands alone, without a goal.
constexpr uint32_t kSide = 2048;
constexpr uint32_t kPlanes = 8;
constexpr size_t kStackSamples = size_t(kSide) * kSide * kPlanes;
constexpr size_t kChannelSamples = size_t(kSide) * kSide;

void Fill(const CNDMultiDimImage& image) {
    VeskHeld<CVeskMemoryAccess> access(image.GetDataPointer(VeskFlushSync));
    auto* samples = reinterpret_cast<uint16_t*>(access->GetMemoryPtr());
    // GetSize counts bytes, hence the halving. Because 37 is odd, any 65536 samples in a row hold
    // each 16-bit value exactly once, so all threshold classes and all histogram bins are used.
    for (size_t i = 0; i < access->GetSize() / 2; ++i)
        samples[i] = uint16_t(i * 37);
}

class Images {
public:
    Images()
        : m_service("threshold_tools_bench"), stack(NewStoredStack(kSide, kSide, kPlanes, 16)),
          channels(NewStoredStack(kSide, kSide, 2, 16, NDKind::Channel)) {
        Fill(*stack);
        Fill(*channels);
        ranges.push_back({});
        // The limits are fractions of full scale: 0.2 * 65535 = 13107, 0.8 * 65535 = 52428, and
        // the threshold 0.5 gives 32767.5. BM_PlainThresholdLoop has the resulting sample values
        // written in, so a change here needs the same change there.
        ranges.back().Set(0, 0.2, 0.8);
        ranges.back().thresholds = {0.5};
    }
    ~Images() {
        // release() takes the pointer out of the unique_ptr first, so that it does not delete the
        // image a second time after Destroy.
        stack.release()->Destroy();
        channels.release()->Destroy();
    }

private:
    // Declared before the images, so it is constructed first and destroyed last: they are created
    // and destroyed while the service object exists.
    BenchService m_service;

public:
    std::unique_ptr<CNDMultiDimImage> stack, channels;
    SThresholdRangeList ranges;
};

// The cases dereference this without a check, so it must be set before the first one runs.
Images* s_images = nullptr;

void BM_ThresholdTool(benchmark::State& state) {
    CNDImageCollection source;
    source.Add(s_images->stack.get());
    for (auto _ : state) {
        // A new tool for each pass, so its construction and destruction are timed too, as the
        // plain loop times its new target.
        CNDILToolCPThreshold tool;
        tool.SetSource(&source);
        tool.SetParameters(&s_images->ranges, false);
        if (!tool.Run()) {
            // SkipWithError only marks the run as failed; the break is what leaves the loop.
            state.SkipWithError("threshold failed");
            break;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kStackSamples));
}
BENCHMARK(BM_ThresholdTool)->Unit(benchmark::kMillisecond);

// The same classes (bounds 13107 and 32768, upper limit 52428) into a new image of the stack's shape.
void BM_PlainThresholdLoop(benchmark::State& state) {
    for (auto _ : state) {
        const auto target = NewStoredStack(kSide, kSide, kPlanes, 16);
        VeskHeld<CVeskMemoryAccess> in(s_images->stack->GetDataPointer(VeskFlushNone));
        VeskHeld<CVeskMemoryAccess> out(target->GetDataPointer(VeskFlushSync));
        const auto* from = reinterpret_cast<const uint16_t*>(in->GetMemoryPtr());
        auto* to = reinterpret_cast<uint16_t*>(out->GetMemoryPtr());
        const uint16_t bounds[] = {13107, 32768};
        const uint16_t levels[] = {0, 21845};
        // The first bound above the sample decides the level: 20000 is not below 13107 but is
        // below 32768, so it becomes 21845. A sample of 60000 passes both bounds and would get
        // 65535, but lies above 52428 and becomes 0.
        for (size_t i = 0; i < kStackSamples; ++i) {
            const uint16_t s = from[i];
            uint16_t level = 65535;
            for (int j = 0; j < 2; ++j)
                if (s < bounds[j]) {
                    level = levels[j];
                    break;
                }
            to[i] = s > 52428 ? 0 : level;
        }
        benchmark::DoNotOptimize(to);
        // Dropped by hand because out would otherwise live to the end of the pass, beyond
        // ReleaseData.
        out.reset();
        target->ReleaseData();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kStackSamples));
}
BENCHMARK(BM_PlainThresholdLoop)->Unit(benchmark::kMillisecond);

// Rejects every entry, so that each lookup counts the channels again.
class CRecount : public CImageHistValidator {
public:
    bool IsKeyValid(const SImageHistKey&) override { return false; }
};

void BM_HistogramCache(benchmark::State& state) {
    CRecount recount;
    for (auto _ : state) {
        CImageHist* entry = GetImageHistograms(&recount, s_images->channels.get());
        if (!entry || entry->GetChannelCount() != 2) {
            state.SkipWithError("no histograms");
            break;
        }
        benchmark::DoNotOptimize(entry);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(2 * kChannelSamples));
}
BENCHMARK(BM_HistogramCache)->Unit(benchmark::kMillisecond);

// A lookup of samples left alone: the entry is found by the samples' stamp, without a pass over them.
void BM_HistogramCacheHit(benchmark::State& state) {
    // An untimed first lookup, so that the timed ones find the entry already made.
    GetImageHistograms(nullptr, s_images->channels.get());
    for (auto _ : state)
        benchmark::DoNotOptimize(GetImageHistograms(nullptr, s_images->channels.get()));
}
BENCHMARK(BM_HistogramCacheHit)->Unit(benchmark::kMicrosecond);

void BM_PlainHistogramLoop(benchmark::State& state) {
    std::vector<uint32_t> bins(2 * 65536);
    for (auto _ : state) {
        std::fill(bins.begin(), bins.end(), 0u);
        VeskHeld<CVeskMemoryAccess> in(s_images->channels->GetDataPointer(VeskFlushNone));
        const auto* samples = reinterpret_cast<const uint16_t*>(in->GetMemoryPtr());
        // The channels lie one after the other, and each has its own 65536 bins: a value of 100 in
        // the second channel raises bins[65636].
        for (size_t c = 0; c < 2; ++c)
            for (size_t i = 0; i < kChannelSamples; ++i)
                ++bins[c * 65536 + samples[c * kChannelSamples + i]];
        benchmark::DoNotOptimize(bins.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(2 * kChannelSamples));
}
BENCHMARK(BM_PlainHistogramLoop)->Unit(benchmark::kMillisecond);
BENCH_GOAL("BM_ThresholdTool", "BM_PlainThresholdLoop", 1.5);
BENCH_GOAL("BM_HistogramCache", "BM_PlainHistogramLoop", 1.5);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWith(argc, argv, s_images);
}
