// The histogram view over one 2048 x 2048 channel of 16-bit samples inside a ROI covering the whole
// frame, against a plain loop counting the same samples into as many bins in the same run (goal: within
// 1.3 times). Runs against the service program in a private folder of its own.

#include "Applications/quantification/views/MQVHistogramm.h"
#include "Applications/quantification/views/tests/StateWindow.h"
#include "bench/BenchGoal.h"
#include "bench/BenchRegions.h"
#include "bench/BenchService.h"
#include "imagemodel/NDImageCollection.h"
#include "store/client/VeskMemoryAccess.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

using namespace KetraVessamo;

constexpr uint32_t kSide = 2048;
constexpr size_t kBins = size_t(1) << 16;

class Channel {
public:
    Channel() : m_service("histogram_bench") {
        m_image = NewStoredStack(kSide, kSide, 1, 16);
        FillSamples<uint16_t>(*m_image, [](size_t i) { return uint16_t((i * 7) & 0xFFFF); });
        for (int32_t stage = 0; stage < 3; ++stage)
            Context().PushStage(std::make_unique<CMIVContext::SStage>());
        auto analysed = std::make_unique<CMIVContext::SStage>();
        analysed->images.Add(m_image.get());
        Context().PushStage(std::move(analysed));
        Context().SetPaneCount(1);
        Context().GetPane(0).SetAuxiliaryViewKind(e_ROISET_QUANTIFY_HISTOGRAMM);
        Context()
            .GetROISet(e_ROISET_QUANTIFY_HISTOGRAMM)
            ->GetContainer()
            ->AddROI(RectangleContourROI(0, 0, kSide, kSide).release());
        view->SetOwners(m_window, nullptr);
    }
    ~Channel() {
        // The histograms live in the store.
        view.reset();
        m_window->Release();
        m_image.release()->Destroy();
    }

    CMIVContext& Context() { return m_window->context; }
    CNDMultiDimImage& Image() { return *m_image; }

    std::unique_ptr<CMQVHistogramm> view = std::make_unique<CMQVHistogramm>();

private:
    BenchService m_service;
    std::unique_ptr<CNDMultiDimImage> m_image;
    view_testing::CStateWindow* m_window = new view_testing::CStateWindow;
};

Channel* s_channel = nullptr;

void BM_HistogramView(benchmark::State& state) {
    for (auto _ : state) {
        s_channel->view->Analyse(s_channel->Context(), nullptr);
        CNDAImage* histograms = s_channel->view->GetResult();
        if (!histograms || histograms->AsImageCollection()->GetCount() != 1) {
            state.SkipWithError("no histogram");
            break;
        }
        benchmark::DoNotOptimize(histograms);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 2);
}
BENCHMARK(BM_HistogramView)->Unit(benchmark::kMillisecond);

// The same samples counted by a bare loop into fresh bins.
void BM_PlainCounts(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<uint32_t> bins(kBins, 0);
        CVeskMemoryAccess* access = s_channel->Image().GetDataPointer(VeskFlushNone);
        const auto* samples = reinterpret_cast<const uint16_t*>(access->GetMemoryPtr());
        for (size_t i = 0; i < size_t(kSide) * kSide; ++i)
            ++bins[samples[i]];
        access->Release();
        benchmark::DoNotOptimize(bins.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 2);
}
BENCHMARK(BM_PlainCounts)->Unit(benchmark::kMillisecond);
BENCH_GOAL("BM_HistogramView", "BM_PlainCounts", 1.3);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWith(argc, argv, s_channel);
}
