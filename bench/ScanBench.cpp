// A single scan end to end, as a job runs it: the target image prepared by the engine, the scan
// started and its finished event awaited, on the simulated instrument (test-image frame grabber with
// no wait per line, four detection channels, x and y galvos). 512 x 512 x 4 channels, 8 bits, frame
// average 64: 64 frames go into one image per scan, after a warm-up scan. A viewer stand-in on a GUI
// thread of its own copies every updated region out of the image, as decoupled subscribers do.
// Reported: "MBps" of acquired frame bytes, "memcpy_MBps" of memcpy copying the same bytes in the same
// run, and "resonant_multiple", the rate over the 63 MB/s of a resonant instrument: the target is at
// least 100. Runs against the service program in a private folder of its own.

#include "automation/core/testing/DeviceLibraryTest.h"
#include "bench/BenchGoal.h"
#include "bench/BenchService.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/framework/Hardware.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/Folders.h"
#include "devices/logical/ScanActuator.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/ScanDataSource.h"
#include "devices/logical/ScanPath.h"
#include "drivers/optics/DrvActuatorSimulator.h"
#include "drivers/optics/DrvFrameGrabberSimulator32.h"
#include "drivers/optics/DrvPmtSimulator.h"
#include "drivers/optics/DrvScanCtrlSimulator.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LSubscriber.h"
#include "foundation/LSubscriptionRouter.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "platform/ManualResetEvent.h"
#include "platform/gui_queue/GuiQueue.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/testing/ViewerStandIn.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr LONG kSide = 512;
constexpr LONG kChannels = 4;
constexpr LONG kFrameAverage = 64;
constexpr double kResonantMBps = 63.0;

template <class T> T* AddDevice(CDevice* parent) {
    CDeviceTreeContainer* tree = GetDeviceTreeContainer();
    T* device = static_cast<T*>(tree->AddDevice(parent, CDeviceOwner(new T)));
    tree->SetActivated(device, true);
    return device;
}

// The GUI thread: owns the main GUI queue and delivers what the scan's threads hand it.
class CGuiThread {
public:
    CGuiThread() {
        std::atomic<bool> ready{false};
        m_thread = std::thread([this, &ready] {
            auto queue = std::make_shared<platform::GuiQueue>();
            platform::GuiQueue::SetMain(queue);
            m_viewer = std::make_unique<CViewerStandIn>();
            ready = true;
            while (!m_stop) {
                queue->WaitForMessage(std::chrono::milliseconds(20));
                queue->Drain();
            }
            m_viewer.reset();
            platform::GuiQueue::SetMain(nullptr);
            queue->Close();
        });
        while (!ready)
            std::this_thread::yield();
    }
    ~CGuiThread() {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::unique_ptr<CViewerStandIn> m_viewer;
    std::thread m_thread;
};

// The service, the bus, the simulated instrument and the engine initialised on it.
class Instrument {
public:
    Instrument() : m_service("scan_bench") {
        RegisterDeviceLibrary();
        CLSubscriptionRouter::CreateInstance();
        auto* root = AddDevice<CFolderHardwareTree>(nullptr);
        auto* controller = AddDevice<CDrvScanCtrlSimulator>(root);
        auto* scanCtrl = AddDevice<CScanCtrlUnit>(root);
        scanCtrl->SetPhysicalDevice(controller);
        auto* frameGrabber = AddDevice<CDrvFrameGrabberSimulator32>(root);
        frameGrabber->SetWaitTime(0);
        AddDevice<CScanDataSource>(root)->SetPhysicalDevice(frameGrabber);
        for (LONG axis : {0, 1}) {
            auto* galvo = AddDevice<CDrvActuatorSimulator>(root);
            galvo->put_ActuatorType(axis);
            AddDevice<CScanActuator>(scanCtrl)->SetPhysicalDevice(galvo);
        }
        std::vector<CDetectionUnit*> units;
        for (LONG channel = 1; channel <= kChannels; ++channel) {
            auto* detector = AddDevice<CDrvPmtSimulator>(root);
            detector->put_DetectorNumber(channel);
            detector->put_LogicalChannel(channel);
            units.push_back(AddDevice<CDetectionUnit>(scanCtrl));
            units.back()->SetPhysicalDevice(detector);
        }
        InitializeScanPath();
        for (CDetectionUnit* unit : units)
            unit->Activate(false);
        m_gui = std::make_unique<CGuiThread>();
        CScanND* engine = CScanND::GetInstance();
        engine->Initialize();
        CScanSettingsResponder& responder = engine->GetResponder();
        responder.SetScanMode(L"xyt", true);
        responder.SetScanSize(kSide, kSide);
        responder.SetFrameAverage(kFrameAverage);
        responder.SetScanKind(CScanSettingsResponder::kSingle);
    }
    ~Instrument() {
        CScanND::DestroyInstance();
        m_gui.reset();
        DeInitializeScanPath();
        DeleteHardwareObjects();
        CLSubscriptionRouter::DestroyInstance();
        UnregisterDeviceLibrary();
    }

    // One single scan as a job runs it; the image goes when it is done.
    static void ScanOnce() {
        CScanND* engine = CScanND::GetInstance();
        platform::ManualResetEvent finished;
        engine->AcquireScanSlot();
        auto image = std::make_unique<CNDMultiDimImage>();
        engine->PrepareTargetImage(image.get(), -2);
        engine->Scan({image.get()}, &finished);
        finished.Wait();
    }

private:
    BenchService m_service;
    std::unique_ptr<CGuiThread> m_gui;
};

Instrument* g_instrument = nullptr;

void BM_SingleScanEndToEnd(benchmark::State& state) {
    const size_t bytesPerScan = size_t(kSide) * kSide * kChannels * kFrameAverage;
    Instrument::ScanOnce();
    double scanSeconds = 0.0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        Instrument::ScanOnce();
        scanSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    std::vector<BYTE> source(bytesPerScan, 0x5A);
    std::vector<BYTE> target(bytesPerScan);
    const auto copyStarted = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < state.iterations(); ++i) {
        std::memcpy(target.data(), source.data(), bytesPerScan);
        benchmark::DoNotOptimize(target.data());
    }
    const double copySeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - copyStarted).count();
    const double megabytes = double(bytesPerScan) * double(state.iterations()) / 1e6;
    const double scanMBps = megabytes / scanSeconds;
    state.counters["MBps"] = scanMBps;
    state.counters["memcpy_MBps"] = megabytes / copySeconds;
    state.counters["resonant_multiple"] = scanMBps / kResonantMBps;
}
BENCHMARK(BM_SingleScanEndToEnd)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCH_COUNTER_GOAL("BM_SingleScanEndToEnd/min_time:2.000", "resonant_multiple", ">=", 100.0);

} // namespace

int main(int argc, char** argv) {
    try {
        return RunBenchmarksWith(argc, argv, g_instrument);
    } catch (const CLErrorPtr& error) {
        std::fprintf(stderr, "%08x %s\n", unsigned(error->GetCode()), error->GetText().ToUtf8().c_str());
        return 1;
    }
}
