// Frames of the first-generation Hadrel2 scan data source, read over the simulated head's in-process
// transport: 512 x 512, two channels of 16-bit samples, moved as the burst of sixteen 32-line blocks.
// Frame 1 lands straight in the images and is set against memcpy of the same bytes (goal: within 1.5
// times); a later frame is staged and averaged, rounded, and is set against a plain loop doing the same
// arithmetic on the same samples (goal: within 1.25 times). Compare the runs of one invocation.

#include "bench/BenchGoal.h"
#include "bench/PrivateFolders.h"
#include "devices/framework/DeviceContainer.h"
#include "drivers/scanhead/DrvHadrel2ControllerV1.h"
#include "drivers/scanhead/DrvHadrel2ScanDataSource.h"
#include "drivers/scanhead/testing/SimulatedHadrel2Head.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr LONG kSide = 512;
constexpr size_t kChannels = 2;
constexpr size_t kSamples = size_t(kSide) * kSide;
constexpr WORD kAveragedFrame = 5;

// The simulated head's transport as a device of the tree, which the controller links.
class CBenchTransport : public CPhysicalDevice, public CSimulatedHadrel2Transport {
    DECLARE_SERIAL(CBenchTransport)
public:
    CBenchTransport() : CSimulatedHadrel2Transport(Head()) {}
    static CSimulatedHadrel2Head& Head() {
        static CSimulatedHadrel2Head head;
        return head;
    }
};
IMPLEMENT_SERIAL(CBenchTransport, CPhysicalDevice, 0)

struct SIgnoreLines : CUpCommunication {
    void LinesArrived(LONG, LONG) override {}
};

class CFrames {
public:
    CFrames() : m_folders("scan-head-data-source-bench"), m_raw(kSamples), m_images(kChannels) {
        for (size_t i = 0; i < kSamples; ++i)
            m_raw[i] = WORD((i * 2654435761u >> 20) & 0x0FFF);
        std::vector<BYTE> pattern(kSamples * sizeof(WORD));
        std::memcpy(pattern.data(), m_raw.data(), pattern.size());
        // Each block read starts at the pattern's beginning: one block's worth keeps the frame's samples.
        pattern.resize(size_t(kSide) * 32 * sizeof(WORD));
        CBenchTransport::Head().SetDataPattern(pattern);
        for (auto& image : m_images) {
            image.assign(kSamples, 0);
            m_buffer.push_back(reinterpret_cast<unsigned char*>(image.data()));
        }
        m_buffer.m_nPixelsPerLine = kSide;
        m_buffer.m_nLines = kSide;
        m_buffer.m_nBitsPerPixel = 12;

        auto* transport = Add<CBenchTransport>();
        auto* controller = Add<CDrvHadrel2ControllerV1>();
        controller->SetTransport(transport);
        m_source = Add<CDrvHadrel2ScanDataSource>();
        m_source->SetController(controller);
        m_source->Initialize();
        m_source->RegisterSink(&m_buffer);
    }
    ~CFrames() { m_container.DeleteAllDevices(); }

    void Acquire(WORD frame) { m_source->Acquire(frame, false, &m_target); }
    // The raw samples of one block of 32 lines, which every block read delivers.
    const WORD* Raw() const { return m_raw.data(); }
    WORD* Image(size_t channel) { return m_images[channel].data(); }

private:
    template <class T> T* Add() {
        return static_cast<T*>(m_container.AddDevice(nullptr, CDeviceOwner(new T)));
    }

    CPrivateFolders m_folders;
    std::vector<WORD> m_raw;
    std::vector<std::vector<WORD>> m_images;
    CScanDataSourceBuffer m_buffer;
    CDeviceTreeContainer m_container;
    CDrvHadrel2ScanDataSource* m_source = nullptr;
    SIgnoreLines m_target;
};

CFrames& Frames() {
    static CFrames frames;
    return frames;
}

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kChannels * kSamples * sizeof(WORD)));
}

void BM_FirstFrame(benchmark::State& state) {
    CFrames& frames = Frames();
    for (auto _ : state) {
        frames.Acquire(1);
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}
BENCHMARK(BM_FirstFrame);

void BM_MemcpyFrame(benchmark::State& state) {
    CFrames& frames = Frames();
    constexpr size_t blockSamples = size_t(kSide) * 32;
    for (auto _ : state) {
        for (size_t channel = 0; channel < kChannels; ++channel)
            for (size_t at = 0; at < kSamples; at += blockSamples)
                std::memcpy(frames.Image(channel) + at, frames.Raw(), blockSamples * sizeof(WORD));
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}
BENCHMARK(BM_MemcpyFrame);

void BM_AveragedFrame(benchmark::State& state) {
    CFrames& frames = Frames();
    for (auto _ : state) {
        frames.Acquire(kAveragedFrame);
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}
BENCHMARK(BM_AveragedFrame);

void BM_PlainRoundedAverageLoop(benchmark::State& state) {
    CFrames& frames = Frames();
    constexpr size_t blockSamples = size_t(kSide) * 32;
    for (auto _ : state) {
        // The frame number arrives at run time, as in a scan.
        unsigned frame = kAveragedFrame;
        benchmark::DoNotOptimize(frame);
        for (size_t channel = 0; channel < kChannels; ++channel) {
            WORD* out = frames.Image(channel);
            for (size_t i = 0; i < kSamples; ++i) {
                const unsigned in = frames.Raw()[i % blockSamples];
                if (in <= 4095)
                    out[i] = WORD((2 * ((frame - 1) * out[i] + in) + frame) / (2 * frame));
            }
        }
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}
BENCHMARK(BM_PlainRoundedAverageLoop);
BENCH_GOAL("BM_FirstFrame", "BM_MemcpyFrame", 1.5);
BENCH_GOAL("BM_AveragedFrame", "BM_PlainRoundedAverageLoop", 1.25);

} // namespace

BENCHMARK_MAIN();
