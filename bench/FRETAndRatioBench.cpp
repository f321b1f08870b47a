// The per-pixel kernels of two-channel imaging, each against a plain loop of the same formula over the
// same samples in the same run (goal: within 1.5 times): sensitized-emission FRET of a 2048 x 2048 x 3
// 16-bit image (channels 2048 x 2048 apart) and the physiology ratio map of two 2048 x 2048 16-bit
// channels into colour pixels.

#include "bench/BenchGoal.h"
#include "imagetools/processing/NDILToolCPFRETSensCalc.h"
#include "imagetools/processing/core/PhysiologyMap.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Runs the FRET and ratio-map kernels over generated 12-bit samples and repeats each formula in a
// plain loop as the yardstick. Sample data, FRET parameters and the colour ramp come from shared
// helpers, so a kernel and its loop get equal input. The triangle of the ratio map is the
// exception: the plain loop carries its corners as literal numbers, which have to follow any
// change to the settings.
constexpr size_t kSide = 2048;
constexpr size_t kPlane = kSide * kSide;

// Planes lie one after another, so channel c starts at c x kPlane. The mask keeps values within 0
// to 4095; sample 1, for example, is 3827. The result depends on the index alone and is the same
// on each call.
std::vector<uint16_t> Channels(size_t count) {
    std::vector<uint16_t> samples(count * kPlane);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = uint16_t((i * 2654435761u >> 7) & 0xFFF);
    return samples;
}

SFRETSensParameters FRETParameters() {
    SFRETSensParameters p;
    p.factorA = 0.1;
    p.factorB = 0.2;
    p.factorC = 0.3;
    p.backgroundA = p.backgroundB = p.backgroundC = 10;
    // Thresholds are fractions of full scale: 0.01 x 4095 = 40.95. With the background of 10, a
    // sample has to be at least 51 to pass.
    p.thresholdA = p.thresholdB = p.thresholdC = 0.01;
    p.scale = 1.0;
    p.emissionMode = FALSE;
    return p;
}

void FRETKernel(benchmark::State& state) {
    const std::vector<uint16_t> in = Channels(3);
    std::vector<uint16_t> out(kPlane);
    TCFRETSEMCalc<uint16_t, uint16_t> calc(12, 12);
    calc.SetParameters(FRETParameters(), 1, 1, int32_t(kPlane), 3);
    for (auto _ : state) {
        // Works row by row. The pointer names the row in the first channel, and the other two
        // channels lie kPlane and 2 x kPlane samples further on.
        for (size_t y = 0; y < kSide; ++y)
            calc.Calc(in.data() + y * kSide, out.data() + y * kSide, 0, uint32_t(kSide));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kPlane));
}
BENCHMARK(FRETKernel)->Unit(benchmark::kMillisecond);

void FRETPlainLoop(benchmark::State& state) {
    const std::vector<uint16_t> in = Channels(3);
    std::vector<uint16_t> out(kPlane);
    const SFRETSensParameters p = FRETParameters();
    // With these parameters k is 4095 and cross is 0.3 - 0.2 x 0.1 = 0.28. Both are worked out
    // once, outside the timed loop.
    const double m = 4095, k = p.scale * m, cross = p.factorC - p.factorB * p.factorA;
    for (auto _ : state) {
        for (size_t i = 0; i < kPlane; ++i) {
            const double ia = in[i] - p.backgroundA, ib = in[i + kPlane] - p.backgroundB,
                         ic = in[i + 2 * kPlane] - p.backgroundC;
            // Stays 0 when a channel does not pass its threshold, which also keeps ic from being a
            // zero divisor. Samples 110, 1010 and 2010 give (1000 - 20 - 560) / 2000 = 0.21,
            // stored as 860.
            double f = 0;
            if (ia > p.thresholdA * m && ib > p.thresholdB * m && ic > p.thresholdC * m && ic > 0)
                f = std::max((ib - p.factorB * ia - cross * ic) / ic, 0.0);
            const double v = std::trunc(f * k + 0.5);
            // The limit is tested on the double, before the conversion to an integer. A ratio of 2
            // would give 8190 and is stored as 4095.
            out[i] = uint16_t(v < 0 || v > m ? 4095 : uint32_t(v));
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kPlane));
}
BENCHMARK(FRETPlainLoop)->Unit(benchmark::kMillisecond);

std::vector<std::array<BYTE, 3>> Ramp() {
    std::vector<std::array<BYTE, 3>> colours(256);
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] = {BYTE(i), BYTE(255 - i), BYTE(i / 2)};
    return colours;
}

// The corners reappear in RatioPlainLoop as 20, 80 = 100 - 20 and 4076 = 4096 - 20.
CPhysMapSettings RatioSettings() {
    CPhysMapSettings settings;
    settings.GetTriangle().SetPoint0({20, 20});
    settings.GetTriangle().SetPoint1({100, 4096});
    settings.GetTriangle().SetPoint2({4096, 100});
    return settings;
}

void RatioKernel(benchmark::State& state) {
    const std::vector<uint16_t> in = Channels(2);
    std::vector<BYTE> out(3 * kPlane);
    const CPhysMapSettings settings = RatioSettings();
    CNDILToolIPPhysMap map;
    map.SetSettings(&settings);
    map.SetColours(Ramp());
    // Done after the settings and colours are in place and before timing starts, so the loop
    // measures the mapping alone.
    map.PrepareMapping();
    for (auto _ : state) {
        map.MapRatio(in.data(), in.data() + kPlane, out.data(), kPlane);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kPlane));
}
BENCHMARK(RatioKernel)->Unit(benchmark::kMillisecond);

void RatioPlainLoop(benchmark::State& state) {
    const std::vector<uint16_t> in = Channels(2);
    std::vector<BYTE> out(3 * kPlane);
    const std::vector<std::array<BYTE, 3>> colours = Ramp();
    // The lower edge lies at about 0.0196 radians and the span to the upper edge is about 1.5315;
    // the 256 colours are spread evenly over that span.
    const double x0 = 20, y0 = 20, angle1 = std::atan(80.0 / 4076.0),
                 span = std::atan(4076.0 / 80.0) - angle1;
    // Bounds, as ratios, of the cheaper arctangent forms: below about 0.175 the ratio itself
    // serves as the angle, and below about 0.571 the series with its cubic term.
    const double linear = std::tan(0.173), cubic = std::tan(0.519);
    const BYTE error[3] = {0, 0, 0};
    for (auto _ : state) {
        for (size_t i = 0; i < kPlane; ++i) {
            const double a = in[i], b = in[i + kPlane], d1 = a - x0, d2 = b - y0;
            const BYTE* colour = error;
            // A pixel at or below the corner in either channel keeps the error colour, and d2 > 0
            // also rules out a division by zero.
            if (d1 > 0 && d2 > 0 && a < 4096 && b < 4096) {
                const double r = d1 / d2;
                const double angle = r < linear  ? r
                                     : r < cubic ? r - r * r * r / 3
                                     : r <= 70   ? std::atan(r)
                                                 : 1.570796326795;
                const double t = angle - angle1;
                // Angles outside the triangle keep the error colour too. Samples 520 and 1020 give
                // the ratio 0.5, angle 0.4583, t 0.4387 and thus colour 73. The min holds the
                // index at 255 should the product round up to 256.
                if (t >= 0 && t < span)
                    colour = colours[std::min(size_t(t / span * 256), size_t(255))].data();
            }
            std::memcpy(&out[3 * i], colour, 3);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kPlane));
}
BENCHMARK(RatioPlainLoop)->Unit(benchmark::kMillisecond);
BENCH_GOAL("FRETKernel", "FRETPlainLoop", 1.5);
BENCH_GOAL("RatioKernel", "RatioPlainLoop", 1.5);

} // namespace

BENCHMARK_MAIN();
