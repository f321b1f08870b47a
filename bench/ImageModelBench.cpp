// An image of 1 GiB of 16-bit samples over the real service: filled plane by plane and summed through
// the image's own memory accesses, against memset and a plain summing loop over a mapped file of the
// same size in the same folder. Runs against the service program in a private folder of its own. The
// goals: each within 1.5 times its plain counterpart, what the store's accesses add being small beside
// the bytes they cover.

#include "bench/BenchGoal.h"
#include "bench/BenchService.h"
#include "imagemodel/NDMultiDimImage.h"
#include "store/client/VessamoClient.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <numeric>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace KetraVessamo;

constexpr uint32_t kWidth = 8192;
constexpr uint32_t kHeight = 8192;
constexpr uint32_t kPlanes = 8;
constexpr uint64_t kPlaneBytes = uint64_t(kWidth) * kHeight * 2;
constexpr uint64_t kImageBytes = kPlaneBytes * kPlanes;

// The service in a folder of its own, the image over it and the plain mapped file beside its blocks.
class Store {
public:
    Store() : m_service("imagemodel_bench") {
        m_image = NewStoredStack(kWidth, kHeight, kPlanes, 16);
        const std::string plain = (m_service.Blocks() / "plain.bin").string();
        m_fd = open(plain.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        if (m_fd < 0 || ftruncate(m_fd, off_t(kImageBytes)) != 0)
            throw std::runtime_error("no plain file");
        m_plain = mmap(nullptr, kImageBytes, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
        if (m_plain == MAP_FAILED)
            throw std::runtime_error("no mapping");
    }
    ~Store() {
        munmap(m_plain, kImageBytes);
        close(m_fd);
        m_image.release()->Destroy();
    }

    CNDMultiDimImage& Image() { return *m_image; }
    uint16_t* Plain() const { return static_cast<uint16_t*>(m_plain); }

private:
    BenchService m_service;
    std::unique_ptr<CNDMultiDimImage> m_image;
    int m_fd = -1;
    void* m_plain = nullptr;
};

Store* g_store = nullptr;

uint64_t Sum(const uint16_t* samples, uint64_t count) {
    return std::accumulate(samples, samples + count, uint64_t(0));
}

// One writing access per plane, as the scanner writes frames; each ends with its synchronous flush.
void BM_FillImagePlaneByPlane(benchmark::State& state) {
    CNDMultiDimImage& image = g_store->Image();
    int value = 0;
    for (auto _ : state) {
        ++value;
        for (uint32_t plane = 0; plane < kPlanes; ++plane) {
            CVeskMemoryAccess* access =
                image.GetMemoryRangeAccess(ULONG(plane * kPlaneBytes), ULONG(kPlaneBytes), VeskFlushSync);
            std::memset(access->GetMemoryPtr(), value, access->GetSize());
            access->Release();
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations() * kImageBytes));
}

void BM_MemsetMappedFile(benchmark::State& state) {
    int value = 0;
    for (auto _ : state) {
        std::memset(g_store->Plain(), ++value, kImageBytes);
        msync(g_store->Plain(), kImageBytes, MS_SYNC); // as the image's synchronous flush does
    }
    state.SetBytesProcessed(int64_t(state.iterations() * kImageBytes));
}

void BM_SumImageThroughOneAccess(benchmark::State& state) {
    CNDMultiDimImage& image = g_store->Image();
    for (auto _ : state) {
        CVeskMemoryAccess* access = image.GetDataPointer(VeskFlushNone);
        benchmark::DoNotOptimize(
            Sum(reinterpret_cast<const uint16_t*>(access->GetMemoryPtr()), access->GetSize() / 2));
        access->Release();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * kImageBytes));
}

void BM_SumMappedFile(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Sum(g_store->Plain(), kImageBytes / 2));
    state.SetBytesProcessed(int64_t(state.iterations() * kImageBytes));
}

BENCHMARK(BM_FillImagePlaneByPlane)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_MemsetMappedFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SumImageThroughOneAccess)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SumMappedFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCH_GOAL("BM_FillImagePlaneByPlane/iterations:3/real_time", "BM_MemsetMappedFile/iterations:3/real_time",
           1.5);
BENCH_GOAL("BM_SumImageThroughOneAccess/iterations:3/real_time", "BM_SumMappedFile/iterations:3/real_time",
           1.5);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWith(argc, argv, g_store);
}
