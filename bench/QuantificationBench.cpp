// The quantification's calculations on the real service: the histogram of a 2048 x 2048 plane of
// 16-bit samples inside a rectangle against a plain counting loop over the same samples (goal: within
// 1.5 times), and the stack profile of a 512 x 512 x 64 stack through the same kind of rectangle against
// a plain masked sum per plane (goal: within 2 times); the joined time profile of the bleach calculations
// over a 512 x 512 x 200 series with a 100 x 100 rectangle against a plain sum per frame (goal: within
// 1.5 times); the physiology catch-up over 500 frames of 512 x 512 8-bit samples with three regions
// against a plain loop of the same region means (goal: within 1.5 times).

#include "Applications/core/ROIManager.h"
#include "Applications/quantification/App_QuantiCalculation_FLIP.h"
#include "Applications/quantification/App_QuantiCalculation_Histogram.h"
#include "Applications/quantification/App_QuantiCalculation_Physiology.h"
#include "Applications/quantification/App_QuantiCalculation_StackProfile.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/imagecore/ImageManagerEntryContainer.h"
#include "bench/BenchGoal.h"
#include "bench/BenchRegions.h"
#include "bench/BenchService.h"
#include "foundation/LSubscriptionRouter.h"
#include "imagetools/processing/core/NDRelativeTimeStamps.h"
#include "platform/gui_queue/GuiQueue.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace KetraVessamo;
using SROIDescription = TCApp_ResourceManager<CROI>::SResourceDescription;

// The right and bottom edges lie outside: the loops below stop before them, and a rectangle holds
// (right - left) * (bottom - top) samples.
struct SRect {
    uint32_t left, top, right, bottom;
};

constexpr uint32_t kPlaneSide = 2048;
// 1536 x 1536, which is 2359296 samples of the plane.
constexpr SRect kPlaneRect{256, 256, 1792, 1792};
constexpr uint32_t kStackSide = 512;
constexpr uint32_t kStackPlanes = 64;
// 384 x 384, which is 147456 samples in each of the 64 planes.
constexpr SRect kStackRect{64, 64, 448, 448};
constexpr uint32_t kSeriesFrames = 200;
constexpr SRect kSeriesRect{200, 200, 300, 300};
constexpr uint32_t kRecordingFrames = 500;
// The regions hold 10000, 14400 and 21000 samples, so a pass of the plain loop reads 45400 samples
// from each frame.
constexpr SRect kRecordingRects[] = {{40, 40, 140, 140}, {200, 180, 320, 300}, {350, 60, 500, 200}};

// One input image registered as a calculation's input, with one element per rectangle.
class CInput {
public:
    // Takes over the image, fills it, and registers it and its regions with the two managers under
    // the numbers that the calculations are given later. The image manager must already exist, as
    // it is used here through GetInstance.
    CInput(std::unique_ptr<CNDMultiDimImage> image, const std::vector<SRect>& rects)
        : m_image(std::move(image)) {
        FillSamples<uint16_t>(*m_image, [](size_t i) { return uint16_t(i * 7); });
        m_handle = CApp_ImageManager::GetInstance()->RegisterImage(L"bench");
        CApp_ImageManager::GetInstance()->SetImage(m_handle, m_image.get());
        for (const SRect& rect : rects) {
            m_rois.push_back(RectangleContourROI(rect.left, rect.top, rect.right, rect.bottom));
            // The region is already in the vector, so its size gives numbers from 1: "ROI 1", "ROI
            // 2". The names have to differ because each is also the name of a parameter in the
            // selection.
            m_rois.back()->SetName(L"ROI " + CString(std::to_wstring(m_rois.size()).c_str()));
            const int32_t id = GetROIManager().RegisterName(L"CROI");
            // The manager gets a bare pointer, and m_rois keeps the ownership. The region must
            // therefore stay alive until its number is unregistered in the destructor.
            GetROIManager().SetObject(id, m_rois.back().get());
            m_roiIds.push_back(id);
            m_selection.AddParamTyped<SROIDescription>(m_rois.back()->GetName(), SROIDescription{id, 1});
        }
    }
    // The numbers and the handle are withdrawn while the objects behind them still exist. After
    // that the image is destroyed, and the regions go with the members.
    ~CInput() {
        for (const int32_t id : m_roiIds)
            GetROIManager().Unregister(id);
        CApp_ImageManager::GetInstance()->RemoveImage(m_handle);
        m_image.release()->Destroy();
    }
    // For calculations on one image: the image goes in by handle and the selection carries the
    // regions, one parameter each. The calculation is not given ownership of either, so this input
    // has to outlive its use.
    void Feed(CApp_QuantiCalculation_OneImageStandard& calculation) const {
        calculation.SetInputImage(uint32_t(m_handle), 0);
        calculation.SetROIs(m_selection);
    }
    // The same input for calculations that take a list of images; here the list has one entry,
    // with the same handle and selection.
    void FeedSeries(CApp_QuantiCalculation_Standard& calculation) const {
        calculation.SetInputImages({{L"series", uint32_t(m_handle), 0}});
        calculation.SetROIs(m_selection);
    }
    CNDMultiDimImage& Image() const { return *m_image; }

private:
    std::unique_ptr<CNDMultiDimImage> m_image;
    std::vector<std::unique_ptr<CROI>> m_rois;
    LONG m_handle = 0;
    std::vector<int32_t> m_roiIds;
    CLSubject m_selection{true};
};

// Sets up what the calculations need around them, namely the service, the subscription router, the
// main queue and the image manager, and then one input per pair of benchmarks. The inputs are
// shared, so a benchmark must leave them unchanged for the next.
class Fixture {
public:
    Fixture() : m_service("quantification_bench") {
        // The order matters from here on: the inputs below register with the image manager in
        // their constructors, so it has to be there before the first of them.
        CLSubscriptionRouter::CreateInstance();
        platform::GuiQueue::SetMain(m_queue);
        CApp_ImageManager::CreateInstance();
        m_plane = std::make_unique<CInput>(
            NewStoredImage({{NDKind::X, kPlaneSide}, {NDKind::Y, kPlaneSide}, {NDKind::Channel, 1}}, 2, 16),
            std::vector<SRect>{kPlaneRect});
        // 512 * 512 * 64 samples of two bytes, 32 MiB.
        m_stack = std::make_unique<CInput>(NewStoredImage({{NDKind::X, kStackSide},
                                                           {NDKind::Y, kStackSide},
                                                           {NDKind::Z, kStackPlanes},
                                                           {NDKind::Channel, 1}},
                                                          2, 16),
                                           std::vector<SRect>{kStackRect});
        // 512 * 512 * 200 samples of two bytes, 100 MiB. Time takes the place of Z as the third
        // dimension.
        m_series = std::make_unique<CInput>(NewStoredImage({{NDKind::X, kStackSide},
                                                            {NDKind::Y, kStackSide},
                                                            {NDKind::T, kSeriesFrames},
                                                            {NDKind::Channel, 1}},
                                                           2, 16),
                                            std::vector<SRect>{kSeriesRect});
        std::unique_ptr<CNDMultiDimImage> recording = NewStoredImage({{NDKind::X, kStackSide},
                                                                      {NDKind::Y, kStackSide},
                                                                      {NDKind::T, kRecordingFrames},
                                                                      {NDKind::Channel, 1}},
                                                                     1, 8);
        // The stamps are added through the image's description while the local pointer still owns
        // the image; the move below leaves that pointer null.
        CNDRelativeTimeStamps stamps(recording->GetDescription());
        // One stamp per frame, 0.1 apart and numbered from 0: frame 10 gets 1.0.
        for (uint32_t f = 0; f < kRecordingFrames; ++f)
            stamps.AddTimeStamp({f * 0.1, int32_t(f)});
        m_recording = std::make_unique<CInput>(
            std::move(recording),
            std::vector<SRect>{kRecordingRects[0], kRecordingRects[1], kRecordingRects[2]});
    }
    ~Fixture() {
        // The inputs go first because their destructors still call the image manager. The queue is
        // then unset before the member that owns it goes, and the router, made first, is destroyed
        // last.
        m_recording.reset();
        m_series.reset();
        m_stack.reset();
        m_plane.reset();
        CApp_ImageManager::DestroyInstance();
        platform::GuiQueue::SetMain(nullptr);
        CLSubscriptionRouter::DestroyInstance();
    }
    const CInput& Plane() const { return *m_plane; }
    const CInput& Stack() const { return *m_stack; }
    const CInput& Series() const { return *m_series; }
    const CInput& Recording() const { return *m_recording; }

private:
    // The first member, so it is built before the images are stored and is destroyed after the
    // rest of the fixture.
    BenchService m_service;
    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
    std::unique_ptr<CInput> m_plane;
    std::unique_ptr<CInput> m_stack;
    std::unique_ptr<CInput> m_series;
    std::unique_ptr<CInput> m_recording;
};

// Null until the run has made the fixture. The benchmarks use it unchecked, so none may run
// outside RunBenchmarksWith.
Fixture* s_fixture = nullptr;

// A full calculation of the first element and channel, its result images released each time.
void Calculate(benchmark::State& state, CApp_QuantiCalculation_Standard& calculation) {
    // The result list, the table description and the values are made once and passed to all the
    // iterations, so their construction is not timed.
    SImageHandleList results(L"bench", SImageHandleList::kReleaseDestroy);
    CNDLUTDescription lut;
    CLSubject values(true);
    SQuantCalcSettings settings;
    for (auto _ : state)
        if (!calculation.Calculate(0, 0, results, lut, values, settings, false)) {
            state.SkipWithError("Calculate failed");
            break;
        }
}

void BM_HistogramCalculate(benchmark::State& state) {
    // The calculation is made and fed once, outside the timed loop; the iterations repeat
    // Calculate on the same object.
    CApp_QuantiCalculation_Histogram calculation;
    s_fixture->Plane().Feed(calculation);
    Calculate(state, calculation);
}
BENCHMARK(BM_HistogramCalculate)->Unit(benchmark::kMillisecond);

// The same samples counted into 65536 bins by a bare loop over the rectangle's rows.
void BM_PlainRectangleCount(benchmark::State& state) {
    // One bin for each 16-bit value, so a sample can be used as an index without a check.
    std::vector<uint32_t> bins(65536);
    for (auto _ : state) {
        VeskHeld<CVeskMemoryAccess> access(s_fixture->Plane().Image().GetDataPointer(VeskFlushNone));
        const auto* samples = reinterpret_cast<const uint16_t*>(access->GetMemoryPtr());
        // Part of the timed work. Without it the counts would grow from one iteration to the next;
        // with it the bins add up to 2359296 after each pass.
        std::fill(bins.begin(), bins.end(), 0u);
        for (uint32_t y = kPlaneRect.top; y < kPlaneRect.bottom; ++y)
            for (uint32_t x = kPlaneRect.left; x < kPlaneRect.right; ++x)
                ++bins[samples[size_t(y) * kPlaneSide + x]];
        benchmark::DoNotOptimize(bins.data());
    }
}
BENCHMARK(BM_PlainRectangleCount)->Unit(benchmark::kMillisecond);

void BM_StackProfileCalculate(benchmark::State& state) {
    CApp_QuantiCalculation_StackProfile calculation({NDKind::Y, NDKind::Z, NDKind::Lambda, NDKind::T});
    // The input must be fed before Calculate runs, as the image and the regions reach the
    // calculation only this way.
    s_fixture->Stack().Feed(calculation);
    Calculate(state, calculation);
}
BENCHMARK(BM_StackProfileCalculate)->Unit(benchmark::kMillisecond);

// The same samples summed per plane inside the rectangle by a bare loop.
void BM_PlainMaskedStackSum(benchmark::State& state) {
    std::vector<uint64_t> sums(kStackPlanes);
    for (auto _ : state) {
        VeskHeld<CVeskMemoryAccess> access(s_fixture->Stack().Image().GetDataPointer(VeskFlushNone));
        const auto* samples = reinterpret_cast<const uint16_t*>(access->GetMemoryPtr());
        for (uint32_t z = 0; z < kStackPlanes; ++z) {
            // Needs 64 bits: 147456 samples of up to 65535 can add up to 9663528960, more than
            // twice what 32 bits hold.
            uint64_t sum = 0;
            // A plane has 262144 samples, so plane 3 starts at 786432. The cast keeps the product
            // in size_t.
            const uint16_t* plane = samples + size_t(z) * kStackSide * kStackSide;
            for (uint32_t y = kStackRect.top; y < kStackRect.bottom; ++y)
                for (uint32_t x = kStackRect.left; x < kStackRect.right; ++x)
                    sum += plane[size_t(y) * kStackSide + x];
            sums[z] = sum;
        }
        benchmark::DoNotOptimize(sums.data());
    }
}
BENCHMARK(BM_PlainMaskedStackSum)->Unit(benchmark::kMillisecond);

void BM_JoinedTimeProfileCalculate(benchmark::State& state) {
    CApp_QuantiCalculation_FLIP calculation;
    // Goes in as a list of images, unlike the histogram and the stack profile, which take a single
    // one.
    s_fixture->Series().FeedSeries(calculation);
    Calculate(state, calculation);
}
BENCHMARK(BM_JoinedTimeProfileCalculate)->Unit(benchmark::kMillisecond);

// The region's sum in every frame of the series by a bare loop.
void BM_PlainSeriesSum(benchmark::State& state) {
    // One sum per frame, allocated before timing. The sums are not divided, so the loop's work is
    // the reading and adding.
    std::vector<uint64_t> sums(kSeriesFrames);
    for (auto _ : state) {
        VeskHeld<CVeskMemoryAccess> access(s_fixture->Series().Image().GetDataPointer(VeskFlushNone));
        const auto* samples = reinterpret_cast<const uint16_t*>(access->GetMemoryPtr());
        for (uint32_t t = 0; t < kSeriesFrames; ++t) {
            uint64_t sum = 0;
            // Frames follow each other as planes do in the stack: frame 199 starts at sample 199 *
            // 262144 = 52166656.
            const uint16_t* frame = samples + size_t(t) * kStackSide * kStackSide;
            for (uint32_t y = kSeriesRect.top; y < kSeriesRect.bottom; ++y)
                for (uint32_t x = kSeriesRect.left; x < kSeriesRect.right; ++x)
                    sum += frame[size_t(y) * kStackSide + x];
            sums[t] = sum;
        }
        benchmark::DoNotOptimize(sums.data());
    }
}
BENCHMARK(BM_PlainSeriesSum)->Unit(benchmark::kMillisecond);

// A fresh calculation whose three regions track every frame caught up, slice by slice, until it is idle.
void BM_PhysiologyCatchUp(benchmark::State& state) {
    SImageHandleList results(L"bench", SImageHandleList::kReleaseDestroy);
    CNDLUTDescription lut;
    CLSubject values(true);
    SQuantCalcSettings settings;
    for (auto _ : state) {
        // Making and feeding the calculation is left out of the time. It has to be a new object in
        // each iteration, because one that has caught up would have no frames left to work
        // through.
        state.PauseTiming();
        CApp_QuantiCalculation_Physiology calculation;
        // Goes to the last frame, 499, and back to 0 before the input is fed, so that the catch-up
        // has the whole recording to cover. The check after the loop expects a curve of 500
        // values.
        calculation.SetCurrentFrame(kRecordingFrames - 1, false);
        calculation.SetCurrentFrame(0, false);
        s_fixture->Recording().FeedSeries(calculation);
        state.ResumeTiming();
        // A call may do only a slice of the work, so the rounds go on while the mode is eCatchUp.
        // Each round gives all the elements a turn, and the mode is tested after it, so there is
        // at least one round.
        do {
            for (uint32_t element = 0; element < calculation.GetElementCount(); ++element)
                calculation.Calculate(element, 0, results, lut, values, settings, false);
        } while (calculation.GetMode() == CApp_QuantiCalculation_Physiology::eCatchUp);
        state.PauseTiming();
        // Looks at the last of the three regions, element 2, in the first channel. The null test
        // comes first, so the size is read only from a curve that exists. The check is outside the
        // timed part.
        if (!calculation.GetCurve(2, 0) || calculation.GetCurve(2, 0)->size() != kRecordingFrames)
            state.SkipWithError("the catch-up left a curve incomplete");
        // The list lives across the iterations, so it is emptied here and its images destroyed;
        // otherwise the results would pile up during the run.
        results.Clear(SImageHandleList::kReleaseDestroy);
        // The timer has to be running when the iteration ends, because the next one begins by
        // pausing it.
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PhysiologyCatchUp)->Unit(benchmark::kMillisecond);

// The mean of every region in every frame by a bare loop.
void BM_PlainRegionMeans(benchmark::State& state) {
    // 500 frames times 3 regions, 1500 means, with the regions of one frame side by side.
    std::vector<double> means(kRecordingFrames * std::size(kRecordingRects));
    for (auto _ : state) {
        VeskHeld<CVeskMemoryAccess> access(s_fixture->Recording().Image().GetDataPointer(VeskFlushNone));
        // The recording has 8-bit samples, unlike the other three inputs, so one byte is one
        // sample here.
        const auto* samples = static_cast<const uint8_t*>(access->GetMemoryPtr());
        for (uint32_t t = 0; t < kRecordingFrames; ++t) {
            const uint8_t* frame = samples + size_t(t) * kStackSide * kStackSide;
            for (size_t r = 0; r < std::size(kRecordingRects); ++r) {
                const SRect& rect = kRecordingRects[r];
                uint64_t sum = 0;
                for (uint32_t y = rect.top; y < rect.bottom; ++y)
                    for (uint32_t x = rect.left; x < rect.right; ++x)
                        sum += frame[size_t(y) * kStackSide + x];
                // Frame 2, region 1 goes to 2 * 3 + 1 = 7. The divisor is the region's area, 120 *
                // 120 = 14400 for that one; a rectangle without area would divide by zero.
                means[t * std::size(kRecordingRects) + r] =
                    double(sum) / double((rect.right - rect.left) * (rect.bottom - rect.top));
            }
        }
        benchmark::DoNotOptimize(means.data());
    }
}
BENCHMARK(BM_PlainRegionMeans)->Unit(benchmark::kMillisecond);
// Each goal pairs a calculation with the bare loop over the same input, by registered name, and
// gives the largest allowed ratio of their times. The names must follow if a function is renamed.
BENCH_GOAL("BM_HistogramCalculate", "BM_PlainRectangleCount", 1.5);
BENCH_GOAL("BM_StackProfileCalculate", "BM_PlainMaskedStackSum", 2.0);
BENCH_GOAL("BM_JoinedTimeProfileCalculate", "BM_PlainSeriesSum", 1.5);
BENCH_GOAL("BM_PhysiologyCatchUp", "BM_PlainRegionMeans", 1.5);

} // namespace

int main(int argc, char** argv) {
    // The fixture pointer is handed over still null, and the benchmarks then reach the fixture
    // through it.
    return RunBenchmarksWith(argc, argv, s_fixture);
}
