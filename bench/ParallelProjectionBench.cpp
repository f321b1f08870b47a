// The shear-warp projection on the real service: the maximum projection of a 512 x 512 x 128 8-bit
// volume seen at x 30 degrees, y 20 degrees against a plain maximum-along-z loop over the same mapped
// samples (goal: within 3 times), and a 36-frame animation of that view (goal: at most 1.2 times the
// single view's cost per frame; the counter "per_frame" gives it). The tool is made by class name.

#include "bench/BenchGoal.h"
#include "bench/BenchService.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "numerics/imagecore/ProjectionTools.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <stdexcept>
#include <vector>

namespace {

using namespace KetraVessamo;

constexpr uint32_t kSide = 512;
constexpr uint32_t kPlanes = 128;

class Images {
public:
    Images()
        : m_service("parallel_projection_bench"),
          volume(NewStoredImage(
              {{NDKind::X, kSide}, {NDKind::Y, kSide}, {NDKind::Z, kPlanes}, {NDKind::Channel, 1u}}, 1, 8)) {
        FillSamples<BYTE>(*volume, [](ULONG i) { return i * 2654435761u >> 24; });
    }
    ~Images() { volume.release()->Destroy(); }

private:
    BenchService m_service;

public:
    std::unique_ptr<CNDMultiDimImage> volume;
};

Images* s_images = nullptr;

void Project(int32_t frames) {
    const std::unique_ptr<CNDILToolCP> tool = CNDILToolCP::Create(CNDILToolCPParallelProjection::kClassName);
    auto* projection = dynamic_cast<CNDILToolCPParallelProjection*>(tool.get());
    if (!projection)
        throw std::runtime_error("no parallel projection tool");
    CNDILToolCPParallelProjection::SViewSettings view;
    view.xRotation = 30.0;
    view.yRotation = 20.0;
    if (frames > 1) {
        view.animationOn = true;
        view.frameCount = frames;
        view.startAngle = -180.0;
        view.endAngle = 180.0;
    }
    projection->SetProjectionSettings(view);
    CNDImageCollection source;
    source.Add(s_images->volume.get());
    projection->SetSource(&source);
    projection->Run(CNDILToolCP::kTargetCollection);
    projection->TakeTarget();
    source.RemoveAll();
}

void BM_ParallelProjection(benchmark::State& state) {
    const int32_t frames = int32_t(state.range(0));
    for (auto _ : state)
        Project(frames);
    state.counters["per_frame"] = benchmark::Counter(
        double(frames), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParallelProjection)->Arg(1)->Arg(36)->Unit(benchmark::kMillisecond);

void BM_PlainMaximumAlongZ(benchmark::State& state) {
    constexpr size_t kPlane = size_t(kSide) * kSide;
    for (auto _ : state) {
        const VeskHeld<CVeskMemoryAccess> access(s_images->volume->GetDataPointer(VeskFlushNone));
        const auto* samples = reinterpret_cast<const uint8_t*>(access->GetMemoryPtr());
        std::vector<uint8_t> target(kPlane, 0);
        for (size_t z = 0; z < kPlanes; ++z)
            for (size_t i = 0; i < kPlane; ++i)
                target[i] = std::max(target[i], samples[z * kPlane + i]);
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(BM_PlainMaximumAlongZ)->Unit(benchmark::kMillisecond);
BENCH_GOAL("BM_ParallelProjection/1", "BM_PlainMaximumAlongZ", 3.0);
BENCH_GOAL("BM_ParallelProjection/36", "BM_ParallelProjection/1", 36 * 1.2);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWith(argc, argv, s_images);
}
