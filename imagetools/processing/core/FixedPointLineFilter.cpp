#include "imagetools/processing/core/FixedPointLineFilter.h"

#include <algorithm>

template <typename T, typename Accumulator>
void TCFixedPointLineFilter<T, Accumulator>::Apply(const T* in, ptrdiff_t inStep, T* out, ptrdiff_t outStep,
                                                   size_t length) {
    const size_t size = m_weights.size();
    if (size == 0 || length == 0)
        return;
    // p[t] = x[t − before], so x[j + h − i] = p[j + size − 1 − i].
    const size_t before = size - 1 - size / 2;
    m_padded.resize(length + size - 1);
    std::fill_n(m_padded.begin(), before, in[0]);
    for (size_t j = 0; j < length; ++j)
        m_padded[before + j] = in[ptrdiff_t(j) * inStep];
    std::fill(m_padded.begin() + ptrdiff_t(before + length), m_padded.end(),
              in[ptrdiff_t(length - 1) * inStep]);
    // One pass per weight over the whole line keeps the inner loop free of dependencies.
    m_sums.assign(length, 0);
    Accumulator* sums = m_sums.data();
    for (size_t i = 0; i < size; ++i) {
        const Accumulator weight = m_weights[i];
        const T* samples = m_padded.data() + (size - 1 - i);
        for (size_t j = 0; j < length; ++j)
            sums[j] += weight * Accumulator(samples[j]);
    }
    for (size_t j = 0; j < length; ++j)
        out[ptrdiff_t(j) * outStep] = T(sums[j] >> 16);
}

template class TCFixedPointLineFilter<uint8_t, uint32_t>;
template class TCFixedPointLineFilter<uint16_t, uint32_t>;
template class TCFixedPointLineFilter<uint32_t, uint64_t>;
template class TCFixedPointLineFilter<uint8_t, uint64_t>;
template class TCFixedPointLineFilter<uint16_t, uint64_t>;
