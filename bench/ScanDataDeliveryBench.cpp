// One 2048 x 2048 frame of 16-bit samples delivered into the acquisition buffer block by block, as a
// data source driver delivers it: frame 1 stored against memcpy of the frame, and a later frame
// averaged or summed against a plain loop doing the same arithmetic on the same samples. The goal:
// each within 1.5 times its baseline, as a driver delivers frames while the scan runs on.

#include "bench/BenchGoal.h"
#include "devices/logical/ScanDataDelivery.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr LONG kSide = 2048;
constexpr size_t kSamples = size_t(kSide) * kSide;
constexpr WORD kAveragedFrame = 5;

class CFrames {
public:
    CFrames() : m_raw(kSamples), m_stored(kSamples) {
        for (size_t i = 0; i < kSamples; ++i) {
            m_raw[i] = WORD((i * 2654435761u >> 20) & 0x0FFF);
            m_stored[i] = WORD((i * 40503u >> 4) & 0x0FFF);
        }
        m_buffer.push_back(reinterpret_cast<unsigned char*>(m_stored.data()));
        m_buffer.m_nPixelsPerLine = kSide;
        m_buffer.m_nLines = kSide;
        m_buffer.m_nBitsPerPixel = 12;
        m_delivery.SetLinesPerBlock(kSide);
        m_delivery.SetBurstMode(CScanDataDelivery::kCompleteBurst);
        m_delivery.Register(&m_buffer);
    }

    void Deliver(WORD frame, bool accumulate) {
        m_delivery.Acquire(frame, accumulate, nullptr, [this](const CScanDataDelivery::SBlock& block) {
            return reinterpret_cast<const BYTE*>(m_raw.data() + size_t(block.first) * kSide);
        });
    }

    const WORD* Raw() const { return m_raw.data(); }
    WORD* Stored() { return m_stored.data(); }

private:
    std::vector<WORD> m_raw;
    std::vector<WORD> m_stored;
    CScanDataSourceBuffer m_buffer;
    CScanDataDelivery m_delivery;
};

CFrames& Frames() {
    static CFrames frames;
    return frames;
}

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSamples * sizeof(WORD)));
}

void BM_DeliverFirstFrame(benchmark::State& state) {
    CFrames& frames = Frames();
    for (auto _ : state) {
        frames.Deliver(1, false);
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}
BENCHMARK(BM_DeliverFirstFrame);

void BM_MemcpyFrame(benchmark::State& state) {
    CFrames& frames = Frames();
    for (auto _ : state) {
        std::memcpy(frames.Stored(), frames.Raw(), kSamples * sizeof(WORD));
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}
BENCHMARK(BM_MemcpyFrame);

void BM_DeliverAveragedFrame(benchmark::State& state) {
    CFrames& frames = Frames();
    for (auto _ : state) {
        frames.Deliver(kAveragedFrame, false);
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}
BENCHMARK(BM_DeliverAveragedFrame);

void BM_PlainAverageLoop(benchmark::State& state) {
    CFrames& frames = Frames();
    for (auto _ : state) {
        const WORD* in = frames.Raw();
        WORD* out = frames.Stored();
        // The frame number arrives at run time, as in a scan.
        unsigned frame = kAveragedFrame;
        benchmark::DoNotOptimize(frame);
        for (size_t i = 0; i < kSamples; ++i)
            out[i] = WORD(((frame - 1) * out[i] + in[i]) / frame);
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}
BENCHMARK(BM_PlainAverageLoop);

void BM_DeliverSummedFrame(benchmark::State& state) {
    CFrames& frames = Frames();
    for (auto _ : state) {
        frames.Deliver(2, true);
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}
BENCHMARK(BM_DeliverSummedFrame);

void BM_PlainSumLoop(benchmark::State& state) {
    CFrames& frames = Frames();
    for (auto _ : state) {
        const WORD* in = frames.Raw();
        WORD* out = frames.Stored();
        for (size_t i = 0; i < kSamples; ++i)
            out[i] = WORD(std::min(unsigned(out[i]) + unsigned(in[i]), 4095u));
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}
BENCHMARK(BM_PlainSumLoop);
BENCH_GOAL("BM_DeliverFirstFrame", "BM_MemcpyFrame", 1.5);
BENCH_GOAL("BM_DeliverAveragedFrame", "BM_PlainAverageLoop", 1.5);
BENCH_GOAL("BM_DeliverSummedFrame", "BM_PlainSumLoop", 1.5);

} // namespace

BENCHMARK_MAIN();
