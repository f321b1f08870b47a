// The area-based analysis table over three 2048 x 2048 channels of 16-bit samples and two ROIs, each
// the half of the frame, against a plain loop summing the same samples of the same ROIs in the same
// run (goal: within 1.5 times). Runs against the service program in a private folder of its own.

#include "Applications/core/GXGridWnd.h"
#include "Applications/quantification/views/MQVAreaAnalysis.h"
#include "Applications/quantification/views/tests/StateWindow.h"
#include "bench/BenchGoal.h"
#include "bench/BenchRegions.h"
#include "bench/BenchService.h"
#include "imagemodel/NDImageCollection.h"
#include "store/client/VeskMemoryAccess.h"

#include <benchmark/benchmark.h>
#include <map>

namespace {

using namespace KetraVessamo;

constexpr uint32_t kSide = 2048;
constexpr int32_t kChannels = 3;

// A grid that only keeps its texts.
class CTextGrid : public CGXGridWnd {
public:
    void SetRowCount(uint32_t rows) override { m_rows = rows; }
    void SetColCount(uint32_t columns) override { m_columns = columns; }
    uint32_t GetRowCount() const override { return m_rows; }
    uint32_t GetColCount() const override { return m_columns; }
    // Takes any row and column without comparing them with the counts set, and a second text for a
    // cell replaces the first.
    bool SetValueRange(uint32_t row, uint32_t column, const CString& text) override {
        m_texts[{row, column}] = text;
        return true;
    }
    // A cell never written reads as an empty text.
    CString GetValueRowCol(uint32_t row, uint32_t column) const override {
        const auto found = m_texts.find({row, column});
        return found == m_texts.end() ? CString() : found->second;
    }
    // Numbers are accepted and dropped, and reading one back reports that there is none.
    bool SetNumberRowCol(uint32_t, uint32_t, double) override { return true; }
    bool GetNumberRowCol(uint32_t, uint32_t, double&) const override { return false; }
    void SetStyleRange(const SGXRange&, const SGXStyle&) override {}
    SGXStyle GetStyleRowCol(uint32_t, uint32_t) const override { return {}; }
    void ResizeColWidthsToFit() override {}
    void ResizeRowHeightsToFit() override {}
    void SetColWidth(uint32_t, uint32_t, int32_t) override {}
    void SetRowHeight(uint32_t, uint32_t, int32_t) override {}
    int32_t GetColWidth(uint32_t) const override { return 0; }
    int32_t GetRowHeight(uint32_t) const override { return 0; }
    // Returns the state before the call, so that a caller can put it back after a nested lock.
    bool LockUpdate(bool lock) override { return std::exchange(m_locked, lock); }
    bool IsLockUpdate() const override { return m_locked; }
    void Redraw() override {}

private:
    uint32_t m_rows = 0, m_columns = 0;
    bool m_locked = false;
    std::map<std::pair<uint32_t, uint32_t>, CString> m_texts;
};

// Holds what both benchmarks work on: the stored images, a window whose context lists them with
// the two ROIs, and the view that fills the table from that context.
class Channels {
public:
    Channels() : m_service("area_analysis_bench") {
        for (int32_t c = 0; c < kChannels; ++c) {
            m_images.push_back(NewStoredStack(kSide, kSide, 1, 16));
            // Each channel gets its own ramp, cut to 16 bits: in channel 0, sample 2 is 6 and
            // sample 30000 is 90000 - 65536 = 24464.
            FillSamples<uint16_t>(*m_images.back(), [c](size_t i) { return (i * (c + 3)) & 0xFFFF; });
        }
        // Three empty stages go in first, so the one with the images is the fourth.
        for (int32_t stage = 0; stage < 3; ++stage)
            Context().PushStage(std::make_unique<CMIVContext::SStage>());
        auto analysed = std::make_unique<CMIVContext::SStage>();
        // The stage is given bare pointers; m_images remains the owner until the destructor.
        for (auto& image : m_images)
            analysed->images.Add(image.get());
        Context().PushStage(std::move(analysed));
        Context().SetPaneCount(1);
        // The pane is set to the same kind as the ROI set filled below.
        Context().GetPane(0).SetAuxiliaryViewKind(e_ROISET_QUANTIFY_AREAANALYSIS);
        CROIContainer* rois = Context().GetROISet(e_ROISET_QUANTIFY_AREAANALYSIS)->GetContainer();
        // The ROIs are the left and right halves, divided at x 1024, and release hands each one
        // over to the container.
        rois->AddROI(RectangleContourROI(0, 0, kSide / 2, kSide).release());
        rois->AddROI(RectangleContourROI(kSide / 2, 0, kSide, kSide).release());
        view.SetOwners(m_window, nullptr);
    }
    ~Channels() {
        // The window goes before the images, because its context still lists them. Each image is
        // then taken out of its unique_ptr and ended through Destroy, so that the pointer does not
        // delete it as well.
        m_window->Release();
        for (auto& image : m_images)
            image.release()->Destroy();
    }

    CMIVContext& Context() { return m_window->context; }
    CNDMultiDimImage& Image(int32_t c) { return *m_images[size_t(c)]; }

    CMQVAreaAnalysis view;

private:
    // Declared before the images, so it is constructed before them and destroyed after them.
    BenchService m_service;
    std::vector<std::unique_ptr<CNDMultiDimImage>> m_images;
    view_testing::CStateWindow* m_window = new view_testing::CStateWindow;
};

// Both benchmarks follow this pointer unchecked, so it has to be set before either one runs.
Channels* s_channels = nullptr;

void BM_AreaAnalysisTable(benchmark::State& state) {
    for (auto _ : state) {
        // A new grid for each pass makes the table fill from empty every time; creating and
        // destroying the grid is part of the time measured.
        CTextGrid grid;
        s_channels->view.FillTable(grid);
        // The two ROIs are expected to give three rows. With any other count the run stops with an
        // error instead of timing a table that was not built properly.
        if (grid.GetRowCount() != 3) {
            state.SkipWithError("the table has no row per ROI");
            break;
        }
        benchmark::DoNotOptimize(grid.GetValueRowCol(2, 3));
    }
    // One pass covers 3 * 2048 * 2048 * 2 = 25165824 bytes. The cast comes first so that the whole
    // product is 64 bits wide; 32 bits would overflow at 86 passes.
    state.SetBytesProcessed(int64_t(state.iterations()) * kChannels * kSide * kSide * 2);
}
BENCHMARK(BM_AreaAnalysisTable)->Unit(benchmark::kMillisecond);

// The same mappings, each ROI's samples of every channel counted and summed by a bare loop.
void BM_PlainROISums(benchmark::State& state) {
    for (auto _ : state) {
        for (int32_t c = 0; c < kChannels; ++c) {
            // The samples are read straight from this mapping, so the pointer to them is used only
            // until Release.
            CVeskMemoryAccess* access = s_channels->Image(c).GetDataPointer(VeskFlushNone);
            const auto* samples = reinterpret_cast<const uint16_t*>(access->GetMemoryPtr());
            for (uint32_t half = 0; half < 2; ++half) {
                // A half has 2097152 samples of up to 65535 each, a sum far beyond 32 bits.
                uint64_t sum = 0, count = 0;
                for (uint32_t y = 0; y < kSide; ++y)
                    for (uint32_t x = half * kSide / 2; x < (half + 1) * kSide / 2; ++x) {
                        sum += samples[size_t(y) * kSide + x];
                        ++count;
                    }
                // Without these two uses the compiler could drop the loop, as nothing else reads
                // its results.
                benchmark::DoNotOptimize(sum);
                benchmark::DoNotOptimize(count);
            }
            access->Release();
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kChannels * kSide * kSide * 2);
}
BENCHMARK(BM_PlainROISums)->Unit(benchmark::kMillisecond);
// The names are those of the functions registered above. At the limit, a plain loop of 20 ms
// allows the table 30 ms.
BENCH_GOAL("BM_AreaAnalysisTable", "BM_PlainROISums", 1.5);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWith(argc, argv, s_channels);
}
