// The in-place tools and image copies on the real service: the LUT apply tool on a 4096 x 4096 16-bit
// image through 65536 entries and the add-to tool on two 4096 x 4096 8-bit images, each against a plain
// loop over the same mapped samples (goal: within 1.2 times); the lock-step copy of 2048 x 2048 x 16
// 16-bit samples against memcpy of the same mapped bytes (goal: within 1.3 times).

#include "bench/BenchGoal.h"
#include "bench/BenchService.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/processing/NDILToolIPAddTo.h"
#include "imagetools/processing/core/ImageUtilities.h"
#include "imagetools/processing/core/NDILToolIPLUTApply.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <stdexcept>

namespace {

using namespace KetraVessamo;

// Images stores seven images once, and the cases come in pairs that share them: one runs a tool or
// the library copy, the other does the matching work with a bare loop or memcpy over mapped
// memory. The plain cases open and release their accesses inside the timed loop, so they carry
// those costs too. Targets are not reset between iterations or cases, so an add-to case starts
// from whatever sums are already there.
constexpr uint32_t kSide = 4096;
constexpr size_t kSamples = size_t(kSide) * kSide;

// A stored image of that size with samples of that many bytes, every byte set by the function.
template <typename Value>
std::unique_ptr<CNDMultiDimImage> NewImage(uint32_t width, uint32_t height, uint32_t planes, int32_t bytes,
                                           Value value) {
    auto image =
        NewStoredImage({{NDKind::X, width}, {NDKind::Y, height}, {NDKind::Z, planes}}, bytes, 8 * bytes);
    // The function gets byte indexes even for 16-bit images: with i * 7, entry 1 of the table is
    // made of bytes 14 and 21, which is 0x150E = 5390 on a little-endian machine.
    FillSamples<BYTE>(*image, value);
    return image;
}

class Images {
public:
    // The table needs its 65536 entries, one for each 16-bit value, because the plain loop indexes
    // it with raw source samples; a shorter one would be read past its end.
    Images()
        : m_service("image_tools_bench"),
          lutSource(NewImage(kSide, kSide, 1, 2, [](ULONG i) { return i * 13; })),
          lutTarget(NewImage(kSide, kSide, 1, 2, [](ULONG) { return 0; })),
          table(NewImage(65536, 1, 1, 2, [](ULONG i) { return i * 7; })),
          addSource(NewImage(kSide, kSide, 1, 1, [](ULONG i) { return i * 3; })),
          addTarget(NewImage(kSide, kSide, 1, 1, [](ULONG i) { return i; })),
          copySource(NewImage(2048, 2048, 16, 2, [](ULONG i) { return i * 5; })),
          copyTarget(NewImage(2048, 2048, 16, 2, [](ULONG) { return 0; })) {}
    ~Images() {
        // The pointer is given up first, so the image ends through Destroy and the unique_ptr does
        // not delete it as well.
        for (auto* image : {&lutSource, &lutTarget, &table, &addSource, &addTarget, &copySource, &copyTarget})
            image->release()->Destroy();
    }

private:
    // Declared ahead of the images because members are constructed in declaration order and
    // destroyed in reverse: the service must be up before the first image is stored and outlast
    // the last.
    BenchService m_service;

public:
    std::unique_ptr<CNDMultiDimImage> lutSource, lutTarget, table, addSource, addTarget, copySource,
        copyTarget;
};

Images* s_images = nullptr;

void BM_LUTApplyTool(benchmark::State& state) {
    for (auto _ : state) {
        CNDILToolIPLUTApply tool;
        tool.SetSourceImage(s_images->lutSource.get());
        tool.SetTargetImage(s_images->lutTarget.get());
        tool.SetSourceDescription(s_images->lutSource->GetDescription());
        tool.SetTargetDescription(s_images->lutTarget->GetDescription());
        tool.SetLUTImage(s_images->table.get());
        tool.Execute();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kSamples));
}
BENCHMARK(BM_LUTApplyTool)->Unit(benchmark::kMillisecond);

void BM_PlainLUTLoop(benchmark::State& state) {
    for (auto _ : state) {
        VeskHeld<CVeskMemoryAccess> source(s_images->lutSource->GetDataPointer(VeskFlushNone));
        // The holder releases this access at the end of the iteration, so the synchronous flush of
        // the target falls into the measured time.
        VeskHeld<CVeskMemoryAccess> target(s_images->lutTarget->GetDataPointer(VeskFlushSync));
        VeskHeld<CVeskMemoryAccess> table(s_images->table->GetDataPointer(VeskFlushNone));
        const auto* from = reinterpret_cast<const uint16_t*>(source->GetMemoryPtr());
        auto* to = reinterpret_cast<uint16_t*>(target->GetMemoryPtr());
        const auto* entries = reinterpret_cast<const uint16_t*>(table->GetMemoryPtr());
        // Sample 1 is 0x271A = 10010, from bytes 26 and 39; entry 10010 of the table holds bytes
        // 108 and 115, so to[1] becomes 0x736C = 29548.
        for (size_t i = 0; i < kSamples; ++i)
            to[i] = entries[from[i]];
        benchmark::DoNotOptimize(to);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kSamples));
}
BENCHMARK(BM_PlainLUTLoop)->Unit(benchmark::kMillisecond);

void BM_AddToTool(benchmark::State& state) {
    for (auto _ : state) {
        CNDILToolIPAddTo tool;
        tool.SetSourceImage(s_images->addSource.get());
        tool.SetTargetImage(s_images->addTarget.get());
        tool.SetSourceDescription(s_images->addSource->GetDescription());
        tool.SetTargetDescription(s_images->addTarget->GetDescription());
        tool.Execute();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kSamples));
}
BENCHMARK(BM_AddToTool)->Unit(benchmark::kMillisecond);

void BM_PlainAddLoop(benchmark::State& state) {
    for (auto _ : state) {
        VeskHeld<CVeskMemoryAccess> source(s_images->addSource->GetDataPointer(VeskFlushNone));
        VeskHeld<CVeskMemoryAccess> target(s_images->addTarget->GetDataPointer(VeskFlushSync));
        const BYTE* from = source->GetMemoryPtr();
        BYTE* to = target->GetMemoryPtr();
        // The cast keeps the low 8 bits, so sums wrap: at i = 50 a fresh target holds 50 and the
        // source 150, giving 200, and the next pass gives 350 - 256 = 94.
        for (size_t i = 0; i < kSamples; ++i)
            to[i] = BYTE(to[i] + from[i]);
        benchmark::DoNotOptimize(to);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kSamples));
}
BENCHMARK(BM_PlainAddLoop)->Unit(benchmark::kMillisecond);

void BM_CopyImageData(benchmark::State& state) {
    for (auto _ : state)
        if (!ImageUtilities::CopyImageData(*s_images->copySource, *s_images->copyTarget)) {
            state.SkipWithError("CopyImageData failed");
            break;
        }
    // One pass is 134217728 bytes, so 16 passes already exceed a 32-bit int; the leading cast
    // keeps the whole product in 64 bits.
    state.SetBytesProcessed(int64_t(state.iterations()) * 2048 * 2048 * 16 * 2);
}
BENCHMARK(BM_CopyImageData)->Unit(benchmark::kMillisecond);

void BM_PlainMemcpy(benchmark::State& state) {
    for (auto _ : state) {
        VeskHeld<CVeskMemoryAccess> source(s_images->copySource->GetDataPointer(VeskFlushNone));
        VeskHeld<CVeskMemoryAccess> target(s_images->copyTarget->GetDataPointer(VeskFlushSync));
        // The length comes from the source alone, so the target must be at least as large; both
        // are made with the same dimensions and sample size.
        std::memcpy(target->GetMemoryPtr(), source->GetMemoryPtr(), source->GetSize());
        benchmark::DoNotOptimize(target->GetMemoryPtr());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 2048 * 2048 * 16 * 2);
}
BENCHMARK(BM_PlainMemcpy)->Unit(benchmark::kMillisecond);
// Goals refer to their cases by name, so these strings must change with the functions. A factor of
// 1.2 lets the tool take 60 ms where the loop takes 50.
BENCH_GOAL("BM_LUTApplyTool", "BM_PlainLUTLoop", 1.2);
BENCH_GOAL("BM_AddToTool", "BM_PlainAddLoop", 1.2);
BENCH_GOAL("BM_CopyImageData", "BM_PlainMemcpy", 1.3);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWith(argc, argv, s_images);
}
