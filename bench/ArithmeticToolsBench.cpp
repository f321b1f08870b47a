// The calculation tools on the real service, each against a plain loop computing the same results over
// the same mapped samples: A - B of two 4096 x 4096 16-bit images clipped into 16 bits, A x B into 32 bits
// (B held in 32-bit samples, as a 32-bit target needs a 32-bit source), and the scaled mode's two passes
// (goal: within 1.5 times); the constant tool's addition (goal: within 1.3 times). The tools' times
// include making their target images, and so do the loops' times; destruction is not timed.

#include "bench/BenchGoal.h"
#include "bench/BenchService.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/arithmetic/core/NDILToolCPCalculation.h"
#include "imagetools/arithmetic/core/NDILToolCPConstCalculation.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <stdexcept>

namespace {

using namespace KetraVessamo;

constexpr uint32_t kSide = 4096;
constexpr size_t kSamples = size_t(kSide) * kSide;

// A stored x-y-ch image of one channel with samples of that many bytes.
template <typename Sample> std::unique_ptr<CNDMultiDimImage> NewEmptyImage() {
    return NewStoredImage({{NDKind::X, kSide}, {NDKind::Y, kSide}, {NDKind::Channel, 1u}},
                          int32_t(sizeof(Sample)), int32_t(8 * sizeof(Sample)));
}

// The same with every sample set by the function.
template <typename Sample, typename Value> std::unique_ptr<CNDMultiDimImage> NewImage(Value value) {
    auto image = NewEmptyImage<Sample>();
    image->GetDescription()->GetSampleDescription().SetMinimumValue(0.0, L"");
    image->GetDescription()->GetSampleDescription().SetMaximumValue(100.0, L"");
    FillSamples<Sample>(*image, value);
    return image;
}

class Images {
public:
    Images()
        : m_service("arithmetic_tools_bench"), a(NewImage<uint16_t>([](size_t i) { return i * 13; })),
          b(NewImage<uint16_t>([](size_t i) { return i * 7 + 5; })),
          b32(NewImage<uint32_t>([](size_t i) { return uint16_t(i * 7 + 5); })) {
        pair.Add(a.get());
        pair.Add(b.get());
        widePair.Add(a.get());
        widePair.Add(b32.get());
        single.Add(a.get());
    }
    ~Images() {
        for (auto* image : {&a, &b, &b32})
            image->release()->Destroy();
    }

private:
    BenchService m_service;

public:
    std::unique_ptr<CNDMultiDimImage> a, b, b32;
    CNDImageCollection pair, widePair, single;
};

Images* s_images = nullptr;

// Runs the tool once per iteration; its targets are destroyed outside the timing.
void RunTool(benchmark::State& state, CNDILToolCP& tool) {
    if (!tool.Run(CNDILToolCP::kTargetCollection))
        state.SkipWithError("the tool failed");
    state.PauseTiming();
    tool.TakeTarget().reset();
    state.ResumeTiming();
}

void Calculation(benchmark::State& state, CNDImageCollection& sources, int32_t operation, int32_t type,
                 bool clip) {
    for (auto _ : state) {
        CNDILToolCPCalculation tool;
        tool.SetSource(&sources);
        tool.SetParameters(operation, type, {clip, false, false, false});
        RunTool(state, tool);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kSamples));
}

// The plain loop over the mapped samples of the two sources and of a new target, made as the tool makes
// its own.
template <typename In2, typename Out, typename Loop>
void PlainLoop(benchmark::State& state, const CNDMultiDimImage& second, Loop loop) {
    for (auto _ : state) {
        std::unique_ptr<CNDMultiDimImage> target = NewEmptyImage<Out>();
        {
            VeskHeld<CVeskMemoryAccess> first(s_images->a->GetDataPointer(VeskFlushNone));
            VeskHeld<CVeskMemoryAccess> other(second.GetDataPointer(VeskFlushNone));
            VeskHeld<CVeskMemoryAccess> written(target->GetDataPointer(VeskFlushSync));
            loop(reinterpret_cast<const uint16_t*>(first->GetMemoryPtr()),
                 reinterpret_cast<const In2*>(other->GetMemoryPtr()),
                 reinterpret_cast<Out*>(written->GetMemoryPtr()));
            benchmark::DoNotOptimize(written->GetMemoryPtr());
        }
        state.PauseTiming();
        target.release()->Destroy();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kSamples));
}

void BM_CalculationSubtractClipped16(benchmark::State& state) {
    Calculation(state, s_images->pair, kArithmeticSubtraction, 0, true);
}
BENCHMARK(BM_CalculationSubtractClipped16)->Unit(benchmark::kMillisecond);

void BM_PlainSubtractClipped16(benchmark::State& state) {
    PlainLoop<uint16_t, uint16_t>(state, *s_images->b,
                                  [](const uint16_t* a, const uint16_t* b, uint16_t* out) {
                                      for (size_t i = 0; i < kSamples; ++i)
                                          out[i] = uint16_t(std::max(int32_t(a[i]) - int32_t(b[i]), 0));
                                  });
}
BENCHMARK(BM_PlainSubtractClipped16)->Unit(benchmark::kMillisecond);

void BM_CalculationMultiply32(benchmark::State& state) {
    Calculation(state, s_images->widePair, kArithmeticMultiplication, 0, true);
}
BENCHMARK(BM_CalculationMultiply32)->Unit(benchmark::kMillisecond);

void BM_PlainMultiply32(benchmark::State& state) {
    PlainLoop<uint32_t, uint32_t>(state, *s_images->b32,
                                  [](const uint16_t* a, const uint32_t* b, uint32_t* out) {
                                      for (size_t i = 0; i < kSamples; ++i)
                                          out[i] = uint32_t(a[i]) * b[i];
                                  });
}
BENCHMARK(BM_PlainMultiply32)->Unit(benchmark::kMillisecond);

void BM_CalculationScaledSubtract(benchmark::State& state) {
    Calculation(state, s_images->pair, kArithmeticSubtraction, 1, false);
}
BENCHMARK(BM_CalculationScaledSubtract)->Unit(benchmark::kMillisecond);

// Both images stand for 0 to 100 over their 16 bits: a range pass, then the results scaled onto it.
void BM_PlainScaledSubtract(benchmark::State& state) {
    PlainLoop<uint16_t, uint16_t>(
        state, *s_images->b, [](const uint16_t* a, const uint16_t* b, uint16_t* out) {
            const double scale = 100.0 / 65535.0;
            double min = 0, max = 0;
            for (size_t i = 0; i < kSamples; ++i) {
                const double r = a[i] * scale - b[i] * scale;
                min = i == 0 ? r : std::min(min, r);
                max = i == 0 ? r : std::max(max, r);
            }
            const double factor = max == min ? 0 : 65535.0 / (max - min);
            for (size_t i = 0; i < kSamples; ++i)
                out[i] = uint16_t(int64_t((a[i] * scale - b[i] * scale - min) * factor));
        });
}
BENCHMARK(BM_PlainScaledSubtract)->Unit(benchmark::kMillisecond);

void BM_ConstCalculationAdd(benchmark::State& state) {
    SConstCalculationParameters parameters;
    parameters.constants = {100};
    for (auto _ : state) {
        CNDILToolCPConstCalculation tool;
        tool.SetSource(&s_images->single);
        tool.SetParameters(parameters);
        RunTool(state, tool);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kSamples));
}
BENCHMARK(BM_ConstCalculationAdd)->Unit(benchmark::kMillisecond);

void BM_PlainConstantAdd(benchmark::State& state) {
    PlainLoop<uint16_t, uint16_t>(state, *s_images->b, [](const uint16_t* a, const uint16_t*, uint16_t* out) {
        for (size_t i = 0; i < kSamples; ++i)
            out[i] = uint16_t(std::min(int32_t(a[i]) + 100, 65535));
    });
}
BENCHMARK(BM_PlainConstantAdd)->Unit(benchmark::kMillisecond);
BENCH_GOAL("BM_CalculationSubtractClipped16", "BM_PlainSubtractClipped16", 1.5);
BENCH_GOAL("BM_CalculationMultiply32", "BM_PlainMultiply32", 1.5);
BENCH_GOAL("BM_CalculationScaledSubtract", "BM_PlainScaledSubtract", 1.5);
BENCH_GOAL("BM_ConstCalculationAdd", "BM_PlainConstantAdd", 1.3);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWith(argc, argv, s_images);
}
