// The scan data path: one image acquired by the low-level scan from the test-image frame-grabber
// simulator straight into a stored image's mapped memory (512 x 512 x 1 and 2048 x 2048 x 4 channels,
// 8 bits, no wait per line), against memcpy of the same bytes into the same mapping. The target is
// "acquire_over_memcpy" of at most 3: the simulator's own copy, mirrored frames included, lies on this
// path. Runs against the service program in a private folder of its own.

#include "automation/core/testing/DeviceLibraryTest.h"
#include "bench/BenchGoal.h"
#include "bench/BenchService.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/framework/Hardware.h"
#include "devices/logical/Folders.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/ScanDataSource.h"
#include "devices/logical/ScanPath.h"
#include "drivers/optics/DrvFrameGrabberSimulator32.h"
#include "drivers/optics/DrvScanCtrlSimulator.h"
#include "foundation/LSubscriptionRouter.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "scanning/lowlevel/ScanLowLevel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

template <class T> T* AddDevice(CDevice* parent) {
    CDeviceTreeContainer* tree = GetDeviceTreeContainer();
    T* device = static_cast<T*>(tree->AddDevice(parent, CDeviceOwner(new T)));
    tree->SetActivated(device, true);
    return device;
}

// The service, the bus and the simulated scan path, initialised for the low-level scan.
class Instrument {
public:
    Instrument() : m_service("scan_data_path_bench") {
        RegisterDeviceLibrary();
        CLSubscriptionRouter::CreateInstance();
        auto* root = AddDevice<CFolderHardwareTree>(nullptr);
        auto* controller = AddDevice<CDrvScanCtrlSimulator>(root);
        AddDevice<CScanCtrlUnit>(root)->SetPhysicalDevice(controller);
        auto* frameGrabber = AddDevice<CDrvFrameGrabberSimulator32>(root);
        frameGrabber->SetWaitTime(0);
        AddDevice<CScanDataSource>(root)->SetPhysicalDevice(frameGrabber);
        InitializeScanPath();
        CScanLowLevel::GetInstance()->Initialize();
    }
    ~Instrument() {
        CScanLowLevel::DestroyInstance();
        DeInitializeScanPath();
        DeleteHardwareObjects();
        CLSubscriptionRouter::DestroyInstance();
        UnregisterDeviceLibrary();
    }

private:
    BenchService m_service;
};

Instrument* g_instrument = nullptr;

std::unique_ptr<CNDMultiDimImage> NewScanTarget(uint32_t side, uint32_t channels) {
    auto image = std::make_unique<CNDMultiDimImage>();
    for (const auto& [kind, size] :
         {std::pair{NDKind::X, side}, std::pair{NDKind::Y, side}, std::pair{NDKind::Channel, channels}}) {
        CNDDimensionSingle dimension;
        dimension.GetDegreeOfFreedom().SetKind(kind);
        dimension.SetSize(size);
        image->AddDimension(dimension, 0);
    }
    image->GetDescription()->SetBytesPerSample(1);
    image->GetDescription()->SetBitsPerSample(8);
    if (!image->CreateData())
        throw std::runtime_error("no stored image");
    return image;
}

void BM_AcquireImage(benchmark::State& state) {
    const auto side = uint32_t(state.range(0));
    const auto channels = uint32_t(state.range(1));
    const ULONG plane = side * side;
    const auto image = NewScanTarget(side, channels);
    CScanLowLevel& lowLevel = *CScanLowLevel::GetInstance();
    // As the scan engine does, the image's memory stays locked for writing while the scan runs.
    const VeskHeld<KetraVessamo::CVeskMemoryLock> scanLock(image->LockMemory(true));
    lowLevel.StartScan(*image->GetDescription(), 1);

    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        lowLevel.AcquireImage(*image, 0, plane, LONG(channels));
        benchmark::ClobberMemory();
    }
    const double acquireSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    lowLevel.EndScan();

    const std::vector<BYTE> frames(size_t(plane) * channels, 0x5A);
    const VeskHeld<KetraVessamo::CVeskMemoryAccess> mapping(
        image->GetDataPointer(KetraVessamo::VeskFlushAsync));
    const auto copyStarted = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < int64_t(state.iterations()); ++i) {
        std::memcpy(mapping->GetMemoryPtr(), frames.data(), frames.size());
        benchmark::ClobberMemory();
    }
    const double copySeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - copyStarted).count();

    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frames.size()));
    state.counters["acquire_over_memcpy"] = copySeconds > 0 ? acquireSeconds / copySeconds : 0.0;
}
BENCHMARK(BM_AcquireImage)->Args({512, 1})->Args({2048, 4})->Unit(benchmark::kMillisecond);
BENCH_COUNTER_GOAL("BM_AcquireImage/512/1", "acquire_over_memcpy", "<=", 3.0);
BENCH_COUNTER_GOAL("BM_AcquireImage/2048/4", "acquire_over_memcpy", "<=", 3.0);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWith(argc, argv, g_instrument);
}
