// Frames of the test-image frame-grabber simulator: 512 x 512, two channels, 8 and 16 bits, no wait
// per line, blocks of 10 lines published to a direct subscriber that counts them. Each run reports its
// frames per second and, as "memcpy_ratio", its bytes per second over those of memcpy copying the same
// bytes in the same run; the goal, as for the boards' conversion, is 0.1.

#include "bench/BenchGoal.h"
#include "bench/PrivateFolders.h"
#include "drivers/optics/DrvFrameGrabberSimulator32.h"
#include "drivers/scanhead/core/ScanDataSourceMessages.h"
#include "foundation/LSubscriber.h"
#include "foundation/LSubscriptionRouter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr LONG kSide = 512;
constexpr LONG kChannels = 2;

// The subscription lasts exactly as long as the object, so a counter must be created after the
// router instance and destroyed before it goes.
class CBlockCounter : public CLSubscriber {
public:
    CBlockCounter() { Subscribe(typeid(TM_HW_ScanDataSource), kSubscribeDirect); }
    ~CBlockCounter() override { Unsubscribe(typeid(TM_HW_ScanDataSource)); }
    void OnMessage(CLSubscriptive* /*message*/) override { ++blocks; }
    int64_t blocks = 0;
};

void UsePrivateFolders() {
    // Being static, the folders are set up on the first call and shared by the 8-bit and 16-bit
    // runs until the process ends.
    static const CPrivateFolders folders("simulated-frame-bench");
}

void BM_TestImageFrames(benchmark::State& state) {
    UsePrivateFolders();
    CLSubscriptionRouter::CreateInstance();
    const LONG bits = LONG(state.range(0));
    // Bits are rounded up to whole bytes: 8 bits give 1 byte and 262144 bytes per channel, 16 bits
    // give 2 bytes and 524288.
    const size_t frameBytes = size_t(kSide) * kSide * size_t((bits + 7) / 8);
    std::vector<std::vector<BYTE>> images(kChannels, std::vector<BYTE>(frameBytes));
    CScanDataSourceBuffer buffer;
    for (auto& image : images)
        buffer.push_back(image.data());
    buffer.m_nPixelsPerLine = kSide;
    buffer.m_nLines = kSide;
    buffer.m_nBitsPerPixel = bits;
    {
        // This scope destroys the simulator and then the counter before DestroyInstance below
        // removes the router.
        CBlockCounter counter;
        CDrvFrameGrabberSimulator32 simulator;
        IDrvScanDataSourceDevice& source = simulator;
        simulator.Initialize();
        simulator.SetWaitTime(0);
        source.SetLinesPerBlock(10);
        source.RegisterSink(&buffer);
        source.Reset();
        source.Start();

        const auto started = std::chrono::steady_clock::now();
        WORD frame = 1;
        for (auto _ : state) {
            source.Acquire(frame++, false, nullptr);
            // Makes the compiler treat the written images as read, so that no store can be dropped
            // as unused.
            benchmark::ClobberMemory();
        }
        const double framesSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        simulator.DeInitialize();

        std::vector<BYTE> copy(frameBytes);
        const auto copyStarted = std::chrono::steady_clock::now();
        // Repeats memcpy for as many frames as the timed loop ran, so the two totals cover equal
        // bytes and can be divided without scaling.
        for (int64_t i = 0; i < int64_t(state.iterations()); ++i)
            for (const auto& image : images) {
                std::memcpy(copy.data(), image.data(), frameBytes);
                benchmark::ClobberMemory();
            }
        const double copySeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - copyStarted).count();

        const int64_t bytes = int64_t(state.iterations()) * kChannels * int64_t(frameBytes);
        state.SetBytesProcessed(bytes);
        state.counters["frames_per_second"] =
            benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        // With equal bytes on both sides, the inverse ratio of the times is the ratio of the
        // rates: 2 ms of memcpy against 10 ms of frames gives 0.2, which meets the goal of 0.1. A
        // zero frame time reports 0 instead of dividing by it.
        state.counters["memcpy_ratio"] = framesSeconds > 0 ? copySeconds / framesSeconds : 0.0;
        state.counters["blocks_per_frame"] = double(counter.blocks) / double(state.iterations());
    }
    CLSubscriptionRouter::DestroyInstance();
}
BENCHMARK(BM_TestImageFrames)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);
BENCH_COUNTER_GOAL("BM_TestImageFrames/8", "memcpy_ratio", ">=", 0.1);
BENCH_COUNTER_GOAL("BM_TestImageFrames/16", "memcpy_ratio", ">=", 0.1);

} // namespace

BENCHMARK_MAIN();
