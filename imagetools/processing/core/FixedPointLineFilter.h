#pragma once
// Convolution of one line of integer samples with a kernel in 16.16 fixed point:
// y[j] = (Σ_i w[i] · x[j + h − i]) >> 16 with h = size / 2, the line continuing beyond its ends with its
// end samples, so that a flat line stays flat up to its ends.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

template <typename T, typename Accumulator> class TCFixedPointLineFilter {
public:
    explicit TCFixedPointLineFilter(std::vector<Accumulator> weights);
    // Input and output may be the same memory; nothing is written with no weights.
    void Apply(const T* in, ptrdiff_t inStep, T* out, ptrdiff_t outStep, size_t length);
    // Several lines at once, line l starting at in + l · inNext (out + l · outNext): the sums run across
    // the lines, which suits lines that lie closer in memory than their own samples (the columns of a
    // plane). The same results as one line at a time.
    void ApplyToLines(const T* in, ptrdiff_t inStep, ptrdiff_t inNext, T* out, ptrdiff_t outStep,
                      ptrdiff_t outNext, size_t length, size_t lines);

private:
    // out[c · outStep] = (Σ_i w[i] · base[c − i · termStep]) >> 16 for c below count, a chunk of sums at
    // a time.
    void WeighInto(const T* base, ptrdiff_t termStep, size_t count, T* out, ptrdiff_t outStep) const;
    template <typename Weight>
    static void WeighInto(const std::vector<Weight>& weights, const T* base, ptrdiff_t termStep, size_t count,
                          T* out, ptrdiff_t outStep);

    std::vector<Accumulator> m_weights;
    // The same weights where every one and every sample fit 16 bits: the products are then widening
    // multiplications of 16-bit lanes, several times as many per instruction as 32-bit ones.
    std::vector<uint16_t> m_narrowWeights;
    // The line with its continuation, or the rows of the sums of several lines at hand; kept between calls.
    std::vector<T> m_padded;
};
