// Stepping the three step-info lists of a merge over the 2048 x 2048 x 4 positions of its result against
// a nested loop computing the same offsets from strides (goal: within 2 times), and the multi-image merge
// of two overlapping 2048 x 2048 16-bit images against a plain maximum loop over the same samples
// (goal: within 1.5 times), on the real service.

#include "bench/BenchService.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/processing/MergingDimSteps.h"
#include "imagetools/processing/core/MergingTools.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

using namespace KetraVessamo;

constexpr uint32_t kSide = 2048;
constexpr uint32_t kChannels = 4;
constexpr uint32_t kOverlapShift = kSide / 2;

void Fill(const CNDMultiDimImage& image, uint32_t factor) {
    VeskHeld<CVeskMemoryAccess> access(image.GetDataPointer(VeskFlushSync));
    auto* samples = reinterpret_cast<uint16_t*>(access->GetMemoryPtr());
    for (size_t i = 0; i < access->GetSize() / 2; ++i)
        samples[i] = uint16_t(i * factor);
}

class Images {
public:
    Images()
        : m_service("merging_bench"), first(NewStoredStack(kSide, kSide, 1, 16)),
          second(NewStoredStack(kSide, kSide, 1, 16)) {
        Fill(*first, 37);
        Fill(*second, 91);
    }
    ~Images() {
        first.release()->Destroy();
        second.release()->Destroy();
    }

private:
    BenchService m_service;

public:
    std::unique_ptr<CNDMultiDimImage> first, second;
};

Images* s_images = nullptr;

// Image 1 and image 2 of one geometry, 16-bit samples, the result's channels twice image 1's.
CMergingDimStepInfoList StepList(const std::vector<uint32_t>& strides) {
    const uint32_t counts[] = {kSide, kSide, kChannels};
    CMergingDimStepInfoList list;
    for (size_t d = 0; d < 3; ++d) {
        CMergingDimStepInfo info;
        info.Init(SMergeDimStep{strides[d], counts[d], 0, double(counts[d])},
                  SMergeDimStep{0, counts[d], 0, double(counts[d])}, 2);
        list.push_back(info);
    }
    return list;
}

void BM_MergingStepLists(benchmark::State& state) {
    const std::vector<uint32_t> strides{1, kSide, kSide * kSide};
    std::vector<CMergingDimStepInfoList> lists{StepList(strides), StepList(strides), StepList(strides)};
    for (auto _ : state) {
        uint64_t sum = 0;
        for (CMergingDimStepInfoList& list : lists)
            list.Reset();
        do {
            for (const CMergingDimStepInfoList& list : lists) {
                uint32_t offset = 0;
                if (list.GetCurrentOffset(offset))
                    sum += offset;
            }
            lists[1].Next();
            lists[2].Next();
        } while (lists[0].Next());
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide * kChannels);
}
BENCHMARK(BM_MergingStepLists)->Unit(benchmark::kMillisecond);

void BM_PlainStrideLoop(benchmark::State& state) {
    const uint32_t strides[] = {1, kSide, kSide * kSide};
    for (auto _ : state) {
        uint64_t sum = 0;
        for (uint32_t c = 0; c < kChannels; ++c)
            for (uint32_t y = 0; y < kSide; ++y)
                for (uint32_t x = 0; x < kSide; ++x) {
                    const uint32_t offset = (x * strides[0] + y * strides[1] + c * strides[2]) * 2;
                    sum += 3ull * offset;
                }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide * kChannels);
}
BENCHMARK(BM_PlainStrideLoop)->Unit(benchmark::kMillisecond);

void BM_MultiMerge(benchmark::State& state) {
    CNDImageCollection source;
    source.Add(s_images->first.get());
    source.Add(s_images->second.get());
    SMultiMergingParameters parameters;
    parameters.shiftMaps = {{}, {{NDKind::X, int32_t(kOverlapShift)}}};
    for (auto _ : state) {
        CNDILToolCPMultiMerging tool;
        tool.SetSource(&source);
        tool.SetParameters(parameters);
        if (!tool.Run(CNDILToolCP::kTargetCollection)) {
            state.SkipWithError("merge failed");
            break;
        }
        const OwnedImage merged = tool.TakeTarget();
        if (auto* image = dynamic_cast<CNDMultiDimImage*>(merged->AsImageCollection()->GetAt(0)))
            image->ReleaseData();
    }
    source.RemoveAll();
    state.SetItemsProcessed(int64_t(state.iterations()) * 2 * kSide * kSide);
}
BENCHMARK(BM_MultiMerge)->Unit(benchmark::kMillisecond);

// The same result: a cleared image of both widths, each source's rows kept where they are larger.
void BM_PlainMaximumLoop(benchmark::State& state) {
    const uint32_t width = kSide + kOverlapShift;
    for (auto _ : state) {
        const auto target = NewStoredStack(width, kSide, 1, 16);
        VeskHeld<CVeskMemoryAccess> out(target->GetDataPointer(VeskFlushSync));
        auto* to = reinterpret_cast<uint16_t*>(out->GetMemoryPtr());
        std::fill(to, to + size_t(width) * kSide, uint16_t(0));
        const std::pair<const CNDMultiDimImage*, uint32_t> sources[] = {
            {s_images->first.get(), 0}, {s_images->second.get(), kOverlapShift}};
        for (const auto& [image, shift] : sources) {
            VeskHeld<CVeskMemoryAccess> in(image->GetDataPointer(VeskFlushNone));
            const auto* from = reinterpret_cast<const uint16_t*>(in->GetMemoryPtr());
            for (size_t y = 0; y < kSide; ++y)
                for (size_t x = 0; x < kSide; ++x) {
                    uint16_t& sample = to[y * width + shift + x];
                    sample = std::max(sample, from[y * kSide + x]);
                }
        }
        benchmark::DoNotOptimize(to);
        out.reset();
        target->ReleaseData();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 2 * kSide * kSide);
}
BENCHMARK(BM_PlainMaximumLoop)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWith(argc, argv, s_images);
}
