// The main image window's full repaint: a two-channel 2048 x 2048 image of 16-bit samples shown as raw
// data in two tiled panes, repainted whole by the standard strategy into a 4096 x 2048 screen image,
// against QPainter::drawImage of that finished screen image. The target: at most 6 times the copy.
// Runs against the service program in a private folder of its own.

#include "bench/BenchGoal.h"
#include "bench/BenchService.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/VeskReleasing.h"
#include "viewer/miv/MIVStrategyA.h"
#include "viewer/miv/tests/StandInViewer.h"

#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

using namespace KetraVessamo;

constexpr uint32_t kSide = 2048;

class Viewer {
public:
    Viewer() : m_service("viewer_strategy_bench") {
        m_image = NewStoredStack(kSide, kSide, 2, 16, NDKind::Channel);
        const VeskHeld<CVeskMemoryAccess> access(m_image->GetDataPointer(VeskFlushSync));
        auto* samples = reinterpret_cast<uint16_t*>(access->GetMemoryPtr());
        for (size_t i = 0; i < size_t(2) * kSide * kSide; ++i)
            samples[i] = uint16_t(i * 2654435761u >> 8);
        for (int c = 0; c < 2; ++c) {
            m_viewer.m_luts.push_back(std::make_unique<CNDLookUpTable>());
            m_viewer.m_luts.back()->SetEntryCount(65536);
            m_viewer.m_luts.back()->FillGray();
        }
        m_viewer.m_image = m_image.get();
    }
    ~Viewer() {
        m_strategy.reset();
        m_data.CutCache(0);
        m_viewer.m_luts.clear();
        m_image.release()->Destroy();
        CDBLookUpTables::DestroyInstance();
    }

    void Repaint() {
        CDC dc(m_viewer.m_window);
        m_strategy->Paint(HWND{1}, dc, RECT{0, 0, LONG(2 * kSide), LONG(kSide)}, nullptr);
    }
    const QImage& Screen() const { return m_viewer.m_window; }

private:
    BenchService m_service;
    std::unique_ptr<CNDMultiDimImage> m_image;
    CStandInViewer m_viewer{QImage(2 * kSide, kSide, QImage::Format_RGB32)};
    CMIVStrategyData m_data{&m_viewer, &m_viewer.m_context};
    std::unique_ptr<CMIVStrategyA> m_strategy = std::make_unique<CMIVStrategyA>(&m_viewer, &m_data);
};

Viewer* g_viewer = nullptr;

void BM_StrategyFullRepaint(benchmark::State& state) {
    g_viewer->Repaint();
    for (auto _ : state)
        g_viewer->Repaint();
    benchmark::DoNotOptimize(g_viewer->Screen().constBits());
    state.SetItemsProcessed(int64_t(state.iterations()) * 2 * kSide * kSide);
}

void BM_DrawFinishedScreen(benchmark::State& state) {
    g_viewer->Repaint();
    QImage target(2 * kSide, kSide, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&target);
        painter.drawImage(0, 0, g_viewer->Screen());
    }
    benchmark::DoNotOptimize(target.constBits());
    state.SetItemsProcessed(int64_t(state.iterations()) * 2 * kSide * kSide);
}

BENCHMARK(BM_StrategyFullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFinishedScreen)->Unit(benchmark::kMillisecond);
BENCH_GOAL("BM_StrategyFullRepaint", "BM_DrawFinishedScreen", 6.0);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWith(argc, argv, g_viewer);
}
