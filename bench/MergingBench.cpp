// Stepping the three step-info lists of a merge over the 2048 x 2048 x 4 positions of its result, line
// by line, against a nested loop computing the same offsets from strides (goal: within 2 times), the
// same walk position by position for comparison, and the multi-image merge of two overlapping 2048 x
// 2048 16-bit images against a plain maximum loop over the same samples (goal: within 1.5 times); the
// two-image merge of two 2048 x 2048 8-bit images of one layout by maximum and the calculation tool's
// addition of two 2048 x 2048 16-bit images, each against a plain loop that makes its target as the tool
// does (goal: within 1.5 times), on the real service.

#include "bench/BenchGoal.h"
#include "bench/BenchService.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/arithmetic/core/NDILToolCPCalculation.h"
#include "imagetools/processing/MergingDimSteps.h"
#include "imagetools/processing/NDILToolCPMerging.h"
#include "imagetools/processing/core/MergingTools.h"

#include <algorithm>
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
          second(NewStoredStack(kSide, kSide, 1, 16)), first8(NewPlane(1)), second8(NewPlane(1)),
          first16(NewPlane(2)), second16(NewPlane(2)) {
        Fill(*first, 37);
        Fill(*second, 91);
        FillSamples<uint8_t>(*first8, [](size_t i) { return i * 37; });
        FillSamples<uint8_t>(*second8, [](size_t i) { return i * 91 + 5; });
        FillSamples<uint16_t>(*first16, [](size_t i) { return (i * 13) & 0x7FFF; });
        FillSamples<uint16_t>(*second16, [](size_t i) { return (i * 7 + 5) & 0x7FFF; });
    }
    ~Images() {
        for (auto* image : {&first, &second, &first8, &second8, &first16, &second16})
            image->release()->Destroy();
    }
    // x, y and one channel of 8 or 16 bits.
    static std::unique_ptr<CNDMultiDimImage> NewPlane(int32_t bytes) {
        return NewStoredImage({{NDKind::X, kSide}, {NDKind::Y, kSide}, {NDKind::Channel, 1u}}, bytes,
                              8 * bytes);
    }

private:
    BenchService m_service;

public:
    std::unique_ptr<CNDMultiDimImage> first, second, first8, second8, first16, second16;
};

Images* s_images = nullptr;

// A merge of two 2048 x 2048 images of two 16-bit channels into the four channels of the result, image 1
// at result channels 1 and 2, image 2 at 3 and 4: the list of an image of channels from the first maps
// the result's positions into it, byte offsets from its strides.
constexpr uint32_t kSourceChannels = kChannels / 2;
constexpr uint32_t kPlane = kSide * kSide;

CMergingDimStepInfoList StepList(uint32_t channels, double firstChannel) {
    const SMergeDimStep image[] = {{1, kSide, 0, double(kSide)},
                                   {kSide, kSide, 0, double(kSide)},
                                   {kPlane, channels, firstChannel, double(channels)}};
    const SMergeDimStep result[] = {{1, kSide, 0, double(kSide)},
                                    {kSide, kSide, 0, double(kSide)},
                                    {kPlane, kChannels, 1, double(kChannels)}};
    CMergingDimStepInfoList list;
    for (size_t d = 0; d < 3; ++d) {
        CMergingDimStepInfo info;
        info.Init(image[d], result[d], 2);
        list.push_back(info);
    }
    return list;
}

std::vector<CMergingDimStepInfoList> MergeLists() {
    std::vector<CMergingDimStepInfoList> lists;
    lists.push_back(StepList(kSourceChannels, 1));
    lists.push_back(StepList(kSourceChannels, 1 + kSourceChannels));
    lists.push_back(StepList(kChannels, 1));
    for (CMergingDimStepInfoList& list : lists)
        list.Reset();
    return lists;
}

// Every position's offsets in image 1, image 2 and the result, line by line as a merge copies them:
// the sum of the offsets of the positions inside each image.
void BM_MergingStepLists(benchmark::State& state) {
    std::vector<CMergingDimStepInfoList> lists = MergeLists();
    for (auto _ : state) {
        uint64_t sum = 0;
        for (CMergingDimStepInfoList& list : lists)
            list.Reset();
        do {
            for (const CMergingDimStepInfoList& list : lists) {
                SMergeStepLine line;
                if (!list.GetCurrentLine(line) || !line.baseValid)
                    continue;
                for (int32_t i = line.validBegin; i < line.validEnd; ++i)
                    sum += uint32_t(line.entries[i].offset) + line.baseOffset;
            }
            lists[1].NextLine();
            lists[2].NextLine();
        } while (lists[0].NextLine());
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide * kChannels);
}
BENCHMARK(BM_MergingStepLists)->Unit(benchmark::kMillisecond);

// The same sum position by position through the lists' odometer.
void BM_MergingStepListsByPosition(benchmark::State& state) {
    std::vector<CMergingDimStepInfoList> lists = MergeLists();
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
BENCHMARK(BM_MergingStepListsByPosition)->Unit(benchmark::kMillisecond);

// The same sum from the strides: image 1 holds result channels 0 and 1, image 2 channels 2 and 3.
void BM_PlainStrideLoop(benchmark::State& state) {
    const uint32_t strides[] = {1, kSide, kPlane};
    for (auto _ : state) {
        uint64_t sum = 0;
        for (uint32_t c = 0; c < kChannels; ++c) {
            const uint32_t source = c < kSourceChannels ? c : c - kSourceChannels;
            for (uint32_t y = 0; y < kSide; ++y)
                for (uint32_t x = 0; x < kSide; ++x) {
                    const uint32_t position = x * strides[0] + y * strides[1];
                    sum += (position + source * strides[2]) * 2 + (position + c * strides[2]) * 2;
                }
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

// Runs the tool once per iteration on the pair; its target is destroyed outside the timing.
template <typename Configure>
void RunPairTool(benchmark::State& state, CNDImageCollection& pair, Configure configure) {
    for (auto _ : state) {
        auto tool = configure();
        tool->SetSource(&pair);
        if (!tool->Run(CNDILToolCP::kTargetCollection)) {
            state.SkipWithError("the tool failed");
            break;
        }
        state.PauseTiming();
        tool->TakeTarget().reset();
        state.ResumeTiming();
    }
    pair.RemoveAll();
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}

// The plain loop over the two sources' samples into a target it makes, of the sources' layout.
template <typename Sample, typename Combine>
void PlainPairLoop(benchmark::State& state, const CNDMultiDimImage& a, const CNDMultiDimImage& b,
                   Combine combine) {
    for (auto _ : state) {
        const auto target = Images::NewPlane(int32_t(sizeof(Sample)));
        {
            VeskHeld<CVeskMemoryAccess> in1(a.GetDataPointer(VeskFlushNone));
            VeskHeld<CVeskMemoryAccess> in2(b.GetDataPointer(VeskFlushNone));
            VeskHeld<CVeskMemoryAccess> out(target->GetDataPointer(VeskFlushSync));
            const auto* x = reinterpret_cast<const Sample*>(in1->GetMemoryPtr());
            const auto* y = reinterpret_cast<const Sample*>(in2->GetMemoryPtr());
            auto* to = reinterpret_cast<Sample*>(out->GetMemoryPtr());
            for (size_t i = 0; i < size_t(kSide) * kSide; ++i)
                to[i] = combine(x[i], y[i]);
            benchmark::DoNotOptimize(to);
        }
        state.PauseTiming();
        target->ReleaseData();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}

void BM_TwoImageMergeMaximum8(benchmark::State& state) {
    CNDImageCollection pair;
    pair.Add(s_images->first8.get());
    pair.Add(s_images->second8.get());
    CITMergeDimList list;
    RunPairTool(state, pair, [&] {
        auto tool = std::make_unique<CNDILToolCPMerging>();
        CNDILToolCPMerging::SParameters parameters;
        parameters.dimensions = &list;
        parameters.amplitudeMax1 = parameters.amplitudeMax2 = 255.0;
        tool->SetParameters(parameters);
        return tool;
    });
}
BENCHMARK(BM_TwoImageMergeMaximum8)->Unit(benchmark::kMillisecond);

void BM_PlainMaximum8(benchmark::State& state) {
    PlainPairLoop<uint8_t>(state, *s_images->first8, *s_images->second8,
                           [](uint8_t a, uint8_t b) { return std::max(a, b); });
}
BENCHMARK(BM_PlainMaximum8)->Unit(benchmark::kMillisecond);

void BM_CalculationAdd16(benchmark::State& state) {
    CNDImageCollection pair;
    pair.Add(s_images->first16.get());
    pair.Add(s_images->second16.get());
    RunPairTool(state, pair, [] {
        auto tool = std::make_unique<CNDILToolCPCalculation>();
        tool->SetParameters(kArithmeticAddition, 0, {true, false, false, false});
        return tool;
    });
}
BENCHMARK(BM_CalculationAdd16)->Unit(benchmark::kMillisecond);

// Raw addition cut at the maximum, as the tool's.
void BM_PlainAdd16(benchmark::State& state) {
    PlainPairLoop<uint16_t>(state, *s_images->first16, *s_images->second16, [](uint16_t a, uint16_t b) {
        return uint16_t(std::min<uint32_t>(uint32_t(a) + b, 0xFFFF));
    });
}
BENCHMARK(BM_PlainAdd16)->Unit(benchmark::kMillisecond);
BENCH_GOAL("BM_MergingStepLists", "BM_PlainStrideLoop", 2.0);
BENCH_GOAL("BM_MultiMerge", "BM_PlainMaximumLoop", 1.5);
BENCH_GOAL("BM_TwoImageMergeMaximum8", "BM_PlainMaximum8", 1.5);
BENCH_GOAL("BM_CalculationAdd16", "BM_PlainAdd16", 1.5);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWith(argc, argv, s_images);
}
