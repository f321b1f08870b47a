// The live chart's frame handler on a 512 x 512 frame of two 16-bit channels with seven ROIs of
// 128 x 128 pixels, against a plain loop summing the same samples of the same ROIs into the same
// values in the same run (goal: within 1.5 times). Runs against the service program in a private
// folder of its own.

#include "Applications/quantification/views/MQVOnLineCharting.h"
#include "Applications/quantification/views/tests/StateWindow.h"
#include "bench/BenchGoal.h"
#include "bench/BenchRegions.h"
#include "bench/BenchService.h"
#include "store/client/VeskMemoryAccess.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

using namespace KetraVessamo;

constexpr uint32_t kSide = 512;
constexpr uint32_t kChannels = 2;
constexpr uint32_t kROISide = 128;
constexpr int32_t kROIs = 7;

// The top-left corner of ROI r: two rows of four, the last place empty.
std::pair<uint32_t, uint32_t> CornerOf(int32_t roi) {
    return {uint32_t(roi % 4) * kROISide, uint32_t(roi / 4) * kROISide * 2};
}

class Frame {
public:
    Frame() : m_service("online_chart_bench") {
        m_frame =
            NewStoredImage({{NDKind::X, kSide}, {NDKind::Y, kSide}, {NDKind::Channel, kChannels}}, 2, 16);
        FillSamples<uint16_t>(*m_frame, [](size_t i) { return (i * 7) & 0xFFFF; });
        CROIContainer* rois = m_window->context.GetROISet(e_ROISET_QUANTIFY_LIVECELL)->GetContainer();
        for (int32_t r = 0; r < kROIs; ++r) {
            const auto [left, top] = CornerOf(r);
            rois->AddROI(RectangleContourROI(left, top, left + kROISide, top + kROISide).release());
        }
        chart.TakeROISnapshot(m_window->context);
    }
    ~Frame() {
        m_window->Release();
        m_frame.release()->Destroy();
    }

    CNDMultiDimImage& Image() { return *m_frame; }
    CMQVOnLineCharting chart;

private:
    BenchService m_service;
    std::unique_ptr<CNDMultiDimImage> m_frame;
    view_testing::CStateWindow* m_window = new view_testing::CStateWindow;
};

Frame* s_frame = nullptr;

void BM_OnLineChartFrameHandler(benchmark::State& state) {
    for (auto _ : state)
        s_frame->chart.HandleFrame(s_frame->Image());
    const std::vector<uint32_t> newest = s_frame->chart.GetPackage(0).GetValues().GetValues();
    if (newest.back() == 0)
        state.SkipWithError("the first ROI got no value");
    state.SetBytesProcessed(int64_t(state.iterations()) * kChannels * kROIs * kROISide * kROISide * 2);
}
BENCHMARK(BM_OnLineChartFrameHandler)->Unit(benchmark::kMicrosecond);

// The same samples of the same ROIs summed by a bare loop into the same rounded values.
void BM_PlainROIMeans(benchmark::State& state) {
    for (auto _ : state) {
        CVeskMemoryAccess* access = s_frame->Image().GetDataPointer(VeskFlushNone);
        const auto* samples = reinterpret_cast<const uint16_t*>(access->GetMemoryPtr());
        for (uint32_t c = 0; c < kChannels; ++c)
            for (int32_t r = 0; r < kROIs; ++r) {
                const auto [left, top] = CornerOf(r);
                uint64_t sum = 0, count = 0;
                for (uint32_t y = top; y < top + kROISide; ++y)
                    for (uint32_t x = left; x < left + kROISide; ++x) {
                        sum += samples[(size_t(c) * kSide + y) * kSide + x];
                        ++count;
                    }
                benchmark::DoNotOptimize(uint32_t(std::trunc(double(sum) * 16.0 / double(count) + 0.5)));
            }
        access->Release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kChannels * kROIs * kROISide * kROISide * 2);
}
BENCHMARK(BM_PlainROIMeans)->Unit(benchmark::kMicrosecond);
BENCH_GOAL("BM_OnLineChartFrameHandler", "BM_PlainROIMeans", 1.5);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWith(argc, argv, s_frame);
}
