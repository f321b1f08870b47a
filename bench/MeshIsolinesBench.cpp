// The 2.5-D models of a 1024 x 1024 height grid on the real service: the mesh's vertex normals at step 1
// against a plain loop that sums the face normals of the four cells around each point in flat arrays
// (goal: within 1.5 times), and the isoline segments of 10 levels against a plain loop that forms each
// cell's case code for every level (goal: within 3 times).

#include "bench/BenchGoal.h"
#include "bench/BenchService.h"
#include "render3d/core/GridData.h"
#include "render3d/core/IsolineBuilder.h"
#include "render3d/scene/FrameMesh.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

// Times two operations on one shared height grid, each next to a hand-written loop that reads the
// same heights. Grid creates, fills and loads the image once, outside the timed loops, and the
// benchmarks reach it through s_grid. That pointer starts as null, so a Grid has to exist before a
// benchmark runs; main hands the pointer to RunBenchmarksWith.
constexpr uint32_t kSide = 1024;
// Levels 0.05, 0.15 ... 0.95.
constexpr float kSpacing = 0.1f;
constexpr float kFirstLevel = 0.05f;
// Used by the plain loop only: k = 9 gives 0.05 + 9 * 0.1 = 0.95, the last level below 1. A new
// spacing or first level needs a new count here.
constexpr int kLevels = 10;

// m_service is declared first, so it exists before the image is created and is destroyed after
// m_grid and m_image.
class Grid {
public:
    Grid()
        : m_service("mesh_isolines_bench"),
          m_image(NewStoredImage({{NDKind::X, kSide}, {NDKind::Y, kSide}}, 2, 12)) {
        // Rolling hills: every level crosses many cells.
        FillSamples<uint16_t>(*m_image, [](size_t i) {
            const double x = double(i % kSide) / kSide;
            const double y = double(i / kSide) / kSide;
            // The product of sine and cosine lies in -1 to 1, so the sample stays in 0 to 4095,
            // the 12-bit range; at i = 0 it is 2047.5 cut to 2047.
            return uint16_t(2047.5 + 2047.5 * std::sin(x * 25.0) * std::cos(y * 19.0));
        });
        if (!m_grid.Load(m_image.get()))
            throw std::runtime_error("no grid");
    }
    ~Grid() { m_image.release()->Destroy(); }

    const C3DGridData& Data() const { return m_grid; }

private:
    BenchService m_service;
    std::unique_ptr<CNDMultiDimImage> m_image;
    C3DGridData m_grid;
};

Grid* s_grid = nullptr;

void BM_VertexNormals(benchmark::State& state) {
    C3DFrameMesh mesh("Mesh");
    mesh.SetGridData(&s_grid->Data());
    mesh.SetStep(1, true);
    // Each new height scale computes the normals of the base step again.
    float scale = 1.0f;
    for (auto _ : state) {
        scale = scale == 1.0f ? 1.5f : 1.0f;
        mesh.SetZScale(scale);
        benchmark::DoNotOptimize(mesh.GetBaseNormals().data());
    }
}
BENCHMARK(BM_VertexNormals)->Unit(benchmark::kMillisecond);

void Normalise(float* v) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length > 0) {
        v[0] /= length;
        v[1] /= length;
        v[2] /= length;
    }
}

void BM_PlainNormals(benchmark::State& state) {
    const std::vector<float>& samples = s_grid->Data().GetHeights();
    const float extent = 0.5f;
    const float dx = 1.0f / (kSide - 1);
    const float dz = 1.0f / (kSide - 1);
    const size_t cells = kSide - 1;
    std::vector<float> faces(cells * cells * 3);
    std::vector<float> normals;
    for (auto _ : state) {
        for (size_t i = 0; i < cells; ++i)
            for (size_t j = 0; j < cells; ++j) {
                const float h = extent * samples[i * kSide + j];
                const float alongZ = extent * samples[(i + 1) * kSide + j] - h;
                const float alongX = extent * samples[i * kSide + j + 1] - h;
                float* face = &faces[(i * cells + j) * 3];
                // The cross product of the edges (0, alongZ, dz) and (dx, alongX, 0); the corner
                // diagonally opposite h plays no part. The y part is positive, so the normals
                // point up, and a flat cell gives (0, 1, 0) after Normalise.
                face[0] = -dz * alongX;
                face[1] = dz * dx;
                face[2] = -alongZ * dx;
                Normalise(face);
            }
        normals.assign(size_t(kSide) * kSide * 3, 0.0f);
        for (size_t i = 0; i < kSide; ++i)
            for (size_t j = 0; j < kSide; ++j) {
                float* normal = &normals[(i * kSide + j) * 3];
                // Picks the cells that touch the point: rows 4 and 5 for i = 5, only row 0 for i =
                // 0, only row 1022 for i = 1023. A corner point thus sums one face, an edge point
                // two, an inner point four.
                for (size_t ci = i > 0 ? i - 1 : 0; ci <= i && ci < cells; ++ci)
                    for (size_t cj = j > 0 ? j - 1 : 0; cj <= j && cj < cells; ++cj)
                        for (size_t k = 0; k < 3; ++k)
                            normal[k] += faces[(ci * cells + cj) * 3 + k];
                Normalise(normal);
            }
        benchmark::DoNotOptimize(normals.data());
    }
}
BENCHMARK(BM_PlainNormals)->Unit(benchmark::kMillisecond);

void BM_BuildSegments(benchmark::State& state) {
    C3DIsolineBuilder builder;
    builder.SetGridData(&s_grid->Data());
    for (auto _ : state) {
        builder.BuildSegments(kSpacing, 0.0f, 1.0f, kFirstLevel);
        benchmark::DoNotOptimize(builder.GetSegmentCount());
    }
    state.counters["segments"] = double(builder.GetSegmentCount());
}
BENCHMARK(BM_BuildSegments)->Unit(benchmark::kMillisecond);

void BM_PlainCaseCodes(benchmark::State& state) {
    const std::vector<float>& h = s_grid->Data().GetHeights();
    for (auto _ : state) {
        uint64_t crossings = 0;
        for (size_t r = 0; r + 1 < kSide; ++r)
            for (size_t c = 0; c + 1 < kSide; ++c) {
                const float a = h[r * kSide + c], b = h[r * kSide + c + 1];
                const float d = h[(r + 1) * kSide + c], e = h[(r + 1) * kSide + c + 1];
                for (int k = 0; k < kLevels; ++k) {
                    const float level = kFirstLevel + float(k) * kSpacing;
                    // Each corner below the level sets one bit; a corner equal to the level does
                    // not. With a = d = 0.2, b = e = 0.4 and level 0.25 the code is 1 + 2 = 3.
                    int code = (level > a) + 2 * (level > d) + 4 * (level > b) + 8 * (level > e);
                    // A code and its complement mean the same line with the sides swapped, so 14
                    // becomes 1. Code 15, with all corners below, becomes 0 and is not counted.
                    if (code > 7)
                        code = 15 - code;
                    crossings += code != 0;
                }
            }
        benchmark::DoNotOptimize(crossings);
    }
}
BENCHMARK(BM_PlainCaseCodes)->Unit(benchmark::kMillisecond);
BENCH_GOAL("BM_VertexNormals", "BM_PlainNormals", 1.5);
BENCH_GOAL("BM_BuildSegments", "BM_PlainCaseCodes", 3.0);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWith(argc, argv, s_grid);
}
