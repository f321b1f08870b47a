// The point map of a circle that fills a 2048 x 2048 plane: walked run by run while its 16-bit samples
// are summed, against a plain loop summing the same row spans, and rasterised anew, against the walk.

#include "bench/BenchGoal.h"
#include "roi/core/PointSet.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

constexpr int32_t kSide = 2048;

struct SSpan {
    int32_t length, x, y;
};

class CCirclePlane {
public:
    CCirclePlane() : m_samples(size_t(kSide) * kSide), m_set(MakeRepresentation<CPSRepCircle>()) {
        for (size_t i = 0; i < m_samples.size(); ++i)
            m_samples[i] = uint16_t(i * 2654435761u >> 20);
        CPSTransformation placement;
        const double size[2] = {kSide, kSide}, center[2] = {kSide / 2, kSide / 2};
        placement.SetSize(size);
        placement.SetTranslation(center);
        m_set.SetTransformation(placement);
        CPSRasterDescription raster[2];
        raster[0].SetCount(kSide);
        raster[1].SetCount(kSide);
        m_set.SetRasterDescriptions(raster);
        PSRunCookie cookie = Map().GetFirstRun();
        while (const WORD* run = Map().GetNextRun(cookie))
            m_spans.push_back({run[0], run[1], run[2]});
    }

    CPSRepPointMap& Map() { return *m_set.GetPointMap(0); }
    CPSRepContour& Contour() { return *m_set.GetContour(0); }
    const CPSRasterDescription* Raster() { return m_set.GetRasterDescriptions(); }
    const std::vector<SSpan>& Spans() const { return m_spans; }
    // Not inlined, so that both loops sum through the very same code.
    [[gnu::noinline]] uint64_t SumRow(int32_t length, int32_t x, int32_t y) const {
        const uint16_t* row = m_samples.data() + size_t(y) * kSide + x;
        uint64_t sum = 0;
        for (int32_t i = 0; i < length; ++i)
            sum += row[i];
        return sum;
    }

private:
    std::vector<uint16_t> m_samples;
    CPointSet m_set;
    std::vector<SSpan> m_spans;
};

CCirclePlane& Plane() {
    static CCirclePlane plane;
    return plane;
}

void BM_WalkCircleMask(benchmark::State& state) {
    CCirclePlane& plane = Plane();
    CPSRepPointMap& map = plane.Map();
    for (auto _ : state) {
        uint64_t sum = 0;
        PSRunCookie cookie = map.GetFirstRun();
        while (const WORD* run = map.GetNextRun(cookie))
            sum += plane.SumRow(run[0], run[1], run[2]);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_WalkCircleMask);

void BM_PlainSpanSum(benchmark::State& state) {
    CCirclePlane& plane = Plane();
    for (auto _ : state) {
        uint64_t sum = 0;
        for (const SSpan& span : plane.Spans())
            sum += plane.SumRow(span.length, span.x, span.y);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainSpanSum);

void BM_RasteriseCircle(benchmark::State& state) {
    CCirclePlane& plane = Plane();
    for (auto _ : state) {
        TPSRepPtr<CPSRepPointMapRLE> map = plane.Contour().CreatePointMap(plane.Raster());
        benchmark::DoNotOptimize(map->GetRunCount());
    }
}
BENCHMARK(BM_RasteriseCircle);
BENCH_GOAL("BM_WalkCircleMask", "BM_PlainSpanSum", 1.2);
BENCH_GOAL("BM_RasteriseCircle", "BM_WalkCircleMask", 0.1);

} // namespace

int main(int argc, char** argv) {
    // The plane is built and its samples brought into memory before the first timing.
    Plane();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
