// One 2048 x 2048 plane of 16-bit samples handed to an automation client as bytes (the image model's
// GetImageData), against a plain loop copying the low byte of each of the same mapped samples. Runs
// against the service program in a private folder of its own.

#include "automation/documents/ModelImage.h"
#include "bench/BenchGoal.h"
#include "bench/BenchService.h"
#include "imagemodel/NDMultiDimImage.h"
#include "platform/com/SafeArray.h"
#include "store/client/VeskMemoryAccess.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

namespace {

using namespace KetraVessamo;

constexpr uint32_t kSide = 2048;

class Plane {
public:
    Plane() : m_service("imagedata_bench"), m_image(NewStoredStack(kSide, kSide, 1, 16)) {
        CVeskMemoryAccess* access = m_image->GetDataPointer(VeskFlushSync);
        for (ULONG i = 0; i < access->GetSize(); ++i)
            access->GetMemoryPtr()[i] = BYTE(i * 7);
        access->Release();
        m_model = new CModelImage(m_image.get());
    }
    ~Plane() {
        m_model->Release();
        m_image.release()->Destroy();
    }

    CModelImage& Model() { return *m_model; }
    CNDMultiDimImage& Image() { return *m_image; }

private:
    BenchService m_service;
    std::unique_ptr<CNDMultiDimImage> m_image;
    CModelImage* m_model = nullptr;
};

Plane* s_plane = nullptr;

void BM_GetImageData(benchmark::State& state) {
    for (auto _ : state) {
        SAFEARRAY* array = nullptr;
        if (s_plane->Model().GetImageData(eChannel1, 1, &array) != S_OK || !array) {
            state.SkipWithError("GetImageData failed");
            break;
        }
        benchmark::DoNotOptimize(array->pvData);
        SafeArrayDestroy(array);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide);
}
BENCHMARK(BM_GetImageData)->Unit(benchmark::kMillisecond);

// The same mapping, the same allocation of the result, the low bytes copied by a bare loop.
void BM_PlainLowByteCopy(benchmark::State& state) {
    for (auto _ : state) {
        CVeskMemoryAccess* access = s_plane->Image().GetDataPointer(VeskFlushNone);
        const BYTE* samples = access->GetMemoryPtr();
        std::vector<BYTE> bytes(size_t(kSide) * kSide);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = samples[2 * i];
        benchmark::DoNotOptimize(bytes.data());
        access->Release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide);
}
BENCHMARK(BM_PlainLowByteCopy)->Unit(benchmark::kMillisecond);
BENCH_GOAL("BM_GetImageData", "BM_PlainLowByteCopy", 1.5);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWith(argc, argv, s_plane);
}
