// The PSF engine: a warm-cache PSF of a 128 x 128 x 64 target against the bare FFTW 3 transforms of the
// 127^3 working grid that it contains (two forward, one backward) in the same run (goal: within 4
// times); the cold run, which first fills the diffraction-integral tables, is reported beside it, and
// once more at NA = n, where the aperture's edge lies at 90 degrees.

#include "bench/BenchGoal.h"
#include "numerics/PSFCalculator.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A folder of the run's own, removed at its end.
class CTemporaryFolder {
public:
    CTemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "psf-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        m_folder = pattern;
    }
    ~CTemporaryFolder() {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    CTemporaryFolder(const CTemporaryFolder&) = delete;
    CTemporaryFolder& operator=(const CTemporaryFolder&) = delete;
    const fs::path& Path() const { return m_folder; }

private:
    fs::path m_folder;
};

SPSFParameters Target() {
    SPSFParameters p;
    p.nx = p.ny = 128;
    p.nz = 64;
    p.dx = p.dy = 40.0f;
    p.dz = 100.0f;
    p.NA = 1.35;
    p.n = 1.45;
    p.excitationWavelength = 488;
    p.detectionWavelength = 520;
    p.pinholeDiameter = 300;
    p.excitationMode = p.detectionMode = 1;
    p.bits = 16;
    return p;
}

SPSFParameters WideOpen() {
    SPSFParameters p = Target();
    p.NA = p.n;
    return p;
}

const CTemporaryFolder& Folder() {
    static const CTemporaryFolder folder;
    return folder;
}

void BM_PSFCold(benchmark::State& state, const SPSFParameters& target) {
    static int32_t run = 0;
    for (auto _ : state) {
        const std::string cache = (Folder().Path() / ("cold" + std::to_string(run++))).string();
        benchmark::DoNotOptimize(CPSFCalculator().CalcPSF(target, cache, nullptr));
    }
}
BENCHMARK_CAPTURE(BM_PSFCold, NA1_35, Target())->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PSFCold, NAEqualToN, WideOpen())->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PSFWarm(benchmark::State& state) {
    const std::string cache = (Folder().Path() / "warm").string();
    if (CPSFCalculator().CalcPSF(Target(), cache, nullptr).empty()) {
        state.SkipWithError("no PSF");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(CPSFCalculator().CalcPSF(Target(), cache, nullptr));
}
BENCHMARK(BM_PSFWarm)->Unit(benchmark::kMillisecond);

void BM_BareTransforms(benchmark::State& state) {
    constexpr int n = 127;
    constexpr size_t count = size_t(n) * n * n;
    fftwf_complex* a = fftwf_alloc_complex(count);
    fftwf_complex* b = fftwf_alloc_complex(count);
    const fftwf_plan forward = fftwf_plan_dft_3d(n, n, n, a, a, FFTW_FORWARD, FFTW_ESTIMATE);
    const fftwf_plan backward = fftwf_plan_dft_3d(n, n, n, a, a, FFTW_BACKWARD, FFTW_ESTIMATE);
    for (size_t i = 0; i < count; ++i) {
        a[i][0] = b[i][0] = float(i % 97);
        a[i][1] = b[i][1] = 0.0f;
    }
    for (auto _ : state) {
        fftwf_execute_dft(forward, a, a);
        fftwf_execute_dft(forward, b, b);
        fftwf_execute_dft(backward, a, a);
        benchmark::DoNotOptimize(a[0][0]);
    }
    fftwf_destroy_plan(forward);
    fftwf_destroy_plan(backward);
    fftwf_free(a);
    fftwf_free(b);
}
BENCHMARK(BM_BareTransforms)->Unit(benchmark::kMillisecond);
BENCH_GOAL("BM_PSFWarm", "BM_BareTransforms", 4.0);

} // namespace

BENCHMARK_MAIN();
