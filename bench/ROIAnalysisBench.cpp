// The ROI mean of a full-frame rectangle over one 2048 x 2048 plane of 16-bit samples, and the
// colocalisation mask analyser over the same plane, each against a plain loop summing the same mapped
// samples (and, for the analyser, the same mask bytes). Runs against the service program in a private
// folder of its own.

#include "bench/BenchGoal.h"
#include "bench/BenchRegions.h"
#include "bench/BenchService.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "roi/analyses/ColocalisationMasking.h"
#include "roi/analyses/FRETROIAnalyse.h"
#include "store/client/VeskMemoryAccess.h"

#include <benchmark/benchmark.h>

namespace {

using namespace KetraVessamo;

// Side of the square plane in pixels. The plain loops take their bound from it, 2048 * 2048 =
// 4,194,304 samples, so the stack and the mask must keep this size.
constexpr uint32_t kSide = 2048;

// Holds the one image, mask and rectangle that all four benchmarks share, so each analysis and its
// baseline read identical data. m_service is declared first and is therefore constructed before
// the images and destroyed after them.
class Plane {
public:
    Plane()
        : m_service("roi_analysis_bench"), m_image(NewStoredStack(kSide, kSide, 1, 16)),
          m_roi(RectangleContourROI(0, 0, kSide, kSide)) {
        // Fill counts bytes, not samples, and the cast wraps modulo 256: byte 1 is 7, byte 37 is
        // 259 - 256 = 3. On a little-endian machine, sample 0 reads as 7 * 256 = 1792.
        Fill(*m_image, [](ULONG i) { return BYTE(i * 7); });
        m_maskImage = NewMask();
    }
    ~Plane() {
        // release() gives up ownership first, so the unique_ptr does not delete an image that
        // Destroy() has already dealt with. This body runs before any member is destroyed, so
        // m_service still exists here.
        m_maskImage.release()->Destroy();
        m_image.release()->Destroy();
    }

    CNDMultiDimImage& Image() { return *m_image; }
    CNDMultiDimImage& Mask() { return *m_maskImage; }
    CROI& ROI() { return *m_roi; }

private:
    template <typename Value> static void Fill(CNDMultiDimImage& image, Value value) {
        CVeskMemoryAccess* access = image.GetDataPointer(VeskFlushSync);
        for (ULONG i = 0; i < access->GetSize(); ++i)
            access->GetMemoryPtr()[i] = value(i);
        access->Release();
    }
    // One byte per pixel, every third pixel inside.
    std::unique_ptr<CNDMultiDimImage> NewMask() {
        auto mask = std::make_unique<CNDMultiDimImage>();
        mask->SetDescription(*m_image->GetDescription());
        // The sample size is narrowed before CreateData, giving one mask byte per pixel, so that
        // byte i belongs to 16-bit sample i.
        mask->GetDescription()->SetBytesPerSample(1);
        mask->GetDescription()->SetBitsPerSample(8);
        mask->CreateData();
        Fill(*mask, [](ULONG i) { return BYTE(i % 3 == 0); });
        return mask;
    }

    BenchService m_service;
    std::unique_ptr<CNDMultiDimImage> m_image;
    std::unique_ptr<CNDMultiDimImage> m_maskImage;
    std::unique_ptr<CROI> m_roi;
};

// Null until main hands it to RunBenchmarksWith. The benchmarks dereference it unchecked, so it
// must be set before any of them runs.
Plane* s_plane = nullptr;

void BM_CalculateROIMean(benchmark::State& state) {
    for (auto _ : state) {
        double mean = 0;
        if (!CalculateROIMean(&s_plane->Image(), &s_plane->ROI(), mean)) {
            state.SkipWithError("CalculateROIMean failed");
            // SkipWithError does not leave the loop by itself.
            break;
        }
        benchmark::DoNotOptimize(mean);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 2);
}
BENCHMARK(BM_CalculateROIMean)->Unit(benchmark::kMillisecond);

// The same mapping, every sample summed by a bare loop.
void BM_PlainSampleSum(benchmark::State& state) {
    for (auto _ : state) {
        // Getting and releasing the access inside the timed loop counts that cost in the baseline
        // too.
        CVeskMemoryAccess* access = s_plane->Image().GetDataPointer(VeskFlushNone);
        const auto* samples = reinterpret_cast<const uint16_t*>(access->GetMemoryPtr());
        // 64 bits are needed: 4,194,304 samples of up to 65,535 can reach about 2.7e11.
        uint64_t sum = 0;
        for (size_t i = 0; i < size_t(kSide) * kSide; ++i)
            sum += samples[i];
        benchmark::DoNotOptimize(sum);
        access->Release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 2);
}
BENCHMARK(BM_PlainSampleSum)->Unit(benchmark::kMillisecond);

void BM_MaskAnalyser(benchmark::State& state) {
    CNDImageCollection channels;
    channels.Add(&s_plane->Image());
    CCFMaskAnalyserResults results;
    for (auto _ : state) {
        CNDILToolCFMaskAnalyser analyser;
        analyser.channels = &channels;
        analyser.mask = &s_plane->Mask();
        analyser.results = &results;
        analyser.Run();
        benchmark::DoNotOptimize(results.data());
    }
    // Three bytes per pixel: two of sample and one of mask.
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 3);
}
BENCHMARK(BM_MaskAnalyser)->Unit(benchmark::kMillisecond);

// The same mappings, samples summed inside and outside the mask by a bare loop.
void BM_PlainMaskedSum(benchmark::State& state) {
    for (auto _ : state) {
        CVeskMemoryAccess* access = s_plane->Image().GetDataPointer(VeskFlushNone);
        CVeskMemoryAccess* mask = s_plane->Mask().GetDataPointer(VeskFlushNone);
        const auto* samples = reinterpret_cast<const uint16_t*>(access->GetMemoryPtr());
        const BYTE* inside = mask->GetMemoryPtr();
        uint64_t sum = 0, maskedSum = 0, masked = 0;
        for (size_t i = 0; i < size_t(kSide) * kSide; ++i) {
            sum += samples[i];
            // Any nonzero byte counts as inside. The sum outside follows as sum - maskedSum, so
            // the loop needs no second branch.
            if (inside[i]) {
                maskedSum += samples[i];
                ++masked;
            }
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(maskedSum);
        benchmark::DoNotOptimize(masked);
        mask->Release();
        access->Release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 3);
}
BENCHMARK(BM_PlainMaskedSum)->Unit(benchmark::kMillisecond);
// The strings must match the registered function names, so renaming a benchmark means changing
// them here as well.
BENCH_GOAL("BM_CalculateROIMean", "BM_PlainSampleSum", 1.3);
BENCH_GOAL("BM_MaskAnalyser", "BM_PlainMaskedSum", 1.3);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWith(argc, argv, s_plane);
}
