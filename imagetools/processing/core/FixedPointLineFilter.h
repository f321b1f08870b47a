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
    explicit TCFixedPointLineFilter(std::vector<Accumulator> weights) : m_weights(std::move(weights)) {}
    const std::vector<Accumulator>& GetWeights() const { return m_weights; }
    // Input and output may be the same memory; nothing is written with no weights.
    void Apply(const T* in, ptrdiff_t inStep, T* out, ptrdiff_t outStep, size_t length);

private:
    std::vector<Accumulator> m_weights;
    // The line with its continuation, and the sums, kept between lines.
    std::vector<T> m_padded;
    std::vector<Accumulator> m_sums;
};
