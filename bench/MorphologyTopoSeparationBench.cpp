// Morphology, topography and separation on the real service, each against a plain loop doing the same
// work on the same mapped samples: a 3 x 3 x 1 erosion of a 1024 x 1024 8-bit plane (goal: within 2
// times), the maximum topography of a 512 x 512 x 64 8-bit stack (1.5 times) and a step-2 separation of
// a 1024 x 1024 x 16 stack (1.5 times).

#include "bench/BenchGoal.h"
#include "bench/BenchService.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/processing/NDILToolCPMorphology.h"
#include "imagetools/processing/NDILToolCPSeparation.h"
#include "imagetools/processing/core/TopographyTools.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <stdexcept>

namespace {

using namespace KetraVessamo;

// Times three image tools against plain loops over the same source images, which Images creates
// and fills once and s_images points to. A tool benchmark sets up a new tool in each iteration and
// passes it to RunTool; a loop benchmark passes a new target and a lambda to RunPlainLoop. Both
// helpers destroy the target before they return, so creating and freeing the result is part of the
// time on both sides. s_images starts as null and has to be set before a benchmark runs.
constexpr uint32_t kPlaneSide = 1024;
constexpr uint32_t kStackSide = 512;
constexpr uint32_t kStackPlanes = 64;
constexpr uint32_t kSeparationPlanes = 16;

void Fill(const CNDMultiDimImage& image) {
    VeskHeld<CVeskMemoryAccess> access(image.GetDataPointer(VeskFlushSync));
    auto* samples = static_cast<uint8_t*>(access->GetMemoryPtr());
    // Works on bytes, so a 16-bit sample is made of two neighbouring pattern bytes. The factor 37
    // is odd, so 256 bytes in a row take different values unless i / 4099 steps among them; that
    // term shifts the pattern by one every 4099 bytes.
    for (size_t i = 0; i < access->GetSize(); ++i)
        samples[i] = uint8_t(i * 37 + i / 4099);
}

// x, y, a channel of one and z, 16-bit samples: the layout the separation keeps the channel of.
std::unique_ptr<CNDMultiDimImage> NewChannelStack(uint32_t side, uint32_t planes) {
    auto image = std::make_unique<CNDMultiDimImage>();
    CNDDimensionSingle dimension;
    // The order fixes the memory layout: x runs fastest and the channel of one adds no stride, so
    // a sample sits at (z * side + y) * side + x, the index the plain separation loop uses.
    for (const auto& [kind, size] :
         {std::pair{NDKind::X, side}, {NDKind::Y, side}, {NDKind::Channel, 1u}, {NDKind::Z, planes}}) {
        dimension.GetDegreeOfFreedom().SetKind(kind);
        dimension.SetSize(size);
        image->AddDimension(dimension, 0);
    }
    image->GetDescription()->SetBytesPerSample(2);
    image->GetDescription()->SetBitsPerSample(16);
    if (!image->CreateData())
        throw std::runtime_error("no image");
    return image;
}

// Members are built in the order of their declaration, not of the initialiser list. m_service
// therefore stands in a private section above the images, so that it exists before they are
// created and outlives them.
class Images {
public:
    Images()
        : m_service("morphology_topo_separation_bench"),
          plane(NewStoredStack(kPlaneSide, kPlaneSide, 1, 8, 0, 1)),
          stack(NewStoredStack(kStackSide, kStackSide, kStackPlanes, 8, 0, 1)),
          separation(NewChannelStack(kPlaneSide, kSeparationPlanes)) {
        Fill(*plane);
        Fill(*stack);
        Fill(*separation);
        // Steps from 1 to 1024 by 2 give 1, 3 ... 1023, which is 512 positions per axis, the same
        // count as half in the plain loop.
        selection.Add(Select(L"x", 1, kPlaneSide, 2));
        selection.Add(Select(L"y", 1, kPlaneSide, 2));
    }
    ~Images() {
        // release() empties the unique_ptr first, so the image is ended once, by Destroy, while
        // m_service still exists.
        plane.release()->Destroy();
        stack.release()->Destroy();
        separation.release()->Destroy();
    }

private:
    static CImageToolDimensionSelection Select(const wchar_t* code, int32_t first, int32_t last,
                                               int32_t step) {
        CImageToolDimensionSelection dimension;
        dimension.SetSelection(code, first, last, step);
        return dimension;
    }
    BenchService m_service;

public:
    std::unique_ptr<CNDMultiDimImage> plane, stack, separation;
    CITDimensionList selection;
};

Images* s_images = nullptr;

// Runs the tool over the image and destroys its target.
void RunTool(benchmark::State& state, CNDILToolCP& tool, CNDMultiDimImage& image) {
    CNDImageCollection source;
    source.Add(&image);
    tool.SetSource(&source);
    if (!tool.Run(CNDILToolCP::kTargetCollection)) {
        state.SkipWithError("the tool failed");
        return;
    }
    OwnedImage target = tool.TakeTarget();
    CNDImageCollection* targets = target->AsImageCollection();
    for (int32_t i = 0; i < targets->GetCount(); ++i)
        targets->GetAt(i)->Destroy();
    // The pointers in the collection now refer to destroyed images, so they are dropped before
    // target goes out of scope.
    targets->RemoveAll();
}

// Runs the loop over the source's samples into a new image of the target's shape.
template <typename Loop>
void RunPlainLoop(const CNDMultiDimImage& source, std::unique_ptr<CNDMultiDimImage> target, Loop loop) {
    {
        // The inner block ends both accesses before the target they point into is destroyed.
        VeskHeld<CVeskMemoryAccess> in(source.GetDataPointer(VeskFlushNone));
        VeskHeld<CVeskMemoryAccess> out(target->GetDataPointer(VeskFlushSync));
        loop(in->GetMemoryPtr(), out->GetMemoryPtr());
        benchmark::DoNotOptimize(out->GetMemoryPtr());
    }
    target.release()->Destroy();
}

void BM_ErosionTool(benchmark::State& state) {
    for (auto _ : state) {
        CNDILToolCPMorphology tool;
        tool.SetParameters(
            {3, 3, 1, 1, 1, 0, CNDILToolCPMorphology::kBox, CNDILToolCPMorphology::kErosion, 1});
        RunTool(state, tool, *s_images->plane);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPlaneSide * kPlaneSide);
}
BENCHMARK(BM_ErosionTool)->Unit(benchmark::kMillisecond);

void BM_PlainErosionLoop(benchmark::State& state) {
    // Signed on purpose of the border arithmetic: y - 1 is -1 in the first row and is clamped to
    // 0, where an unsigned value would wrap to a huge one.
    constexpr int32_t n = int32_t(kPlaneSide);
    for (auto _ : state)
        RunPlainLoop(*s_images->plane, NewStoredStack(kPlaneSide, kPlaneSide, 1, 8, 0, 1),
                     [](const void* in, void* out) {
                         const auto* from = static_cast<const uint8_t*>(in);
                         auto* to = static_cast<uint8_t*>(out);
                         for (int32_t y = 0; y < n; ++y)
                             for (int32_t x = 0; x < n; ++x) {
                                 uint8_t low = 255;
                                 // The window is cut at the borders instead of padded: a corner
                                 // sample takes the minimum of 4 samples, an edge sample of 6 and
                                 // an inner one of 9.
                                 for (int32_t j = std::max(y - 1, 0); j <= std::min(y + 1, n - 1); ++j)
                                     for (int32_t i = std::max(x - 1, 0); i <= std::min(x + 1, n - 1); ++i)
                                         low = std::min(low, from[j * n + i]);
                                 to[y * n + x] = low;
                             }
                     });
    state.SetItemsProcessed(int64_t(state.iterations()) * kPlaneSide * kPlaneSide);
}
BENCHMARK(BM_PlainErosionLoop)->Unit(benchmark::kMillisecond);

void BM_MaximumTopographyTool(benchmark::State& state) {
    for (auto _ : state) {
        CNDILToolCPTopo tool;
        RunTool(state, tool, *s_images->stack);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kStackSide * kStackSide * kStackPlanes);
}
BENCHMARK(BM_MaximumTopographyTool)->Unit(benchmark::kMillisecond);

// The plane of the maximum above the working threshold 7, scaled as the tool scales it.
void BM_PlainTopographyLoop(benchmark::State& state) {
    constexpr size_t plane = size_t(kStackSide) * kStackSide;
    std::vector<uint8_t> maximum(plane);
    for (auto _ : state)
        RunPlainLoop(*s_images->stack, NewStoredStack(kStackSide, kStackSide, 1, 8, 0, 1),
                     [&](const void* in, void* out) {
                         const auto* from = static_cast<const uint8_t*>(in);
                         auto* to = static_cast<uint8_t*>(out);
                         // Fixed-point factor with 12 fraction bits that spreads planes 0 to 63
                         // over 0 to 255: 4096 * 255 / 63 is cut to 16579. Adding 2048, one half,
                         // before the shift rounds to nearest, so z = 1 gives 18627 >> 12 = 4 and
                         // z = 63 gives 255.
                         const uint64_t scale = uint64_t(4096.0 * 255 / (kStackPlanes - 1));
                         // The buffer is shared by all iterations. Without the reset the second
                         // iteration would find no sample above the old maxima and write no level.
                         std::fill(maximum.begin(), maximum.end(), 0);
                         for (uint32_t z = 0; z < kStackPlanes; ++z) {
                             const uint8_t level = uint8_t(std::min<uint64_t>((z * scale + 2048) >> 12, 255));
                             for (size_t i = 0; i < plane; ++i) {
                                 // A sample of 7 or less counts as 0 and cannot exceed a maximum
                                 // that starts at 0, so it never sets a level.
                                 const uint8_t v = from[z * plane + i] > 7 ? from[z * plane + i] : 0;
                                 // The strict comparison keeps the first plane on a tie: with 9 as
                                 // the largest value in planes 2 and 5, the result is the level of
                                 // plane 2, which is 8.
                                 if (v > maximum[i]) {
                                     maximum[i] = v;
                                     to[i] = level;
                                 }
                             }
                         }
                     });
    state.SetItemsProcessed(int64_t(state.iterations()) * kStackSide * kStackSide * kStackPlanes);
}
BENCHMARK(BM_PlainTopographyLoop)->Unit(benchmark::kMillisecond);

void BM_SeparationTool(benchmark::State& state) {
    for (auto _ : state) {
        CNDILToolCPSeparation tool;
        tool.SetSelection(&s_images->selection);
        RunTool(state, tool, *s_images->separation);
    }
    // Counts the samples kept, not those read: one in four, 512 * 512 * 16 per iteration.
    state.SetItemsProcessed(int64_t(state.iterations()) * kPlaneSide * kPlaneSide * kSeparationPlanes / 4);
}
BENCHMARK(BM_SeparationTool)->Unit(benchmark::kMillisecond);

void BM_PlainSeparationLoop(benchmark::State& state) {
    constexpr uint32_t half = kPlaneSide / 2;
    for (auto _ : state)
        RunPlainLoop(*s_images->separation, NewChannelStack(half, kSeparationPlanes),
                     [](const void* in, void* out) {
                         const auto* from = static_cast<const uint16_t*>(in);
                         auto* to = static_cast<uint16_t*>(out);
                         for (uint32_t z = 0; z < kSeparationPlanes; ++z)
                             for (uint32_t y = 0; y < half; ++y)
                                 for (uint32_t x = 0; x < half; ++x)
                                     to[(size_t(z) * half + y) * half + x] =
                                         from[(size_t(z) * kPlaneSide + 2 * y) * kPlaneSide + 2 * x];
                     });
    state.SetItemsProcessed(int64_t(state.iterations()) * kPlaneSide * kPlaneSide * kSeparationPlanes / 4);
}
BENCHMARK(BM_PlainSeparationLoop)->Unit(benchmark::kMillisecond);
BENCH_GOAL("BM_ErosionTool", "BM_PlainErosionLoop", 2.0);
BENCH_GOAL("BM_MaximumTopographyTool", "BM_PlainTopographyLoop", 1.5);
BENCH_GOAL("BM_SeparationTool", "BM_PlainSeparationLoop", 1.5);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWith(argc, argv, s_images);
}
