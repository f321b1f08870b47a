// Histograms and leveling on the real service: a 2048 x 2048 x 16 16-bit stack counted into 65536 bins
// against a plain counting loop over the same mapped samples (goal: within 1.2 times), the same stack
// counted inside a 1024 x 1024 rectangle against a plain loop over that rectangle (within 1.5 times),
// and a quadratic leveling with step 10 of a 2048 x 2048 16-bit plane against Eigen's least squares on
// the same grid samples plus a plain evaluation loop (within 2 times).

#include "bench/BenchGoal.h"
#include "bench/BenchService.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/processing/ProfileLeveling.h"
#include "imagetools/processing/core/HistogramTools.h"
#include "imagetools/processing/core/TopographyTools.h"
#include "roi/core/ROI.h"

#include <Eigen/Dense>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

using namespace KetraVessamo;

// Compares the histogram and leveling tools with hand-written loops over the same stored images.
// One Images object supplies a 16-plane stack for counting, a single plane for leveling and a
// region for the rectangle case. The counting benchmarks come in pairs that share a body,
// differing in the region or bounds they pass. The benchmarks reach the images through a global
// pointer that main gives to the runner, and they use it without a null test, so it must be set
// first.
constexpr uint32_t kSide = 2048;
constexpr uint32_t kPlanes = 16;
constexpr uint32_t kRectangle = 1024;
constexpr uint32_t kRectangleStart = 512;
constexpr uint32_t kStep = 10;
constexpr size_t kPlaneSamples = size_t(kSide) * kSide;

// The length comes from the access, in bytes, so the same code fills the stack and the single
// plane. Values wrap at 65536: the first sample of row 1 is 2048 x 37 + 1 = 75777, stored as
// 10241.
void Fill(const CNDMultiDimImage& image) {
    VeskHeld<CVeskMemoryAccess> access(image.GetDataPointer(VeskFlushSync));
    auto* samples = reinterpret_cast<uint16_t*>(access->GetMemoryPtr());
    for (size_t i = 0; i < access->GetSize() / 2; ++i)
        samples[i] = uint16_t(i * 37 + i / kSide);
}

// A region of the rectangle's rows as one run each.
std::unique_ptr<CROI> RectangleROI() {
    auto map = MakeRepresentation<CPSRepPointMapRLE>(2, false);
    std::vector<WORD> runs;
    // Each run is three words: length, first x and row. The first is 1024, 512, 512 and the last
    // is 1024, 512, 1535.
    for (uint32_t y = 0; y < kRectangle; ++y)
        runs.insert(runs.end(), {WORD(kRectangle), WORD(kRectangleStart), WORD(kRectangleStart + y)});
    // The count is in runs, 1024 of them, not in the 3072 words of the vector.
    map->SetRuns(runs.data(), int32_t(kRectangle));
    auto roi = std::make_unique<CROI>();
    // Ownership moves from the map to the point set and from there to the region that is returned.
    roi->SetPointSet(std::make_unique<CPointSet>(std::move(map)));
    return roi;
}

class Images {
public:
    Images()
        : m_service("histogram_leveling_bench"), stack(NewStoredStack(kSide, kSide, kPlanes, 16)),
          plane(NewStoredStack(kSide, kSide, 1, 16)), rectangle(RectangleROI()) {
        Fill(*stack);
        Fill(*plane);
    }
    // Runs while the service member is still alive. release keeps the unique_ptrs from deleting
    // what Destroy has already ended.
    ~Images() {
        stack.release()->Destroy();
        plane.release()->Destroy();
    }

private:
    // Declared ahead of the images because members are built in this order and destroyed in
    // reverse; moving it below them would create the images before the service.
    BenchService m_service;

public:
    std::unique_ptr<CNDMultiDimImage> stack, plane;
    std::unique_ptr<CROI> rectangle;
};

Images* s_images = nullptr;

// A null region counts the whole stack. The sample number does not affect the counting; it feeds
// the reported rate and has to match the region. The histogram is created once and filled again in
// each iteration.
void Histogram(benchmark::State& state, CROI* roi, size_t samples) {
    const auto histogram = CreateHistogram(s_images->stack.get(), 16);
    for (auto _ : state) {
        if (!FillHistogram(histogram.get(), s_images->stack.get(), roi)) {
            state.SkipWithError("histogram failed");
            break;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(samples));
}

void BM_FillHistogram(benchmark::State& state) {
    Histogram(state, nullptr, kPlaneSamples * kPlanes);
}
BENCHMARK(BM_FillHistogram)->Unit(benchmark::kMillisecond);

void BM_FillHistogramInRectangle(benchmark::State& state) {
    // 1024 x 1024 x 16 = 16,777,216 samples, a quarter of the whole stack.
    Histogram(state, s_images->rectangle.get(), size_t(kRectangle) * kRectangle * kPlanes);
}
BENCHMARK(BM_FillHistogramInRectangle)->Unit(benchmark::kMillisecond);

// Counts x from first to first + width of every row from first to first + height of every plane.
void PlainCount(benchmark::State& state, uint32_t first, uint32_t width) {
    std::vector<uint32_t> bins(65536);
    for (auto _ : state) {
        // Clearing belongs to the timed work, and without it the counts of earlier iterations
        // would add up. With 65536 bins, any 16-bit sample is a valid index.
        std::fill(bins.begin(), bins.end(), 0u);
        VeskHeld<CVeskMemoryAccess> in(s_images->stack->GetDataPointer(VeskFlushNone));
        const auto* samples = reinterpret_cast<const uint16_t*>(in->GetMemoryPtr());
        for (size_t z = 0; z < kPlanes; ++z)
            for (size_t y = first; y < first + width; ++y) {
                // Skips whole planes, then rows, then the left margin. With z = 1, y = 512 and
                // first = 512 the row starts at 4,194,304 + 1,048,576 + 512 = 5,243,392.
                const uint16_t* row = samples + z * kPlaneSamples + y * kSide + first;
                for (size_t x = 0; x < width; ++x)
                    ++bins[row[x]];
            }
        benchmark::DoNotOptimize(bins.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(width) * width * kPlanes);
}

void BM_PlainCountingLoop(benchmark::State& state) {
    PlainCount(state, 0, kSide);
}
BENCHMARK(BM_PlainCountingLoop)->Unit(benchmark::kMillisecond);

void BM_PlainRectangleLoop(benchmark::State& state) {
    // These bounds have to describe the same square as RectangleROI, x and y from 512 to 1535, or
    // the two results would cover different samples.
    PlainCount(state, kRectangleStart, kRectangle);
}
BENCHMARK(BM_PlainRectangleLoop)->Unit(benchmark::kMillisecond);

void BM_QuadraticLeveling(benchmark::State& state) {
    CNDImageCollection source;
    source.Add(s_images->plane.get());
    for (auto _ : state) {
        // The tool is created and destroyed in each iteration, so its set-up counts towards the
        // time.
        const std::unique_ptr<CNDILToolCP> tool =
            CNDILToolCP::Create(CNDILToolCPAmplitudeFitting::kClassName);
        // Yields null both when no tool was created and when it is of another class, so one test
        // covers the two cases.
        auto* leveling = dynamic_cast<CNDILToolCPAmplitudeFitting*>(tool.get());
        if (!leveling) {
            state.SkipWithError("no leveling tool");
            break;
        }
        leveling->SetSource(&source);
        leveling->SetParameters({2, int32_t(kStep), 0.0, nullptr});
        if (!leveling->Run(CNDILToolCP::kTargetCollection)) {
            state.SkipWithError("leveling failed");
            break;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kPlaneSamples));
}
BENCHMARK(BM_QuadraticLeveling)->Unit(benchmark::kMillisecond);

// The same grid samples solved by Eigen, then the surface subtracted into a new plane.
void BM_EigenLevelingLoop(benchmark::State& state) {
    for (auto _ : state) {
        // The new plane is part of the timed work. It is declared before the accesses, so they are
        // given back before it goes.
        const auto target = NewStoredStack(kSide, kSide, 1, 16);
        VeskHeld<CVeskMemoryAccess> in(s_images->plane->GetDataPointer(VeskFlushNone));
        VeskHeld<CVeskMemoryAccess> out(target->GetDataPointer(VeskFlushSync));
        const auto* from = reinterpret_cast<const uint16_t*>(in->GetMemoryPtr());
        auto* to = reinterpret_cast<uint16_t*>(out->GetMemoryPtr());
        // Rounds up, since both ends of the grid count: (2048 + 9) / 10 = 205 positions, 0 to
        // 2040. That makes 42,025 rows, which must equal the number of steps of the loops below,
        // or they would write past the matrix.
        const uint32_t perSide = (kSide + kStep - 1) / kStep;
        Eigen::MatrixXd a(perSide * perSide, 6);
        Eigen::VectorXd b(perSide * perSide);
        Eigen::Index row = 0;
        for (uint32_t y = 0; y < kSide; y += kStep)
            for (uint32_t x = 0; x < kSide; x += kStep, ++row) {
                const double fx = x, fy = y;
                // The order of these six terms fixes the meaning of c(0) to c(5) and has to match
                // the surface formula below.
                a.row(row) << 1, fx, fy, fx * fy, fx * fx, fy * fy;
                b(row) = from[size_t(y) * kSide + x];
            }
        // There are far more equations than the six unknowns, so this gives the least-squares fit,
        // not an exact solution.
        const Eigen::VectorXd c = a.completeOrthogonalDecomposition().solve(b);
        const auto [low, high] = std::minmax_element(from, from + kPlaneSamples);
        // Half the value range is added to the differences, which otherwise scatter around zero
        // and would lose their negative half in an unsigned sample. A plane from 0 to 65535 is
        // lifted by 32767.5.
        const double lift = (*high - *low) * 0.5;
        for (uint32_t y = 0; y < kSide; ++y)
            for (uint32_t x = 0; x < kSide; ++x) {
                const double fx = x, fy = y;
                const double surface =
                    c(0) + c(1) * fx + c(2) * fy + c(3) * fx * fy + c(4) * fx * fx + c(5) * fy * fy;
                const size_t i = size_t(y) * kSide + x;
                // Clamping comes before the conversion, since a double outside the 16-bit range
                // has no defined result there. Lift 32767.5, sample 100 and surface 40000 give
                // -7132.5, stored as 0.
                to[i] = uint16_t(std::clamp(lift + from[i] - surface, 0.0, 65535.0));
            }
        benchmark::DoNotOptimize(to);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kPlaneSamples));
}
BENCHMARK(BM_EigenLevelingLoop)->Unit(benchmark::kMillisecond);
BENCH_GOAL("BM_FillHistogram", "BM_PlainCountingLoop", 1.2);
BENCH_GOAL("BM_FillHistogramInRectangle", "BM_PlainRectangleLoop", 1.5);
BENCH_GOAL("BM_QuadraticLeveling", "BM_EigenLevelingLoop", 2.0);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWith(argc, argv, s_images);
}
