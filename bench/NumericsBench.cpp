// The numerics against baselines: the pseudo-inverse of 256 x 256 and 40 x 20 matrices against one
// through an independent library's divide-and-conquer SVD (goal: within 3 times), the symmetric QL eigen
// decomposition of 256 x 256 against the same library's self-adjoint solver (goal: within 2 times), and
// the forward and inverse wavelet transform of 512 x 512 x 64 floats against a plain loop doing the same
// periodic filter sums (goal: within 1.3 times).

#include "bench/BenchGoal.h"
#include "numerics/core/MatrixAlgebra.h"
#include "numerics/core/SymmetricEigen.h"
#include "numerics/core/WaveletTransform.h"

#include <Eigen/Dense>
#include <Eigen/SVD>
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Times matrix and wavelet routines against Eigen solvers and a hand-written transform. The
// generators start from fixed seeds and the inputs are made before the timed loops, so both sides
// of a pair work on the same numbers. Matrices come from Random and go through FromEigen for the
// routines that take a CLMatrix. The wavelet benchmarks transform one volume in place, forward and
// then inverse, in each iteration.
Eigen::MatrixXd Random(int rows, int columns) {
    std::mt19937 generator(7);
    std::uniform_real_distribution<double> value(-1, 1);
    Eigen::MatrixXd m(rows, columns);
    for (Eigen::Index i = 0; i < m.size(); ++i)
        m.data()[i] = value(generator);
    return m;
}

CLMatrix<double> FromEigen(const Eigen::MatrixXd& e) {
    CLMatrix<double> m;
    m.Create(int32_t(e.rows()), int32_t(e.cols()));
    // Eigen stores this matrix column by column, and the elements are copied in that order without
    // a transpose. For the symmetric input, row and column order are the same.
    std::copy_n(e.data(), e.size(), m.GetBuffer());
    return m;
}

void PseudoInverseOwn(benchmark::State& state) {
    const CLMatrix<double> a = FromEigen(Random(int(state.range(0)), int(state.range(1))));
    for (auto _ : state)
        benchmark::DoNotOptimize(PseudoInverse(a));
}
// Each pair is rows and columns, read through state.range, and becomes part of the benchmark name,
// as in PseudoInverseOwn/40/20. The goals at the end use these full names.
BENCHMARK(PseudoInverseOwn)->Args({256, 256})->Args({40, 20})->Unit(benchmark::kMicrosecond);

void PseudoInverseReference(benchmark::State& state) {
    const Eigen::MatrixXd a = Random(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        const Eigen::BDCSVD<Eigen::MatrixXd> svd(a, Eigen::ComputeThinU | Eigen::ComputeThinV);
        Eigen::VectorXd inverted = svd.singularValues();
        // The root mean square of the singular values times 1e-10; values 3 and 4 give about
        // 3.5e-10.
        const double tolerance = std::sqrt(inverted.squaredNorm() / double(inverted.size())) * 1e-10;
        for (Eigen::Index i = 0; i < inverted.size(); ++i)
            inverted(i) = inverted(i) <= tolerance ? 0.0 : 1.0 / inverted(i);
        Eigen::MatrixXd p = svd.matrixV() * inverted.asDiagonal() * svd.matrixU().transpose();
        benchmark::DoNotOptimize(p.data());
    }
}
BENCHMARK(PseudoInverseReference)->Args({256, 256})->Args({40, 20})->Unit(benchmark::kMicrosecond);

void EigenQLOwn(benchmark::State& state) {
    const Eigen::MatrixXd r = Random(256, 256);
    const CLMatrix<double> symmetric = FromEigen(r + r.transpose());
    for (auto _ : state) {
        // A new copy each time keeps whatever the solver writes into a from reaching the next
        // iteration; the copy is part of the measured time.
        CLMatrix<double> a(symmetric), v, d, sorted;
        benchmark::DoNotOptimize(EigenSymmetricQL(a, v, d, sorted));
    }
}
BENCHMARK(EigenQLOwn)->Unit(benchmark::kMillisecond);

void EigenQLReference(benchmark::State& state) {
    const Eigen::MatrixXd r = Random(256, 256);
    const Eigen::MatrixXd symmetric = r + r.transpose();
    for (auto _ : state) {
        // By default this computes the eigenvectors too, although only the eigenvalues are read.
        const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(symmetric);
        benchmark::DoNotOptimize(solver.eigenvalues().data());
    }
}
BENCHMARK(EigenQLReference)->Unit(benchmark::kMillisecond);

const double kRoot3 = std::sqrt(3.0);
const double kRoot2 = std::sqrt(2.0);
// The four values sum to the square root of 2 and their squares to 1. With the order reversed and
// alternating signs they also form the high-pass filter, so forward and inverse need no other
// numbers.
const double kFourTap[] = {(1 + kRoot3) / (4 * kRoot2), (3 + kRoot3) / (4 * kRoot2),
                           (3 - kRoot3) / (4 * kRoot2), (1 - kRoot3) / (4 * kRoot2)};
// Slowest axis first: the last entry is the one with stride 1. The product must match the sample
// count in RandomVolume.
const std::vector<int32_t> kVolume = {64, 512, 512};

std::vector<float> RandomVolume() {
    std::mt19937 generator(3);
    std::uniform_real_distribution<float> value(0, 1);
    std::vector<float> samples(size_t(64) * 512 * 512);
    for (float& sample : samples)
        sample = value(generator);
    return samples;
}

void WaveletOwn(benchmark::State& state) {
    std::vector<float> data = RandomVolume();
    const SWaveletFilter filter{kFourTap, 4, kFourTap, 4, 0, 0, 0, 0};
    for (auto _ : state) {
        TransformWaveletND(data.data(), kVolume.data(), 3, kWaveletForward, kWaveletSeparable, filter,
                           data.data());
        TransformWaveletND(data.data(), kVolume.data(), 3, kWaveletInverse, kWaveletSeparable, filter,
                           data.data());
        benchmark::DoNotOptimize(data.data());
    }
}
BENCHMARK(WaveletOwn)->Unit(benchmark::kMillisecond);

// The same sums written out directly: gather a line, run its levels with modulo indexing, scatter it.
void PlainLevels(std::vector<float>& line, std::vector<float>& scratch, int n, bool forward) {
    // Forward runs m = n, n / 2 ... 2 and inverse 2, 4 ... n, so the levels are undone in reverse
    // order. n must be a power of two, as 512 (9 levels) and 64 (6 levels) are.
    for (int m = forward ? n : 2; forward ? m >= 2 : m <= n; m = forward ? m / 2 : m * 2) {
        const int half = m / 2;
        if (forward) {
            for (int i = 0; i < half; ++i) {
                double low = 0, high = 0;
                for (int k = 0; k < 4; ++k) {
                    // The modulo makes the line periodic: for m = 4 and i = 1 the indices are 2,
                    // 3, 0, 1.
                    const float x = line[size_t((2 * i + k) % m)];
                    low += kFourTap[k] * x;
                    high += (k % 2 == 0 ? -1 : 1) * kFourTap[3 - k] * x;
                }
                scratch[size_t(i)] = float(low);
                scratch[size_t(half + i)] = float(high);
            }
        } else {
            // The inverse spreads each coefficient over four samples by adding, so the first m
            // entries have to start at 0.
            std::fill_n(scratch.begin(), m, 0.0f);
            for (int i = 0; i < half; ++i)
                for (int k = 0; k < 4; ++k) {
                    scratch[size_t((2 * i + k) % m)] += float(line[size_t(i)] * kFourTap[k]);
                    scratch[size_t((2 * i + k) % m)] +=
                        float((k % 2 == 0 ? -1 : 1) * line[size_t(half + i)] * kFourTap[3 - k]);
                }
        }
        // The next level reads its input from line. In the forward direction it takes only the
        // first half, the low-pass results, and leaves the high-pass ones as they are.
        std::copy_n(scratch.begin(), m, line.begin());
    }
}

void PlainTransform(std::vector<float>& data, bool forward) {
    std::vector<float> line(512), scratch(512);
    int64_t stride = 1;
    // Goes from the fastest axis to the slowest, with strides 1, 512 and 262144. A block holds the
    // n * stride samples of one set of interleaved lines, and offset picks a line in it; for d = 0
    // the single block is the whole volume.
    for (int d = 2; d >= 0; --d) {
        const int n = kVolume[size_t(d)];
        const int64_t block = n * stride;
        for (int64_t start = 0; start < int64_t(data.size()); start += block)
            for (int64_t offset = 0; offset < stride; ++offset) {
                float* first = data.data() + start + offset;
                for (int i = 0; i < n; ++i)
                    line[size_t(i)] = first[i * stride];
                PlainLevels(line, scratch, n, forward);
                for (int i = 0; i < n; ++i)
                    first[i * stride] = line[size_t(i)];
            }
        stride = block;
    }
}

void WaveletPlainLoop(benchmark::State& state) {
    std::vector<float> data = RandomVolume();
    for (auto _ : state) {
        PlainTransform(data, true);
        PlainTransform(data, false);
        benchmark::DoNotOptimize(data.data());
    }
}
BENCHMARK(WaveletPlainLoop)->Unit(benchmark::kMillisecond);
BENCH_GOAL("PseudoInverseOwn/256/256", "PseudoInverseReference/256/256", 3.0);
BENCH_GOAL("PseudoInverseOwn/40/20", "PseudoInverseReference/40/20", 3.0);
BENCH_GOAL("EigenQLOwn", "EigenQLReference", 2.0);
BENCH_GOAL("WaveletOwn", "WaveletPlainLoop", 1.3);

} // namespace
